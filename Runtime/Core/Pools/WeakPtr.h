#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include <atomic>
#include <cstdint>

// The shared record behind weak pointers: reference-counted across threads and
// freed with the label it was created with. Each target type supplies Get.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(int32_t label) : m_Label(label) {}

    // The target, or null once its owner has cleared it.
    virtual void* Get() const = 0;

    void Release() { ReleaseWithLabel(m_Label); }
    int32_t GetLabel() const { return m_Label; }

protected:
    ~WeakPtrSharedData() override = default;

private:
    int32_t m_Label;
};

// A reference to a T that its owner may destroy at any time. The owner keeps
// one WeakPtr made with Create and calls Clear before the target dies; copies
// then answer null from Get. Copies may live on any thread; the target
// pointer is read and cleared atomically, the target itself is not guarded.
template <typename T> class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(int32_t label, T* target) : WeakPtrSharedData(label), m_Target(target) {}
        void* Get() const override { return m_Target.load(std::memory_order_acquire); }
        void Clear() { m_Target.store(nullptr, std::memory_order_release); }

    private:
        std::atomic<T*> m_Target;
    };

    WeakPtr() = default;
    WeakPtr(const WeakPtr& other) : m_Data(other.m_Data)
    {
        if (m_Data != nullptr)
            m_Data->Retain();
    }
    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Data != nullptr)
            other.m_Data->Retain();
        Reset();
        m_Data = other.m_Data;
        return *this;
    }
    ~WeakPtr() { Reset(); }

    // A weak pointer to target with a fresh shared record in labelled memory;
    // empty when out of memory.
    static WeakPtr Create(T* target, int32_t label)
    {
        WeakPtr result;
        result.m_Data = OrvelNew<SharedData>(label, label, target);
        return result;
    }

    T* Get() const { return m_Data != nullptr ? static_cast<T*>(m_Data->Get()) : nullptr; }
    // Detaches every copy from the target.
    void Clear()
    {
        if (m_Data != nullptr)
            m_Data->Clear();
    }
    void Reset()
    {
        if (m_Data != nullptr)
            m_Data->Release();
        m_Data = nullptr;
    }

private:
    SharedData* m_Data = nullptr;
};
