// End-to-end runs of presses shorter than an update step: scripted one-step clicks and taps, and xdotool under Xvfb.
#include "EndToEnd.h"
#include "ScratchDir.h"
#include "game/LevelRecord.h"
#include "game/LevelText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would change the names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The ball bounces up and down in open space; the one block keeps the level running.
const char* const kOpenLevel = R"(colour blue
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. Bb ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 480;

// 0x00RRGGBB pixels of one picture.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

bool ReadPng(const std::string& path, Picture* picture)
{
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    if (!::ReadPng(path, rgb, width, height))
        return false;
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->pixels.resize(rgb.size() / 3);
    for (size_t i = 0; i < picture->pixels.size(); ++i)
        picture->pixels[i] = static_cast<uint32_t>(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return true;
}

// The share of pixels (0..1) in which two pictures of the same size differ; 1 for different sizes.
// The records under the level selection's preview (kRecordsFigures) are left out: each run
// counts in them, and a worker thread finds the par, so it may show in one run's shot and not
// yet in another's.
double DifferingShare(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int x = static_cast<int>(i % static_cast<size_t>(a.width));
        const int y = static_cast<int>(i / static_cast<size_t>(a.width));
        const PixelRect& r = kRecordsFigures;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            continue;
        differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

// A program folder of its own: a copy of the executable with the generated data linked in,
// and shots named by run and step.
class PressFolder {
public:
    PressFolder()
    {
        fs::copy_file(ZK_GAME_EXE, dir / "zonderik");
        const fs::path game = fs::path(ZK_GAME_EXE).parent_path();
        for (const char* sub : { "gfx", "sfx", "data" })
            fs::create_directory_symlink(game / sub, dir / sub);
    }

    void AddSet(const std::string& folder, const char* level)
    {
        const std::string text = "Short presses";
        dir.Write(folder + "/setinfo.dat",
            LE32(1) + LE32(1) + LE32(static_cast<uint32_t>(text.size())) + text + LE32(15) + LE32(12) + LE32(2026));
        LevelRecord record;
        std::string error;
        ASSERT_TRUE(ParseLevelText(level, record, error)) << error;
        dir.Write(folder + "/level01.dat", std::string(reinterpret_cast<const char*>(&record), sizeof record));
    }

    // A scripted run on SDL's dummy drivers; the page after each listed step goes to
    // Shot(name, step). True when the game ended normally.
    bool Run(
        const std::string& name, const std::string& script, const std::vector<uint32_t>& shotSteps, uint32_t quitAfter)
    {
        dir.Write(name + ".script", script);
        std::string command = "cd '" + dir.Path() + "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
            + "ZONDERIK_PLATFORM=sdl ./zonderik --script " + name + ".script";
        for (const uint32_t step : shotSteps)
            command += " --shot " + std::to_string(step) + ":" + ShotPath(name, step);
        command += " --quit-after " + std::to_string(quitAfter) + " > " + name + ".log 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string ShotPath(const std::string& name, uint32_t step) const
    {
        return dir / (name + "-" + std::to_string(step) + ".png");
    }
    Picture Shot(const std::string& name, uint32_t step) const
    {
        Picture picture;
        EXPECT_TRUE(ReadPng(ShotPath(name, step), &picture)) << "no shot " << name << " " << step << "\n"
                                                             << dir.Read(name + ".log");
        return picture;
    }

    ScratchDir dir;
};

// Main menu "Play", the first set of the tree, its first level, then "Play" of the level
// selection: clicks held for one step, the first one given by playClick.
std::string ToTheFirstLevel(const std::string& playClick)
{
    return "5 mouse move 90 375\n" + playClick
        + "15 mouse move 70 90\n20 mouse click left\n25 mouse move 120 106\n30 mouse click left\n"
          "45 mouse move 90 425\n50 mouse click left\n";
}

TEST(GameShortPress, OneStepClickOpensTheLevelSelectionAndOneStepTapSteers)
{
    PressFolder folder;
    folder.AddSet("tutorial", kOpenLevel);
    const std::vector<uint32_t> shots = { 4, 40, 170 };
    // Press and release within one step, against the same presses held for one step.
    ASSERT_TRUE(folder.Run("tapped",
        ToTheFirstLevel("10 mouse down left\n10 mouse up left\n") + "150 key down Left\n150 key up Left\n", shots,
        175));
    ASSERT_TRUE(folder.Run("held", ToTheFirstLevel("10 mouse click left\n") + "150 key press Left\n", shots, 175));
    ASSERT_TRUE(folder.Run("still", ToTheFirstLevel("10 mouse click left\n"), shots, 175));

    // The menu is left for the level selection, and the game runs the same course.
    EXPECT_GT(DifferingShare(folder.Shot("tapped", 40), folder.Shot("tapped", 4)), 0.2);
    EXPECT_EQ(DifferingShare(folder.Shot("tapped", 40), folder.Shot("held", 40)), 0.0);
    EXPECT_EQ(DifferingShare(folder.Shot("tapped", 170), folder.Shot("held", 170)), 0.0);
    // Without the Left key the ball stays in its column: the tap moved it.
    EXPECT_GT(DifferingShare(folder.Shot("tapped", 170), folder.Shot("still", 170)), 0.0);
}

// Starts Xvfb on a display number it picks itself (no clash with other servers on the
// machine). Its display name (":N") once it accepts connections, or empty.
std::string StartXvfb(pid_t* server)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return "";
    *server
        = Spawn({ "/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset" },
            {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd ready { fds[0], POLLIN, 0 };
    char c = 0;
    while (*server > 0 && ::poll(&ready, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// The first line a shell command prints, or empty.
std::string FirstLine(const std::string& command)
{
    std::string line;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe))
            line = buffer;
        ::pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The page as a window on the X server shows it (scaled by a whole factor, letterboxed),
// read back at one pixel per page pixel.
class WindowReader {
public:
    WindowReader() { XSetErrorHandler(IgnoreXErrors); } // an unmapped window is no reason to exit
    ~WindowReader()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    bool Connect(const std::string& display)
    {
        if (!m_display)
            m_display = XOpenDisplay(display.c_str());
        return m_display != nullptr;
    }

    // Where page pixel (x, y) lies in the window's coordinates; false while the window
    // cannot be measured.
    bool PagePoint(Window window, int x, int y, int* wx, int* wy)
    {
        int scale = 0, left = 0, top = 0;
        if (!Geometry(window, &scale, &left, &top))
            return false;
        *wx = left + x * scale + scale / 2;
        *wy = top + y * scale + scale / 2;
        return true;
    }

    Picture Read(Window window)
    {
        Picture picture;
        int scale = 0, left = 0, top = 0;
        if (!Geometry(window, &scale, &left, &top))
            return picture;
        XImage* image = XGetImage(m_display, window, left, top, static_cast<unsigned>(kPageWidth * scale),
            static_cast<unsigned>(kPageHeight * scale), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        picture.width = kPageWidth;
        picture.height = kPageHeight;
        picture.pixels.resize(static_cast<size_t>(kPageWidth) * kPageHeight);
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x)
                picture.pixels[static_cast<size_t>(y) * kPageWidth + x]
                    = static_cast<uint32_t>(XGetPixel(image, x * scale, y * scale)) & 0xFFFFFF;
        XDestroyImage(image);
        return picture;
    }

private:
    bool Geometry(Window window, int* scale, int* left, int* top)
    {
        XWindowAttributes a;
        if (!m_display || !XGetWindowAttributes(m_display, window, &a) || a.map_state != IsViewable)
            return false;
        *scale = std::min(a.width / kPageWidth, a.height / kPageHeight);
        if (*scale < 1)
            return false;
        *left = (a.width - kPageWidth * *scale) / 2;
        *top = (a.height - kPageHeight * *scale) / 2;
        return true;
    }

    Display* m_display = nullptr;
};

// Repeats check every 100 ms for at most ten seconds; true once it holds.
template <typename Check> bool Eventually(Check check)
{
    for (int i = 0; i < 100; ++i) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(GameShortPress, UnderXvfbXdotoolClickAndKeyTapAnswer)
{
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    PressFolder folder;
    // What the two screens look like, from scripted runs with the pointer on "Play".
    ASSERT_TRUE(folder.Run("menu", "5 mouse move 90 375\n", { 40 }, 45));
    ASSERT_TRUE(folder.Run("selection", "5 mouse move 90 375\n10 mouse click left\n", { 40 }, 45));
    const Picture menu = folder.Shot("menu", 40);
    const Picture selection = folder.Shot("selection", 40);
    ASSERT_GT(DifferingShare(menu, selection), 0.2);

    pid_t server = -1;
    const std::string display = StartXvfb(&server);
    if (display.empty()) {
        Stop(server);
        FAIL() << "Xvfb did not start";
    }
    const std::string x = "DISPLAY=" + display + " ";
    // A real run on the real clock, its input from the X server.
    const pid_t game = Spawn({ folder.dir / "zonderik" },
        { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ZONDERIK_PLATFORM=sdl",
            "ASAN_OPTIONS=detect_leaks=0" });
    std::string failure;
    {
        WindowReader reader; // closed before the server stops
        Window window = 0;
        // Which screen the window shows: the nearer of the two pictures, by a clear margin.
        auto shows = [&](const Picture& wanted, const Picture& other) {
            const Picture shown = reader.Read(window);
            return DifferingShare(shown, wanted) * 4 < DifferingShare(shown, other);
        };
        do {
            if (game <= 0 || !Eventually([&] { return reader.Connect(display); })) {
                failure = "the X server or the game could not be reached";
                break;
            }
            if (!Eventually([&] {
                    window = static_cast<Window>(std::strtoul(
                        FirstLine(x + "/usr/bin/xdotool search --name '^Zonderik$' 2>/dev/null").c_str(), nullptr, 10));
                    return window != 0;
                })) {
                failure = "no window titled Zonderik appeared";
                break;
            }
            int wx = 0, wy = 0;
            if (!Eventually([&] { return reader.PagePoint(window, 90, 375, &wx, &wy); })
                || !Eventually([&] { return shows(menu, selection); })) {
                failure = "the window does not show the main menu";
                break;
            }
            const std::string id = std::to_string(window);
            std::system((x + "/usr/bin/xdotool windowfocus --sync " + id + " mousemove --window " + id + " "
                + std::to_string(wx) + " " + std::to_string(wy))
                            .c_str());
            // A click as xdotool makes it: the press and the release reach the game together.
            std::system((x + "/usr/bin/xdotool click 1").c_str());
            if (!Eventually([&] { return shows(selection, menu); })) {
                failure = "a click on Play did not open the level selection";
                break;
            }
            std::system((x + "/usr/bin/xdotool key Escape").c_str());
            if (!Eventually([&] { return shows(menu, selection); }))
                failure = "a tap of Escape did not go back to the main menu";
        } while (false);
    }
    Stop(game, SIGKILL);
    Stop(server);
    EXPECT_EQ(failure, "");
}

} // namespace
