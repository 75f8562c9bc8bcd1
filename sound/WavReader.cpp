// WavReader: the header checks and a bounded read of the samples.
#include "sound/WavReader.h"

#include "base/Stream.h"

#include <cstring>

namespace {

bool ReadTag(Stream& s, const char* expected, size_t n)
{
    // The 8-byte buffer holds the longest tag, "WAVEfmt ", so n must not exceed 8. Only n bytes
    // are compared, with no terminator involved.
    char buffer[8] = {};
    return s.Read(buffer, static_cast<uint32_t>(n)) == n && std::memcmp(buffer, expected, n) == 0;
}

} // namespace

bool ReadWav(Stream& s, PcmFormat* format, std::vector<uint8_t>* samples, std::string* error)
{
    // Failure leaves *format untouched, because it is assigned only after every check has passed.
    auto fail = [&](const char* why) {
        *error = why;
        return false;
    };
    if (!s.IsOpen())
        return fail("stream not open");
    if (!ReadTag(s, "RIFF", 4))
        return fail("not a RIFF file");
    // The RIFF length is skipped, and nothing below depends on it.
    s.ReadU32();
    if (!ReadTag(s, "WAVEfmt ", 8))
        return fail("not a WAVE file with the format first");
    if (s.ReadU32() != 16 || s.AtEnd())
        return fail("format chunk is not 16 bytes");
    const uint16_t tag = s.ReadU16();
    PcmFormat f;
    f.channels = s.ReadU16();
    f.sampleRate = s.ReadU32();
    s.ReadU32();
    f.blockAlign = s.ReadU16();
    f.bitsPerSample = s.ReadU16();
    // One end-of-stream test after all six fields catches a format chunk cut anywhere inside it.
    if (s.AtEnd())
        return fail("format chunk cut short");
    if (tag != 1)
        return fail("not PCM");
    // Example: stereo at 16 bits needs a blockAlign of 2 × 16 / 8 = 4.
    if ((f.channels != 1 && f.channels != 2) || (f.bitsPerSample != 8 && f.bitsPerSample != 16)
        || f.blockAlign != f.channels * f.bitsPerSample / 8 || f.sampleRate < 100 || f.sampleRate > 200000)
        return fail("unsupported sample format");
    if (!ReadTag(s, "data", 4))
        return fail("no data chunk after the format");
    const uint32_t n = s.ReadU32();
    if (s.AtEnd())
        return fail("data chunk cut short");
    const int64_t size = s.Size();
    const int64_t here = s.Tell();
    // Negative Size or Tell means the length is unknown. In that case this check is skipped and
    // the read count below catches a short file. Example: size 1000, here 44 and n 2000 fails,
    // since 2000 > 956.
    if (size >= 0 && here >= 0 && static_cast<int64_t>(n) > size - here)
        return fail("data length beyond the end of the file");
    // n need not be a multiple of blockAlign; it only has to hold at least one frame.
    if (n < f.blockAlign)
        return fail("no samples");
    samples->resize(n);
    // On a short read, *samples has already been resized to n.
    if (s.Read(samples->data(), n) != n)
        return fail("data cut short");
    *format = f;
    return true;
}
