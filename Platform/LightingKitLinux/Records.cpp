/*
 * Reads, writes and frees the four precomputed records through one set of templates, with a table
 * per record type supplying what differs. ReadRecord checks tag and version, allocates the record,
 * fills its head from the stream and then walks the type's block table, loading or skipping each
 * block. WriteRecord walks the same table in the same order, so the two must change together.
 * Block memory belongs to the record's slots and goes back through FreeRecord, which also cleans
 * up after a read that fails halfway.
 */
#include "Platform/LightingKitLinux/Records.h"

#include "Platform/LightingKitLinux/KitMemory.h"

#include <cstring>
#include <new>

namespace lkit
{
namespace
{
constexpr const char* kBlockWhat = "DataBlock";

// One block as a file holds it, in file order: the slot it goes to (-1: no
// slot, always skipped on read and written empty) and the flag bit that
// selects reading it (0: always read; kSkip: always skipped).
constexpr uint32_t kSkip = ~0u;
struct FileBlock
{
    int32_t m_Slot;
    uint32_t m_Bit;
};

// Table order is file order, and the bits need not follow the slot numbers. In kSystemCoreBlocks,
// flags of 4 load slots 0 and 2, while slot 1 is skipped and slot 3 stays empty because its bit is
// 1.
constexpr FileBlock kMaterialDataBlocks[] = {{-1, kSkip}, {0, 0}, {1, 0}};
constexpr FileBlock kInputWorkspaceBlocks[] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}, {4, 16}};
constexpr FileBlock kSystemCoreBlocks[] = {{0, 0}, {1, kSkip}, {2, 4}, {3, 1}};
constexpr FileBlock kProbeSetCoreBlocks[] = {{0, 1}, {1, kSkip}, {2, 8}, {3, 2}, {4, 4}, {5, 16}};

// Left undefined here, so using the templates with a type that has no Framing fails to compile.
template <typename Record> struct Framing;
template <> struct Framing<ClusterAlbedoWorkspaceMaterialData>
{
    static constexpr uint32_t kVersion = kMaterialDataVersion;
    static constexpr size_t kHeadBytes = 16;
    static constexpr const char* kWhat = "ClusterAlbedoWorkspaceMaterialData";
    static constexpr const FileBlock (&kBlocks)[3] = kMaterialDataBlocks;
};
template <> struct Framing<InputWorkspace>
{
    static constexpr uint32_t kVersion = kInputWorkspaceVersion;
    static constexpr size_t kHeadBytes = 16;
    static constexpr const char* kWhat = "InputWorkspace";
    static constexpr const FileBlock (&kBlocks)[5] = kInputWorkspaceBlocks;
};
template <> struct Framing<RadSystemCore>
{
    static constexpr uint32_t kVersion = kSystemCoreVersion;
    static constexpr size_t kHeadBytes = 48;
    static constexpr const char* kWhat = "RadSystemCore";
    static constexpr const FileBlock (&kBlocks)[4] = kSystemCoreBlocks;
};
template <> struct Framing<RadProbeSetCore>
{
    static constexpr uint32_t kVersion = kProbeSetCoreVersion;
    static constexpr size_t kHeadBytes = 128;
    static constexpr const char* kWhat = "RadProbeSetCore";
    static constexpr const FileBlock (&kBlocks)[6] = kProbeSetCoreBlocks;
};

// The head is read over the record's first kHeadBytes, so those bytes must end exactly where
// m_Blocks starts; a larger head would overwrite block pointers with file data.
static_assert(offsetof(ClusterAlbedoWorkspaceMaterialData, m_Blocks) == 16);
static_assert(offsetof(InputWorkspace, m_Blocks) == 16);
static_assert(offsetof(RadSystemCore, m_Blocks) == 48);
static_assert(offsetof(RadProbeSetCore, m_Blocks) == 128);

template <typename T> bool ReadValue(IGeoStream& stream, T& value)
{
    return stream.Read(&value, sizeof(T), 1) == 1;
}

