// SetInfo: reading and writing setinfo.dat.
#include "game/SetInfo.h"

#include "base/Stream.h"
#include "files/UserFolder.h"
#include "game/CommunitySet.h"
#include "game/SafeName.h"

bool ReadSetInfo(Stream& stream, SetInfo& info)
{
    // Resetting first means that a false return, or a stream that runs short, never leaves fields
    // from an earlier read behind.
    info = SetInfo();
    // The leading value is only skipped. WriteSetInfo puts 1 there.
    stream.ReadS32();
    if (stream.ReadS32() != 1)
        return false;
    stream.ReadString(info.text);
    info.day = stream.ReadS32();
    info.month = stream.ReadS32();
    info.year = stream.ReadS32();
    return true;
}

bool ReadSetInfo(const std::string& set, SetInfo& info)
{
    info = SetInfo();
    if (!IsSafePathName(set))
        return false;
    FileStream file;
    if (!file.Open(SetInfoPath(set), SM_READ))
        return false;
    return ReadSetInfo(file, info);
}

void WriteSetInfo(Stream& stream, const SetInfo& info)
{
    // The first 1 is the value a reader skips. The second is the format number that ReadSetInfo
    // requires.
    stream.WriteS32(1);
    stream.WriteS32(1);
    stream.WriteString(info.text);
    stream.WriteS32(info.day);
    stream.WriteS32(info.month);
    stream.WriteS32(info.year);
}

std::string SetInfoPath(const std::string& set)
{
    return DataReadPath(SetFolderName(set) + "\\setinfo.dat");
}
