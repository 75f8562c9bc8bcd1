// CPalette: the colour table of palette images, palette contexts and 8-bit pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Entries are (red, green, blue) byte triples, 8 bits per channel, index 0 first.
// Palettes are copied by value wherever they are handed on.
class CPalette {
public:
    CPalette(); // 256 black entries
    CPalette(const CPalette& other);
    CPalette& operator=(const CPalette& other); // self-assignment leaves the palette empty
    CPalette(CPalette&&) noexcept = default;
    CPalette& operator=(CPalette&&) noexcept = default;
    ~CPalette() = default;

    void Resize(uint32_t count); // count black entries
    void Clear(); // no entries
    // False with a debug line when the palette is empty or index >= Count().
    bool SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    // The index must be below Count() (not checked beyond a debug line and 0 for an empty palette).
    uint8_t GetRed(uint32_t index) const;
    uint8_t GetGreen(uint32_t index) const;
    uint8_t GetBlue(uint32_t index) const;
    // Index of an exact match of 0x00RRGGBB, else of the entry with the smallest summed channel
    // difference (x 3) below 945; 0 when none is that close. Ties keep the lower index.
    uint32_t FindNearest(uint32_t rgb) const;

    uint32_t Count() const { return static_cast<uint32_t>(m_entries.size() / 3); }
    const uint8_t* Entries() const { return m_entries.data(); } // Count() x 3 bytes
    uint8_t* Entries() { return m_entries.data(); }

private:
    std::vector<uint8_t> m_entries;
};
