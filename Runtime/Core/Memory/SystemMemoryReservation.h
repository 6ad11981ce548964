#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// System memory set aside up front for the blocks a thread is about to make
// in bulk (the objects of a scene being loaded): while a reservation is in
// use on a thread, that thread's small system-heap requests are cut from it
// in order, a few instructions each, instead of one system-heap call each.
// The heaps above keep their headers, tags, page maps and statistics as for
// any system block, so ownership tests and per-label figures do not change.
//
// Reservations live in 64 KB regions of one address window. A block is freed
// one by one like any other, from any thread; a region is free again when its
// last block is freed after the reservation ended, and regions the
// reservation never reached are free when it ends. Free regions stay backed
// for later reservations, as much in all as the largest reservation made
// since ReturnKeptMemory (at least 64 MB, at most 1 GB); the memory of the
// others goes back to the system. Blocks above 4 KB, requests beyond the reservation and
// any thread without one in use fall through to the system heap.
class SystemMemoryReservation
{
public:
    // About bytes of memory; none (every request falls through) when bytes is 0 or above 4 GB, or the
    // window cannot be made or has no run of free regions that long.
    explicit SystemMemoryReservation(size_t bytes);
    // Ends it; it must not be in use on any thread.
    ~SystemMemoryReservation();
    SystemMemoryReservation(const SystemMemoryReservation&) = delete;
    SystemMemoryReservation& operator=(const SystemMemoryReservation&) = delete;

    // Makes the reservation (none for null) the calling thread's for its lifetime; the previous one
    // returns after it.
    class Use
    {
    public:
        explicit Use(SystemMemoryReservation* reservation);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SystemMemoryReservation* m_Previous;
    };

    size_t GetReservedBytes() const;
    // Bytes of the reservation cut into blocks so far, their prefixes included.
    size_t GetCutBytes() const { return m_CutBytes; }

    // The memory of the regions held by reservations (ended ones included) until they are free again.
    static size_t GetClaimedBytes();
    // The memory of free regions kept backed for later reservations.
    static size_t GetKeptBytes();
    // Gives the memory of free regions beyond the first 64 MB back to the system, and keeps no more than
    // that until a larger reservation is made; for points where a game expects memory to be released.
    static void ReturnKeptMemory();

    // The system-heap layer's hooks. Whether p lies in the reservations' window.
    static bool Owns(const void* p)
    {
        return reinterpret_cast<uintptr_t>(p) - s_WindowBase.load(std::memory_order_relaxed) < kWindowBytes;
    }
    // A block from the calling thread's reservation in use, or null.
    static void* TryAllocate(size_t size);
    // Frees a block that Owns answered for.
    static void Free(void* p);
    // Moves a block that Owns answered for into the system heap (null, the block kept, when that fails).
    static void* Reallocate(void* p, size_t size);

    static constexpr size_t kRegionBytes = size_t(1) << 16;
    static constexpr size_t kWindowBytes = size_t(1) << 34;
    static constexpr size_t kLargestBlock = 4096;

private:
    // Before each block: its size, in a prefix that keeps blocks aligned as the system heap's are.
    static constexpr size_t kPrefixBytes = 16;
    static constexpr size_t kWarmAheadBytes = 2048;

    void* Cut(size_t size);
    void* CutInNextRegion(size_t size);
    void SealRegion();

    // Until the window exists: an address no user pointer has, so Owns answers false.
    static std::atomic<uintptr_t> s_WindowBase;

    uint32_t m_FirstRegion = 0;
    uint32_t m_EndRegion = 0;
    uint32_t m_Region = 0; // the region being cut; m_EndRegion when exhausted
    uint32_t m_RegionBlocks = 0;
    char* m_Next = nullptr;
    char* m_RegionEnd = nullptr;
    char* m_Warmed = nullptr; // lines below this were asked for ahead of their cut
    char* m_End = nullptr;
    size_t m_CutBytes = 0;
};

extern constinit thread_local SystemMemoryReservation* t_SystemMemoryReservationInUse;

inline void* SystemMemoryReservation::TryAllocate(size_t size)
{
    SystemMemoryReservation* reservation = t_SystemMemoryReservationInUse;
    return reservation != nullptr ? reservation->Cut(size) : nullptr;
}

inline void* SystemMemoryReservation::Cut(size_t size)
{
    if (size > kLargestBlock)
        return nullptr;
    const size_t need = ((size + 15) & ~size_t(15)) + kPrefixBytes;
    if (need > size_t(m_RegionEnd - m_Next))
        return CutInNextRegion(size);
    char* block = m_Next;
    m_Next += need;
    // A block is written as soon as it is cut. Asking for the lines ahead for writing lets those writes find
    // them in this core's cache (the last user may have been another core) instead of each waiting its turn.
    for (; m_Warmed < m_Next + kWarmAheadBytes && m_Warmed < m_End; m_Warmed += 64)
        __builtin_prefetch(m_Warmed, 1, 3);
    ++m_RegionBlocks;
    m_CutBytes += need;
    *reinterpret_cast<size_t*>(block) = size;
    return block + kPrefixBytes;
}
