// LevelSet: level-file renames and deletes inside a set folder of the user folder.
#include "game/LevelSet.h"

#include "base/HostPath.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "game/SafeName.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Host path of level n of the set in the user folder; the installed data is never renamed or
// deleted through it.
std::string UserLevel(const std::string& set, int n)
{
    return HostPath(UserFolder() + Playfield::LevelName(set, n));
}

// The error_code overload keeps a missing or unreadable path from throwing: any failure simply
// counts as no file.
bool IsFile(const std::string& hostPath)
{
    std::error_code error;
    return fs::is_regular_file(hostPath, error);
}

// rename(2) replaces an existing target, as the set operations want.
bool Rename(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    // The non-throwing overload reports failure only through the error code, so a clear code means
    // the rename took place.
    return !error;
}

} // namespace

// Reads one byte of level 1, 2, ... and stops at the first that cannot be read. For example, with
// levels 1, 2 and 4 present the result is 2. An unsafe set name gives 0.
int CountLevels(const std::string& set)
{
    if (!IsSafePathName(set))
        return 0;
    int n = 0;
    std::string bytes;
    while (n < kMaxListedLevels && ReadFileBytes(Playfield::LevelPath(set, n + 1), 1, bytes))
        ++n;
    return n;
}

bool IsUserSet(const std::string& set)
{
    // The name is checked first, and the && stops an unsafe name before it is built into a path.
    return IsSafePathName(set) && UserFileExists(SetFolderName(set) + "\\setinfo.dat");
}

bool SetFolderExists(const std::string& set)
{
    std::error_code error;
    const std::string folder = SetFolderName(set);
    // The user folder is checked first, then the program folder; the error code keeps fs::exists
    // from throwing.
    return UserFileExists(folder) || fs::exists(HostPath(ProgramFolder() + folder), error);
}

bool SwapLevelFiles(const std::string& set, int a, int b)
{
    if (!IsSafePathName(set) || a == b)
        return false;
    const std::string first = UserLevel(set, a), second = UserLevel(set, b);
    const std::string scratch = HostPath(UserFolder() + SetFolderName(set) + "\\level.tmp");
    // Both files are checked before anything moves, so a missing level fails with nothing renamed.
    if (!IsFile(first) || !IsFile(second))
        return false;
    if (!Rename(first, scratch))
        return false;
    if (!Rename(second, first)) {
        // The second file's rename failed, so it is still in place; only the first needs moving
        // back from the scratch name. The result of this restore is not checked.
        Rename(scratch, first);
        return false;
    }
    if (!Rename(scratch, second)) {
        // Both levels are still there: the second under the first's number, the first
        // under the scratch name. Put them back as they were.
        Rename(first, second);
        Rename(scratch, first);
        return false;
    }
    return true;
}

bool DeleteLevelFile(const std::string& set, int n)
{
    if (!IsSafePathName(set) || n < 1)
        return false;
    const std::string victim = UserLevel(set, n);
    std::error_code error;
    // fs::remove returns false when nothing was removed and sets the error code on failure; either
    // case fails before any renumbering.
    if (!IsFile(victim) || !fs::remove(victim, error) || error)
        return false;
    // The shift stops at the first missing number. For example, deleting 3 of levels 1 to 5
    // renames 4 to 3 and 5 to 4, then stops at 6.
    for (int k = n + 1; k <= kMaxListedLevels; ++k) {
        const std::string from = UserLevel(set, k);
        if (!IsFile(from))
            break;
        // Number k - 1 is free here, vacated by the delete or by the previous rename.
        if (!Rename(from, UserLevel(set, k - 1)))
            return false;
    }
    return true;
}
