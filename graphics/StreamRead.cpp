// Bounded reads and complete writes over Stream for the image, font and animation files.
#include "graphics/StreamRead.h"

#include "base/Stream.h"

#include <algorithm>
#include <cstddef>

namespace gfxio {

namespace {
// Each Read or Write call moves at most 1 MiB, which always fits the uint32_t count the stream
// takes.
constexpr uint64_t kChunk = 1u << 20;
}

bool MayHold(Stream& stream, uint64_t n)
{
    const int64_t size = stream.Size();
    // A size of 0 or below counts as unknown.
    if (size <= 0)
        return true; // unknown size: the read itself decides
    const int64_t pos = stream.Tell();
    // A position the stream cannot report or that lies past its end only allows an empty read.
    if (pos < 0 || pos > size)
        return n == 0;
    // Example: size 100 at position 90 holds n = 10 but not n = 11.
    return n <= static_cast<uint64_t>(size - pos);
}

bool ReadInto(Stream& stream, uint8_t* buffer, uint64_t n)
{
    uint64_t done = 0;
    while (done < n) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(n - done, kChunk));
        const uint32_t got = stream.Read(buffer + done, want);
        done += got;
        // A short read ends the loop; done already counts the bytes that arrived.
        if (got < want)
            return false;
    }
    return true;
}

bool ReadExactly(Stream& stream, uint64_t n, std::vector<uint8_t>& out)
{
    out.clear();
    // Checked before any allocation, so a request larger than what remains fails without growing
    // out.
    if (!MayHold(stream, n))
        return false;
    while (out.size() < n) {
        const size_t at = out.size();
        const size_t want = static_cast<size_t>(std::min<uint64_t>(n - at, kChunk));
        // out grows by at most one chunk ahead of the bytes delivered.
        out.resize(at + want);
        const uint32_t got = stream.Read(out.data() + at, static_cast<uint32_t>(want));
        if (got < want) {
            // On a short read out keeps the bytes actually read, not zero padding.
            out.resize(at + got);
            return false;
        }
    }
    return true;
}

bool WriteAll(Stream& stream, const uint8_t* buffer, uint64_t n)
{
    uint64_t done = 0;
    while (done < n) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(n - done, kChunk));
        const uint32_t put = stream.Write(buffer + done, want);
        done += put;
        if (put < want)
            return false;
    }
    return true;
}

} // namespace gfxio
