/*
 * Allocates managed objects, frees them by reference count and collects the cycles that counting
 * cannot free. Each object sits behind a GCLink record in one global list. An object whose count
 * reaches 0 is only queued; Drain frees it later if the count is still 0, and
 * ScriptingFrameSafePoint drains first and then collects if the heap has grown enough. Collect and
 * the liveness calls stop the world and share the same counting and marking helpers. Liveness
 * calls go in the order BeginLiveness, then the From calls, then EndLiveness. GC handles keep
 * objects alive through a separate table.
 */
#include "Platform/Calvex/Heap.h"

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/ArraySlots.h"
#include "Platform/Calvex/BlockPool.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Threads.h"
#include "Platform/Calvex/UnhandledException.h"

#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

namespace calvex
{
namespace
{
// The header's flag word holds the class index in bits 0 to 23, the two flags in bits 24 and 25,
// and the pool size class in bits 26 to 31. Index 5 with size class 3 is 0x0C000005.
constexpr uint32_t kIndexMask = 0xFFFFFFu;
constexpr uint32_t kQueuedFlag = 1u << 24;
constexpr uint32_t kFinalizedFlag = 1u << 25;
// The block's pool size class (0: from the allocator hooks) in the header's top bits.
constexpr uint32_t kSizeClassShift = 26;
static_assert(BlockPool::kSizeClassCount < (1u << (32 - kSizeClassShift)));

// The collector's per-object record, placed right before the object.
struct alignas(16) GCLink
{
    GCLink* previous;
    GCLink* next;
    int64_t gc;
    uint32_t mark;
    uint32_t handles;
};
static_assert(sizeof(GCLink) == 32);

GCLink* LinkOf(const MObject* object)
{
    return reinterpret_cast<GCLink*>(const_cast<MObject*>(object)) - 1;
}
MObject* ObjectOf(GCLink* link)
{
    return reinterpret_cast<MObject*>(link + 1);
}

std::mutex s_ListLock;
// The sentinel of a circular list: it points to itself when the list is empty, so Link and Unlink
// need no null checks. s_ListLock guards the list and s_LiveCount.
GCLink s_List{&s_List, &s_List, 0, 0, 0};
size_t s_LiveCount = 0;
size_t s_CountAtLastCollection = 0;
// Each traversal takes a new number, which makes the marks of earlier ones stale without a pass to
// clear them.
uint32_t s_MarkGeneration = 0;

std::mutex s_SharedQueueLock;
// Threads outside a scope, finalizers for the main thread, and releases made
// after a thread's own queue is gone (static references at exit). Never destroyed.
std::vector<MObject*>& s_SharedQueue = *new std::vector<MObject*>();

// A thread's own queue; once it is destroyed at thread exit, releases go to the shared queue.
thread_local bool t_QueueGone = false;
struct ThreadQueue
{
    std::vector<MObject*> items;
    // The body runs before items is destroyed, so a release during or after that destruction
    // already sees the flag and stays off this queue.
    ~ThreadQueue() { t_QueueGone = true; }
};
thread_local ThreadQueue t_OwnQueue;

void Link(GCLink* link)
{
    std::lock_guard<std::mutex> lock(s_ListLock);
    link->next = &s_List;
    link->previous = s_List.previous;
    s_List.previous->next = link;
    s_List.previous = link;
    ++s_LiveCount;
}

void Unlink(GCLink* link)
{
    std::lock_guard<std::mutex> lock(s_ListLock);
    link->previous->next = link->next;
    link->next->previous = link->previous;
    --s_LiveCount;
}

// Visits every reference slot the collector traces in an object.
template <class F> void ForEachSlot(MObject* object, F&& visit)
{
    const ClassInfo* klass = object->GetClass();
    uint8_t* base = reinterpret_cast<uint8_t*>(object);
    for (int32_t offset : klass->referenceOffsets)
        visit(reinterpret_cast<MObject**>(base + offset));
    if (klass->rank != 0)
    {
        ArrayBase* array = static_cast<ArrayBase*>(object);
        // Array elements are not in referenceOffsets and are visited separately. The visitor
        // travels as a context pointer, because the callback is a lambda without captures.
        if (HasElementSlots(*array))
            VisitElementSlots(
                *array,
                [](MObject** slot, void* context)
                { (*static_cast<std::remove_reference_t<F>*>(context))(slot); },
                &visit);
    }
}

// Only the main thread and threads inside a scope free objects themselves:
// freeing elsewhere could race a collection.
bool OnOwnQueue() noexcept
{
    return !t_QueueGone && (IsMainThread() || InManagedWorkScope());
}

void RunFinalizer(MObject* object, const ClassInfo* klass)
{
    // Makes the finalizer count as an invocation: a raise inside it passes the debug check in
    // Raise, and its stack text stops here.
    InvocationScope invocation;
    try
    {
        klass->finalizer(object);
    }
    catch (const ManagedThrow& thrown)
    {
        // No script code can catch what a finalizer raises.
        if (RaiseUnhandledException(thrown.exception.Get()))
            return;
        std::string text = "Exception in finalizer (instance 0): ";
        if (thrown.exception && thrown.exception->_message)
            text += thrown.exception->_message->ToUtf8();
        LogMessage(text.c_str(), true);
    }
}
} // namespace

MObject* Heap::NewSized(const ClassInfo* klass, size_t bytes, ConstructFunction construct) noexcept
{
    if (klass == nullptr || construct == nullptr)
        return nullptr;
    // The size class covers the record and the object together, and is kept in the header so that
    // FreeObject returns the block to where it came from.
    const uint32_t sizeClass = BlockPool::SizeClassOf(sizeof(GCLink) + bytes);
    void* memory = sizeClass != 0 ? BlockPool::Allocate(sizeClass)
                                  : AllocateMemory(sizeof(GCLink) + bytes, alignof(GCLink));
    if (memory == nullptr)
        return nullptr;
    // Zeroing gives the object null references and the record a mark of 0, which no traversal uses
    // at first since generations start at 1.
    std::memset(memory, 0, sizeof(GCLink) + bytes);
    GCLink* link = static_cast<GCLink*>(memory);
    MObject* object = construct(link + 1);
    // The constructors leave the header to us: set it after they ran.
    HeaderCount(object).store(0, std::memory_order_relaxed);
    HeaderFlags(object).store((klass->index & kIndexMask) | (sizeClass << kSizeClassShift),
                              std::memory_order_relaxed);
    Link(link);
    // A new object has count 0 and is queued at once. The caller's raw pointer stays valid until
    // the next drain, which frees the object if nobody took a reference by then.
    Enqueue(object);
    return object;
}

MObject* Heap::NewObject(const ClassInfo* klass) noexcept
{
    // A size of 0 or less is refused here, before the cast to size_t could turn a negative one
    // into a huge request.
    if (klass == nullptr || klass->construct == nullptr || klass->instanceSize <= 0)
        return nullptr;
    return NewSized(klass, static_cast<size_t>(klass->instanceSize), klass->construct);
}

void MObject::OnLastRelease() noexcept
{
    Heap::Enqueue(this);
}

void Heap::Enqueue(MObject* object) noexcept
{
    // The thread that sets the flag does the queueing, so an object is queued once even when
    // several releases bring it to 0. A second entry would be freed twice.
    if ((HeaderFlags(object).fetch_or(kQueuedFlag, std::memory_order_acq_rel) & kQueuedFlag) != 0)
        return;
    if (OnOwnQueue())
    {
        t_OwnQueue.items.push_back(object);
        return;
    }
    std::lock_guard<std::mutex> lock(s_SharedQueueLock);
    s_SharedQueue.push_back(object);
}

namespace
{
void FreeObject(MObject* object)
{
    // The header is part of the object, so the size class must be read before the destructor runs.
    const uint32_t sizeClass = Heap::HeaderFlags(object).load(std::memory_order_relaxed) >> kSizeClassShift;
    object->~MObject();
    GCLink* link = LinkOf(object);
    Unlink(link);
    if (sizeClass != 0)
        BlockPool::Free(link, sizeClass);
    else
        FreeMemory(link);
}

void TakeSharedQueue()
{
    std::lock_guard<std::mutex> lock(s_SharedQueueLock);
    // The entries keep their queued flag, since they only move from one queue to the other.
    t_OwnQueue.items.insert(t_OwnQueue.items.end(), s_SharedQueue.begin(), s_SharedQueue.end());
    s_SharedQueue.clear();
}
} // namespace

void Heap::Drain() noexcept
{
    const bool mainThread = IsMainThread();
    if (!OnOwnQueue())
        return;
    if (mainThread)
        TakeSharedQueue();
    std::vector<MObject*>& queue = t_OwnQueue.items;
    // Freeing an object or running a finalizer can push more objects onto this queue, so the loop
    // takes one entry from the back at a time and holds no iterator. Long chains are freed by
    // looping and not by recursion.
    while (!queue.empty())
    {
        MObject* object = queue.back();
        queue.pop_back();
        // Cleared before the count is read, so that an object referenced now can be queued again
        // when it next drops to 0.
        HeaderFlags(object).fetch_and(~kQueuedFlag, std::memory_order_acq_rel);
        if (HeaderCount(object).load(std::memory_order_acquire) != 0)
            continue;
        const ClassInfo* klass = object->GetClass();
        if (klass->finalizer != nullptr && (HeaderFlags(object).load() & kFinalizedFlag) == 0)
        {
            if (!mainThread)
            {
                // Finalizers run on the main thread only.
                HeaderFlags(object).fetch_or(kQueuedFlag);
                std::lock_guard<std::mutex> lock(s_SharedQueueLock);
                s_SharedQueue.push_back(object);
                continue;
            }
            HeaderFlags(object).fetch_or(kFinalizedFlag);
            // Holds the object through its finalizer; otherwise a reference taken and dropped
            // inside would bring the count back to 0 and queue the object while it is about to be
            // freed below.
            object->AddRef();
            RunFinalizer(object, klass);
            HeaderCount(object).fetch_sub(1);
            // The finalizer stored a reference somewhere, so the object lives on. kFinalizedFlag
            // stays set, and the finalizer does not run again when that reference goes.
            if (HeaderCount(object).load() != 0)
                continue;
        }
        FreeObject(object);
    }
}

size_t Heap::LiveObjectCount() noexcept
{
    std::lock_guard<std::mutex> lock(s_ListLock);
    return s_LiveCount;
}

size_t Heap::QueuedObjectCount() noexcept
{
    std::lock_guard<std::mutex> lock(s_SharedQueueLock);
    // Counts the calling thread's queue and the shared one; objects in other threads' queues are
    // not included.
    return (t_QueueGone ? 0 : t_OwnQueue.items.size()) + s_SharedQueue.size();
}

namespace
{
// gc = count minus references from traced slots (and from handles when asked).
void ComputeExternalCounts(bool subtractHandles)
{
    for (GCLink* l = s_List.next; l != &s_List; l = l->next)
    {
        l->gc = Heap::HeaderCount(ObjectOf(l)).load(std::memory_order_relaxed);
        if (subtractHandles)
            l->gc -= l->handles;
    }
    // A second pass, because a slot may point to an object later in the list whose gc the first
    // pass would still overwrite.
    for (GCLink* l = s_List.next; l != &s_List; l = l->next)
        ForEachSlot(ObjectOf(l),
                    [](MObject** slot)
                    {
                        if (*slot != nullptr)
                            --LinkOf(*slot)->gc;
                    });
}

// Walks with an explicit stack, so deep object chains do not use up the C++ stack. Objects are
// marked when pushed, not when popped, so each is visited once per mark and cycles end.
template <class F> void MarkFrom(MObject* root, uint32_t mark, std::vector<MObject*>& stack, F&& onMarked)
{
    if (root == nullptr || LinkOf(root)->mark == mark)
        return;
    LinkOf(root)->mark = mark;
    stack.push_back(root);
    while (!stack.empty())
    {
        MObject* object = stack.back();
        stack.pop_back();
        onMarked(object);
        ForEachSlot(object,
                    [&](MObject** slot)
                    {
                        MObject* target = *slot;
                        if (target != nullptr && LinkOf(target)->mark != mark)
                        {
                            LinkOf(target)->mark = mark;
                            stack.push_back(target);
                        }
                    });
    }
}
} // namespace

void Heap::Collect()
{
    // Queued objects are roots (raw pointers to them stay valid until the
    // safe point), so the queue is left as it is.
    WorldStop stop;
    std::vector<MObject*> garbage;
    {
        // The lock covers only the marking. The finalizers and FreeObject below run without it,
        // since allocating and unlinking take the same lock, which is not recursive.
        std::lock_guard<std::mutex> lock(s_ListLock);
        ComputeExternalCounts(false);
        const uint32_t mark = ++s_MarkGeneration;
        std::vector<MObject*> stack;
        for (GCLink* l = s_List.next; l != &s_List; l = l->next)
        {
            MObject* object = ObjectOf(l);
            if (l->gc > 0 || (HeaderFlags(object).load() & kQueuedFlag) != 0)
                MarkFrom(object, mark, stack, [](MObject*) {});
        }
        for (GCLink* l = s_List.next; l != &s_List; l = l->next)
            if (l->mark != mark)
                garbage.push_back(ObjectOf(l));
    }
    // Hold every garbage object while finalizers run and references are
    // cleared, so none reaches 0 half-way; then free those nothing revived.
    for (MObject* object : garbage)
        HeaderCount(object).fetch_add(1, std::memory_order_relaxed);
    for (MObject* object : garbage)
    {
        const ClassInfo* klass = object->GetClass();
        if (klass->finalizer != nullptr &&
            (HeaderFlags(object).fetch_or(kFinalizedFlag) & kFinalizedFlag) == 0)
            RunFinalizer(object, klass);
    }
    // Breaks the cycles. For two objects that hold only each other, the counts go from 1 to 2 with
    // the hold above, back to 1 as the slots are cleared, and to 0 in the loop below.
    for (MObject* object : garbage)
        ForEachSlot(object, [](MObject** slot) { SetScriptingRefAt(slot, nullptr); });
    for (MObject* object : garbage)
    {
        if (HeaderCount(object).fetch_sub(1, std::memory_order_acq_rel) != 1)
            continue;
        // A queued object is left to Drain; freeing it here would leave a dangling pointer in the
        // queue.
        if ((HeaderFlags(object).load() & kQueuedFlag) == 0)
            FreeObject(object);
    }
    s_CountAtLastCollection = LiveObjectCount();
}

void CollectGarbage()
{
    Heap::Collect();
}

void ScriptingFrameSafePoint()
{
    Heap::Drain();
    const size_t live = Heap::LiveObjectCount();
    // Collects once the heap has grown by half since the last collection: with 2000 objects left
    // then, at 3001. Heaps of up to 1024 objects are not collected from here.
    const size_t threshold = s_CountAtLastCollection + s_CountAtLastCollection / 2;
    if (live > 1024 && live > threshold)
        Heap::Collect();
}

void SetScriptingRefAt(MObject** slot, MObject* object) noexcept
{
    // The new reference is taken before the old one is dropped, so storing the same object again
    // cannot bring its count to 0 in between.
    if (object != nullptr)
        object->AddRef();
    MObject* old = *slot;
    *slot = object;
    if (old != nullptr)
        old->Release();
}

void RunDefaultConstructor(MObject* object)
{
    if (object == nullptr)
        return;
    const MethodInfo* ctor = object->GetClass()->defaultConstructor;
    if (ctor != nullptr)
        ctor->thunk(ctor, object, nullptr);
}

[[noreturn]] void RaiseOutOfMemory()
{
    RaiseFormatted(SystemExceptionClass("OutOfMemoryException"), "%s", "Out of memory.");
}

// Handles: an entry table with a generation per entry, under one lock.
namespace
{
// A handle is the entry's 1-based index in the low 24 bits with the low 8 bits of its generation
// above. Index 5 at generation 2 gives 0x02000005, and 0 means no handle.
struct HandleEntry
{
    MObject* object;
    uint32_t generation;
};
std::mutex s_HandleLock;
std::vector<HandleEntry> s_Handles;
std::vector<uint32_t> s_FreeHandles;
constexpr uint32_t kHandleIndexBits = 24;
constexpr uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;

HandleEntry* EntryOf(uint32_t handle)
{
    const uint32_t index = (handle & kHandleIndexMask);
    if (index == 0 || index > s_Handles.size())
        return nullptr;
    HandleEntry& entry = s_Handles[index - 1];
    if (entry.object == nullptr || (entry.generation & 0xFFu) != (handle >> kHandleIndexBits))
        return nullptr;
    return &entry;
}
} // namespace

uint32_t NewGCHandle(MObject* object)
{
    if (object == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s_HandleLock);
    uint32_t index;
    if (!s_FreeHandles.empty())
    {
        index = s_FreeHandles.back();
        s_FreeHandles.pop_back();
    }
    else
    {
        // The index must fit 24 bits, so a full table yields 0, the same result as a null object.
        if (s_Handles.size() >= kHandleIndexMask)
            return 0;
        s_Handles.push_back(HandleEntry{nullptr, 0});
        index = static_cast<uint32_t>(s_Handles.size());
    }
    HandleEntry& entry = s_Handles[index - 1];
    entry.object = object;
    object->AddRef();
    // Counted apart from the header count, so that ComputeExternalCounts can leave handles out
    // when liveness asks for it.
    ++LinkOf(object)->handles;
    return ((entry.generation & 0xFFu) << kHandleIndexBits) | index;
}

MObject* GCHandleTarget(uint32_t handle) noexcept
{
    std::lock_guard<std::mutex> lock(s_HandleLock);
    HandleEntry* entry = EntryOf(handle);
    return entry == nullptr ? nullptr : entry->object;
}

void FreeGCHandle(uint32_t handle) noexcept
{
    MObject* object;
    {
        std::lock_guard<std::mutex> lock(s_HandleLock);
        HandleEntry* entry = EntryOf(handle);
        if (entry == nullptr)
            return;
        object = entry->object;
        entry->object = nullptr;
        // Makes old copies of the handle fail in EntryOf, even after the entry is reused for
        // another object.
        ++entry->generation;
        --LinkOf(object)->handles;
        s_FreeHandles.push_back(handle & kHandleIndexMask);
    }
    // Released after s_HandleLock is let go, because the last release queues the object and may
    // take the shared queue's lock.
    object->Release();
}

// Liveness: the world stays stopped from Begin to End.
struct LivenessState
{
    const ClassInfo* filter;
    LivenessReport report;
    void* userData;
    WorldCallback worldStarted;
    uint32_t mark;
    std::vector<MObject*> batch;
    std::vector<MObject*> stack;
    WorldStop* stop;
};

namespace
{
constexpr size_t kLivenessBatch = 1024;

// Hands over at most kLivenessBatch objects at a time: 2500 matches from one root arrive as 1024,
// 1024 and 452. The array is reused, so its contents last only for the call.
void Flush(LivenessState* state)
{
    if (!state->batch.empty() && state->report != nullptr)
        state->report(state->batch.data(), static_cast<int32_t>(state->batch.size()), state->userData);
    state->batch.clear();
}

void MarkAndReport(MObject* root, LivenessState* state)
{
    // The filter limits what is reported, not what is walked, so a matching object is also found
    // behind ones that do not match. All calls on one state share its mark, and an object reached
    // from two roots is reported once.
    MarkFrom(root, state->mark, state->stack,
             [state](MObject* object)
             {
                 if (state->filter == nullptr || IsSubclassOf(object->GetClass(), state->filter))
                 {
                     state->batch.push_back(object);
                     if (state->batch.size() == kLivenessBatch)
                         Flush(state);
                 }
             });
}
} // namespace

LivenessState* BeginLiveness(const ClassInfo* filter, int32_t expectedCount, LivenessReport report,
                             void* userData, WorldCallback worldStarted, WorldCallback worldStopping)
{
    if (worldStopping != nullptr)
        worldStopping();
    auto* state = new LivenessState{filter, report, userData, worldStarted, 0, {}, {}, nullptr};
    state->batch.reserve(kLivenessBatch);
    state->stack.reserve(expectedCount > 0 ? static_cast<size_t>(expectedCount) : 64);
    state->stop = new WorldStop();
    // Drained before counting, so that dead objects waiting in the queue do not take part in the
    // traversal.
    Heap::Drain();
    std::lock_guard<std::mutex> lock(s_ListLock);
    // Handle references are subtracted here, so LivenessFromStatics does not take an object for a
    // root when only handles hold it.
    ComputeExternalCounts(true);
    state->mark = ++s_MarkGeneration;
    return state;
}

void LivenessFromRoot(MObject* root, LivenessState* state)
{
    if (state == nullptr)
        return;
    MarkAndReport(root, state);
    Flush(state);
}

void LivenessFromStatics(LivenessState* state)
{
    if (state == nullptr)
        return;
    // The roots are copied out first, so the report callback runs without s_ListLock held.
    std::vector<MObject*> roots;
    {
        std::lock_guard<std::mutex> lock(s_ListLock);
        for (GCLink* l = s_List.next; l != &s_List; l = l->next)
            if (l->gc > 0)
                roots.push_back(ObjectOf(l));
    }
    for (MObject* root : roots)
        MarkAndReport(root, state);
    Flush(state);
}

void EndLiveness(LivenessState* state)
{
    if (state == nullptr)
        return;
    ++s_MarkGeneration;
    // Lets the world run again before worldStarted is called, in the reverse order of
    // BeginLiveness. The state is freed last, as the callback is read from it.
    delete state->stop;
    if (state->worldStarted != nullptr)
        state->worldStarted();
    delete state;
}
} // namespace calvex
