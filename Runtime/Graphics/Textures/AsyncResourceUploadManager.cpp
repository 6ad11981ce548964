/*
 * Moves texture data from files to the device in stages that share one ring of memory. A loading
 * thread acquires a request from the pool and queues it; Process then carries it through a read
 * slot, an optional conversion job, the ready list and the upload. Complete, reached by uploaded
 * and failed requests alike, gives back the ring bytes, raises the version and returns the request
 * to the pool. Reads start and are checked in the same slot rotation, so requests become ready in
 * the order their reads were issued. The counts of queued, issued and finished requests decide
 * when the ring can go.
 */
#include "Runtime/Graphics/Textures/AsyncResourceUploadManager.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Pools/QueueNodePool.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Graphics/Device/AsyncUploadRing.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"

namespace
{
// Made up front; AcquireUploadRequest allocates further requests when these are all in use.
constexpr int32_t kPooledRequests = 32;
constexpr uint64_t kBytesPerMegabyte = 1048576;
constexpr int32_t kCompareModeUnchanged = 2;

AsyncResourceUploadManager* s_Manager = nullptr;

// Widened before multiplying, because the product of two 32-bit fields can exceed 32 bits.
uint64_t RawBytes(const AsyncUploadTextureDesc& desc)
{
    return uint64_t(desc.imageSize) * uint64_t(desc.imageCount);
}

int32_t PreparedSets(const AsyncUploadTextureDesc& desc)
{
    return desc.ImageLayout() == kAsyncUploadLayoutSkipsSecondImage ? 1 : 2;
}

uint8_t* PreparedData(const AsyncUploadRequest& request, int32_t set)
{
    return request.data + AsyncUploadPreparedOffset(request.desc, set);
}

// Runs on a job thread. The result goes into the request, and Upload reads it only after
// CheckReads has synced the fence.
void ConvertJob(void* userData)
{
    auto& request = *static_cast<AsyncUploadRequest*>(userData);
    request.conversionFailed = !PrepareAsyncUploadImages(request.desc, request.data);
}

void SetSamplerState(GfxDevice& device, TextureID texture, const AsyncUploadTextureDesc& desc)
{
    device.SetTextureParams(texture, desc.Dimension(), desc.FilterMode(), desc.WrapMode(), desc.AnisoLevel(),
                            desc.mipBias, desc.HasMipMaps(), desc.ColorSpace(), kCompareModeUnchanged);
}

void Upload2D(GfxDevice& device, TextureID texture, const AsyncUploadRequest& request, int32_t set)
{
    const AsyncUploadTextureDesc& desc = request.desc;
    const int32_t mipLimit = GetGlobalTextureMipLimit();
    // With prepared images the size, sides, format and mip count all come from the chosen set,
    // while flags, layout and colour space still come from the main description. Without them set
    // is ignored and the file's images are uploaded directly.
    if (desc.UsesPreparedImages())
    {
        const AsyncUploadImageDesc& prepared = desc.prepared[set];
        UploadTexture2DData(device, texture, PreparedData(request, set), prepared.imageSize, prepared.width,
                            prepared.height, prepared.format, prepared.mipCount, desc.uploadFlags,
                            desc.ImageLayout(), desc.ColorSpace(), mipLimit);
    }
    else
        UploadTexture2DData(device, texture, request.data, desc.imageSize, desc.width, desc.height,
                            desc.format, desc.MipCount(), desc.uploadFlags, desc.ImageLayout(),
                            desc.ColorSpace(), mipLimit);
    SetSamplerState(device, texture, desc);
}
} // namespace

AsyncResourceUploadManager::AsyncResourceUploadManager()
    : m_Incoming(CreateAtomicQueue()),
      m_Nodes(OrvelNew<QueueNodePool>(kMemGfxDevice, kPooledRequests, kMemGfxDevice))
{
    // A failed allocation is skipped, so the pool may start with fewer requests. Each one enters
    // both lists: m_AllRequests owns it, m_FreeRequests only says that it is available.
    for (int32_t i = 0; i < kPooledRequests; ++i)
        if (AsyncUploadRequest* request = OrvelNew<AsyncUploadRequest>(kMemGfxDevice))
        {
            m_AllRequests.push_back(request);
            m_FreeRequests.push_back(request);
        }
}

