// The architecture page's "Where is" table: every file and function it names is still there.
#include "WhereCheck.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(WhereTable, EveryRowNamesAFileAndAFunctionThatExist)
{
    // Reads the real page under the source root and reports each problem as its own failure, so
    // all of them show in one run.
    std::ifstream in(std::string(ZK_SOURCE_DIR) + "/docs/architecture.md", std::ios::binary);
    ASSERT_TRUE(in) << "docs/architecture.md cannot be read";
    const std::string page(std::istreambuf_iterator<char>(in), {});
    for (const std::string& problem : CheckWhereTable(page, ZK_SOURCE_DIR))
        ADD_FAILURE() << problem;
}

// A page held in memory over a small tree: one sound row and one row for each way a row can go
// wrong. Each bad row must be named, and by its own line.
TEST(WhereTable, CheckNamesEachBadRowByItsLine)
{
    ScratchDir dir;
    // Rules.cpp defines Field::Step and Newer. Use.cpp only calls Bounce, as a member, through a
    // pointer and qualified, so none of the three calls counts as a definition.
    dir.Write("game/Rules.cpp", "void Field::Step()\n{\n}\nbool Newer(int a)\n{\n    return a > 0;\n}\n");
    dir.Write("app/Use.cpp", "void Run()\n{\n    field.Bounce(1);\n    p->Bounce(2);\n    Field::Bounce(3);\n}\n");
    const std::string page = "# Architecture\n" // 1
                             "## Where is ...\n" // 2
                             "| Behaviour | File | Function |\n" // 3
                             "|---|---|---|\n" // 4
                             "| a step | `game/Rules.cpp` | `Field::Step`, `Newer` |\n" // 5
                             "| gone | `game/Gone.cpp` | `Gone` |\n" // 6
                             "| renamed | `game/Rules.cpp` | `Field::Walk` |\n" // 7
                             "| only called | `app/Use.cpp` | `Bounce` |\n" // 8
                             "| no function | `game/Rules.cpp` | Field::Step |\n" // 9
                             "| no file | Rules.cpp | `Newer` |\n" // 10
                             "| short row | `game/Rules.cpp` |\n" // 11
                             "## Next\n" // 12
                             "| Not | `a/Table.cpp` | `Here` |\n"; // 13
    const std::vector<std::string> expected = {
        "architecture.md:9: the function column needs a name in backticks",
        "architecture.md:10: the file column needs one path in backticks",
        "architecture.md:11: a row needs a behaviour, a file and a function",
        "architecture.md:6: game/Gone.cpp does not exist",
        "architecture.md:7: game/Rules.cpp defines no Field::Walk",
        "architecture.md:8: app/Use.cpp defines no Bounce",
    };
    EXPECT_EQ(CheckWhereTable(page, dir.Path()), expected);
}

TEST(WhereTable, PageWithoutTheTableIsAProblem)
{
    // The first page has no "## Where is" heading, so its row is ignored. The second has only a
    // header and a separator before "## Next". Each gives just the one "no table" problem.
    for (const std::string page : { "# Architecture\n| a | `b/c.cpp` | `D` |\n",
             "## Where is ...\n| Behaviour | File | Function |\n|---|---|---|\n## Next\n" }) {
        const WhereTable table = ParseWhereTable(page);
        EXPECT_TRUE(table.rows.empty()) << page;
        EXPECT_EQ(table.problems.size(), 1u) << page;
    }
}

TEST(WhereTable, ParsedRowKeepsBehaviourFileAndFunctions)
{
    const WhereTable table = ParseWhereTable(
        "## Where is ...\n| B | F | Fn |\n|---|---|---|\n| a key | `input/In.cpp` | `In::Poll`, `Take` |\n");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].line, 4);
    EXPECT_EQ(table.rows[0].behaviour, "a key");
    EXPECT_EQ(table.rows[0].file, "input/In.cpp");
    // The functions keep their order in the cell, and the behaviour is trimmed of its padding
    // spaces.
    EXPECT_EQ(table.rows[0].functions, (std::vector<std::string> { "In::Poll", "Take" }));
}

struct DefinitionCase {
    const char* source;
    const char* function;
    bool defined;
};

TEST(WhereTable, DefinitionIshOccurrences)
{
    // "Undo(" at offset 0 counts, since nothing comes before it. The empty source has no match at
    // all, so it gives false.
    const DefinitionCase cases[] = {
        { "bool Playfield::SubStep()\n", "Playfield::SubStep", true },
        { "void Playfield::SubStepFast()\n", "Playfield::SubStep", false }, // a longer name
        { "void MyPlayfield::SubStep()\n", "Playfield::SubStep", false }, // another class
        { "bool IsNewerVersion(std::string_view a)\n", "IsNewerVersion", true },
        { "    void Undo() { }\n", "Undo", true }, // defined inside its class
        { "Undo(", "Undo", true }, // at the very start
        { "    history.Undo(record);\n", "Undo", false },
        { "    history->Undo(record);\n", "Undo", false },
        { "    LevelHistory::Undo(record);\n", "Undo", false },
        { "bool ReUndo()\n", "Undo", false },
        { "bool Undo ()\n", "Undo", false }, // house style never spaces before the bracket
        { "", "Undo", false },
    };
    for (const DefinitionCase& c : cases)
        EXPECT_EQ(DefinesFunction(c.source, c.function), c.defined) << c.function << " in: " << c.source;
}

} // namespace
