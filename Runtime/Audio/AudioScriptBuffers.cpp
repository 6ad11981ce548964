#include "Runtime/Audio/AudioScriptBuffers.h"

#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingThreadAttachments.h"

#include <algorithm>

namespace
{
ScriptingArrayPtr NewFloatArray(uint32_t length, ScriptingGCHandle& handle)
{
    ScriptingClassPtr single = GetCommonScriptingClasses().single;
    if (single == nullptr || length == 0)
        return nullptr;
    ScriptingArrayPtr array = NewScriptingArray(single, sizeof(float), length);
    handle = array != nullptr ? NewScriptingGCHandle(array) : 0;
    return array;
}
} // namespace

void AudioScriptBuffers::Create(skit::System& system)
{
    Release();
    std::scoped_lock lock(m_FilterLock, m_SampleCallbackLock);
    unsigned int blockLength = 0;
    int blockCount = 0;
    int rate = 0;
    skit::FMOD_SOUND_FORMAT format{};
    int outputChannels = 0;
    if (system.getDSPBufferSize(&blockLength, &blockCount) != skit::FMOD_OK ||
        system.getSoftwareFormat(&rate, &format, &outputChannels, nullptr, nullptr, nullptr) != skit::FMOD_OK)
        blockLength = 0;
    m_Domain = GetScriptingDomain();
    if (m_Domain == nullptr)
        return;
    m_SampleCallbackArray = NewFloatArray(kSampleCallbackLength, m_SampleCallbackHandle);
    // The kit hands its units blocks of the output's channel count: an array of that size serves every
    // steady block, where one sized for the widest input never matched and each block made a new one.
    m_FilterArrayLength = blockLength * uint32_t(std::max(outputChannels, 0));
    m_FilterArray = NewFloatArray(m_FilterArrayLength, m_FilterHandle);
}

void AudioScriptBuffers::Release()
{
    std::scoped_lock lock(m_FilterLock, m_SampleCallbackLock);
    for (ScriptingGCHandle* handle : {&m_SampleCallbackHandle, &m_FilterHandle})
    {
        if (*handle != 0)
            FreeScriptingGCHandle(*handle);
        *handle = 0;
    }
    m_SampleCallbackArray = nullptr;
    m_FilterArray = nullptr;
    m_FilterArrayLength = 0;
    m_Domain = nullptr;
}

AudioScriptThreadScope::AudioScriptThreadScope(ScriptingDomainPtr domain)
{
    // The main thread is attached for the whole run; the kit's threads only while they call in.
    if (domain != nullptr && !Thread::CurrentThreadIsMainThread())
        m_Attached = AttachCurrentThreadToScripting(domain) != ThreadId{};
}

AudioScriptThreadScope::~AudioScriptThreadScope()
{
    if (m_Attached)
        DetachCurrentThreadFromScripting();
}
