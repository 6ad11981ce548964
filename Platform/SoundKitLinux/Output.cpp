/*
 * Three sinks for mixed audio, all pulling blocks through System::readOutput but differing in
 * which thread pulls and when. The null output runs a thread paced by the steady clock, the manual
 * output mixes inside the Mix call, and the SDL output answers the device's callback. Start
 * records or passes on the system, rate and channel count before the first pull, and Stop ends the
 * pulling, so the system must stay alive between the two. The classes are private to this file,
 * and the factories at the end return them as Output.
 */
#include "Platform/SoundKitLinux/Output.h"

#include "Platform/SoundKitLinux/System.h"
#include "Platform/SoundKitLinux/WavWriter.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace skit
{
namespace
{
// Mixes into nothing on a thread of its own, one block per block's duration.
class NullOutput final : public Output
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here even if nobody called Stop.
    ~NullOutput() override { Stop(); }
    int NumDrivers() override { return 1; }

    FMOD_RESULT Start(System* system, int rate, int channels, unsigned int blockFrames) override
    {
        // Set before the thread exists, so no lock is needed; set later, Run could find false and
        // leave at once.
        m_Running = true;
        m_Thread = std::thread([=, this] { Run(system, rate, channels, blockFrames); });
        return FMOD_OK;
    }

    void Stop() override
    {
        {
            // Changing the flag under the lock keeps Run from testing it, missing the notify and
            // sleeping on. The scope ends before the join because Run needs this lock to leave its
            // wait; holding it would deadlock.
            std::lock_guard lock(m_Lock);
            m_Running = false;
        }
        m_Wake.notify_all();
        // False when Start never ran or Stop already did, so Stop may be called repeatedly.
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    void Run(System* system, int rate, int channels, unsigned int blockFrames)
    {
        std::vector<float> block(size_t(blockFrames) * channels);
        auto start = std::chrono::steady_clock::now();
        unsigned long long mixed = 0;
        std::unique_lock lock(m_Lock);
        while (m_Running)
        {
            // Mixing runs unlocked so that Stop can clear the flag meanwhile; the block in
            // progress is still finished.
            lock.unlock();
            system->readOutput(block.data(), blockFrames);
            mixed += blockFrames;
            lock.lock();
            // Deadlines from the start, not from each wake, so the pace does not drift.
            auto due = start + std::chrono::duration<double>(double(mixed) / rate);
            // With 1024-frame blocks at 48000 Hz, mixed is 3072 after the third block, so the
            // fourth starts 64 ms after the start. A deadline already past returns at once, which
            // lets a late thread catch up.
            m_Wake.wait_until(lock, std::chrono::time_point_cast<std::chrono::steady_clock::duration>(due),
                              [this] { return !m_Running; });
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Running = false;
    std::thread m_Thread;
};

// Mixes only when asked, on the asking thread, into a WAV file when one is named.
class ManualOutput final : public Output
{
public:
    explicit ManualOutput(std::string path) : m_Path(std::move(path)) {}
    int NumDrivers() override { return 1; }
    int NativeRate() override { return 44100; }

    FMOD_RESULT Start(System* system, int rate, int channels, unsigned int) override
    {
        m_System = system;
        m_Channels = channels;
        // With an empty path the writer stays closed, and Mix then produces the block without
        // storing it.
        if (!m_Path.empty() && !m_Writer.Open(m_Path, rate, channels))
            return FMOD_ERR_FILE_BAD;
        return FMOD_OK;
    }

    void Stop() override { m_Writer.Close(); }

    FMOD_RESULT Mix(unsigned int frames) override
    {
        // Counted in samples, not frames: 512 stereo frames need 1024 floats.
        m_Block.resize(size_t(frames) * m_Channels);
        m_System->readOutput(m_Block.data(), frames);
        if (m_Writer.IsOpen() && !m_Writer.Append(m_Block.data(), frames))
            return FMOD_ERR_FILE_BAD;
        return FMOD_OK;
    }

private:
    std::string m_Path;
    System* m_System = nullptr;
    int m_Channels = 2;
    WavWriter m_Writer;
    std::vector<float> m_Block;
};

// SDL2's audio device in 32-bit float; SDL converts to what the device takes.
class SDLOutput final : public Output
{
public:
    SDLOutput()
    {
        // The subsystem is started only if it is not running yet, and m_Started remembers that, so
        // the destructor shuts down only what this object started.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
            m_Started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        m_Available = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        m_Devices = m_Available ? SDL_GetNumAudioDevices(0) : 0;
    }

    ~SDLOutput() override
    {
        // The device has to be closed before the audio subsystem goes down.
        Stop();
        if (m_Started)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The default device counts even where the driver cannot list its devices.
    int NumDrivers() override { return m_Available ? (m_Devices > 0 ? m_Devices : 1) : 0; }

    FMOD_RESULT Start(System* system, int rate, int channels, unsigned int blockFrames) override
    {
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(channels);
        // The field has 16 bits, so without the cap a block of 65536 frames would wrap to 0.
        want.samples = static_cast<Uint16>(blockFrames > 32768 ? 32768 : blockFrames);
        want.callback = &SDLOutput::Pull;
        want.userdata = this;
        m_System = system;
        m_Channels = channels;
        // m_System and m_Channels are set before this because Pull reads both. Passing 0 for
        // allowed changes makes SDL convert, so Pull gets the wanted format and channel count.
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (m_Device == 0)
            return FMOD_ERR_OUTPUT_INIT;
        // SDL opens devices paused; no sound is pulled until this call.
        SDL_PauseAudioDevice(m_Device, 0);
        return FMOD_OK;
    }

    void Stop() override
    {
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }

    // Only the number of devices is compared, and the new number is stored, so the same change is
    // not reported again.
    bool TakeDeviceListChanged() override
    {
        if (!m_Available)
            return false;
        int devices = SDL_GetNumAudioDevices(0);
        bool changed = devices != m_Devices;
        m_Devices = devices;
        return changed;
    }

private:
    static void Pull(void* self, Uint8* stream, int len)
    {
        auto* output = static_cast<SDLOutput*>(self);
        // SDL gives the length in bytes: 4096 bytes of stereo float are 4096 / 8 = 512 frames.
        auto frames = static_cast<unsigned int>(len / (int(sizeof(float)) * output->m_Channels));
        output->m_System->readOutput(reinterpret_cast<float*>(stream), frames);
    }

    bool m_Started = false;
    bool m_Available = false;
    int m_Devices = 0;
    SDL_AudioDeviceID m_Device = 0;
    System* m_System = nullptr;
    int m_Channels = 2;
};
} // namespace

std::unique_ptr<Output> CreateNullOutput()
{
    return std::make_unique<NullOutput>();
}

std::unique_ptr<Output> CreateManualOutput(const std::string& wavPath)
{
    return std::make_unique<ManualOutput>(wavPath);
}

std::unique_ptr<Output> CreateSDLOutput()
{
    return std::make_unique<SDLOutput>();
}
} // namespace skit
