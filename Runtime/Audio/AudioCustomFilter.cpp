/*
 * Puts a script component's audio callback into the kit's mixing chain. Each filter owns at most
 * one DSP unit, whose user data points back at the filter; the read callback and the lookup by
 * unit both start from that pointer. The main thread creates, bypasses and releases the unit,
 * while the mixing thread copies each block into a managed array, invokes the script and copies
 * the result out. The two sides meet in the atomic running flag, and the script buffers must exist
 * before the first block is read.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>
#include <mutex>

using namespace skit;

#define FILTER_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/AudioCustomFilter", call)

namespace
{
// The list is built on first use, so it does not depend on the order in which other statics are
// initialised. It has no lock of its own.
std::vector<AudioCustomFilter*>& Filters()
{
    static std::vector<AudioCustomFilter*> filters;
    return filters;
}
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner) : m_Owner(owner)
{
    // Listed even if no unit can be made now; GetOrCreateDSP tries again later.
    Filters().push_back(this);
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The unit goes first, because its user data is this filter's address.
    Release();
    std::vector<AudioCustomFilter*>& filters = Filters();
    std::erase(filters, this);
    // Erasing keeps the vector's capacity, so the storage is given up separately once the last
    // filter is gone.
    if (filters.empty())
        filters.shrink_to_fit();
}

const std::vector<AudioCustomFilter*>& AudioCustomFilter::All()
{
    return Filters();
}

AudioCustomFilter* AudioCustomFilter::FromDSP(DSP* dsp)
{
    void* user = nullptr;
    if (dsp == nullptr || dsp->getUserData(&user) != FMOD_OK || user == nullptr)
        return nullptr;
    // Another unit's user data could point to anything, so it is only compared with the listed
    // filters and not dereferenced. The second test rejects a filter that does not currently hold
    // this unit.
    for (AudioCustomFilter* filter : Filters())
        if (filter == user && filter->m_DSP == dsp)
            return filter;
    return nullptr;
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (m_DSP != nullptr || manager == nullptr || manager->IsAudioDisabled() ||
        manager->GetFMODSystem() == nullptr)
        return;
    // The callback's arrays are made here, on the main thread, before the mixing thread first needs them.
    manager->GetScriptBuffers();
    FMOD_DSP_DESCRIPTION description{};
    description.read = &ReadCallback;
    description.userdata = this;
    DSP* dsp = nullptr;
    FMOD_RESULT result = manager->GetFMODSystem()->createDSP(&description, &dsp);
    FILTER_CHECK(result);
    if (result != FMOD_OK || dsp == nullptr)
        return;
    m_DSP = dsp;
    // Needs m_DSP set already, since SetBypass reaches the unit through it.
    SetBypass(true);
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
    {
        CreateDSP();
        // A unit made for a component already attached (the kit was not running when it attached, or
        // the unit was released since) runs at once, as it would have from the attach.
        if (m_DSP != nullptr && m_Owner != nullptr && m_Owner->IsAddedToManager())
            SetBypass(false);
    }
    return m_DSP;
}

void AudioCustomFilter::Release()
{
    if (m_DSP == nullptr)
        return;
    if (AudioSource* source = m_PlayedBy)
    {
        // Cleared before the call, so whatever Stop runs no longer finds a playing source here.
        // The source stops before its unit is released.
        m_PlayedBy = nullptr;
        source->Stop(true);
    }
    FILTER_CHECK(m_DSP->release());
    m_DSP = nullptr;
    m_UsedByListener = nullptr;
    m_Running.store(false, std::memory_order_release);
}

void AudioCustomFilter::SetBypass(bool bypass)
{
    // Stored even without a unit, and ahead of the kit call, so when bypassing, a block that still
    // arrives is turned away by the flag. The release store pairs with the acquire load in
    // ReadCallback.
    m_Running.store(!bypass, std::memory_order_release);
    if (m_DSP != nullptr)
        FILTER_CHECK(m_DSP->setBypass(bypass));
}

FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length,
                                            int inChannels, int)
{
    void* user = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&user) != FMOD_OK ||
        user == nullptr)
        return FMOD_OK;
    auto* filter = static_cast<AudioCustomFilter*>(user);
    // A detached component's unit passes its input on untouched.
    if (!filter->m_Running.load(std::memory_order_acquire) || filter->m_Owner == nullptr || inChannels <= 0)
        return FMOD_OK;
    MonoBehaviour& owner = *filter->m_Owner;
    ScriptingMethodPtr method = owner.GetMethod(kSlotAudioFilterRead);
    AudioManager* manager = GetAudioManagerIfExists();
    // Only fetches buffers that already exist; CreateDSP had them made on the main thread.
    AudioScriptBuffers* buffers = manager != nullptr ? manager->GetScriptBuffersIfExists() : nullptr;
    ScriptingClassPtr single = GetCommonScriptingClasses().single;
    if (method.method == nullptr || buffers == nullptr || buffers->GetDomain() == nullptr ||
        single == nullptr)
        return FMOD_OK;
    // The thread is attached before any managed array is touched. Destruction runs in reverse, so
    // the lock is released before the attachment ends.
    AudioScriptThreadScope attach(buffers->GetDomain());
    std::lock_guard lock(buffers->FilterLock());
    // Counts samples over all channels: 1024 frames of 2 channels give 2048 floats, or 8192 bytes
    // to copy.
    const uint32_t count = length * uint32_t(inChannels);
    calvex::Ref<calvex::ArrayBase> array(buffers->GetFilterArray());
    // The shared array serves only a block of exactly its length; any other count gets a new array
    // for this call.
    if (array.IsNull() || GetScriptingArrayLength(array.Get()) != count)
        array = calvex::Ref<calvex::ArrayBase>(NewScriptingArray(single, sizeof(float), count));
    if (array.IsNull())
        return FMOD_OK;
    auto* samples = static_cast<float*>(GetScriptingArrayElementPtr(array.Get(), 0, sizeof(float)));
    std::memcpy(samples, in, size_t(count) * sizeof(float));
    // Without a managed instance the script is skipped and the copied input goes straight to the
    // output.
    if (ScriptingObjectPtr target = owner.GetInstance())
    {
        ScriptingInvocation invocation(method);
        invocation.target = target;
        invocation.objectInstanceIDContextForException = owner.GetInstanceID();
        invocation.resultUnused = true;
        invocation.arguments.AddArray(array.Get());
        invocation.arguments.AddInt(inChannels);
        // What the script raises is logged against the component, and the block goes on as it came in.
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        if (exception != nullptr)
            return FMOD_OK;
    }
    // Whatever the script did with the array (kept it, wrote nothing), only this block's count is read back.
    std::memcpy(out, samples, size_t(count) * sizeof(float));
    return FMOD_OK;
}
