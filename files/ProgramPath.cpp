// ProgramPath and FormatText: the program folder from /proc/self/exe and the install layout, shared format buffers.
#include "files/ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <strings.h>

// Where the installed data lies seen from the executable's folder; the build passes the
// layout it installs (bin/ and share/zonderik/ under one prefix by default).
#ifndef ZK_DATA_FROM_BIN
#define ZK_DATA_FROM_BIN "../share/zonderik"
#endif

namespace {

std::string g_override;

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "./";
    return std::string(buffer, static_cast<size_t>(n));
}

bool EndsWithFolder(const std::string& folder, const char* name)
{
    const size_t len = std::char_traits<char>::length(name) + 1; // the name and the final backslash
    return folder.size() >= len && ::strncasecmp(folder.c_str() + folder.size() - len, name, len - 1) == 0;
}

// Drops the last folder: back to the backslash before the name's letters, so that a
// folder that merely ends in the name ("MyRelease\") goes as a whole and the result
// again ends with a backslash.
void CutLastFolder(std::string& folder, const char* name)
{
    const size_t len = std::char_traits<char>::length(name) + 1;
    folder.resize(folder.size() - len);
    const size_t slash = folder.rfind('\\');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
}

} // namespace

std::string ProgramFolderOf(const std::string& executablePath)
{
    std::string folder = executablePath;
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    const size_t slash = folder.rfind('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (EndsWithFolder(folder, "Release"))
        CutLastFolder(folder, "Release");
    if (EndsWithFolder(folder, "Debug"))
        CutLastFolder(folder, "Debug");
    return folder;
}

std::string ResolveProgramFolder(const std::string& executablePath, const std::string& relativeData)
{
    const size_t slash = executablePath.rfind('/');
    if (!relativeData.empty() && slash != std::string::npos) {
        const std::filesystem::path data = relativeData[0] == '/'
            ? std::filesystem::path(relativeData)
            : std::filesystem::path(executablePath.substr(0, slash + 1)) / relativeData;
        struct stat info { };
        if (::stat(data.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // "/usr/bin/../share/zonderik" reads as "/usr/share/zonderik" in messages; the
            // path from /proc/self/exe holds no symbolic links, so dropping ".." changes nothing.
            std::string folder = data.lexically_normal().string();
            for (char& c : folder)
                if (c == '/')
                    c = '\\';
            if (folder.back() != '\\')
                folder += '\\';
            return folder;
        }
    }
    return ProgramFolderOf(executablePath);
}

void SetProgramFolder(const std::string& folder)
{
    g_override = folder;
    if (!g_override.empty() && g_override.back() != '\\' && g_override.back() != '/')
        g_override += '\\';
    for (char& c : g_override)
        if (c == '/')
            c = '\\';
}

const std::string& ProgramFolder()
{
    static const std::string real = ResolveProgramFolder(ExecutablePath(), ZK_DATA_FROM_BIN);
    return g_override.empty() ? real : g_override;
}

const char* ProgramPath(const char* format, ...)
{
    static char text[4096];
    static std::string result;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    result = ProgramFolder();
    result += text;
    return result.c_str();
}

const char* FormatText(const char* format, ...)
{
    static char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}
