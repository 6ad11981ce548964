/*
 * Opens archives with ArchiveStorageReader and compares what it reads with the data stream that
 * WriteTestArchive returned. Reads go through a cache of decoded blocks, so the tests also watch
 * the decode count, the entry count and the cached bytes to see when a block is decoded, kept or
 * recycled. Damaged archives are made by patching single fields of a good one at known offsets.
 * The threaded tests share one reader among several threads and check the cache's totals after
 * joining them.
 */
#include "../FileTestSupport.h"
#include "ArchiveTestUtilities.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

namespace
{
// Releases the reader when the scope ends, including when a failed ASSERT returns early. A null
// reader is allowed, since opening may fail. It must not be copied, as both copies would release
// the same reader.
struct ReaderHolder
{
    ArchiveStorageReader* reader;
    ~ReaderHolder()
    {
        if (reader)
            reader->ReleaseWithLabel(kMemFile);
    }
};

// Reads random ranges and compares each with the same range of the expected stream, which must not
// be empty. A failed ASSERT ends this helper and not its caller. In the threaded tests it runs on
// several threads at once, so everything it changes apart from the reader is local.
void ExpectRandomRangesMatch(ArchiveStorageReader& reader, const std::vector<uint8_t>& expected,
                             uint32_t seed, int rounds)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> buffer;
    for (int i = 0; i < rounds; ++i)
    {
        uint64_t offset = random() % expected.size();
        // The + 1 lets a range run right up to the end of the stream. With 300000 bytes and offset
        // 250000 the remainder is taken by 50001, giving 0 to 50000; from offset 0 the limit is
        // 199999. Empty reads are included.
        uint64_t size = random() % std::min<uint64_t>(expected.size() - offset + 1, 200000);
        // Refilled each round, so bytes that Read reports but does not write can't match by being
        // left over from the round before.
        buffer.assign(size, 0xCD);
        uint64_t count = 0;
        ASSERT_TRUE(reader.Read(offset, size, buffer.data(), count)) << offset << "+" << size;
        ASSERT_EQ(count, size);
        ASSERT_EQ(0, memcmp(buffer.data(), expected.data() + offset, size)) << offset << "+" << size;
    }
}

// Every layout and coding reads back byte-exact over random ranges, and its
// directory names the nodes that were written.
void ExpectEveryVariantReadsByteExact()
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(300000, 1);
    for (size_t v = 0; v < kArchiveVariantCount; ++v)
    {
        const ArchiveVariant& variant = kArchiveVariants[v];
        SCOPED_TRACE(variant.name);
        std::string path = dir / variant.name;
        std::vector<uint8_t> stream = WriteTestArchive(path, variant, payload);
        ASSERT_FALSE(stream.empty());
        ReaderHolder holder{OpenTestReader(path)};
        ASSERT_NE(holder.reader, nullptr);
        ArchiveStorageReader& reader = *holder.reader;
        EXPECT_EQ(reader.GetTotalUncompressedSize(), stream.size());
        // The web layout's directory is not ready right after opening; it is after the stream has
        // been read, as checked further down.
        EXPECT_EQ(reader.IsDirectoryReady(), variant.layout != kArchiveLayoutWeb);

        std::vector<uint8_t> whole(stream.size());
        uint64_t count = 0;
        ASSERT_TRUE(reader.Read(0, whole.size(), whole.data(), count));
        EXPECT_EQ(count, stream.size());
        EXPECT_TRUE(whole == stream);
        ExpectRandomRangesMatch(reader, stream, static_cast<uint32_t>(v), 60);

        ASSERT_TRUE(reader.IsDirectoryReady());
        const dynamic_array<ArchiveNode>& nodes = reader.GetDirectory();
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[1].path, "b/c.bin");
        EXPECT_EQ(nodes[0].flags, kNodeSerializedFile);
        EXPECT_EQ(nodes[1].flags, 0u);
        // The node's offset counts from the start of the stream, which need not equal the payload,
        // so its bytes are looked up there and compared with the payload from 200000 on.
        EXPECT_EQ(0, memcmp(stream.data() + nodes[2].offset, payload.data() + 200000, nodes[2].size));
    }
}
} // namespace

TEST(ArchiveStorageReader, EveryVariantReadsByteExact)
{
    ExpectEveryVariantReadsByteExact();
}

