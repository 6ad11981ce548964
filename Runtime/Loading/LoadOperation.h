#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Loading/LoadIntegrationQueue.h"
#include "Runtime/Loading/PreloadManager.h"

#include <cstdint>

class Object;
class PersistentManager;
struct LoadProgress;

// Loads a list of objects on the preload thread and integrates them on the
// main thread in time slices; textures, meshes and animation clips are
// integrated while the rest is still loading.
class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation() = default;
    explicit LoadOperation(const int32_t* instanceIDs, size_t count);

    void Perform() override;
    bool IntegrateTimeSliced(int32_t milliseconds) override;
    void IntegrateMainThread() override;

    // Preload thread, for each run of objects the persistent manager has read.
    static void OnObjectsLoaded(Object* const* objects, size_t count, void* operation);

protected:
    // Sets the progress field from the loading progress and registers the read-objects callback.
    void PrepareProgress(LoadProgress& progress);
    // Writes the pending instance IDs to the object stream; each ID goes in once per operation.
    void StreamPendingObjects(PersistentManager& manager);
    void StreamObject(int32_t instanceID);
    // Preload thread, at the end of Perform.
    void ForgetStreamedObjects() { m_Streamed = dynamic_array<int32_t>(kMemSerialization); }
    LoadIntegrationQueue& GetIntegrationQueue() { return m_IntegrationQueue; }

    float m_LoadingProgress = 0.0f; // preload thread; mirrored into the progress field

private:
    // Braces would take the label for an element: these start empty.
    dynamic_array<int32_t> m_InstanceIDs = dynamic_array<int32_t>(kMemDynamicArray);
    LoadIntegrationQueue m_IntegrationQueue;
    dynamic_array<int32_t> m_Streamed = dynamic_array<int32_t>(kMemSerialization); // sorted; preload thread
};
