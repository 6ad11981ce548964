#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <pthread.h>

using ThreadId = pthread_t;

// One engine thread: runs one entry function on a new platform thread with a
// name, a stack size and a priority. The thread attaches its temporary
// allocator before the entry function runs and detaches it afterwards.
// The owner stops it by signalling quit (the entry function polls
// IsQuitSignaled and decides when to return) and joins it with WaitForExit
// before the object goes away; a joined Thread may be run again.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    // Priorities: 0 lowest, 1 below normal, 2 normal (the platform's start priority), 4 highest.
    enum
    {
        kLowestPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighestPriority = 4,
    };

    Thread() = default;
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. A stack size of 0 takes the platform default; the
    // processor mask (-1 for any) is kept but not applied on this platform.
    // False, with the error logged, when the platform refuses the thread or
    // this Thread is still running.
    bool Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int32_t processor = -1);

    // Signals quit first when asked to and the thread runs, then joins it.
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsQuitSignaled() const { return m_QuitSignaled.load(); }
    bool IsRunning() const { return m_Running.load(); }

    // Applied at once to a running thread; otherwise when it is run.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }

    // The name is the caller's (usually a literal) and must outlive the thread.
    // The platform keeps at most 15 bytes of it.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    int32_t GetProcessor() const { return m_Processor; }

    static ThreadId GetCurrentThreadID() { return pthread_self(); }
    static bool CurrentThreadIsMainThread() { return pthread_equal(pthread_self(), mainThreadId) != 0; }
    // Records the calling thread as the main thread; engine start-up calls it on the main thread.
    static void CaptureMainThreadID();

    // Sleeps the calling thread; an interrupted sleep is not resumed.
    static void Sleep(double seconds);

    // Captured at static initialisation and again by CaptureMainThreadID.
    static ThreadId mainThreadId;

private:
    static void* RunThreadWrapper(void* thread);
    void ApplyPriority();
    void Join();

    pthread_t m_Handle = 0;
    int32_t m_StartPriority = 0;
    int32_t m_Processor = 0;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitSignaled{false};
    int32_t m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

// The platform priority for an engine priority, given the scheduling policy's
// range and the priority the thread started with: 4 the maximum, 2 the start
// priority, 1 halfway from the minimum to the start priority, anything else
// the minimum.
int32_t MapThreadPriority(int32_t priority, int32_t policyMin, int32_t policyMax, int32_t startPriority);

// How Thread::Sleep splits a duration for nanosleep: whole seconds from the
// single-precision value, then the microseconds of the rest, in nanoseconds.
timespec ThreadSleepDuration(double seconds);

// The longest prefix of name that the platform accepts as a thread name
// (15 bytes), cut before a partial UTF-8 sequence; out holds 16 bytes.
void TruncateThreadName(const char* name, char (&out)[16]);
