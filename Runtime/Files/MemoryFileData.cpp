/*
 * Stores the bytes of memory files in two ways: as one contiguous buffer, which may be borrowed
 * from the caller, or as a list of fixed-size blocks allocated on first write, where a null block
 * stands for zeros. Each object has a mutex that reads, writes and size calls take for their own
 * duration, while a successful LockData keeps it held until UnlockData. In both stores, bytes that
 * were skipped over or cut off read as zeros once the file grows across them.
 */
#include "Runtime/Files/MemoryFileData.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// No memory file grows past 1 TiB: larger ends come from bad positions, and
// a block list for them could not be allocated.
constexpr uint64_t kMaxFileSize = uint64_t(1) << 40;

// position + size, or false when it passes the largest file size.
bool EndOf(uint64_t position, uint64_t size, uint64_t* outEnd)
{
    *outEnd = position + size;
    // The first test catches unsigned wraparound: a position of 2^64 - 1 plus 2 gives 1, which is
    // below the position.
    return *outEnd >= position && *outEnd <= kMaxFileSize;
}

// Visits [position, position + size) one block at a time as
// visit(block index, offset in the block, bytes before this span, span
// length); a visit that returns false stops the walk. Returns the bytes
// visited.
template <typename Visit>
uint64_t WalkBlocks(uint64_t blockSize, uint64_t position, uint64_t size, Visit visit)
{
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t at = position + done;
        uint64_t offset = at % blockSize;
        // The span ends at the block's edge or the request's end, whichever comes first. With
        // blocks of 10, position 8 and size 15 give spans of 2, 10 and 3 bytes in blocks 0, 1 and
        // 2.
        uint64_t chunk = std::min(size - done, blockSize - offset);
        if (!visit(static_cast<size_t>(at / blockSize), offset, done, chunk))
            break;
        done += chunk;
    }
    return done;
}
} // namespace

SingleBlockMemoryFileData::SingleBlockMemoryFileData(int32_t label, void* memory, uint64_t size,
                                                     bool takeOwnership)
    : m_Label(label)
{
    // Only the first branch sets the length. Without memory, the size merely reserves owned
    // capacity.
    if (memory != nullptr && size != 0)
    {
        m_Bytes = static_cast<uint8_t*>(memory);
        m_Length = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size != 0)
        Grow(size);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        FreeWithLabel(m_Bytes, m_Label);
}

// Moves the bytes into owned memory of the given capacity.
bool SingleBlockMemoryFileData::Grow(uint64_t capacity)
{
    // Every failure returns before a member changes, so the old buffer stays usable. Callers other
    // than the constructor hold the lock.
    if (capacity > kMaxFileSize)
        return false;
    auto* fresh = static_cast<uint8_t*>(ORVEL_MALLOC(m_Label, static_cast<size_t>(capacity)));
    if (fresh == nullptr)
        return false;
    if (m_Length != 0)
        std::memcpy(fresh, m_Bytes, static_cast<size_t>(std::min(m_Length, capacity)));
    // The old buffer goes only after its bytes are copied; a borrowed one is left to its owner.
    if (m_Owned && m_Bytes != nullptr)
        FreeWithLabel(m_Bytes, m_Label);
    m_Bytes = fresh;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool SingleBlockMemoryFileData::LockData(void*& outPointer)
{
    m_Lock.Lock();
    // Empty contents give null but still succeed with the lock held, so UnlockData is due in that
    // case too.
    outPointer = m_Length != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockData(void*)
{
    m_Lock.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    if (position >= m_Length)
        return 0;
    uint64_t count = std::min(size, m_Length - position);
    std::memcpy(buffer, m_Bytes + position, static_cast<size_t>(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t size, const void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    uint64_t end;
    if (!EndOf(position, size, &end))
        return 0;
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        // Borrowed memory is not grown by a write, which is cut short instead: with capacity 100,
        // writing 20 bytes at 90 stores 10 and returns 10.
        end = std::min(end, m_Capacity);
    }
    // Doubling keeps a run of small appends from copying the buffer each time: at capacity 100, an
    // end of 101 grows it to 200.
    if (end > m_Capacity && !Grow(std::max(2 * m_Capacity, end)))
        return 0;
    // A gap between the old end and the position reads as zeros, not as old heap bytes.
    if (position > m_Length)
        std::memset(m_Bytes + m_Length, 0, static_cast<size_t>(position - m_Length));
    m_Length = std::max(m_Length, end);
    uint64_t count = end - position;
    if (count != 0)
        std::memcpy(m_Bytes + position, buffer, static_cast<size_t>(count));
    return count;
}

void SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Lock);
    if (size > m_Capacity && !Grow(size))
        return;
    // Shrinking keeps the buffer and its old bytes, so regrown space has to be cleared here.
    if (size > m_Length)
        std::memset(m_Bytes + m_Length, 0, static_cast<size_t>(size - m_Length));
    m_Length = size;
}

uint64_t SingleBlockMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Length;
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(int32_t label, uint64_t blockSize)
    : m_Label(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize), m_Blocks(label)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    ResizeBlockList(0);
}

