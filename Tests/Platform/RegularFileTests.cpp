/*
 * Checks that a file is read whole into a string or a byte vector when it is regular and within a
 * size cap, and is otherwise refused with a readable reason. Each test works in its own temporary
 * folder, which the fixture creates and deletes. A refused read must leave the caller's buffer as
 * it was.
 */
#include "Platform/RegularFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
class RegularFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvel-regular-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_Folder + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string m_Folder;
};

TEST_F(RegularFileTest, FilesUpToTheCapAreReadWhole)
{
    constexpr size_t kCap = 16;
    // Lengths 0, 1, 15 and 16: an empty file is valid and the cap itself is still allowed.
    for (size_t length : {size_t(0), size_t(1), kCap - 1, kCap})
    {
        const std::string text(length, 'a');
        // Old content must be replaced, not appended to, which matters most for the empty file.
        std::string out = "left over";
        std::string why;
        EXPECT_TRUE(ReadRegularFile(Write("f", text).c_str(), kCap, out, why)) << length << ": " << why;
        EXPECT_EQ(out, text);
        std::vector<uint8_t> bytes = {7};
        EXPECT_TRUE(ReadRegularFile(Write("f", text).c_str(), kCap, bytes, why)) << length << ": " << why;
        EXPECT_EQ(bytes, std::vector<uint8_t>(text.begin(), text.end()));
    }
}

TEST_F(RegularFileTest, WhatIsNoSmallRegularFileIsRefusedAtOnceAndSaysWhy)
{
    const std::string fifo = m_Folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        const char* why;
    };
    // The big file has 17 bytes, one over the cap.
    const Case cases[] = {
        {Write("big", std::string(17, 'a')), "larger than 16 bytes"},
        {m_Folder + "/missing", "no such file"},
        {m_Folder, "a directory, not a file"},
        {fifo, "a FIFO, not a file"}, // without a writer: must not block
        {"/dev/zero", "a device, not a file"},
    };
    for (const Case& c : cases)
    {
        // The sentinel shows that a refusal does not clear or partly fill the output.
        std::string out = "kept";
        std::string why;
        EXPECT_FALSE(ReadRegularFile(c.path.c_str(), 16, out, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(out, "kept") << c.path;
        std::vector<uint8_t> bytes = {7};
        EXPECT_FALSE(ReadRegularFile(c.path.c_str(), 16, bytes, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(bytes, std::vector<uint8_t>{7}) << c.path;
        // WhyNotRegularFile is given no cap, so the big file counts as regular there and has no
        // reason to compare.
        if (c.path != m_Folder + "/big")
        {
            EXPECT_EQ(WhyNotRegularFile(c.path.c_str()), c.why) << c.path;
        }
    }
    // An empty reason means that the file is regular.
    EXPECT_EQ(WhyNotRegularFile(Write("small", "a").c_str()), "");
}
} // namespace
