#pragma once

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"

#include <atomic>
#include <cstdint>
#include <vector>

class GfxCommandReader;
class GfxCommandWriter;

// A recorded run of command-stream commands, ending with 10106, that a
// client plays again as often as wanted (GfxDeviceClient::BeginRecording /
// EndRecording / CallDisplayList). Shared between the main thread and the
// render worker by reference count: it starts at 1 (the owner's), every play
// holds one more until its end command, and an outer list holds one on every
// list called while it was recorded. Release may destroy it on any thread.
//
// Shader values that did not come from the draw's own sheet carry patches:
// each play rewrites them, from the sheet given to the call (a global-sheet
// offset, else a lookup by name) or the current built-in values, before the
// commands run. A threaded play carries the values in its 10105 command and
// the worker copies them in; an unthreaded play patches in place.
class ThreadedDisplayList
{
public:
    ThreadedDisplayList(const void* bytes, uint32_t size, const uint8_t (&stageActive)[kShaderStageCount],
                        uint8_t programsSet, int32_t stencilRef, std::vector<ThreadedDisplayList*> nested,
                        const ValuePatchLists& patches);
    ThreadedDisplayList(const ThreadedDisplayList&) = delete;
    ThreadedDisplayList& operator=(const ThreadedDisplayList&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the list.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    uint8_t* GetBytes() { return m_Bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Bytes.size()); }
    const uint8_t* GetStageActive() const { return m_StageActive; }
    bool ProgramsSet() const { return m_ProgramsSet != 0; }
    int32_t GetStencilRef() const { return m_StencilRef; }
    const ValuePatchLists& GetPatches() const { return m_Patches; }

    // The patch values of one play, per kind in the order float, vector,
    // matrix, texture, buffer, each kind one reservation. Main thread.
    void WritePatchValues(GfxCommandWriter& writer, const ShaderPropertySheet* sheet,
                          const BuiltinShaderParamValues& builtins) const;
    // The values as they stand in the recorded bytes, in the same layout;
    // only while no worker can be writing them (before the first play).
    void WriteRecordedValues(GfxCommandWriter& writer) const;
    // The same values written straight into the recorded bytes.
    void PatchInPlace(const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins);
    // Copies the values WritePatchValues wrote into the recorded bytes;
    // false when the reader ends first.
    bool ReadPatchValues(GfxCommandReader& reader);
    // The bytes WritePatchValues writes.
    uint32_t GetPatchValueSize() const;

private:
    ~ThreadedDisplayList();

    std::atomic<int32_t> m_RefCount{1};
    std::vector<uint8_t> m_Bytes;
    std::vector<ThreadedDisplayList*> m_Nested;
    ValuePatchLists m_Patches;
    uint8_t m_StageActive[kShaderStageCount] = {};
    uint8_t m_ProgramsSet;
    int32_t m_StencilRef;
};
