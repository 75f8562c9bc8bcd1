// Synth: a small offline synthesiser - oscillators, noise, envelopes and filters over float buffers.
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Rounds to the nearest sample and treats negative times as 0; for example, 0.004 s gives 0.004 ×
// 22050 + 0.5 = 88.7, which becomes 88 samples.
size_t Count(double seconds)
{
    return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate + 0.5);
}

// Writes the low byte first, the little-endian order the WAV header and data use.
void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

Samples Silence(double seconds)
{
    return Samples(Count(seconds), 0.0f);
}

void MixInto(Samples& into, const Samples& other, double offset, double gain)
{
    const size_t start = Count(offset);
    // into is padded with zeros when other would end past it; for example, an offset of 0.05 s
    // starts at sample 1103.
    if (into.size() < start + other.size())
        into.resize(start + other.size(), 0.0f);
    for (size_t i = 0; i < other.size(); ++i)
        into[start + i] += static_cast<float>(other[i] * gain);
}

Samples Sweep(double seconds, double f0, double f1, double phase)
{
    Samples s(Count(seconds));
    // n is at least 1, so an empty buffer never divides by zero; i / n runs from 0 up to just
    // below 1, so f approaches f1 without reaching it.
    const double n = static_cast<double>(std::max<size_t>(1, s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        // The glide is exponential: halfway through a 520 to 160 Hz sweep, f is sqrt(520 × 160),
        // about 288 Hz.
        const double f = f0 * std::pow(f1 / f0, i / n);
        // Phase is accumulated sample by sample, so a changing frequency never makes the wave
        // jump.
        phase += 2 * M_PI * f / kSampleRate;
        s[i] = static_cast<float>(std::sin(phase));
    }
    return s;
}

Samples Noise(double seconds, uint32_t seed)
{
    Samples s(Count(seconds));
    for (float& v : s) {
        // A linear congruential step that wraps modulo 2^32 through unsigned overflow; the top 24
        // bits divided by 2^23, minus 1, give values from -1 to just under 1.
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>((seed >> 8) / 8388608.0 - 1.0);
    }
    return s;
}

void Envelope(Samples& s, double attack, double decay)
{
    const size_t a = Count(attack), tail = std::min(s.size(), Count(0.004));
    for (size_t i = 0; i < s.size(); ++i) {
        // When a is 0, the test i < a is never true, so there is no division by zero and the decay
        // starts at gain 1.
        double g = i < a ? static_cast<double>(i) / a : std::exp(-static_cast<double>(i - a) / (decay * kSampleRate));
        // The last tail samples (88, or the whole buffer if it is shorter) are scaled down to
        // exactly 0 at the final sample.
        if (i + tail >= s.size())
            g *= static_cast<double>(s.size() - 1 - i) / std::max<size_t>(1, tail);
        s[i] = static_cast<float>(s[i] * g);
    }
}

void Fade(Samples& s, double in, double out)
{
    // Both ramp lengths are capped at the buffer size; each ramp multiplies its outermost sample
    // by 0.
    const size_t a = std::min(s.size(), Count(in)), b = std::min(s.size(), Count(out));
    for (size_t i = 0; i < a; ++i)
        s[i] = static_cast<float>(s[i] * (static_cast<double>(i) / a));
    for (size_t i = 0; i < b; ++i)
        s[s.size() - 1 - i] = static_cast<float>(s[s.size() - 1 - i] * (static_cast<double>(i) / b));
}

void LowPass(Samples& s, double cutoff)
{
    // This is the one-pole coefficient: each sample moves the state a fraction a of the way toward
    // the input.
    const double a = 1.0 - std::exp(-2 * M_PI * cutoff / kSampleRate);
    double y = 0;
    for (float& v : s) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

void HighPass(Samples& s, double cutoff)
{
    const double a = 1.0 - std::exp(-2 * M_PI * cutoff / kSampleRate);
    double low = 0;
    for (float& v : s) {
        low += a * (v - low);
        // The high-pass output is the input minus the low-pass state.
        v = static_cast<float>(v - low);
    }
}

void BandPass(Samples& s, double f0, double f1, double q)
{
    double low = 0, band = 0;
    const double n = static_cast<double>(std::max<size_t>(1, s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        const double f = f0 * std::pow(f1 / f0, i / n);
        // The centre frequency is capped at kSampleRate / 6 (3675 Hz), so a sweep aimed higher
        // stops rising there.
        const double k = 2 * std::sin(M_PI * std::min(f, kSampleRate / 6.0) / kSampleRate);
        // Dividing band by q damps less as q grows, which gives a sharper peak.
        const double high = s[i] - low - band / q;
        band += k * high;
        low += k * band;
        s[i] = static_cast<float>(band);
    }
}

void Normalise(Samples& s, double peak)
{
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // An all-zero buffer is left unchanged rather than divided by zero.
    if (m <= 0)
        return;
    for (float& v : s)
        v = static_cast<float>(v * peak / m);
}

std::string WavBytes(const Samples& s)
{
    // Each sample takes two bytes; the RIFF size 36 + dataBytes counts everything after the first
    // 8 bytes of the file.
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * 2);
    Put16(out, 2); // block align
    Put16(out, 16); // bits per sample
    out += "data";
    Put32(out, dataBytes);
    for (float v : s) {
        // Clamping before scaling makes overshoot saturate instead of wrapping; the int16_t value
        // is then stored as uint16_t to keep its two's-complement bytes.
        const double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0))));
    }
    return out;
}

bool WriteWav(const std::string& path, const Samples& s)
{
    // The bytes go to path + ".tmp" first; a failed write returns false before the rename, so path
    // itself is not touched.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = WavBytes(s);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.good())
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}
