#pragma once

#include <cstdint>

// The stored layout of a serialized asset file: a 20-byte big-endian header,
// a metadata block (types, object table, script types, external references)
// in the file's byte order, and the object data. All offsets are relative to
// the start of the serialized file, which may lie inside a larger stream.

// Format versions that change the layout (each applies from that version on).
enum SerializedFileVersion : uint32_t
{
    kSerializedFileRejectedVersion = 1,
    kVersionExternalGUID = 5,        // external references carry GUID and type; a trailing string follows
    kVersionExternalExtraString = 6, // each external reference starts with a discarded string
    kVersionEngineVersionString =
        7,                        // metadata starts with the engine version; 4 bytes follow the types (to 13)
    kVersionBuildTarget = 8,      // the build target follows the engine version
    kVersionHeaderByteOrder = 9,  // byte order in the header, metadata after it, positions data-relative
    kVersionBlobTypeTrees = 10,   // node-array trees (and from 12 on)
    kVersionScriptTypeIndex = 11, // object script-type index and the script-type list
    kVersionTypeTreesFlag = 13,   // the type list starts with a trees-present flag, types carry hashes
    kVersionLargeLocalIDs = 14,   // 64-bit, 4-aligned local IDs; the field after the types is gone
    kVersionExtraObjectByte = 15, // object entries carry one more byte
    kSerializedFileNewestVersion = 15, // anything above is too new
};

constexpr uint32_t kSerializedFileHeaderSize = 20;
constexpr uint32_t kUnknownMetadataSize = 0xFFFFFFFFu;
// The only build target this platform reads.
constexpr int32_t kSerializedFileBuildTarget = 9;
// Files without type trees are read only when written by this engine version.
constexpr const char* kSerializedFileEngineVersion = "5.3.1f1";
constexpr const char* kSerializedFileEngineRevision = "2";

// Reader option bits.
constexpr uint32_t kSerializedFileReadOptions = 0x100; // always added to the caller's options
// Any engine version is accepted and every object read comes out with all hide flags set.
constexpr uint32_t kSerializedFileAnyVersionHidden = 0x1000000;

// What opening a file answers.
enum SerializedFileOpenResult : int32_t
{
    kSerializedFileInvalid = -1,
    kSerializedFileOpened = 0,
    kSerializedFileTooNew = 1,
};

// The header as stored (every field big-endian on disk).
struct SerializedFileHeader
{
    uint32_t metadataSize;
    uint32_t fileSize;
    uint32_t version;
    uint32_t dataOffset;
    uint8_t byteOrder; // 0 little-endian, 1 big-endian (versions 9 and above)
    uint8_t reserved[3];
};
static_assert(sizeof(SerializedFileHeader) == kSerializedFileHeaderSize, "the stored header is 20 bytes");

// Where the parts of a file lie, worked out from its header. File offsets.
struct SerializedFileLayout
{
    uint32_t version = 0;
    uint64_t fileSize = 0;
    uint64_t metadataStart = 0;   // first byte of the metadata proper
    uint64_t metadataSize = 0;    // bytes of the metadata proper
    uint64_t byteOrderOffset = 0; // where the byte-order flag lies
    uint64_t dataOffset = 0;      // added to every object's byte start
    uint64_t objectLimit = 0;     // objects end at or before this offset
};

// Why a file was refused: a fixed text and the file offset it concerns.
struct SerializedFileError
{
    const char* reason = nullptr;
    uint64_t offset = 0;
};

// Decodes the 20 stored header bytes.
SerializedFileHeader DecodeSerializedFileHeader(const uint8_t* bytes);

// Applies the header rules in their order. base: where the file starts in
// the stream; available: bytes in the stream from offset 0. On success fills
// the layout; the byte-order flag itself is checked by the caller, who reads it.
SerializedFileOpenResult CheckSerializedFileHeader(const SerializedFileHeader& header, uint64_t base,
                                                   uint64_t available, SerializedFileLayout& layout,
                                                   SerializedFileError& error);
