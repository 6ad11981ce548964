/*
 * Performs file reads on one worker thread, keeping recently used files open between them. Request
 * queues a command under the mutex and signals the semaphore; the worker takes the whole queue at
 * once and performs it in order without holding the lock. Finish then frees the command or
 * publishes its status and wakes a waiter. The free functions reach the manager through an atomic
 * pointer, and without a manager a request fails at once.
 */
#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/File.h"

#include <cstdio>

namespace
{
const int kCachedFileCount = 5;
const size_t kInitialListCapacity = 16;

// An unused slot has an empty path and lastUse 0, which makes it the first to be taken; used slots
// count from 1.
struct CachedFile
{
    File file;
    String path;
    uint32_t lastUse = 0;
};

// Touched only by the worker thread.
class AsyncFileCache
{
public:
    // The result points into a slot and holds until a later call reuses or closes it. Paths are
    // matched as text, so two spellings of one file take two slots.
    File* Lookup(const String& path)
    {
        ++m_UseCounter;
        for (CachedFile& slot : m_Slots)
            if (!slot.path.empty() && slot.path == path)
            {
                slot.lastUse = m_UseCounter;
                return &slot.file;
            }
        // With lastUse values 7, 3, 9, 4, 8 the second slot is reused. Its old file is closed
        // before the new one opens, so a failed open still loses it and leaves the slot unused.
        CachedFile* oldest = &m_Slots[0];
        for (CachedFile& slot : m_Slots)
            if (slot.lastUse < oldest->lastUse)
                oldest = &slot;
        if (oldest->file.IsOpen())
            oldest->file.Close();
        if (oldest->file.Open(path.c_str(), kFileRead, 0))
        {
            oldest->lastUse = m_UseCounter;
            oldest->path = path;
            return &oldest->file;
        }
        char message[kFilePathBufferSize + 64];
        snprintf(message, sizeof(message), "Could not open file %s for read", path.c_str());
        ORVEL_LOG_ERROR(message);
        oldest->lastUse = 0;
        oldest->path.clear();
        return nullptr;
    }

    void Close(const String& path)
    {
        for (CachedFile& slot : m_Slots)
            if (!slot.path.empty() && slot.path == path)
                Release(slot);
    }

    void CloseAll()
    {
        for (CachedFile& slot : m_Slots)
            if (slot.file.IsOpen())
                Release(slot);
    }

private:
    static void Release(CachedFile& slot)
    {
        slot.file.Close();
        slot.path.clear();
        slot.lastUse = 0;
    }

    CachedFile m_Slots[kCachedFileCount];
    uint32_t m_UseCounter = 0;
};

class AsyncReadManager
{
public:
    AsyncReadManager() : m_Pending(kMemDynamicArray) { m_Pending.reserve(kInitialListCapacity); }

    bool Start()
    {
        m_Thread.SetName("AsyncReadManager");
        m_Accepting = m_Thread.Run(&AsyncReadManager::ThreadEntry, this, 0, -1);
        if (!m_Accepting)
            ORVEL_LOG_ERROR("The asynchronous read thread could not be started; file reads will fail");
        return m_Accepting;
    }

    void Stop()
    {
        {
            // Refusing new commands first means nothing can join the queue after the leftovers are
            // taken below.
            Mutex::AutoLock lock(m_Mutex);
            m_Accepting = false;
        }
        if (m_Thread.IsRunning())
        {
            m_Thread.SignalQuit();
            // An idle worker sleeps on this semaphore and would not get to see the quit signal
            // without being woken.
            m_Semaphore.Signal();
            m_Thread.WaitForExit(true);
        }
        dynamic_array<AsyncReadCommand*> abandoned(kMemFile);
        TakePending(abandoned);
        for (AsyncReadCommand* command : abandoned)
            Finish(*command, AsyncReadCommand::kFailed);
        // The cache has no lock of its own; closing it here relies on the worker having ended.
        m_Cache.CloseAll();
    }

    void Request(AsyncReadCommand& command)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_Accepting)
            {
                // Set before the command is queued: stored afterwards, it could overwrite the
                // worker's result, and a waiter would then block for good.
                command.status.store(AsyncReadCommand::kInProgress);
                m_Pending.push_back(&command);
                m_Semaphore.Signal();
                return;
            }
        }
        command.status.store(AsyncReadCommand::kInProgress);
        // Runs after the lock above is released, because Complete takes the same mutex.
        Finish(command, AsyncReadCommand::kFailed);
    }

    // A command nobody waits for: the manager owns it from here and frees it once performed.
    void RequestFreedWhenDone(AsyncReadCommand* command)
    {
        // Set before queueing, since the worker may free the command from then on.
        command->freedWhenDone = true;
        Request(*command);
    }

    void WaitDone(AsyncReadCommand& command)
    {
        if (command.status.load() != AsyncReadCommand::kInProgress)
            return;
        {
            Mutex::AutoLock lock(m_Mutex);
            // Checked again under the lock that Complete holds to store the status: either the
            // result is seen here, or Complete sees the waiting flag and signals. One flag and one
            // signal serve one waiter per command.
            if (command.status.load() != AsyncReadCommand::kInProgress)
                return;
            command.waiting = true;
        }
        // The completer clears the flag: once woken, this touches nothing
        // more, so the manager may already be gone (shutdown).
        command.semaphore.WaitForSignal();
    }

