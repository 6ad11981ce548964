#include "Runtime/Files/FileTestSupport.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Transfer/CachedReader.h"

#include <gtest/gtest.h>

namespace
{
// Reads go to the read manager's thread.
class FileCacherReadThreaded : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        ASSERT_TRUE(CreateAsyncReadManager());
        for (int i = 0; i < 5000; ++i)
            m_Contents.push_back(static_cast<char>(i * 13 + i / 256));
        ASSERT_TRUE(WriteTextFile(Path("data.bin"), m_Contents));
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        FileSystemTest::TearDown();
    }
    std::string m_Contents;
};
} // namespace

TEST_F(FileCacherReadThreaded, ReadsAcrossBlocksAndDirectlyAndFlagsTheEnd)
{
    FileCacherRead source(Path("data.bin").c_str(), 512);
    EXPECT_EQ(source.GetLength(), m_Contents.size());
    CachedReader reader;
    reader.Start(&source, 0, source.GetLength());

    uint32_t straddling;
    reader.SetPosition(510);
    reader.ReadValue(straddling);
    EXPECT_EQ(std::memcmp(&straddling, m_Contents.data() + 510, 4), 0);

    std::string range(3 * 512 + 10, '\0');
    reader.SetPosition(700);
    reader.ReadBytes(range.data(), range.size());
    EXPECT_EQ(range, m_Contents.substr(700, range.size()));

    for (uint64_t position : {4990ull, 3ull, 2048ull})
    {
        uint64_t value;
        reader.ReadAt(value, position);
        EXPECT_EQ(std::memcmp(&value, m_Contents.data() + position, 8), 0) << position;
    }
    EXPECT_FALSE(reader.IsOutOfBounds());

    testing::internal::CaptureStdout();
    uint64_t past = ~0ull;
    reader.ReadAt(past, 4996);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(past, 0u);
    EXPECT_NE(log.find("data.bin' is corrupted!"), std::string::npos);
    reader.End();
}

namespace
{
// A file of a little over two read pieces (a piece is the largest whole number of 7 KB blocks in 1 MB).
class FileCacherWholeReadThreaded : public FileSystemTest
{
protected:
    static constexpr uint64_t kBlock = 7168;
    static constexpr uint64_t kPiece = (uint64_t(1) << 20) / kBlock * kBlock;

    void SetUp() override
    {
        FileSystemTest::SetUp();
        ASSERT_TRUE(CreateAsyncReadManager());
        for (uint64_t i = 0; i < 2 * kPiece + 3 * kBlock + 100; ++i)
            m_Contents.push_back(static_cast<char>(i * 7 + i / 4099));
        ASSERT_TRUE(WriteTextFile(Path("whole.bin"), m_Contents));
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        FileSystemTest::TearDown();
    }

    // Reads what each case names through a reader over the source and compares it with the file.
    void ExpectSameBytes(FileCacherRead& source)
    {
        struct Case
        {
            const char* what;
            uint64_t position;
            uint64_t size;
        };
        const Case cases[] = {
            {"first bytes", 0, 8},
            {"across a block boundary", kBlock - 3, 8},
            {"across the first piece boundary", kPiece - 5, 12},
            {"long range over both piece boundaries", kPiece - 100, kPiece + 300},
            {"inside the last, partial block", m_Contents.size() - 50, 50},
            {"back near the start", 100, 4000},
        };
        CachedReader reader;
        reader.Start(&source, 0, source.GetLength());
        for (const Case& c : cases)
        {
            std::string bytes(c.size, '\0');
            reader.SetPosition(c.position);
            if (c.size > kBlock)
                reader.ReadBytes(bytes.data(), c.size);
            else
                reader.Read(bytes.data(), c.size);
            EXPECT_TRUE(bytes == m_Contents.substr(c.position, c.size)) << c.what;
        }
        EXPECT_FALSE(reader.IsOutOfBounds());
        reader.End();
    }

    std::string m_Contents;
};
} // namespace

TEST_F(FileCacherWholeReadThreaded, WholeFileReadsServeTheSameBytesAsBlockReadsAndCanBeDropped)
{
    FileCacherRead source(Path("whole.bin").c_str(), kBlock);
    ExpectSameBytes(source);
    ASSERT_TRUE(source.ReadWholeFile());
    EXPECT_TRUE(source.IsReadWhole());
    EXPECT_TRUE(source.ReadWholeFile());
    ExpectSameBytes(source);

    std::string direct(kPiece + 10, '\0');
    source.DirectRead(direct.data(), kPiece / 2, direct.size());
    EXPECT_TRUE(direct == m_Contents.substr(kPiece / 2, direct.size()));

    source.ReleaseWholeFile();
    EXPECT_FALSE(source.IsReadWhole());
    ExpectSameBytes(source);
}

TEST_F(FileCacherWholeReadThreaded, APieceTheFileNoLongerHoldsGivesEmptyBlocksAndTheReaderReportsIt)
{
    FileCacherRead source(Path("whole.bin").c_str(), kBlock);
    // The file shrinks after its length was taken: the last piece can no longer be read in full.
    ASSERT_TRUE(WriteTextFile(Path("whole.bin"), m_Contents.substr(0, kPiece + 10)));
    AsyncReadCloseFile(source.GetSourceName());
    ASSERT_TRUE(source.ReadWholeFile());

    CachedReader reader;
    reader.Start(&source, 0, source.GetLength());
    uint64_t early = 0;
    reader.ReadAt(early, 16);
    EXPECT_EQ(std::memcmp(&early, m_Contents.data() + 16, 8), 0);
    EXPECT_FALSE(reader.IsOutOfBounds());

    testing::internal::CaptureStdout();
    uint64_t late = ~0ull;
    reader.ReadAt(late, 2 * kPiece + 8);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(late, 0u);
    EXPECT_NE(log.find("whole.bin' is corrupted!"), std::string::npos);
    reader.End();

    std::string direct(8, '\x55');
    source.DirectRead(direct.data(), 2 * kPiece, direct.size());
    EXPECT_EQ(direct, std::string(8, '\0'));
}
