#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// Batched deletion: the main thread takes objects out of the registry in
// batches of at most 256 and hands them to the "BatchDeleteObjects" thread,
// which runs their destructors and frees their memory. Once a batch is
// flushed its objects are no longer findable by instance ID. Destructors of
// batched objects must not touch the registry or other shared engine state.
// Without the thread (before InitializeBatchDelete, after ShutdownBatchDelete)
// a flush deletes the objects on the calling thread. Main thread only.

constexpr uint32_t kMaxDeletionBatchCount = 256;

// Slots of one record in the delete ring (or of the local batch without the thread).
struct DeletionBatch
{
    uint32_t capacity = 0;
    uint32_t count = 0;
    Object** objects = nullptr;
};

// Creates and starts the deleter thread (below-normal priority); nothing when it runs.
void InitializeBatchDelete();
// Sends the stop record, waits for the thread to delete everything queued and ends it.
void ShutdownBatchDelete();
bool IsBatchDeleteRunning();

// Reserves slots for min(wanted, 256) objects.
void BeginDeletionBatch(DeletionBatch& batch, size_t wanted);
// A persistent object is first detached from its file; a full batch is
// flushed and a new one of 256 slots begun.
void AddToDeletionBatch(Object* object, DeletionBatch& batch);
// Unregisters the batch's objects under the registry lock (their listeners
// hear of the destruction) and hands them to the deleter.
void FlushDeletionBatch(DeletionBatch& batch);
// Deletes for good: a persistent object is detached from its file as by
// AddToDeletionBatch and cannot be loaded again. IDs that resolve to no
// loaded object are skipped; nothing is loaded.
void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count);
// Takes the objects out of memory only: a persistent object keeps its
// instance ID and its object in its file, so a reference to it, or a load
// by that ID, reads it from its file again. Skips IDs as above.
void UnloadObjectsByInstanceID(const int32_t* instanceIDs, size_t count);
// Objects already out of the registry (no instance ID reaches them), handed
// to the deleter as they are; the array is copied.
void BatchDeleteUnregisteredObjects(Object* const* objects, size_t count);
// Waits until every batch handed over so far has been deleted.
void FlushBatchDelete();