AsyncResourceUploadManager::~AsyncResourceUploadManager()
{
    // Reads write into the ring and conversion jobs read and write it through the request, so both
    // must end before the ring and the requests are freed below.
    for (ReadSlot& slot : m_Slots)
    {
        AsyncReadWaitDone(slot.command);
        if (slot.request != nullptr && slot.request->conversionScheduled)
            SyncFence(slot.request->conversion);
    }
    // Draining hands each node back to m_Nodes before the queue and the pool are destroyed. The
    // requests themselves are freed through m_AllRequests.
    while (AsyncUploadRequest* request = PopIncoming())
        (void)request;
    DestroyAtomicQueue(m_Incoming);
    OrvelDelete(m_Nodes, kMemGfxDevice);
    AsyncUploadRing::Destroy(m_Ring);
    for (AsyncUploadRequest* request : m_AllRequests)
        OrvelDelete(request, kMemGfxDevice);
}

AsyncUploadRequest* AsyncResourceUploadManager::AcquireUploadRequest()
{
    // Loading threads take requests here while the device's thread returns them in Complete, so
    // both lists are touched only under this lock once the manager is running.
    Mutex::AutoLock lock(m_PoolMutex);
    AsyncUploadRequest* request = nullptr;
    if (!m_FreeRequests.empty())
    {
        request = m_FreeRequests.back();
        m_FreeRequests.pop_back();
    }
    else if ((request = OrvelNew<AsyncUploadRequest>(kMemGfxDevice)) != nullptr)
        m_AllRequests.push_back(request);
    if (request == nullptr)
        return nullptr;
    // Only what a loader fills is cleared. Complete has already reset the ring pointer and
    // conversion flags, and version is left alone so that it keeps growing across reuses.
    request->texture = request->secondTexture = TextureID();
    request->desc = {};
    request->path.clear();
    request->name.clear();
    request->fileOffset = 0;
    return request;
}

void AsyncResourceUploadManager::QueueUploadRequest(AsyncUploadRequest* request)
{
    AtomicNode* node = m_Nodes->Get();
    if (node == nullptr)
        return;
    node->SetData(0, request);
    m_Incoming->Enqueue(node);
    // Counts requests ever queued since the last reset, not those still waiting; ManageRing
    // compares it with m_Issued.
    m_Queued.fetch_add(1);
}

AsyncUploadRequest* AsyncResourceUploadManager::PopIncoming()
{
    AtomicNode* node = m_Incoming->Dequeue();
    if (node == nullptr)
        return nullptr;
    auto* request = static_cast<AsyncUploadRequest*>(node->GetData(0));
    m_Nodes->Release(node);
    return request;
}

// The order matters: checking reads frees slots and fills the ready list, uploading releases ring
// memory, ManageRing can then replace an emptied ring, and StartReads uses whatever slots and
// space resulted.
void AsyncResourceUploadManager::Process(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB)
{
    const double start = GetElapsedSeconds();
    const double budget = timeSliceMs / 1000.0;
    CheckReads();
    // The time is tested before each upload, so the last one may overrun the slice: with 2 ms the
    // budget is 0.002 s, and an upload begun at 1.9 ms still finishes. A slice of 0 uploads
    // nothing, though reads still progress.
    while (m_ReadyHead < m_Ready.size() && GetElapsedSeconds() - start < budget)
    {
        AsyncUploadRequest& request = *m_Ready[m_ReadyHead++];
        Upload(device, request);
    }
    // The list is consumed by advancing the head instead of shifting elements, and is reset only
    // once every entry has been uploaded.
    if (m_ReadyHead == m_Ready.size())
    {
        m_Ready.clear();
        m_ReadyHead = 0;
    }
    ManageRing(bufferSizeMB);
    StartReads();
}

void AsyncResourceUploadManager::CheckReads()
{
    // Visits each slot at most once per call and stops at the first one still unfinished or
    // unused, even if later slots are done. That keeps completion in issue order.
    for (int32_t checked = 0; checked < kReadSlotCount; ++checked)
    {
        ReadSlot& slot = m_Slots[m_NextSlotToCheck];
        // Acquire ordering keeps the later use of the buffer from moving ahead of the moment the
        // read is seen as done.
        const int32_t status = slot.command.status.load(std::memory_order_acquire);
        if (status == AsyncReadCommand::kDone)
        {
            AsyncUploadRequest& request = *slot.request;
            if (request.desc.UsesPreparedImages())
            {
                // A slot waiting on its conversion stays in the done state and is met again next
                // frame; this flag keeps the job from being scheduled twice.
                if (!request.conversionScheduled)
                {
                    request.conversionScheduled = true;
                    ScheduleJob(request.conversion, ConvertJob, &request);
                }
                if (!IsFenceDone(request.conversion))
                    return;
                SyncFence(request.conversion);
            }
            m_Ready.push_back(&request);
        }
        else if (status == AsyncReadCommand::kFailed)
            Fail(*slot.request);
        else
            return;
        // The slot is released here, but a ready request keeps its ring bytes until its upload
        // completes.
        slot.request = nullptr;
        slot.command.status.store(AsyncReadCommand::kNotRequested, std::memory_order_relaxed);
        m_NextSlotToCheck = (m_NextSlotToCheck + 1) % kReadSlotCount;
    }
}

