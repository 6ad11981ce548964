/*
 * Reads objects on the preload thread and passes their instance IDs through the integration queue
 * to the main thread, which integrates them within a time budget. During Perform, OnObjectsLoaded
 * streams textures, meshes and animation clips as soon as they are read; StreamPendingObjects then
 * adds the rest. The sorted list of streamed IDs, used on the preload thread, keeps the second
 * step from repeating the first. IntegrateTimeSliced drains the queue, and IntegrateMainThread
 * frees its chunks.
 */
#include "Runtime/Loading/LoadOperation.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Loading/SubstanceSystem.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr int32_t kTextureClassID = 27;
constexpr int32_t kMeshClassID = 43;
constexpr int32_t kAnimationClipClassID = 74;

bool IntegratesEarly(Object& object)
{
    const int32_t classID = object.GetCachedClassID();
    return IsDerivedFromClassID(classID, kAnimationClipClassID) ||
           IsDerivedFromClassID(classID, kTextureClassID) || IsDerivedFromClassID(classID, kMeshClassID);
}

// Truncates to whole milliseconds: 4.9 ms counts as 4, so a 5 ms slice may still start another
// object.
int64_t ElapsedMilliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}
} // namespace

LoadOperation::LoadOperation(const int32_t* instanceIDs, size_t count)
{
    m_InstanceIDs.assign(instanceIDs, instanceIDs + count);
}

void LoadOperation::OnObjectsLoaded(Object* const* objects, size_t count, void* userData)
{
    LoadOperation& operation = *static_cast<LoadOperation*>(userData);
    operation.SetProgress(operation.m_LoadingProgress);
    // Textures would schedule their asynchronous upload here; this build has no graphics device.
    for (size_t i = 0; i < count; ++i)
        if (IntegratesEarly(*objects[i]))
            operation.StreamObject(objects[i]->GetInstanceID());
}

void LoadOperation::PrepareProgress(LoadProgress& progress)
{
    progress.progress = &m_LoadingProgress;
    progress.scale = 0.9f;
    progress.callbacks.push_back({&LoadOperation::OnObjectsLoaded, this});
}

void LoadOperation::StreamObject(int32_t instanceID)
{
    int32_t* at = std::lower_bound(m_Streamed.begin(), m_Streamed.end(), instanceID);
    if (at != m_Streamed.end() && *at == instanceID)
        return;
    m_Streamed.insert(at, instanceID);
    m_IntegrationQueue.Objects().Write(&instanceID);
}

void LoadOperation::StreamPendingObjects(PersistentManager& manager)
{
    // Sorted and merged in one pass: inserting each ID into the sorted list would cost a move of the list
    // per object on a large file.
    dynamic_array<int32_t> pending(kMemTempAlloc);
    manager.CollectPendingInstanceIDs(pending);
    std::sort(pending.begin(), pending.end());
    dynamic_array<int32_t> streamed(kMemSerialization);
    streamed.reserve(m_Streamed.size() + pending.size());
    const int32_t* known = m_Streamed.begin();
    // With 5 and 7 already streamed and 3, 5 and 9 pending, this writes 3 and 9 to the stream and
    // leaves 3, 5, 7, 9 in the list.
    for (int32_t instanceID : pending)
    {
        while (known != m_Streamed.end() && *known < instanceID)
            streamed.push_back(*known++);
        // The known ID is not stepped over here; a later turn of the loop or the final insert
        // copies it, so it stays in the list once.
        if (known != m_Streamed.end() && *known == instanceID)
            continue;
        streamed.push_back(instanceID);
        m_IntegrationQueue.Objects().Write(&instanceID);
    }
    streamed.insert(streamed.end(), known, static_cast<const int32_t*>(m_Streamed.end()));
    m_Streamed = std::move(streamed);
}

void LoadOperation::Perform()
{
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->IncrementLoadCounter();
    PersistentManager& manager = *GetPersistentManager();
    LoadProgress progress;
    PrepareProgress(progress);
    progress.total = static_cast<float>(m_InstanceIDs.size());
    manager.Lock();
    manager.LoadObjectsThreaded(m_InstanceIDs.data(), m_InstanceIDs.size(), progress);
    StreamPendingObjects(manager);
    manager.Unlock();
    m_InstanceIDs = dynamic_array<int32_t>(kMemDynamicArray);
    ForgetStreamedObjects();
    // Set only after the last pending ID is in the stream; progress during loading is scaled by
    // 0.9.
    SetProgress(1.0f);
}

// The limit is checked before each entry, so one slow object can overrun it and a limit of 0
// integrates nothing. Both loops share one start time: uploads get what the objects leave. True
// means the queue is empty and no substance is processing, which can also hold between two runs of
// objects while Perform is still loading.
bool LoadOperation::IntegrateTimeSliced(int32_t milliseconds)
{
    if (!m_IntegrationQueue.IsEmpty())
    {
        PersistentManager& manager = *GetPersistentManager();
        const auto start = std::chrono::steady_clock::now();
        ChunkedEntryStream& objects = m_IntegrationQueue.Objects();
        int32_t instanceID = 0;
        while (ElapsedMilliseconds(start) < milliseconds && objects.Peek(&instanceID))
        {
            // Leaving before Consume keeps the entry at the front, so the next call tries the same
            // object again.
            if (!manager.TryLockIntegration())
                return false;
            manager.IntegratePendingObject(instanceID);
            objects.Consume();
        }
        ChunkedEntryStream& uploads = m_IntegrationQueue.Uploads();
        LoadIntegrationQueue::UploadEntry upload;
        while (ElapsedMilliseconds(start) < milliseconds && uploads.Peek(&upload))
        {
            if (!manager.TryLockIntegration())
                return false;
            manager.IntegratePendingObject(upload.instanceID);
            uploads.Consume();
        }
    }
    if (!m_IntegrationQueue.IsEmpty())
        return false;
    SubstanceSystem* substances = GetSubstanceSystem();
    return substances == nullptr || !substances->IsProcessing();
}

void LoadOperation::IntegrateMainThread()
{
    m_IntegrationQueue.FreeChunks();
}
