/*
 * Turns the metadata of an archive into structures and back, working on a byte cursor for reading
 * and a byte writer for writing. ReadArchiveHeader comes first: it picks a layout from the
 * signature and leaves in the header info what the later steps need, such as the header size, the
 * single legacy block or the position of the legacy tables. The block list and directory are then
 * filled by the blocks info reader, the legacy tables reader or the legacy directory reader,
 * depending on the layout. Record counts are checked against the bytes that could hold them before
 * memory is reserved. The functions keep no state between calls; everything lives in the cursor,
 * the writer and the caller's structures.
 */
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include "Runtime/Files/Compression/Compressor.h"

#include <cstring>

namespace
{
// Leaves room for the longest accepted signature, "OrvelArchive", at 12 characters.
constexpr uint32_t kMaxSignatureLength = 16;
// An entry with an empty path: its zero byte, then a u32 offset and a u32 size.
constexpr uint64_t kLegacyDirectoryEntryMinSize = 1 + 4 + 4;
// Bytes one block boundary takes across both legacy tables: 8 in the table of uncompressed
// positions, then 8 + 4 + 4 for the compressed position, the compression and the flags.
constexpr uint64_t kLegacyBlockRecordSize = 8 + 8 + 4 + 4;

// Maps the cursor's state to a result after a run of reads. An overlong string is tested first
// because more data would not cure it, so it must come out as invalid and not as short.
ArchiveReadResult CursorResult(const ArchiveByteCursor& cursor)
{
    if (cursor.IsTooLong())
        return kArchiveReadInvalid;
    return cursor.Failed() ? kArchiveReadShort : kArchiveReadOk;
}

ArchiveReadResult ReadFSHeader(ArchiveByteCursor& cursor, ArchiveStorageHeader& header, bool webSignature)
{
    header.version = cursor.ReadU32();
    cursor.ReadCString(header.playerVersion, kArchiveMaxTextLength);
    cursor.ReadCString(header.engineVersion, kArchiveMaxTextLength);
    header.totalSize = cursor.ReadU64();
    header.compressedBlocksInfoSize = cursor.ReadU32();
    header.uncompressedBlocksInfoSize = cursor.ReadU32();
    header.flags = cursor.ReadU32();
    if (ArchiveReadResult result = CursorResult(cursor); result != kArchiveReadOk)
        return result;
    // The web flag is within the accepted range, so a header that already carries it on disk
    // passes as well. Any bit above the low nine is refused.
    if (header.version > kArchiveFormatVersion || header.flags > kArchiveMaxFlags ||
        header.compressedBlocksInfoSize > header.uncompressedBlocksInfoSize)
        return kArchiveReadInvalid;
    // Set only after the range check; GetSize and WriteArchiveHeader depend on it to account for
    // the longer signature.
    if (webSignature)
        header.flags |= kArchiveWebSignature;
    if ((header.flags & kArchiveBlocksInfoAtEnd) != 0 && header.totalSize == 0)
        return kArchiveReadShort;
    return kArchiveReadOk;
}

// Reads the header shared by "OrvelWeb" and "OrvelRaw", whose layout grows with the version, and
// describes the whole data stream as one streamed block. The two differ only in the compression
// given to that block.
ArchiveReadResult ReadLegacyStreamHeader(ArchiveByteCursor& cursor, ArchiveStorageHeader& header,
                                         ArchiveHeaderInfo& info, bool web)
{
    header.version = cursor.ReadU32();
    cursor.ReadCString(header.playerVersion, kArchiveMaxTextLength);
    cursor.ReadCString(header.engineVersion, kArchiveMaxTextLength);
    if (header.version >= 4)
    {
        // These 20 bytes are read only to move the cursor past them.
        uint8_t hashAndCrc[kArchiveHashSize + 4];
        cursor.ReadBytes(hashAndCrc, sizeof(hashAndCrc));
    }
    cursor.ReadU32(); // minimum streamed bytes
    uint32_t headerSize = cursor.ReadU32();
    uint32_t levelsBeforeStreaming = cursor.ReadU32();
    uint32_t levelCount = cursor.ReadU32();
    if (ArchiveReadResult result = CursorResult(cursor); result != kArchiveReadOk)
        return result;
    // The level table lies inside the header: a count that cannot is malformed.
    if (levelCount == 0 || cursor.GetPosition() + uint64_t(levelCount) * 8 > headerSize)
        return kArchiveReadInvalid;
    if (levelsBeforeStreaming > levelCount)
        return kArchiveReadShort;
    uint32_t compressedEnd = 0;
    uint32_t uncompressedEnd = 0;
    // Each pass overwrites the previous pair, so the last level's ends remain and become the sizes
    // of the single block. With ends of 100/300 and then 250/900, the block is 250 bytes
    // compressed and 900 uncompressed.
    for (uint32_t i = 0; i < levelCount && !cursor.Failed(); ++i)
    {
        compressedEnd = cursor.ReadU32();
        uncompressedEnd = cursor.ReadU32();
    }
    header.totalSize = header.version >= 2 ? cursor.ReadU32() : 0;
    if (header.version >= 3)
        cursor.ReadU32(); // file-info header size
    if (ArchiveReadResult result = CursorResult(cursor); result != kArchiveReadOk)
        return result;
    // The fields after the level table depend on the version, so the bound is tested again. With
    // one level ending at position 51 in a version 3 header, two more u32 values bring the cursor
    // to 59; a header size of 55 passes the first test and fails here.
    if (cursor.GetPosition() > headerSize)
        return kArchiveReadInvalid;
    // Equal sizes and zero flags describe an uncompressed header area with no directory in a
    // blocks info; the legacy directory sits in the data stream instead.
    header.compressedBlocksInfoSize = headerSize;
    header.uncompressedBlocksInfoSize = headerSize;
    header.flags = 0;
    info.headerSize = headerSize;
    info.legacyBlock.uncompressedSize = uncompressedEnd;
    info.legacyBlock.compressedSize = compressedEnd;
    info.legacyBlock.flags =
        static_cast<uint16_t>((web ? kCompressionLzma : kCompressionNone) | kBlockStreamed);
    return kArchiveReadOk;
}

// The signature is followed by a pointer to the real header, so the cursor jumps before reading
// the version.
ArchiveReadResult ReadLegacyArchiveHeader(ArchiveByteCursor& cursor, ArchiveStorageHeader& header,
                                          ArchiveHeaderInfo& info)
{
    uint64_t headerPosition = cursor.ReadU64();
    if (cursor.Failed())
        return kArchiveReadShort;
    cursor.SetPosition(headerPosition);
    header.version = cursor.ReadU32();
    // The failure test keeps a version that could not be read from being judged as a wrong one; it
    // falls through to CursorResult below.
    if (!cursor.Failed() && header.version != kArchiveLegacyArchiveVersion)
        return kArchiveReadInvalid;
    cursor.ReadCString(header.playerVersion, kArchiveMaxTextLength);
    cursor.ReadCString(header.engineVersion, kArchiveMaxTextLength);
    uint8_t hash[kArchiveHashSize];
    cursor.ReadBytes(hash, sizeof(hash));
    cursor.ReadU32();
    cursor.ReadU32();
    uint32_t tablesOffset = cursor.ReadU32();
    if (ArchiveReadResult result = CursorResult(cursor); result != kArchiveReadOk)
        return result;
    // The tables offset counts from the header, not from the start of the archive: a header at
    // 1000 with an offset of 120 puts the tables at 1120.
    info.legacyTablesPosition = headerPosition + tablesOffset;
    return kArchiveReadOk;
}

// Reads a node count and its records, replacing the directory's contents. If the data runs out
// midway, the entries read so far remain in it, so the directory is complete only when the result
// is ok.
ArchiveReadResult ReadNodes(ArchiveByteCursor& cursor, uint64_t end, dynamic_array<ArchiveNode>& directory)
{
    uint32_t count = cursor.ReadU32();
    if (cursor.Failed())
        return CursorResult(cursor);
    // The position is compared first so that the subtraction cannot wrap, and the product is
    // 64-bit so that a huge count cannot overflow. With 100 bytes left, 4 nodes (84 bytes) pass
    // and 5 (105 bytes) are refused, which also bounds the reserve below.
    if (cursor.GetPosition() > end ||
        uint64_t(count) * kArchiveNodeRecordFixedSize > end - cursor.GetPosition())
        return kArchiveReadInvalid;
    directory.clear();
    directory.reserve(count);
    for (uint32_t i = 0; i < count && !cursor.Failed(); ++i)
    {
        ArchiveNode& node = *directory.emplace_back();
        node.offset = cursor.ReadU64();
        node.size = cursor.ReadU64();
        node.flags = cursor.ReadU32();
        cursor.ReadCString(node.path, kArchiveMaxTextLength);
    }
    return CursorResult(cursor);
}
} // namespace