template <typename T> bool WriteValue(IGeoStream& stream, const T& value)
{
    return stream.Write(&value, sizeof(T), 1) == 1;
}

// A length from the data is refused when negative or past the stream's end,
// so a damaged file never makes us allocate what it cannot hold.
bool LengthFits(const IGeoStream& stream, int32_t length)
{
    if (length < 0)
        return false;
    const int64_t left = stream.GetBytesLeft();
    // A negative count from the stream is let through, leaving only the sign test. With 60 bytes
    // left, a length of 60 passes and 61 is refused.
    return left < 0 || int64_t(length) <= left;
}

bool ReadBlockHeader(IGeoStream& stream, uint16_t& tag1, uint16_t& tag2, int32_t& length)
{
    return ReadValue(stream, tag1) && ReadValue(stream, tag2) && ReadValue(stream, length) &&
           LengthFits(stream, length);
}

bool LoadBlock(IGeoStream& stream, DataBlock& block)
{
    uint16_t tag1 = 0, tag2 = 0;
    int32_t length = 0;
    if (!ReadBlockHeader(stream, tag1, tag2, length) || !AllocateBlock(block, length, tag1, tag2))
        return false;
    // On a short read the slot keeps its allocated bytes; ReadRecord then frees the whole record,
    // so nothing is released here.
    return length == 0 || stream.Read(block.m_DataStart, 1, size_t(length)) == size_t(length);
}

bool SkipBlock(IGeoStream& stream)
{
    uint16_t tag1 = 0, tag2 = 0;
    int32_t length = 0;
    return ReadBlockHeader(stream, tag1, tag2, length) && stream.SetPosition(stream.GetPosition() + length);
}

bool WriteBlock(IGeoStream& stream, const DataBlock& block)
{
    // A slot without data is written with length 0 but keeps its tags, so its header still takes 8
    // bytes and the blocks after it keep their order.
    const int32_t length = block.m_DataStart ? block.m_Length : 0;
    if (length < 0)
        return false;
    return WriteValue(stream, block.m_Tag1) && WriteValue(stream, block.m_Tag2) &&
           WriteValue(stream, length) &&
           (length == 0 || stream.Write(block.m_DataStart, 1, size_t(length)) == size_t(length));
}

template <typename Record> void FreeRecord(Record* record)
{
    if (!record)
        return;
    for (DataBlock& block : record->m_Blocks)
        FreeBlock(block);
    // The record was built with placement new in AlignedMalloc memory, so its destructor is called
    // by hand before the memory goes back under the same name.
    record->~Record();
    AlignedFree(record, Framing<Record>::kWhat);
}

template <typename Record> Record* ReadRecord(IGeoStream& stream, uint32_t flags)
{
    using F = Framing<Record>;
    uint32_t tag = 0, version = 0;
    if (!ReadValue(stream, tag) || !ReadValue(stream, version) || tag != kRecordTag || version != F::kVersion)
        return nullptr;
    void* memory = AlignedMalloc(sizeof(Record), alignof(Record) < 8 ? 8 : alignof(Record), F::kWhat);
    if (!memory)
        return nullptr;
    // Construction empties the slots before the stream is read any further, so FreeRecord can run
    // after a failure at any later point.
    Record* record = new (memory) Record();
    bool ok = stream.Read(record, 1, F::kHeadBytes) == F::kHeadBytes;
    for (const FileBlock& fileBlock : F::kBlocks)
    {
        if (!ok)
            break;
        // kSkip has all bits set and would match any nonzero flags, so it is tested first. That
        // also keeps a slot of -1 from being used as an index.
        const bool read =
            fileBlock.m_Bit != kSkip && (fileBlock.m_Bit == 0 || (flags & fileBlock.m_Bit) != 0);
        ok = read ? LoadBlock(stream, record->m_Blocks[fileBlock.m_Slot]) : SkipBlock(stream);
    }
    if (!ok || !stream.IsOk())
    {
        FreeRecord(record);
        return nullptr;
    }
    return record;
}

