// Sha256: the SHA-256 digest (FIPS 180-4) of bytes in memory, to name a file by its content.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

// Digest of bytes fed in pieces: Add as often as needed, then Finish once.
class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    [[nodiscard]] Sha256Digest Finish();

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_buffer {};
    size_t m_buffered = 0;
    uint64_t m_length = 0; // bytes added in all
};

[[nodiscard]] Sha256Digest Sha256Of(std::string_view bytes);
// 64 lower-case hexadecimal digits.
[[nodiscard]] std::string Sha256Hex(const Sha256Digest& digest);
