// TextTable lookups and the text-table file reader and writer.
#include "files/TextTable.h"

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
    text.clear();
    const uint32_t length = stream.ReadU32();
    if (stream.AtEnd())
        return false;
    char chunk[4096];
    uint32_t done = 0;
    while (done < length) {
        const uint32_t want = std::min<uint32_t>(sizeof chunk, length - done);
        const uint32_t got = stream.Read(chunk, want);
        text.append(chunk, got);
        done += got;
        if (got < want)
            break;
    }
    return true;
}

void PutU32(std::string& out, uint32_t v)
{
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
    if (n >= 0 && static_cast<size_t>(n) < m_texts.size())
        return m_texts[static_cast<size_t>(n)];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Invalid Index (%d)", n);
    return buffer;
}

void TextTable::Add(const std::string& text, const std::string& alternative)
{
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
    return it == m_tables.end() ? m_empty : it->second;
}

bool TextTableStore::Load(Stream& stream, bool keepAlternatives)
{
    if (stream.ReadU32() != kMagic) {
        stream.Close();
        return false;
    }
    if (stream.ReadU32() != kVersion) {
        stream.Close();
        return true;
    }
    const int32_t tableCount = stream.ReadS32();
    std::string name;
    std::string text;
    std::string alternative;
    // Every table and every entry starts with a length, so each pass of these loops
    // either consumes bytes or ends them at the end of the stream.
    for (int32_t t = 0; t < tableCount && !stream.AtEnd(); ++t) {
        if (!ReadText(stream, name))
            break;
        TextTable& table = m_tables[name];
        table.Clear();
        const uint32_t entryCount = stream.ReadU32();
        for (uint32_t e = 0; e < entryCount && !stream.AtEnd(); ++e) {
            if (!ReadText(stream, text))
                break;
            ReadText(stream, alternative);
            table.m_texts.push_back(text);
            if (keepAlternatives)
                table.m_alternatives.push_back(alternative);
        }
    }
    stream.Close();
    return true;
}

bool TextTableStore::Save(Stream& stream) const
{
    std::string bytes;
    PutU32(bytes, kMagic);
    PutU32(bytes, kVersion);
    PutU32(bytes, static_cast<uint32_t>(m_tables.size()));
    for (const auto& [name, table] : m_tables) {
        PutText(bytes, name);
        PutU32(bytes, static_cast<uint32_t>(table.m_texts.size()));
        for (size_t i = 0; i < table.m_texts.size(); ++i) {
            PutText(bytes, table.m_texts[i]);
            PutText(bytes, i < table.m_alternatives.size() ? table.m_alternatives[i] : std::string());
        }
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    return stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
}
