// CSoundManager: sound effects by number - loading WAV files into voices, playing, looping, stopping, volume.
#pragma once

#include <cstdint>
#include <map>

class Stream;

// One voice per sound: playing a sound again restarts it. Ids count from 1 and are reused
// (the smallest free one is handed out). Volumes are percent; the device gets attenuations
// in hundredths of a decibel from the volume table.
class CSoundManager {
public:
    struct Entry {
        uint32_t volume = 100;
        int32_t pan = 0;
        uint32_t frequency = 0;
        uint32_t baseFrequency = 0;
        uint32_t flags = 0; // bit 0: do not rewind on Play
        int voice = 0; // the platform voice, 0 after Unload
    };

    CSoundManager() = default;
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Enabled when an audio device exists, silent (enabled 0) without one; a missing device
    // is not a failure, so this gives true.
    [[nodiscard]] bool Init();
    // The id of the new sound, or 0 (stream not open, sound disabled, bad WAV: one debug line).
    // The stream is closed in every case.
    [[nodiscard]] uint32_t LoadSound(Stream& stream, bool want3D);
    int Play(uint32_t id);
    int Loop(uint32_t id);
    int Stop(uint32_t id);
    int StopAll();
    int SetVolume(uint32_t percent);
    int Unload(uint32_t id);
    int Remove(uint32_t id);
    int Shutdown();
    uint32_t Count() const { return static_cast<uint32_t>(m_sounds.size()); }

    int32_t Enabled() const { return enabled; }
    int32_t Busy() const { return busy; }
    uint32_t MasterVolume() const { return masterVolume; }
    const Entry* Find(uint32_t id) const;

    // Attenuation of percent 0..100: -10000 for 0, else 1000 x log2(percent / 100) rounded.
    static int32_t VolumeTable(uint32_t percent);

private:
    int Start(uint32_t id, bool loop);

    int32_t enabled = 0;
    int32_t busy = 0;
    uint32_t masterVolume = 100;
    std::map<uint32_t, Entry> m_sounds;
};

// The one manager of the process, made on first use; shut down at exit.
CSoundManager& GetSoundManager();
