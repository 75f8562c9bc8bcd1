// End-to-end helpers: the program folder, scripted runs, PNG reading and the reference comparison.
#include "EndToEnd.h"

#include "base/VariableStore.h"
#include "game/LevelRecord.h"
#include "game/LevelText.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The inherited environment of this process, which Spawn copies into each child's environment.
extern char** environ;

namespace fs = std::filesystem;

const char* const kNoSystemLeaks = "ASAN_OPTIONS=detect_leaks=0";

// Low byte first, so byte i holds bits 8i..8i+7. For example, 2026 (0x7EA) becomes the bytes EA 07
// 00 00. The cast to uint32_t lets negative values shift as plain bits.
std::string LE32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

GameFolder::GameFolder()
{
    // The executable runs from inside the folder. The data folders are linked rather than copied,
    // so every run shares the generated assets.
    fs::copy_file(ZK_GAME_EXE, dir / "zonderik");
    const fs::path game = fs::path(ZK_GAME_EXE).parent_path();
    for (const char* sub : { "gfx", "sfx", "data" })
        fs::create_directory_symlink(game / sub, dir / sub);
}

void GameFolder::SetDifficulty(int32_t difficulty) const
{
    // A fresh store holds only this one variable. A failed Save stops the test through the
    // assertion.
    VariableStore config;
    config.SetInt("Difficulty", difficulty);
    ASSERT_TRUE(config.Save(dir / "config.dat"));
}

void GameFolder::AddSet(const std::string& folder, const std::string& text, const std::vector<const char*>& levels)
{
    // setinfo.dat is written as two fields of 1, then the text's length, the text bytes, and three
    // fixed fields, each field as four little-endian bytes.
    dir.Write(folder + "/setinfo.dat",
        LE32(1) + LE32(1) + LE32(static_cast<int32_t>(text.size())) + text + LE32(15) + LE32(12) + LE32(2026));
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelRecord record;
        std::string error;
        // ASSERT_TRUE returns from this void method on a parse failure, so the levels already
        // written stay in the folder.
        ASSERT_TRUE(ParseLevelText(levels[i], record, error)) << error;
        char name[32];
        // Levels are numbered from 1 with two digits, so index 0 becomes /level01.dat.
        std::snprintf(name, sizeof name, "/level%02zu.dat", i + 1);
        // The file is the record's raw in-memory bytes, so its layout is exactly LevelRecord's.
        dir.Write(folder + name, std::string(reinterpret_cast<const char*>(&record), sizeof record));
    }
}

