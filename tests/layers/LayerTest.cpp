// The layering of the source tree: no include runs up a floor or across one.
#include "LayerCheck.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Layers, NoIncludeRunsUpOrSideways)
{
    for (const LayerViolation& v : CheckLayers(ZK_SOURCE_DIR))
        ADD_FAILURE() << v.file << ":" << v.line << " includes \"" << v.include << "\"";
}

// A small tree with one include of each kind shows that the check finds what it must.
TEST(Layers, CheckFindsUpwardAndSidewaysIncludes)
{
    ScratchDir dir;
    auto write = [&dir](const std::string& name, const std::string& text) { dir.Write(name, text); };
    write("base/Low.h", "#include \"base/Other.h\"\n#include <vector>\n");
    write("graphics/Pic.cpp", "#include \"base/Low.h\"\n#include \"gui/Widget.h\"\n");
    write("game/Rules.cpp", "  #include \"gui/Widget.h\"\n#include \"files/TextTable.h\"\n");
    write("tests/AnyTest.cpp", "#include \"app/GameApp.h\"\n");
    const std::vector<LayerViolation> found = CheckLayers(dir.Path());
    ASSERT_EQ(found.size(), 2u);
    std::set<std::string> files;
    for (const LayerViolation& v : found)
        files.insert(v.file + ":" + std::to_string(v.line) + " " + v.include);
    EXPECT_TRUE(files.count("graphics/Pic.cpp:2 gui/Widget.h")); // up a floor
    EXPECT_TRUE(files.count("game/Rules.cpp:1 gui/Widget.h")); // same floor, other folder
}

} // namespace