void AsyncResourceUploadManager::Upload(GfxDevice& device, AsyncUploadRequest& request)
{
    const AsyncUploadTextureDesc& desc = request.desc;
    if (request.conversionFailed)
        ORVEL_LOG_ERROR("AsyncResourceUpload failed.");
    else if (desc.Dimension() == 4)
    {
        UploadCubemapData(device, request.texture, request.data, RawBytes(desc), desc.imageSize, desc.width,
                          desc.format, desc.MipCount(), desc.uploadFlags, desc.ColorSpace());
        SetSamplerState(device, request.texture, desc);
    }
    else
    {
        Upload2D(device, request.texture, request, 0);
        // The second texture takes the last prepared set: set 0 when the layout yields one set,
        // set 1 when it yields two. Without prepared images both textures receive the same file
        // data.
        if (desc.HasSecondTexture())
            Upload2D(device, request.secondTexture, request, PreparedSets(desc) - 1);
    }
    if (!request.name.empty())
        device.SetTextureName(request.texture, request.name.c_str());
    // Runs after a failed conversion too, otherwise the ring bytes would stay taken and the loader
    // would see the request as pending.
    Complete(request);
}

void AsyncResourceUploadManager::ManageRing(int32_t bufferSizeMB)
{
    int32_t expected = m_Issued;
    // Frees the ring only when everything queued has been issued and finished. With 5 queued, 5
    // issued and 5 finished the exchange sets the count to 0; if a loader has just made it 6, the
    // exchange fails and the ring stays for that request. Testing and resetting in one atomic step
    // loses no concurrent increment.
    if (m_Issued == m_Finished && m_Queued.compare_exchange_strong(expected, 0))
    {
        AsyncUploadRing::Destroy(m_Ring);
        m_Ring = nullptr;
        m_Issued = m_Finished = 0;
        m_RequestedRingSize = 0;
        return;
    }
    const uint64_t configured = bufferSizeMB > 0 ? uint64_t(bufferSizeMB) * kBytesPerMegabyte : 0;
    // The larger of the configured size and the largest oversized request wins: a setting of 4 MB
    // gives 4194304 bytes, but a recorded request of 6291456 bytes is what gets asked for.
    const uint64_t wanted = configured > m_RequestedRingSize ? configured : m_RequestedRingSize;
    // A ring is only replaced while nothing lives in it: reads in flight and
    // ready requests point into it.
    if (m_Ring != nullptr && (wanted <= m_Ring->GetCapacity() || !m_Ring->IsEmpty()))
        return;
    AsyncUploadRing::Destroy(m_Ring);
    m_Ring = AsyncUploadRing::Create(wanted);
    if (m_Ring != nullptr && m_Ring->GetCapacity() > m_RingHighWaterMark)
        m_RingHighWaterMark = m_Ring->GetCapacity();
}

