// CPalette: colour table storage, accessors and nearest-colour search.
#include "graphics/Palette.h"

#include "base/Debug.h"

#include <cstdlib>

// The table holds three bytes per entry and Count() is its size divided by three, so these 768
// zero bytes make 256 entries.
CPalette::CPalette()
    : m_entries(256 * 3, 0)
{
}

CPalette::CPalette(const CPalette& other)
    : m_entries(other.m_entries)
{
}

CPalette& CPalette::operator=(const CPalette& other)
{
    // The table is freed before the copy, so copying a palette onto itself empties it.
    if (this == &other) {
        m_entries.clear();
        return *this;
    }
    m_entries = other.m_entries;
    return *this;
}

// assign replaces the whole table, so earlier colours are lost even when the count grows:
// Resize(16) on a 256-entry palette leaves 48 zero bytes.
void CPalette::Resize(uint32_t count)
{
    m_entries.assign(static_cast<size_t>(count) * 3, 0);
}

void CPalette::Clear()
{
    // Unlike the self-assignment path of operator=, this also hands the capacity back through
    // shrink_to_fit.
    m_entries.clear();
    m_entries.shrink_to_fit();
}

bool CPalette::SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (m_entries.empty()) {
        DebugPrint("Fehler: CPalette.SetColor Keine Palette da.");
        return false;
    }
    // Only reached with at least one entry, since an empty table is caught first; index 2 writes
    // bytes 6, 7 and 8.
    if (index >= Count()) {
        DebugPrint(
            "CPalette::SetColor Index out of bounds (%d>%d)", static_cast<int>(index), static_cast<int>(Count()));
        return false;
    }
    m_entries[index * 3] = red;
    m_entries[index * 3 + 1] = green;
    m_entries[index * 3 + 2] = blue;
    return true;
}

uint8_t CPalette::GetRed(uint32_t index) const
{
    if (m_entries.empty()) {
        DebugPrint("Fehler: CPalette.GetRed Keine Palette da.");
        return 0;
    }
    // An index past the end of a non-empty table yields 0 with no debug line.
    return index < Count() ? m_entries[index * 3] : 0;
}

uint8_t CPalette::GetGreen(uint32_t index) const
{
    if (m_entries.empty()) {
        DebugPrint("Fehler: CPalette.GetGreen Keine Palette da.");
        return 0;
    }
    return index < Count() ? m_entries[index * 3 + 1] : 0;
}

uint8_t CPalette::GetBlue(uint32_t index) const
{
    if (m_entries.empty()) {
        DebugPrint("Fehler: CPalette.GetBlue Keine Palette da.");
        return 0;
    }
    return index < Count() ? m_entries[index * 3 + 2] : 0;
}

uint32_t CPalette::FindNearest(uint32_t rgb) const
{
    const int r = (rgb >> 16) & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = rgb & 0xFF;
    const uint32_t count = Count();
    // An exact match wins before any distance is computed; with duplicate colours the lowest index
    // is returned.
    for (uint32_t i = 0; i < count; ++i) {
        if (m_entries[i * 3] == r && m_entries[i * 3 + 1] == g && m_entries[i * 3 + 2] == b)
            return i;
    }
    int best = 945;
    uint32_t result = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Worked example: target 0x102030 against entry (0x12, 0x20, 0x2C) gives 3 x 2 + 0 + 3 x 4
        // = 18.
        const int d = 3 * std::abs(m_entries[i * 3] - r) + 3 * std::abs(m_entries[i * 3 + 1] - g)
            + 3 * std::abs(m_entries[i * 3 + 2] - b);
        if (d < best) {
            best = d;
            result = i;
            if (d == 0)
                break;
        }
    }
    // Stays 0 for an empty palette and when no entry's distance fell below the starting bound.
    return result;
}
