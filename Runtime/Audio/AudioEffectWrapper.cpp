/*
 * Turns an effect definition into a kit DSP description and routes the kit's callbacks back to the
 * definition's functions. Describe builds one reference-counted description per wrapper; CreateDSP
 * makes a state for each unit and hands it to the kit as user data, from which the callbacks find
 * it again. ReleaseCallback frees that state, so a unit of an untracked wrapper can outlive the
 * wrapper, while a tracking wrapper releases its units when destroyed. GetRegisteredAudioEffects
 * keeps a caller's list of tracking wrappers in step with the plugin registry.
 */
#include "Runtime/Audio/AudioEffectWrapper.h"

#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioPluginRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace skit;

// Shared by a wrapper and its states; freed with the last reference.
struct AudioEffectDescription
{
    // Starts at 1 for the wrapper, and CreateDSP adds one per state. It is a plain int, so
    // references must not be taken and dropped on two threads at once.
    int references = 1;
    FMOD_DSP_DESCRIPTION kit{};
    AudioEffectDefinition definition{};
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<FMOD_DSP_PARAMETERDESC> kitParameters;
    // Owns the strings that the description pointers in kitParameters refer to, so it must not
    // grow past its reserved size once those pointers are taken.
    std::vector<std::string> texts;

    void Release()
    {
        if (--references == 0)
            delete this;
    }
};

// The effect's state and what the adapter keeps behind it.
struct AudioEffectInstance : AudioEffectState
{
    AudioEffectDescription* description = nullptr;
    // Null when the wrapper does not track. It points into the wrapper itself, so a state that has
    // it must be freed before the wrapper is.
    std::vector<AudioEffectInstance*>* ring = nullptr; // the tracking wrapper's units
    // Set after createDSP has succeeded, so it is still null while CreateCallback runs.
    DSP* unit = nullptr;
};

namespace
{
AudioEffectInstance* StateOf(FMOD_DSP_STATE* state)
{
    void* user = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&user) != FMOD_OK)
        return nullptr;
    // CreateDSP stored the pointer as AudioEffectState*, so the void* must go back through that
    // base before the downcast to the instance.
    return static_cast<AudioEffectInstance*>(static_cast<AudioEffectState*>(user));
}

// Copies the host record into the state. The low two flag bits come from the host and the others
// stay the unit's own: state flags 13 with host flags 2 give (13 & ~3) | 2 = 14.
void Refresh(AudioEffectInstance& state)
{
    const AudioHostRecord& host = *state.host;
    state.flags = (state.flags & ~3u) | (host.flags.load(std::memory_order_relaxed) & 3u);
    // The acquire load pairs with the master DSP's fetch_add on the same clock.
    state.currentDSPTick = host.dspClock.load(std::memory_order_acquire);
    state.sampleRate = host.sampleRate.load(std::memory_order_relaxed);
    state.dspBufferSize = host.dspBufferSize.load(std::memory_order_relaxed);
}

// Definition functions answer 0 for success. Every other value becomes the same kit error, so the
// effect's own code is lost here.
FMOD_RESULT Answer(int32_t result)
{
    return result == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

// Frees the state and what hangs on it, but not the kit unit. The description's reference is
// dropped before the state is deleted because the pointer to it lives in the state.
void FreeState(AudioEffectInstance* state)
{
    if (state->ring != nullptr)
        std::erase(*state->ring, state);
    delete state->spatializerData;
    state->description->Release();
    delete state;
}

FMOD_RESULT CreateCallback(FMOD_DSP_STATE* kitState)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // Done before the definition's create runs, so that it can already read the sample rate and
    // buffer size.
    Refresh(*state);
    const AudioEffectDefinition& definition = state->description->definition;
    if ((definition.flags & AudioEffectDefinition::kSpatializer) != 0 && state->spatializerData == nullptr)
    {
        state->spatializerData = new AudioSpatializerData{};
        // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix.
        for (int i = 0; i < 4; ++i)
            state->spatializerData->listenerMatrix[i * 5] = state->spatializerData->sourceMatrix[i * 5] =
                1.0f;
    }
    // The state is not freed on this path: CreateDSP still holds it and frees it when createDSP
    // reports the failure.
    if (definition.create != nullptr && definition.create(state) != 0)
        return FMOD_ERR_UNSUPPORTED;
    kitState->plugindata = state;
    return FMOD_OK;
}

FMOD_RESULT ReleaseCallback(FMOD_DSP_STATE* kitState)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // With the user data cleared, StateOf answers null to a later callback on this unit instead of
    // a pointer to freed memory.
    kitState->instance->setUserData(nullptr);
    const AudioEffectDefinition& definition = state->description->definition;
    // Must come before FreeState, which may drop the last reference to the description that
    // `definition` refers to.
    FMOD_RESULT result = definition.release != nullptr ? Answer(definition.release(state)) : FMOD_OK;
    FreeState(state);
    return result;
}

