// DataCheck: the list of required data files and reading each one with the reader the game uses.
#include "app/DataCheck.h"

#include "base/Stream.h"
#include "files/TextTable.h"
#include "files/WADFileSystem.h"
#include "graphics/Animation.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"

#include <algorithm>

namespace {

enum class Kind { Texts, Font, Animation, Picture };

Kind KindOf(const std::string& name)
{
    if (name == "data\\zonderik.dat")
        return Kind::Texts;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fnh") == 0)
        return Kind::Font;
    for (const char* animation : { "gfx\\chain1.igf", "gfx\\chain2.igf", "gfx\\shine.igf", "gfx\\zonderik-enemy.igf" })
        if (name == animation)
            return Kind::Animation;
    return Kind::Picture;
}

// Reads the whole stream; the text tables are small, a bigger file is damage of its own.
bool ReadAll(FileStream& stream, std::string& bytes, std::string& why)
{
    constexpr int64_t kMaxTexts = 16 * 1024 * 1024;
    const int64_t size = stream.Size();
    if (size > kMaxTexts) {
        why = "the file is larger than a text table file can be";
        return false;
    }
    bytes.resize(static_cast<size_t>(size < 0 ? 0 : size));
    if (!bytes.empty())
        bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return true;
}

std::string Check(const CWADFileSystem& files, const std::string& name)
{
    FileStream stream = files.OpenFile(name);
    if (!stream.IsOpen())
        return "missing";
    switch (KindOf(name)) {
    case Kind::Texts: {
        std::string bytes, why;
        if (!ReadAll(stream, bytes, why) || !TextTableStore::CheckWhole(bytes, &why))
            return "damaged (" + why + ")";
        return "";
    }
    case Kind::Font: {
        CBitmapFont font;
        return font.Load(stream, 16) ? "" : "damaged (not a readable font)";
    }
    case Kind::Animation: {
        CAnimation animation;
        return animation.Load(stream) && animation.FrameCount() > 0 ? "" : "damaged (not a readable animation)";
    }
    case Kind::Picture: {
        CImage image;
        return image.Load(stream) && image.Width() > 0 && image.Height() > 0 ? "" : "damaged (not a readable picture)";
    }
    }
    return "";
}

} // namespace

const std::vector<std::string>& RequiredDataFiles()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list = { "data\\zonderik.dat", "gfx\\font1.fnh", "gfx\\font2.fnh",
            "gfx\\hottipfont.fnh", "gfx\\chain1.igf", "gfx\\chain2.igf", "gfx\\shine.igf", "gfx\\zonderik-enemy.igf",
            "gfx\\blocks.igf", "gfx\\backgrounds.igf", "gfx\\back.igf", "gfx\\editorleiste.igf", "gfx\\titel.igf",
            "gfx\\backlight.igf", "gfx\\slider-top.igf", "gfx\\slider-middle.igf", "gfx\\slider-bottom.igf",
            "gfx\\kugels.igf", "gfx\\rot.igf", "gfx\\gruen.igf", "gfx\\blau.igf", "gfx\\creme.igf", "gfx\\gelb.igf",
            "gfx\\lila.igf" };
        for (const char* base : { "up", "down", "button", "bigbutton", "mbutton", "right", "left" })
            for (int i = 1; i <= 3; ++i)
                list.push_back(std::string("gfx\\") + base + std::to_string(i) + ".igf");
        for (int i = 1; i <= 6; ++i)
            list.push_back("gfx\\folder" + std::to_string(i) + ".igf");
        for (int i = 1; i <= 6; ++i)
            list.push_back("gfx\\wolke" + std::to_string(i) + ".igf");
        return list;
    }();
    return files;
}

std::vector<DataProblem> CheckRequiredData(const CWADFileSystem& files)
{
    std::vector<DataProblem> problems;
    for (const std::string& name : RequiredDataFiles())
        if (std::string what = Check(files, name); !what.empty())
            problems.push_back({ name, what });
    return problems;
}

std::string DescribeDataProblems(const std::vector<DataProblem>& problems, const std::string& folder)
{
    std::string text = "the game's data in " + folder + " is incomplete; reinstall the game:";
    for (const DataProblem& problem : problems) {
        // Shown as a path of this system, not in the program's backslash form.
        std::string file = problem.file;
        std::replace(file.begin(), file.end(), '\\', '/');
        text += "\n  " + file + ": " + problem.what;
    }
    return text;
}
