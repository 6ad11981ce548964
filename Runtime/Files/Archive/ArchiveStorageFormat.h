#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/Archive/ArchiveByteCursor.h"

#include <cstdint>

// The archive container: a header, a blocks info (hash, block list and
// usually the directory) and the block data. Every integer on disk is
// big-endian. "OrvelFS" is read and written; the legacy layouts "OrvelWeb",
// "OrvelRaw" and "OrvelArchive" are read (and written by tools for tests).

// Archive flags.
constexpr uint32_t kArchiveBlocksInfoCompressionMask = 0x3F;
constexpr uint32_t kArchiveDirectoryInBlocksInfo = 0x40;
constexpr uint32_t kArchiveBlocksInfoAtEnd = 0x80;
constexpr uint32_t kArchiveWebSignature = 0x100; // "OrvelFS" content under an "OrvelWeb" signature
constexpr uint32_t kArchiveMaxFlags = 0x1FF;

// Block flags: the compression id and the streamed bit.
constexpr uint16_t kBlockCompressionMask = 0x3F;
constexpr uint16_t kBlockStreamed = 0x40;

// Node flags.
constexpr uint32_t kNodeDirectory = 0x1;
constexpr uint32_t kNodeSerializedFile = 0x4;

enum ArchiveLayout : int32_t
{
    kArchiveLayoutFS,
    kArchiveLayoutWeb,
    kArchiveLayoutRaw,
    kArchiveLayoutArchive,
};

// Outcomes of reading archive metadata.
enum ArchiveReadResult : int32_t
{
    kArchiveReadOk = 0,
    kArchiveReadShort = 1,    // the data ended early (or an I/O failure)
    kArchiveReadInvalid = -1, // not an archive, or a malformed one
};

constexpr uint32_t kArchiveFormatVersion = 6;
constexpr uint32_t kArchiveLegacyArchiveVersion = 5;
constexpr uint32_t kArchiveHashSize = 16;
constexpr uint32_t kArchiveBlockRecordSize = 10;
constexpr uint32_t kArchiveNodeRecordFixedSize = 21; // offset, size, flags and the path's zero byte
constexpr uint32_t kArchiveBlocksInfoFixedSize = kArchiveHashSize + 4;
// Longest version string or node path accepted from a file.
constexpr uint32_t kArchiveMaxTextLength = 4096;
static_assert(kArchiveBlockRecordSize == 4 + 4 + 2, "block record: two u32 sizes and u16 flags");
static_assert(kArchiveNodeRecordFixedSize == 8 + 8 + 4 + 1, "node record: u64, u64, u32 and a zero byte");

struct ArchiveStorageHeader
{
    String signature{"OrvelFS"};
    uint32_t version = kArchiveFormatVersion;
    String playerVersion{"5.x.x"};
    String engineVersion{"5.3.1f1"};
    uint64_t totalSize = 0;
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;

    // Bytes of the "OrvelFS" header on disk (46 with the defaults).
    uint64_t GetSize() const;
    uint32_t GetBlocksInfoCompression() const { return flags & kArchiveBlocksInfoCompressionMask; }
};

struct StorageBlock
{
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint16_t flags = 0;

    uint32_t GetCompression() const { return flags & kBlockCompressionMask; }
    bool IsStreamed() const { return (flags & kBlockStreamed) != 0; }
};

struct ArchiveNode
{
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    String path;
};

struct ArchiveBlocksInfo
{
    uint8_t hash[kArchiveHashSize] = {};
    dynamic_array<StorageBlock> blocks;
};

// What reading the start of an archive found besides its header.
struct ArchiveHeaderInfo
{
    ArchiveLayout layout = kArchiveLayoutFS;
    uint64_t headerSize = 0;
    // Legacy "OrvelWeb"/"OrvelRaw": the one block of the whole data stream.
    StorageBlock legacyBlock;
    // "OrvelArchive": where its tables start.
    uint64_t legacyTablesPosition = 0;
};

// Reads the signature and the header from the cursor's position (the start
// of the archive). An "OrvelWeb" signature with version 6 reads as "OrvelFS"
// with flag 0x100.
ArchiveReadResult ReadArchiveHeader(ArchiveByteCursor& cursor, ArchiveStorageHeader& header,
                                    ArchiveHeaderInfo& info);

// Parses the uncompressed blocks info, which ends at the end position; the
// directory follows when asked. Counts that cannot fit before the end are
// invalid and refused before anything is stored.
ArchiveReadResult ReadArchiveBlocksInfo(ArchiveByteCursor& cursor, uint64_t end, bool withDirectory,
                                        ArchiveBlocksInfo& info, dynamic_array<ArchiveNode>& directory);

// "OrvelArchive": its node list and block tables, starting at the tables
// position. Sets the header's blocks-info sizes and flags.
// Counts that cannot fit before the end position are invalid.
ArchiveReadResult ReadArchiveLegacyTables(ArchiveByteCursor& cursor, uint64_t tablesPosition, uint64_t end,
                                          ArchiveStorageHeader& header, ArchiveBlocksInfo& info,
                                          dynamic_array<ArchiveNode>& directory);

// The directory at the start of a legacy data stream: u32 count, then path,
// u32 offset, u32 size per entry. Short while the bytes have not all
// arrived; a count that cannot fit in streamSize bytes is invalid.
ArchiveReadResult ReadArchiveLegacyDirectory(ArchiveByteCursor& cursor, uint64_t streamSize,
                                             dynamic_array<ArchiveNode>& directory);

// Node flags the legacy layouts imply for a path: a serialized file when the
// extension is empty, "assets" or "sharedAssets".
uint32_t GetArchiveLegacyNodeFlags(const String& path);

// Bytes of a blocks info with the given blocks and, when given, the directory.
uint64_t GetArchiveBlocksInfoSize(size_t blockCount, const dynamic_array<ArchiveNode>* directory);

void WriteArchiveHeader(ArchiveByteWriter& writer, const ArchiveStorageHeader& header);
void WriteArchiveBlocksInfo(ArchiveByteWriter& writer, const ArchiveBlocksInfo& info,
                            const dynamic_array<ArchiveNode>* directory);
void WriteArchiveLegacyDirectory(ArchiveByteWriter& writer, const dynamic_array<ArchiveNode>& directory);
