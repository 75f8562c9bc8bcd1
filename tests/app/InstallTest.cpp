// The installed game: the layout of `cmake --install`, its desktop files, a read-only install played from a fresh
// home, an unusable user folder, and the Debian package.
#include "ChildProcess.h"
#include "EndToEnd.h"

#include "ScratchDir.h"
#include "game/GameProgress.h"
#include "game/InputScript.h"
#include "game/ScoreTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every entry below root by relative path: the bytes of files, the targets of links, and the
// permission bits of both files and folders. Two snapshots are equal when nothing was added,
// removed, changed or re-permitted.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        const fs::file_status st = entry.symlink_status();
        const std::string perms = std::to_string(static_cast<unsigned>(st.permissions()));
        if (fs::is_symlink(st))
            entries[name] = "link " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(st))
            entries[name] = "folder " + perms;
        else
            entries[name] = "file " + perms + " " + ReadFile(entry.path().string());
    }
    return entries;
}

// The names of the entries that differ between two snapshots.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string list;
    for (const auto& [name, value] : a)
        if (!b.count(name))
            list += "removed " + name + "\n";
        else if (b.at(name) != value)
            list += "changed " + name + "\n";
    for (const auto& [name, value] : b)
        if (!a.count(name))
            list += "added " + name + "\n";
    return list;
}

// An installed tree: `cmake --install` of this build with DESTDIR below a fresh folder and the
// prefix /usr, as a distribution's package lays it out.
class InstalledTree {
public:
    InstalledTree()
    {
        std::string log;
        status = Shell("DESTDIR='" + Root() + "' '" ZK_CMAKE "' --install '" ZK_BINARY_DIR "' --prefix /usr", &log);
        installLog = log;
    }
    std::string Root() const { return dir / "stage"; }
    fs::path Prefix() const { return fs::path(Root()) / "usr"; }
    fs::path Game() const { return Prefix() / "bin/zonderik"; }
    fs::path Data() const { return Prefix() / "share/zonderik"; }
    fs::path Share() const { return Prefix() / "share"; }

    ScratchDir dir;
    int status = -1;
    std::string installLog;
};

// The environment of a desktop session without a screen: dummy video and audio, a home of
// the test's own and nothing that names the user folder directly.
std::vector<std::string> DesktopEnvironment(const std::string& home)
{
    return { "HOME=" + home, "PATH=/usr/bin:/bin", "USER=player", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
        "ZONDERIK_PLATFORM=sdl" };
}

// The driver script for a key script of the simulator: the first update of the key script
// becomes driver step `first`. Returns the step after the last one.
uint32_t AppendKeyScript(std::string& script, const InputScript& keys, uint32_t first)
{
    static const std::pair<uint8_t, const char*> names[] = { { SIM_LEFT, "Left" }, { SIM_RIGHT, "Right" },
        { SIM_UP, "Up" }, { SIM_DOWN, "Down" }, { SIM_ESCAPE, "Escape" }, { SIM_SPACE, "Space" } };
    uint8_t held = 0;
    uint32_t step = first;
    for (uint8_t now : keys.Expand()) {
        // The speed key is Space unless the player changed it.
        if (now & SIM_SPEED)
            now = static_cast<uint8_t>((now & ~SIM_SPEED) | SIM_SPACE);
        for (const auto& [bit, name] : names)
            if ((held ^ now) & bit)
                script += std::to_string(step) + ((now & bit) ? " key down " : " key up ") + name + "\n";
        held = now;
        ++step;
    }
    for (const auto& [bit, name] : names)
        if (held & bit)
            script += std::to_string(step) + " key up " + name + "\n";
    return step + 1;
}