// With the engine file system running, archives open through its handlers.
TEST(ArchiveStorageReader, EveryVariantReadsThroughTheFileSystem)
{
    // Has to run before the archives are opened, or they would open just as in the test above.
    InitializeFileSystem();
    ExpectEveryVariantReadsByteExact();
}

TEST(ArchiveStorageReader, ReadsAtTheEdgesOfTheStream)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x30000, 2);
    std::string path = dir / "edges";
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[0], payload).empty());
    ReaderHolder holder{OpenTestReader(path)};
    ASSERT_NE(holder.reader, nullptr);
    uint8_t byte = 0;
    // Starts at a value other than 0 to show that an empty read sets the count.
    uint64_t count = 7;
    EXPECT_TRUE(holder.reader->Read(payload.size() - 1, 0, &byte, count));
    EXPECT_EQ(count, 0u);
    // A read starting at the end fails; it does not succeed with a count of 0.
    EXPECT_FALSE(holder.reader->Read(payload.size(), 1, &byte, count));
    // A range crossing three blocks.
    std::vector<uint8_t> span(0x10002);
    // Starts on the last byte of the first block, takes all 0x10000 bytes of the second and ends
    // with the first byte of the third: 1 + 0x10000 + 1 = 0x10002.
    ASSERT_TRUE(holder.reader->Read(0xFFFF, span.size(), span.data(), count));
    EXPECT_EQ(count, span.size());
    EXPECT_EQ(0, memcmp(span.data(), payload.data() + 0xFFFF, span.size()));
}

// A full cache recycles its least recently used idle entry instead of growing.
TEST(ArchiveStorageReader, DecodedBlockCacheIsBounded)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x10000 * 12, 3);
    std::string path = dir / "cache";
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[0], payload).empty());
    ReaderHolder holder{OpenTestReader(path)};
    ASSERT_NE(holder.reader, nullptr);
    holder.reader->SetCacheCapacity(3);
    uint8_t buffer[16];
    uint64_t count = 0;
    for (int round = 0; round < 2; ++round)
        for (uint64_t block = 0; block < 12; ++block)
            ASSERT_TRUE(holder.reader->Read(block * 0x10000 + 5, sizeof(buffer), buffer, count));
    EXPECT_EQ(holder.reader->GetCacheEntryCount(), 3u);
    // Reading 12 blocks in order through 3 entries never finds one still cached: by the time block
    // 0 comes round again, the cache holds 9, 10 and 11. Both rounds decode everything, 2 * 12 =
    // 24.
    EXPECT_EQ(holder.reader->GetDecodeCount(), 24u);
    // Reads inside a cached block decode nothing more.
    ASSERT_TRUE(holder.reader->Read(11 * 0x10000 + 100, sizeof(buffer), buffer, count));
    EXPECT_EQ(holder.reader->GetDecodeCount(), 24u);
}

// Idle entries beyond the byte bound give their memory back, oldest first;
// what they held decodes again when it is read again.
TEST(ArchiveStorageReader, DecodedBlockCacheIsBoundedInBytes)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x10000 * 12, 3);
    std::string path = dir / "cache";
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[0], payload).empty());
    ReaderHolder holder{OpenTestReader(path)};
    ASSERT_NE(holder.reader, nullptr);
    uint8_t buffer[16];
    uint64_t count = 0;
    for (uint64_t block = 0; block < 12; ++block)
        ASSERT_TRUE(holder.reader->Read(block * 0x10000 + 5, sizeof(buffer), buffer, count));
    EXPECT_GE(holder.reader->GetCachedBytes(), 12u * 0x10000) << "twelve blocks fit the default bounds";

    holder.reader->SetCacheByteCapacity(3 * 0x10000);
    // No read lies between the new bound and this check, so lowering the bound must itself free
    // the excess.
    EXPECT_LE(holder.reader->GetCachedBytes(), 3u * 0x10000);
    for (uint64_t block = 0; block < 12; ++block)
    {
        ASSERT_TRUE(holder.reader->Read(block * 0x10000 + 7, sizeof(buffer), buffer, count));
        EXPECT_EQ(std::memcmp(buffer, payload.data() + block * 0x10000 + 7, sizeof(buffer)), 0) << block;
        EXPECT_LE(holder.reader->GetCachedBytes(), 3u * 0x10000) << block;
    }
    // Twelve decodes came before the bound was lowered and twelve after. At most blocks 9 to 11
    // survive the lowering, and reading blocks 0 to 2 pushes them out before the scan gets back to
    // them.
    EXPECT_EQ(holder.reader->GetDecodeCount(), 24u) << "a scan through more than the bound decodes again";
    ASSERT_TRUE(holder.reader->Read(11 * 0x10000 + 100, sizeof(buffer), buffer, count));
    EXPECT_EQ(holder.reader->GetDecodeCount(), 24u) << "the newest blocks stay decoded";
}

