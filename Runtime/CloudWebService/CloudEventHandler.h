#pragma once

#include "Runtime/CloudWebService/DataBlock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace OrvelEngine::CloudWebService
{

class CloudEvent;
class ICloudJobScheduler;

// Told of blocks as they fill: started when a block first reached the disk
// while still open, closed when it is complete (the listener may take it).
class IDataProducerListener
{
public:
    virtual void OnBlockStarted(DataBlock& block) = 0;
    virtual void OnBlockClosed(DataBlock& block) = 0;

protected:
    ~IDataProducerListener() = default;
};

// Groups queued events into at most four blocks and closes a block when it
// is full, when its flush interval passed, when an event asks for it or when
// the handler stops. Events are added on the scheduler's thread; Start,
// Pause, Stop, QueueEvent and Update run on the main thread.
class CloudEventHandler
{
public:
    enum State : uint32_t
    {
        kUninitialized = 0,
        kStarted = 1,
        kPaused = 2,
        kStopped = 3, // also right after Initialize
    };
    static constexpr uint32_t kBlockCount = 4;
    static constexpr uint32_t kNoBlock = kBlockCount;

    CloudEventHandler() = default;
    CloudEventHandler(const CloudEventHandler&) = delete;
    CloudEventHandler& operator=(const CloudEventHandler&) = delete;

    bool Initialize(const std::string& archivePath, ICloudJobScheduler* scheduler);
    bool Uninitialize();
    bool Start(const std::string& sessionInfo, int32_t maxEventsPerBlock, int32_t flushIntervalSeconds);
    bool Pause(bool closeCurrent);
    bool Stop();
    // False outside the started and paused states, and for a text holding a
    // line feed (it would come back from disk as two events).
    bool QueueEvent(CloudEvent* event);
    // The flush timer, every frame on the main thread.
    void Update();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    State GetState() const { return State(m_State.load()); }
    DataBlock& GetBlock(uint32_t index) { return m_Blocks[index]; }
    // Events dropped since the last Start because all four blocks were held.
    int32_t GetDroppedEventCount() const { return m_Dropped.load(); }

private:
    struct TimerJob;
    static void AddQueuedEventsJob(void* data);
    static void CloseCurrentJob(void* data);
    static void TimerCloseJob(void* data);

    void AddEvent(CloudEvent* event);
    DataBlock* AcquireBlock();
    void CloseBlock(DataBlock& block);
    void ReportDropped();
    bool IsRunning() const
    {
        uint32_t state = m_State.load();
        return state == kStarted || state == kPaused;
    }

    std::atomic<uint32_t> m_State{kUninitialized};
    // A start after a pause changes these while queued events are still being added.
    std::atomic<int32_t> m_MaxEventsPerBlock{0};
    std::atomic<int32_t> m_FlushIntervalSeconds{0};
    std::mutex m_SessionLock;
    std::string m_SessionInfo;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    DataBlock m_Blocks[kBlockCount];
    std::atomic<uint32_t> m_CurrentIndex{kNoBlock};
    // Queued events in order, taken by the one job scheduled while the list was empty.
    std::mutex m_QueueLock;
    std::vector<CloudEvent*> m_Queued;
    std::atomic<uint32_t> m_FlushPending{0};
    std::atomic<uint64_t> m_ArmedKey{0};
    uint64_t m_SeenKey = 0;
    double m_SeenTime = 0;
    std::atomic<int32_t> m_Dropped{0};
    bool m_DropReported = false;
};

} // namespace OrvelEngine::CloudWebService