// A whole game on the built-in tutorial: the first level solved with its stored solution,
// every life then given up through the pause menu's Retry, name entered for the high-score
// table and the window closed. Returns the script; *lastStep is the step of the closing.
std::string PlayTutorialScript(const std::string& name, uint32_t* lastStep)
{
    InputScript solution;
    std::string error;
    EXPECT_TRUE(ParseInputScript(ReadFile(ZK_SOURCE_DIR "/data/levels/tutorial/level01.solution"), solution, error))
        << error;
    std::string script = ChooseFirstLevel(0);
    // The level message shows from step 50; the solution's first update hides it.
    uint32_t step = AppendKeyScript(script, solution, 120);
    // The level's closing updates, then the second level and its message.
    step += 400;
    script += std::to_string(step) + " key press Space\n";
    step += 100;
    // The lives of a first start (the easiest difficulty), each given up by Retry; a lost
    // life shows the level message again.
    for (int life = 0; life < DifficultyFor(kEasiestDifficulty).lives; ++life) {
        script += std::to_string(step) + " key press Escape\n";
        script += std::to_string(step + 5) + " mouse move 320 185\n";
        script += std::to_string(step + 10) + " mouse click left\n";
        step += 300;
        script += std::to_string(step) + " key press Space\n";
        step += 60;
    }
    script += std::to_string(step) + " text \"" + name + "\"\n";
    script += std::to_string(step + 20) + " key press Enter\n";
    step += 60;
    script += std::to_string(step) + " quit\n";
    *lastStep = step;
    return script;
}

// The rank of name in a score file, 0 when it is not there.
uint32_t RankOf(const fs::path& scores, const std::string& name)
{
    ScoreTable table(10, 0, 1);
    if (!table.LoadTable(scores.string()))
        return 0;
    for (uint32_t r = 1; r <= 10; ++r)
        if (table.NameAt(r) == name)
            return r;
    return 0;
}

// True when some profile of the set records its first level as solved. The game names the
// set's folder as it likes ("Tutorial"): names compare without regard to case.
bool FirstLevelSolved(const fs::path& userFolder, const std::string& set)
{
    std::error_code ec;
    for (const auto& folder : fs::directory_iterator(userFolder, ec)) {
        std::string name = folder.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name != set || !folder.is_directory())
            continue;
        for (const auto& entry : fs::directory_iterator(folder.path(), ec))
            if (entry.path().extension() == ".profile" && ReadFile(entry.path().string()).substr(0, 1) == "\x01")
                return true;
    }
    return false;
}

// How often a text occurs in another.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Makes a folder and everything below it read-only for everyone (chmod -R a-w).
void MakeReadOnly(const fs::path& root)
{
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), write, fs::perm_options::remove);
    fs::permissions(root, write, fs::perm_options::remove);
}

// Gives write permission back so the scratch folder can be removed.
void MakeWritable(const fs::path& root)
{
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(root, ec))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

TEST(Install, LaysOutTheProgramItsDataAndTheDesktopFiles)
{
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.installLog;
    EXPECT_TRUE(fs::status(tree.Game()).permissions()
        == (fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec));
    for (const char* name : { "gfx/blocks.igf", "gfx/icon.igf", "gfx/font1.fnh", "gfx/hottipfont.fnh", "sfx/block.wav",
             "data/zonderik.dat" })
        EXPECT_TRUE(fs::is_regular_file(tree.Data() / name)) << name;
    // The five built-in sets, each with its set information and as many levels as the sources.
    for (const char* set : { "tutorial", "easy", "medium", "hard", "classic" }) {
        EXPECT_TRUE(fs::is_regular_file(tree.Data() / set / "setinfo.dat")) << set;
        size_t sources = 0, installed = 0;
        for (const auto& e : fs::directory_iterator(fs::path(ZK_SOURCE_DIR "/data/levels") / set))
            sources += e.path().extension() == ".txt" && e.path().stem() != "setinfo";
        for (const auto& e : fs::directory_iterator(tree.Data() / set))
            installed += e.path().extension() == ".dat" && e.path().stem() != "setinfo";
        EXPECT_GT(sources, 0u) << set;
        EXPECT_EQ(installed, sources) << set;
    }
    // Nothing but the game's data in its folder: no settings, scores or screenshots of a run.
    for (const auto& e : fs::directory_iterator(tree.Data())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(e.is_directory()) << name << " should not be installed";
    }
    const fs::path desktop = tree.Share() / "applications" / ZK_APP_ID ".desktop";
    const fs::path metainfo = tree.Share() / "metainfo" / ZK_APP_ID ".metainfo.xml";
    const fs::path manual = tree.Share() / "man/man6/zonderik.6";
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    ASSERT_TRUE(fs::is_regular_file(manual));
    const std::string entry = ReadFile(desktop.string());
    EXPECT_NE(entry.find("\nExec=zonderik\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=zonderik\n"), std::string::npos);
    const std::string meta = ReadFile(metainfo.string());
    for (const char* part :
        { "<id>" ZK_APP_ID "</id>", "<launchable type=\"desktop-id\">" ZK_APP_ID ".desktop<",
            "<screenshot type=\"default\">", "<release version=\"" ZK_VERSION "\"", "<content_rating type=\"oars-1.1\"",
            "<control>keyboard</control>", "<control>pointing</control>", "<control>gamepad</control>" })
        EXPECT_NE(meta.find(part), std::string::npos) << part;
    EXPECT_EQ(meta.find('@'), std::string::npos) << "an unfilled placeholder";
    const std::string page = ReadFile(manual.string());
    EXPECT_NE(page.find(".TH ZONDERIK 6"), std::string::npos);
    EXPECT_EQ(page.find('@'), std::string::npos) << "an unfilled placeholder";
    for (const char* option : { "fullscreen", "debug", "help", "version", "script", "shot", "quit\\-after", "seed" })
        EXPECT_NE(page.find(option), std::string::npos) << option;
}

