// LayerCheck: the floors of the source folders and the include scan.
#include "LayerCheck.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

// Looks the folder up by its exact name in a fixed table; any name not in it, such as "tests" or
// "docs", gives -1.
int FloorOf(const std::string& folder)
{
    // Bottom to top; folders on one floor may not include each other.
    static const std::map<std::string, int> kFloors = {
        { "base", 0 },
        { "platform", 1 },
        { "files", 2 },
        { "input", 2 },
        { "sound", 2 },
        { "graphics", 2 },
        { "gui", 3 },
        { "game", 3 },
        { "net", 3 },
        { "frame", 4 },
        { "screens", 5 },
        { "app", 6 },
        { "server", 6 },
        { "tools", 6 },
    };
    const auto it = kFloors.find(folder);
    return it == kFloors.end() ? -1 : it->second;
}

std::vector<LayerViolation> CheckLayers(const std::string& root)
{
    std::vector<LayerViolation> found;
    // Only the direct subfolders of root have floors; loose files in root and folders of floor -1
    // are skipped, so their includes are never checked.
    for (const auto& top : fs::directory_iterator(root)) {
        if (!top.is_directory())
            continue;
        const std::string folder = top.path().filename().string();
        const int floor = FloorOf(folder);
        if (floor < 0)
            continue;
        // Every .h or .cpp below a top folder, at any depth, takes that top folder's floor.
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path());
            std::string text;
            int line = 0;
            while (std::getline(in, text)) {
                ++line;
                // Spaces and tabs may come before the directive, but "# include" with a space
                // after the hash does not match.
                const size_t hash = text.find_first_not_of(" \t");
                if (hash == std::string::npos || text.compare(hash, 8, "#include") != 0)
                    continue;
                const size_t open = text.find('"', hash);
                // Only the first quoted string counts; an angle-bracket include has no quote, so
                // close stays npos and the line is skipped.
                const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
                if (close == std::string::npos)
                    continue;
                const std::string include = text.substr(open + 1, close - open - 1);
                const size_t slash = include.find('/');
                // An include with no folder part, such as "LayerCheck.h", names no floor and is
                // passed over.
                if (slash == std::string::npos)
                    continue;
                const std::string target = include.substr(0, slash);
                if (target == folder)
                    continue;
                const int targetFloor = FloorOf(target);
                // Equal floors are flagged too: graphics (2) including "gui/Widget.h" (3) and game
                // (3) including it both count, while graphics including "base/Low.h" (0) passes. A
                // target of floor -1 never reaches floor 0 or more, so it is never flagged.
                if (targetFloor >= floor) {
                    const std::string file = fs::relative(entry.path(), root).string();
                    found.push_back({ file, line, include });
                }
            }
        }
    }
    return found;
}
