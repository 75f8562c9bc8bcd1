// ScoreTable: a fixed-capacity ranking of names and scores with optional extra data per entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Stream;

// The longest name a score file may hold, in bytes (the longest login or profile name the
// game gives itself; the score server takes no longer ones either).
constexpr uint32_t kMaxScoreNameBytes = 260;

// Ranks count from 1. The game's table has capacity 10, no extra data, higher is better.
//
// File form: capacity records back to back, no header; each record is an int32 score,
// an int32 name length L, L name bytes without terminator and the extra bytes (little-endian).
class ScoreTable {
public:
    // order 1: a higher score is better; 0: a lower score is better.
    ScoreTable(uint32_t capacity, uint32_t extraSize, int order);

    uint32_t Capacity() const { return m_capacity; }
    uint32_t ExtraSize() const { return m_extraSize; }

    // False for rank 0 or above the capacity; otherwise overwrites the entry. The extra
    // data (ExtraSize bytes) is copied when the table has extra data and it is given.
    bool SetEntry(uint32_t rank, int32_t score, const std::string& name, const uint8_t* extra = nullptr);
    int32_t ScoreAt(uint32_t rank) const; // 0 outside 1..capacity
    std::string NameAt(uint32_t rank) const; // empty outside 1..capacity
    const uint8_t* ExtraAt(uint32_t rank) const; // null outside 1..capacity or without extra data
    // First rank the score would take (a score equal to an entry goes above it); 0 when
    // the score does not enter the table.
    uint32_t RankFor(int32_t score) const;
    // Inserts at RankFor(score), moving the entries below down one place (the last drops
    // out). False when the score does not enter the table.
    bool Insert(int32_t score, const std::string& name, const uint8_t* extra = nullptr);

    // False when the file cannot be opened. Otherwise reads capacity records over the
    // entries; fields past the end of the data read as 0 (score 0, empty name). A name
    // length beyond the data reads only the bytes that are there.
    [[nodiscard]] bool LoadTable(const std::string& path);
    void LoadTable(Stream& stream);
    // Strict reading of the file form: exactly capacity records, each score 0..2^31-1, each
    // name at most kMaxScoreNameBytes bytes without control bytes, nothing left over. The
    // table is changed only when the bytes parse whole; else false with *why set.
    bool ParseTable(const std::string& bytes, std::string* why);
    // Creates or replaces the file. False when it cannot be written (the game ignores it).
    [[nodiscard]] bool SaveTable(const std::string& path) const;
    void SaveTable(Stream& stream) const;

private:
    struct Entry {
        std::string name;
        int32_t score = 0;
        std::vector<uint8_t> extra;
    };

    uint32_t m_capacity;
    uint32_t m_extraSize;
    int m_order;
    std::vector<Entry> m_entries;
};
