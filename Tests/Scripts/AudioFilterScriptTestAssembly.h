#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <atomic>
#include <cstdint>

// "AudioFilterScriptTests.dll": script filters ("OnAudioFilterRead") for the
// audio tests, each counting its calls and keeping the last block's length
// and channel count (the mixing thread writes them).
namespace AudioFilterScriptTests
{
struct FilterCalls
{
    std::atomic<int> calls{0};
    std::atomic<int32_t> length{0};
    std::atomic<int32_t> channels{0};
};
FilterCalls& Seen();
void ResetSeen();

// Halves every sample.
class Halver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Halver, OrvelEngine::MonoBehaviour);
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels);
};

// Writes a 220 Hz sine of amplitude 0.5 at 44100 Hz on every channel, whatever came in.
class SineWriter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SineWriter, OrvelEngine::MonoBehaviour);
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels);
    double m_Phase = 0.0;
};

// Raises from every block after setting its first sample.
class FilterThrower : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FilterThrower, OrvelEngine::MonoBehaviour);
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels);
};

// Keeps each block's array and writes 9 into all of it from its Update, outside the block; replaces its
// own reference with a longer array; never touches the block it is given.
class Keeper : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Keeper, OrvelEngine::MonoBehaviour);
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels);
    void Update();
    calvex::Ref<calvex::Array<float>> m_Kept;
};

// A script without a filter callback.
class NotAFilter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NotAFilter, OrvelEngine::MonoBehaviour);
    void Update() {}
};

calvex::AssemblyEntry GetAudioFilterScriptTestsAssemblyEntry();
} // namespace AudioFilterScriptTests
