#pragma once

#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace calvex
{
// Allocation, deferred freeing and collection of managed objects.
//
// New objects start with a count of 0 and are queued; an object whose count
// returns to 0 is queued again. Queued objects are freed when their thread
// drains its queue (the frame safe point on the main thread, the end of the
// outermost ManagedWorkScope elsewhere) if nothing referenced them since.
// So raw pointers and `this` stay valid until the next safe point.
//
// Reference cycles are found by the cycle collector: for every object,
// count minus references from traced fields of other objects; objects left
// above 0, queued objects and what they reach survive, the rest is finalized,
// cleared and freed.
class Heap
{
public:
    // A zero-filled instance of a class, its constructor not run; null when
    // the class cannot be instantiated or memory runs out.
    static MObject* NewObject(const ClassInfo* klass) noexcept;
    // An instance of bytes bytes (strings, arrays), zero-filled, header set.
    static MObject* NewSized(const ClassInfo* klass, size_t bytes, ConstructFunction construct) noexcept;

    static void Drain() noexcept;
    static void Collect();
    static size_t LiveObjectCount() noexcept;
    static size_t QueuedObjectCount() noexcept;

    // Called when a count reaches 0.
    static void Enqueue(MObject* object) noexcept;

    // The header words, for the runtime's own use.
    static std::atomic<uint32_t>& HeaderFlags(MObject* object) noexcept { return object->m_ClassAndFlags; }
    static std::atomic<uint32_t>& HeaderCount(MObject* object) noexcept { return object->m_RefCount; }
};

[[noreturn]] void RaiseOutOfMemory();

// Runs ".ctor" of an object's class (the nearest registered one), if any.
void RunDefaultConstructor(MObject* object);

// Allocates T and runs its Ctor with the arguments.
template <class T, class... A> Ref<T> New(A&&... args)
{
    Ref<T> r(static_cast<T*>(Heap::NewObject(ClassOf<T>())));
    if (r.IsNull())
        RaiseOutOfMemory();
    r.Get()->Ctor(std::forward<A>(args)...);
    return r;
}

// Once per frame on the main thread: frees the queue and collects cycles
// once the heap has grown by half since the last collection.
void ScriptingFrameSafePoint();
// A full collection now (main thread, holding no other lock).
void CollectGarbage();

// Strong (and pinned: objects never move) handles, each holding one count.
// 0 is never a handle; freed or stale handles give null.
uint32_t NewGCHandle(MObject* object);
MObject* GCHandleTarget(uint32_t handle) noexcept;
void FreeGCHandle(uint32_t handle) noexcept;

// A liveness pass: reports reachable objects of a filter class in batches.
struct LivenessState;
using LivenessReport = void (*)(MObject** objects, int32_t count, void* userData);
using WorldCallback = void (*)();
LivenessState* BeginLiveness(const ClassInfo* filter, int32_t expectedCount, LivenessReport report,
                             void* userData, WorldCallback worldStarted, WorldCallback worldStopping);
void LivenessFromRoot(MObject* root, LivenessState* state);
void LivenessFromStatics(LivenessState* state);
void EndLiveness(LivenessState* state);
} // namespace calvex
