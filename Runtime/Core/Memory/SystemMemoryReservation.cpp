#include "Runtime/Core/Memory/SystemMemoryReservation.h"

#include "Runtime/Core/Threads/Mutex.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
constexpr uint32_t kRegionCount =
    uint32_t(SystemMemoryReservation::kWindowBytes / SystemMemoryReservation::kRegionBytes);
// A region's count starts this high while its reservation may still cut from it, so frees meanwhile
// cannot bring it to zero; sealing takes the bias off and adds the blocks cut.
constexpr int32_t kOpenBias = int32_t(1) << 30;

constexpr uintptr_t kNoWindow = ~uintptr_t(0) & ~(SystemMemoryReservation::kWindowBytes - 1);

std::atomic<int32_t> s_Live[kRegionCount];
// Freed regions stay backed for the next reservations: giving memory back costs a system call and every
// thread of the process a flush of its address translations, and taking it again a fault per page. A game
// loads scenes of about the same size one after another, so as much stays backed as the largest reservation
// since memory was last given back, between these bounds; the rest goes back at once.
constexpr size_t kKeptBytes = size_t(64) << 20;
constexpr size_t kMostKeptBytes = size_t(1) << 30;

// Regions handed to a reservation and not yet given back, and free regions still backed; guarded by
// RegionLock.
uint64_t s_Claimed[kRegionCount / 64];
uint64_t s_Backed[kRegionCount / 64];
size_t s_BackedFreeBytes = 0;
size_t s_KeptLimit = kKeptBytes;

// Never destroyed: blocks may be freed by destructors that run at exit.
Mutex& RegionLock()
{
    alignas(Mutex) static unsigned char s_Storage[sizeof(Mutex)];
    static Mutex* s_Lock = new (s_Storage) Mutex();
    return *s_Lock;
}

char* RegionAddress(uintptr_t base, uint32_t region)
{
    return reinterpret_cast<char*>(base + size_t(region) * SystemMemoryReservation::kRegionBytes);
}

bool IsSet(const uint64_t* bits, uint32_t region)
{
    return (bits[region / 64] >> (region % 64) & 1) != 0;
}

void SetBit(uint64_t* bits, uint32_t region, bool set)
{
    const uint64_t bit = uint64_t(1) << (region % 64);
    bits[region / 64] = set ? bits[region / 64] | bit : bits[region / 64] & ~bit;
}

// The first run of count free regions, or kRegionCount; the caller holds RegionLock.
uint32_t FindFreeRun(uint32_t count)
{
    uint32_t run = 0;
    for (uint32_t region = 0; region < kRegionCount; ++region)
    {
        if (s_Claimed[region / 64] == ~uint64_t(0) && region % 64 == 0)
        {
            run = 0;
            region += 63;
            continue;
        }
        run = IsSet(s_Claimed, region) ? 0 : run + 1;
        if (run == count)
            return region + 1 - count;
    }
    return kRegionCount;
}

// Frees a region for later reservations; beyond the kept amount its memory goes back to the system (its
// address range stays the window's, readable).
void ReleaseRegion(uintptr_t base, uint32_t region)
{
    char* address = RegionAddress(base, region);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(address, SystemMemoryReservation::kRegionBytes);
#endif
    {
        Mutex::AutoLock lock(RegionLock());
        if (s_BackedFreeBytes + SystemMemoryReservation::kRegionBytes <= s_KeptLimit)
        {
            s_BackedFreeBytes += SystemMemoryReservation::kRegionBytes;
            SetBit(s_Backed, region, true);
            SetBit(s_Claimed, region, false);
            return;
        }
    }
    madvise(address, SystemMemoryReservation::kRegionBytes, MADV_DONTNEED);
    Mutex::AutoLock lock(RegionLock());
    SetBit(s_Claimed, region, false);
}

void DropBlocks(uintptr_t base, uint32_t region, int32_t count)
{
    if (s_Live[region].fetch_sub(count, std::memory_order_acq_rel) == count)
        ReleaseRegion(base, region);
}

// The window, made on first use; 0 when the system refuses it. The caller holds RegionLock.
uintptr_t EnsureWindow()
{
    static uintptr_t s_Made = 0;
    static bool s_Tried = false;
    if (!s_Tried)
    {
        s_Tried = true;
        // Address space only: the system backs a page when it is first written.
        void* window = mmap(nullptr, SystemMemoryReservation::kWindowBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        s_Made = window == MAP_FAILED ? 0 : reinterpret_cast<uintptr_t>(window);
    }
    return s_Made;
}
} // namespace

std::atomic<uintptr_t> SystemMemoryReservation::s_WindowBase{kNoWindow};
constinit thread_local SystemMemoryReservation* t_SystemMemoryReservationInUse = nullptr;

