/*
 * Turns the 20 stored header bytes into a checked layout in two steps. Decoding only assembles
 * fields, and the check then tests them against the stream and derives file-relative offsets.
 * Versions from 9 on keep the metadata right after the header, older ones at the file's end.
 */
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
uint32_t BigEndianWord(const uint8_t* bytes)
{
    // Each byte is widened before shifting, since a promoted int would shift a high top byte into
    // its sign bit.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

SerializedFileOpenResult Refuse(SerializedFileError& error, const char* reason, uint64_t offset)
{
    // Only the pointer is kept, so the reason must outlive the error; callers here pass literals.
    error.reason = reason;
    error.offset = offset;
    return kSerializedFileInvalid;
}
} // namespace

SerializedFileHeader DecodeSerializedFileHeader(const uint8_t* bytes)
{
    SerializedFileHeader header;
    header.metadataSize = BigEndianWord(bytes);
    header.fileSize = BigEndianWord(bytes + 4);
    header.version = BigEndianWord(bytes + 8);
    header.dataOffset = BigEndianWord(bytes + 12);
    header.byteOrder = bytes[16];
    header.reserved[0] = bytes[17];
    header.reserved[1] = bytes[18];
    header.reserved[2] = bytes[19];
    return header;
}

SerializedFileOpenResult CheckSerializedFileHeader(const SerializedFileHeader& header, uint64_t base,
                                                   uint64_t available, SerializedFileLayout& layout,
                                                   SerializedFileError& error)
{
    if (header.metadataSize == kUnknownMetadataSize)
        return Refuse(error, "metadata size is 0xFFFFFFFF", 0);
    if (header.version == kSerializedFileRejectedVersion)
        return Refuse(error, "format version 1 is not readable", 8);
    if (header.version > kSerializedFileNewestVersion)
    {
        error.reason = "format version is newer than this reader supports";
        error.offset = 8;
        return kSerializedFileTooNew;
    }
    const uint64_t fileSize = header.fileSize;
    // Testing base first keeps the subtraction from wrapping: base 100 of 150 available leaves 50,
    // so a size of 60 is refused.
    if (base > available || fileSize > available - base)
        return Refuse(error, "file size passes the end of the stream", 4);

    // Written before the remaining checks, so a later refusal leaves the layout partly filled.
    layout.version = header.version;
    layout.fileSize = fileSize;
    if (header.version >= kVersionHeaderByteOrder)
    {
        if (fileSize < header.dataOffset)
            return Refuse(error, "data offset passes the file size", 12);
        // The metadata must lie inside the file; the format leaves this implicit.
        if (uint64_t(kSerializedFileHeaderSize) + header.metadataSize > fileSize)
            return Refuse(error, "metadata block passes the file size", 0);
        layout.metadataStart = kSerializedFileHeaderSize;
        layout.metadataSize = header.metadataSize;
        layout.byteOrderOffset = 16;
        layout.dataOffset = header.dataOffset;
        layout.objectLimit = fileSize;
        return kSerializedFileOpened;
    }
    // Zero would wrap the size computed below, which leaves out the byte-order flag.
    if (header.metadataSize == 0)
        return Refuse(error, "metadata size is 0", 0);
    if (header.metadataSize > fileSize)
        return Refuse(error, "metadata block starts before the file", 0);
    // With file size 1000 and metadata size 200, the flag lies at 800, metadata covers 801 to 999
    // and objects end by 800.
    const uint64_t blockStart = fileSize - header.metadataSize;
    layout.byteOrderOffset = blockStart;
    layout.metadataStart = blockStart + 1;
    layout.metadataSize = header.metadataSize - 1;
    layout.dataOffset = 0;
    layout.objectLimit = blockStart;
    return kSerializedFileOpened;
}
