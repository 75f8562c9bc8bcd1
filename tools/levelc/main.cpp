// levelc: level text form <-> 1396-byte level file.
#include "game/GameFiles.h"
#include "game/LevelText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Prints the three command forms to standard error and returns 2; main returns this value as its
// exit status whenever the argument count or the command does not match.
int Usage()
{
    std::fprintf(stderr,
        "usage: levelc compile <level.txt> <levelNN.dat>\n"
        "       levelc decompile <levelNN.dat> [<level.txt>]   (standard output without a target)\n"
        "       levelc check <level.txt>...\n");
    return 2;
}

bool ReadText(const char* path, std::string& text)
{
    // The limit of 1u << 20 bytes is passed to ReadFileBytes; on failure the path is reported and
    // false tells the caller to stop.
    if (!ReadFileBytes(path, 1u << 20, text)) {
        std::fprintf(stderr, "levelc: cannot read %s\n", path);
        return false;
    }
    return true;
}

// Shared by compile and check: it reads the text, then parses it into record, and prefixes any
// parse error with the path; check ignores the record and keeps only the success flag.
bool Compile(const char* path, LevelRecord& record)
{
    std::string text, error;
    if (!ReadText(path, text))
        return false;
    if (!ParseLevelText(text, record, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Every command needs at least one path after its name, so fewer arguments go straight to
    // usage.
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    if (command == "compile" && argc == 4) {
        LevelRecord record;
        if (!Compile(argv[2], record))
            return 1;
        if (!WriteFileBytes(argv[3], LevelRecordBytes(record))) {
            std::fprintf(stderr, "levelc: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (command == "decompile" && (argc == 3 || argc == 4)) {
        std::string bytes;
        // The limit is one byte past kLevelFileSize, so a longer file shows up as a size above
        // kLevelFileSize and can be warned about.
        if (!ReadFileBytes(argv[2], kLevelFileSize + 1, bytes)) {
            std::fprintf(stderr, "levelc: cannot read %s\n", argv[2]);
            return 1;
        }
        if (bytes.size() != kLevelFileSize)
            std::fprintf(stderr, "levelc: warning: %s holds %s than 1396 bytes; %s\n", argv[2],
                bytes.size() < kLevelFileSize ? "fewer" : "more",
                bytes.size() < kLevelFileSize ? "the rest reads as zeros" : "the rest is ignored");
        // substr trims an over-long read to kLevelFileSize bytes, and a short read passes through
        // unchanged.
        const std::string text = LevelToText(LevelRecordFromBytes(bytes.substr(0, kLevelFileSize)));
        if (argc == 3) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            return 0;
        }
        if (!WriteFileBytes(argv[3], text)) {
            std::fprintf(stderr, "levelc: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (command == "check") {
        int status = 0;
        // Every file is parsed even after one fails, so a single run reports all the errors; the
        // status becomes 1 if any file failed.
        for (int n = 2; n < argc; ++n) {
            LevelRecord record;
            if (!Compile(argv[n], record))
                status = 1;
        }
        return status;
    }
    return Usage();
}
