// Playfield: construction, level files, level sets and cell access.
#include "game/Playfield.h"

#include "base/HostPath.h"
#include "base/Stream.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/SafeName.h"
#include "game/SetInfo.h"

#include <cstring>
#include <ctime>
#include <filesystem>

void RulesRandom::Seed(uint64_t seed)
{
    // splitmix64 spreads small seeds over the whole state; xorshift needs a nonzero state.
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    m_state = z != 0 ? z : 0x9E3779B97F4A7C15ULL;
}

Playfield::Playfield()
{
    effects.reserve(32);
}

Playfield& ThePlayfield()
{
    static Playfield field;
    return field;
}

void Playfield::Clear()
{
    std::memset(level.cells, 0, sizeof level.cells);
    m_shadowsDirty = true;
}

uint32_t Playfield::LoadLevel(Stream& stream)
{
    Clear();
    level.SetMessage(std::string());
    return ReadLevelRecord(stream, level);
}

bool Playfield::LoadLevel(const std::string& set, int number)
{
    Clear();
    level.SetMessage(std::string());
    if (!IsSafePathName(set))
        return false;
    FileStream file;
    if (!file.Open(LevelPath(set, number), SM_READ))
        return false;
    // A short file leaves the rest of the cleared record zero; CheckLevelRecord judges it.
    (void)ReadLevelRecord(file, level);
    return true;
}

std::string Playfield::LevelName(const std::string& set, int number)
{
    return FormatText("%s\\level%02d.dat", SetFolderName(set).c_str(), number);
}

std::string Playfield::LevelPath(const std::string& set, int number)
{
    return DataReadPath(LevelName(set, number));
}

bool Playfield::SaveLevel(const std::string& set, int number, const LevelRecord& record)
{
    if (!IsSafePathName(set))
        return false;
    return WriteFileBytes(UserWritePath(LevelName(set, number)), LevelRecordBytes(record));
}

bool Playfield::CreateSet(const std::string& set, const std::string& text)
{
    // "@..." names the community's sets, which live elsewhere (game/CommunitySet.h).
    if (!IsSafePathName(set) || set.front() == kCommunitySetMark)
        return false;
    // A name already taken by an installed set is refused like an existing folder.
    if (UserFileExists(set) || std::filesystem::exists(HostPath(ProgramFolder() + set)))
        return false;
    if (!MakeFolder(HostPath(UserWritePath(set))))
        return false;

    SetInfo info;
    info.text = text;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    info.day = local.tm_mday;
    info.month = local.tm_mon + 1;
    info.year = local.tm_year + 1900;
    MemoryStream bytes;
    WriteSetInfo(bytes, info);
    if (!WriteFileBytes(UserWritePath(set + "\\setinfo.dat"), bytes.Bytes()))
        return false;

    // The set exists once its folder and setinfo.dat do; a first level that cannot be written
    // is told by the save notice, and the editor starts from an empty level anyway.
    (void)SaveLevel(set, 1, LevelRecord());
    return true;
}

uint16_t Playfield::CellAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= kColumns || y >= kRows)
        return CELL_WALL;
    return level.cells[CellIndex(x, y)];
}

void Playfield::SetCell(int x, int y, uint16_t code)
{
    if (x < 0 || y < 0 || x >= kColumns || y >= kRows)
        return;
    PutCell(CellIndex(x, y), code);
}

Effect& Playfield::AddEffect(int32_t x, int32_t y, int32_t kind)
{
    Effect& effect = effects.emplace_back();
    effect.kind = kind;
    effect.x = x;
    effect.y = y;
    return effect;
}