// Frees the blocks from count on and adds null entries when growing. It can fail only while
// growing, when nothing has been freed, so the list is then unchanged.
bool MultiBlocksMemoryFileData::ResizeBlockList(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], m_Label);
    if (count > m_Blocks.capacity() && !m_Blocks.reserve(std::max(2 * m_Blocks.capacity(), count)))
        return false;
    m_Blocks.resize(count, nullptr);
    return true;
}

bool MultiBlocksMemoryFileData::LockData(void*& outPointer)
{
    m_Lock.Lock();
    outPointer = nullptr;
    if (m_Size == 0)
        return true;
    // Contents that fit in one allocated block are handed out directly, so changes through the
    // pointer reach the file. Otherwise the caller gets a temporary contiguous copy, and changes
    // to it are lost.
    if (m_Size <= m_BlockSize && m_Blocks[0] != nullptr)
    {
        outPointer = m_Blocks[0];
        return true;
    }
    void* copy = ORVEL_MALLOC(m_Label, static_cast<size_t>(m_Size));
    if (copy == nullptr)
    {
        // After a false result the lock is not held, so UnlockData must not be called.
        m_Lock.Unlock();
        return false;
    }
    // Read takes the mutex this thread already holds, so the lock has to allow re-entry.
    Read(0, m_Size, copy);
    outPointer = copy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockData(void* pointer)
{
    // A pointer other than block 0 must be the copy from LockData. The comparison is reliable
    // because the lock has been held since then, keeping other threads from replacing the block.
    if (pointer != nullptr && (m_Blocks.empty() || pointer != m_Blocks[0]))
        FreeWithLabel(pointer, m_Label);
    m_Lock.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    if (position >= m_Size)
        return 0;
    size = std::min(size, m_Size - position);
    auto* out = static_cast<uint8_t*>(buffer);
    auto copyOut = [&](size_t index, uint64_t offset, uint64_t done, uint64_t chunk)
    {
        if (m_Blocks[index] != nullptr)
            std::memcpy(out + done, m_Blocks[index] + offset, static_cast<size_t>(chunk));
        else
            std::memset(out + done, 0, static_cast<size_t>(chunk));
        return true;
    };
    return WalkBlocks(m_BlockSize, position, size, copyOut);
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    uint64_t end;
    if (!EndOf(position, size, &end))
        return 0;
    // An end exactly on a block edge adds one spare null entry: with blocks of 10, an end of 20
    // gives 3 entries. It costs a pointer, not a block.
    size_t needed = static_cast<size_t>(end / m_BlockSize + 1);
    if (needed > m_Blocks.size() && !ResizeBlockList(needed))
        return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    // A block that cannot be allocated ends the write at its start.
    auto copyIn = [&](size_t index, uint64_t offset, uint64_t done, uint64_t chunk)
    {
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(ORVEL_MALLOC(m_Label, static_cast<size_t>(m_BlockSize)));
            if (m_Blocks[index] == nullptr)
                return false;
            // The write may cover only part of the new block, and the rest must read as zeros.
            std::memset(m_Blocks[index], 0, static_cast<size_t>(m_BlockSize));
        }
        std::memcpy(m_Blocks[index] + offset, in + done, static_cast<size_t>(chunk));
        return true;
    };
    uint64_t written = WalkBlocks(m_BlockSize, position, size, copyIn);
    // A non-empty write that stored nothing leaves the size alone, while an empty write past the
    // end extends the file to its position.
    if (written != 0 || size == 0)
        m_Size = std::max(m_Size, position + written);
    return written;
}

void MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Lock);
    // Rounds up: with blocks of 10, size 25 needs 3 blocks and size 20 needs 2.
    uint64_t count = size / m_BlockSize + (size % m_BlockSize != 0 ? 1 : 0);
    if (size > kMaxFileSize || !ResizeBlockList(static_cast<size_t>(count)))
        return;
    // Bytes cut off inside the last kept block must read as zeros if the file grows again.
    uint64_t tail = size % m_BlockSize;
    // A non-zero tail means count is at least 1, so the index cannot wrap. For size 25 and blocks
    // of 10, bytes 5 to 9 of block 2 are cleared. Write relies on this, as it does not clear gaps
    // itself.
    if (size < m_Size && tail != 0 && m_Blocks[count - 1] != nullptr)
        std::memset(m_Blocks[count - 1] + tail, 0, static_cast<size_t>(m_BlockSize - tail));
    m_Size = size;
}

uint64_t MultiBlocksMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Size;
}

// Counts only blocks that hold memory, so ranges never written add nothing, however large the
// file.
size_t MultiBlocksMemoryFileData::GetAllocatedBlockCount()
{
    Mutex::AutoLock lock(m_Lock);
    return static_cast<size_t>(std::count_if(m_Blocks.begin(), m_Blocks.end(), [](uint8_t* b) { return b; }));
}
