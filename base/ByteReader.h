// ByteReader: bounds-checked little-endian reads over bytes in memory, for parsers that take a file only whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Every read checks what is left before it moves, and a failed read moves nothing, so a length
// field from a damaged or hostile file can never carry the position past the end. The bytes
// must outlive the reader.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // A 32-bit little-endian value; false when fewer than four bytes are left.
    bool U32(uint32_t& out) { return Little(out); }
    bool U8(uint8_t& out) { return Little(out); }
    bool U16(uint16_t& out) { return Little(out); }
    bool U64(uint64_t& out) { return Little(out); }
    // The next length bytes; false when fewer are left.
    bool Take(size_t length, std::string_view& out)
    {
        if (length > Left())
            return false;
        out = m_bytes.substr(m_pos, length);
        m_pos += length;
        return true;
    }
    bool Skip(size_t length)
    {
        std::string_view ignored;
        return Take(length, ignored);
    }
    size_t Left() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    template <typename T> bool Little(T& out)
    {
        if (Left() < sizeof(T))
            return false;
        out = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            out = static_cast<T>(
                out | static_cast<T>(static_cast<T>(static_cast<uint8_t>(m_bytes[m_pos + i])) << (8 * i)));
        m_pos += sizeof(T);
        return true;
    }

    std::string_view m_bytes;
    size_t m_pos = 0;
};
