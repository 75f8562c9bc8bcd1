// The game's own files end to end: required data missing or damaged, no sound device, failed saves told once,
// a damaged profile told on screen, and leftovers of interrupted saves removed at start.
#include "ChildProcess.h"
#include "EndToEnd.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Environment(const ScratchDir& home, const std::string& audio = "dummy")
{
    return { "ZONDERIK_HOME=" + home.Path(), "PATH=/usr/bin:/bin", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=" + audio,
        "ZONDERIK_PLATFORM=sdl", kNoSystemLeaks };
}

// A program folder with copies (not links) of the data, so a test may damage them.
class CopiedGame {
public:
    CopiedGame()
    {
        fs::copy_file(ZK_GAME_EXE, dir / "zonderik");
        const fs::path game = fs::path(ZK_GAME_EXE).parent_path();
        for (const char* sub : { "gfx", "sfx", "data" })
            fs::copy(game / sub, dir / sub, fs::copy_options::recursive);
    }
    // A scripted run (so it ends by itself) of steps update steps.
    Outcome Run(const std::string& script, uint32_t steps, const std::vector<std::string>& env) const
    {
        dir.Write("run.script", script);
        return RunProgram({ dir / "zonderik", "--script", dir / "run.script", "--quit-after", std::to_string(steps) },
            env, dir.Path(), false, 60);
    }
    ScratchDir dir;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

struct DataCase {
    const char* name;
    const char* file; // in the program folder
    int keep; // bytes kept: -1 removes the file
    const char* what; // what the message says about it
};

void PrintTo(const DataCase& c, std::ostream* os)
{
    *os << c.name;
}

class RequiredData : public ::testing::TestWithParam<DataCase> { };

// A missing or damaged required file stops the start at once: its name and what is wrong on
// standard error, exit status 1, and nothing written to the user folder.
TEST_P(RequiredData, StopsTheStartNamingTheFile)
{
    const DataCase& c = GetParam();
    CopiedGame game;
    const fs::path file = game.dir / c.file;
    if (c.keep < 0) {
        fs::remove(file);
    } else {
        const std::string bytes = game.dir.Read(c.file);
        ASSERT_GT(bytes.size(), static_cast<size_t>(c.keep));
        fs::remove(file);
        game.dir.Write(c.file, bytes.substr(0, static_cast<size_t>(c.keep)));
    }
    ScratchDir home;
    const Outcome run = game.Run("", 200, Environment(home));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("zonderik: the game's data in "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("\n  ") + c.file + ": " + c.what), std::string::npos) << run.err;
    // Only the damaged file is named.
    EXPECT_EQ(Count(run.err, "\n  "), 1u) << run.err;
    // The player's files are not touched by a game that cannot start.
    EXPECT_TRUE(fs::is_empty(home.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, RequiredData,
    ::testing::Values(DataCase { "TextsMissing", "data/zonderik.dat", -1, "missing" },
        DataCase { "TextsCutShort", "data/zonderik.dat", 500, "damaged (the file ends in table" },
        DataCase { "TextsEmpty", "data/zonderik.dat", 0, "damaged (the file is empty)" },
        DataCase { "FontMissing", "gfx/font2.fnh", -1, "missing" },
        DataCase { "FontCutShort", "gfx/font1.fnh", 300, "damaged (not readable as a font)" },
        DataCase { "MenuPictureCutShort", "gfx/titel.igf", 100, "damaged (not readable as a picture)" },
        DataCase { "BackgroundEmpty", "gfx/back.igf", 0, "damaged (not readable as a picture)" },
        DataCase { "ButtonMissing", "gfx/bigbutton2.igf", -1, "missing" },
        DataCase { "AnimationCutShort", "gfx/shine.igf", 20, "damaged (not readable as an animation)" }),
    [](const ::testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

// Without a sound device the game says so in one line of its own and plays on silently.
TEST(SoundDevice, NoneGivesOneLineOfOurOwn)
{
    for (const char* driver : { "nosuchdriver", "alsa" }) {
        ScratchDir home;
        std::vector<std::string> args = { ZK_GAME_EXE, "--quit-after", "20" };
        const Outcome run = RunProgram(args, Environment(home, driver), home.Path());
        EXPECT_EQ(run.status, 0) << driver << "\n" << run.err;
        // ALSA may find a device on this machine: then nothing is said at all.
        if (run.err.empty() && std::string(driver) == "alsa")
            continue;
        EXPECT_EQ(Count(run.err, "\n"), 1u) << driver << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("zonderik: no sound device (", 0), 0u) << driver << "\n" << run.err;
        EXPECT_NE(run.err.find("); playing silently\n"), std::string::npos) << run.err;
    }
}

// A row of the notice box's border, yellow on the page: the notice is on screen.
bool NoticeShown(const GameFolder& folder, const std::string& shot)
{
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    if (!ReadPng(folder.ShotPath(shot), pixels, width, height) || width != 640)
        return false;
    const size_t y = 8;
    for (size_t x = 8; x < 632; ++x) {
        const uint8_t* p = &pixels[(y * width + x) * 3];
        if (p[0] < 0xD0 || p[1] < 0xB0 || p[1] > 0xD0 || p[2] > 0x60)
            return false;
    }
    return true;
}

// The desktop backend on dummy drivers, with the debug output that names each notice shown.
const char* const kDebugEnvironment
    = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl ZONDERIK_DEBUG=1";

// Settings and scores that do not read whole at the start: each kept aside and told on screen
// in one sentence naming the kept file; standard error has the whole path and the reason.
TEST(DamagedPlayerFiles, AreKeptAsideAndToldInOneSentenceEach)
{
    GameFolder folder;
    folder.dir.Write("config.dat", std::string("\2\0\0\0\4\0\0\0Volu", 12));
    folder.dir.Write("scores.dat", "short");
    ASSERT_EQ(folder.Run("", {}, 20, kDebugEnvironment), 0) << folder.Log();
    const std::string log = folder.Log();
    const char* const shown[] = {
        "Notice on screen: Your settings file was damaged; it was kept as config.dat.bad and defaults fill in "
        "what was lost.\n",
        "Notice on screen: Your high-score file was damaged; it was kept as scores.dat.bad and the default "
        "scores are used.\n",
    };
    for (const char* line : shown)
        EXPECT_EQ(Count(log, line), 1u) << line << "\n" << log;
    EXPECT_EQ(Count(log, "zonderik: " + folder.dir / "config.dat is damaged ("), 1u) << log;
    EXPECT_EQ(Count(log, "zonderik: " + folder.dir / "scores.dat is damaged ("), 1u) << log;
    EXPECT_TRUE(folder.dir.Exists("config.dat.bad"));
    EXPECT_TRUE(folder.dir.Exists("scores.dat.bad"));
}

// Saves that cannot be made (the settings file and the screenshots folder replaced): each file
// is told once on standard error and on screen, and the game plays on to its normal end.
TEST(FailedSaves, AreToldOnceAndTheGamePlaysOn)
{
    GameFolder folder;
    fs::create_directory(folder.dir / "config.dat");
    folder.dir.Write("screenshots", "a file where the folder belongs");
    const std::string script = "10 key press F3\n30 key press F3\n50 key press F3\n";
    ASSERT_EQ(folder.Run(script, { { 60, "after-f3.png" }, { 5, "before-f3.png" } }, 80, kDebugEnvironment), 0)
        << folder.Log();
    const std::string log = folder.Log();
    EXPECT_EQ(Count(log, "zonderik: cannot save"), 2u) << log;
    // On screen the folder is named inside the user folder, not by its whole path.
    EXPECT_EQ(Count(log, "Notice on screen: Could not save screenshots ("), 1u) << log;
    EXPECT_EQ(Count(log, "Notice on screen: Could not save " + folder.dir.Path()), 0u) << log;
    EXPECT_EQ(Count(log, "zonderik: cannot save " + folder.dir / "screenshots ("), 1u) << log;
    EXPECT_EQ(Count(log, "zonderik: cannot save " + folder.dir / "config.dat (a folder has its name)"), 1u) << log;
    EXPECT_TRUE(NoticeShown(folder, "after-f3.png"));
    EXPECT_FALSE(NoticeShown(folder, "before-f3.png"));
    // shot.igf could be written all the same; the old file and folder are as they were.
    EXPECT_TRUE(folder.dir.Exists("shot.igf"));
    EXPECT_EQ(folder.dir.Read("screenshots"), "a file where the folder belongs");
    EXPECT_TRUE(fs::is_directory(folder.dir / "config.dat"));
}

const char* const kLevel = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

std::string StoreEntry(const std::string& key, const std::string& value)
{
    return LE32(static_cast<int32_t>(key.size())) + key + LE32(static_cast<int32_t>(value.size())) + value;
}

// A damaged progress file found on the way to a level: kept aside, told on standard error and
// on screen, and the level list shows a fresh start.
TEST(DamagedProfile, IsKeptAsideAndToldOnScreen)
{
    GameFolder folder;
    folder.AddSet("tutorial", "Levels for the test", { kLevel });
    folder.dir.Write("config.dat",
        LE32(3) + StoreEntry("LastProfile", "kim") + StoreEntry("ProfileCount", "1")
            + StoreEntry("ProfileName0", "kim"));
    const std::string damaged("\1\0\1", 3);
    folder.dir.Write("tutorial/kim.profile", damaged);
    ASSERT_EQ(folder.Run(ChooseFirstLevel(0), { { 40, "level-selection-notice.png" } }, 42, kDebugEnvironment), 0)
        << folder.Log();
    const std::string log = folder.Log();
    // Standard error has the whole path and the reason; the screen one sentence with the file
    // named inside the user folder.
    EXPECT_EQ(
        Count(log,
            "zonderik: " + folder.dir / "tutorial/kim.profile is damaged (the file is cut short at 3 of 100 bytes)"),
        1u)
        << log;
    EXPECT_EQ(Count(log,
                  "Notice on screen: The progress of kim in the set Tutorial was damaged; it was kept as "
                  "tutorial/kim.profile.bad and starts afresh.\n"),
        1u)
        << log;
    EXPECT_EQ(folder.dir.Read("tutorial/kim.profile.bad"), damaged);
    EXPECT_TRUE(NoticeShown(folder, "level-selection-notice.png"));
}

// What an interrupted save left behind is gone after the next start; the saved files stay.
TEST(InterruptedSaves, LeftoversGoAtTheNextStart)
{
    GameFolder folder;
    folder.dir.Write("config.dat.tmp-a1B2c3", "half a settings file");
    folder.dir.Write("tutorial/kim.profile.tmp-XYZ789", std::string(40, '\1'));
    folder.dir.Write("tutorial/kim.profile", std::string(100, '\1'));
    ASSERT_EQ(folder.Run("", {}, 5), 0) << folder.Log();
    EXPECT_FALSE(folder.dir.Exists("config.dat.tmp-a1B2c3"));
    EXPECT_FALSE(folder.dir.Exists("tutorial/kim.profile.tmp-XYZ789"));
    EXPECT_EQ(folder.dir.Read("tutorial/kim.profile"), std::string(100, '\1'));
    for (const auto& entry : fs::recursive_directory_iterator(folder.dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

} // namespace
