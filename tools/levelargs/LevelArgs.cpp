// LevelArgs: number options and the level named on the command line.
#include "tools/levelargs/LevelArgs.h"

#include "game/GameFiles.h"
#include "game/Simulation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A level, as a file or as text, is a few kilobytes; a larger file is read only this far.
constexpr uint32_t kMaxLevelFile = 1u << 20;

} // namespace

bool ParseNumberArg(const char* text, long long low, long long high, long long& value)
{
    if (low >= 0 && std::strchr(text, '-') != nullptr)
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == 0 && value >= low && value <= high;
}

bool LoadLevelArg(const char* tool, const char* path, LevelRecord& level, std::FILE* errors)
{
    std::string bytes, why;
    if (!ReadFileBytes(path, kMaxLevelFile, bytes)) {
        std::fprintf(errors, "%s: cannot read %s\n", tool, path);
        return false;
    }
    if (!LevelFromFileBytes(bytes, level, why)) {
        std::fprintf(errors, "%s: %s\n", path, why.c_str());
        return false;
    }
    return true;
}
