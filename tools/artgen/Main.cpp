// artgen: draws every picture of the game and writes the image files (and, on request, PNG previews),
// or the desktop icons.
#include "tools/artgen/AppIcon.h"
#include "tools/artgen/Export.h"
#include "tools/artgen/Pictures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Writes zonderik-<n>.png for every icon size into dir.
int WriteIcons(const std::string& dir)
{
    std::error_code ec;
    // Errors from creating the folder land in ec and are not checked here; only the writes below
    // decide the exit code.
    std::filesystem::create_directories(dir, ec);
    for (int size : kAppIconSizes) {
        const std::string path = dir + "/zonderik-" + std::to_string(size) + ".png";
        // Stops at the first icon that cannot be written and returns 1.
        if (!AppIcon(size)->WritePng(path)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0)
        return WriteIcons(argv[2]);
    // Accepts only "artgen <gfx>" or "artgen <gfx> --png <preview>"; anything else prints the
    // usage and exits with 2.
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--png") == 0)) {
        std::fprintf(
            stderr, "usage: artgen <gfx folder> [--png <preview folder>]\n       artgen --icons <icon folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (argc == 4)
        std::filesystem::create_directories(argv[3], ec);
    // Each picture is saved before its previews are written, and the first failed save ends the
    // run with 1.
    for (const Picture& p : DrawAllPictures()) {
        if (!SavePicture(p, dir)) {
            std::fprintf(stderr, "artgen: cannot write %s/%s\n", dir.c_str(), p.name.c_str());
            return 1;
        }
        if (argc == 4)
            for (size_t i = 0; i < p.frames.size(); ++i) {
                // Drops the text from the last dot on, so "blocks.igf" gives "blocks"; a name
                // without a dot is kept whole.
                const std::string stem = p.name.substr(0, p.name.rfind('.'));
                // Multi-frame pictures get a frame suffix, e.g. shine-0.png to shine-7.png; single
                // frames get none.
                const std::string suffix = p.frames.size() > 1 ? "-" + std::to_string(i) : "";
                p.frames[i]->WritePng(std::string(argv[3]) + "/" + stem + suffix + ".png");
            }
    }
    return 0;
}
