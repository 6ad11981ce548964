/*
 * Serves reads at offsets of an archive's uncompressed data by mapping the offset to a storage
 * block and fetching or decoding the blocks the read touches. Opening reads the header and tables,
 * checks their extents and then builds the running sums of block sizes that Read searches.
 * Uncompressed blocks are copied straight from the source; others go through a cache whose entries
 * hold either a whole decoded block, shared by its readers, or the moving window of a streamed
 * block, held by one reader. The cache mutex guards lookups and claims, while decoding and copying
 * run outside it, with an entry's user count and busy flag keeping it in place. Bytes that have
 * not arrived yet give a short result, kept distinct from a failure.
 */
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// One decoded block, or one window of a streamed block. The block index
// changes under the cache mutex, and only while the entry has no user and is
// claimed busy; the window is written only by the thread holding the busy flag
// and read by users once it is clear. A user sets the last use as it leaves.
struct CachedBlock
{
    // Also read without the mutex by a thread rejoining the entry it used last.
    std::atomic<int32_t> blockIndex{-1};
    // Offset within the block of the window's first byte. It stays 0 for a block decoded whole and
    // moves forward for a streamed one.
    uint32_t windowStart = 0;
    dynamic_array<uint8_t> window = dynamic_array<uint8_t>(kMemDynamicArray);
    // Readers holding the entry. While this is not zero the entry is neither retargeted nor
    // trimmed.
    std::atomic<int32_t> users{0};
    // 1 while one thread has the entry to itself. A whole block clears it once decoded; a streamed
    // entry keeps it until release, because reading on moves the window.
    std::atomic<int32_t> busy{0};
    std::atomic<double> lastUse{0};
    // Belongs to the decompressor for streamCompression and must be ended through that same one.
    void* streamState = nullptr;
    uint32_t streamCompression = 0;
    // Compressed bytes of a streamed block read from the source; those from inputPosition on have
    // not been decoded yet.
    dynamic_array<uint8_t> input = dynamic_array<uint8_t>(kMemDynamicArray);
    uint32_t inputPosition = 0;
    // Bytes of the block's stored size taken from the source so far, including those still waiting
    // in input.
    uint32_t compressedConsumed = 0;
    // The memory the buffers hold, set by the thread holding the busy flag.
    std::atomic<uint64_t> heldBytes{0};
    // The thread that last decoded into the buffers; read and set under the cache mutex.
    uint32_t filler = 0;
};

namespace
{
// An entry unused for this long is recycled even when the cache is not full.
constexpr double kMinIdleSeconds = 0.5;
// Bounds both the decoded window and the piece of compressed input read at one time.
constexpr uint32_t kStreamWindowSize = 0x20000;
// Bytes that lie between the stream properties and the compressed data in the web layout;
// RawReadUnlocked steps over them.
constexpr uint64_t kWebLengthFieldSize = 8;
constexpr uint64_t kLzmaPropertySize = 5;

// The steady clock keeps idle times right when the wall clock is changed.
double NowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A small number naming the calling thread, a hint for recycling cache entries.
uint32_t CurrentThreadTag()
{
    static std::atomic<uint32_t> next{0};
    // Tags start at 1, so the filler value 0 of a fresh entry matches no thread's first tag.
    thread_local const uint32_t tag = next.fetch_add(1) + 1;
    return tag;
}

bool ClaimBusy(CachedBlock* entry)
{
    int32_t expected = 0;
    return entry->busy.compare_exchange_strong(expected, 1);
}

// Wakes the readers waiting for the entry's decode (or for a brief claim) to end.
void ClearBusy(CachedBlock* entry)
{
    // The store comes before the wake, since a woken waiter loads the flag again and would go back
    // to sleep on a 1.
    entry->busy.store(0);
    entry->busy.notify_all();
}

// The decoded block this thread read last, and the reader (by serial) it
// belongs to: successive reads inside one block rejoin it without the cache
// mutex. Entries live as long as their reader, and a serial is never reused.
struct LastBlock
{
    uint64_t reader = 0;
    CachedBlock* entry = nullptr;
};
// There is one slot per thread for all readers, so a thread that alternates between two archives
// overwrites it and falls back to the lookup under the mutex.
thread_local LastBlock t_LastBlock;

// Serials handed out begin at 1, which leaves the 0 in an unused LastBlock matching no reader.
std::atomic<uint64_t> gNextReaderSerial{0};

// After claiming an idle entry under the cache mutex: false when a reader
// rejoined it without the mutex before the claim, and the claim is let go.
bool ClaimHeld(CachedBlock* entry)
{
    if (entry->users.load() == 0)
        return true;
    ClearBusy(entry);
    return false;
}

void LogDamaged(const String& name, const std::string& reason)
{
    ORVEL_LOG_ERROR(Format("Archive file %s is damaged: %s", name.c_str(), reason.c_str()).c_str());
}
} // namespace

ArchiveStorageReader::ArchiveStorageReader()
    : m_Directory(kMemFile), m_UncompressedStarts(kMemFile), m_CompressedStarts(kMemFile),
      m_Collector(kMemFile), m_Cache(kMemFile), m_Serial(gNextReaderSerial.fetch_add(1) + 1)
{
    m_BlocksInfo.blocks.set_memory_label(kMemFile);
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // Streams are ended before the decompressors are destroyed, since ending one goes through its
    // decompressor. No read may still be running, because entries are deleted without looking at
    // their users.
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->streamState != nullptr)
            GetDecompressor(entry->streamCompression)->EndStream(entry->streamState);
        OrvelDelete(entry, kMemFile);
    }
    for (std::atomic<IDecompressor*>& decompressor : m_Decompressors)
        DestroyDecompressor(decompressor.load(), kMemFile);
}

