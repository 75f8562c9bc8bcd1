// End-to-end runs of the zonderik executable: scripted play through every screen, screenshots against references.
#include "ScratchDir.h"
#include "game/LevelRecord.h"
#include "game/LevelText.h"
#include "game/ScoreTable.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Level 1: the red ball breaks the one red block below it without any key held; a grey
// block, a crate, a gate, a key and an enemy only decorate it. Level 2: a deadly cell
// under the ball takes every life.
const char* const kLevelOne = R"(colour red
message "Test level one"
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br .. .. .. .. .. [] .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. Pb .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. E> .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. Gb .. .. .. .. .. .. .. .. .. .. Kr ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

const char* const kLevelTwo = R"(colour blue
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. XX .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. Bb ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

std::string LE32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

struct Shot {
    uint32_t step;
    std::string name; // reference picture name
};

// A program folder of its own: a copy of the executable, the generated data linked in,
// and the level sets a test writes.
class GameFolder {
public:
    GameFolder()
    {
        fs::copy_file(ZK_GAME_EXE, dir / "zonderik");
        const fs::path game = fs::path(ZK_GAME_EXE).parent_path();
        for (const char* sub : { "gfx", "sfx", "data" })
            fs::create_directory_symlink(game / sub, dir / sub);
    }

    void AddSet(const std::string& folder, const std::string& text, const std::vector<const char*>& levels)
    {
        dir.Write(folder + "/setinfo.dat",
            LE32(1) + LE32(1) + LE32(static_cast<int32_t>(text.size())) + text + LE32(15) + LE32(12) + LE32(2026));
        for (size_t i = 0; i < levels.size(); ++i) {
            LevelRecord record;
            std::string error;
            ASSERT_TRUE(ParseLevelText(levels[i], record, error)) << error;
            char name[32];
            std::snprintf(name, sizeof name, "/level%02zu.dat", i + 1);
            dir.Write(folder + name, std::string(reinterpret_cast<const char*>(&record), sizeof record));
        }
    }

