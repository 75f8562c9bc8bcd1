// textc: compiles the UTF-8 screen-text source into the game's text-table file (Windows-1252).
#include "files/TextTable.h"
#include "base/Stream.h"
#include "tools/textc/TextSource.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    // Exit status 2 is kept for wrong usage and 1 for any read, parse or write failure.
    if (argc != 3) {
        std::fprintf(stderr, "usage: textc <source.txt> <output file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "textc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    // The whole source is read in one piece, because the parser expects all lines in one string.
    text << in.rdbuf();
    TextSource source;
    std::string error;
    if (!ParseTextSource(text.str(), source, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    TextTableStore store;
    // Tables are added in the source map's name order, each entry appended in the order the source
    // numbered it, so entry N of the source becomes entry N of the table.
    for (const auto& [name, texts] : source.tables) {
        TextTable& table = store.Table(name);
        for (const std::string& t : texts)
            table.Add(t);
    }
    FileStream out(argv[2], SM_WRITE);
    // A file that opens but fails during Save is reported the same way as one that could not be
    // opened.
    if (!out.IsOpen() || !store.Save(out)) {
        std::fprintf(stderr, "textc: cannot write %s\n", argv[2]);
        return 1;
    }
    out.Close();
    return 0;
}
