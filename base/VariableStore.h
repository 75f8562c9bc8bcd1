// VariableStore: a byte-string keyed table of text values with typed accessors and a file form.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class Stream;

// Keys and values are byte strings; keys are case-sensitive and ordered byte-wise.
// Values carry no type: the typed accessors convert to and from text.
//
// File form (little-endian): s32 entry count N, then N entries of
// (u32 key length, key bytes, u32 value length, value bytes), in key order.
class VariableStore {
public:
    using Map = std::map<std::string, std::string>;

    // 0 when missing. Parses "0x" hex (lower-case x) or decimal, where every
    // character scales the result by 10 and only digits add (so "12a" is 120).
    int32_t GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;    // atof of the value, 0 when missing
    std::string GetString(const std::string& key) const;  // empty when missing
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);  // 30 significant digits
    void SetString(const std::string& key, const std::string& value);
    void AddInt(const std::string& key, int32_t delta);
    void Erase(const std::string& key);
    void Clear();

    // Empties the store, then reads the file. False (store empty) when it cannot be
    // opened. Missing bytes read as zero; declared lengths never make it read or
    // allocate beyond the file's size, and reading stops at the end of the file.
    bool Load(const std::string& path);
    bool Load(Stream& stream);
    // Writes every entry in key order, replacing the file. False when it cannot be created.
    bool Save(const std::string& path) const;
    void Save(Stream& stream) const;

    const Map& Values() const { return m_values; }
    Map::const_iterator begin() const { return m_values.begin(); }
    Map::const_iterator end() const { return m_values.end(); }
    size_t Size() const { return m_values.size(); }

    // The integer rule on its own, for callers that parse console text the same way.
    static int32_t ParseInt(const std::string& text);
    // The float text as the store writes it.
    static std::string FormatFloat(float value);

private:
    Map m_values;
};
