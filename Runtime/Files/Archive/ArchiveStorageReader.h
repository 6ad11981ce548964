#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveFileAccessorSource.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <atomic>

class IDecompressor;
struct CachedBlock;

// One open archive of any layout: its header, blocks info and directory in
// memory, and reads of any byte range of its uncompressed data stream.
// Compressed blocks are decoded on demand into a bounded cache of decoded
// blocks shared by every thread reading through this reader; two threads
// wanting one block decode it once. Sizes and extents read from the archive
// are checked at open, before anything is allocated for them.
// Reference counted: allocate with label File, release with ReleaseWithLabel(kMemFile).
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    // Results of Open.
    static constexpr int32_t kOpenOk = 0;
    static constexpr int32_t kOpenShort = 1;    // a short read or I/O failure
    static constexpr int32_t kOpenInvalid = -1; // cannot be opened, or not a valid archive

    // Largest blocks info accepted, and largest block decoded in one piece.
    static constexpr uint32_t kMaxBlocksInfoSize = 64u << 20;
    static constexpr uint32_t kMaxDecodedBlockSize = 128u << 20;
    static constexpr size_t kDefaultCacheCapacity = 16;
    static constexpr uint64_t kDefaultCacheByteCapacity = 64u << 20;

    ArchiveStorageReader();

    // Through the engine file system when it runs (any handler's paths),
    // else straight from the local disk (tools that do not start it).
    int32_t Open(const char* path);
    // Opens over a source the caller keeps alive as long as this reader; the
    // name appears in messages.
    int32_t Open(ArchiveSource& source, const char* name);

    // Copies up to size bytes of the data stream from offset; the count is
    // short, or 0, where the source has not delivered the bytes yet. False
    // for an offset at or beyond the end of the stream, an I/O failure or a
    // block that fails to decode.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t& count);

    bool HasCompressedStreamedBlocks() const;
    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    // Valid once IsDirectoryReady; legacy web archives parse it from their first reads.
    const dynamic_array<ArchiveNode>& GetDirectory() const { return m_Directory; }
    bool IsDirectoryReady() const { return m_DirectoryReady.load(std::memory_order_acquire); }
    const String& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const String& prefix) { m_MountPrefix = prefix; }
    uint64_t GetTotalUncompressedSize() const;
    // True when Open read every stored byte of a compressed blocks info and it
    // did not decode: a short read that more data cannot complete.
    bool BlocksInfoDoesNotDecode() const { return m_BlocksInfoDoesNotDecode; }
    // File position of block 0.
    uint64_t GetDataOffset() const { return m_DataOffset; }
    // Bytes at the start of the file before the block data of a legacy
    // stream layout or an "OrvelFS" archive whose blocks info comes first.
    uint64_t GetHeaderSize() const { return m_HeaderSize; }

    // Most idle decoded blocks kept, and most decoded bytes they hold: idle
    // entries beyond either bound give their memory back, least recently used
    // first; entries in use are never taken away.
    void SetCacheCapacity(size_t entries);
    void SetCacheByteCapacity(uint64_t bytes);
    size_t GetCacheEntryCount();
    uint64_t GetCachedBytes();
    // Blocks (or streamed windows) decoded so far.
    uint64_t GetDecodeCount() const { return m_DecodeCount.load(); }
    // The earliest source position a read from offset on may still need.
    uint64_t GetSourcePositionNeeded(uint64_t offset);
    // The source position up to which the block holding offset must have
    // arrived before it can be decoded in one piece; 0 for blocks read
    // incrementally (stored or streamed).
    uint64_t GetSourceEndOfWholeBlock(uint64_t offset) const;

protected:
    ~ArchiveStorageReader() override;

private:
    int32_t ReadMetadata();
    int32_t ReadFSBlocksInfo(ArchiveByteCursor& cursor, uint64_t position);
    bool CheckExtents();
    void BuildBlockStarts();
    int64_t ReadFromBlock(uint32_t block, uint64_t inner, uint64_t length, uint8_t* buffer);
    uint64_t RawRead(uint64_t position, uint64_t length, void* buffer, bool& failed);
    uint64_t RawReadUnlocked(uint64_t position, uint64_t length, void* buffer, bool& failed);
    // Both are called with the cache mutex held; FindCachedBlock returns with
    // it held, AcquireBlock releases it.
    CachedBlock* FindCachedBlock(uint32_t block, uint64_t inner);
    // The decoded block this thread read last from this reader, joined as its
    // user without the cache mutex when it still holds the block; else null.
    CachedBlock* RejoinLastBlock(uint32_t block);
    CachedBlock* AcquireBlock(uint32_t block, int32_t& result);
    void ReleaseBlock(CachedBlock* entry);
    // With the cache mutex held.
    void TrimCacheLocked();
    // Sets what an entry's buffers hold (by its holder, or under the cache mutex).
    void SetHeldBytes(CachedBlock* entry, uint64_t bytes);
    void HoldBuffers(CachedBlock* entry);
    void Retarget(CachedBlock* entry, uint32_t block);
    int32_t DecodeWholeBlock(CachedBlock* entry);
    int32_t DecodeNextPiece(CachedBlock* entry);
    IDecompressor* GetDecompressor(uint32_t compression);
    void CollectDirectory(uint64_t offset, const uint8_t* bytes, uint64_t count);

    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    dynamic_array<ArchiveNode> m_Directory;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_CompressedStarts;
    std::atomic<bool> m_DirectoryReady{false};
    bool m_WebSkip = false;
    ArchiveLayout m_Layout = kArchiveLayoutFS;
    dynamic_array<uint8_t> m_Collector;
    bool m_CollectorFailed = false;
    bool m_BlocksInfoDoesNotDecode = false;
    Mutex m_CollectorMutex;
    ArchiveDiskFile m_File;
    ArchiveFileAccessorSource m_Accessor;
    ArchiveSource* m_Source = nullptr;
    String m_Name;
    uint64_t m_DataOffset = 0;
    uint64_t m_HeaderSize = 0;
    Mutex m_FileMutex;
    String m_MountPrefix;
    dynamic_array<CachedBlock*> m_Cache;
    size_t m_CacheCapacity = kDefaultCacheCapacity;
    std::atomic<uint64_t> m_CacheByteCapacity{kDefaultCacheByteCapacity};
    // The sum of the entries' held bytes.
    std::atomic<uint64_t> m_HeldBytes{0};
    Mutex m_CacheMutex;
    std::atomic<IDecompressor*> m_Decompressors[5] = {};
    Mutex m_DecompressorMutex;
    std::atomic<uint64_t> m_DecodeCount{0};
    // Tells this reader's entries from those of a reader that has gone.
    const uint64_t m_Serial;
};