uint64_t ArchiveStorageHeader::GetSize() const
{
    uint64_t versions = playerVersion.size() + engineVersion.size();
    if ((flags & kArchiveWebSignature) != 0)
        return versions + 35; // "OrvelWeb" and its zero byte, then as for "OrvelFS"
    // 27 is three zero bytes for the strings, the u32 version, the u64 total size and three u32
    // fields. The defaults give 7 + 5 + 7 + 27 = 46.
    return signature.size() + versions + 27;
}

ArchiveReadResult ReadArchiveHeader(ArchiveByteCursor& cursor, ArchiveStorageHeader& header,
                                    ArchiveHeaderInfo& info)
{
    String signature;
    if (!cursor.ReadCString(signature, kMaxSignatureLength))
        return CursorResult(cursor);
    // Stays invalid when no signature below matches.
    ArchiveReadResult result = kArchiveReadInvalid;
    if (signature == "OrvelFS")
    {
        info.layout = kArchiveLayoutFS;
        result = ReadFSHeader(cursor, header, false);
    }
    else if (signature == "OrvelWeb")
    {
        // The version decides between two formats, yet both header readers start by reading it
        // themselves, so it is peeked at and the cursor put back.
        uint64_t afterSignature = cursor.GetPosition();
        uint32_t version = cursor.ReadU32();
        if (cursor.Failed())
            return CursorResult(cursor);
        cursor.SetPosition(afterSignature);
        if (version == kArchiveFormatVersion)
        {
            // The header will name the format actually found, while the web flag remembers the
            // signature on disk.
            signature = "OrvelFS";
            info.layout = kArchiveLayoutFS;
            result = ReadFSHeader(cursor, header, true);
        }
        else
        {
            info.layout = kArchiveLayoutWeb;
            result = ReadLegacyStreamHeader(cursor, header, info, true);
        }
    }
    else if (signature == "OrvelRaw")
    {
        info.layout = kArchiveLayoutRaw;
        result = ReadLegacyStreamHeader(cursor, header, info, false);
    }
    else if (signature == "OrvelArchive")
    {
        info.layout = kArchiveLayoutArchive;
        result = ReadLegacyArchiveHeader(cursor, header, info);
    }
    header.signature = signature;
    // Must follow the signature assignment, since GetSize counts its length. The legacy stream
    // reader has already set its own header size, and "OrvelArchive" leaves the field alone.
    if (result == kArchiveReadOk && info.layout == kArchiveLayoutFS)
        info.headerSize = header.GetSize();
    return result;
}

