// LevelSet: the player's level sets as folders of numbered level files - counting, swapping, deleting with renumbering.
#pragma once

#include <string>

// The numbers that a set lists: 1 to 100 (the level files after a gap are not part of it).
constexpr int kMaxListedLevels = 100;
// The level numbers the editor offers.
constexpr int kMaxEditorLevel = 99;

// Levels 1, 2, ... up to the first missing file (read from the user folder, then the
// installed data), at most kMaxListedLevels.
int CountLevels(const std::string& set);

// True when the set's setinfo.dat is in the user folder: the player's own, editable set.
bool IsUserSet(const std::string& set);

// True when the user folder or the installed data has a file or folder of that name
// (ignoring case): a new set may not take it.
bool SetFolderExists(const std::string& set);

// The operations below change only the user folder's files of the set, and refuse a set
// name that SafeName refuses. A failure leaves the files as they were where it can: a
// swap that fails half-way moves the first file back.

// Levels a and b trade places: a goes to the scratch name "<set>\level.tmp", b to a, the
// scratch file to b. False (nothing changed) when either file is missing or a == b.
bool SwapLevelFiles(const std::string& set, int a, int b);

// Deletes level n, then renames every following level of the set one number down, so
// the set is numbered without a gap again. False when level n is missing or could not be
// deleted, or when a rename failed (the levels from there on keep their numbers).
bool DeleteLevelFile(const std::string& set, int n);
