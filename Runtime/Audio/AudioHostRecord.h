#pragma once

#include <atomic>
#include <cstdint>

// The one record per process through which effects learn of the audio host:
// the DSP clock (advanced by the master DSP on the mixing thread by every block
// it processes), flags (bit 0 set by every frame update, bit 1 while the player
// is paused), the output sample rate and the DSP buffer size setting. The audio
// manager writes the rest on the main thread; effects read it on the mixing
// thread, so every field is a lock-free atomic of its plain size.
struct AudioHostRecord
{
    static constexpr uint32_t kFrameUpdated = 1;
    static constexpr uint32_t kPlayerPaused = 2;

    std::atomic<uint64_t> dspClock{0};
    std::atomic<uint32_t> flags{0};
    std::atomic<uint32_t> sampleRate{0};
    std::atomic<uint32_t> dspBufferSize{0};
};
static_assert(sizeof(std::atomic<uint64_t>) == 8 && std::atomic<uint64_t>::is_always_lock_free);

AudioHostRecord& GetAudioHostRecord();