int32_t ArchiveStorageReader::Open(const char* path)
{
    bool useFileSystem = GetFileSystem() != nullptr;
    // Only one of the two sources is opened: the accessor when there is a file system, else the
    // plain disk file.
    ArchiveSource& source = useFileSystem ? static_cast<ArchiveSource&>(m_Accessor) : m_File;
    if (useFileSystem ? !m_Accessor.Open(path) : !m_File.Open(path, ArchiveDiskFile::kRead))
    {
        ORVEL_LOG_ERROR(Format("Unable to open archive file: %s", path).c_str());
        return kOpenInvalid;
    }
    int32_t result = Open(source, path);
    if (result != kOpenOk)
    {
        m_Accessor.Close();
        m_File.Close();
    }
    return result;
}

int32_t ArchiveStorageReader::Open(ArchiveSource& source, const char* name)
{
    // The source is kept by pointer and read from later, so it must stay alive for as long as the
    // reader is used.
    m_Source = &source;
    m_Name = name;
    int32_t result = ReadMetadata();
    // A short result is returned without a log message, since it can mean that the archive is
    // still arriving.
    if (result == kOpenInvalid)
        ORVEL_LOG_ERROR(Format("Unable to read header from archive file: %s", name).c_str());
    if (result == kOpenOk && !CheckExtents())
        result = kOpenInvalid;
    if (result != kOpenOk)
    {
        m_Source = nullptr;
        return result;
    }
    // Done last, so that until an open succeeds for the first time the sums are empty, the total
    // size is 0 and Read returns false.
    BuildBlockStarts();
    return kOpenOk;
}

int32_t ArchiveStorageReader::ReadMetadata()
{
    ArchiveByteCursor cursor(*m_Source, 0);
    ArchiveHeaderInfo info;
    ArchiveReadResult result = ReadArchiveHeader(cursor, m_Header, info);
    // Results of the parsing functions are handed on as open results, here and below, so the
    // kArchiveRead and kOpen values have to correspond.
    if (result != kArchiveReadOk)
        return result;
    m_Layout = info.layout;
    m_HeaderSize = info.headerSize;
    uint64_t fileSize = UINT64_MAX;
    m_Source->GetFinalSize(fileSize);
    // Tables left by an earlier attempt are dropped first, as the parsing below starts over from
    // the header.
    m_BlocksInfo.blocks.clear();
    m_Directory.clear();
    switch (m_Layout)
    {
    case kArchiveLayoutFS:
    {
        uint64_t position = m_HeaderSize;
        if ((m_Header.flags & kArchiveBlocksInfoAtEnd) != 0)
        {
            // Keeps the unsigned subtraction below from wrapping. With a total of 1000 bytes and a
            // blocks info of 60, the position becomes 940.
            if (m_Header.compressedBlocksInfoSize > m_Header.totalSize)
                return kArchiveReadInvalid;
            position = m_Header.totalSize - m_Header.compressedBlocksInfoSize;
        }
        if (int32_t read = ReadFSBlocksInfo(cursor, position); read != kOpenOk)
            return read;
        // Block data follows the header directly, or follows the blocks info when that sits
        // between them: a header of 50 bytes and a blocks info of 60 put the data at 110.
        m_DataOffset = m_HeaderSize;
        if ((m_Header.flags & kArchiveBlocksInfoAtEnd) == 0)
            m_DataOffset += m_Header.compressedBlocksInfoSize;
        m_DirectoryReady = true;
        break;
    }
    case kArchiveLayoutArchive:
        result = ReadArchiveLegacyTables(cursor, info.legacyTablesPosition, fileSize, m_Header, m_BlocksInfo,
                                         m_Directory);
        if (result != kArchiveReadOk)
            return result;
        // In this layout the header's blocks info size field is used as the offset at which the
        // data begins.
        m_DataOffset = m_Header.compressedBlocksInfoSize;
        m_HeaderSize = m_DataOffset;
        m_DirectoryReady = true;
        break;
    case kArchiveLayoutRaw:
    case kArchiveLayoutWeb:
        // These two layouts are treated as a single block that spans the whole data stream.
        m_BlocksInfo.blocks.push_back(info.legacyBlock);
        m_DataOffset = info.headerSize;
        // The raw layout's directory can be parsed straight from the source. The web layout's lies
        // inside compressed data, so CollectDirectory picks it up from the bytes that Read
        // decodes.
        if (m_Layout == kArchiveLayoutRaw)
        {
            // The directory's entries must fit in the stream and in the file.
            uint64_t available = fileSize > m_DataOffset ? fileSize - m_DataOffset : 0;
            cursor.SetPosition(m_DataOffset);
            result = ReadArchiveLegacyDirectory(
                cursor, std::min<uint64_t>(info.legacyBlock.uncompressedSize, available), m_Directory);
            if (result != kArchiveReadOk)
                return result;
            m_DirectoryReady = true;
        }
        else if (m_BlocksInfo.blocks[0].compressedSize > kWebLengthFieldSize)
        {
            // From here on block positions leave out the skipped field, so the stored size shrinks
            // with them: 108 bytes become 100. RawReadUnlocked puts the gap back when it computes
            // source positions.
            m_WebSkip = true;
            m_BlocksInfo.blocks[0].compressedSize -= kWebLengthFieldSize;
        }
        break;
    }
    return kOpenOk;
}

