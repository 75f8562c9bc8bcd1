// WhereCheck: the parse of the "Where is" table and the look-up of its files and functions.
#include "WhereCheck.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The cast to unsigned char keeps std::isalnum defined for bytes above 127, which are negative in
// a signed char.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The texts between pairs of backticks in a table cell.
std::vector<std::string> QuotedParts(const std::string& cell)
{
    // Backticks are paired from left to right, so "`A`, `B`" gives {"A", "B"}; a last backtick
    // without a partner ends the scan and its text is dropped.
    std::vector<std::string> parts;
    size_t open = cell.find('`');
    while (open != std::string::npos) {
        const size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        parts.push_back(cell.substr(open + 1, close - open - 1));
        open = cell.find('`', close + 1);
    }
    return parts;
}

std::vector<std::string> Cells(const std::string& row)
{
    // Cell text keeps its spaces, so "| a | b |" gives {" a ", " b "}. Text after the last pipe is
    // never pushed. Callers pass only rows that start with a pipe, so the scan starts at index 1.
    std::vector<std::string> cells;
    std::string cell;
    // The leading pipe opens the first cell; the text before it is no cell.
    for (size_t i = row.find('|') + 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

bool IsSeparatorRow(const std::string& row)
{
    // Matches rows made only of pipes, dashes, colons, spaces and tabs, such as "|---|:--:|".
    return row.find_first_not_of("|-: \t") == std::string::npos;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // For "  a key " first is 2 and the last non-blank is at 6, so the result is "a key".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads one data row into table; its form problems go to table.problems.
void ReadRow(const std::string& text, int line, WhereTable& table)
{
    const std::vector<std::string> cells = Cells(text);
    const std::string at = "architecture.md:" + std::to_string(line) + ": ";
    // A row such as "| short row | `game/Rules.cpp` |" has two cells and fails here. Cells after
    // the third are ignored.
    if (cells.size() < 3) {
        table.problems.push_back(at + "a row needs a behaviour, a file and a function");
        return;
    }
    WhereRow row;
    row.line = line;
    row.behaviour = Trimmed(cells[0]);
    const std::vector<std::string> files = QuotedParts(cells[1]);
    row.functions = QuotedParts(cells[2]);
    // The file cell must hold exactly one backticked path with a slash, so a bare Rules.cpp fails.
    // Each check returns at once, so a row gives at most one form problem.
    if (files.size() != 1 || files[0].find('/') == std::string::npos) {
        table.problems.push_back(at + "the file column needs one path in backticks");
        return;
    }
    if (row.functions.empty()) {
        table.problems.push_back(at + "the function column needs a name in backticks");
        return;
    }
    row.file = files[0];
    table.rows.push_back(row);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

WhereTable ParseWhereTable(const std::string& markdown)
{
    WhereTable table;
    std::istringstream in(markdown);
    std::string text;
    int line = 0;
    bool inSection = false;
    bool headerSeen = false;
    while (std::getline(in, text)) {
        ++line;
        // Any line starting with "#" ends the current section, including a deeper heading under
        // "## Where is". Each heading also resets headerSeen, so the first pipe row after it is
        // taken as column names.
        if (text.rfind("#", 0) == 0) {
            inSection = text.rfind("## Where is", 0) == 0;
            headerSeen = false;
            continue;
        }
        // Only lines whose first character is a pipe are table rows.
        if (!inSection || text.rfind("|", 0) != 0)
            continue;
        // The first row of a table names its columns.
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        if (!IsSeparatorRow(text))
            ReadRow(text, line, table);
    }
    // Added only when there are no rows and no problems, so a table made only of bad rows reports
    // those rows instead.
    if (table.rows.empty() && table.problems.empty())
        table.problems.push_back("architecture.md: no \"## Where is\" table with rows");
    return table;
}

bool DefinesFunction(const std::string& source, const std::string& function)
{
    const size_t colons = function.rfind("::");
    const bool qualified = colons != std::string::npos;
    const std::string needle = function + "(";
    // The bracket must follow the name at once, so "Undo (" never matches "Undo(".
    for (size_t at = source.find(needle); at != std::string::npos; at = source.find(needle, at + 1)) {
        if (at == 0)
            return true;
        const char before = source[at - 1];
        // A name character before the match means a longer name: "ReUndo(" for "Undo", or
        // "MyPlayfield::SubStep(" for "Playfield::SubStep".
        if (IsNameChar(before))
            continue;
        // For a qualified name, the first match not inside a longer name decides the answer: true
        // unless a further ':' comes before it.
        if (qualified)
            return before != ':';
        // A member call or a qualified use of another class is no definition of a free name.
        if (before == '.' || before == ':' || (before == '>' && at >= 2 && source[at - 2] == '-'))
            continue;
        return true;
    }
    return false;
}

std::vector<std::string> CheckWhereTable(const std::string& markdown, const std::string& root)
{
    // Form problems come first, then the problems of each sound row in table order.
    WhereTable table = ParseWhereTable(markdown);
    std::vector<std::string> problems = table.problems;
    for (const WhereRow& row : table.rows) {
        const std::string at = "architecture.md:" + std::to_string(row.line) + ": ";
        const std::filesystem::path path = std::filesystem::path(root) / row.file;
        // A row whose file is missing gets that one problem, and its functions are not looked for.
        if (!std::filesystem::is_regular_file(path)) {
            problems.push_back(at + row.file + " does not exist");
            continue;
        }
        // The file is read once per row, and every function of the row is searched in that same
        // text.
        const std::string source = ReadWhole(path.string());
        for (const std::string& function : row.functions)
            if (!DefinesFunction(source, function))
                problems.push_back(at + row.file + " defines no " + function);
    }
    return problems;
}
