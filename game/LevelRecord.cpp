// LevelRecord: byte-image reading and writing of level files.
#include "game/LevelRecord.h"

#include "base/Stream.h"

#include <algorithm>
#include <cstring>

std::string LevelRecord::Message() const
{
    // No zero byte means the whole 1000-byte field is text.
    const void* zero = std::memchr(message, 0, sizeof message);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - message) : sizeof message;
    return std::string(message, length);
}

void LevelRecord::SetMessage(const std::string& text)
{
    std::memset(message, 0, sizeof message);
    // A text of exactly 1000 bytes leaves no terminating zero; Message then takes all 1000.
    std::memcpy(message, text.data(), std::min(text.size(), sizeof message));
}

uint32_t ReadLevelRecord(Stream& stream, LevelRecord& record)
{
    // Read into a copy of the record's bytes so that a short read leaves the tail as it was.
    uint8_t bytes[kLevelFileSize];
    std::memcpy(bytes, &record, kLevelFileSize);
    uint32_t total = 0;
    // Read may return fewer bytes than asked, so it repeats until the record is full or a read
    // returns 0.
    while (total < kLevelFileSize) {
        const uint32_t got = stream.Read(bytes + total, static_cast<uint32_t>(kLevelFileSize) - total);
        if (got == 0)
            break;
        total += got;
    }
    std::memcpy(&record, bytes, kLevelFileSize);
    return total;
}

void WriteLevelRecord(Stream& stream, const LevelRecord& record)
{
    stream.Write(&record, kLevelFileSize);
}

std::string LevelRecordBytes(const LevelRecord& record)
{
    // The host's bytes are the file layout, which the static_asserts on size, offsets and
    // little-endian order guarantee.
    return std::string(reinterpret_cast<const char*>(&record), kLevelFileSize);
}

LevelRecord LevelRecordFromBytes(const std::string& bytes)
{
    LevelRecord record;
    // Short bytes leave the rest of the record at its zero defaults; bytes past 1396 are ignored.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), kLevelFileSize));
    return record;
}
