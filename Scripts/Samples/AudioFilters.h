#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// The Audio sample's script filters: AudioHalver halves every block that
// passes its object's audio; AudioTone writes a sine of `frequency` Hz and
// amplitude 0.5 at the output's 44100 Hz over whatever came in, so a source
// without a clip plays it.
class AudioHalver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AudioHalver, OrvelEngine::MonoBehaviour);

public:
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels);
};

class AudioTone : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AudioTone, OrvelEngine::MonoBehaviour);

public:
    float frequency; // set in the scene

    void Ctor();
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t channels);

private:
    double m_Phase;
};
