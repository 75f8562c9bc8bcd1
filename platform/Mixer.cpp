// Mixer: PCM conversion to the output format, voice bookkeeping and the summing pass.
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// One channel value of frame i as a signed 16-bit sample.
inline int32_t SampleAt(const PcmFormat& f, const uint8_t* data, size_t frame, int channel)
{
    // Byte offset of the sample: frame * blockAlign plus channel * bytes per sample; for 16-bit
    // stereo, frame 3 channel 1 lies at 3 * 4 + 2 = 14.
    const uint8_t* p = data + frame * f.blockAlign + channel * (f.bitsPerSample / 8);
    if (f.bitsPerSample == 8)
        return (static_cast<int32_t>(p[0]) - 128) << 8;
    // Two little-endian bytes are joined, then cast to int16_t so that the top bit becomes the
    // sign.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

} // namespace

float Mixer::Gain(int32_t hundredthsDb)
{
    // -10000 hundredths and below are silence; 0 and above play at full gain, never louder.
    if (hundredthsDb <= -10000)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    // Amplitude is 10^(dB/20), and the value is in hundredths, hence / 2000; -600 gives 10^-0.3,
    // about 0.501.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

std::vector<int16_t> Mixer::Convert(const PcmFormat& f, const uint8_t* data, uint32_t bytes, int rate)
{
    std::vector<int16_t> out;
    // Only mono or stereo with 8 or 16 bits and a matching blockAlign is converted; anything else
    // gives an empty vector, which Insert refuses with 0.
    if ((f.channels != 1 && f.channels != 2) || (f.bitsPerSample != 8 && f.bitsPerSample != 16))
        return out;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8 || f.sampleRate < 100 || f.sampleRate > 200000 || rate <= 0)
        return out;
    // A trailing partial frame is dropped.
    const size_t inFrames = bytes / f.blockAlign;
    if (inFrames == 0 || !data)
        return out;
    // The frame count scales by the rate ratio, at least 1, with the product in 64 bits; 11025
    // frames at 22050 Hz become 22050 frames at 44100 Hz.
    const size_t outFrames = std::max<size_t>(
        1, static_cast<size_t>(static_cast<uint64_t>(inFrames) * static_cast<uint64_t>(rate) / f.sampleRate));
    out.resize(outFrames * 2);
    // 32.32 fixed-point position in the input per output frame.
    const uint64_t step = (static_cast<uint64_t>(f.sampleRate) << 32) / static_cast<uint64_t>(rate);
    uint64_t pos = 0;
    for (size_t i = 0; i < outFrames; ++i, pos += step) {
        // Both indices are clamped to the last frame, so interpolation never reads past the data.
        const size_t a = std::min<size_t>(static_cast<size_t>(pos >> 32), inFrames - 1);
        const size_t b = std::min<size_t>(a + 1, inFrames - 1);
        // The top 16 bits of the fraction act as a weight from 0 to 65535.
        const int32_t frac = static_cast<int32_t>((pos >> 16) & 0xFFFF);
        for (int c = 0; c < 2; ++c) {
            // Output is always interleaved stereo; a mono source fills both channels from channel
            // 0.
            const int ch = f.channels == 2 ? c : 0;
            const int32_t s0 = SampleAt(f, data, a, ch);
            const int32_t s1 = SampleAt(f, data, b, ch);
            // 64-bit: a full-scale step (up to 65535) times the fraction does not fit 32 bits.
            out[i * 2 + c] = static_cast<int16_t>(s0 + ((static_cast<int64_t>(s1 - s0) * frac) >> 16));
        }
    }
    return out;
}

int Mixer::Create(const PcmFormat& format, const uint8_t* data, uint32_t bytes)
{
    return Insert(Convert(format, data, bytes, m_rate));
}

int Mixer::Insert(std::vector<int16_t> samples)
{
    // Fewer than two samples hold no whole stereo frame; a failed Convert arrives here empty.
    if (samples.size() < 2)
        return 0;
    Voice voice;
    voice.samples = std::move(samples);
    const int id = m_nextId++;
    // 0 stays free for failure: m_nextId is put back to 1 whenever it is not positive.
    if (m_nextId <= 0)
        m_nextId = 1;
    m_voices[id] = std::move(voice);
    return id;
}

bool Mixer::Release(int voice)
{
    return m_voices.erase(voice) != 0;
}

bool Mixer::Play(int voice, bool loop)
{
    const auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return false;
    // Play does not rewind: the voice resumes at its position, which is 0 after a sound played
    // through.
    it->second.playing = true;
    it->second.loop = loop;
    return true;
}

bool Mixer::Stop(int voice)
{
    const auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return false;
    it->second.playing = false;
    return true;
}

bool Mixer::Rewind(int voice)
{
    const auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return false;
    it->second.position = 0;
    return true;
}

bool Mixer::IsPlaying(int voice, bool* playing) const
{
    const auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return false;
    *playing = it->second.playing;
    return true;
}

bool Mixer::SetVolume(int voice, int32_t hundredthsDb)
{
    const auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return false;
    it->second.volume = std::clamp<int32_t>(hundredthsDb, -10000, 0);
    // The gain is cached so that Mix never calls pow.
    it->second.gain = Gain(it->second.volume);
    return true;
}

bool Mixer::GetVolume(int voice, int32_t* hundredthsDb) const
{
    const auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return false;
    *hundredthsDb = it->second.volume;
    return true;
}

void Mixer::Mix(int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    // One 32-bit slot per sample lets several voices sum without wrapping before the final clamp;
    // samples no voice reaches stay 0.
    m_accumulator.assign(static_cast<size_t>(frames) * 2, 0);
    for (auto& [id, v] : m_voices) {
        if (!v.playing)
            continue;
        const size_t total = v.samples.size() / 2;
        // Gain becomes 16.16 fixed point: 1.0 gives 65536, 0.5 gives 32768.
        const int32_t gain = static_cast<int32_t>(v.gain * 65536.0f);
        size_t i = 0;
        while (i < static_cast<size_t>(frames) && v.playing) {
            // A looping voice wraps within the same call, so the buffer is filled without a gap.
            if (v.position >= total) {
                if (v.loop) {
                    v.position = 0;
                } else {
                    // A sound that played through stops and is rewound.
                    v.playing = false;
                    v.position = 0;
                    break;
                }
            }
            // Each run copies up to the end of the sound or of the buffer, whichever comes first.
            const size_t run = std::min(static_cast<size_t>(frames) - i, total - v.position);
            const int16_t* src = &v.samples[v.position * 2];
            int32_t* dst = &m_accumulator[i * 2];
            for (size_t k = 0; k < run * 2; ++k)
                dst[k] += (src[k] * gain) >> 16;
            v.position += run;
            i += run;
        }
    }
    // Clamped once after summing, so two full-scale voices saturate at 32767 instead of wrapping.
    for (size_t k = 0; k < m_accumulator.size(); ++k)
        out[k] = static_cast<int16_t>(std::clamp<int32_t>(m_accumulator[k], -32768, 32767));
}
