// DamagedFile: setting a damaged file aside and the line that says so.
#include "base/DamagedFile.h"

#include "base/HostPath.h"

#include <cstdio>

std::string DamagedFile::Describe(const std::string& why, const std::string& consequence) const
{
    return host + " is damaged (" + why + "); " + consequence + ", "
        + (Kept() ? "the file was kept as " + kept : "the file could not be kept aside");
}

DamagedFile SetDamagedFileAside(const std::string& path)
{
    DamagedFile file;
    file.host = HostPath(path);
    const std::string kept = file.host + ".bad";
    if (std::rename(file.host.c_str(), kept.c_str()) == 0)
        file.kept = kept;
    return file;
}