// Reads the block table, and the directory if the flags place it there, into memory and parses
// them from there. Claims that cannot be true return kOpenInvalid; bytes that cannot be read yet
// return kOpenShort.
int32_t ArchiveStorageReader::ReadFSBlocksInfo(ArchiveByteCursor& cursor, uint64_t position)
{
    uint32_t compressedSize = m_Header.compressedBlocksInfoSize;
    uint32_t uncompressedSize = m_Header.uncompressedBlocksInfoSize;
    uint64_t fileSize = 0;
    // Checked before anything is allocated, because the size comes straight from the header.
    if (uncompressedSize > kMaxBlocksInfoSize)
    {
        LogDamaged(m_Name, Format("its blocks info claims %u bytes", uncompressedSize));
        return kOpenInvalid;
    }
    // Comparing with what remains after the position avoids a sum that could wrap around.
    if (m_Source->GetFinalSize(fileSize) && (position > fileSize || compressedSize > fileSize - position))
    {
        LogDamaged(m_Name, "its blocks info lies beyond the end of the file");
        return kOpenInvalid;
    }
    bool withDirectory = (m_Header.flags & kArchiveDirectoryInBlocksInfo) != 0;
    uint32_t compression = m_Header.GetBlocksInfoCompression();
    // Nothing is allocated until the stored bytes have arrived: an archive that
    // arrives piece by piece must not pay for the size its header claims at every piece.
    const uint32_t storedSize = compression == kCompressionNone ? uncompressedSize : compressedSize;
    uint8_t last = 0;
    // Reading just the last stored byte shows whether the rest can have arrived: with position 940
    // and 60 stored bytes it probes byte 999. A stored size of zero has no last byte, hence no
    // step back and no probe.
    cursor.SetPosition(position + storedSize - (storedSize > 0 ? 1 : 0));
    if (storedSize > 0 && !cursor.ReadBytes(&last, 1))
        return kOpenShort;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!bytes.resize_uninitialized(uncompressedSize))
        return kOpenInvalid;
    if (compression == kCompressionNone)
    {
        cursor.SetPosition(position);
        if (!cursor.ReadBytes(bytes.data(), uncompressedSize))
            return kOpenShort;
    }
    else
    {
        IDecompressor* decompressor = CreateDecompressor(compression, kMemTempAlloc);
        if (decompressor == nullptr)
            return kOpenInvalid;
        dynamic_array<uint8_t> packed(kMemTempAlloc);
        cursor.SetPosition(position);
        // Kept apart from the decode result, so that bytes which could not be fetched are told
        // from bytes which were fetched but do not decode.
        const bool read =
            packed.resize_uninitialized(compressedSize) && cursor.ReadBytes(packed.data(), compressedSize);
        bool ok = read;
        uint64_t consumed = compressedSize;
        uint64_t produced = uncompressedSize;
        ok = ok && decompressor->Decompress(packed.data(), consumed, bytes.data(), produced) &&
             produced == uncompressedSize;
        // The decompressor is destroyed before the result is looked at, so a failure does not
        // leave it behind.
        DestroyDecompressor(decompressor, kMemTempAlloc);
        // Both cases return kOpenShort below; this flag records that the bytes were all there and
        // still did not decode.
        m_BlocksInfoDoesNotDecode = read && !ok;
        if (!ok)
            return kOpenShort;
    }
    ArchiveMemorySource memory(bytes.data(), bytes.size());
    ArchiveByteCursor parser(memory, 0);
    const auto result = ReadArchiveBlocksInfo(parser, bytes.size(), withDirectory, m_BlocksInfo, m_Directory);
    // Bytes left over mean the stored size and the tables disagree: the archive is damaged.
    if (result == kArchiveReadOk && parser.GetPosition() != bytes.size())
        return kArchiveReadInvalid;
    return result;
}

// Checks the tables against the file size and against each other, which lets later code add
// offsets and index blocks without checking again. It logs its own reason for a refusal.
bool ArchiveStorageReader::CheckExtents()
{
    uint64_t fileSize = 0;
    bool sizeKnown = m_Source->GetFinalSize(fileSize);
    if (sizeKnown && m_Header.totalSize > fileSize)
    {
        LogDamaged(m_Name, Format("it is truncated: %llu bytes of %llu", (unsigned long long)fileSize,
                                  (unsigned long long)m_Header.totalSize));
        return false;
    }
    // The real size is the limit when the source knows it, else the size the header claims, and
    // with neither there is no limit.
    uint64_t limit = sizeKnown ? fileSize : (m_Header.totalSize != 0 ? m_Header.totalSize : UINT64_MAX);
    // The field taken off the web block's size still occupies space in the file, so it is counted
    // here.
    uint64_t end = m_DataOffset + (m_WebSkip ? kWebLengthFieldSize : 0);
    uint64_t uncompressed = 0;
    const dynamic_array<StorageBlock>& blocks = m_BlocksInfo.blocks;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const StorageBlock& block = blocks[i];
        // Streamed blocks need no more than a window and equal sizes mean no decoding, so the size
        // bound below concerns just the blocks decoded in one go.
        bool decodedWhole = !block.IsStreamed() && block.GetCompression() != kCompressionNone &&
                            block.compressedSize != block.uncompressedSize;
        if (decodedWhole && block.uncompressedSize > kMaxDecodedBlockSize)
        {
            LogDamaged(m_Name, Format("block %zu decodes to %u bytes", i, block.uncompressedSize));
            return false;
        }
        end += block.compressedSize;
        uncompressed += block.uncompressedSize;
        if (end > limit)
        {
            LogDamaged(m_Name, Format("block %zu lies beyond the end of the file", i));
            return false;
        }
    }
    for (const ArchiveNode& node : m_Directory)
    {
        // The second test subtracts only once the offset is known to fit. In 100 bytes of data, a
        // node at offset 90 with size 20 is refused, as 10 bytes remain. A web archive has no
        // nodes yet; CollectDirectory applies the same test later.
        if (node.offset > uncompressed || node.size > uncompressed - node.offset)
        {
            LogDamaged(m_Name, Format("node '%s' lies beyond the end of the data", node.path.c_str()));
            return false;
        }
    }
    return true;
}

void ArchiveStorageReader::BuildBlockStarts()
{
    const dynamic_array<StorageBlock>& blocks = m_BlocksInfo.blocks;
    // One more element than there are blocks: sizes 100 and 50 give the starts 0, 100 and 150. The
    // last element is the total, and element i + 1 is the end of block i.
    m_UncompressedStarts.resize_uninitialized(blocks.size() + 1);
    m_CompressedStarts.resize_uninitialized(blocks.size() + 1);
    m_UncompressedStarts[0] = 0;
    m_CompressedStarts[0] = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + blocks[i].uncompressedSize;
        m_CompressedStarts[i + 1] = m_CompressedStarts[i] + blocks[i].compressedSize;
    }
}