    // Runs the game with the script, a shot per entry and the end after quitAfter steps.
    // Returns the exit status (-1 when it did not exit normally).
    int Run(const std::string& script, const std::vector<Shot>& shots, uint32_t quitAfter,
        const std::string& environment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl")
    {
        dir.Write("run.script", script);
        // The folder is also the user's data folder: what the game writes lands beside it.
        std::string command = "cd '" + dir.Path() + "' && env ZONDERIK_HOME='" + dir.Path() + "' " + environment
            + " ./zonderik --script run.script";
        for (const Shot& shot : shots)
            command += " --shot " + std::to_string(shot.step) + ":" + ShotPath(shot.name);
        command += " --quit-after " + std::to_string(quitAfter) + " > run.log 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string ShotPath(const std::string& name) const { return dir / ("shot-" + name); }
    std::string Log() const { return dir.Read("run.log"); }

    ScratchDir dir;
};

bool ReadPng(const std::string& path, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

// Compares a shot with reference/<name>. With ZK_UPDATE_REFERENCES set the shot becomes
// the reference instead. A mismatching shot is kept beside the test binary.
void ExpectReference(const GameFolder& folder, const std::string& name)
{
    const std::string shot = folder.ShotPath(name);
    const std::string reference = std::string(ZK_REFERENCE_DIR) + "/" + name;
    ASSERT_TRUE(fs::exists(shot)) << "no shot " << name << "\n" << folder.Log();
    if (std::getenv("ZK_UPDATE_REFERENCES")) {
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
        return;
    }
    std::vector<uint8_t> actual, expected;
    uint32_t aw = 0, ah = 0, ew = 0, eh = 0;
    ASSERT_TRUE(ReadPng(shot, actual, aw, ah)) << shot;
    ASSERT_TRUE(ReadPng(reference, expected, ew, eh)) << "missing reference " << reference;
    ASSERT_EQ(aw, ew);
    ASSERT_EQ(ah, eh);
    size_t differing = 0;
    for (size_t i = 0; i + 2 < actual.size(); i += 3)
        if (actual[i] != expected[i] || actual[i + 1] != expected[i + 1] || actual[i + 2] != expected[i + 2])
            ++differing;
    if (differing != 0) {
        const fs::path kept = fs::current_path() / ("failed-" + name);
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << name << ": " << differing << " pixels differ from the reference; the shot is kept as "
                      << kept.string();
    }
}

// Main menu button "Play", the tree's first set and its first level, then "Play".
std::string ChooseFirstLevel(int setRow)
{
    const int y = 90 + 16 * setRow;
    return "5 mouse move 90 375\n10 mouse click left\n"
           "15 mouse move 70 "
        + std::to_string(y) + "\n20 mouse click left\n25 mouse move 120 " + std::to_string(y + 16)
        + "\n30 mouse click left\n45 mouse move 90 425\n50 mouse click left\n";
}

TEST(GameEndToEnd, PlaysASetPausesLosesEveryLifeAndEntersAHighScore)
{
    GameFolder folder;
    // Written in lower case: the built-in set "Tutorial" is found all the same.
    folder.AddSet("tutorial", "Levels for the end-to-end test", { kLevelOne, kLevelTwo });
    const std::string script = ChooseFirstLevel(0)
        + "120 key press Space\n"
          "500 key press Escape\n"
          "520 key press Escape\n"
          "1400 text \"Tester\"\n"
          "1420 key press Enter\n";
    const std::vector<Shot> shots = {
        { 4, "main-menu.png" },
        { 40, "level-selection.png" },
        { 70, "level-message.png" },
        { 200, "playing.png" },
        { 480, "next-level.png" },
        { 510, "pause-menu.png" },
        { 530, "resumed.png" },
        { 1410, "game-over-name.png" },
        { 1430, "main-menu-new-score.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 1440), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);

    ScoreTable scores(10, 0, 1);
    ASSERT_TRUE(scores.LoadTable(folder.dir / "scores.dat"));
    uint32_t rank = 0;
    for (uint32_t r = 1; r <= 10; ++r)
        if (scores.NameAt(r) == "Tester")
            rank = r;
    ASSERT_NE(rank, 0u) << "the name is not in scores.dat";
    EXPECT_GT(scores.ScoreAt(rank), 1000); // 10 for the block and the paid bonus
    // Level 1 is recorded as solved in the profile's progress file.
    bool solved = false;
    for (const auto& entry : fs::directory_iterator(folder.dir / "tutorial"))
        if (entry.path().extension() == ".profile") {
            std::ifstream in(entry.path(), std::ios::binary);
            solved = in.get() == 1;
        }
    EXPECT_TRUE(solved);
}

TEST(GameEndToEnd, RetryCostsALifeAndTheLastLevelLeadsToMasteredThenGameOver)
{
    GameFolder folder;
    folder.AddSet("mine", "One level only", { kLevelOne });
    // The player's set comes after the five built-in ones.
    const std::string script = ChooseFirstLevel(5)
        + "120 key press Space\n"
          "200 key press Escape\n"
          "205 mouse move 320 185\n"
          "210 mouse click left\n"
          "800 mouse move 290 375\n"
          "810 mouse click left\n";
    const std::vector<Shot> shots = {
        { 40, "player-set-selected.png" },
        { 208, "pause-retry.png" },
        { 260, "retried.png" },
        { 790, "mastered.png" },
        { 820, "game-over-after-mastered.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 830), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
}

TEST(GameEndToEnd, ShowsTheSixInfoPagesAndReturns)
{
    GameFolder folder;
    std::string script = "5 mouse move 290 435\n10 mouse click left\n";
    std::vector<Shot> shots = { { 20, "info-page-0.png" } };
    for (int page = 1; page < 6; ++page) {
        const uint32_t click = 10 + 20 * page;
        script += std::to_string(click) + " mouse click left\n";
        shots.push_back({ click + 10, "info-page-" + std::to_string(page) + ".png" });
    }
    script += "125 mouse move 490 435\n130 mouse click left\n";
    shots.push_back({ 140, "info-back-to-menu.png" });
    ASSERT_EQ(folder.Run(script, shots, 145), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
}

// Starts a program by path with its arguments; the child's id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    // The given variables replace inherited ones of the same name (the test scripts export
    // SDL_VIDEODRIVER=dummy, and the first entry of a name is the one a program sees).
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced = replaced || nameOf(extra) == nameOf(entry);
        if (!replaced)
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The X11 path of SDL pulls in system libraries (D-Bus) that keep memory until exit; in a
// sanitizer build their leaks are not the game's.
const char* const kNoSystemLeaks = "ASAN_OPTIONS=detect_leaks=0";

// Ends a child started here and waits for it.
void Stop(pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(GameEndToEnd, UnderXvfbAWindowAppearsAndShowsTheMainMenu)
{
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xwininfo"))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    GameFolder folder;
    const std::string display = ":" + std::to_string(90 + ::getpid() % 400);
    const pid_t server = Spawn({ "/usr/bin/Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp" }, {});
    ASSERT_GT(server, 0);
    const std::vector<std::string> env = { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "ZONDERIK_PLATFORM=sdl", "ZONDERIK_HOME=" + folder.dir.Path() };
    auto waitFor = [](const std::string& command) {
        for (int i = 0; i < 100; ++i) {
            if (std::system(command.c_str()) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    const bool serverUp = waitFor("DISPLAY=" + display + " /usr/bin/xwininfo -root > /dev/null 2>&1");
    if (!serverUp) {
        Stop(server);
        FAIL() << "Xvfb did not start on " << display;
    }
    // A real run on the real clock: the window appears with the title.
    const pid_t game = Spawn({ folder.dir / "zonderik" }, env);
    const bool window
        = waitFor("DISPLAY=" + display + " /usr/bin/xwininfo -root -tree 2>/dev/null | grep -q '\"Zonderik\"'");
    Stop(game, SIGKILL);
    // A scripted run through the same X server: the page shows the main menu.
    const int status = folder.Run("", { { 5, "main-menu.png" } }, 10,
        "DISPLAY=" + display + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl " + kNoSystemLeaks);
    Stop(server);
    EXPECT_TRUE(window) << "no window titled Zonderik appeared";
    ASSERT_EQ(status, 0) << folder.Log();
    ExpectReference(folder, "main-menu.png");
}

} // namespace
