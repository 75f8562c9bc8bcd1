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
    float GetFloat(const std::string& key) const; // atof of the value, 0 when missing
    std::string GetString(const std::string& key) const; // empty when missing
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value); // 30 significant digits
    void SetString(const std::string& key, const std::string& value);
    void AddInt(const std::string& key, int32_t delta);
    void Erase(const std::string& key);
    void Clear();

    // Empties the store, then reads the file. False (store empty) when it cannot be
    // opened. Only whole entries are taken (ParseWhole): when the file does not parse
    // whole, the entries before the damage are kept, the file is renamed to
    // "<path>.bad" (replacing an older one) so that nothing overwrites it, and Damage()
    // says what was wrong until the next Load.
    bool Load(const std::string& path);
    // The lenient reading: missing bytes read as zero; declared lengths never make it
    // read or allocate beyond the stream's size, and reading stops at its end.
    bool Load(Stream& stream);
    // Empty after a whole file; else one line naming the file, what was wrong and where
    // the file was kept.
    const std::string& Damage() const { return m_damage; }
    // Where the damaged file was kept ("<path>.bad" as a host path); empty when it could
    // not be renamed, or after a whole file.
    const std::string& DamageKeptAs() const { return m_damageKeptAs; }
    // Strict reading of the file form: every entry whole, keys 1..256 bytes without control
    // bytes, values at most 64 KiB, nothing after the last entry. The whole entries before
    // the first fault go to values; false with *why set when the bytes do not parse whole.
    static bool ParseWhole(const std::string& bytes, Map& values, std::string* why);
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
    std::string m_damage;
    std::string m_damageKeptAs;
};