FMOD_RESULT ResetCallback(FMOD_DSP_STATE* kitState)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    auto reset = state->description->definition.reset;
    return reset != nullptr ? Answer(reset(state)) : FMOD_OK;
}

FMOD_RESULT ReadCallback(FMOD_DSP_STATE* kitState, float* in, float* out, unsigned int length, int inChannels,
                         int outChannels)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    Refresh(*state);
    // A side-chain target must not hear a source that stopped feeding it: after a gap its
    // buffer is cleared first, otherwise after this block so the next one starts clean.
    bool sideChain =
        state->sideChainBuffer != nullptr && (state->flags & AudioEffectState::kSideChainTarget) != 0;
    // In continuous play the clock moves by one block between reads. With 1024-frame blocks, ticks
    // 4096 and then 5120 differ by 1024, which is no gap; 4096 and then 8192 differ by 4096, which
    // is one.
    bool gap = state->currentDSPTick - state->previousDSPTick != length;
    // The buffer is counted in floats, not frames: 1024 frames of 2 channels are 2048 floats. It
    // has to be at least that large.
    size_t sideChainFloats = size_t(length) * size_t(inChannels);
    if (sideChain && gap)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + sideChainFloats, 0.0f);
    auto process = state->description->definition.process;
    FMOD_RESULT result =
        process != nullptr ? Answer(process(state, in, out, length, inChannels, outChannels)) : FMOD_OK;
    if (sideChain && !gap)
        std::fill(state->sideChainBuffer, state->sideChainBuffer + sideChainFloats, 0.0f);
    // Stored even when the process function failed, so a failing block is not taken for a gap at
    // the next read.
    state->previousDSPTick = state->currentDSPTick;
    return result;
}

FMOD_RESULT SetPositionCallback(FMOD_DSP_STATE* kitState, unsigned int position)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    auto setPosition = state->description->definition.setPosition;
    return setPosition != nullptr ? Answer(setPosition(state, position)) : FMOD_OK;
}

// Index and value go on as the kit gives them; the ranges in kitParameters are not applied here.
FMOD_RESULT SetParameterCallback(FMOD_DSP_STATE* kitState, int index, float value)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    auto set = state->description->definition.setFloatParameter;
    return set != nullptr ? Answer(set(state, index, value)) : FMOD_OK;
}

FMOD_RESULT GetParameterCallback(FMOD_DSP_STATE* kitState, int index, float* value, char* text)
{
    AudioEffectInstance* state = StateOf(kitState);
    if (state == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    auto get = state->description->definition.getFloatParameter;
    return get != nullptr ? Answer(get(state, index, value, text)) : FMOD_OK;
}

// Copies the name, parameters and texts, so the kit reads them from the description rather than
// from the caller's definition. The function pointers still lead into the provider's code, which
// must stay loaded while a unit exists.
AudioEffectDescription* Describe(const AudioEffectDefinition& definition)
{
    auto* d = new AudioEffectDescription();
    d->definition = definition;
    std::memcpy(d->kit.name, definition.name, sizeof(d->kit.name));
    // A name that fills the whole array loses its last character to the terminator.
    d->kit.name[sizeof(d->kit.name) - 1] = '\0';
    // A null parameter table counts as empty whatever numParameters says.
    uint32_t count = definition.parameters != nullptr ? definition.numParameters : 0;
    d->parameters.assign(definition.parameters, definition.parameters + count);
    // Needed for the c_str pointers taken below: if the vector grew, short strings stored inside
    // their objects would move and leave the earlier pointers dangling.
    d->texts.reserve(count);
    for (const AudioEffectParameterDefinition& p : d->parameters)
    {
        FMOD_DSP_PARAMETERDESC kit{};
        kit.min = p.min;
        kit.max = p.max;
        kit.defaultval = p.defaultValue;
        // The kit keeps 16 characters of each; the definition's own may be unterminated.
        std::memcpy(kit.name, p.name, sizeof(kit.name));
        std::memcpy(kit.label, p.unit, sizeof(kit.label));
        kit.description = d->texts.emplace_back(p.description != nullptr ? p.description : "").c_str();
        d->kitParameters.push_back(kit);
    }
    d->kit.numparameters = static_cast<int>(count);
    // Taken after the loop, since push_back may move the array while it grows.
    d->kit.paramdesc = d->kitParameters.empty() ? nullptr : d->kitParameters.data();
    d->kit.create = CreateCallback;
    d->kit.release = ReleaseCallback;
    d->kit.reset = ResetCallback;
    d->kit.read = ReadCallback;
    d->kit.setposition = SetPositionCallback;
    d->kit.setparameter = SetParameterCallback;
    d->kit.getparameter = GetParameterCallback;
    return d;
}
} // namespace

AudioEffectWrapper* AudioEffectWrapper::Create(const AudioEffectDefinition& definition, bool trackInstances)
{
    auto* wrapper = new AudioEffectWrapper();
    wrapper->m_Description = Describe(definition);
    wrapper->m_Tracking = trackInstances;
    return wrapper;
}

