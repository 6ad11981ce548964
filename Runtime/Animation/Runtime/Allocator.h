#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// The allocator every record of the animation runtime is made and freed
// through, passed in by the caller. Allocators live by value in their owners
// or on the stack, so the interface has no virtual destructor and cannot be
// destroyed through a base pointer. The runtime does not test what Allocate
// returns; a block is freed through the allocator that made it.
namespace trovant::memory
{

class Allocator
{
public:
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    Allocator() = default;
    Allocator(const Allocator&) = default;
    Allocator& operator=(const Allocator&) = default;
    ~Allocator() = default;
};

// Blocks of the engine's memory manager under one label: owners embed one of
// label "Animation"; one of "TempAlloc" serves per-call temporaries from the
// calling thread's stack, where blocks may be freed in any order.
class TrovantAllocator final : public Allocator
{
public:
    explicit TrovantAllocator(int32_t label) : m_Label(label) {}

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    int32_t GetLabel() const { return m_Label; }

private:
    int32_t m_Label;
};

// A T constructed in a block of the allocator (records: alignment 8 unless
// their type asks for more), and its release.
template <typename T> T* NewRecord(Allocator& allocator, size_t alignment = 8)
{
    return new (allocator.Allocate(sizeof(T), alignof(T) > alignment ? alignof(T) : alignment)) T();
}
template <typename T> void DeleteRecord(Allocator& allocator, T* record)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
}

// count elements of T, uninitialised, or null for a count of 0.
template <typename T> T* AllocateArray(Allocator& allocator, uint32_t count, size_t alignment)
{
    return count == 0 ? nullptr : static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
}

} // namespace trovant::memory
