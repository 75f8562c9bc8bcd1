// TextSource: reads the UTF-8 source of the screen texts and turns it into Windows-1252 tables.
#pragma once

#include <map>
#include <string>
#include <vector>

// Source layout, one item per line:
//   # comment              (also blank lines)
//   [TableName]            starts a table; a name may appear once
//   N: text                entry N of the current table, the text after ": " taken as it
//                          stands (a literal "\n" stays two characters: the GUI breaks lines there)
// Entries of a table must be numbered 0, 1, 2, ... in order without gaps.
struct TextSource {
    std::map<std::string, std::vector<std::string>> tables; // texts already in Windows-1252
};

// Parses the source. On failure returns false and sets error to "line N: reason".
bool ParseTextSource(const std::string& utf8, TextSource& out, std::string& error);