void AudioEffectWrapper::Destroy(AudioEffectWrapper* wrapper)
{
    if (wrapper == nullptr)
        return;
    // Each release runs the release callback, which takes the state out of the list.
    while (!wrapper->m_Instances.empty())
    {
        AudioEffectInstance* state = wrapper->m_Instances.back();
        DSP* unit = state->unit;
        if (unit->release() != FMOD_OK)
            FreeState(state);
    }
    // Gives up the wrapper's own reference. Untracked units still hold theirs, so the description
    // lives on until the last of them is released.
    wrapper->m_Description->Release();
    delete wrapper;
}

// Prepares the state completely before asking the kit for a unit, because CreateCallback needs it
// while createDSP runs. The side-chain buffer and effect data are stored as given and are not
// freed with the state.
DSP* AudioEffectWrapper::CreateDSP(System* system, float* sideChainBuffer, void* effectData,
                                   AudioSpatializerData** spatializerData)
{
    auto* state = new AudioEffectInstance();
    state->structSize = sizeof(AudioEffectState);
    state->sideChainBuffer = sideChainBuffer;
    state->effectData = effectData;
    state->host = &GetAudioHostRecord();
    state->hostApiVersion = AudioEffectState::kHostApiVersion;
    // ReadCallback clears the side-chain buffer when both this flag and a buffer are present.
    if ((m_Description->definition.flags & AudioEffectDefinition::kSideChainTarget) != 0)
        state->flags |= AudioEffectState::kSideChainTarget;
    state->description = m_Description;
    // Taken before anything can fail, as FreeState drops one reference on every path.
    ++m_Description->references;
    if (m_Tracking)
    {
        state->ring = &m_Instances;
        m_Instances.push_back(state);
    }
    // The kit description is shared by all units of this wrapper, so the user data is rewritten
    // before each createDSP. Two calls at once on one wrapper would mix up their states.
    m_Description->kit.userdata = static_cast<AudioEffectState*>(state);
    DSP* unit = nullptr;
    if (system == nullptr || system->createDSP(&m_Description->kit, &unit) != FMOD_OK)
    {
        FreeState(state);
        return nullptr;
    }
    state->unit = unit;
    // The data exists once CreateCallback has run for a spatializer. For other effects the
    // caller's pointer is left as it was.
    if (spatializerData != nullptr && state->spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return unit;
}

const AudioEffectDefinition& AudioEffectWrapper::GetDefinition() const
{
    return m_Description->definition;
}

const FMOD_DSP_DESCRIPTION& AudioEffectWrapper::GetKitDescription() const
{
    return m_Description->kit;
}

// Counts tracked units, so an untracked wrapper answers 0 however many it has made.
size_t AudioEffectWrapper::GetInstanceCount() const
{
    return m_Instances.size();
}

// Works by mark and sweep: every wrapper is marked absent, those whose definition is still
// provided are marked present, and the rest are destroyed. Pointers to wrappers taken from the
// list earlier may therefore be dead after a call.
size_t GetRegisteredAudioEffects(std::vector<AudioEffectWrapper*>& list, bool audioDisabled)
{
    if (audioDisabled)
        return 0;
    for (AudioEffectWrapper* wrapper : list)
        wrapper->present = false;
    for (const AudioPlugin& plugin : GetAudioPlugins())
    {
        AudioEffectDefinition** definitions = nullptr;
        int count = plugin.provider != nullptr ? plugin.provider(&definitions) : 0;
        for (int i = 0; i < count && definitions != nullptr; ++i)
        {
            const AudioEffectDefinition& definition = *definitions[i];
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](AudioEffectWrapper* w) {
                                         // The name is the identity of an effect. A known name
                                         // keeps its existing wrapper and the definition copied
                                         // back then, and two definitions with the same name share
                                         // one wrapper. The bound covers names without a
                                         // terminator.
                                         return std::strncmp(w->GetDefinition().name, definition.name,
                                                             sizeof(definition.name)) == 0;
                                     });
            if (same != list.end())
                (*same)->present = true;
            else
            {
                list.push_back(AudioEffectWrapper::Create(definition, true));
                list.back()->present = true;
            }
        }
    }
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->present)
        {
            ++i;
            continue;
        }
        AudioEffectWrapper::Destroy(list[i]);
        // The last wrapper fills the hole and `i` stays put, so the moved one is examined next.
        // The order is not kept: A, B, C without A becomes C, B.
        list[i] = list.back();
        list.pop_back();
    }
    return list.size();
}

// Appends in the order of `registered` and does not clear `out` first.
void GetSpatializerEffects(const std::vector<AudioEffectWrapper*>& registered,
                           std::vector<AudioEffectWrapper*>& out)
{
    for (AudioEffectWrapper* wrapper : registered)
        if ((wrapper->GetDefinition().flags & AudioEffectDefinition::kSpatializer) != 0)
            out.push_back(wrapper);
}