bool ArchiveStorageReader::HasCompressedStreamedBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.blocks)
        if (block.IsStreamed() && block.GetCompression() != kCompressionNone)
            return true;
    return false;
}

uint64_t ArchiveStorageReader::GetTotalUncompressedSize() const
{
    return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back();
}

void ArchiveStorageReader::SetCacheCapacity(size_t entries)
{
    Mutex::AutoLock lock(m_CacheMutex);
    // At least one entry is allowed. This is a soft limit: it steers recycling in AcquireBlock,
    // which still adds entries while the others are in use, and lowering it removes none.
    m_CacheCapacity = std::max<size_t>(entries, 1);
}

void ArchiveStorageReader::SetCacheByteCapacity(uint64_t bytes)
{
    Mutex::AutoLock lock(m_CacheMutex);
    m_CacheByteCapacity = bytes;
    TrimCacheLocked();
}

void ArchiveStorageReader::SetHeldBytes(CachedBlock* entry, uint64_t bytes)
{
    // The unsigned difference may wrap, and the addition wraps it back: going from 300 bytes to
    // 100 adds 2^64 - 200, which lowers the total by 200.
    m_HeldBytes.fetch_add(bytes - entry->heldBytes.exchange(bytes));
}

void ArchiveStorageReader::HoldBuffers(CachedBlock* entry)
{
    // Capacities are counted rather than sizes, since a buffer with few or no valid bytes still
    // holds its memory.
    SetHeldBytes(entry, entry->window.capacity() + entry->input.capacity());
}

size_t ArchiveStorageReader::GetCacheEntryCount()
{
    Mutex::AutoLock lock(m_CacheMutex);
    return m_Cache.size();
}

uint64_t ArchiveStorageReader::GetCachedBytes()
{
    return m_HeldBytes.load();
}

// Frees the buffers of idle entries, least recently used first, until the total is within the
// bound or no idle entry holds memory. The cache mutex must be held. The entry objects stay in the
// cache, because a thread's last block may still point to one.
void ArchiveStorageReader::TrimCacheLocked()
{
    while (m_HeldBytes.load() > m_CacheByteCapacity.load())
    {
        CachedBlock* oldest = nullptr;
        // Entries already emptied are passed over; choosing one would free nothing and the loop
        // would not move on.
        for (CachedBlock* entry : m_Cache)
            if (entry->users.load() == 0 && entry->busy.load() == 0 && entry->heldBytes.load() != 0 &&
                (oldest == nullptr || entry->lastUse < oldest->lastUse))
                oldest = entry;
        // An entry rejoined meanwhile is trimmed by its user's release instead.
        if (oldest == nullptr || !ClaimBusy(oldest) || !ClaimHeld(oldest))
            return;
        if (oldest->streamState != nullptr)
            GetDecompressor(oldest->streamCompression)->EndStream(oldest->streamState);
        oldest->streamState = nullptr;
        // With no block index, neither a lookup nor a rejoining thread can match the emptied
        // entry.
        oldest->blockIndex = -1;
        oldest->windowStart = 0;
        oldest->window = dynamic_array<uint8_t>(kMemDynamicArray);
        oldest->input = dynamic_array<uint8_t>(kMemDynamicArray);
        oldest->inputPosition = 0;
        oldest->compressedConsumed = 0;
        SetHeldBytes(oldest, 0);
        ClearBusy(oldest);
    }
}

// Tells from which source position on bytes are needed to serve the given offset: the exact byte
// in an uncompressed block, the start of a block decoded whole, and the progress made so far in a
// streamed one. Offsets past the data give the end of the last block.
uint64_t ArchiveStorageReader::GetSourcePositionNeeded(uint64_t offset)
{
    if (m_UncompressedStarts.empty() || offset >= GetTotalUncompressedSize())
        return m_DataOffset + (m_CompressedStarts.empty() ? 0 : m_CompressedStarts.back());
    // Finds the first start beyond the offset and steps back one. With starts 0, 100 and 150,
    // offset 100 finds 150 at index 2 and so belongs to block 1. Empty blocks share their start
    // with the next block and are stepped over.
    size_t block = std::upper_bound(m_UncompressedStarts.begin(), m_UncompressedStarts.end(), offset) -
                   m_UncompressedStarts.begin() - 1;
    const StorageBlock& info = m_BlocksInfo.blocks[block];
    uint64_t start = m_DataOffset + m_CompressedStarts[block];
    if (info.GetCompression() == kCompressionNone)
        return start + (offset - m_UncompressedStarts[block]);
    if (!info.IsStreamed())
        return start;
    // A streamed block continues from what its cache entries have taken in.
    Mutex::AutoLock lock(m_CacheMutex);
    uint64_t needed = start;
    for (CachedBlock* entry : m_Cache)
        if (entry->blockIndex == static_cast<int32_t>(block))
            needed = std::max<uint64_t>(needed, start + entry->compressedConsumed -
                                                    (entry->input.size() - entry->inputPosition));
    return needed;
}

// Gives the source position up to which bytes must have arrived before the block at this offset
// can be decoded. 0 means no such condition holds: the offset is past the data, or the block can
// be used in parts.
uint64_t ArchiveStorageReader::GetSourceEndOfWholeBlock(uint64_t offset) const
{
    if (offset >= GetTotalUncompressedSize())
        return 0;
    size_t block = std::upper_bound(m_UncompressedStarts.begin(), m_UncompressedStarts.end(), offset) -
                   m_UncompressedStarts.begin() - 1;
    const StorageBlock& info = m_BlocksInfo.blocks[block];
    if (info.GetCompression() == kCompressionNone || info.IsStreamed())
        return 0;
    return m_DataOffset + m_CompressedStarts[block + 1];
}

