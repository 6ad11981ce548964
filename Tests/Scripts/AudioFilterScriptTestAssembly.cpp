/*
 * Provides audio filter scripts that change, fill, keep or fail on the sample block they are
 * given. Each callback passes its block to Count, which publishes length, channel count and call
 * total through shared atomics that a test can read from another thread. A callback is found by
 * its registered name, so NotAFilter registers only Update.
 */
#include "Tests/Scripts/AudioFilterScriptTestAssembly.h"

#include "Runtime/Mono/ScriptingExceptions.h"

#include <cmath>

namespace AudioFilterScriptTests
{
namespace
{
void Count(const calvex::Ref<calvex::Array<float>>& data, int32_t channels)
{
    FilterCalls& seen = Seen();
    // A null array is recorded as -1, which no real length can be.
    seen.length.store(data ? data->GetLength() : -1, std::memory_order_relaxed);
    seen.channels.store(channels, std::memory_order_relaxed);
    // Incremented last and with release order: a reader that loads the new count with acquire also
    // sees this block's length and channels.
    seen.calls.fetch_add(1, std::memory_order_release);
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Halver>("", "Halver");
    a.Class<SineWriter>("", "SineWriter");
    a.Class<FilterThrower>("", "FilterThrower");
    a.Class<Keeper>("", "Keeper");
    a.Class<NotAFilter>("", "NotAFilter");
}
} // namespace

FilterCalls& Seen()
{
    static FilterCalls seen;
    return seen;
}

void ResetSeen()
{
    Seen().calls = 0;
    Seen().length = 0;
    Seen().channels = 0;
}

void Halver::OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels)
{
    for (int32_t i = 0; i < data->GetLength(); ++i)
        (*data)[uint32_t(i)] *= 0.5f;
    Count(data, channels);
}

void Halver::Reflect(calvex::ClassBuilder<Halver>& r)
{
    r.Method("OnAudioFilterRead", &Halver::OnAudioFilterRead);
}

void SineWriter::OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels)
{
    // Samples are interleaved, so 1024 samples on 2 channels make 512 frames. The channel count
    // must not be zero.
    const int32_t frames = data->GetLength() / channels;
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        float value = float(0.5 * std::sin(m_Phase));
        // Advances once per frame, not per sample, by about 0.0313 radians. The phase lives in the
        // object, so the wave continues across blocks.
        m_Phase += 2.0 * M_PI * 220.0 / 44100.0;
        for (int32_t c = 0; c < channels; ++c)
            (*data)[uint32_t(frame * channels + c)] = value;
    }
    Count(data, channels);
}

void SineWriter::Reflect(calvex::ClassBuilder<SineWriter>& r)
{
    r.Method("OnAudioFilterRead", &SineWriter::OnAudioFilterRead);
}

void FilterThrower::OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels)
{
    // Counted before the raise, since nothing after it would run.
    Count(data, channels);
    (*data)[0] = 7.0f;
    RaiseOrvelException("thrown in %s", "OnAudioFilterRead");
}

void FilterThrower::Reflect(calvex::ClassBuilder<FilterThrower>& r)
{
    r.Method("OnAudioFilterRead", &FilterThrower::OnAudioFilterRead);
}

void Keeper::OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels)
{
    m_Kept = data;
    // Only the local parameter is replaced; m_Kept still refers to the original block, whose
    // length is counted.
    data = calvex::Array<float>::New(int64_t(m_Kept->GetLength()) * 2);
    Count(m_Kept, channels);
}

void Keeper::Update()
{
    // Nothing is kept until the first block has arrived.
    if (m_Kept)
        for (int32_t i = 0; i < m_Kept->GetLength(); ++i)
            (*m_Kept)[uint32_t(i)] = 9.0f;
}

void Keeper::Reflect(calvex::ClassBuilder<Keeper>& r)
{
    r.Method<&Keeper::Update>("Update");
    r.Field("m_Kept", &Keeper::m_Kept, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method("OnAudioFilterRead", &Keeper::OnAudioFilterRead);
}

void NotAFilter::Reflect(calvex::ClassBuilder<NotAFilter>& r)
{
    r.Method<&NotAFilter::Update>("Update");
}

calvex::AssemblyEntry GetAudioFilterScriptTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"AudioFilterScriptTests.dll", &RegisterAssembly};
}
} // namespace AudioFilterScriptTests
