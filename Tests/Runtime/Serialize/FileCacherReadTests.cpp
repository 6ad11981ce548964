#include "Runtime/Files/FileTestSupport.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"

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
