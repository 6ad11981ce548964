#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/EngineAPI.h"

// An audio clip as scripts see it: its length, and the two callbacks of a
// clip whose samples a script generates (null unless set). The engine calls
// the two invokers by name from the sound system's mixing thread; each does
// nothing while its callback is unset.
namespace OrvelEngine
{
class AudioClip : public Object
{
    CALVEX_CLASS(AudioClip, Object);

public:
    // Fills the array with the next samples.
    using PCMReaderCallback = calvex::Delegate<void(calvex::Ref<calvex::Array<float>>)>;
    // The playback position moved to this sample.
    using PCMSetPositionCallback = calvex::Delegate<void(int32_t)>;

    // Seconds; a destroyed clip raises a null-reference exception.
    float get_length();
    PCMReaderCallback GetPCMReaderCallback() const;
    void SetPCMReaderCallback(PCMReaderCallback callback);
    PCMSetPositionCallback GetPCMSetPositionCallback() const;
    void SetPCMSetPositionCallback(PCMSetPositionCallback callback);
    void InvokePCMReaderCallback_Internal(calvex::Ref<calvex::Array<float>> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    calvex::Ref<calvex::MObject> m_PCMReaderCallback;
    calvex::Ref<calvex::MObject> m_PCMSetPositionCallback;
};
} // namespace OrvelEngine
