// VariableStore: the integer rule, float text, and the length-prefixed file form.
#include "base/VariableStore.h"

#include "base/ByteReader.h"
#include "base/DamagedFile.h"
#include "base/PlainFile.h"
#include "base/Stream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t VariableStore::ParseInt(const std::string& t)
{
    uint32_t result = 0; // unsigned: the arithmetic wraps at 32 bits
    // Only a lower-case x selects hex. Each character after the prefix shifts the result four bits
    // before any digit adds, so a non-hex character counts as a zero digit: "0x1g" goes 1, then
    // 16. Past eight digits the oldest ones shift out of the 32 bits.
    if (t.size() >= 2 && t[0] == '0' && t[1] == 'x') {
        for (size_t i = 2; i < t.size(); ++i) {
            const char c = t[i];
            result <<= 4;
            if (c >= '0' && c <= '9')
                result += static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                result += static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                result += static_cast<uint32_t>(c - 'A' + 10);
        }
        return static_cast<int32_t>(result);
    }
    bool negative = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // The multiply comes before the character is judged, so a leading minus multiplies zero
        // and "-12" builds 0, 1, 12 before the negation; an empty string gives 0.
        result *= 10;
        if (i == 0 && c == '-')
            negative = true;
        else if (c >= '0' && c <= '9')
            result += static_cast<uint32_t>(c - '0');
    }
    if (negative)
        result = 0u - result;
    return static_cast<int32_t>(result);
}

std::string VariableStore::FormatFloat(float value)
{
    // 30 significant digits, fixed where the exponent allows, trailing zeros dropped.
    char buffer[64];
    // A float widened to double has an exact decimal expansion, which 30 digits write in full for
    // values such as 0.1f (0.100000001490116119384765625), and GetFloat reads that text back as
    // the same float.
    std::snprintf(buffer, sizeof buffer, "%.30g", static_cast<double>(value));
    return buffer;
}

int32_t VariableStore::GetInt(const std::string& key) const
{
    const auto it = m_values.find(key);
    // Any present value goes through ParseInt, so text stored by SetString or loaded from a file
    // follows the same rule.
    return it == m_values.end() ? 0 : ParseInt(it->second);
}

float VariableStore::GetFloat(const std::string& key) const
{
    const auto it = m_values.find(key);
    // atof stops at the first character it cannot use: "1.5abc" reads 1.5, and text without a
    // leading number reads 0.
    return it == m_values.end() ? 0.0f : static_cast<float>(std::atof(it->second.c_str()));
}

std::string VariableStore::GetString(const std::string& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

void VariableStore::SetInt(const std::string& key, int32_t value)
{
    m_values[key] = std::to_string(value);
}
void VariableStore::SetFloat(const std::string& key, float value)
{
    m_values[key] = FormatFloat(value);
}
void VariableStore::SetString(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void VariableStore::AddInt(const std::string& key, int32_t delta)
{
    // Summed as unsigned so it wraps modulo 2^32 instead of overflowing: 2147483647 plus 1 is
    // stored as -2147483648. A missing key counts as 0, so the key is created holding delta.
    const uint32_t sum = static_cast<uint32_t>(GetInt(key)) + static_cast<uint32_t>(delta);
    SetInt(key, static_cast<int32_t>(sum));
}

void VariableStore::Erase(const std::string& key)
{
    m_values.erase(key);
}
void VariableStore::Clear()
{
    m_values.clear();
}

namespace {

// Reads a length-prefixed string. A length past the end of the data is cut where the
// data ends, padded with zero bytes only while the padded length stays within the
// stream's size, so a damaged length never costs more memory than the file itself.
std::string ReadBoundedString(Stream& stream, int64_t streamSize)
{
    const uint32_t length = stream.ReadU32();
    std::string text;
    // When the stream is exhausted right after the length, the result is empty even for a nonzero
    // length, and no padding is added.
    if (stream.AtEnd())
        return text;
    const uint64_t cap = static_cast<uint64_t>(streamSize);
    const uint64_t want = length;
    char chunk[4096];
    uint64_t got = 0;
    while (got < want) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sizeof chunk, want - got));
        const uint32_t r = stream.Read(chunk, n);
        text.append(chunk, r);
        got += r;
        if (r < n)
            break;
    }
    // Example: in a 100-byte stream, a declared length of 50 with 10 bytes left yields those 10
    // bytes plus 40 zero bytes; a declared length of 1000 keeps just the 10.
    if (got < want && want <= cap)
        text.resize(static_cast<size_t>(want), '\0');
    return text;
}

} // namespace

