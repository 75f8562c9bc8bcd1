// UserFolder: where the game keeps what it writes - settings, scores, profiles, the player's level
// sets, screenshots - apart from the (possibly read-only) program folder.
#pragma once

#include <string>

// The user's data folder in the program's file-name form (backslashes, ending in one):
// $ZONDERIK_HOME when set, else $XDG_DATA_HOME/zonderik, else $HOME/.local/share/zonderik.
// Nothing is created here; see EnsureUserFolder.
const std::string& UserFolder();

// The rule behind UserFolder, from the three variables (null: unset).
std::string UserFolderOf(const char* zonderikHome, const char* xdgDataHome, const char* home);

// Overrides the user folder (tests); an empty text goes back to the environment's.
void SetUserFolder(const std::string& folder);

// Creates the user folder with its parents when missing. False (and *error says why, when
// given) when it cannot be made, is not a folder or cannot be written to; the game then runs
// on without saving. *exists (when given) tells the last case from the others: the folder is
// there but cannot be written to (read-only, or someone else's).
bool EnsureUserFolder(std::string* error = nullptr, bool* exists = nullptr);

// A file the game writes: the user folder followed by name ("tutorial\kim.profile"). The
// folders inside the user folder that name passes through are created when missing, so the
// caller can open the result for writing at once.
std::string UserWritePath(const std::string& name);

// A file the game reads that the player may have written: the user folder's copy when it
// exists, else the program folder's (the installed data).
std::string DataReadPath(const std::string& name);

// True when the user folder holds the file or folder name.
bool UserFileExists(const std::string& name);

// True for the name of a replacing write's temporary file: "<name>.tmp-" and six letters or digits.
bool IsLeftoverTemporary(const std::string& fileName);
// Removes such files (regular files only, links are left) from the user folder and the folders
// directly inside it (the set folders, the screenshots): what an interrupted save left behind.
// Returns the number removed.
int RemoveLeftoverTemporaries();