void AsyncResourceUploadManager::StartReads()
{
    if (m_Ring == nullptr)
        return;
    // A request held back last time goes before the queue, which preserves the queueing order.
    AsyncUploadRequest* request = m_Retry != nullptr ? m_Retry : PopIncoming();
    m_Retry = nullptr;
    while (request != nullptr)
    {
        ReadSlot& slot = m_Slots[m_NextReadSlot];
        // Slots are reused in rotation, so a busy next slot means the rotation has caught up with
        // unfinished work. The request waits in m_Retry, as it has already left the queue.
        if (slot.command.status.load(std::memory_order_relaxed) != AsyncReadCommand::kNotRequested)
        {
            m_Retry = request;
            return;
        }
        const uint64_t bytes = ComputeAsyncUploadSize(request->desc);
        if (bytes == 0)
        {
            // A description that does not hold together is never read: it fails as a failed read does.
            ++m_Issued;
            // Neither a slot nor ring memory was taken, and data is still null, so Complete skips
            // the ring. Counting it as issued keeps m_Issued and m_Finished able to meet.
            Fail(*request);
            request = PopIncoming();
            continue;
        }
        // Records the need for a bigger ring: a 20 MB request against a 16 MB ring sets the
        // requested size to 20 MB, and ManageRing asks for that once the ring is empty.
        if (bytes >= m_Ring->GetCapacity() && bytes > m_RequestedRingSize)
            m_RequestedRingSize = bytes;
        uint8_t* destination = m_Ring->Allocate(bytes);
        if (destination == nullptr)
        {
            m_Retry = request;
            return;
        }
        request->data = destination;
        request->ringBytes = bytes;
        slot.request = request;
        slot.command.path = request->path;
        slot.command.buffer = destination;
        // Only the file's images are read. The rest of the allocation is room for the prepared
        // images, which ConvertJob writes.
        slot.command.size = RawBytes(request->desc);
        slot.command.offset = request->fileOffset;
        // The command and the slot's request must be complete before this call, since the read may
        // proceed at once on its own.
        AsyncReadRequest(slot.command);
        ++m_Issued;
        m_NextReadSlot = (m_NextReadSlot + 1) % kReadSlotCount;
        request = PopIncoming();
    }
}

void AsyncResourceUploadManager::Fail(AsyncUploadRequest& request)
{
    ConsolePrintf("async texture load: failed to load %s from %s\n", request.name.c_str(),
                  request.path.c_str());
    Complete(request);
}

void AsyncResourceUploadManager::Complete(AsyncUploadRequest& request)
{
    // Null for a request refused before it got ring memory.
    if (request.data != nullptr)
        m_Ring->Release(request.data);
    request.data = nullptr;
    request.ringBytes = 0;
    request.conversionScheduled = false;
    request.conversionFailed = false;
    ++m_Finished;
    // The release pairs with the acquire in IsUploadRequestPending. It comes before the request
    // returns to the free list, so the next user starts from the grown version.
    request.version.fetch_add(1, std::memory_order_release);
    Mutex::AutoLock lock(m_PoolMutex);
    m_FreeRequests.push_back(&request);
}

AsyncResourceUploadManager::Status AsyncResourceUploadManager::GetStatus() const
{
    Status status;
    status.ringSize = m_Ring != nullptr ? m_Ring->GetCapacity() : 0;
    status.requestedRingSize = m_RequestedRingSize;
    status.ringHighWaterMark = m_RingHighWaterMark;
    status.issued = m_Issued;
    status.finished = m_Finished;
    status.queued = m_Queued.load();
    // Uploaded entries stay in the list ahead of the head: 5 entries with the head at 2 leave 3
    // ready.
    status.ready = int32_t(m_Ready.size() - m_ReadyHead);
    return status;
}

bool CreateAsyncResourceUploadManager()
{
    if (s_Manager != nullptr)
        return false;
    s_Manager = OrvelNew<AsyncResourceUploadManager>(kMemDefault);
    return s_Manager != nullptr;
}

void DestroyAsyncResourceUploadManager()
{
    OrvelDelete(s_Manager, kMemDefault);
    s_Manager = nullptr;
}

AsyncResourceUploadManager* GetAsyncResourceUploadManager()
{
    return s_Manager;
}

bool IsUploadRequestPending(const AsyncUploadRequest& request, int32_t version)
{
    // The caller must take the version before queueing. If it saw 7, the request is pending while
    // the version is 7 and done from 8 on; a version taken after completion would look pending
    // until the request is reused and completes again.
    return request.version.load(std::memory_order_acquire) == version;
}

namespace
{
// The device makes and drops the manager with itself and runs its slices.
void CreateUploadManagerForDevice()
{
    CreateAsyncResourceUploadManager();
}

bool UploadManagerExists()
{
    return s_Manager != nullptr;
}

void ProcessUploads(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB)
{
    if (s_Manager != nullptr)
        s_Manager->Process(device, timeSliceMs, bufferSizeMB);
}

constexpr GfxDeviceUploadCalls kDeviceUploadCalls = {&CreateUploadManagerForDevice,
                                                     &DestroyAsyncResourceUploadManager, &UploadManagerExists,
                                                     &ProcessUploads, &IsUploadRequestPending};
// Installs the table during static initialization; the comma expression only supplies a value for
// the constant.
const bool s_DeviceUploadCallsInstalled = (SetGfxDeviceUploadCalls(&kDeviceUploadCalls), true);
} // namespace