// Slots left empty by the read flags are written as empty blocks, so writing back a partly read
// record drops the data of the blocks it skipped.
template <typename Record> bool WriteRecord(IGeoStream& stream, const Record& record)
{
    using F = Framing<Record>;
    bool ok = WriteValue(stream, kRecordTag) && WriteValue(stream, F::kVersion) &&
              stream.Write(&record, 1, F::kHeadBytes) == F::kHeadBytes;
    for (const FileBlock& fileBlock : F::kBlocks)
        ok = ok && WriteBlock(stream, fileBlock.m_Slot < 0 ? DataBlock{} : record.m_Blocks[fileBlock.m_Slot]);
    return ok && stream.IsOk();
}

// A first block that was never read is an all-zero slot; a read one keeps
// its tags even when it holds no bytes.
template <typename Record> int32_t RecordVariant(const Record* record)
{
    if (!record)
        return -1;
    // A probe set read with flags of 4, for example, skips block 0, whose bit is 1, and answers
    // -1.
    const DataBlock& first = record->m_Blocks[0];
    const bool read = first.m_DataStart || first.m_Length != 0 || first.m_Tag1 != 0 || first.m_Tag2 != 0;
    return read ? int32_t(first.m_Tag2) : -1;
}
} // namespace

ClusterAlbedoWorkspaceMaterialData* ReadMaterialData(IGeoStream& stream)
{
    return ReadRecord<ClusterAlbedoWorkspaceMaterialData>(stream, kReadAllBlocks);
}

InputWorkspace* ReadInputWorkspace(IGeoStream& stream, uint32_t flags)
{
    return ReadRecord<InputWorkspace>(stream, flags);
}

RadSystemCore* ReadSystemCore(IGeoStream& stream, uint32_t flags)
{
    return ReadRecord<RadSystemCore>(stream, flags);
}

RadProbeSetCore* ReadProbeSetCore(IGeoStream& stream, uint32_t flags)
{
    return ReadRecord<RadProbeSetCore>(stream, flags);
}

bool WriteMaterialData(IGeoStream& stream, const ClusterAlbedoWorkspaceMaterialData& record)
{
    return WriteRecord(stream, record);
}

bool WriteInputWorkspace(IGeoStream& stream, const InputWorkspace& record)
{
    return WriteRecord(stream, record);
}

bool WriteSystemCore(IGeoStream& stream, const RadSystemCore& record)
{
    return WriteRecord(stream, record);
}

bool WriteProbeSetCore(IGeoStream& stream, const RadProbeSetCore& record)
{
    return WriteRecord(stream, record);
}

void FreeMaterialData(ClusterAlbedoWorkspaceMaterialData* record)
{
    FreeRecord(record);
}

void FreeInputWorkspace(InputWorkspace* record)
{
    FreeRecord(record);
}

void FreeSystemCore(RadSystemCore* record)
{
    FreeRecord(record);
}

void FreeProbeSetCore(RadProbeSetCore* record)
{
    FreeRecord(record);
}

int32_t GetRecordVariant(const InputWorkspace* record)
{
    return RecordVariant(record);
}

int32_t GetRecordVariant(const RadSystemCore* record)
{
    return RecordVariant(record);
}

int32_t GetRecordVariant(const RadProbeSetCore* record)
{
    return RecordVariant(record);
}

// Overwrites the slot without freeing it, so the slot must own no memory on entry. Length and tags
// are set only once the allocation succeeded, and a failure leaves an empty slot. A length of 0
// succeeds with a null pointer and the given tags.
bool AllocateBlock(DataBlock& block, int32_t length, uint16_t tag1, uint16_t tag2)
{
    block = DataBlock{};
    if (length < 0)
        return false;
    if (length > 0)
    {
        block.m_DataStart = AlignedMalloc(size_t(length), 16, kBlockWhat);
        if (!block.m_DataStart)
            return false;
    }
    block.m_Length = length;
    block.m_Tag1 = tag1;
    block.m_Tag2 = tag2;
    return true;
}

void FreeBlock(DataBlock& block)
{
    AlignedFree(block.m_DataStart, kBlockWhat);
    block = DataBlock{};
}
} // namespace lkit
