// Mixer: the software mixer behind the platform's audio - one voice per sound, summed into the device stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The PCM layout of a sound as its file describes it.
struct PcmFormat {
    uint16_t channels = 0; // 1 or 2
    uint32_t sampleRate = 0; // frames per second, 100..200000
    uint16_t blockAlign = 0; // bytes per frame: channels x bits / 8
    uint16_t bitsPerSample = 0; // 8 (unsigned) or 16 (signed)
};

// Voices hold their samples converted once to the output format (signed 16-bit stereo at
// the output rate), so mixing is one multiply-add per sample. Volume is an attenuation in
// hundredths of a decibel (0 full, -10000 silent). The mixer does no locking itself: the
// platform locks the audio device around every call while a device runs.
class Mixer {
public:
    explicit Mixer(int outputRate = 44100)
        : m_rate(outputRate)
    {
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Voices made before a rate change keep their conversion; set the rate first.
    void SetOutputRate(int rate) { m_rate = rate > 0 ? rate : 44100; }
    int OutputRate() const { return m_rate; }

    // A new stopped voice at position 0 with volume 0; 0 when the format is not supported
    // or does not match the data (block align, bit depth, channels, rate out of range).
    int Create(const PcmFormat& format, const uint8_t* data, uint32_t bytes);
    // Adds samples already in the output format (Convert); 0 when empty.
    int Insert(std::vector<int16_t> samples);
    bool Release(int voice);
    void Clear() { m_voices.clear(); }
    bool Play(int voice, bool loop); // from the current position
    bool Stop(int voice); // keeps the position
    bool Rewind(int voice);
    bool IsPlaying(int voice, bool* playing) const;
    bool SetVolume(int voice, int32_t hundredthsDb);
    bool GetVolume(int voice, int32_t* hundredthsDb) const;

    // Adds every playing voice into frames stereo frames of out (overwritten, clamped).
    void Mix(int16_t* out, int frames);

    // Linear gain of an attenuation: 10^(hundredthsDb / 2000), 0 at -10000 and below.
    static float Gain(int32_t hundredthsDb);
    // Converts PCM to signed 16-bit stereo at rate (linear interpolation); empty when the
    // format is not supported.
    static std::vector<int16_t> Convert(const PcmFormat& format, const uint8_t* data, uint32_t bytes, int rate);

private:
    struct Voice {
        std::vector<int16_t> samples; // interleaved stereo
        size_t position = 0; // frame
        bool playing = false;
        bool loop = false;
        int32_t volume = 0;
        float gain = 1.0f;
    };
    int m_rate;
    int m_nextId = 1;
    std::map<int, Voice> m_voices;
    std::vector<int32_t> m_accumulator;
};
