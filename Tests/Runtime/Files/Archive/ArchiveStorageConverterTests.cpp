/*
 * Drives ArchiveStorageConverter end to end: a test archive is written to a temporary folder, read
 * back as bytes, fed to the converter in pieces, and the result is compared byte for byte with the
 * source or with another conversion. The converter calls back into the listener, which opens the
 * output; feeding comes first, then Complete, and just then is the output file compared. The tests
 * cover the path that copies the input, the path that re-codes it, failing input, and the threaded
 * mode, which must give the same bytes as the unthreaded one.
 */
#include "../FileTestSupport.h"
#include "ArchiveTestUtilities.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Supplies the output path and target compression when the converter asks for them, and counts the
// directory callbacks so that a test can require exactly one. The converter gets a raw pointer to
// it, so the listener is declared before the converter and outlives it.
class OutputListener : public IArchiveStorageConverterListener
{
public:
    OutputListener(std::string path, uint32_t target) : m_Path(std::move(path)), m_Target(target) {}
    bool OnReaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        // The output is opened from within this callback, so its result decides whether the
        // conversion goes on. The block size asked for here, 0x8000, differs from the 0x4000 of
        // several sources, so a re-coded archive can't keep the source's block cuts by accident.
        return converter.BeginOutput(m_Path.c_str(), m_Target, 0x8000);
    }
    bool OnDirectoryReady(ArchiveStorageConverter&, ArchiveStorageReader&) override
    {
        ++directoryCalls;
        return true;
    }
    int directoryCalls = 0;

private:
    std::string m_Path;
    uint32_t m_Target;
};

// Feeds the input in pieces of the given size (0: whole) and completes.
bool Convert(const std::vector<uint8_t>& input, const std::string& output, uint32_t target, size_t piece,
             bool threaded, bool* copied = nullptr)
{
    OutputListener listener(output, target);
    ArchiveStorageConverter converter(&listener, threaded);
    size_t step = piece == 0 ? input.size() : piece;
    // A negative result stops the feeding; 0 and 1 both let it go on. On a failure the converter
    // is destroyed without Complete, which is the abandoned case that the abort test relies on.
    for (size_t at = 0; at < input.size(); at += step)
        if (converter.FeedData(input.data() + at, std::min(step, input.size() - at)) < 0)
            return false;
    uint32_t crc = 0;
    bool ok = converter.Complete(crc);
    if (copied != nullptr)
        *copied = converter.IsCopying();
    // A conversion that succeeds but reports its directory twice or not at all counts as failed
    // too.
    return ok && listener.directoryCalls == 1;
}

// Returns void because the ASSERT macros return from the enclosing function. A failed ASSERT
// therefore ends this helper but not the test that called it.
void ExpectArchiveHolds(const std::string& path, const std::vector<uint8_t>& stream)
{
    int32_t result = 0;
    ArchiveStorageReader* reader = OpenTestReader(path, &result);
    ASSERT_NE(reader, nullptr);
    std::vector<uint8_t> bytes(stream.size());
    uint64_t count = 0;
    EXPECT_TRUE(reader->Read(0, bytes.size(), bytes.data(), count));
    EXPECT_EQ(count, stream.size());
    EXPECT_TRUE(bytes == stream);
    // Checked after the whole stream has been read, and before GetDirectory is used.
    EXPECT_TRUE(reader->IsDirectoryReady());
    EXPECT_EQ(reader->GetDirectory().size(), 3u);
    reader->ReleaseWithLabel(kMemFile);
}
} // namespace