namespace
{
// The counterpart to reading a big-endian field: 0x0102 with size 2 stores 0x01, then 0x02. It
// overwrites bytes in place and never grows the file, so the field must already lie inside it.
void PutBigEndian(std::vector<uint8_t>& file, size_t at, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}
} // namespace

// Sizes, counts and extents from a damaged archive are refused at open
// with a clear error, before anything is allocated for them.
TEST(ArchiveStorageReader, DamagedArchivesAreRefusedAtOpen)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x28000, 4);
    std::string good = dir / "good";
    ASSERT_FALSE(WriteTestArchive(good, kArchiveVariants[0], payload).empty());
    // Kept unchanged; each case patches its own copy, so one case's damage does not reach the
    // next.
    const std::vector<uint8_t> original = ReadWholeFile(good);
    // Defaults: 46-byte header, then the blocks info: 16-byte hash, u32 count, 10-byte records.
    const size_t blocksInfo = 46;
    // The fixed part is the 16-byte hash and 4-byte count, so the first record starts at 46 + 20 =
    // 66. The payload of 0x28000 bytes makes three blocks, hence the 3 * 10 in the cases that
    // reach the node table.
    const size_t firstBlock = blocksInfo + 20;
    // A size of 0 patches nothing and a truncateTo of 0 cuts nothing. For example, the oversized
    // node is written at 66 + 30 + 4 + 8 = 108: past the records, the node count and the first
    // node's 8-byte offset, which is that node's size. Zeroing the node count at 96 leaves the
    // node's bytes unused. The result is -1 for a refused archive and 1 when the header itself is
    // cut short.
    struct Case
    {
        const char* name;
        size_t at;
        uint64_t value;
        int size;
        size_t truncateTo;
        int32_t expected;
    } cases[] = {
        {"bad signature", 0, 'X', 1, 0, -1},
        {"version 7", 8, 7, 4, 0, -1},
        {"flags 0x200", 42, 0x240, 4, 0, -1},
        {"compressed blocks info larger than uncompressed", 34, 0xFFFF, 4, 0, -1},
        {"blocks info of 2 GB", 38, 0x7FFFFFFF, 4, 0, -1},
        {"block count beyond the blocks info", blocksInfo + 16, 0x10000000, 4, 0, -1},
        {"block decoding to 4 GB", firstBlock, 0xFFFFFFF0, 4, 0, -1},
        {"block beyond the file", firstBlock + 4, 0x7FFFFFF0, 4, 0, -1},
        {"node beyond the data", firstBlock + 3 * 10 + 4 + 8, 0x7FFFFFFFFFull, 8, 0, -1},
        {"blocks info with bytes its tables leave over", firstBlock + 3 * 10, 0, 4, 0, -1},
        {"truncated file", 0, 0, 0, 1000, -1},
        {"truncated header", 0, 0, 0, 30, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = original;
        if (c.size != 0)
            PutBigEndian(file, c.at, c.value, c.size);
        if (c.truncateTo != 0)
            file.resize(c.truncateTo);
        std::string path = dir / "damaged";
        WriteWholeFile(path, file);
        // Starts at 0, which no case expects, so the value compared must have been set by opening.
        int32_t result = 0;
        ReaderHolder holder{OpenTestReader(path, &result)};
        EXPECT_EQ(holder.reader, nullptr);
        EXPECT_EQ(result, c.expected);
    }
    int32_t result = 0;
    // A file that does not exist gives the same -1 as a damaged one.
    ReaderHolder missing{OpenTestReader(dir / "missing", &result)};
    EXPECT_EQ(result, -1);
}

TEST(ArchiveStorageReader, CompressedBlocksInfoOfTheWrongSizeIsAShortRead)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x20000, 5);
    std::string path = dir / "bi";
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[7], payload).empty());
    std::vector<uint8_t> file = ReadWholeFile(path);
    // Claim one byte more than the blocks info inflates to.
    PutBigEndian(file, 38, (uint64_t(file[38]) << 24 | file[39] << 16 | file[40] << 8 | file[41]) + 1, 4);
    WriteWholeFile(path, file);
    int32_t result = 0;
    ReaderHolder holder{OpenTestReader(path, &result)};
    EXPECT_EQ(result, 1);
}