SystemMemoryReservation::SystemMemoryReservation(size_t bytes)
{
    if (bytes == 0 || bytes > kWindowBytes / 4)
        return;
    const uint32_t count = uint32_t((bytes + kRegionBytes - 1) / kRegionBytes);
    uintptr_t base = 0;
    {
        Mutex::AutoLock lock(RegionLock());
        base = EnsureWindow();
        if (base == 0)
            return;
        const uint32_t first = FindFreeRun(count);
        if (first == kRegionCount)
            return;
        for (uint32_t region = first; region < first + count; ++region)
        {
            if (IsSet(s_Backed, region))
            {
                SetBit(s_Backed, region, false);
                s_BackedFreeBytes -= kRegionBytes;
            }
            SetBit(s_Claimed, region, true);
            s_Live[region].store(kOpenBias, std::memory_order_relaxed);
        }
        s_WindowBase.store(base, std::memory_order_release);
        s_KeptLimit = std::max(s_KeptLimit, std::min(size_t(count) * kRegionBytes, kMostKeptBytes));
        m_FirstRegion = first;
        m_EndRegion = first + count;
    }
    char* start = RegionAddress(base, m_FirstRegion);
#if defined(__SANITIZE_ADDRESS__)
    // Objects cut from here hold the only pointers to some heap blocks: the leak checker must scan them.
    for (uint32_t region = m_FirstRegion; region < m_EndRegion; ++region)
        __lsan_register_root_region(RegionAddress(base, region), kRegionBytes);
#endif
    m_Region = m_FirstRegion;
    m_Next = start;
    m_RegionEnd = start + kRegionBytes;
    m_Warmed = start;
    m_End = RegionAddress(base, m_EndRegion);
}

SystemMemoryReservation::~SystemMemoryReservation()
{
    while (m_Region < m_EndRegion)
        SealRegion();
}

size_t SystemMemoryReservation::GetReservedBytes() const
{
    return size_t(m_EndRegion - m_FirstRegion) * kRegionBytes;
}

size_t SystemMemoryReservation::GetKeptBytes()
{
    Mutex::AutoLock lock(RegionLock());
    return s_BackedFreeBytes;
}

void SystemMemoryReservation::ReturnKeptMemory()
{
    // The regions to give back are claimed meanwhile, so no reservation cuts from one while its memory goes.
    uint32_t returned[64];
    uintptr_t base = 0;
    for (;;)
    {
        uint32_t count = 0;
        {
            Mutex::AutoLock lock(RegionLock());
            s_KeptLimit = kKeptBytes;
            base = s_WindowBase.load(std::memory_order_relaxed);
            // The highest regions go first: reservations take the lowest free ones.
            for (uint32_t word = kRegionCount / 64;
                 word-- > 0 && count < 64 && s_BackedFreeBytes > kKeptBytes;)
            {
                for (uint64_t bits = s_Backed[word];
                     bits != 0 && count < 64 && s_BackedFreeBytes > kKeptBytes;)
                {
                    const int bit = 63 - __builtin_clzll(bits);
                    bits &= ~(uint64_t(1) << bit);
                    const uint32_t region = word * 64 + uint32_t(bit);
                    SetBit(s_Backed, region, false);
                    SetBit(s_Claimed, region, true);
                    s_BackedFreeBytes -= kRegionBytes;
                    returned[count++] = region;
                }
            }
        }
        if (count == 0)
            return;
        for (uint32_t i = 0; i < count; ++i)
            madvise(RegionAddress(base, returned[i]), kRegionBytes, MADV_DONTNEED);
        Mutex::AutoLock lock(RegionLock());
        for (uint32_t i = 0; i < count; ++i)
            SetBit(s_Claimed, returned[i], false);
    }
}

size_t SystemMemoryReservation::GetClaimedBytes()
{
    Mutex::AutoLock lock(RegionLock());
    size_t regions = 0;
    for (uint64_t word : s_Claimed)
        regions += size_t(__builtin_popcountll(word));
    return regions * kRegionBytes;
}

void SystemMemoryReservation::SealRegion()
{
    const uintptr_t base = s_WindowBase.load(std::memory_order_relaxed);
    DropBlocks(base, m_Region, kOpenBias - int32_t(m_RegionBlocks));
    m_RegionBlocks = 0;
    ++m_Region;
    if (m_Region < m_EndRegion)
    {
        m_Next = RegionAddress(base, m_Region);
        m_RegionEnd = m_Next + kRegionBytes;
    }
    else
    {
        m_Next = m_RegionEnd = nullptr;
    }
}

void* SystemMemoryReservation::CutInNextRegion(size_t size)
{
    if (m_Region == m_EndRegion)
        return nullptr;
    SealRegion();
    return m_Region < m_EndRegion ? Cut(size) : nullptr;
}

void SystemMemoryReservation::Free(void* p)
{
    const uintptr_t base = s_WindowBase.load(std::memory_order_relaxed);
    DropBlocks(base, uint32_t((reinterpret_cast<uintptr_t>(p) - base) / kRegionBytes), 1);
}

void* SystemMemoryReservation::Reallocate(void* p, size_t size)
{
    const size_t old = *reinterpret_cast<const size_t*>(static_cast<const char*>(p) - kPrefixBytes);
    void* moved = malloc(size);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, p, old < size ? old : size);
    Free(p);
    return moved;
}

SystemMemoryReservation::Use::Use(SystemMemoryReservation* reservation)
    : m_Previous(t_SystemMemoryReservationInUse)
{
    t_SystemMemoryReservationInUse = reservation;
}

SystemMemoryReservation::Use::~Use()
{
    t_SystemMemoryReservationInUse = m_Previous;
}
