/*
 * Keeps callbacks in a queue ordered by due time and runs those that are due, each against an
 * object looked up by instance ID. CallDelayed turns a delay into an absolute time, Update walks
 * the queue from the front, and the cancel functions and ClearAll take records out early.
 * Callbacks may schedule or cancel while a pass is running, so the walk's position lives in
 * m_NextIterator, which Remove and ClearAll keep valid. User data is released through a record's
 * clean-up, which runs once the record has left the queue for good.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <limits>

namespace
{
// Shared by scheduling and by Update, so due times and the current time come from the same source.
DelayedCallClockReader s_ReadClock = nullptr;

DelayedCallClock ReadClock()
{
    return s_ReadClock != nullptr ? s_ReadClock() : DelayedCallClock{};
}

Object* FindRegisteredObject(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return instanceID != 0 && map != nullptr ? map->FindObject(instanceID) : nullptr;
}

} // namespace

// m_NextIterator reads m_Queue here, so the queue must be declared before it in the class.
DelayedCallManager::DelayedCallManager(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_Queue.end())
{
}

// Clears before the base class is torn down, because clearing can still run callbacks and
// clean-ups.
void DelayedCallManager::PrepareForDestroy()
{
    ClearAll();
    GlobalGameManager::PrepareForDestroy();
}

void DelayedCallManager::CallDelayed(DelayedCallback callback, int32_t instanceID, void* userData,
                                     DelayedCallCleanup cleanup, uint32_t mode, float delay, float repeatRate)
{
    const DelayedCallClock clock = ReadClock();
    // The largest double stands for "no base yet". With both rate flags the earlier clock wins:
    // fixed time 1.98 and frame time 2.00 give 1.98, so a delay of 0.5 is due at 2.48.
    double base = std::numeric_limits<double>::max();
    if (mode & kRunFixedFrameRate)
        base = clock.fixedTime;
    if (mode & kRunDynamicFrameRate)
        base = base < clock.frameTime ? base : clock.frameTime;
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) == 0)
        base = clock.currentTime;

    DelayedCallRecord record;
    record.time = static_cast<double>(delay) + base;
    // A waiting call made in frame 10 may run from frame 11 on; -1 sets no frame limit.
    record.frame = (mode & kWaitForNextFrame) ? clock.frameCount + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    record.instanceID = instanceID;
    record.mode = mode;
    // Update skips records stamped with the running pass, so a callback that schedules itself
    // again with no delay waits for a later pass instead of looping.
    record.timeStamp = m_PassCounter;
    Insert(record);
}

void DelayedCallManager::Insert(const DelayedCallRecord& record)
{
    // Equal keys go after the existing ones, so equal times keep scheduling order.
    if (m_SpareCount == 0)
    {
        m_Queue.insert(record);
        return;
    }
    // Reuses a node kept by Remove, which saves an allocation. Its value can be overwritten
    // because the node is outside the queue and its order.
    Queue::node_type node = std::move(m_SpareNodes[--m_SpareCount]);
    node.value() = record;
    m_Queue.insert(std::move(node));
}

void DelayedCallManager::Remove(Iterator record)
{
    // If the record to go is the one Update would visit next, the walk's position moves past it
    // first.
    if (record == m_NextIterator)
        ++m_NextIterator;
    Queue::node_type node = m_Queue.extract(record);
    // Once the spare array is full, the node is freed when it goes out of scope.
    if (m_SpareCount < kMaxSpareNodes)
        m_SpareNodes[m_SpareCount++] = std::move(node);
}

template <typename Matches> void DelayedCallManager::CancelMatching(Matches matches)
{
    // Every match leaves the queue before any clean-up runs, so a clean-up
    // that cancels records cannot pull the walk's next record away.
    dynamic_array<DelayedCallRecord> removed(kMemTempAlloc);
    for (Iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        Iterator record = it++;
        if (!matches(*record))
            continue;
        // Copied before Remove, since the node may be reused by a later Insert.
        if (record->cleanup != nullptr)
            removed.push_back(*record);
        Remove(record);
    }
    for (const DelayedCallRecord& record : removed)
        record.cleanup(record.userData);
}

void DelayedCallManager::CancelCallDelayed(int32_t instanceID, DelayedCallback callback,
                                           DelayedCallPredicate predicate, void* predicateData)
{
    CancelMatching(
        [&](const DelayedCallRecord& record)
        {
            // The predicate narrows the match by user data, and a null one accepts every record of
            // the pair. It runs in the middle of the walk, so it must not change the queue.
            return record.instanceID == instanceID && record.callback == callback &&
                   (predicate == nullptr || predicate(record.userData, predicateData));
        });
}

void DelayedCallManager::CancelCallDelayedEither(int32_t instanceID, DelayedCallback first,
                                                 DelayedCallback second)
{
    CancelMatching(
        [&](const DelayedCallRecord& record) {
            return record.instanceID == instanceID && (record.callback == first || record.callback == second);
        });
}

// A one-shot call has already left the queue when its callback runs, so asking from inside it
// finds only other or newly made records; a repeating call finds its next run.
bool DelayedCallManager::HasDelayedCall(int32_t instanceID, DelayedCallback callback,
                                        DelayedCallPredicate predicate, void* predicateData) const
{
    for (const DelayedCallRecord& record : m_Queue)
    {
        if (record.instanceID == instanceID && record.callback == callback &&
            (predicate == nullptr || predicate(record.userData, predicateData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(uint32_t passMode)
{
    const DelayedCallClock clock = ReadClock();
    const double now = clock.currentTime;
    ++m_PassCounter;

    Iterator it = m_Queue.begin();
    // The queue is in time order, so the first record that is not yet due ends the pass.
    while (it != m_Queue.end() && it->time <= now)
    {
        m_NextIterator = std::next(it);
        const DelayedCallRecord& record = *it;
        // A due record that fails one of these tests stays queued for a later pass.
        const bool runsNow = (record.mode & passMode) != 0 && record.timeStamp != m_PassCounter &&
                             clock.frameCount >= record.frame;
        if (runsNow)
        {
            // A copy, because Remove gives up the node that the reference points into and Insert
            // may overwrite it.
            const DelayedCallRecord current = record;
            Object* object = FindRegisteredObject(current.instanceID);
            // The target is gone: even a repeating call ends here, with its clean-up but without
            // its callback.
            if (object == nullptr)
            {
                Remove(it);
                if (current.cleanup != nullptr)
                    current.cleanup(current.userData);
            }
            else if (current.repeat)
            {
                DelayedCallRecord again = current;
                // Counts from the due time rather than from now, so lateness does not add up: due
                // at 1.0 with a rate of 0.5 and run at 1.2, it is next due at 1.5.
                again.time += current.repeatRate;
                if (current.mode & kWaitForNextFrame)
                    again.frame = clock.frameCount + 1;
                Remove(it);
                // Queued again before the callback runs, so that the callback can cancel its own
                // repetition.
                Insert(again);
                // The copy keeps the user data, so no clean-up.
                current.callback(object, current.userData);
            }
            else
            {
                Remove(it);
                current.callback(object, current.userData);
                if (current.cleanup != nullptr)
                    current.cleanup(current.userData);
            }
        }
        // Callbacks may have removed the following record or cleared the queue, so the walk
        // resumes from the maintained position.
        it = m_NextIterator;
    }
    // Outside a pass the position rests at the end, which no record passed to Remove can equal.
    m_NextIterator = m_Queue.end();
}

void DelayedCallManager::ClearAll()
{
    // The records leave the queue first: callbacks run here may schedule or
    // cancel calls without touching the records being cleared.
    Queue clearing(std::move(m_Queue));
    // A moved-from container has unspecified contents, so it is emptied explicitly; the old
    // position would point into the other queue.
    m_Queue.clear();
    m_NextIterator = m_Queue.end();
    for (const DelayedCallRecord& record : clearing)
    {
        // Due times and frames are ignored here: flagged records run at once if their object still
        // exists.
        if (record.mode & kRunOnClearAll)
        {
            if (Object* object = FindRegisteredObject(record.instanceID))
                record.callback(object, record.userData);
        }
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
    // Calls scheduled while clearing never run; their clean-ups still do.
    while (!m_Queue.empty())
    {
        // Copied and erased before the clean-up, which may itself change the queue; the loop then
        // starts again from the front.
        const DelayedCallRecord record = *m_Queue.begin();
        m_Queue.erase(m_Queue.begin());
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
    m_NextIterator = m_Queue.end();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerTable().GetManagerIfExists(kDelayedCallManagerSlot));
}

void SetDelayedCallClock(DelayedCallClockReader read)
{
    // A null reader returns the module to a value-initialised clock.
    s_ReadClock = read;
}

// Dereferences the pointer without a check, so callers must know that the manager exists.
DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void RegisterClass_DelayedCallManager()
{
    // The base class must be registered first, and only if nobody has done so yet.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(DelayedCallManager::kClassID, GlobalGameManager::kClassID, "DelayedCallManager",
                          sizeof(DelayedCallManager), &ProduceObject<DelayedCallManager>, false);
}
