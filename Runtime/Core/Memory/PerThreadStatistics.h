#pragma once

#include "Runtime/Core/Memory/ThreadBlockCache.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The used bytes and live block count of an allocator that any thread may
// allocate from. Each thread updates counters of its own (a block may be
// freed on another thread than the one that made it: the counters are
// deltas), so updates share no cache line and take no lock; a read sums
// every thread's counters under a lock. Used bytes and count are exact when
// read while no update runs at the same time.
//
// The peak is sampled: it is the highest total seen by any read, by
// SamplePeak, and by each thread whenever its own share has grown by
// kPeakSampleStep since its last sample. With one thread allocating it lags
// the true peak by less than kPeakSampleStep; a read running alongside
// updates on other threads sums counters taken at slightly different times.
//
// Each thread's share of an instance also holds that thread's cache of freed
// blocks of the instance's heap (ThreadBlockCache); a thread's caches are
// flushed when it ends and every thread's cache of an instance when the
// instance goes.
class PerThreadStatistics
{
public:
    static constexpr int64_t kPeakSampleStep = 65536;
    // Instances that can have counters of their own at once; further ones
    // share atomic counters.
    static constexpr int kMaxInstances = 64;

    struct Totals
    {
        uint64_t usedBytes;
        uint32_t count;
    };

    // One thread's counters for one instance: written by that thread only.
    struct Counter
    {
        std::atomic<int64_t> used;
        std::atomic<int64_t> count;
        std::atomic<int64_t> sampleMark; // a sample is due once used exceeds it
    };

    // One thread's part of one instance, written by that thread only: its
    // counters and its cache. A thread keeps the counters of all instances
    // side by side, apart from the caches, so that a read walks few lines of
    // each thread.
    struct Share
    {
        Counter* counter = nullptr;
        ThreadBlockCache* cache = nullptr;
        explicit operator bool() const { return counter != nullptr; }
    };
    struct ThreadShares
    {
        Counter counters[kMaxInstances];
        ThreadBlockCache caches[kMaxInstances];
    };

    PerThreadStatistics();
    ~PerThreadStatistics();
    PerThreadStatistics(const PerThreadStatistics&) = delete;
    PerThreadStatistics& operator=(const PerThreadStatistics&) = delete;

    // The calling thread's share, or none when the full update is needed
    // (the thread's first update, or shared counters).
    Share TryShare() const
    {
        ThreadShares* shares = t_Shares;
        if (shares == nullptr || m_Slot < 0)
            return {};
        return {&shares->counters[m_Slot], &shares->caches[m_Slot]};
    }
    // The common updates, inline: false, with nothing changed, when the full
    // update is needed (a peak sample due).
    static bool TryAddBlock(Share share, uint64_t size)
    {
        Counter& counter = *share.counter;
        int64_t used = counter.used.load(std::memory_order_relaxed) + int64_t(size);
        if (used > counter.sampleMark.load(std::memory_order_relaxed))
            return false;
        counter.used.store(used, std::memory_order_relaxed);
        counter.count.store(counter.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return true;
    }
    static bool TryRemoveBlock(Share share, uint64_t size)
    {
        Counter& counter = *share.counter;
        int64_t used = counter.used.load(std::memory_order_relaxed) - int64_t(size);
        if (used + kPeakSampleStep < counter.sampleMark.load(std::memory_order_relaxed))
            return false;
        counter.used.store(used, std::memory_order_relaxed);
        counter.count.store(counter.count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        return true;
    }
    // The calling thread's share, made on its first call; none for shared
    // counters or when out of memory.
    Share AttachShare() { return AttachCounters() != nullptr ? TryShare() : Share{}; }
    bool TryAddBlock(uint64_t size)
    {
        Share share = TryShare();
        return share && TryAddBlock(share, size);
    }
    void AddBlock(uint64_t size);
    void RemoveBlock(uint64_t size);

    // A live block changed its size by delta bytes.
    void Resize(int64_t delta);

    // Sums every thread's counters; raises the peak to the result.
    Totals Read() const;
    uint64_t GetPeakUsedBytes() const;
    void SamplePeak() const { Read(); }
    // SamplePeak of each instance given, in one pass over the threads'
    // counters under one lock: the peaks end as the calls one by one would
    // leave them.
    static void SamplePeaks(const PerThreadStatistics* const* instances, int32_t count);

private:
    Counter* OwnCounter();
    Counter* AttachCounters();
    void AddShared(int64_t used, int64_t count);
    void SampleFrom(Counter& counter, int64_t used);
    void RaisePeak(uint64_t used) const;

    // The calling thread's shares, one per instance slot; null until the
    // thread first updates any instance.
    static constinit thread_local ThreadShares* t_Shares;

    int32_t m_Slot;
    std::atomic<int64_t> m_SharedUsed{0};
    std::atomic<int64_t> m_SharedCount{0};
    mutable std::atomic<uint64_t> m_Peak{0};
};