ArchiveReadResult ReadArchiveBlocksInfo(ArchiveByteCursor& cursor, uint64_t end, bool withDirectory,
                                        ArchiveBlocksInfo& info, dynamic_array<ArchiveNode>& directory)
{
    cursor.ReadBytes(info.hash, kArchiveHashSize);
    uint32_t count = cursor.ReadU32();
    if (cursor.Failed())
        return CursorResult(cursor);
    if (cursor.GetPosition() > end || uint64_t(count) * kArchiveBlockRecordSize > end - cursor.GetPosition())
        return kArchiveReadInvalid;
    info.blocks.clear();
    info.blocks.reserve(count);
    for (uint32_t i = 0; i < count && !cursor.Failed(); ++i)
    {
        StorageBlock& block = *info.blocks.emplace_back();
        block.uncompressedSize = cursor.ReadU32();
        block.compressedSize = cursor.ReadU32();
        block.flags = cursor.ReadU16();
    }
    // Emptied even when no directory is asked for, so nodes from an earlier read do not linger
    // beside the new block list.
    directory.clear();
    if (!withDirectory || cursor.Failed())
        return CursorResult(cursor);
    return ReadNodes(cursor, end, directory);
}

// Converts tables of absolute positions into per-block sizes. Both tables hold one entry more than
// there are blocks, because a block's size is the distance between two neighbouring positions.
ArchiveReadResult ReadArchiveLegacyTables(ArchiveByteCursor& cursor, uint64_t tablesPosition, uint64_t end,
                                          ArchiveStorageHeader& header, ArchiveBlocksInfo& info,
                                          dynamic_array<ArchiveNode>& directory)
{
    cursor.SetPosition(tablesPosition);
    uint32_t dataOffset = cursor.ReadU32();
    if (ArchiveReadResult result = ReadNodes(cursor, end, directory); result != kArchiveReadOk)
        return result;
    uint32_t count = cursor.ReadU32();
    if (cursor.Failed())
        return CursorResult(cursor);
    // Widened before adding one, so the largest 32-bit count does not wrap to zero.
    uint64_t records = uint64_t(count) + 1;
    if (cursor.GetPosition() > end || records * kLegacyBlockRecordSize > end - cursor.GetPosition())
        return kArchiveReadInvalid;
    dynamic_array<uint64_t> uncompressed(kMemTempAlloc);
    uncompressed.resize_uninitialized(records);
    for (uint64_t i = 0; i < records; ++i)
        uncompressed[i] = cursor.ReadU64();
    info.blocks.clear();
    info.blocks.reserve(count);
    uint64_t previous = 0;
    // Pass i adds block i with its flags, and pass i + 1 fills in its sizes. For two blocks with
    // uncompressed positions 0, 100, 250 and compressed positions 0, 60, 130, the sizes become
    // 100/60 and 150/70. A count of zero still reads one closing entry but adds no block.
    for (uint64_t i = 0; i < records && !cursor.Failed(); ++i)
    {
        uint64_t compressedPosition = cursor.ReadU64();
        uint32_t compression = cursor.ReadU32();
        uint32_t flags = cursor.ReadU32();
        if (i > 0)
        {
            StorageBlock& block = info.blocks.back();
            // Either difference may wrap if positions run backwards; the test below rejects that
            // before a size is stored.
            uint64_t compressedSize = compressedPosition - previous;
            uint64_t uncompressedSize = uncompressed[i] - uncompressed[i - 1];
            // Positions run forward and each block fits the 32-bit sizes of a block record.
            if (compressedPosition < previous || uncompressed[i] < uncompressed[i - 1] ||
                compressedSize > 0xFFFFFFFFu || uncompressedSize > 0xFFFFFFFFu)
                return kArchiveReadInvalid;
            block.compressedSize = static_cast<uint32_t>(compressedSize);
            block.uncompressedSize = static_cast<uint32_t>(uncompressedSize);
        }
        // The closing entry only marks where the last block ends, so it adds none. Bit 0 of the
        // legacy flags becomes the streamed bit: compression 3 with flags 1 gives 0x43.
        if (i < count)
            info.blocks.emplace_back()->flags = static_cast<uint16_t>((compression & kBlockCompressionMask) |
                                                                      ((flags & 1) ? kBlockStreamed : 0));
        previous = compressedPosition;
    }
    if (ArchiveReadResult result = CursorResult(cursor); result != kArchiveReadOk)
        return result;
    header.compressedBlocksInfoSize = dataOffset;
    header.uncompressedBlocksInfoSize = dataOffset;
    header.flags = kArchiveDirectoryInBlocksInfo;
    return kArchiveReadOk;
}

