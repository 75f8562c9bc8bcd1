// HostPath: backslash names to '/' paths with case-insensitive component lookup (POSIX).
#include "base/HostPath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat is used, so a symbolic link counts as existing even when its target is missing.
    return ::lstat(path.c_str(), &st) == 0;
}

// Looks for an entry of folder whose name equals component ignoring case.
bool FindCaseless(const std::string& folder, const std::string& component, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        // Among entries that match ignoring case, the smallest in byte order is kept: with "Data"
        // and "DATA" both present, "DATA" wins because 'A' sorts before 'a'.
        if (::strcasecmp(n, component.c_str()) == 0 && (!any || found.compare(n) > 0)) {
            found = n;
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

} // namespace

std::string HostPath(const std::string& name)
{
    std::string unified = name;
    for (char& c : unified)
        if (c == '\\')
            c = '/';

    const bool absolute = !unified.empty() && unified[0] == '/';
    std::vector<std::string> parts;
    size_t pos = absolute ? 1 : 0;
    // The <= makes a trailing separator yield a final empty part: "a/b/" splits into "a", "b", "".
    // For an absolute name, the leading '/' is skipped and restored in result.
    while (pos <= unified.size()) {
        size_t next = unified.find('/', pos);
        if (next == std::string::npos)
            next = unified.size();
        parts.push_back(unified.substr(pos, next - pos));
        pos = next + 1;
    }

    std::string result = absolute ? "/" : "";
    bool searching = true; // once a folder is missing, nothing below it can be found
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        // Empty parts add no component, so "a//b" gives "a/b", while "a/b/" still ends in '/'
        // because the '/' after "b" was already appended.
        if (part.empty()) {
            // Keep a trailing separator ("folder\") but fold repeated ones.
            if (last && !result.empty() && result.back() != '/')
                result += '/';
            continue;
        }
        std::string candidate = result + part;
        // "." and ".." are kept as written; any other part is looked up caselessly only when its
        // exact spelling is absent.
        if (searching && part != "." && part != ".." && !Exists(candidate)) {
            std::string found;
            // At the start of a relative name, the working folder is the one searched.
            const std::string folder = result.empty() ? "." : result;
            if (FindCaseless(folder, part, found))
                candidate = result + found;
            else
                searching = false;
        }
        result = candidate;
        if (!last)
            result += '/';
    }
    return result;
}

std::string HostDirName(const std::string& hostPath)
{
    // "/c.dat" gives "/", and a name with no slash gives ".".
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return hostPath.substr(0, slash);
}

bool MakeFolder(const std::string& hostPath)
{
    // Mode 0755 is further reduced by the umask; an empty path is refused without calling mkdir.
    return !hostPath.empty() && ::mkdir(hostPath.c_str(), 0755) == 0;
}
