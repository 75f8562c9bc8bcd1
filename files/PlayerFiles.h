// PlayerFiles: the names of the files the game keeps for the player in the user folder.
#pragma once

// The settings and game variables (control keys, volume, profiles, ...).
inline constexpr char kSettingsFileName[] = "config.dat";
// The local high-score table.
inline constexpr char kScoresFileName[] = "scores.dat";
// Ending of a profile's progress in a level set: "<set>\<profile>.profile".
inline constexpr char kProfileFileEnding[] = ".profile";
