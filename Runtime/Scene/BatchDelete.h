#pragma once

#include <cstddef>

class Object;

// The deleter thread "BatchDeleteObjects": objects that the main thread has
// already unregistered are handed over in batches and their destructors run
// and memory is freed there, off the main thread. Created by engine start-up,
// destroyed by its clean-up after a final batch; objects handed over while
// no deleter runs are deleted at once on the calling thread.

void InitializeBatchDelete();
// Every batch handed over so far is deleted before the thread ends.
void ShutdownBatchDelete();
bool IsBatchDeleteRunning();

// Main thread. Objects unregistered with the object registry (no instance ID
// reaches them any more); the array is copied.
void BatchDeleteUnregisteredObjects(Object* const* objects, size_t count);
// Waits until every batch handed over so far has been deleted.
void FlushBatchDelete();
