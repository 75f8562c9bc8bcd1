// sfxgen: writes the game's sound effects as 16-bit 22050 Hz mono WAV files into a folder.
#include "tools/sfxgen/Effects.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <output folder>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    for (const Effect& e : MakeEffects()) {
        const std::string path = std::string(argv[1]) + "/" + e.name;
        if (!WriteWav(path, e.samples)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
