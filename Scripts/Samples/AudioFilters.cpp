/*
 * Changes audio blocks in place, sample by sample: one filter scales what is there, the other
 * overwrites it with a sine whose phase carries over from block to block, so consecutive blocks
 * join without a jump.
 */
#include "Scripts/Samples/AudioFilters.h"

#include <cmath>

void AudioHalver::OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t)
{
    for (int32_t i = 0; i < data->GetLength(); ++i)
        (*data)[uint32_t(i)] *= 0.5f;
}

void AudioHalver::Reflect(calvex::ClassBuilder<AudioHalver>& r)
{
    r.Method("OnAudioFilterRead", &AudioHalver::OnAudioFilterRead);
}

void AudioTone::Ctor()
{
    frequency = 220.0f;
    m_Phase = 0.0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void AudioTone::OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels)
{
    if (channels <= 0)
        return;
    // Samples are interleaved by channel; 7 samples in 2 channels make 3 frames and leave the
    // seventh sample untouched.
    const int32_t frames = data->GetLength() / channels;
    // Radians per frame: 220 Hz gives about 0.0313, so one turn takes about 200 frames.
    const double step = 2.0 * M_PI * double(frequency) / 44100.0;
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        const float value = float(0.5 * std::sin(m_Phase));
        // Kept within one turn so that a long run loses no precision.
        m_Phase = std::fmod(m_Phase + step, 2.0 * M_PI);
        for (int32_t c = 0; c < channels; ++c)
            (*data)[uint32_t(frame * channels + c)] = value;
    }
}

void AudioTone::Reflect(calvex::ClassBuilder<AudioTone>& r)
{
    r.Field("frequency", &AudioTone::frequency, calvex::FA::Public);
    r.Field("m_Phase", &AudioTone::m_Phase, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &AudioTone::Ctor);
    r.Method("OnAudioFilterRead", &AudioTone::OnAudioFilterRead);
}
