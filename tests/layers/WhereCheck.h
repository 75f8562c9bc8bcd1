// WhereCheck: reads the "Where is" table of the architecture page and checks every file and function it names.
#pragma once

#include <string>
#include <vector>

// One row of the table: the behaviour, the file (relative to the source root) and the functions
// in that file, as the page spells them ("Playfield::SubStep" or a free "IsNewerVersion").
struct WhereRow {
    int line = 0;
    std::string behaviour;
    std::string file;
    std::vector<std::string> functions;
};

// What the table says and what is wrong with its form: a row without a file or a function in
// backticks is a problem of its own, so a row cannot drop out of the check unseen.
struct WhereTable {
    std::vector<WhereRow> rows;
    std::vector<std::string> problems;
};

// The rows of the table under the heading that starts with "## Where is" in the page's text;
// a page without that heading, or with an empty table, has a problem.
[[nodiscard]] WhereTable ParseWhereTable(const std::string& markdown);

// True when source holds a definition-ish occurrence of function: "Class::Name(" for a qualified
// name, else "Name(" that is no member call ("x.Name(", "p->Name(") and no part of a longer name.
[[nodiscard]] bool DefinesFunction(const std::string& source, const std::string& function);

// Every problem of the table in markdown against the tree at root: its form, files that do not
// exist and functions their file does not define. Each names the page's line.
[[nodiscard]] std::vector<std::string> CheckWhereTable(const std::string& markdown, const std::string& root);
