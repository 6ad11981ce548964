#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// offsetof on the polymorphic managed classes: their layouts are fixed by the
// single-inheritance rule (the target builds with -Wno-invalid-offsetof).
#define CALVEX_OFFSETOF(type, member) offsetof(type, member)

namespace calvex
{
struct ClassInfo;

// Tag of the constructor that NewObject runs: it sets the vtable pointer and
// nothing else, so an instance starts zero-filled with no field initialised.
struct NoInit
{
};

// The root of every managed object (System.Object). The 16-byte header is the
// vtable pointer, an atomic reference count and the class index with flags;
// stored layouts and field offsets count from the object's start, header
// included. Objects are created by the runtime only (New<T>, NewObject) and
// freed by it once nothing references them; never delete one.
class MObject
{
public:
    explicit MObject(NoInit) noexcept {}
    MObject(const MObject&) = delete;
    MObject& operator=(const MObject&) = delete;

    const ClassInfo* GetClass() const noexcept;
    uint32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_relaxed); }

    // Reference counting for Ref<T>; the last release queues the object for
    // the deferred free, it is never freed inside Release.
    void AddRef() noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            OnLastRelease();
    }

    // The constructor body and field initialisers of derived classes; New<T>
    // calls the most derived one, which calls its base's first.
    void Ctor() {}

    // Run by the runtime when it frees the object: destructors release
    // references only; they never raise nor call scripts.
    virtual ~MObject() = default;

private:
    friend class Heap;
    void OnLastRelease() noexcept;

    std::atomic<uint32_t> m_RefCount;
    std::atomic<uint32_t> m_ClassAndFlags;
};
static_assert(sizeof(MObject) == 16, "the managed object header is 16 bytes");

// A managed object standing for a native engine object: its instance ID and
// the native object's address (null when unbound or destroyed) follow the
// header. The engine reads and writes both fields directly.
class EngineObject : public MObject
{
public:
    explicit EngineObject(NoInit tag) noexcept : MObject(tag) {}

    int32_t m_NativeInstanceID;
    void* m_NativePointer;
};
static_assert(CALVEX_OFFSETOF(EngineObject, m_NativeInstanceID) == 16, "instance ID right after the header");
static_assert(CALVEX_OFFSETOF(EngineObject, m_NativePointer) == 24, "native pointer after the instance ID");

constexpr size_t kObjectHeaderSize = sizeof(MObject);
} // namespace calvex
