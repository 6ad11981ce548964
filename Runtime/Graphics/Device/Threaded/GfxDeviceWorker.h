#pragma once

#include "Runtime/Core/Streams/RingStreamBuffer.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/Device/Threaded/GfxWorkerSignals.h"

#include <cstdint>
#include <vector>

class GfxDevice;

// The other end of the threaded client's main stream: reads one command at
// a time and carries it out on the real back end, on a thread of its own
// named "OrvelGfxDeviceWorker" that holds the graphics context. It answers
// the client through the client's GfxWorkerSignals (acknowledgements,
// presents, fences). The stream and the signals belong to the client and
// outlive the worker; the worker owns the back end it creates.
//
// A command it has no handler for cannot be skipped (commands carry no
// length), so it logs the command once and fails: nothing more is executed
// from the stream and every wait of the client returns at once. Inside a
// display list (10105 plays one, 10106 ends it; at most kMaxDisplayListDepth
// deep) such a command only ends that list.
class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    GfxDeviceWorker(RingStreamBuffer& mainStream, GfxWorkerSignals& signals);
    // Joins the thread; the destroying thread becomes the render thread and
    // destroys the back end.
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates and registers the back end (null when there is none). When
    // threaded, the calling thread gives up the graphics context and the
    // worker thread starts and takes it; otherwise the caller keeps it.
    GfxDevice* Startup(int32_t renderer, bool threaded, int32_t flag);

    // Reads and executes commands until the client's destruction command or a failure.
    void Run();
    // Reads and executes exactly one command; false once the stream cannot be followed.
    bool RunCommand();

    // Plays a display list on the calling thread, straight on the back end,
    // and returns after its end command; holds a reference meanwhile. A list
    // that would nest deeper than kMaxDisplayListDepth is refused (logged).
    void ExecuteDisplayList(ThreadedDisplayList& list);
    int32_t GetDisplayListDepth() const { return m_ListDepth; }
    static constexpr int32_t kMaxDisplayListDepth = 4;

    bool HasQuit() const { return m_Quit; }
    // The back end's statistics as of the last statistics command.
    void CopyFrameStats(GfxDeviceStats& stats);
    bool HasFailed() const { return m_Signals.HasFailed(); }
    bool IsThreaded() const { return m_Threaded; }

private:
    static void* ThreadEntry(void* worker);
    void ReportUnhandledCommand(int32_t lastCommand, int32_t command);
    // The bytes of a payload written by GfxCommandWriter::WritePayload: in
    // place, the caller's by pointer, or streamed into the scratch.
    const void* ReadBulkData(uint32_t size, bool byPointer);
    bool Execute(uint32_t command);
    bool ExecuteCreateSurface(uint32_t command);
    bool ExecuteCallDisplayList();
    // False when the depth is already at the limit (logged); else the
    // reader moves to the list's bytes, which holds `list` until its end.
    bool PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();
    bool ExecuteBufferWrite();
    bool ExecuteDrawBuffers();
    bool ExecutePresent();
    // GfxDeviceWorkerResources.cpp: programs, values, textures, skinning,
    // read-back, names and compute.
    bool ExecuteResourceCommand(uint32_t command);
    bool ExecuteFrameCommand(uint32_t command);
    bool ExecuteDynamicVBOChunk();
    bool ExecuteSetTextures();
    bool ExecuteSetShaderProperties();
    bool ExecuteSetShaders();
    bool ExecuteSkinPose(uint32_t command);
    bool ExecuteSurfacePair(uint32_t command);
    bool ExecuteUpload(uint32_t command);
    bool ExecuteReadback(uint32_t command);
    bool ExecuteName(uint32_t command);
    bool ExecuteCompute(uint32_t command);
    bool ExecuteComputeConstantBuffers(uint32_t command);
    bool ExecuteImmediate(uint32_t command);

    RingStreamBuffer& m_MainStream;
    GfxCommandReader m_Reader;
    GfxWorkerSignals& m_Signals;
    GfxDevice* m_Device = nullptr;
    Thread m_Thread;
    std::vector<uint8_t> m_Scratch;
    std::vector<DrawBuffersRange> m_Ranges;
    // The most vertex streams one draw's record can carry; kept here, as a
    // local array would be cleared on every draw.
    static constexpr int32_t kMaxDrawStreams = 8;
    GfxVertexStream m_Streams[kMaxDrawStreams];
    Mutex m_StatsMutex;
    GfxDeviceStats m_StatsSnapshot;
    bool m_Threaded = false;
    bool m_Quit = false;
    // One reader and one held list per nesting level; allocated once.
    RingStreamBuffer m_ListStreams[kMaxDisplayListDepth];
    ThreadedDisplayList* m_ListStack[kMaxDisplayListDepth] = {};
    int32_t m_ListDepth = 0;
};