// A block whose data is corrupt fails to read, every time: the failed
// entry is never served to a later reader.
TEST(ArchiveStorageReader, CorruptBlockFailsEveryRead)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x20000, 6);
    std::string path = dir / "corrupt";
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[1], payload).empty());
    std::vector<uint8_t> file = ReadWholeFile(path);
    // Changes every seventh byte early in the data and leaves the tables alone, so the archive
    // still opens and the damage shows just when the block is decoded.
    for (size_t i = 46 + 10; i < 46 + 2000; i += 7)
        file[i] = 0xFF;
    WriteWholeFile(path, file);
    ReaderHolder holder{OpenTestReader(path)};
    ASSERT_NE(holder.reader, nullptr);
    std::vector<uint8_t> buffer(100);
    uint64_t count = 0;
    EXPECT_FALSE(holder.reader->Read(10, buffer.size(), buffer.data(), count));
    // Another offset in the same block: the failed decode must not count as a cached block.
    EXPECT_FALSE(holder.reader->Read(20, buffer.size(), buffer.data(), count));
    // The second block starts at 0x10000 and is untouched, so a failure in one block does not
    // spoil the reader for the others.
    EXPECT_TRUE(holder.reader->Read(0x10000 + 20, buffer.size(), buffer.data(), count));
    EXPECT_EQ(0, memcmp(buffer.data(), payload.data() + 0x10000 + 20, buffer.size()));
}

TEST(ArchiveStorageReader, StreamedLz4BlockReportsADecodingFailure)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x20000, 7);
    std::string path = dir / "streamed-lz4";
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[5], payload).empty());
    std::vector<uint8_t> file = ReadWholeFile(path);
    // Mark the first (stored) block streamed LZ4: nothing can decode it.
    PutBigEndian(file, 46 + 20 + 8, kBlockStreamed | kCompressionLz4, 2);
    WriteWholeFile(path, file);
    ReaderHolder holder{OpenTestReader(path)};
    // Opening succeeds, since the sizes are all still valid; the failure is left to the read.
    ASSERT_NE(holder.reader, nullptr);
    EXPECT_TRUE(holder.reader->HasCompressedStreamedBlocks());
    uint8_t buffer[10];
    uint64_t count = 0;
    EXPECT_FALSE(holder.reader->Read(0, sizeof(buffer), buffer, count));
}

// Two threads reading one compressed block at once decode it once: the
// second waits for the first's decode and copies from it.
TEST(ArchiveStorageReaderThreaded, OneBlockIsDecodedOnce)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x100000, 8);
    std::string path = dir / "once";
    // The block size equals the payload size, so the whole archive is a single block that both
    // threads need.
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[3], payload, 0x100000).empty());
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // A new reader for each attempt starts with nothing decoded. The attempts are repeated
        // because the threads' timing differs from run to run.
        ReaderHolder holder{OpenTestReader(path)};
        ASSERT_NE(holder.reader, nullptr);
        std::atomic<int> ready{0};
        std::vector<uint8_t> results[2];
        auto read = [&](int index)
        {
            results[index].resize(1000);
            ++ready;
            // Both threads spin until the other has arrived, so the two reads start as close
            // together as possible. Each buffer is sized beforehand to keep that work out of the
            // race.
            while (ready.load() < 2)
            {
            }
            uint64_t count = 0;
            // The threads read offsets 5000 and 5001, so a result copied from the wrong position
            // would show.
            EXPECT_TRUE(holder.reader->Read(5000 + index, 1000, results[index].data(), count));
            EXPECT_EQ(count, 1000u);
        };
        std::thread first(read, 0);
        std::thread second(read, 1);
        first.join();
        second.join();
        EXPECT_EQ(holder.reader->GetDecodeCount(), 1u);
        EXPECT_EQ(0, memcmp(results[0].data(), payload.data() + 5000, 1000));
        EXPECT_EQ(0, memcmp(results[1].data(), payload.data() + 5001, 1000));
    }
}

