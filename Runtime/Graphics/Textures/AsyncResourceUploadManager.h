#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AsyncReadManager.h"

#include <atomic>
#include <cstdint>

class AsyncUploadRing;
class AtomicQueue;
class GfxDevice;
class QueueNodePool;
struct AsyncUploadRequest;

// Uploads textures whose pixels lie in files, a time slice per frame: the
// device reads requested data into a ring with asynchronous file reads, lets
// jobs prepare images that need it, and uploads finished requests. Loading
// threads acquire and queue requests; everything else runs on the device's
// thread. The ring exists only while requests are outstanding.
class AsyncResourceUploadManager
{
public:
    static constexpr int32_t kReadSlotCount = 32;

    AsyncResourceUploadManager();
    // Waits for the reads and conversions still running.
    ~AsyncResourceUploadManager();
    AsyncResourceUploadManager(const AsyncResourceUploadManager&) = delete;
    AsyncResourceUploadManager& operator=(const AsyncResourceUploadManager&) = delete;

    // A request from the pool, cleared. Any thread.
    AsyncUploadRequest* AcquireUploadRequest();
    // Any thread; the request belongs to the manager until its version grows.
    void QueueUploadRequest(AsyncUploadRequest* request);

    // One frame's work on the device's thread: finished reads become ready
    // (failed ones complete with a message), ready requests upload while the
    // slice lasts, the ring is made, grown or freed, and new reads start.
    void Process(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB);

    struct Status
    {
        uint64_t ringSize = 0; // 0 without a ring
        uint64_t requestedRingSize = 0;
        uint64_t ringHighWaterMark = 0;
        int32_t issued = 0;
        int32_t finished = 0;
        int32_t queued = 0;
        int32_t ready = 0;
    };
    // Device's thread.
    Status GetStatus() const;

private:
    struct ReadSlot
    {
        AsyncReadCommand command;
        AsyncUploadRequest* request = nullptr;
    };

    void CheckReads();
    void Upload(GfxDevice& device, AsyncUploadRequest& request);
    void ManageRing(int32_t bufferSizeMB);
    void StartReads();
    AsyncUploadRequest* PopIncoming();
    void Fail(AsyncUploadRequest& request);
    void Complete(AsyncUploadRequest& request);

    int32_t m_Issued = 0;
    int32_t m_Finished = 0;
    std::atomic<int32_t> m_Queued{0};
    uint64_t m_RequestedRingSize = 0;
    uint64_t m_RingHighWaterMark = 0;
    AtomicQueue* m_Incoming;
    QueueNodePool* m_Nodes;
    dynamic_array<AsyncUploadRequest*> m_Ready{kMemGfxDevice};
    size_t m_ReadyHead = 0;
    AsyncUploadRequest* m_Retry = nullptr;
    int32_t m_NextReadSlot = 0;
    int32_t m_NextSlotToCheck = 0;
    ReadSlot m_Slots[kReadSlotCount];
    AsyncUploadRing* m_Ring = nullptr;
    Mutex m_PoolMutex;
    dynamic_array<AsyncUploadRequest*> m_FreeRequests{kMemGfxDevice};
    dynamic_array<AsyncUploadRequest*> m_AllRequests{kMemGfxDevice};
};

// The process's manager, made with the graphics device and destroyed with
// it; null outside that time. Create answers false when one exists already.
bool CreateAsyncResourceUploadManager();
void DestroyAsyncResourceUploadManager();
AsyncResourceUploadManager* GetAsyncResourceUploadManager();

// Whether the request has not completed since the caller saw the version.
bool IsUploadRequestPending(const AsyncUploadRequest& request, int32_t version);
