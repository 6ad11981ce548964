#include "Runtime/Core/Memory/PerThreadStatistics.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <pthread.h>

namespace
{
using Counter = PerThreadStatistics::Counter;
using ThreadShares = PerThreadStatistics::ThreadShares;

// One thread's shares of every instance slot. Sets are never freed: a
// thread's set goes back to a free list when the thread ends and the next new
// thread carries on from its values, so every update ever made stays in the
// sums. The guards keep the counters of two threads off a shared cache line.
struct CounterSet
{
    char leadingGuard[64];
    ThreadShares shares;
    CounterSet* next;     // every set ever made
    CounterSet* nextFree; // sets of ended threads
    char trailingGuard[64];
};

// Constant-initialised so that allocations made by static constructors, in
// any order, may use it; never destroyed.
pthread_mutex_t g_Mutex = PTHREAD_MUTEX_INITIALIZER;
CounterSet* g_Sets = nullptr;
CounterSet* g_FreeSets = nullptr;
uint64_t g_TakenSlots = 0;
pthread_once_t g_KeyOnce = PTHREAD_ONCE_INIT;
pthread_key_t g_ThreadEndKey;

class RegistryLock
{
public:
    RegistryLock() { pthread_mutex_lock(&g_Mutex); }
    ~RegistryLock() { pthread_mutex_unlock(&g_Mutex); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
};

void ClearShare(ThreadShares& shares, int32_t slot)
{
    Counter& counter = shares.counters[slot];
    counter.used.store(0, std::memory_order_relaxed);
    counter.count.store(0, std::memory_order_relaxed);
    counter.sampleMark.store(0, std::memory_order_relaxed);
    shares.caches[slot].Flush();
}
} // namespace

constinit thread_local ThreadShares* PerThreadStatistics::t_Shares = nullptr;

PerThreadStatistics::PerThreadStatistics()
{
    RegistryLock lock;
    m_Slot = -1;
    for (int32_t slot = 0; slot < kMaxInstances; ++slot)
    {
        if ((g_TakenSlots >> slot & 1) == 0)
        {
            g_TakenSlots |= uint64_t(1) << slot;
            m_Slot = slot;
            return;
        }
    }
}

PerThreadStatistics::~PerThreadStatistics()
{
    if (m_Slot < 0)
        return;
    // The next instance in this slot starts from zero on every thread, and
    // the blocks kept for this heap go back to the system.
    RegistryLock lock;
    for (CounterSet* set = g_Sets; set != nullptr; set = set->next)
        ClearShare(set->shares, m_Slot);
    g_TakenSlots &= ~(uint64_t(1) << m_Slot);
}

Counter* PerThreadStatistics::OwnCounter()
{
    Share share = TryShare();
    return share ? share.counter : AttachCounters();
}

void PerThreadStatistics::AddBlock(uint64_t size)
{
    Counter* counter = OwnCounter();
    if (counter == nullptr)
        return AddShared(int64_t(size), 1);
    int64_t used = counter->used.load(std::memory_order_relaxed) + int64_t(size);
    counter->used.store(used, std::memory_order_relaxed);
    counter->count.store(counter->count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (used > counter->sampleMark.load(std::memory_order_relaxed))
        SampleFrom(*counter, used);
}

void PerThreadStatistics::RemoveBlock(uint64_t size)
{
    Counter* counter = OwnCounter();
    if (counter == nullptr)
        return AddShared(-int64_t(size), -1);
    int64_t used = counter->used.load(std::memory_order_relaxed) - int64_t(size);
    counter->used.store(used, std::memory_order_relaxed);
    counter->count.store(counter->count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    // The next sample is due one step above the lowest point since.
    if (used + kPeakSampleStep < counter->sampleMark.load(std::memory_order_relaxed))
        counter->sampleMark.store(used + kPeakSampleStep, std::memory_order_relaxed);
}

Counter* PerThreadStatistics::AttachCounters()
{
    if (m_Slot < 0)
        return nullptr;
    if (t_Shares == nullptr)
    {
        pthread_once(&g_KeyOnce,
                     []
                     {
                         pthread_key_create(&g_ThreadEndKey,
                                            [](void* set)
                                            {
                                                // Counters stay: the next thread carries on
                                                // from them. Kept blocks go back to the system.
                                                auto* ended = static_cast<CounterSet*>(set);
                                                RegistryLock lock;
                                                for (ThreadBlockCache& cache : ended->shares.caches)
                                                    cache.Flush();
                                                ended->nextFree = g_FreeSets;
                                                g_FreeSets = ended;
                                                t_Shares = nullptr;
                                            });
                     });
        CounterSet* set;
        {
            RegistryLock lock;
            set = g_FreeSets;
            if (set != nullptr)
            {
                g_FreeSets = set->nextFree;
            }
            else
            {
                set = static_cast<CounterSet*>(LowLevelAllocator::CallocChecked(1, sizeof(CounterSet)));
                if (set == nullptr)
                    return nullptr;
                set->next = g_Sets;
                g_Sets = set;
            }
        }
        pthread_setspecific(g_ThreadEndKey, set);
        t_Shares = &set->shares;
    }
    return &t_Shares->counters[m_Slot];
}

void PerThreadStatistics::AddShared(int64_t used, int64_t count)
{
    int64_t now = m_SharedUsed.fetch_add(used, std::memory_order_relaxed) + used;
    m_SharedCount.fetch_add(count, std::memory_order_relaxed);
    if (used > 0 && now > 0 && uint64_t(now) > m_Peak.load(std::memory_order_relaxed))
        Read();
}

void PerThreadStatistics::Resize(int64_t delta)
{
    Counter* counter = OwnCounter();
    if (counter == nullptr)
        return AddShared(delta, 0);
    int64_t used = counter->used.load(std::memory_order_relaxed) + delta;
    counter->used.store(used, std::memory_order_relaxed);
    if (used > counter->sampleMark.load(std::memory_order_relaxed))
        SampleFrom(*counter, used);
    else if (used + kPeakSampleStep < counter->sampleMark.load(std::memory_order_relaxed))
        counter->sampleMark.store(used + kPeakSampleStep, std::memory_order_relaxed);
}

void PerThreadStatistics::SampleFrom(Counter& counter, int64_t used)
{
    counter.sampleMark.store(used + kPeakSampleStep, std::memory_order_relaxed);
    Read();
}

PerThreadStatistics::Totals PerThreadStatistics::Read() const
{
    int64_t used = m_SharedUsed.load(std::memory_order_relaxed);
    int64_t count = m_SharedCount.load(std::memory_order_relaxed);
    if (m_Slot >= 0)
    {
        RegistryLock lock;
        for (CounterSet* set = g_Sets; set != nullptr; set = set->next)
        {
            const Counter& counter = set->shares.counters[m_Slot];
            used += counter.used.load(std::memory_order_relaxed);
            count += counter.count.load(std::memory_order_relaxed);
        }
    }
    // Between a block's allocation and its free on another thread, a read
    // running alongside may see only the free.
    Totals totals{used > 0 ? uint64_t(used) : 0, count > 0 ? uint32_t(count) : 0};
    RaisePeak(totals.usedBytes);
    return totals;
}

void PerThreadStatistics::SamplePeaks(const PerThreadStatistics* const* instances, int32_t count)
{
    if (count > kMaxInstances)
    {
        SamplePeaks(instances + kMaxInstances, count - kMaxInstances);
        count = kMaxInstances;
    }
    // A frame samples every heap: each thread's counters are read in one
    // go, a few neighbouring lines, rather than once per heap.
    int64_t used[kMaxInstances];
    for (int32_t i = 0; i < count; ++i)
        used[i] = instances[i]->m_SharedUsed.load(std::memory_order_relaxed);
    {
        RegistryLock lock;
        for (const CounterSet* set = g_Sets; set != nullptr; set = set->next)
            for (int32_t i = 0; i < count; ++i)
                if (instances[i]->m_Slot >= 0)
                    used[i] +=
                        set->shares.counters[instances[i]->m_Slot].used.load(std::memory_order_relaxed);
    }
    for (int32_t i = 0; i < count; ++i)
        instances[i]->RaisePeak(used[i] > 0 ? uint64_t(used[i]) : 0);
}

uint64_t PerThreadStatistics::GetPeakUsedBytes() const
{
    Read();
    return m_Peak.load(std::memory_order_relaxed);
}

void PerThreadStatistics::RaisePeak(uint64_t used) const
{
    uint64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (used > peak && !m_Peak.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}
