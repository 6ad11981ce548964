#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

// One request to the asynchronous read thread. The caller owns it and keeps
// it alive until it has completed; it may be requested again afterwards.
struct AsyncReadCommand
{
    enum Status : int32_t
    {
        kDone = 0,
        kInProgress = 1, // queued or being performed
        kFailed = 2,
        kNotRequested = 3,
    };
    enum Command : int32_t
    {
        kRead = 0,
        kCloseFile = 1, // close the cached file opened under `path`
        kCloseAllFiles = 2,
    };

    String path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    std::atomic<int32_t> status{kNotRequested};
    int32_t command = kRead;

    // Owned by the manager while the command is requested.
    bool waiting = false;
    // Set for a command nobody waits for: the manager frees it once completed.
    bool freedWhenDone = false;
    Semaphore semaphore;
};

// Starts the thread "AsyncReadManager". False, logged, when the thread could
// not be started; requests then fail at once.
bool CreateAsyncReadManager();
// Whether the thread was created and not yet destroyed.
bool IsAsyncReadManagerCreated();
// Stops the thread after the batch it is performing; commands still queued
// complete with kFailed (waking callers already waiting for them). Closes
// every cached file. No request or wait may begin once this has begun.
void DestroyAsyncReadManager();

// Queues the command. Reads run in arrival order; a read succeeds only when
// all `size` bytes at `offset` were read. Up to five files stay open between
// requests; the least recently used one is closed when a sixth is needed.
void AsyncReadRequest(AsyncReadCommand& command);
// Blocks until the command has completed; returns at once unless it is in progress.
void AsyncReadWaitDone(AsyncReadCommand& command);
// Closes the cached file opened under the path (if any) and waits for it.
void AsyncReadCloseFile(const char* path);
// The same close, queued without waiting: reads requested after it, which
// run after it, open the file afresh.
void AsyncReadCloseFileLater(const char* path);
