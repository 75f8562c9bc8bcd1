// End-to-end helpers: a program folder of its own for the real executable, scripted runs, reference pictures.
#pragma once

#include "ScratchDir.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Little-endian 32-bit field, as the game's files store it.
std::string LE32(int32_t v);

struct Shot {
    uint32_t step;
    std::string name; // reference picture name
};

// A program folder of its own: a copy of the executable, the generated data linked in, and
// the level sets a test writes. The folder is also the game's user folder (ZONDERIK_HOME).
class GameFolder {
public:
    GameFolder();
    // Writes a set folder with setinfo.dat and one level file per level text.
    void AddSet(const std::string& folder, const std::string& text, const std::vector<const char*>& levels);
    // Writes config.dat holding only "Difficulty": a player who chose it before (a new one
    // starts on the easiest). 0 is the hardest: 3 lives and the fastest ball.
    void SetDifficulty(int32_t difficulty) const;
    // Runs the game with the script, a shot per entry and the end after quitAfter steps.
    // Returns the exit status (-1 when it did not exit normally).
    int Run(const std::string& script, const std::vector<Shot>& shots, uint32_t quitAfter,
        const std::string& environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl");
    std::string ShotPath(const std::string& name) const { return dir / ("shot-" + name); }
    std::string Log() const { return dir.Read("run.log"); }

    ScratchDir dir;
};

// A script for --script built from (step, command) lines: the commands of docs/testing.md
// ("mouse move X Y", "key press NAME" ...).
struct Script {
    std::string text;
    Script& At(uint32_t step, const std::string& command)
    {
        text += std::to_string(step) + " " + command + "\n";
        return *this;
    }
    // The pointer moves to "X Y" at step, the button clicks three steps later.
    Script& Click(uint32_t step, const std::string& where, const char* button = "left")
    {
        At(step, "mouse move " + where);
        return At(step + 3, std::string("mouse click ") + button);
    }
    // Ctrl held from step to step + 3 with the key pressed in between.
    Script& CtrlKey(uint32_t step, const std::string& key)
    {
        At(step, "key down LControl").At(step + 1, "key press " + key);
        return At(step + 3, "key up LControl");
    }
};

// Reads a PNG as RGB rows.
bool ReadPng(const std::string& path, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height);

// Compares a shot with reference/<name>. With ZK_UPDATE_REFERENCES set the shot becomes
// the reference instead. A mismatching shot is kept beside the test binary.
void ExpectReference(const GameFolder& folder, const std::string& name);

// A page rectangle, right and bottom exclusive.
struct PixelRect {
    int32_t left, top, right, bottom;
};
// The same, with pixels inside the rectangles left out of the comparison (a figure that
// depends on timing or on another component's tuning).
void ExpectReference(const GameFolder& folder, const std::string& name, const std::vector<PixelRect>& ignored);

// The par under the level selection's preview: for a player's own level a worker thread finds
// it, so a picture may be taken before or after it shows.
constexpr PixelRect kParFigure = { 486, 376, 632, 394 };
// All the records under the preview: they count every run played in the same user folder.
constexpr PixelRect kRecordsFigures = { 330, 342, 632, 394 };
// The rectangles to leave out of a shot of the level selection with a player's level selected.
inline std::vector<PixelRect> SelectionTimedFigures(const std::string& name, const char* selectionShot)
{
    return name == selectionShot ? std::vector<PixelRect> { kParFigure } : std::vector<PixelRect> {};
}

// True when two shots of the run hold the same pixels.
// Pixels inside the rectangles are left out (a blinking caret).
bool SameShots(
    const GameFolder& folder, const std::string& a, const std::string& b, const std::vector<PixelRect>& ignored = {});

// Main menu button "Play", the tree's first set and its first level, then "Play".
std::string ChooseFirstLevel(int setRow);

// The ball bounces in a corridor one cell high; steered left it breaks the only block, which
// completes the level (and with it the set). Left alone it stays where it is.
extern const char* const kCorridor;

// From the main menu (Play has the focus) to the first level of the first set, keys only:
// Play, left from the back button to the tree (its first set is selected on arrival),
// Enter opens the set, Down selects its first level, Enter plays it. Starts at step first.
std::string PlayFirstLevelByKeys(uint32_t first);

// Starts a program by path with its arguments, output to /dev/null; the child's id, or -1.
// The given variables replace inherited ones of the same name. fd3, when not -1, becomes the
// child's descriptor 3 (Xvfb -displayfd 3 writes its display number there).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int fd3 = -1);

// The X11 path of SDL pulls in system libraries (D-Bus) that keep memory until exit; in a
// sanitizer build their leaks are not the game's.
extern const char* const kNoSystemLeaks;

// Ends a child started here and waits for it.
void Stop(pid_t pid, int signal = SIGTERM);
