/*
 * Checks the archive format's read and write functions in memory, with no files involved. Most
 * tests write a header or blocks info into a byte array, read it back through a cursor, and check
 * both the fields and the result code. That code separates input that is too short, which more
 * bytes could complete, from input that can never be valid.
 */
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Reads from the start of exactly these bytes, so running past them appears as a short read. The
// caller's header and info are filled in place.
ArchiveReadResult ReadHeaderBytes(const dynamic_array<uint8_t>& bytes, ArchiveStorageHeader& header,
                                  ArchiveHeaderInfo& info)
{
    ArchiveMemorySource source(bytes.data(), bytes.size());
    ArchiveByteCursor cursor(source, 0);
    return ReadArchiveHeader(cursor, header, info);
}
} // namespace

TEST(ArchiveStorageFormat, DefaultHeaderIs46Bytes)
{
    ArchiveStorageHeader header;
    dynamic_array<uint8_t> bytes;
    ArchiveByteWriter writer(bytes);
    WriteArchiveHeader(writer, header);
    // GetSize is computed from the fields and must agree with what the writer puts out: 8 bytes of
    // signature, 4 of version, 14 of version strings and 20 of sizes and flags.
    EXPECT_EQ(header.GetSize(), 46u);
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(0, memcmp(bytes.data(), "OrvelFS\0\0\0\0\x06", 12));
}