int GameFolder::Run(
    const std::string& script, const std::vector<Shot>& shots, uint32_t quitAfter, const std::string& environment)
{
    dir.Write("run.script", script);
    // The folder is also the user's data folder: what the game writes lands beside it.
    std::string command = "cd '" + dir.Path() + "' && env ZONDERIK_HOME='" + dir.Path() + "' " + environment
        + " ./zonderik --script run.script";
    for (const Shot& shot : shots)
        command += " --shot " + std::to_string(shot.step) + ":" + ShotPath(shot.name);
    // Output and errors go to run.log, which Log() reads back.
    command += " --quit-after " + std::to_string(quitAfter) + " > run.log 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status. A run ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)
{
    png_image image;
    // The simplified libpng API needs the structure zeroed and its version set before reading.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Asking for RGB makes libpng convert any source format to three bytes per pixel, which every
    // comparison below relies on. The format must be set before PNG_IMAGE_SIZE, which depends on
    // it.
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows. Only this failure path frees the image here.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

void ExpectReference(const GameFolder& folder, const std::string& name)
{
    ExpectReference(folder, name, {});
}

void ExpectReference(const GameFolder& folder, const std::string& name, const std::vector<PixelRect>& ignored)
{
    const std::string shot = folder.ShotPath(name);
    const std::string reference = std::string(ZK_REFERENCE_DIR) + "/" + name;
    ASSERT_TRUE(fs::exists(shot)) << "no shot " << name << "\n" << folder.Log();
    // In update mode the shot replaces the reference and no comparison happens, so the test
    // passes.
    if (std::getenv("ZK_UPDATE_REFERENCES")) {
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
        return;
    }
    std::vector<uint8_t> actual, expected;
    uint32_t aw = 0, ah = 0, ew = 0, eh = 0;
    ASSERT_TRUE(ReadPng(shot, actual, aw, ah)) << shot;
    ASSERT_TRUE(ReadPng(reference, expected, ew, eh)) << "missing reference " << reference;
    // Equal sizes let the loop index expected with actual's offsets.
    ASSERT_EQ(aw, ew);
    ASSERT_EQ(ah, eh);
    // The rectangles are half-open. kParFigure covers x 486..631 and y 376..393.
    auto skipped = [&ignored](int32_t x, int32_t y) {
        for (const PixelRect& r : ignored)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    size_t differing = 0;
    // Offset i is the first byte of pixel i/3, which lies at x = pixel % aw and y = pixel / aw.
    // With aw 640 and i 1923, the pixel is 641, at x 1, y 1.
    for (size_t i = 0; i + 2 < actual.size(); i += 3) {
        const auto pixel = static_cast<int32_t>(i / 3);
        if (!ignored.empty() && skipped(pixel % static_cast<int32_t>(aw), pixel / static_cast<int32_t>(aw)))
            continue;
        if (actual[i] != expected[i] || actual[i + 1] != expected[i + 1] || actual[i + 2] != expected[i + 2])
            ++differing;
    }
    if (differing != 0) {
        // The failing shot is kept in the working directory under a "failed-" prefix, overwriting
        // any earlier copy.
        const fs::path kept = fs::current_path() / ("failed-" + name);
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << name << ": " << differing << " pixels differ from the reference; the shot is kept as "
                      << kept.string();
    }
}

bool SameShots(
    const GameFolder& folder, const std::string& a, const std::string& b, const std::vector<PixelRect>& ignored)
{
    std::vector<uint8_t> first, second;
    uint32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    // A shot that cannot be read, or a size mismatch, returns false without a message.
    if (!ReadPng(folder.ShotPath(a), first, w1, h1) || !ReadPng(folder.ShotPath(b), second, w2, h2) || w1 != w2
        || h1 != h2)
        return false;
    // Each rectangle is clamped to the image, and its pixels are copied from first into second so
    // they compare equal.
    for (const PixelRect& r : ignored)
        for (int32_t y = std::max(r.top, 0); y < std::min<int32_t>(r.bottom, static_cast<int32_t>(h1)); ++y)
            for (int32_t x = std::max(r.left, 0); x < std::min<int32_t>(r.right, static_cast<int32_t>(w1)); ++x)
                for (int c = 0; c < 3; ++c)
                    second[(static_cast<size_t>(y) * w1 + static_cast<size_t>(x)) * 3 + c]
                        = first[(static_cast<size_t>(y) * w1 + static_cast<size_t>(x)) * 3 + c];
    if (first == second)
        return true;
    // Say where they differ, so a failure points at the widget.
    uint32_t left = w1, top = h1, right = 0, bottom = 0;
    for (size_t i = 0; i + 2 < first.size(); i += 3)
        if (first[i] != second[i] || first[i + 1] != second[i + 1] || first[i + 2] != second[i + 2]) {
            const auto x = static_cast<uint32_t>(i / 3 % w1);
            const auto y = static_cast<uint32_t>(i / 3 / w1);
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    std::fprintf(
        stderr, "%s and %s differ within x %u..%u, y %u..%u\n", a.c_str(), b.c_str(), left, right, top, bottom);
    return false;
}

std::string ChooseFirstLevel(int setRow)
{
    // Set rows are 16 pixels apart from y 90, so row 0 is at 90 and row 5 at 170. The set's first
    // level is clicked one row below.
    const int y = 90 + 16 * setRow;
    return "5 mouse move 90 375\n10 mouse click left\n"
           "15 mouse move 70 "
        + std::to_string(y) + "\n20 mouse click left\n25 mouse move 120 " + std::to_string(y + 16)
        + "\n30 mouse click left\n45 mouse move 90 425\n50 mouse click left\n";
}

const char* const kCorridor = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## Br .. .. .. .. .. @@ .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

std::string PlayFirstLevelByKeys(uint32_t first)
{
    std::string script;
    const char* keys[] = { "Enter", "Left", "Enter", "Down", "Enter" };
    // Keys go at first, first+5, ... first+20.
    for (int i = 0; i < 5; ++i)
        script += std::to_string(first + 5 * i) + " key press " + keys[i] + "\n";
    return script;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int fd3)
{
    // The given variables replace inherited ones of the same name (the test scripts export
    // SDL_VIDEODRIVER=dummy, and the first entry of a name is the one a program sees).
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    // The extra variables come first, and inherited entries with the same name are dropped.
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Entries are matched by the text before '='. An entry with no '=' compares as a whole.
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
    // In the child, descriptors 1 and 2 are opened on /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (fd3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    // argv[0] is used as the path with no PATH search, so it must name the file. A failed spawn
    // gives -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid, int signal)
{
    // Zero and negative ids are skipped, because kill would then signal a whole process group.
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    // waitpid reaps the child so no zombie is left. The status is discarded.
    int status = 0;
    ::waitpid(pid, &status, 0);
}
