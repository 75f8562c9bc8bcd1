// Maps the program's backslash file names onto host paths, matching names without regard to case.
#pragma once

#include <string>

// Turns a program file name into a host path: backslashes become '/', and each
// component that does not exist with the exact spelling is matched against the
// entries of its folder ignoring ASCII case (the first match in byte order wins).
// Components with no match keep their spelling, so the result also names files
// that are about to be created. Absolute names stay absolute; relative names stay
// relative to the working folder.
std::string HostPath(const std::string& name);

// Creates one folder (its parent must exist). False when it exists already or cannot be made.
bool MakeFolder(const std::string& hostPath);

// Folder and file of a host path: "a/b/c.dat" -> "a/b", "c.dat" -> ".".
std::string HostDirName(const std::string& hostPath);
