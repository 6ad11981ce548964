#include "Runtime/GI/Enlighten/OrvelGeoStream.h"

#include "Runtime/Files/FilePaths.h"
#include "Tests/Runtime/Files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace
{
class OrvelGeoStreamTest : public FileSystemTest
{
protected:
    // A file of 3 aligned blocks and a bit, byte i holding i mod 251.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Bytes.resize(3 * 4096 + 100);
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = uint8_t(i % 251);
        ASSERT_TRUE(WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), FilePath().c_str()));
    }
    std::string FilePath() const { return Path("data.bin"); }
    // Changes the file behind the stream's back, to see which reads the buffer served.
    void Poke(size_t at, uint8_t value)
    {
        std::fstream file(FilePath(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(std::streamoff(at));
        file.put(char(value));
    }

    std::vector<uint8_t> m_Bytes;
};

TEST_F(OrvelGeoStreamTest, SmallReadsComeFromTheirAlignedBlockAndStraddlingOnesFromTheFile)
{
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(FilePath().c_str(), 0, 3));
    OrvelGeoStream stream(file);
    uint8_t got[10];
    // 10 bytes at 4100 load the block at 4096; a later read inside it sees the old bytes.
    ASSERT_TRUE(stream.SetPosition(4100));
    ASSERT_EQ(stream.Read(got, 1, 10), 10u);
    EXPECT_EQ(got[0], uint8_t(4100 % 251));
    Poke(4200, 0xEE);
    ASSERT_TRUE(stream.SetPosition(4200));
    ASSERT_EQ(stream.Read(got, 1, 1), 1u);
    EXPECT_EQ(got[0], uint8_t(4200 % 251));
    // 10 bytes at 4090 do not fit the block at 0: read straight, so a change shows at once.
    Poke(4091, 0xEE);
    ASSERT_TRUE(stream.SetPosition(4090));
    ASSERT_EQ(stream.Read(got, 2, 5), 5u);
    EXPECT_EQ(got[0], uint8_t(4090 % 251));
    EXPECT_EQ(got[1], 0xEE);
    EXPECT_EQ(stream.GetPosition(), 4100);
    EXPECT_TRUE(stream.IsOk());
    EXPECT_FALSE(stream.IsAtEnd());
    EXPECT_EQ(stream.GetBytesLeft(), int64_t(m_Bytes.size()) - 4100);
    EXPECT_EQ(stream.Read(got, 0, 4), 0u);
}

TEST_F(OrvelGeoStreamTest, ReadsPastTheEndFailForGoodAndDoNotMove)
{
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(FilePath().c_str(), 0, 3));
    OrvelGeoStream stream(file);
    uint32_t words[40];
    // 100 bytes remain after 3 blocks: 25 whole words of 40.
    ASSERT_TRUE(stream.SetPosition(3 * 4096));
    EXPECT_EQ(stream.Read(words, 4, 40), 25u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 3 * 4096);
    // Past the end: the position is taken as given, the read fails.
    OrvelGeoStream other(file);
    EXPECT_TRUE(other.SetPosition(1 << 20));
    EXPECT_EQ(other.Read(words, 4, 1), 0u);
    EXPECT_FALSE(other.IsOk());
    EXPECT_EQ(other.GetBytesLeft(), 0);
    // The flag stays cleared after a read that succeeds.
    ASSERT_TRUE(other.SetPosition(0));
    EXPECT_EQ(other.Read(words, 4, 1), 1u);
    EXPECT_FALSE(other.IsOk());
}

TEST_F(OrvelGeoStreamTest, WritesGatherInTheBufferAndReachTheFileByTheEnd)
{
    const std::string path = Path("written.bin");
    std::vector<uint8_t> big(5000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    {
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath(path.c_str(), kFileWrite, 0));
        OrvelGeoStream stream(file);
        const uint32_t head[2] = {0xAABBCCDDu, 5000};
        EXPECT_EQ(stream.Write(head, 4, 2), 2u);
        // Larger than the buffer: flushes the head, then goes straight to the file.
        EXPECT_EQ(stream.Write(big.data(), 1, big.size()), big.size());
        const uint16_t tail = 0x1234;
        EXPECT_EQ(stream.Write(&tail, 2, 1), 1u);
        // Overwriting buffered bytes before they are written out.
        ASSERT_TRUE(stream.SetPosition(8 + 5000));
        const uint8_t patched = 0x99;
        EXPECT_EQ(stream.Write(&patched, 1, 1), 1u);
        EXPECT_TRUE(stream.IsOk());
        EXPECT_EQ(stream.GetPosition(), 8 + 5000 + 1);
        // The tail is still buffered: the stream writes it out as it goes.
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 8u + 5000 + 2);
    uint32_t word = 0;
    std::memcpy(&word, bytes.data(), 4);
    EXPECT_EQ(word, 0xAABBCCDDu);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.begin() + 8));
    EXPECT_EQ(bytes[8 + 5000], 0x99);
    EXPECT_EQ(bytes[8 + 5001], 0x12);
}

TEST_F(OrvelGeoStreamTest, AFailedWriteClearsTheFlag)
{
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(FilePath().c_str(), 0, 3));
    OrvelGeoStream stream(file);
    std::vector<uint8_t> big(5000, 1);
    // Opened for reading: the straight write is refused.
    EXPECT_EQ(stream.Write(big.data(), 1, big.size()), 0u);
    EXPECT_FALSE(stream.IsOk());
}
} // namespace
