#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;

// A reference-counted piece of work that scripts can wait for. It starts
// with one reference (the creator's); the last Release deletes it. A
// completion callback, when set, runs once when the operation completes; a
// clean-up callback, when armed, runs once when the operation is dropped
// without completing.
class AsyncOperation
{
public:
    using CoroutineCallback = void (*)(Object* behaviour, void* userData);
    using UserCallback = void (*)(void* userData);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // Operations live on the engine heap (label "Serialization"); Release deletes them.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int32_t GetPriority() { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // Any thread.
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Stores the callback with the behaviour's instance ID and the user data, and arms the clean-up
    // (when given); a null callback clears the waiter and disarms its clean-up.
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData,
                              UserCallback cleanup);
    // Called with the completion's user data after the coroutine callback.
    void SetCompletionCallback(UserCallback callback) { m_Completion.second = callback; }
    bool HasCoroutineCallback() const { return m_Completion.callback != nullptr; }

    // At most once: the behaviour is resolved first; a live one gets the callback (and with it the user
    // data), one destroyed meanwhile is skipped and the clean-up runs in its place. The second callback
    // runs either way.
    void InvokeCoroutine();
    // Dropped without completing: the armed clean-up runs once, nobody is resumed. Nothing after
    // InvokeCoroutine.
    void CleanupCoroutine();

private:
    struct Completion
    {
        CoroutineCallback callback = nullptr;
        void* userData = nullptr;
        PPtr<Object> behaviour;
        UserCallback second = nullptr;
    };
    struct Cleanup
    {
        bool armed = false;
        UserCallback callback = nullptr;
        void* userData = nullptr;
    };

    std::atomic<int32_t> m_RefCount{1};
    Completion m_Completion;
    Cleanup m_Cleanup;
};