ArchiveReadResult ReadArchiveLegacyDirectory(ArchiveByteCursor& cursor, uint64_t streamSize,
                                             dynamic_array<ArchiveNode>& directory)
{
    uint32_t count = cursor.ReadU32();
    if (cursor.Failed())
        return CursorResult(cursor);
    if (uint64_t(count) * kLegacyDirectoryEntryMinSize > streamSize)
        return kArchiveReadInvalid;
    // Entries collect in a local list and move to the caller only on success, so a short read
    // leaves the caller's directory untouched and can be repeated once more bytes are there.
    dynamic_array<ArchiveNode> nodes(kMemFile);
    nodes.reserve(count);
    for (uint32_t i = 0; i < count && !cursor.Failed(); ++i)
    {
        ArchiveNode& node = *nodes.emplace_back();
        cursor.ReadCString(node.path, kArchiveMaxTextLength);
        node.offset = cursor.ReadU32();
        node.size = cursor.ReadU32();
        node.flags = GetArchiveLegacyNodeFlags(node.path);
    }
    if (ArchiveReadResult result = CursorResult(cursor); result != kArchiveReadOk)
        return result;
    directory = std::move(nodes);
    return kArchiveReadOk;
}

// Looks only at the last path component, so a dot in a folder name does not count: "a.b/level0"
// has no extension and is a serialized file, while "data/x.assets.bak" has the extension "bak" and
// gets no flag. The comparison is case-sensitive.
uint32_t GetArchiveLegacyNodeFlags(const String& path)
{
    std::string_view view = path.view();
    size_t slash = view.rfind('/');
    std::string_view name = slash == std::string_view::npos ? view : view.substr(slash + 1);
    size_t dot = name.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    bool serialized = extension.empty() || extension == "assets" || extension == "sharedAssets";
    return serialized ? kNodeSerializedFile : 0u;
}

