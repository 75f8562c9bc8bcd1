// Program folder (beside the executable, or the installed data folder) and shared-buffer formatting helpers.
#pragma once

#include <string>

// Formats the arguments and returns the program folder (ending in a backslash)
// followed by the text. The result lives in a buffer shared by all calls: valid
// until the next call; copy it at once.
const char* ProgramPath(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style formatting into a second shared buffer, with the same validity rule.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program folder as ProgramPath computes it, from an executable's full path
// written with either separator: cut after the last separator, then drop a trailing
// "Release\" and after that a trailing "Debug\" (compared ignoring case; a folder
// that merely ends in them, such as "MyRelease\", is dropped whole). The result uses
// backslashes and ends with one.
std::string ProgramFolderOf(const std::string& executablePath);

// The program folder of an executable at executablePath (host form): the installed data folder,
// relativeData resolved against the executable's folder ("../share/zonderik" for bin/zonderik
// under a prefix; an absolute relativeData stands as it is), when that folder exists - so an
// installed tree can be moved as a whole; else ProgramFolderOf(executablePath), the executable's
// own folder as in the build tree. Same form as ProgramFolderOf.
std::string ResolveProgramFolder(const std::string& executablePath, const std::string& relativeData);

// Overrides the program folder (tests, tools); an empty text restores the real one.
void SetProgramFolder(const std::string& folder);

// The program folder in use, ending in a backslash.
const std::string& ProgramFolder();