TEST(Install, DesktopEntryMetainfoAndManualPagePassTheirCheckers)
{
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.installLog;
    const std::string desktop = (tree.Share() / "applications" / ZK_APP_ID ".desktop").string();
    const std::string metainfo = (tree.Share() / "metainfo" / ZK_APP_ID ".metainfo.xml").string();
    const std::string manual = (tree.Share() / "man/man6/zonderik.6").string();
    bool checked = false;
    std::string output;
    if (HaveProgram("desktop-file-validate")) {
        EXPECT_EQ(Shell("desktop-file-validate '" + desktop + "'", &output), 0) << output;
        EXPECT_EQ(output, "");
        checked = true;
    }
    if (HaveProgram("appstreamcli")) {
        EXPECT_EQ(Shell("appstreamcli validate --no-net --explain '" + metainfo + "'", &output), 0) << output;
        checked = true;
    }
    if (HaveProgram("man")) {
        // As Debian's checker reads a manual page: every warning of the formatter counts.
        EXPECT_EQ(Shell("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z '" + manual
                          + "' 2>&1 >/dev/null",
                      &output),
            0);
        EXPECT_EQ(output, "");
        checked = true;
    }
    if (!checked)
        GTEST_SKIP() << "none of desktop-file-validate, appstreamcli and man is installed";
}

TEST(Install, IconsAreDrawnForEverySize)
{
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.installLog;
    std::map<uint32_t, std::vector<uint8_t>> icons;
    for (uint32_t size : { 16u, 32u, 48u, 64u, 128u, 256u }) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = tree.Share() / "icons/hicolor" / folder / "apps/zonderik.png";
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(ReadPng(icon.string(), icons[size], w, h)) << icon;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
    }
    // The small icon is laid out for its size, not the large one shrunk: boxed down to 16
    // pixels the 256-pixel icon differs from it clearly.
    const std::vector<uint8_t>& large = icons[256];
    const std::vector<uint8_t>& small = icons[16];
    double difference = 0;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            for (uint32_t c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < 16; ++dy)
                    for (uint32_t dx = 0; dx < 16; ++dx)
                        sum += large[((y * 16 + dy) * 256 + x * 16 + dx) * 3 + c];
                difference += std::abs(static_cast<double>(sum) / 256 - small[(y * 16 + x) * 3 + c]);
            }
    EXPECT_GT(difference / (16 * 16 * 3), 12.0) << "mean difference per channel";
}

