// Synth: a small offline synthesiser - oscillators, noise, envelopes and filters over float buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSampleRate = 22050;

// A mono sound as samples in -1..1 at kSampleRate.
using Samples = std::vector<float>;

Samples Silence(double seconds);
// Adds other into into, starting at time offset (seconds); into grows as needed.
void MixInto(Samples& into, const Samples& other, double offset = 0.0, double gain = 1.0);

// A sine whose frequency glides exponentially from f0 to f1 (Hz) over the duration.
Samples Sweep(double seconds, double f0, double f1, double phase = 0.0);
// White noise from a fixed seed, so every build makes the same sound.
Samples Noise(double seconds, uint32_t seed);

// Multiplies by an envelope: linear attack, then exponential decay with the given time
// constant (seconds), and a short linear fade to exactly 0 at the end.
void Envelope(Samples& s, double attack, double decay);
// Fades the first and last seconds linearly (to 0 at the very ends).
void Fade(Samples& s, double in, double out);
// One-pole low-pass and high-pass (cut-off in Hz).
void LowPass(Samples& s, double cutoff);
void HighPass(Samples& s, double cutoff);
// A resonant band-pass (state-variable filter) whose centre glides from f0 to f1.
void BandPass(Samples& s, double f0, double f1, double q);
// Scales so the largest magnitude equals peak.
void Normalise(Samples& s, double peak);

// 16-bit PCM mono WAV bytes: RIFF header, a 16-byte format chunk, then the data chunk.
std::string WavBytes(const Samples& s);
bool WriteWav(const std::string& path, const Samples& s);