// Copies across block borders and reports the bytes copied in count. True with a count below size
// means the data ended or has not all arrived; false means the offset is past the data or a block
// failed, and count may then cover the blocks before it.
bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t& count)
{
    count = 0;
    uint64_t total = GetTotalUncompressedSize();
    if (offset >= total)
        return false;
    size_t block = std::upper_bound(m_UncompressedStarts.begin(), m_UncompressedStarts.end(), offset) -
                   m_UncompressedStarts.begin() - 1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t inner = offset - m_UncompressedStarts[block];
    while (count < size && block < m_BlocksInfo.blocks.size())
    {
        uint64_t length = std::min(size - count, m_BlocksInfo.blocks[block].uncompressedSize - inner);
        // An empty block is passed over without touching the cache.
        int64_t got =
            length == 0 ? 0 : ReadFromBlock(static_cast<uint32_t>(block), inner, length, out + count);
        if (got < 0)
            return false;
        count += static_cast<uint64_t>(got);
        // Going on to the next block after a short one would leave a gap in the buffer.
        if (static_cast<uint64_t>(got) < length)
            break;
        // Just the first block is entered part way. With starts 0, 100 and 150, reading 80 bytes
        // at offset 60 takes 40 from block 0 at 60 and then 40 from block 1 at 0.
        inner = 0;
        ++block;
    }
    if (count != 0 && !IsDirectoryReady())
        CollectDirectory(offset, out, count);
    return true;
}

// Builds the directory of a web archive from the bytes callers happen to read, which have to cover
// the stream's beginning without a gap. It ends for good once a directory is accepted or found
// malformed.
void ArchiveStorageReader::CollectDirectory(uint64_t offset, const uint8_t* bytes, uint64_t count)
{
    Mutex::AutoLock lock(m_CollectorMutex);
    if (IsDirectoryReady() || m_CollectorFailed)
        return;
    uint64_t streamSize = GetTotalUncompressedSize();
    dynamic_array<ArchiveNode> nodes(kMemFile);
    ArchiveReadResult result = kArchiveReadShort;
    // If the first read from the start already holds the whole directory, it is parsed in the
    // caller's buffer and nothing is copied.
    if (offset == 0 && m_Collector.empty())
    {
        ArchiveMemorySource memory(bytes, count);
        ArchiveByteCursor cursor(memory, 0);
        result = ReadArchiveLegacyDirectory(cursor, streamSize, nodes);
    }
    // Takes only bytes that join on to the collected ones and extend them. With 100 collected, a
    // read of 50 bytes at offset 80 skips 20 and adds 30; a read that starts at 120 is ignored.
    if (result == kArchiveReadShort && offset <= m_Collector.size() && offset + count > m_Collector.size())
    {
        uint64_t skip = m_Collector.size() - offset;
        m_Collector.insert(m_Collector.end(), bytes + skip, bytes + count);
        ArchiveMemorySource memory(m_Collector.data(), m_Collector.size());
        ArchiveByteCursor cursor(memory, 0);
        result = ReadArchiveLegacyDirectory(cursor, streamSize, nodes);
    }
    // More bytes may complete the directory, so it waits for the next read. Once the bound is
    // reached a short result counts as malformed, which keeps the collected bytes from growing
    // without end.
    if (result == kArchiveReadShort && m_Collector.size() < kMaxBlocksInfoSize)
        return;
    for (const ArchiveNode& node : nodes)
        if (node.offset > streamSize || node.size > streamSize - node.offset)
            result = kArchiveReadInvalid;
    m_Collector = dynamic_array<uint8_t>(kMemFile);
    if (result != kArchiveReadOk)
    {
        m_CollectorFailed = true;
        LogDamaged(m_Name, "its directory is malformed");
        return;
    }
    m_Directory = std::move(nodes);
    // Set after the directory is in place, with release order, so a thread that sees the flag
    // through an acquiring load also sees the finished directory.
    m_DirectoryReady.store(true, std::memory_order_release);
}

// Reads compressed or stored bytes at a position counted from the start of the block data, not of
// the file. A short count without failed set means the source had no more to give.
uint64_t ArchiveStorageReader::RawRead(uint64_t position, uint64_t length, void* buffer, bool& failed)
{
    // Sources with a shared position are read one thread at a time.
    bool serialise = !m_Source->ReadsConcurrently();
    if (serialise)
        m_FileMutex.Lock();
    uint64_t count = RawReadUnlocked(position, length, buffer, failed);
    if (serialise)
        m_FileMutex.Unlock();
    return count;
}

uint64_t ArchiveStorageReader::RawReadUnlocked(uint64_t position, uint64_t length, void* buffer, bool& failed)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    uint64_t count = 0;
    // Web streams are read as if the length field were not there. A read of 10 bytes at position 3
    // takes 2 bytes at 3, moves to position 5, and takes the other 8 at 13, all counted from the
    // data offset.
    if (m_WebSkip && position < kLzmaPropertySize)
    {
        uint64_t head = std::min(length, kLzmaPropertySize - position);
        if (!m_Source->ReadAt(m_DataOffset + position, head, out, count))
            failed = true;
        done = count;
        // After a short head the second read must not run, or its bytes would land behind a gap.
        if (failed || count < head)
            return done;
        position += head;
    }
    if (m_WebSkip)
        position += kWebLengthFieldSize;
    if (done < length && !m_Source->ReadAt(m_DataOffset + position, length - done, out + done, count))
    {
        failed = true;
        return done;
    }
    // When the head was the whole request, count still holds the head's bytes, which done already
    // includes.
    return done < length ? done + count : done;
}