private:
    static void* ThreadEntry(void* userData)
    {
        static_cast<AsyncReadManager*>(userData)->Run();
        return nullptr;
    }

    void Run()
    {
        dynamic_array<AsyncReadCommand*> batch(kMemFile);
        batch.reserve(kInitialListCapacity);
        while (!m_Thread.IsQuitSignaled())
        {
            m_Semaphore.WaitForSignal();
            // Each request signals once but the whole queue is taken: three requests before a
            // wake-up can give one batch of three, then two passes with an empty batch.
            TakePending(batch);
            for (AsyncReadCommand* command : batch)
                Finish(*command, Perform(*command));
            batch.clear();
        }
    }

    void TakePending(dynamic_array<AsyncReadCommand*>& out)
    {
        Mutex::AutoLock lock(m_Mutex);
        for (AsyncReadCommand* command : m_Pending)
            out.push_back(command);
        m_Pending.clear();
    }

    AsyncReadCommand::Status Perform(AsyncReadCommand& command)
    {
        switch (command.command)
        {
        case AsyncReadCommand::kCloseAllFiles:
            m_Cache.CloseAll();
            return AsyncReadCommand::kDone;
        case AsyncReadCommand::kCloseFile:
            m_Cache.Close(command.path);
            return AsyncReadCommand::kDone;
        case AsyncReadCommand::kRead:
        {
            File* file = m_Cache.Lookup(command.path);
            // A short read is a failure: 1000 bytes of a requested 4096 give kFailed.
            if (file != nullptr && file->ReadAt(command.offset, command.buffer, command.size) == command.size)
                return AsyncReadCommand::kDone;
            return AsyncReadCommand::kFailed;
        }
        default:
            return AsyncReadCommand::kFailed;
        }
    }

    void Finish(AsyncReadCommand& command, AsyncReadCommand::Status status)
    {
        if (command.freedWhenDone)
            OrvelDelete(&command, kMemFile);
        else
            Complete(command, status);
    }

    // Once the status is stored a caller that is not waiting may destroy the
    // command, so the flag is read first; a waiting caller stays blocked
    // until the signal.
    void Complete(AsyncReadCommand& command, AsyncReadCommand::Status status)
    {
        Mutex::AutoLock lock(m_Mutex);
        bool wake = command.waiting;
        command.waiting = false;
        command.status.store(status);
        if (wake)
            command.semaphore.Signal();
    }

    dynamic_array<AsyncReadCommand*> m_Pending;
    Mutex m_Mutex;
    Thread m_Thread;
    Semaphore m_Semaphore;
    AsyncFileCache m_Cache;
    bool m_Accepting = false;
};

std::atomic<AsyncReadManager*> s_Manager{nullptr};
} // namespace

bool CreateAsyncReadManager()
{
    if (s_Manager.load() != nullptr)
        return true;
    AsyncReadManager* manager = OrvelNew<AsyncReadManager>(kMemFile);
    if (manager == nullptr)
        return false;
    // Published before the thread starts and kept if it does not; commands then go through Request
    // and are refused there.
    s_Manager.store(manager);
    return manager->Start();
}

bool IsAsyncReadManagerCreated()
{
    return s_Manager.load() != nullptr;
}

void DestroyAsyncReadManager()
{
    AsyncReadManager* manager = s_Manager.load();
    if (manager == nullptr)
        return;
    manager->Stop();
    s_Manager.store(nullptr);
    OrvelDelete(manager, kMemFile);
}

void AsyncReadRequest(AsyncReadCommand& command)
{
    if (AsyncReadManager* manager = s_Manager.load())
    {
        manager->Request(command);
        return;
    }
    command.status.store(AsyncReadCommand::kFailed);
}

void AsyncReadWaitDone(AsyncReadCommand& command)
{
    if (AsyncReadManager* manager = s_Manager.load())
        manager->WaitDone(command);
}

void AsyncReadCloseFile(const char* path)
{
    // A command on the stack is enough, because the wait below outlasts the worker's use of it.
    AsyncReadCommand command;
    command.command = AsyncReadCommand::kCloseFile;
    command.path = path;
    AsyncReadRequest(command);
    AsyncReadWaitDone(command);
}

void AsyncReadCloseFileLater(const char* path)
{
    AsyncReadManager* manager = s_Manager.load();
    if (manager == nullptr)
        return; // nothing is open to close
    AsyncReadCommand* command = OrvelNew<AsyncReadCommand>(kMemFile);
    if (command == nullptr)
    {
        // Without memory for a queued command, this falls back to the close that waits.
        AsyncReadCloseFile(path);
        return;
    }
    command->command = AsyncReadCommand::kCloseFile;
    command->path = path;
    manager->RequestFreedWhenDone(command);
}
