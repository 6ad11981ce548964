/*
 * Starts, names, prioritises and joins one platform thread per Thread object. Run joins an earlier
 * finished run, stores the entry function with its argument and hands the object itself to
 * pthread_create, so RunThreadWrapper finds all it needs there. Two members drive the life cycle:
 * m_Running is true from Run until the entry function has returned, while m_Handle stays non-zero
 * until Join. A thread can therefore have stopped running and still need joining. The free
 * functions for priority, sleep time and name only compute values.
 */
#include "Runtime/Core/Threads/Thread.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <sched.h>

ThreadId Thread::mainThreadId = pthread_self();

void Thread::CaptureMainThreadID()
{
    mainThreadId = pthread_self();
}

bool Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int32_t processor)
{
    char message[128];
    if (m_Running.load())
    {
        snprintf(message, sizeof(message), "Thread '%s' is already running", m_Name ? m_Name : "");
        ORVEL_LOG_ERROR(message);
        return false;
    }
    // A previous run whose entry function returned is joined before the handle is reused.
    Join();

    m_QuitSignaled.store(false);
    m_EntryPoint = entry;
    m_UserData = userData;
    m_StartPriority = 0;
    m_Processor = processor;
    // Must be set before pthread_create: a short entry function can return before Run goes on, and
    // a later store here would overwrite the wrapper's false.
    m_Running.store(true);

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        usedAttributes = &attributes;
    }
    int result = pthread_create(&m_Handle, usedAttributes, RunThreadWrapper, this);
    if (usedAttributes != nullptr)
        pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        // pthread_create leaves the handle undefined when it fails; 0 tells Join and ApplyPriority
        // that there is no thread.
        m_Handle = 0;
        m_Running.store(false);
        snprintf(message, sizeof(message), "Could not create thread '%s': %s", m_Name ? m_Name : "",
                 strerror(result));
        ORVEL_LOG_ERROR(message);
        return false;
    }

    int policy;
    sched_param parameter;
    // The priority the new thread really got becomes the reference for kNormalPriority, so a
    // thread left at normal needs no further call.
    if (pthread_getschedparam(m_Handle, &policy, &parameter) == 0)
        m_StartPriority = parameter.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
    return true;
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    GetMemoryManager().AttachThread(0);
    if (thread->m_Name != nullptr)
    {
        char name[16];
        TruncateThreadName(thread->m_Name, name);
        pthread_setname_np(pthread_self(), name);
    }
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // From here IsRunning is false although the thread still has its allocator to detach; only a
    // join proves that it has ended.
    thread->m_Running.store(false);
    GetMemoryManager().DetachThread();
    return result;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (signalQuit && m_Running.load())
        SignalQuit();
    Join();
    m_Running.store(false);
}

void Thread::Join()
{
    if (m_Handle == 0)
        return;
    char message[128];
    bool self = pthread_equal(m_Handle, pthread_self()) != 0;
    if (self)
    {
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
        ORVEL_LOG_ERROR(message);
    }
    int result = pthread_join(m_Handle, nullptr);
    if (result != 0)
    {
        snprintf(message, sizeof(message), "Error joining threads: %d", result);
        ORVEL_LOG_ERROR(message);
    }
    // The handle is dropped either way; a thread that cannot be joined by
    // itself is detached so that its resources go when it ends.
    if (self)
        pthread_detach(m_Handle);
    m_Handle = 0;
}

void Thread::SignalQuit()
{
    m_QuitSignaled.store(true);
}

void Thread::SetPriority(int32_t priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (m_Running.load())
        ApplyPriority();
}

void Thread::ApplyPriority()
{
    int policy;
    sched_param parameter;
    if (m_Handle == 0 || pthread_getschedparam(m_Handle, &policy, &parameter) != 0)
        return;
    // The range belongs to the thread's current policy. Under Linux's default policy minimum and
    // maximum are both 0, so nothing changes and the next test returns.
    int wanted = MapThreadPriority(m_Priority, sched_get_priority_min(policy), sched_get_priority_max(policy),
                                   m_StartPriority);
    if (wanted == parameter.sched_priority)
        return;
    parameter.sched_priority = wanted;
    pthread_setschedparam(m_Handle, policy, &parameter);
}

int32_t MapThreadPriority(int32_t priority, int32_t policyMin, int32_t policyMax, int32_t startPriority)
{
    switch (priority)
    {
    case Thread::kHighestPriority:
        return policyMax;
    case Thread::kNormalPriority:
        return startPriority;
    case Thread::kBelowNormalPriority:
        // With a range of 1 to 99 and a start priority of 51 this gives 1 + 50 / 2 = 26.
        return policyMin + (startPriority - policyMin) / 2;
    default:
        return policyMin;
    }
}

timespec ThreadSleepDuration(double seconds)
{
    float single = static_cast<float>(seconds);
    // The cast truncates towards zero, so the subtraction makes negative values round down: -0.5
    // becomes about -1.5 and then -1, leaving a rest of +0.5 s. nanosleep rejects the negative
    // seconds, so Sleep returns at once.
    long whole = static_cast<long>(single >= 0.0f ? single : single - 0.99999994f);
    timespec duration;
    duration.tv_sec = whole;
    // 1.25 leaves 0.25, which is 250000 microseconds or 250000000 ns.
    duration.tv_nsec = static_cast<long>((seconds - static_cast<double>(whole)) * 1000000.0) * 1000;
    return duration;
}

void Thread::Sleep(double seconds)
{
    timespec duration = ThreadSleepDuration(seconds);
    nanosleep(&duration, nullptr);
}

void TruncateThreadName(const char* name, char (&out)[16])
{
    size_t length = strnlen(name, sizeof(out));
    if (length >= sizeof(out))
    {
        // name[15] is now the first byte cut off. If a two-byte character fills bytes 14 and 15,
        // that byte is a continuation byte, so the length drops to 14 and the whole character
        // goes.
        length = sizeof(out) - 1;
        // Step back over continuation bytes so no multi-byte character is split.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    memcpy(out, name, length);
    out[length] = '\0';
}