// Returns null for a compression outside the table or when none could be created. A failed
// creation is tried again at the next call, as the slot stays null.
IDecompressor* ArchiveStorageReader::GetDecompressor(uint32_t compression)
{
    if (compression >= sizeof(m_Decompressors) / sizeof(m_Decompressors[0]))
        return nullptr;
    // Made once and kept until the reader goes: every later decode finds it without the lock.
    if (IDecompressor* made = m_Decompressors[compression].load(std::memory_order_acquire))
        return made;
    Mutex::AutoLock lock(m_DecompressorMutex);
    // Checked again under the lock, since another thread may have filled the slot after the first
    // look.
    if (m_Decompressors[compression].load() == nullptr)
        m_Decompressors[compression].store(CreateDecompressor(compression, kMemFile),
                                           std::memory_order_release);
    return m_Decompressors[compression].load();
}

// Returns the bytes copied, fewer than length if the block's data has not all arrived, or -1 on
// failure. The caller keeps inner and length within the block.
int64_t ArchiveStorageReader::ReadFromBlock(uint32_t block, uint64_t inner, uint64_t length, uint8_t* buffer)
{
    const StorageBlock& info = m_BlocksInfo.blocks[block];
    if (info.GetCompression() == kCompressionNone)
    {
        bool failed = false;
        uint64_t got = RawRead(m_CompressedStarts[block] + inner, length, buffer, failed);
        return failed ? -1 : static_cast<int64_t>(got);
    }
    int32_t result = 0;
    // A streamed entry is used by one reader at a time, so it is not rejoined but claimed through
    // FindCachedBlock.
    CachedBlock* entry = info.IsStreamed() ? nullptr : RejoinLastBlock(block);
    if (entry == nullptr)
    {
        // Looking up and acquiring under one hold of the cache mutex: two
        // readers missing the same block cannot both start decoding it.
        m_CacheMutex.Lock();
        entry = FindCachedBlock(block, inner);
        // FindCachedBlock returns with the mutex still held, whereas AcquireBlock lets it go
        // itself before it decodes.
        if (entry != nullptr)
            m_CacheMutex.Unlock();
        else
            entry = AcquireBlock(block, result);
        // Without an entry, a negative result is a failure and a positive one means that bytes are
        // still to arrive, which counts as zero bytes read.
        if (entry == nullptr)
            return result < 0 ? -1 : 0;
        if (!info.IsStreamed())
            t_LastBlock = {m_Serial, entry};
    }
    uint64_t done = 0;
    while (done < length)
    {
        uint64_t position = inner + done;
        uint64_t windowEnd = uint64_t(entry->windowStart) + entry->window.size();
        if (position >= entry->windowStart && position < windowEnd)
        {
            uint64_t chunk = std::min(length - done, windowEnd - position);
            std::memcpy(buffer + done, entry->window.data() + (position - entry->windowStart), chunk);
            done += chunk;
            continue;
        }
        // A block decoded whole has nothing beyond its window, and a stream cannot go back to
        // bytes before its window.
        if (!info.IsStreamed() || position < entry->windowStart)
            break;
        // Replaces the window with the next one, so positions ahead are reached by decoding up to
        // them. With full windows, a read at 300000 in a fresh entry passes those starting at 0
        // and 131072 and copies from the one at 262144.
        result = DecodeNextPiece(entry);
        if (result != 0)
            break;
    }
    // A broken stream must not be continued by a later read, so the entry gives up its block.
    // ReleaseBlock takes the mutex itself, which is why this hold ends first; the negative index
    // sends it down its locked path.
    if (result < 0)
    {
        Mutex::AutoLock lock(m_CacheMutex);
        entry->blockIndex = -1;
    }
    ReleaseBlock(entry);
    return result < 0 ? -1 : static_cast<int64_t>(done);
}

// Joins the entry this thread used last without the cache mutex, or returns null to send the
// caller to the normal lookup.
CachedBlock* ArchiveStorageReader::RejoinLastBlock(uint32_t block)
{
    // Checked before the pointer is followed, because the entry may belong to another reader that
    // is already destroyed.
    if (t_LastBlock.reader != m_Serial)
        return nullptr;
    CachedBlock* entry = t_LastBlock.entry;
    if (entry->blockIndex.load() != static_cast<int32_t>(block))
        return nullptr;
    // Joining first and then finding the entry idle and still on the block
    // pairs with a claim checking for users after it is made (ClaimHeld):
    // either this thread sees the claim or the claimer sees this user.
    entry->users.fetch_add(1);
    if (entry->busy.load() == 0 && entry->blockIndex.load() == static_cast<int32_t>(block))
        return entry;
    entry->users.fetch_sub(1);
    return nullptr;
}

// Looks for an entry that can serve the position; the cache mutex must be held on entry and is
// held again on return. A found entry comes back with this thread counted as a user, and a
// streamed one also claimed busy.
CachedBlock* ArchiveStorageReader::FindCachedBlock(uint32_t block, uint64_t inner)
{
    bool streamed = m_BlocksInfo.blocks[block].IsStreamed();
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex != static_cast<int32_t>(block))
            continue;
        if (!streamed)
        {
            // Held as a user before the mutex is let go, so no acquirer can
            // retarget the entry while this thread waits for its decode.
            entry->users.fetch_add(1);
            if (entry->busy.load() == 0)
                return entry;
            // The decoding thread takes this mutex to report a failure, and readers of other
            // blocks need it too, so it cannot be held during the wait.
            m_CacheMutex.Unlock();
            // Waits for the clear, which wakes it, not a polling interval.
            for (int32_t busy = entry->busy.load(); busy != 0; busy = entry->busy.load())
                entry->busy.wait(busy);
            m_CacheMutex.Lock();
            // A failed decode clears the index before the busy flag, so a waiter finds the
            // mismatch here and the caller starts its own attempt. The search does not resume,
            // because the cache may have grown during the wait.
            if (entry->blockIndex == static_cast<int32_t>(block))
                return entry;
            entry->users.fetch_sub(1);
            return nullptr;
        }
        // An entry held by another reader is passed over, so one streamed block can have several
        // entries, each at its own position.
        if (!ClaimBusy(entry))
            continue;
        uint64_t windowEnd = uint64_t(entry->windowStart) + entry->window.size();
        // The end is included, because the next piece starts exactly there. A position further
        // ahead does not match, and the caller begins the block anew in another entry.
        if (inner >= entry->windowStart && inner <= windowEnd)
        {
            entry->users.fetch_add(1);
            return entry;
        }
        ClearBusy(entry);
    }
    return nullptr;
}