bool VariableStore::Load(Stream& stream)
{
    m_values.clear();
    const int64_t size = stream.Size();
    // A zero or negative count reads nothing; a count larger than the data stops at the stream's
    // end, and true is returned either way.
    const int32_t count = stream.ReadS32();
    for (int32_t i = 0; i < count && !stream.AtEnd(); ++i) {
        std::string key = ReadBoundedString(stream, size);
        std::string value = ReadBoundedString(stream, size);
        m_values[std::move(key)] = std::move(value);
    }
    return true;
}

bool VariableStore::ParseWhole(const std::string& bytes, Map& values, std::string* why)
{
    constexpr uint32_t kMaxKey = 256;
    constexpr uint32_t kMaxValue = 64 * 1024;
    ByteReader in(bytes);
    auto fail = [why](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    uint32_t count = 0;
    if (!in.U32(count))
        return fail(bytes.empty() ? "the file is empty" : "the entry count is cut short");
    // Save writes the count as s32, where a u32 above 0x7FFFFFFF is negative.
    if (count > 0x7FFFFFFFu)
        return fail("the entry count is negative");
    for (uint32_t i = 0; i < count; ++i) {
        const std::string where = " in entry " + std::to_string(i + 1);
        uint32_t keyLength = 0;
        std::string_view key;
        // Checked against the bytes left before the size limit: a key length of 300 with 100 bytes
        // left reports the file ending, while with 400 left it reports a 300-byte key.
        if (!in.U32(keyLength) || keyLength > in.Left())
            return fail("the file ends" + where);
        if (keyLength == 0 || keyLength > kMaxKey)
            return fail("a key of " + std::to_string(keyLength) + " bytes" + where);
        in.Take(keyLength, key);
        // Compared as unsigned, so bytes from 0x80 up pass; only 0x00 to 0x1F and 0x7F fail.
        for (char c : key)
            if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)
                return fail("a control byte in a key" + where);
        uint32_t valueLength = 0;
        std::string_view value;
        if (!in.U32(valueLength) || valueLength > in.Left())
            return fail("the file ends" + where);
        if (valueLength > kMaxValue)
            return fail("a value of " + std::to_string(valueLength) + " bytes" + where);
        in.Take(valueLength, value);
        // Stored as each entry completes, which is how the entries before a fault stay in values;
        // a repeated key takes the later value.
        values[std::string(key)] = std::string(value);
    }
    // Trailing bytes fail the parse even after every counted entry has been stored.
    if (!in.AtEnd())
        return fail(std::to_string(in.Left()) + " bytes after the last entry");
    return true;
}

bool VariableStore::Load(const std::string& path)
{
    m_values.clear();
    m_damage.clear();
    m_damageKeptAs.clear();
    FileStream stream;
    if (!stream.Open(path, SM_READ))
        return false;
    // Settings files are small; a bigger file is damaged anyway and is not read whole.
    constexpr int64_t kMaxFile = 16 * 1024 * 1024;
    const int64_t size = stream.Size();
    // The clamp sizes the buffer: a negative size reads nothing, and a file over 16 MiB is read
    // only in part, never parsed, and set aside with the store empty.
    std::string bytes(static_cast<size_t>(std::clamp<int64_t>(size, 0, kMaxFile)), '\0');
    if (!bytes.empty())
        bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    stream.Close();
    std::string why;
    if (size > kMaxFile)
        why = "the file is larger than a settings file can be";
    else if (ParseWhole(bytes, m_values, &why))
        return true;
    const DamagedFile damaged = SetDamagedFileAside(path);
    m_damageKeptAs = damaged.kept;
    m_damage = damaged.Describe(why, std::to_string(m_values.size()) + " whole entries kept");
    // True for damaged files too; only Damage tells the caller that something was wrong.
    return true;
}

void VariableStore::Save(Stream& stream) const
{
    stream.WriteS32(static_cast<int32_t>(m_values.size()));
    for (const auto& [key, value] : m_values) {
        stream.WriteString(key);
        stream.WriteString(value);
    }
}

bool VariableStore::Save(const std::string& path) const
{
    FileStream stream;
    if (!stream.Open(path, SM_WRITE))
        return false;
    Save(stream);
    stream.Close();
    return true;
}
