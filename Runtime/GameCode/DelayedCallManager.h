#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"

#include <cstddef>
#include <cstdint>
#include <set>

// Calls a function for an object later, from the player loop's passes
// (manager slot 8). Records wait in one queue ordered by due time (equal
// times in scheduling order). A record whose object is gone when it falls due
// is dropped: only its clean-up runs. Main thread only.
using DelayedCallback = void (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
using DelayedCallPredicate = bool (*)(void* userData, void* predicateData);

// Mode bits: a record runs in a pass whose mode shares a bit with its own.
enum DelayedCallMode : uint32_t
{
    kRunFixedFrameRate = 0x1,   // each fixed step; due time on the fixed-step clock
    kRunDynamicFrameRate = 0x2, // after the updates and after the late updates; frame clock
    kRunStartupFrame = 0x4,     // at the start of the frame
    kWaitForNextFrame = 0x8,    // never in the frame in which it was scheduled or repeated
    kAfterLoadingCompleted = 0x10,
    kEndOfFrame = 0x20,
    kRunOnClearAll = 0x40, // its callback still runs when the manager is cleared at shutdown
};

struct DelayedCallRecord
{
    double time;
    int32_t frame; // -1: any frame
    float repeatRate;
    bool repeat;
    void* userData;
    DelayedCallback callback;
    DelayedCallCleanup cleanup; // may be null; called once when the record leaves for good
    int32_t instanceID;
    uint32_t mode;
    int32_t timeStamp; // the pass counter when it was scheduled

    bool operator<(const DelayedCallRecord& other) const { return time < other.time; }
};

class DelayedCallManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 98;

    DelayedCallManager(int32_t label, CreationMode mode);
    // Frees the records without calling anything.
    ~DelayedCallManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // ClearAll, then the manager's own clean-up.
    void PrepareForDestroy() override;

    // A negative delay makes the record due at once. The caller passes a
    // callback and a mode with at least one pass bit.
    void CallDelayed(DelayedCallback callback, int32_t instanceID, void* userData, DelayedCallCleanup cleanup,
                     uint32_t mode, float delay, float repeatRate);
    // Removes the records of the object with this callback (and, with a
    // predicate, whose user data it accepts); each one's clean-up runs.
    void CancelCallDelayed(int32_t instanceID, DelayedCallback callback,
                           DelayedCallPredicate predicate = nullptr, void* predicateData = nullptr);
    void CancelCallDelayedEither(int32_t instanceID, DelayedCallback first, DelayedCallback second);
    bool HasDelayedCall(int32_t instanceID, DelayedCallback callback,
                        DelayedCallPredicate predicate = nullptr, void* predicateData = nullptr) const;

    // One pass: runs the due records whose mode shares a bit with passMode.
    // Callbacks may schedule records (they wait for a later pass) and cancel any.
    virtual void Update(uint32_t passMode);
    // Runs the callbacks of kRunOnClearAll records whose objects exist and every clean-up; empties the queue.
    void ClearAll();

    size_t GetQueuedCount() const { return m_Queue.size(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    using Queue = std::multiset<DelayedCallRecord, std::less<DelayedCallRecord>,
                                LabelledAllocator<DelayedCallRecord, kMemManager>>;
    using Iterator = Queue::iterator;

    // Enough for the records one pass removes and schedules again in a busy
    // frame; beyond it removed nodes are freed.
    static constexpr size_t kMaxSpareNodes = 32;

    template <typename Matches> void CancelMatching(Matches matches);
    // Queues a record in a node left by an earlier removal when there is one.
    void Insert(const DelayedCallRecord& record);
    // Leaves the queue; the running pass moves on first when it was to look at this record next.
    void Remove(Iterator record);

    Queue m_Queue;
    // Nodes of removed records, kept so that a call rescheduled every pass
    // (a coroutine step) does not allocate one node per pass.
    Queue::node_type m_SpareNodes[kMaxSpareNodes];
    size_t m_SpareCount = 0;
    Iterator m_NextIterator;
    int32_t m_PassCounter = 0;
};

// The manager of slot 8.
DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// The clocks delayed calls are due by. The time manager's registration
// installs its reading; without it, or while no time manager exists, every
// time and the frame count are 0.
struct DelayedCallClock
{
    double fixedTime = 0.0;
    double frameTime = 0.0;
    double currentTime = 0.0;
    int32_t frameCount = 0;
};
using DelayedCallClockReader = DelayedCallClock (*)();
void SetDelayedCallClock(DelayedCallClockReader read);

void RegisterClass_DelayedCallManager();
