// CSoundManager: the sound table over the platform's voices.
#include "sound/SoundManager.h"

#include "base/Debug.h"
#include "base/Stream.h"
#include "platform/Audio.h"
#include "sound/WavReader.h"

#include <cmath>
#include <vector>

CSoundManager& GetSoundManager()
{
    // The function-local static is built on the first call and destroyed at process exit, and its
    // destructor runs Shutdown.
    static CSoundManager manager;
    return manager;
}

CSoundManager::~CSoundManager()
{
    Shutdown();
}

// Worked values: 100 gives 0, 50 gives log2(0.5) = -1, so -1000, 25 gives -2000, and 1 gives about
// -6644. 0 is special-cased because log2(0) has no finite value. Anything above 100 is clamped to
// 0 dB.
int32_t CSoundManager::VolumeTable(uint32_t percent)
{
    if (percent == 0)
        return -10000;
    if (percent > 100)
        percent = 100;
    return static_cast<int32_t>(std::lround(1000.0 * std::log2(percent / 100.0)));
}

bool CSoundManager::Init()
{
    // Both flags are reset before the device is opened, so a second Init starts from a known
    // state.
    enabled = busy = 0;
    masterVolume = 100;
    // No device is not a failure: the game then runs silently.
    enabled = PlatformAudioOpen() ? 1 : 0;
    return true;
}

uint32_t CSoundManager::LoadSound(Stream& stream, bool)
{
    if (!stream.IsOpen())
        return 0;
    // The stream is closed here as well, so the caller never has to close it after a refusal.
    if (enabled == 0 || busy == 1) {
        stream.Close();
        return 0;
    }
    // This hands out the smallest free id. With ids {1, 2, 4} taken, the scan returns 3.
    uint32_t id = 1;
    while (m_sounds.count(id) != 0)
        ++id;
    PcmFormat format;
    std::vector<uint8_t> samples;
    std::string error;
    const bool read = ReadWav(stream, &format, &samples, &error);
    // The stream is closed before the result is checked, so both outcomes leave it closed.
    stream.Close();
    if (!read) {
        DebugPrint("CSoundManager::LoadSound  Bad WAV file: %s", error.c_str());
        return 0;
    }
    Entry entry;
    entry.frequency = entry.baseFrequency = format.sampleRate;
    entry.voice = PlatformAudioCreate(format, samples.data(), static_cast<uint32_t>(samples.size()));
    // No entry is stored on failure, so the id chosen above stays free.
    if (entry.voice == 0) {
        DebugPrint("CSoundManager::LoadSound  Could not create the sound buffer");
        return 0;
    }
    PlatformAudioSetVolume(entry.voice, VolumeTable(masterVolume));
    m_sounds[id] = entry;
    return id;
}

const CSoundManager::Entry* CSoundManager::Find(uint32_t id) const
{
    const auto it = m_sounds.find(id);
    // The pointer stays valid until Remove erases that entry, because std::map nodes do not move
    // when other entries are added.
    return it == m_sounds.end() ? nullptr : &it->second;
}

int CSoundManager::Start(uint32_t id, bool loop)
{
    if (enabled == 0 || busy == 1)
        return 0;
    const auto it = m_sounds.find(id);
    if (it == m_sounds.end())
        return 0;
    Entry& e = it->second;
    // A sound whose voice was released by Unload counts as a success without playing anything.
    if (e.voice == 0)
        return 1;
    bool playing = false;
    if (!PlatformAudioStatus(e.voice, &playing))
        return 0;
    // Each sound has a single voice, so a playing sound is stopped and then restarted rather than
    // layered.
    if (playing)
        PlatformAudioStop(e.voice);
    e.frequency = e.baseFrequency;
    e.volume = 100;
    e.pan = 0;
    // A loop always rewinds. A plain Play skips the rewind only while flag bit 0 is set.
    if (loop || (e.flags & 1) == 0)
        PlatformAudioRewind(e.voice);
    // The entry's volume has just been reset to 100, so only the master volume applies here.
    PlatformAudioSetVolume(e.voice, VolumeTable(masterVolume));
    return PlatformAudioPlay(e.voice, loop) ? 1 : 0;
}

int CSoundManager::Play(uint32_t id)
{
    return Start(id, false);
}
int CSoundManager::Loop(uint32_t id)
{
    return Start(id, true);
}

int CSoundManager::Stop(uint32_t id)
{
    if (enabled == 0 || busy == 1)
        return 0;
    const auto it = m_sounds.find(id);
    if (it == m_sounds.end())
        return 0;
    Entry& e = it->second;
    if (e.voice == 0)
        return 1;
    // Clearing bit 0 makes the next Play rewind from the start.
    e.flags &= ~1u;
    PlatformAudioStop(e.voice);
    return 1;
}

int CSoundManager::StopAll()
{
    // The results of Stop are ignored, so StopAll reports 1 even when the manager is disabled.
    for (auto& [id, e] : m_sounds)
        Stop(id);
    return 1;
}

int CSoundManager::SetVolume(uint32_t percent)
{
    if (enabled == 0)
        return 1;
    // Out-of-range values are refused here rather than clamped as in VolumeTable. Example: an
    // entry at volume 100 with percent 50 gets VolumeTable(50) = -1000.
    if (percent > 100)
        return 0;
    masterVolume = percent;
    for (auto& [id, e] : m_sounds)
        if (e.voice != 0)
            PlatformAudioSetVolume(e.voice, VolumeTable(e.volume * percent / 100));
    return 1;
}

int CSoundManager::Unload(uint32_t id)
{
    if (enabled == 0)
        return 0;
    const auto it = m_sounds.find(id);
    // The map entry is kept with voice 0, so the id stays taken and later Start or Stop calls on
    // it return 1.
    if (it == m_sounds.end() || it->second.voice == 0)
        return 1;
    bool playing = false;
    if (!PlatformAudioStatus(it->second.voice, &playing))
        return 0;
    if (playing)
        PlatformAudioStop(it->second.voice);
    PlatformAudioRelease(it->second.voice);
    it->second.voice = 0;
    return 1;
}

int CSoundManager::Remove(uint32_t id)
{
    // Remove does not look at enabled, which lets Shutdown call it after clearing the flags.
    const auto it = m_sounds.find(id);
    if (it == m_sounds.end())
        return 0;
    if (it->second.voice != 0) {
        PlatformAudioStop(it->second.voice);
        PlatformAudioRelease(it->second.voice);
    }
    m_sounds.erase(it);
    return 1;
}

int CSoundManager::Shutdown()
{
    if (enabled == 0) {
        PlatformAudioClose(); // a silent start may still have asked the platform
        return 1;
    }
    // Once this runs, enabled is 0, so a later call, such as the destructor's, goes through the
    // first branch.
    enabled = busy = 0;
    while (!m_sounds.empty())
        Remove(m_sounds.begin()->first);
    PlatformAudioClose();
    return 1;
}