// The installed tree made read-only, the game run by an unprivileged user with a fresh home:
// a tutorial level is solved, every life lost, a high-score name entered. Everything the game
// wrote is in ~/.local/share/zonderik; the installed tree is unchanged to the byte.
TEST(InstalledGame, PlaysFromAReadOnlyInstallAndWritesOnlyToTheUserFolder)
{
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.installLog;
    const bool asNobody = CanRunAsNobody();
    if (!asNobody)
        std::printf("note: the game runs as this user (%u): read-only files only bind when it is not root\n",
            static_cast<unsigned>(::geteuid()));
    ScratchDir run;
    const fs::path home = run / "home";
    fs::create_directory(home);
    uint32_t lastStep = 0;
    run.Write("play.script", PlayTutorialScript("Tester", &lastStep));
    if (asNobody) {
        // The unprivileged user reaches its home, the script and the installed tree.
        fs::permissions(run.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(tree.dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(::chown(home.c_str(), NobodyUid(), NobodyGid()), 0);
    }
    MakeReadOnly(tree.Root());
    const auto before = Snapshot(tree.Root());
    const Outcome game = RunProgram(
        { tree.Game().string(), "--script", run / "play.script", "--quit-after", std::to_string(lastStep + 100) },
        DesktopEnvironment(home.string()), home.string(), asNobody);
    const auto after = Snapshot(tree.Root());
    MakeWritable(tree.Root());
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(game.err.find("user folder"), std::string::npos) << game.err;
    EXPECT_TRUE(before == after) << Differences(before, after);

    const fs::path user = home / ".local/share/zonderik";
    EXPECT_TRUE(fs::is_regular_file(user / "config.dat"));
    EXPECT_NE(RankOf(user / "scores.dat", "Tester"), 0u) << "the name is not in scores.dat";
    EXPECT_TRUE(FirstLevelSolved(user, "tutorial")) << "no progress file records the solved level";
    // Nothing else appeared in the home.
    for (const auto& e : fs::directory_iterator(home))
        EXPECT_EQ(e.path().filename(), ".local");
}

// A home under a plain file: the user folder cannot be made. The game says so once, plays on
// and leaves the file alone.
TEST(InstalledGame, WithoutAUserFolderSaysSoOnceAndPlaysOn)
{
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.installLog;
    ScratchDir run;
    run.Write("home", "a file, not a folder");
    uint32_t lastStep = 0;
    run.Write("play.script", PlayTutorialScript("Tester", &lastStep));
    const Outcome game = RunProgram(
        { tree.Game().string(), "--script", run / "play.script", "--quit-after", std::to_string(lastStep + 100) },
        DesktopEnvironment(run / "home"), run.Path(), false);
    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(CountOf("\n" + game.err, "\nzonderik: "), 1u) << game.err;
    EXPECT_NE(game.err.find("cannot create the user folder"), std::string::npos) << game.err;
    EXPECT_EQ(run.Read("home"), "a file, not a folder");
}

// A user folder the player cannot write (made read-only, or owned by someone else): the game
// plays on and what is already there survives untouched.
TEST(InstalledGame, AReadOnlyUserFolderKeepsItsFiles)
{
    const bool asNobody = CanRunAsNobody();
    if (::geteuid() == 0 && !asNobody)
        GTEST_SKIP() << "root ignores file permissions and cannot run the game as another user here";
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.installLog;
    ScratchDir run;
    const fs::path home = run / "home";
    const fs::path user = home / ".local/share/zonderik";
    fs::create_directory(home);
    // An earlier game left settings, scores and progress.
    uint32_t lastStep = 0;
    run.Write("first.script", PlayTutorialScript("Tester", &lastStep));
    const Outcome first = RunProgram(
        { tree.Game().string(), "--script", run / "first.script", "--quit-after", std::to_string(lastStep + 100) },
        DesktopEnvironment(home.string()), home.string(), false);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_NE(RankOf(user / "scores.dat", "Tester"), 0u);
    ASSERT_TRUE(FirstLevelSolved(user, "tutorial"));

    run.Write("second.script", PlayTutorialScript("Other", &lastStep));
    if (asNobody)
        fs::permissions(run.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    if (asNobody)
        fs::permissions(tree.dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    MakeReadOnly(home);
    const auto before = Snapshot(home);
    const Outcome second = RunProgram(
        { tree.Game().string(), "--script", run / "second.script", "--quit-after", std::to_string(lastStep + 100) },
        DesktopEnvironment(home.string()), home.string(), asNobody);
    const auto after = Snapshot(home);
    MakeWritable(home);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(before == after) << Differences(before, after);
    // The player hears once, at the start, that nothing will be saved.
    EXPECT_EQ(CountOf("\n" + second.err, "\nzonderik: "), 1u) << second.err;
    EXPECT_NE(second.err.find("nothing will be saved"), std::string::npos) << second.err;
    // The folder is there: it cannot be written to, which is not the same as not made.
    EXPECT_NE(second.err.find("cannot write to the user folder"), std::string::npos) << second.err;
    EXPECT_NE(RankOf(user / "scores.dat", "Tester"), 0u);
}

// The package: built by CPack from this build folder into a folder of its own, then read back
// with dpkg-deb; the unpacked game runs from where it was unpacked.
TEST(Package, DebianPackageHoldsTheGameAndNamesItsLibraries)
{
    for (const char* tool : { "dpkg-deb", "dpkg-shlibdeps", "file" })
        if (!HaveProgram(tool))
            GTEST_SKIP() << tool << " is not installed (packages dpkg, dpkg-dev, file)";
    ScratchDir out;
    std::string log;
    ASSERT_EQ(
        Shell("cd '" + out.Path() + "' && '" ZK_CPACK "' -G DEB --config '" ZK_BINARY_DIR "/CPackConfig.cmake' -B '"
                + out.Path() + "'",
            &log),
        0)
        << log;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(out.Path()))
        if (e.path().extension() == ".deb")
            deb = e.path();
    ASSERT_FALSE(deb.empty()) << log;
    EXPECT_EQ(deb.filename().string().rfind("zonderik_" ZK_VERSION "_", 0), 0u) << deb;

    std::string info;
    ASSERT_EQ(Shell("dpkg-deb --info '" + deb.string() + "'", &info), 0) << info;
    for (const char* field : { "Package: zonderik\n", "Version: " ZK_VERSION "\n", "Section: games\n",
             "Recommends: fonts-dejavu-core\n", "Description: puzzle game with a bouncing ball\n  Steer a ball" })
        EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
    // The dependencies come from the libraries the executable links, and libcurl, which it opens.
    const size_t depends = info.find(" Depends: ");
    ASSERT_NE(depends, std::string::npos) << info;
    const std::string dependsLine = info.substr(depends, info.find('\n', depends) - depends);
    for (const char* library : { "libc6", "libsdl2-2.0-0", "libfreetype6", "libpng16-16", "libstdc++6", "libcurl4" })
        EXPECT_NE(dependsLine.find(library), std::string::npos) << library << " in" << dependsLine;

    std::string contents;
    ASSERT_EQ(Shell("dpkg-deb --contents '" + deb.string() + "'", &contents), 0) << contents;
    for (const char* path : { " ./usr/bin/zonderik\n", " ./usr/share/zonderik/gfx/blocks.igf\n",
             " ./usr/share/zonderik/data/zonderik.dat\n", " ./usr/share/zonderik/tutorial/level01.dat\n",
             " ./usr/share/applications/" ZK_APP_ID ".desktop\n", " ./usr/share/metainfo/" ZK_APP_ID ".metainfo.xml\n",
             " ./usr/share/icons/hicolor/16x16/apps/zonderik.png\n",
             " ./usr/share/icons/hicolor/256x256/apps/zonderik.png\n", " ./usr/share/man/man6/zonderik.6.gz\n" })
        EXPECT_NE(contents.find(path), std::string::npos) << path;
    EXPECT_NE(contents.find("-rwxr-xr-x root/root"), std::string::npos);
    EXPECT_EQ(contents.find("/usr/local"), std::string::npos);

    // Unpacked anywhere, the game finds its data beside its own folder and draws the main menu.
    const fs::path unpacked = out / "unpacked";
    ASSERT_EQ(Shell("dpkg-deb -x '" + deb.string() + "' '" + unpacked.string() + "'", &log), 0) << log;
    const fs::path home = out / "home";
    fs::create_directory(home);
    const std::string shot = out / "menu.png";
    const Outcome game
        = RunProgram({ (unpacked / "usr/bin/zonderik").string(), "--shot", "5:" + shot, "--quit-after", "10" },
            DesktopEnvironment(home.string()), home.string(), false);
    ASSERT_EQ(game.status, 0) << game.err;
    std::vector<uint8_t> actual, expected;
    uint32_t aw = 0, ah = 0, ew = 0, eh = 0;
    ASSERT_TRUE(ReadPng(shot, actual, aw, ah)) << game.err;
    ASSERT_TRUE(ReadPng(ZK_REFERENCE_DIR "/main-menu.png", expected, ew, eh));
    EXPECT_TRUE(aw == ew && ah == eh && actual == expected) << "the unpacked game does not draw the main menu";
}

} // namespace
