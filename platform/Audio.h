// Audio: the platform's sound voices - one per loaded sound, mixed in software onto the audio device.
#pragma once

#include "platform/Mixer.h"

#include <cstdint>

// Opens the audio device of the current backend. True when a device plays the voices;
// false when there is none (voices can still be made, played and stopped: they are
// simply not heard). Idempotent.
bool PlatformAudioOpen();
void PlatformAudioClose(); // releases every voice
bool PlatformAudioAvailable();

// Voice operations (0 / false for an unknown voice). Volume in hundredths of a decibel.
int PlatformAudioCreate(const PcmFormat& format, const uint8_t* data, uint32_t bytes);
bool PlatformAudioRelease(int voice);
bool PlatformAudioPlay(int voice, bool loop);
bool PlatformAudioStop(int voice);
bool PlatformAudioRewind(int voice);
bool PlatformAudioStatus(int voice, bool* playing);
bool PlatformAudioSetVolume(int voice, int32_t hundredthsDb);
bool PlatformAudioGetVolume(int voice, int32_t* hundredthsDb);

// The process mixer; backends pull samples from it on their audio thread.
Mixer& PlatformMixer();
