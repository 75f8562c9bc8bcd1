// setinfoc: compiles a level set's setinfo.txt (set text and creation date) into setinfo.dat.
//
// Source form, one statement per line, ';' starts a comment:
//   text "<set text>"        the line shown with the set (no escapes, no quote inside)
//   date <day>.<month>.<year>
#include "base/Stream.h"
#include "game/GameFiles.h"
#include "game/SetInfo.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Walks the source one line at a time, numbering lines from 1 for messages. A later text or date
// line overwrites an earlier one, and both must appear at least once.
bool Parse(const std::string& source, SetInfo& info, std::string& error)
{
    std::istringstream lines(source);
    std::string line;
    bool haveText = false, haveDate = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t quote = line.find('"');
        // A ';' counts as a comment only after the closing quote of the first quoted part, so a
        // ';' inside the set text stays: in text "a;b" ; note only "; note" is cut. With no
        // closing quote nothing is cut, and the text statement then fails.
        const size_t comment = line.find(';', quote == std::string::npos ? 0 : line.find('"', quote + 1));
        if (comment != std::string::npos)
            line.resize(comment);
        std::istringstream words(line);
        std::string word;
        // Blank and comment-only lines are skipped.
        if (!(words >> word))
            continue;
        if (word == "text") {
            const size_t open = line.find('"');
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos) {
                error = where + "the set text belongs in double quotes";
                return false;
            }
            // Takes what lies between the first pair of quotes; the text may be empty, and
            // anything after the closing quote is ignored.
            info.text = line.substr(open + 1, close - open - 1);
            haveText = true;
        } else if (word == "date") {
            std::string date;
            words >> date;
            int day = 0, month = 0, year = 0;
            char tail = 0;
            // sscanf returns 3 only if nothing follows the year, since any trailing character
            // fills tail and makes 4. Only the first word after "date" is read.
            if (std::sscanf(date.c_str(), "%d.%d.%d%c", &day, &month, &year, &tail) != 3 || day < 1 || day > 31
                || month < 1 || month > 12 || year < 1000 || year > 9999) {
                error = where + "write the date as day.month.year, e.g. 15.12.2026";
                return false;
            }
            info.day = day;
            info.month = month;
            info.year = year;
            haveDate = true;
        } else {
            error = where + "unknown statement \"" + word + "\" (text or date)";
            return false;
        }
    }
    if (!haveText || !haveDate) {
        error = "both text and date are required";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: setinfoc <setinfo.txt> <setinfo.dat>\n");
        return 2;
    }
    std::string source, error;
    if (!ReadFileBytes(argv[1], 1u << 16, source)) {
        std::fprintf(stderr, "setinfoc: cannot read %s\n", argv[1]);
        return 1;
    }
    SetInfo info;
    if (!Parse(source, info, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Everything is serialised in memory, so the output file is written only after the whole
    // source has parsed.
    MemoryStream out;
    WriteSetInfo(out, info);
    if (!WriteFileBytes(argv[2], out.Bytes())) {
        std::fprintf(stderr, "setinfoc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
