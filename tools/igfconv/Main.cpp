// igfconv: converts ".igf" images and sequences to PNG and back, magenta standing for the key colour.
#include "IgfPng.h"

#include "base/Stream.h"
#include "graphics/Animation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: igfconv [options] INPUT... OUTPUT\n"
                      "  file.igf out.png      one image to PNG; a sequence gives out_0.png, out_1.png, ...\n"
                      "                        (or the names OUTPUT makes with a %d in it)\n"
                      "  a.png [b.png ...] out.igf\n"
                      "                        one PNG gives a single image, several give a sequence\n"
                      "options:\n"
                      "  --format N            pixel format of a new .igf: 8, 15, 16 (default), 24, 32\n"
                      "  --compress            store the compress list with a single image\n"
                      "  --key-alpha           write key pixels as transparent instead of magenta\n"
                      "  --alpha-map           make 8-bit alpha maps: each byte is the PNG pixel's alpha (key 0)\n"
                      "Magenta (FF00FF) and transparent PNG pixels become the key colour, and back.\n";

// Only s is compared case-insensitively, so tail must be given in lower case; "OUT.PNG" ends with
// ".png".
bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    return true;
}

std::string FrameName(const std::string& output, size_t i)
{
    const size_t at = output.find("%d");
    if (at != std::string::npos)
        return output.substr(0, at) + std::to_string(i) + output.substr(at + 2);
    const std::string stem = EndsWith(output, ".png") ? output.substr(0, output.size() - 4) : output;
    return stem + "_" + std::to_string(i) + ".png";
}

// Prints the message and returns 1, the exit code for every failure except too few file arguments,
// which exits with 2.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "igfconv: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    int format = 16;
    bool compress = false, keyAlpha = false, alphaMap = false;
    // Options may come anywhere among the files. --format without a value falls through to the
    // unknown-option error. --alpha-map sets format 8 only where it appears, so a later --format
    // overrides it.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--format" && i + 1 < argc) {
            // The number is not checked here; a bad value is only refused by FromRgba, when
            // converting PNG to .igf.
            format = std::atoi(argv[++i]);
        } else if (arg == "--compress") {
            compress = true;
        } else if (arg == "--alpha-map") {
            alphaMap = true;
            format = 8;
        } else if (arg == "--key-alpha") {
            keyAlpha = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fputs(kUsage, stderr);
            return Fail("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The last file is the output and the rest are inputs.
    const std::string output = files.back();
    files.pop_back();
    std::string error;

    if (EndsWith(output, ".png")) {
        if (files.size() != 1 || !EndsWith(files[0], ".igf"))
            return Fail("PNG output needs exactly one .igf input");
        igfpng::IgfFile igf;
        if (!igfpng::ReadIgf(files[0], igf, error))
            return Fail(error);
        for (size_t i = 0; i < igf.images.size(); ++i) {
            // A single image keeps the output name as given, while a sequence gets one name per
            // frame from FrameName.
            const std::string name = igf.images.size() == 1 ? output : FrameName(output, i);
            if (!igfpng::WritePng(name, igfpng::ToRgba(*igf.images[i], igf.palette.get(), keyAlpha), error))
                return Fail(error);
            std::printf("%s: %ux%u, format %u\n", name.c_str(), igf.images[i]->Width(), igf.images[i]->Height(),
                igf.images[i]->Format());
        }
        return 0;
    }
    if (!EndsWith(output, ".igf"))
        return Fail("the output must end in .png or .igf");

    CAnimation sequence;
    CImage single;
    CPalette palette;
    // All frames share one palette object, which FromRgba rebuilds for each frame, so after the
    // loop it holds the last frame's colours.
    for (const std::string& name : files) {
        igfpng::Rgba picture;
        if (!igfpng::ReadPng(name, picture, error))
            return Fail(error);
        auto image = std::make_unique<CImage>();
        uint32_t nudged = 0;
        if (alphaMap ? !igfpng::AlphaMapFromRgba(picture, *image, error)
                     : !igfpng::FromRgba(picture, static_cast<uint8_t>(format), *image, palette, nudged, error))
            return Fail(name + ": " + error);
        if (nudged)
            std::fprintf(
                stderr, "igfconv: %s: %u pixels too close to magenta moved off the key\n", name.c_str(), nudged);
        // One input makes a single image; several make a sequence that takes ownership of each
        // frame.
        if (files.size() == 1)
            single = std::move(*image);
        else
            sequence.AddFrame(std::move(image));
    }
    if (files.size() == 1) {
        if (compress)
            single.Compress();
        // The palette is saved only with 8-bit images that are not alpha maps.
        if (!single.Save(output, compress, format == 8 && !alphaMap ? &palette : nullptr))
            return Fail("cannot write " + output);
    } else {
        if (format == 8 && !alphaMap)
            std::fprintf(stderr, "igfconv: sequences carry no palette; each frame's indices use its own colours\n");
        if (!sequence.Save(output, static_cast<uint8_t>(format)))
            return Fail("cannot write " + output);
    }
    std::printf("%s: %zu image%s, format %d\n", output.c_str(), files.size(), files.size() == 1 ? "" : "s", format);
    return 0;
}
