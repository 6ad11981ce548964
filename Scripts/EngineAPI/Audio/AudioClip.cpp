/*
 * Holds the two callbacks of a script-generated clip and lets the engine invoke them by name; the
 * length comes from the native clip. The callbacks are stored as plain object references and
 * turned back into typed delegates on each read.
 */
#include "Scripts/EngineAPI/Audio/AudioClip.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::DelegateList;
using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<float(calvex::MObject*)> s_GetLength{"OrvelEngine.AudioClip::get_length()"};
} // namespace

void AudioClip::Reflect(calvex::ClassBuilder<AudioClip>& r)
{
    r.Field("m_PCMReaderCallback", &AudioClip::m_PCMReaderCallback, calvex::FA::Private);
    r.Field("m_PCMSetPositionCallback", &AudioClip::m_PCMSetPositionCallback, calvex::FA::Private);
    r.Property("length", &AudioClip::get_length);
    r.Method("InvokePCMReaderCallback_Internal", &AudioClip::InvokePCMReaderCallback_Internal, Public);
    r.Method("InvokePCMSetPositionCallback_Internal", &AudioClip::InvokePCMSetPositionCallback_Internal,
             Public);
}

float AudioClip::get_length()
{
    return s_GetLength(this);
}

AudioClip::PCMReaderCallback AudioClip::GetPCMReaderCallback() const
{
    // The cast is unchecked, so the field may hold only null or a delegate list, which is what the
    // setter stores. Code that writes the field in another way must keep to this.
    return PCMReaderCallback::FromList(
        Ref<DelegateList>(static_cast<DelegateList*>(m_PCMReaderCallback.Get())));
}

void AudioClip::SetPCMReaderCallback(PCMReaderCallback callback)
{
    m_PCMReaderCallback = Ref<calvex::MObject>(callback.List().Get());
}

AudioClip::PCMSetPositionCallback AudioClip::GetPCMSetPositionCallback() const
{
    return PCMSetPositionCallback::FromList(
        Ref<DelegateList>(static_cast<DelegateList*>(m_PCMSetPositionCallback.Get())));
}

void AudioClip::SetPCMSetPositionCallback(PCMSetPositionCallback callback)
{
    m_PCMSetPositionCallback = Ref<calvex::MObject>(callback.List().Get());
}

void AudioClip::InvokePCMReaderCallback_Internal(Ref<calvex::Array<float>> data)
{
    // The delegate is read once into a local, so the test and the call use the same one even if a
    // script replaces the field in between. That matters because this runs on the mixing thread.
    PCMReaderCallback callback = GetPCMReaderCallback();
    if (!callback.IsEmpty())
        callback(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    PCMSetPositionCallback callback = GetPCMSetPositionCallback();
    if (!callback.IsEmpty())
        callback(position);
}
} // namespace OrvelEngine
