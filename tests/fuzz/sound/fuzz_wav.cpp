// fuzz_wav: arbitrary bytes through the WAV reader and the conversion to the mixer's format.
#include "base/Stream.h"
#include "platform/Mixer.h"
#include "sound/WavReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, size);
    PcmFormat format;
    std::vector<uint8_t> samples;
    std::string error;
    if (ReadWav(stream, &format, &samples, &error)) {
        // Keep the conversion bounded: long sounds at low rates grow by the rate ratio.
        if (samples.size() <= 1 << 16)
            (void)Mixer::Convert(format, samples.data(), static_cast<uint32_t>(samples.size()), 44100);
    }
    return 0;
}