// Claims an idle entry or adds one, then decodes the block, or its first piece, into it. Called
// with the cache mutex held and returns with it released. On success the caller is a user of the
// entry and must release it; null comes with result above zero for missing bytes and below zero
// for a failure.
CachedBlock* ArchiveStorageReader::AcquireBlock(uint32_t block, int32_t& result)
{
    const double now = NowSeconds();
    const uint32_t thread = CurrentThreadTag();
    // Claims are made only under the cache mutex; a reader may rejoin an idle
    // entry without it, which ClaimHeld finds once the entry is claimed.
    CachedBlock* aged = nullptr;
    CachedBlock* idle = nullptr;
    CachedBlock* own = nullptr;
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->users.load() != 0 || entry->busy.load() != 0)
            continue;
        const double lastUse = entry->lastUse.load();
        auto olderThan = [lastUse](const CachedBlock* other)
        { return other == nullptr || lastUse < other->lastUse.load(); };
        if (now - lastUse >= kMinIdleSeconds && olderThan(aged))
            aged = entry;
        if (olderThan(idle))
            idle = entry;
        if (entry->filler == thread && olderThan(own))
            own = entry;
    }
    // Entries idle long enough are recycled first; a full cache recycles the
    // least recently used idle entry this thread filled last, whose buffers
    // are still in its core's cache, else the least recently used of all;
    // only when every entry is in use does it grow.
    const bool full = m_Cache.size() >= m_CacheCapacity || m_HeldBytes.load() >= m_CacheByteCapacity.load();
    CachedBlock* chosen = aged != nullptr ? aged : (full ? (own != nullptr ? own : idle) : nullptr);
    if (chosen != nullptr)
    {
        chosen->busy.store(1);
        if (!ClaimHeld(chosen))
            chosen = nullptr; // in use after all, so the cache grows
    }
    if (chosen == nullptr)
    {
        chosen = OrvelNew<CachedBlock>(kMemFile);
        chosen->busy.store(1);
        m_Cache.push_back(chosen);
    }
    chosen->filler = thread;
    // The index is set while the mutex is still held, so another reader of a whole block finds
    // this entry and waits for it instead of decoding a second copy.
    Retarget(chosen, block);
    // Added, not stored: a reader rejoining the claimed entry counts itself
    // in until it sees the claim and leaves again.
    chosen->users.fetch_add(1);
    m_CacheMutex.Unlock();

    const StorageBlock& info = m_BlocksInfo.blocks[block];
    result = info.IsStreamed() ? DecodeNextPiece(chosen) : DecodeWholeBlock(chosen);
    if (result == 0)
    {
        // Counted before the busy flag is cleared, since another thread may claim the entry after
        // that and change its buffers.
        HoldBuffers(chosen);
        if (!info.IsStreamed())
            ClearBusy(chosen);
        return chosen;
    }
    Mutex::AutoLock lock(m_CacheMutex);
    // The index goes first: waiters in FindCachedBlock look at it as soon as the busy flag clears,
    // and must not take the failed buffers for a decoded block.
    chosen->blockIndex = -1;
    HoldBuffers(chosen);
    chosen->users.fetch_sub(1);
    ClearBusy(chosen);
    return nullptr;
}

void ArchiveStorageReader::ReleaseBlock(CachedBlock* entry)
{
    // Set before the user count drops; otherwise the entry would look idle with an old time and
    // could be recycled at once.
    entry->lastUse.store(NowSeconds());
    // Nobody retargets an entry that has a user, so its index holds still here.
    const int32_t index = entry->blockIndex.load();
    if (index >= 0 && !m_BlocksInfo.blocks[index].IsStreamed())
    {
        // A decoded block is left without the mutex; every user leaving checks
        // the byte bound after it left, so the last one trims what is over it.
        entry->users.fetch_sub(1);
        if (m_HeldBytes.load() > m_CacheByteCapacity.load())
        {
            Mutex::AutoLock lock(m_CacheMutex);
            TrimCacheLocked();
        }
        return;
    }
    Mutex::AutoLock lock(m_CacheMutex);
    entry->users.fetch_sub(1);
    // A streamed entry's buffers change while it is held; its holder counts them on release.
    HoldBuffers(entry);
    // Cleared before trimming, so the entry just released can itself be chosen when the cache is
    // over its bound.
    ClearBusy(entry);
    TrimCacheLocked();
}

// Points a claimed entry at a new block and resets its progress, with the cache mutex held. A
// stream state is kept when the new block uses the same compression, and BeginStream then gets it
// to start over with.
void ArchiveStorageReader::Retarget(CachedBlock* entry, uint32_t block)
{
    const StorageBlock& info = m_BlocksInfo.blocks[block];
    bool streamedCompressed = info.IsStreamed() && info.GetCompression() != kCompressionNone;
    if (entry->streamState != nullptr &&
        (!streamedCompressed || info.GetCompression() != entry->streamCompression))
    {
        GetDecompressor(entry->streamCompression)->EndStream(entry->streamState);
        entry->streamState = nullptr;
    }
    entry->blockIndex = static_cast<int32_t>(block);
    entry->windowStart = 0;
    // The window has to be empty here, because DecodeNextPiece adds its size to windowStart and
    // must begin at 0.
    entry->window.resize_uninitialized(0);
    entry->input.resize_uninitialized(0);
    entry->inputPosition = 0;
    entry->compressedConsumed = 0;
    if (streamedCompressed)
    {
        IDecompressor* decompressor = GetDecompressor(info.GetCompression());
        entry->streamCompression = info.GetCompression();
        // A stream that cannot begin leaves a null state, which DecodeNextPiece reports as a
        // failure once it has input to decode.
        if (decompressor != nullptr && !decompressor->BeginStream(entry->streamState))
            entry->streamState = nullptr;
    }
}