TEST(ArchiveStorageReaderThreaded, ManyThreadsReadByteExact)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x10000 * 20, 9);
    for (size_t v : {size_t(0), size_t(4), size_t(9)})
    {
        const ArchiveVariant& variant = kArchiveVariants[v];
        SCOPED_TRACE(variant.name);
        std::string path = dir / variant.name;
        std::vector<uint8_t> stream = WriteTestArchive(path, variant, payload);
        ReaderHolder holder{OpenTestReader(path)};
        ASSERT_NE(holder.reader, nullptr);
        // Four entries for six threads make them compete for the cache. A single range of up to
        // 199999 bytes can touch five blocks of 0x10000, more than the cache may keep.
        holder.reader->SetCacheCapacity(4);
        std::vector<std::thread> threads;
        // Each thread gets its own seed and so its own ranges. The index is captured by value
        // because the loop changes it while threads are starting; the reader and stream are
        // captured by reference and stay alive until the joins.
        for (uint32_t t = 0; t < 6; ++t)
            threads.emplace_back([&, t] { ExpectRandomRangesMatch(*holder.reader, stream, 100 + t, 15); });
        for (std::thread& thread : threads)
            thread.join();
    }
}

// Readers leave decoded blocks without the cache lock; once they all have,
// the cache holds no more than its byte bound.
TEST(ArchiveStorageReaderThreaded, ConcurrentReadersLeaveTheCacheWithinItsByteBound)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x10000 * 20, 10);
    std::string path = dir / "bound";
    std::vector<uint8_t> stream = WriteTestArchive(path, kArchiveVariants[0], payload);
    ReaderHolder holder{OpenTestReader(path)};
    ASSERT_NE(holder.reader, nullptr);
    holder.reader->SetCacheByteCapacity(3 * 0x10000);
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 6; ++t)
        threads.emplace_back([&, t] { ExpectRandomRangesMatch(*holder.reader, stream, 200 + t, 20); });
    for (std::thread& thread : threads)
        thread.join();
    // Compared after the joins, when no reader holds a block any more; the check that follows
    // makes sure the bound was not met by dropping everything.
    EXPECT_LE(holder.reader->GetCachedBytes(), 3u * 0x10000);
    EXPECT_GT(holder.reader->GetCachedBytes(), 0u);
}

// Small reads inside one block rejoin the thread's last entry without the
// cache lock while other threads recycle the two entries a tight cache has:
// every byte still comes from the block that was asked for.
TEST(ArchiveStorageReaderThreaded, SmallReadsRejoiningRecycledEntriesStayByteExact)
{
    TemporaryFolder dir;
    std::vector<uint8_t> payload = MakeArchivePayload(0x10000 * 6, 11);
    for (size_t v : {size_t(0), size_t(3)})
    {
        const ArchiveVariant& variant = kArchiveVariants[v];
        SCOPED_TRACE(variant.name);
        std::string path = dir / variant.name;
        std::vector<uint8_t> stream = WriteTestArchive(path, variant, payload);
        ReaderHolder holder{OpenTestReader(path)};
        ASSERT_NE(holder.reader, nullptr);
        // Two entries for six threads and several blocks, so an entry a thread used last is often
        // recycled for another block before its next read.
        holder.reader->SetCacheCapacity(2);
        // Mismatches are counted across the threads and checked once after the joins, so that a
        // failure does not flood the output; the counter is atomic as they all add to it.
        std::atomic<int> mismatches{0};
        auto readSmallPieces = [&](uint32_t seed)
        {
            std::mt19937 random(seed);
            uint64_t offset = 0;
            uint8_t piece[4096];
            for (int i = 0; i < 4000; ++i)
            {
                // Three reads in four go on where the last one ended, unless that would pass the
                // end of the stream. A block of 0x10000 bytes holds 16 such pieces, so the next
                // read usually lies in the same block. The other reads jump to a random offset,
                // which makes the threads recycle entries.
                if (random() % 4 == 0 || offset + sizeof(piece) > stream.size())
                    offset = random() % (stream.size() - sizeof(piece));
                uint64_t count = 0;
                // The order matters: the count means something only after a successful read, and
                // the bytes are compared only when the whole piece was delivered.
                if (!holder.reader->Read(offset, sizeof(piece), piece, count) || count != sizeof(piece) ||
                    std::memcmp(piece, stream.data() + offset, sizeof(piece)) != 0)
                    ++mismatches;
                offset += sizeof(piece);
            }
        };
        std::vector<std::thread> threads;
        for (uint32_t t = 0; t < 6; ++t)
            threads.emplace_back(readSmallPieces, 300 + t);
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(mismatches.load(), 0);
    }
}
