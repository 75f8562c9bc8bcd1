// UserFolder: the per-user data folder from the environment, and the paths of files in it.
#include "files/UserFolder.h"

#include "base/HostPath.h"
#include "files/ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Empty means no override. Otherwise it holds a folder already put through Backslashed by
// SetUserFolder, so it ends in a backslash just like the environment's folder.
std::string g_override;

// Turns a host-style folder into the program's form. Every slash becomes a backslash, and one
// backslash is added unless the text already ends in one, so "/home/a/.local/share/zonderik"
// becomes "\home\a\.local\share\zonderik\". An empty text stays empty.
std::string Backslashed(std::string folder)
{
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

bool IsFolder(const std::string& hostPath)
{
    struct stat info { };
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates every missing folder of hostPath, parents first.
bool MakeFolders(const std::string& hostPath, std::string* error)
{
    std::string partial;
    size_t pos = 0;
    // Each pass takes the prefix up to the next slash. For "/a/b" the passes try "", "/a" and
    // "/a/b"; the empty prefix of an absolute path is skipped. The <= lets the last pass take the
    // whole path, after which pos runs past the size.
    while (pos <= hostPath.size()) {
        const size_t slash = hostPath.find('/', pos);
        const size_t end = slash == std::string::npos ? hostPath.size() : slash;
        partial = hostPath.substr(0, end);
        pos = end + 1;
        if (partial.empty() || IsFolder(partial))
            continue;
        // EEXIST is let through because the folder may appear between the check and mkdir. The
        // IsFolder test below then catches a file of that name.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            if (error)
                *error = partial + ": " + std::strerror(errno);
            return false;
        }
        if (!IsFolder(partial)) {
            if (error)
                *error = partial + ": not a folder";
            return false;
        }
    }
    return true;
}

} // namespace

std::string UserFolderOf(const char* zonderikHome, const char* xdgDataHome, const char* home)
{
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (zonderikHome && zonderikHome[0])
        return Backslashed(zonderikHome);
    // A relative XDG_DATA_HOME is invalid by the desktop conventions and is ignored.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return Backslashed(std::string(xdgDataHome) + "/zonderik");
    if (home && home[0]) {
        std::string folder = home;
        // Trailing slashes are dropped so "/home/a/" gives no doubled separator; a lone "/" is
        // kept.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return Backslashed(folder + "/.local/share/zonderik");
    }
    // No home at all (a service account): a folder in the working folder.
    return Backslashed(".zonderik");
}

const std::string& UserFolder()
{
    // The environment is read once, on the first call. Later changes to the variables are not
    // seen; only SetUserFolder changes the result.
    static const std::string environment
        = UserFolderOf(std::getenv("ZONDERIK_HOME"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    return g_override.empty() ? environment : g_override;
}

void SetUserFolder(const std::string& folder)
{
    g_override = folder.empty() ? std::string() : Backslashed(folder);
}

bool EnsureUserFolder(std::string* error, bool* exists)
{
    if (exists)
        *exists = false;
    std::string host = HostPath(UserFolder());
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    // MakeFolders succeeding means the folder exists, so a failure past this point is the "exists
    // but not writable" case.
    if (!MakeFolders(host, error))
        return false;
    // Files are written under a temporary name in their folder and renamed: without write
    // access to the folder nothing can be saved, which the player should hear at the start.
    if (::access(host.c_str(), W_OK | X_OK) != 0) {
        if (exists)
            *exists = true;
        if (error)
            *error = host + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string UserWritePath(const std::string& name)
{
    const std::string path = UserFolder() + name;
    const std::string host = HostPath(path);
    const size_t slash = host.rfind('/');
    // The created folders are those of the path's host form; a file directly under the root
    // creates nothing. Errors are dropped, so a failure shows up when the caller opens the path.
    if (slash != std::string::npos && slash > 0)
        MakeFolders(host.substr(0, slash), nullptr);
    return path;
}

bool UserFileExists(const std::string& name)
{
    struct stat info { };
    // stat follows links and accepts any kind of entry, so folders count too.
    return ::stat(HostPath(UserFolder() + name).c_str(), &info) == 0;
}

std::string DataReadPath(const std::string& name)
{
    if (UserFileExists(name))
        return UserFolder() + name;
    // The program folder's path is returned without checking that the file is there.
    return ProgramFolder() + name;
}

bool IsLeftoverTemporary(const std::string& fileName)
{
    // mkstemp's six characters after the marker, as the replacing writes name their files.
    const std::string marker = ".tmp-";
    // At least one character must precede the marker: 5 + 6 + 1 = 12, so ".tmp-abc123" (11) is
    // refused while "a.tmp-abc123" passes.
    if (fileName.size() < marker.size() + 6 + 1)
        return false;
    const size_t at = fileName.size() - 6 - marker.size();
    if (fileName.compare(at, marker.size(), marker) != 0)
        return false;
    for (size_t i = fileName.size() - 6; i < fileName.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(fileName[i])))
            return false;
    return true;
}

int RemoveLeftoverTemporaries()
{
    namespace fs = std::filesystem;
    int removed = 0;
    // An error from the iterator ends that folder's sweep silently. Links and anything but regular
    // files are skipped, and a file that remove fails on is not counted.
    auto sweep = [&removed](const fs::path& folder) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code fileError;
            if (it->is_symlink(fileError) || !it->is_regular_file(fileError))
                continue;
            if (IsLeftoverTemporary(it->path().filename().string()) && fs::remove(it->path(), fileError))
                ++removed;
        }
    };
    const fs::path root = HostPath(UserFolder());
    sweep(root);
    std::error_code error;
    // Only one level down: the folders directly inside the root are swept, and links to folders
    // are not followed.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code folderError;
        if (!it->is_symlink(folderError) && it->is_directory(folderError))
            sweep(it->path());
    }
    return removed;
}
