// TextTable lookups and the text-table file reader and writer.
#include "files/TextTable.h"

#include "base/ByteReader.h"
#include "base/Stream.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// A u32 length and up to that many bytes, read in chunks so that an absurd length
// costs no more memory than the stream holds. False when not even the length
// could be read completely.
bool ReadText(Stream& stream, std::string& text)
{
    // The text is emptied first, so a read that stops early never leaves bytes of the previous
    // entry behind; Load reuses the same strings for every entry.
    text.clear();
    const uint32_t length = stream.ReadU32();
    if (stream.AtEnd())
        return false;
    char chunk[4096];
    uint32_t done = 0;
    while (done < length) {
        // Each pass asks for at most 4096 bytes; a length of 10000 is read as 4096, 4096 and 1808.
        const uint32_t want = std::min<uint32_t>(sizeof chunk, length - done);
        const uint32_t got = stream.Read(chunk, want);
        text.append(chunk, got);
        done += got;
        // A short read means the stream ran out: the partial text is kept and true is still
        // returned, so Load stores the cut entry.
        if (got < want)
            break;
    }
    return true;
}

void PutU32(std::string& out, uint32_t v)
{
    // Lowest byte first, so 0x1234 is written as the bytes 34 12 00 00, the order ReadU32 and
    // ByteReader take back.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

void PutText(std::string& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

} // namespace

std::string TextTable::Get(int32_t n) const
{
    // A negative n fails the first test before the cast, so it never turns into a huge unsigned
    // index.
    if (n >= 0 && static_cast<size_t>(n) < m_texts.size())
        return m_texts[static_cast<size_t>(n)];
    // 32 bytes hold the longest result: "Invalid Index (" (15), "-2147483648" (11), ")" and the
    // terminator make 28.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Invalid Index (%d)", n);
    return buffer;
}

void TextTable::Add(const std::string& text, const std::string& alternative)
{
    // Both vectors grow together, so a table built with Add has exactly one alternative per entry.
    m_texts.push_back(text);
    m_alternatives.push_back(alternative);
}

void TextTable::Clear()
{
    m_texts.clear();
    m_alternatives.clear();
}

TextTableStore& TextTableStore::Instance()
{
    static TextTableStore instance;
    return instance;
}

const TextTable& TextTableStore::Find(const std::string& name) const
{
    const auto it = m_tables.find(name);
    // A missing name gives the member m_empty, a reference that lives as long as the store.
    return it == m_tables.end() ? m_empty : it->second;
}

bool TextTableStore::Load(Stream& stream, bool keepAlternatives)
{
    if (stream.ReadU32() != kMagic) {
        stream.Close();
        return false;
    }
    // Another version closes the stream but still reports success with no tables read, so a caller
    // sees the same result as for a file with zero tables.
    if (stream.ReadU32() != kVersion) {
        stream.Close();
        return true;
    }
    // Read as signed: a count of 0x80000000 or more is negative and the loop does not run.
    const int32_t tableCount = stream.ReadS32();
    std::string name;
    std::string text;
    std::string alternative;
    // Every table and every entry starts with a length, so each pass of these loops
    // either consumes bytes or ends them at the end of the stream.
    for (int32_t t = 0; t < tableCount && !stream.AtEnd(); ++t) {
        if (!ReadText(stream, name))
            break;
        // operator[] creates the table when the name is new, and Clear empties one loaded earlier,
        // so the last table of a name wins.
        TextTable& table = m_tables[name];
        table.Clear();
        const uint32_t entryCount = stream.ReadU32();
        for (uint32_t e = 0; e < entryCount && !stream.AtEnd(); ++e) {
            if (!ReadText(stream, text))
                break;
            // The result is ignored: when the stream ends after the text, the entry is stored with
            // the cut or empty alternative, since ReadText empties it first.
            ReadText(stream, alternative);
            table.m_texts.push_back(text);
            if (keepAlternatives)
                table.m_alternatives.push_back(alternative);
        }
    }
    stream.Close();
    return true;
}

bool TextTableStore::CheckWhole(const std::string& bytes, std::string* why, uint32_t* tables)
{
    ByteReader in(bytes);
    // A string's length is checked against what is left before anything is skipped.
    auto text = [&in](uint32_t& length) { return in.U32(length) && in.Skip(length); };
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (bytes.empty())
        return fail("the file is empty");
    uint32_t magic = 0, version = 0, count = 0;
    if (!in.U32(magic) || magic != kMagic)
        return fail("it is not a text table file");
    if (!in.U32(version) || version != kVersion)
        return fail("an unknown version");
    if (!in.U32(count))
        return fail("the file ends before the table count");
    // The layout stores the count as s32, so zero and anything negative as s32 fail, reported by
    // its signed value: 0xFFFFFFFF gives "a table count of -1".
    if (count == 0 || count > 0x7FFFFFFFu)
        return fail("a table count of " + std::to_string(static_cast<int32_t>(count)));
    for (uint32_t t = 0; t < count; ++t) {
        const std::string where = " in table " + std::to_string(t + 1);
        uint32_t length = 0, entries = 0;
        if (!text(length))
            return fail("the file ends" + where);
        // length still holds the name's length here, so zero means an empty name.
        if (length == 0)
            return fail("a table without a name" + where);
        if (!in.U32(entries))
            return fail("the file ends" + where);
        // Each entry is two strings, text then alternative; one length variable serves both
        // because only the skipping matters.
        for (uint32_t e = 0; e < entries; ++e)
            if (!text(length) || !text(length))
                return fail("the file ends" + where + " at entry " + std::to_string(e + 1));
    }
    // Stray bytes fail: one extra byte gives "1 bytes after the last table".
    if (!in.AtEnd())
        return fail(std::to_string(in.Left()) + " bytes after the last table");
    if (tables)
        *tables = count;
    return true;
}

bool TextTableStore::Save(Stream& stream) const
{
    // The whole file is built in memory and written by one call, so a size past 32 bits is refused
    // before any byte reaches the stream.
    std::string bytes;
    PutU32(bytes, kMagic);
    PutU32(bytes, kVersion);
    PutU32(bytes, static_cast<uint32_t>(m_tables.size()));
    for (const auto& [name, table] : m_tables) {
        PutText(bytes, name);
        PutU32(bytes, static_cast<uint32_t>(table.m_texts.size()));
        for (size_t i = 0; i < table.m_texts.size(); ++i) {
            PutText(bytes, table.m_texts[i]);
            // An empty string stands in for an alternative that was not kept, so every entry still
            // has two strings as CheckWhole requires.
            PutText(bytes, i < table.m_alternatives.size() ? table.m_alternatives[i] : std::string());
        }
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    return stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
}
