#pragma once

#include <atomic>
#include <cstdint>

// Base of objects shared between threads: an atomic reference count that
// starts at 1. The last release destroys the object and frees it with the
// label it was allocated with (passed by the releaser, which knows it).
class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; at zero destroys the object and frees it with the label.
    void ReleaseWithLabel(int32_t label);
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
};