// Fills the window with the complete block. Returns 0 when done, 1 when its stored bytes have not
// all arrived, -1 when memory or decoding fails, and -2 when the source fails. The caller must
// hold the busy flag.
int32_t ArchiveStorageReader::DecodeWholeBlock(CachedBlock* entry)
{
    uint32_t block = static_cast<uint32_t>(entry->blockIndex.load());
    const StorageBlock& info = m_BlocksInfo.blocks[block];
    entry->windowStart = 0;
    bool failed = false;
    // Equal sizes mean the block was kept as it is despite its compression, so the bytes go
    // straight into the window.
    if (info.compressedSize == info.uncompressedSize)
    {
        if (!entry->window.resize_uninitialized(info.uncompressedSize))
            return -1;
        uint64_t got = RawRead(m_CompressedStarts[block], info.compressedSize, entry->window.data(), failed);
        return failed ? -2 : (got < info.compressedSize ? 1 : 0);
    }
    IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    if (decompressor == nullptr)
        return -1;
    // A coding that decodes in place reads the block into the end of the
    // window itself: no second buffer, and the bytes read are the ones decoded next.
    const uint64_t inPlace = decompressor->GetInPlaceBufferSize(info.compressedSize, info.uncompressedSize);
    uint8_t* input = nullptr;
    if (inPlace != 0)
    {
        // The input ends exactly where the buffer ends: with a buffer of 110 bytes and 60
        // compressed ones, it starts at 50.
        if (entry->window.resize_uninitialized(inPlace))
            input = entry->window.data() + inPlace - info.compressedSize;
    }
    else if (entry->window.resize_uninitialized(info.uncompressedSize) &&
             entry->input.resize_uninitialized(info.compressedSize))
    {
        input = entry->input.data();
    }
    if (input == nullptr)
        return -1;
    uint64_t got = RawRead(m_CompressedStarts[block], info.compressedSize, input, failed);
    if (failed)
        return -2;
    if (got < info.compressedSize)
        return 1;
    uint64_t consumed = info.compressedSize;
    uint64_t produced = info.uncompressedSize;
    bool ok = decompressor->Decompress(input, consumed, entry->window.data(), produced);
    // Cuts off any extra room used for decoding in place, since ReadFromBlock takes the window's
    // size as the extent of valid data.
    entry->window.resize_uninitialized(info.uncompressedSize);
    m_DecodeCount.fetch_add(1);
    return ok && produced == info.uncompressedSize ? 0 : -1;
}

// Moves a streamed entry on to the bytes after its current window. Returns 0 if at least one byte
// was decoded, 1 if none could be yet, and a negative value on failure. The caller must hold the
// busy flag, as the old window is overwritten.
int32_t ArchiveStorageReader::DecodeNextPiece(CachedBlock* entry)
{
    uint32_t block = static_cast<uint32_t>(entry->blockIndex.load());
    const StorageBlock& info = m_BlocksInfo.blocks[block];
    IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    // Has to come before the resize, while the size still tells how far the last piece reached.
    entry->windowStart += static_cast<uint32_t>(entry->window.size());
    uint32_t windowSize = std::min<uint32_t>(info.uncompressedSize - entry->windowStart, kStreamWindowSize);
    if (!entry->window.resize_uninitialized(windowSize))
        return -1;
    uint64_t filled = 0;
    while (filled < windowSize)
    {
        // New input is read only after the old is used up, because it overwrites the buffer from
        // the start.
        if (entry->inputPosition == entry->input.size() && entry->compressedConsumed < info.compressedSize)
        {
            uint32_t piece =
                std::min<uint32_t>(info.compressedSize - entry->compressedConsumed, kStreamWindowSize);
            if (!entry->input.resize_uninitialized(piece))
                return -1;
            bool failed = false;
            uint64_t got = RawRead(m_CompressedStarts[block] + entry->compressedConsumed, piece,
                                   entry->input.data(), failed);
            if (failed)
                return -2;
            // A stream cannot start before its properties have arrived.
            bool starting = entry->windowStart == 0 && filled == 0 && entry->compressedConsumed == 0;
            // With fewer than five bytes they are put aside uncounted, so compressedConsumed stays
            // 0 and the next attempt reads from the block's first byte again.
            if (starting && got < piece && got < kLzmaPropertySize)
                got = 0;
            entry->input.resize_uninitialized(got);
            entry->inputPosition = 0;
            entry->compressedConsumed += static_cast<uint32_t>(got);
        }
        if (entry->inputPosition == entry->input.size() && entry->compressedConsumed < info.compressedSize)
            break; // the rest has not arrived yet
        if (decompressor == nullptr || entry->streamState == nullptr)
            return -1;
        // True once the last input has been read and this window reaches the end of the block. For
        // a block of 300000 bytes, that is the window of 37856 bytes at 262144.
        bool final = entry->compressedConsumed == info.compressedSize &&
                     uint64_t(entry->windowStart) + windowSize == info.uncompressedSize;
        uint64_t consumed = entry->input.size() - entry->inputPosition;
        uint64_t produced = windowSize - filled;
        if (!decompressor->DecompressStream(entry->streamState, entry->input.data() + entry->inputPosition,
                                            consumed, entry->window.data() + filled, produced, final))
            return -1;
        // Neither side moved, so another round would do the same and the loop would not end.
        if (consumed == 0 && produced == 0)
            break;
        entry->inputPosition += static_cast<uint32_t>(consumed);
        filled += produced;
    }
    // A window cut short by missing input keeps just what was decoded. With 50000 bytes filled,
    // the next call starts 50000 further on and no byte is skipped.
    entry->window.resize_uninitialized(filled);
    m_DecodeCount.fetch_add(1);
    return filled == 0 ? 1 : 0;
}
