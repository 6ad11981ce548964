// The script component's side of script audio filters: the audio module makes and deletes the filter.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"

skit::DSP* MonoBehaviour::GetOrCreateDSPFromCustomFilter()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        Orvel::GameObject* owner = GetGameObject();
        if (!HasMethod(kSlotAudioFilterRead) || owner == nullptr || !owner->IsActiveInHierarchy())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
        if (m_AudioCustomFilter == nullptr)
            return nullptr;
    }
    return audio->GetOrCreateFilterDSP(m_AudioCustomFilter);
}

skit::DSP* MonoBehaviour::GetDSPFromAudioCustomFilter() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetFilterDSP(m_AudioCustomFilter)
                                                              : nullptr;
}

void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    // Attaching makes the unit of a filter script (its sources and listener find it there); detaching
    // only bypasses an existing one.
    skit::DSP* dsp = bypass ? GetDSPFromAudioCustomFilter() : GetOrCreateDSPFromCustomFilter();
    if (dsp != nullptr)
        audio->SetBypass(dsp, bypass);
}

void MonoBehaviour::DestroyAudioCustomFilter()
{
    AudioCustomFilter* filter = m_AudioCustomFilter;
    if (filter == nullptr)
        return;
    m_AudioCustomFilter = nullptr;
    if (IAudio* audio = GetIAudio())
        audio->DestroyAudioCustomFilter(filter);
}
