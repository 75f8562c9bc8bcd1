// ScoreTable: ranking operations and the score file.
#include "game/ScoreTable.h"

#include "base/ByteReader.h"
#include "base/Stream.h"
#include "game/GameFiles.h"

#include <algorithm>

// Every entry starts with score 0, an empty name and extraSize zero bytes. Any order other than 1
// ranks like 0 (lower is better) in RankFor.
ScoreTable::ScoreTable(uint32_t capacity, uint32_t extraSize, int order)
    : m_capacity(capacity)
    , m_extraSize(extraSize)
    , m_order(order)
    , m_entries(capacity)
{
    for (Entry& entry : m_entries)
        entry.extra.assign(extraSize, 0);
}

bool ScoreTable::SetEntry(uint32_t rank, int32_t score, const std::string& name, const uint8_t* extra)
{
    if (rank == 0 || rank > m_capacity)
        return false;
    Entry& entry = m_entries[rank - 1];
    entry.score = score;
    entry.name = name;
    // With a null extra, or a table without extra data, the entry keeps the bytes it had.
    if (m_extraSize > 0 && extra != nullptr)
        entry.extra.assign(extra, extra + m_extraSize);
    return true;
}

int32_t ScoreTable::ScoreAt(uint32_t rank) const
{
    return rank == 0 || rank > m_capacity ? 0 : m_entries[rank - 1].score;
}

std::string ScoreTable::NameAt(uint32_t rank) const
{
    return rank == 0 || rank > m_capacity ? std::string() : m_entries[rank - 1].name;
}

const uint8_t* ScoreTable::ExtraAt(uint32_t rank) const
{
    if (rank == 0 || rank > m_capacity || m_extraSize == 0)
        return nullptr;
    return m_entries[rank - 1].extra.data();
}

uint32_t ScoreTable::RankFor(int32_t score) const
{
    for (uint32_t n = 0; n < m_capacity; ++n) {
        const int32_t other = m_entries[n].score;
        // The first entry the score reaches wins. Example, order 1 with scores 50, 40, 30: score
        // 40 stops at n = 1 and gets rank 2, above the equal entry. Because fresh entries hold 0,
        // any score of 0 or more enters an unfilled higher-is-better table.
        if (m_order == 1 ? other <= score : other >= score)
            return n + 1;
    }
    return 0;
}

bool ScoreTable::Insert(int32_t score, const std::string& name, const uint8_t* extra)
{
    const uint32_t rank = RankFor(score);
    // A rank of 0 leaves the table untouched. Otherwise entries rank..capacity-1 move one place
    // down and the last entry is overwritten.
    if (rank == 0)
        return false;
    // Entry r keeps its old extra data unless new data is given, as SetEntry does.
    std::copy_backward(m_entries.begin() + (rank - 1), m_entries.end() - 1, m_entries.end());
    return SetEntry(rank, score, name, extra);
}

void ScoreTable::LoadTable(Stream& stream)
{
    for (Entry& entry : m_entries) {
        // Reads exactly capacity records and checks nothing. What a short stream yields is up to
        // Stream.
        entry.score = stream.ReadS32();
        stream.ReadString(entry.name);
        entry.extra.assign(m_extraSize, 0);
        if (m_extraSize > 0)
            stream.Read(entry.extra.data(), m_extraSize);
    }
}

bool ScoreTable::ParseTable(const std::string& bytes, std::string* why)
{
    auto fail = [why](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    ByteReader in(bytes);
    // An empty file fails even for a table of capacity 0.
    if (bytes.empty())
        return fail("the file is empty");
    // The records are parsed into a separate vector, so m_entries changes only at the end, once
    // every record has read.
    std::vector<Entry> entries(m_capacity);
    for (uint32_t n = 0; n < m_capacity; ++n) {
        const std::string where = " at place " + std::to_string(n + 1);
        uint32_t score = 0;
        uint32_t length = 0;
        if (!in.U32(score) || !in.U32(length))
            return fail("the file ends" + where);
        // Scores are read unsigned, so any value that would be negative as an int32 is caught
        // here. Example: 0xFFFFFFFF would be -1.
        if (score > 0x7FFFFFFFu)
            return fail("a negative score" + where);
        if (length > kMaxScoreNameBytes)
            return fail("a name of " + std::to_string(length) + " bytes" + where);
        std::string_view name, extra;
        if (!in.Take(length, name) || !in.Take(m_extraSize, extra))
            return fail("the file ends" + where);
        Entry& entry = entries[n];
        entry.score = static_cast<int32_t>(score);
        entry.name = std::string(name);
        for (char c : entry.name)
            if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)
                return fail("a control byte in a name" + where);
        entry.extra.assign(extra.begin(), extra.end());
    }
    // Bytes left after capacity records fail the whole file.
    if (!in.AtEnd())
        return fail(std::to_string(in.Left()) + " bytes after the last place");
    m_entries = std::move(entries);
    return true;
}

bool ScoreTable::LoadTable(const std::string& path)
{
    FileStream file;
    if (!file.Open(path, SM_READ))
        return false;
    // Returns true once the file has opened, whatever its content.
    LoadTable(file);
    return true;
}

void ScoreTable::SaveTable(Stream& stream) const
{
    for (const Entry& entry : m_entries) {
        stream.WriteS32(entry.score);
        stream.WriteString(entry.name);
        if (m_extraSize > 0)
            stream.Write(entry.extra.data(), m_extraSize);
    }
}

bool ScoreTable::SaveTable(const std::string& path) const
{
    MemoryStream bytes;
    // The table is written to memory first and then handed to WriteFileBytes in one call.
    SaveTable(bytes);
    return WriteFileBytes(path, bytes.Bytes());
}