TEST(ArchiveStorageFormat, HeaderFlagsAndVersionsAreChecked)
{
    // The rows pair accepted values with refused ones: flags 0x7F pass but 0x200 does not, version
    // 0 passes but 7 does not, and a compressed size may equal the uncompressed one (10 and 10)
    // but not exceed it (11 and 10). The first row's flags come to 0xFF; with 0x80 set, the blocks
    // info is found from the total size, and a total of 0 reads as short.
    struct Case
    {
        uint32_t version;
        uint32_t flags;
        uint32_t compressedInfo;
        uint32_t uncompressedInfo;
        ArchiveReadResult expected;
    } cases[] = {
        {6, 0x1FF & ~0x100u, 0, 0, kArchiveReadShort}, // 0x80 with total size 0
        {6, 0x7F, 10, 10, kArchiveReadOk},
        {6, 0x200, 0, 0, kArchiveReadInvalid},
        {7, 0, 0, 0, kArchiveReadInvalid},
        {0, 0, 0, 0, kArchiveReadOk},
        {6, 0, 11, 10, kArchiveReadInvalid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ArchiveStorageHeader written;
        written.version = c.version;
        written.flags = c.flags;
        written.compressedBlocksInfoSize = c.compressedInfo;
        written.uncompressedBlocksInfoSize = c.uncompressedInfo;
        dynamic_array<uint8_t> bytes;
        ArchiveByteWriter writer(bytes);
        WriteArchiveHeader(writer, written);
        ArchiveStorageHeader header;
        ArchiveHeaderInfo info;
        // Just the header is supplied, so even the row announcing a 10-byte blocks info reads as
        // ok: the header is judged without the table behind it.
        EXPECT_EQ(ReadHeaderBytes(bytes, header, info), c.expected);
    }
}

TEST(ArchiveStorageFormat, WebSignatureWithVersion6ReadsAsFS)
{
    ArchiveStorageHeader written;
    written.flags = kArchiveWebSignature | kArchiveDirectoryInBlocksInfo;
    dynamic_array<uint8_t> bytes;
    ArchiveByteWriter writer(bytes);
    WriteArchiveHeader(writer, written);
    EXPECT_EQ(0, memcmp(bytes.data(), "OrvelWeb\0", 9));
    ArchiveStorageHeader header;
    ArchiveHeaderInfo info;
    ASSERT_EQ(ReadHeaderBytes(bytes, header, info), kArchiveReadOk);
    // Reading replaces the signature, so later code sees an ordinary "OrvelFS" archive, while
    // headerSize still counts the bytes really read. Offsets taken from it therefore allow for the
    // longer signature.
    EXPECT_EQ(header.signature, "OrvelFS");
    EXPECT_EQ(info.layout, kArchiveLayoutFS);
    EXPECT_EQ(info.headerSize, 47u); // one byte more than the "OrvelFS" header
    EXPECT_EQ(info.headerSize, bytes.size());
}

TEST(ArchiveStorageFormat, ShortAndUnknownInput)
{
    dynamic_array<uint8_t> bytes;
    ArchiveByteWriter writer(bytes);
    WriteArchiveHeader(writer, ArchiveStorageHeader());
    ArchiveStorageHeader header;
    ArchiveHeaderInfo info;
    // The cuts fall inside the signature, right after the version number, inside the second
    // version string (bytes 18 to 25), and one byte before the end of the flags.
    for (size_t cut : {size_t(3), size_t(12), size_t(20), size_t(45)})
    {
        dynamic_array<uint8_t> part;
        part.assign(bytes.begin(), bytes.begin() + cut);
        EXPECT_EQ(ReadHeaderBytes(part, header, info), kArchiveReadShort) << cut;
    }
    const char unknown[] = "OrvelZip\0\0\0\0\x06";
    dynamic_array<uint8_t> other;
    other.assign(unknown, unknown + sizeof(unknown));
    // These 14 bytes are fewer than a header needs, yet the result is invalid and not short: an
    // unknown signature is refused before the length matters.
    EXPECT_EQ(ReadHeaderBytes(other, header, info), kArchiveReadInvalid);
}

TEST(ArchiveStorageFormat, BlocksInfoSizesAndRoundTrip)
{
    ArchiveBlocksInfo info;
    info.blocks.push_back(StorageBlock{100, 50, 2});
    info.blocks.push_back(StorageBlock{7, 7, 0x40});
    dynamic_array<ArchiveNode> directory;
    // 20 fixed bytes and 2 records of 10. Without a directory even the 4-byte node count is left
    // out.
    EXPECT_EQ(GetArchiveBlocksInfoSize(2, nullptr), 40u);
    ArchiveNode* node = directory.emplace_back();
    node->offset = 3;
    node->size = 4;
    node->flags = 5;
    node->path = "n";
    // The node takes 20 bytes of numbers and 2 for "n" with its terminator, so the whole is 66.
    EXPECT_EQ(GetArchiveBlocksInfoSize(2, &directory), 40u + 4 + 22);

    dynamic_array<uint8_t> bytes;
    ArchiveByteWriter writer(bytes);
    WriteArchiveBlocksInfo(writer, info, &directory);
    ASSERT_EQ(bytes.size(), 66u);
    ArchiveMemorySource source(bytes.data(), bytes.size());
    ArchiveByteCursor cursor(source, 0);
    ArchiveBlocksInfo read;
    dynamic_array<ArchiveNode> readDirectory;
    // The size passed in is exactly what was written, so the tables have to fill it with nothing
    // left over.
    ASSERT_EQ(ReadArchiveBlocksInfo(cursor, bytes.size(), true, read, readDirectory), kArchiveReadOk);
    ASSERT_EQ(read.blocks.size(), 2u);
    // Looks at the second record, which comes out right only if the first was read at its full
    // length.
    EXPECT_EQ(read.blocks[1].flags, 0x40);
    ASSERT_EQ(readDirectory.size(), 1u);
    EXPECT_EQ(readDirectory[0].path, "n");
    EXPECT_EQ(readDirectory[0].flags, 5u);
}

TEST(ArchiveStorageFormat, LegacyNodeFlagsFollowTheExtension)
{
    // A level file has no extension and is recognised by its name; the folder in front of the
    // other names does not matter.
    EXPECT_EQ(GetArchiveLegacyNodeFlags(String("level0")), kNodeSerializedFile);
    EXPECT_EQ(GetArchiveLegacyNodeFlags(String("x/main.assets")), kNodeSerializedFile);
    EXPECT_EQ(GetArchiveLegacyNodeFlags(String("x/shared.sharedAssets")), kNodeSerializedFile);
    EXPECT_EQ(GetArchiveLegacyNodeFlags(String("x/clip.resource")), 0u);
}
