/*
 * Damages the last block of a two-node archive and runs the archive command's extraction on it
 * in-process, to see which files the output folder holds afterwards. The fixture gives the test a
 * scratch folder and mutes the console and error hooks until the folder is removed. The archive is
 * first written whole, then read back, overwritten at its end and stored again under the same path
 * before the command opens it.
 */
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Tests/Runtime/Files/ArchiveFixture.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

int Silent(int32_t, const char*, va_list)
{
    return 0;
}

void IgnoreError(const char*)
{
}

class OrvelDataArchive : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and is read only after the call.
        char pattern[] = "/tmp/orvel-archive-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        SetConsolePrintHook(&Silent);
        SetErrorHook(&IgnoreError);
    }
    void TearDown() override
    {
        SetErrorHook(nullptr);
        SetConsolePrintHook(nullptr);
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code error;
        fs::remove_all(m_Folder, error);
    }

    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_Folder;
};
} // namespace

// A node whose blocks fail to decode leaves nothing behind, not even a file
// it would have replaced; the nodes that decode are extracted whole.
TEST_F(OrvelDataArchive, ExtractLeavesNoHalfWrittenFileWhenANodeFailsToDecode)
{
    const std::vector<ArchiveFixtureNode> nodes = {{"first.txt", FixtureText(3000, 1)},
                                                   {"last.txt", FixtureText(6000, 2)}};
    const std::string archive = m_Folder + "/data.orvel3d";
    ASSERT_TRUE(WriteFixtureArchive(archive, nodes));
    std::string bytes = Contents(archive);
    // Keeps end() - 300 below inside the string.
    ASSERT_GT(bytes.size(), 600u);
    // Zeroed coded bytes are no valid LZ4 sequence: the last block cannot be decoded.
    std::fill(bytes.end() - 300, bytes.end(), '\0');
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    const fs::path output = m_Folder + "/out";
    fs::create_directories(output);
    std::ofstream(output / "last.txt") << "an older copy";

    std::string action = "extract";
    // run takes mutable char pointers, so each argument lives in a string of its own that outlasts
    // the call.
    std::string archiveArgument = archive;
    std::string outputArgument = output.string();
    char* argv[] = {action.data(), archiveArgument.data(), outputArgument.data()};
    EXPECT_EQ(kArchiveCommand.run(3, argv), 1);

    EXPECT_EQ(Contents(output / "first.txt"), nodes[0].contents);
    EXPECT_EQ(Contents(output / "last.txt"), "an older copy");
    for (const fs::directory_entry& entry : fs::directory_iterator(output))
        EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();
}
