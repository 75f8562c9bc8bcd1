// TextTable and TextTableStore: every screen text is entry n of a named table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Stream;

class TextTable {
public:
    // Text n, or "Invalid Index (n)" when n is not below the entry count.
    std::string Get(int32_t n) const;

    // Appends an entry. The alternative text is kept beside it (empty when not kept).
    void Add(const std::string& text, const std::string& alternative = std::string());
    void Clear();

    size_t Count() const { return m_texts.size(); }
    const std::vector<std::string>& Texts() const { return m_texts; }
    // Alternatives, one per entry when the loader kept them, else empty.
    const std::vector<std::string>& Alternatives() const { return m_alternatives; }

private:
    friend class TextTableStore;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_alternatives;
};

// File layout (integers 32-bit little-endian; a string is a u32 length and its bytes):
//   u32 magic 0x1234, u32 version 1, s32 table count T, then T tables of
//   (name string, u32 entry count E, E times (text string, alternative string)).
class TextTableStore {
public:
    static constexpr uint32_t kMagic = 0x1234;
    static constexpr uint32_t kVersion = 1;

    // The process-wide store, created on first use, destroyed at exit.
    static TextTableStore& Instance();

    TextTableStore() = default;
    TextTableStore(const TextTableStore&) = delete;
    TextTableStore& operator=(const TextTableStore&) = delete;

    // Reads tables from the stream and closes it. False when the magic is wrong (an
    // unopened stream reads as zeros, so a missing file gives false). Another version
    // is accepted without reading tables. A later table of the same name replaces an
    // earlier one; tables already in the store stay otherwise. Counts and lengths past
    // the end of the stream stop the reading there: an entry whose text was begun is
    // kept (cut), nothing is made up for the rest.
    [[nodiscard]] bool Load(Stream& stream, bool keepAlternatives);

    // Strict reading of the layout above, for the start-up check: the magic, version 1, every
    // table and entry whole, table names not empty, nothing after the last table. False with
    // *why set when the bytes do not parse whole; *tables (when given) gets the table count.
    static bool CheckWhole(const std::string& bytes, std::string* why, uint32_t* tables = nullptr);

    // The table stored under exactly this name, or an empty table.
    const TextTable& Find(const std::string& name) const;

    // The table under name, created empty when missing (for building files).
    TextTable& Table(const std::string& name) { return m_tables[name]; }
    void Clear() { m_tables.clear(); }
    const std::map<std::string, TextTable>& Tables() const { return m_tables; }

    // Writes every table in name order in the layout above, alternatives where kept and
    // empty ones elsewhere. False when a write comes up short. The stream stays open.
    [[nodiscard]] bool Save(Stream& stream) const;

private:
    std::map<std::string, TextTable> m_tables;
    TextTable m_empty;
};