// Whole or byte by byte, every source converts to the same archive, which
// holds the source's data stream; suitable sources are copied unchanged.
TEST(ArchiveStorageConverter, SameOutputWholeOrByteByByte)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(60000, 21);
    // Whether a source is copied depends on the pair of source and target: variant 0 is copied
    // when the target is LZ4 but re-coded when it is kCompressionNone.
    struct Case
    {
        size_t variant;
        uint32_t target;
        bool copy;
    } cases[] = {{0, kCompressionLz4, true},  {1, kCompressionLz4, true},  {3, kCompressionLz4, false},
                 {4, kCompressionLz4, false}, {5, kCompressionNone, true}, {0, kCompressionNone, false},
                 {9, kCompressionLz4, false}, {10, kCompressionLz4, true}, {8, kCompressionLz4, true}};
    for (const Case& c : cases)
    {
        const ArchiveVariant& variant = kArchiveVariants[c.variant];
        SCOPED_TRACE(std::string(variant.name) + " to " + std::to_string(c.target));
        std::string source = dir / "source";
        std::vector<uint8_t> stream = WriteTestArchive(source, variant, payload, 0x4000);
        std::vector<uint8_t> input = ReadWholeFile(source);
        bool copied = false;
        ASSERT_TRUE(Convert(input, dir / "whole", c.target, 0, false, &copied));
        EXPECT_EQ(copied, c.copy);
        // A piece size of 1 puts a break at every position of the input, so each header field,
        // table entry and block is split at every byte once.
        ASSERT_TRUE(Convert(input, dir / "bytes", c.target, 1, false));
        std::vector<uint8_t> whole = ReadWholeFile(dir / "whole");
        EXPECT_TRUE(whole == ReadWholeFile(dir / "bytes"));
        // A copied archive keeps the source's own blocks, so it equals the input although the
        // listener asked for another block size.
        if (c.copy)
        {
            EXPECT_TRUE(whole == input);
        }
        ExpectArchiveHolds(dir / "whole", stream);
        EXPECT_FALSE(ArchiveDiskFile::Exists((dir / "whole.part").c_str()));
    }
}

// Input that arrives up to just short of a block's end leaves that block
// undecoded: conversion stops at the last block that arrived whole.
TEST(ArchiveStorageConverter, RecodesOnlyBlocksThatHaveArrived)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x4000 * 6, 22);
    std::string source = dir / "source";
    ASSERT_FALSE(WriteTestArchive(source, kArchiveVariants[0], payload, 0x4000).empty());
    std::vector<uint8_t> input = ReadWholeFile(source);
    int32_t result = 0;
    // This reader converts nothing; it supplies the data offset and block sizes from which the
    // feeding positions are worked out.
    ArchiveStorageReader* reader = OpenTestReader(source, &result);
    ASSERT_NE(reader, nullptr);
    uint64_t dataOffset = reader->GetDataOffset();
    // This refers to a table inside the reader, so the reader is released only after the loop.
    const dynamic_array<StorageBlock>& blocks = reader->GetBlocksInfo().blocks;

    // The source's blocks are LZ4, so this target forces re-coding; a copied archive would not
    // need to decode blocks.
    OutputListener listener(dir / "out", kCompressionNone);
    ArchiveStorageConverter converter(&listener, false);
    uint64_t fed = 0;
    uint64_t blockEnd = dataOffset;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        blockEnd += blocks[b].compressedSize;
        // Each round first feeds up to one byte before the block's end, then that byte. With six
        // blocks, the round with b = 3 sees progress 3/6 = 0.5 before its last byte. The result
        // stays 1 while more input is wanted and becomes 0 with the last byte of the last block.
        ASSERT_EQ(converter.FeedData(input.data() + fed, blockEnd - 1 - fed), 1);
        fed = blockEnd - 1;
        EXPECT_FLOAT_EQ(converter.GetProgress(), float(b) / float(blocks.size()));
        ASSERT_EQ(converter.FeedData(input.data() + fed, 1), b + 1 == blocks.size() ? 0 : 1);
        fed = blockEnd;
    }
    reader->ReleaseWithLabel(kMemFile);
}

