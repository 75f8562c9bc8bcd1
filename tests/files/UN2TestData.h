// Byte builders for UN2 archive fixtures.
#pragma once

#include "tests/support/ScratchDir.h"

#include <string>

// The 16 bytes after the magic are filler. Directories with zero bytes there open just the same.
inline std::string UN2Header(uint32_t count)
{
    return std::string("UniData") + std::string(16, '\x5a') + LE32(count);
}

// The fourth word of a record is not reported by the reader.
inline std::string UN2Record(const std::string& name, uint32_t offset, uint32_t size)
{
    return LenStr(name) + LE32(offset) + LE32(size) + LE32(0xdeadbeef);
}
