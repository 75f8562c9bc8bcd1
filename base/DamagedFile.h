// DamagedFile: a file of the player's that does not read whole is set aside as "<path>.bad".
#pragma once

#include <string>

// Where a damaged file went. The ".bad" copy replaces an older one, so nothing the game
// writes later overwrites the only copy of what the player had.
struct DamagedFile {
    std::string host; // the damaged file's host path
    std::string kept; // "<host>.bad" when the rename worked, else empty

    [[nodiscard]] bool Kept() const { return !kept.empty(); }
    // The line for standard error: "<host> is damaged (<why>); <consequence>, the file was
    // kept as <kept>" or "..., the file could not be kept aside".
    [[nodiscard]] std::string Describe(const std::string& why, const std::string& consequence) const;
};

// Renames the file named by path (a program file name, see HostPath) to "<host>.bad".
[[nodiscard]] DamagedFile SetDamagedFileAside(const std::string& path);