TEST(ArchiveStorageConverter, AbortedConversionKeepsTheExistingArchive)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x20000, 23);
    std::string source = dir / "source";
    ASSERT_FALSE(WriteTestArchive(source, kArchiveVariants[0], payload, 0x4000).empty());
    std::vector<uint8_t> input = ReadWholeFile(source);
    std::string target = dir / "target";
    // The target starts as a good archive, so any write to it before a conversion succeeds would
    // show in the comparison.
    WriteWholeFile(target, input);
    // Corrupt block data makes the re-coding fail half way.
    std::vector<uint8_t> corrupt = input;
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 500; i += 3)
        corrupt[i] = 0xFF;
    // LZMA differs from the source's LZ4, so the damaged blocks must be decoded and can't be
    // copied through. Convert has destroyed its converter by the time it returns, so the checks
    // below see the state after cleanup.
    EXPECT_FALSE(Convert(corrupt, target, kCompressionLzma, 1000, false));
    EXPECT_TRUE(ReadWholeFile(target) == input);
    EXPECT_FALSE(ArchiveDiskFile::Exists((target + ".part").c_str()));
    EXPECT_FALSE(ArchiveDiskFile::Exists((target + ".tmp").c_str()));
    // A stream that ends early does not complete either.
    std::vector<uint8_t> cut(input.begin(), input.begin() + input.size() - 10);
    // LZ4 to LZ4 takes the copying path, which decodes nothing that could fail; the missing ten
    // bytes have to be noticed by themselves.
    EXPECT_FALSE(Convert(cut, target, kCompressionLz4, 0, false));
    EXPECT_TRUE(ReadWholeFile(target) == input);
}

TEST(ArchiveStorageConverter, NotAnArchiveFailsOnFirstFeed)
{
    OutputListener listener("/nonexistent/out", kCompressionLz4);
    ArchiveStorageConverter converter(&listener, false);
    const char bytes[] = "NotAnArchive\0\0\0\0\0\0\0\0";
    // The array has 21 bytes: 12 letters, 8 written zeros and the literal's own terminator. That
    // is enough to reject the signature at once instead of asking for more input.
    EXPECT_EQ(converter.FeedData(bytes, sizeof(bytes)), -1);
    EXPECT_EQ(converter.GetDirectory(), nullptr);
    EXPECT_EQ(converter.GetProgress(), 0.0f);
}

// Fed from another thread in uneven pieces, the worker gives the output of
// an unthreaded conversion.
TEST(ArchiveStorageConverterThreaded, MatchesUnthreadedOutput)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x60000, 24);
    for (size_t v : {size_t(3), size_t(9), size_t(0)})
    {
        SCOPED_TRACE(kArchiveVariants[v].name);
        std::string source = dir / "source";
        std::vector<uint8_t> stream = WriteTestArchive(source, kArchiveVariants[v], payload, 0x8000);
        std::vector<uint8_t> input = ReadWholeFile(source);
        ASSERT_TRUE(Convert(input, dir / "plain", kCompressionLz4, 0, false));
        OutputListener listener(dir / "threaded", kCompressionLz4);
        ArchiveStorageConverter converter(&listener, true);
        // Seeded by the variant, so a failure repeats with the same piece sizes.
        std::mt19937 random(static_cast<uint32_t>(v));
        for (size_t at = 0; at < input.size();)
        {
            // Gives 1 to 5000 bytes, cut to what is left. It is never 0, so the loop always moves
            // on.
            size_t piece = std::min<size_t>(1 + random() % 5000, input.size() - at);
            // In threaded mode a feed gives 0 even in mid-input, where the unthreaded converter
            // gives 1.
            ASSERT_EQ(converter.FeedData(input.data() + at, piece), 0);
            at += piece;
        }
        uint32_t crc = 0;
        ASSERT_TRUE(converter.Complete(crc));
        EXPECT_TRUE(ReadWholeFile(dir / "plain") == ReadWholeFile(dir / "threaded"));
        ExpectArchiveHolds(dir / "threaded", stream);
    }
}

// Pieces far larger than the input ring: the feeding thread is held by flow
// control while the worker catches up, and neither waits for the other forever.
TEST(ArchiveStorageConverterThreaded, LargePiecesUnderFlowControl)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(3u << 20, 25);
    std::string source = dir / "source";
    std::vector<uint8_t> stream = WriteTestArchive(source, kArchiveVariants[0], payload, 0x10000);
    std::vector<uint8_t> input = ReadWholeFile(source);
    ASSERT_TRUE(Convert(input, dir / "plain", kCompressionNone, 0, false));
    // If the two threads ever waited for each other, this call would hang and not fail an
    // assertion.
    ASSERT_TRUE(Convert(input, dir / "threaded", kCompressionNone, 1u << 20, true));
    EXPECT_TRUE(ReadWholeFile(dir / "plain") == ReadWholeFile(dir / "threaded"));
    ExpectArchiveHolds(dir / "threaded", stream);
}
