#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"

#include <cstdint>
#include <mutex>

namespace skit
{
class System;
}

// The managed float arrays that calls from the kit's threads hand to script
// code: one of 4096 samples for a script clip's sample reader and one sized
// to the kit's DSP block (its length times the output's channel count, which
// the kit's units get) for script filters. Both stay pinned by a GC
// handle until Release. Without a scripting domain no array is made and
// both stay null. The sample-callback lock is held for the whole of a
// reader call, the filter lock for a filter's; creation takes both.
class AudioScriptBuffers
{
public:
    static constexpr uint32_t kSampleCallbackLength = 4096;

    AudioScriptBuffers() = default;
    AudioScriptBuffers(const AudioScriptBuffers&) = delete;
    AudioScriptBuffers& operator=(const AudioScriptBuffers&) = delete;
    ~AudioScriptBuffers() { Release(); }

    // Releases what an earlier creation made, then reads the sizes from `system`.
    void Create(skit::System& system);
    void Release();

    ScriptingArrayPtr GetSampleCallbackArray() const { return m_SampleCallbackArray; }
    ScriptingArrayPtr GetFilterArray() const { return m_FilterArray; }
    uint32_t GetFilterArrayLength() const { return m_FilterArrayLength; }
    ScriptingDomainPtr GetDomain() const { return m_Domain; }
    std::mutex& FilterLock() { return m_FilterLock; }
    std::mutex& SampleCallbackLock() { return m_SampleCallbackLock; }

private:
    ScriptingArrayPtr m_SampleCallbackArray = nullptr;
    ScriptingGCHandle m_SampleCallbackHandle = 0;
    ScriptingArrayPtr m_FilterArray = nullptr;
    ScriptingGCHandle m_FilterHandle = 0;
    uint32_t m_FilterArrayLength = 0;
    ScriptingDomainPtr m_Domain = nullptr;
    std::mutex m_FilterLock;
    std::mutex m_SampleCallbackLock;
};

// Attaches a thread other than the main one to the scripting domain for the
// lifetime of the guard, so that a kit callback may call script code.
class AudioScriptThreadScope
{
public:
    explicit AudioScriptThreadScope(ScriptingDomainPtr domain);
    ~AudioScriptThreadScope();
    AudioScriptThreadScope(const AudioScriptThreadScope&) = delete;
    AudioScriptThreadScope& operator=(const AudioScriptThreadScope&) = delete;

private:
    bool m_Attached = false;
};