// Must agree byte for byte with WriteArchiveBlocksInfo. Two blocks and one node named "level0"
// take 20 + 20 + 4 + 27 = 71 bytes.
uint64_t GetArchiveBlocksInfoSize(size_t blockCount, const dynamic_array<ArchiveNode>* directory)
{
    uint64_t size = kArchiveBlocksInfoFixedSize + uint64_t(blockCount) * kArchiveBlockRecordSize;
    if (directory != nullptr)
    {
        size += 4;
        for (const ArchiveNode& node : *directory)
            size += kArchiveNodeRecordFixedSize + node.path.size();
    }
    return size;
}

// The field order mirrors ReadFSHeader, and the bytes written match GetSize, so a change to one
// needs the same change in the others.
void WriteArchiveHeader(ArchiveByteWriter& writer, const ArchiveStorageHeader& header)
{
    if ((header.flags & kArchiveWebSignature) != 0)
        writer.WriteCString(String("OrvelWeb"));
    else
        writer.WriteCString(header.signature);
    writer.WriteU32(header.version);
    writer.WriteCString(header.playerVersion);
    writer.WriteCString(header.engineVersion);
    writer.WriteU64(header.totalSize);
    writer.WriteU32(header.compressedBlocksInfoSize);
    writer.WriteU32(header.uncompressedBlocksInfoSize);
    writer.WriteU32(header.flags);
}

void WriteArchiveBlocksInfo(ArchiveByteWriter& writer, const ArchiveBlocksInfo& info,
                            const dynamic_array<ArchiveNode>* directory)
{
    writer.WriteBytes(info.hash, kArchiveHashSize);
    writer.WriteU32(static_cast<uint32_t>(info.blocks.size()));
    for (const StorageBlock& block : info.blocks)
    {
        writer.WriteU32(block.uncompressedSize);
        writer.WriteU32(block.compressedSize);
        writer.WriteU16(block.flags);
    }
    // A null directory leaves out the node count too, whereas an empty one writes a count of zero.
    // The reader cannot tell these apart by itself and relies on its withDirectory argument.
    if (directory == nullptr)
        return;
    writer.WriteU32(static_cast<uint32_t>(directory->size()));
    for (const ArchiveNode& node : *directory)
    {
        writer.WriteU64(node.offset);
        writer.WriteU64(node.size);
        writer.WriteU32(node.flags);
        writer.WriteCString(node.path);
    }
}

// Node flags are not stored; ReadArchiveLegacyDirectory derives them from the path again. Offsets
// and sizes have 32-bit fields here, so callers must keep both within that range.
void WriteArchiveLegacyDirectory(ArchiveByteWriter& writer, const dynamic_array<ArchiveNode>& directory)
{
    writer.WriteU32(static_cast<uint32_t>(directory.size()));
    for (const ArchiveNode& node : directory)
    {
        writer.WriteCString(node.path);
        writer.WriteU32(static_cast<uint32_t>(node.offset));
        writer.WriteU32(static_cast<uint32_t>(node.size));
    }
}
