// GameFiles: whole-file reads and writes by program file name for the game's small data files.
#pragma once

#include <cstdint>
#include <string>

// Reads at most maxBytes from the start of the file into bytes. False when the file
// cannot be opened (bytes is then empty); a short file is not an error.
[[nodiscard]] bool ReadFileBytes(const std::string& path, uint32_t maxBytes, std::string& bytes);

// Creates or replaces the file with the bytes. The data goes to a temporary file that is
// renamed into place, so a failed write leaves the old file as it was. False on failure.
[[nodiscard]] bool WriteFileBytes(const std::string& path, const std::string& bytes);
