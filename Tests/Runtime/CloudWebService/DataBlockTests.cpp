/*
 * Tests the text form of event lines, the building of block ids and folder names, and the round
 * trip of a block through its folder on disk. The archive tests save a block under a scratch
 * folder, then load it into a second DataBlock through a sixteen-byte buffer, so a result cannot
 * come from state left in memory. In that folder "e" holds the event lines, "s" the session header
 * and "g" the group. Events are reference counted, so code that creates one releases its own
 * reference after adding it to a block.
 */
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/DataBlock.h"
#include "Tests/Runtime/Files/FileTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace OrvelEngine::CloudWebService;

namespace
{

// A prefix counts as flags only when it opens the line, is closed and starts with a number that
// fits 32 bits. Otherwise the entire line stays as text with flags 0, so malformed input loses no
// characters.
TEST(CloudEventLines, ReadBothWays)
{
    struct Case
    {
        const char* line;
        uint32_t flags;
        const char* text;
    };
    const Case cases[] = {
        {"(7)abc", 7, "abc"},
        {"(abc", 0, "(abc"}, // no closing parenthesis
        {"(5)", 5, ""},
        {"(x)abc", 0, "(x)abc"}, // no number
        {"(12x)a", 12, "a"},     // the number, then everything after the first ")"
        {"(4294967295)a", 4294967295u, "a"},
        {"(4294967296)a", 0, "(4294967296)a"}, // beyond 32 bits
        {"(99999999999999999999999)a", 0, "(99999999999999999999999)a"},
        {"{\"n\":1}", 0, "{\"n\":1}"},
        {"(2)(3)x", 2, "(3)x"},
    };
    for (const Case& c : cases)
    {
        // A value that none of the cases expects, so a parse that leaves the flags unset is
        // noticed.
        uint32_t flags = 99;
        std::string text;
        DataBlock::ParseEventLine(c.line, flags, text);
        EXPECT_EQ(flags, c.flags) << c.line;
        EXPECT_EQ(text, c.text) << c.line;
    }
    EXPECT_EQ(DataBlock::FormatEventLine(3, "x"), "(3)x\n");
    // Flags of zero write no prefix at all, which is why a plain line reads back with flags 0.
    EXPECT_EQ(DataBlock::FormatEventLine(0, "{\"n\":1}"), "{\"n\":1}\n");
    EXPECT_EQ(DataBlock::FormatEventLine(2, "{\"n\":3}"), "(2){\"n\":3}\n");
}

TEST(CloudBlockIds, IdsAndFolderNames)
{
    // The id is the seconds times 100000 plus the sequence: 1 and 0 give 100000, and 1700000000
    // with 65535 gives 170000000065535. A sequence up to 65535 stays below the factor, so it
    // cannot run into the next second.
    EXPECT_EQ(DataBlock::MakeBlockId(1, 0), 100000u);
    EXPECT_EQ(DataBlock::MakeBlockId(1700000000, 65535), 170000000065535ull);
    std::string name = DataBlock::MakeFolderName(100000, "{\"app\":\"p1\"}");
    // The name is the block id, a dot and eight more characters; those eight depend on the session
    // header, as the differing names below show.
    ASSERT_EQ(name.size(), std::string("100000.").size() + 8);
    EXPECT_EQ(name.substr(0, 7), "100000.");
    EXPECT_NE(name, DataBlock::MakeFolderName(100000, "{\"app\":\"p2\"}"));

    // Two blocks within one second still differ through the sequence.
    DataBlock first;
    DataBlock second;
    first.AddEvent(new CloudEvent("1", 0));
    second.AddEvent(new CloudEvent("2", 0));
    EXPECT_NE(first.blockId, second.blockId);
    first.events[0]->Release(); // the creation reference; the block keeps its own
    second.events[0]->Release();
}

class CloudArchiveTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // Save and Load work below this path, so it has to be set before either is called.
        block.archivePath = m_Folder.Path();
    }
    // Releasing the creation reference leaves the block as the event's only holder, and the event
    // then lives as long as the block keeps it.
    void Add(const char* text, uint32_t flags)
    {
        auto* event = new CloudEvent(text, flags);
        block.AddEvent(event);
        event->Release();
    }
    DataBlock block;
    // Far smaller than the test's longer lines, so Load has to join a line from several reads.
    char buffer[16];
};

TEST_F(CloudArchiveTest, SaveWritesTheFolderAndLoadReadsItBackThroughSmallPieces)
{
    block.sessionHeader = "{\"app\":\"p1\"}";
    Add("{\"n\":1}", 0);
    Add("{\"n\":2}", 0);
    Add("{\"n\":3,\"long\":\"crosses several sixteen-byte pieces\"}", 2);
    // Also creates the block's folder and sets the block up to be found by folderName, which the
    // checks below use.
    ASSERT_TRUE(block.Save());
    EXPECT_FALSE(block.dirty);
    const std::string folder = Path(block.folderName);
    EXPECT_EQ(ReadTextFile(folder + "/e"),
              "{\"n\":1}\n{\"n\":2}\n(2){\"n\":3,\"long\":\"crosses several sixteen-byte pieces\"}\n");
    EXPECT_EQ(ReadTextFile(folder + "/s"), "{\"app\":\"p1\"}");
    // A block without a group writes no "g" file; an absent file and an empty group therefore mean
    // the same on loading.
    EXPECT_EQ(ReadTextFile(folder + "/g"), "<missing>");
    // The temporary file must be gone after a successful save, since the new events take the place
    // of "e".
    EXPECT_EQ(ReadTextFile(folder + "/e.new"), "<missing>");

    DataBlock loaded;
    loaded.archivePath = m_Folder.Path();
    ASSERT_TRUE(loaded.Load(block.folderName, buffer, sizeof(buffer)));
    ASSERT_EQ(loaded.events.size(), 3u);
    // The flags come back from the "(2)" prefix, and the text is compared without it.
    EXPECT_EQ(loaded.events[2]->Flags(), 2u);
    EXPECT_EQ(loaded.events[2]->Text(), "{\"n\":3,\"long\":\"crosses several sixteen-byte pieces\"}");
    EXPECT_EQ(loaded.sessionHeader, block.sessionHeader);
    EXPECT_EQ(loaded.folderName, block.folderName);

    // Removing the uploaded events rewrites "e" with the rest only.
    loaded.RemoveFirstEvents(2);
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadTextFile(folder + "/e"), "(2){\"n\":3,\"long\":\"crosses several sixteen-byte pieces\"}\n");
}

TEST_F(CloudArchiveTest, LoadOutcomes)
{
    struct Case
    {
        const char* name;
        const char* e; // null: no file
        const char* s;
        const char* g;
        bool loads;
        size_t events;
    };
    // Blank lines are skipped and a last line without a line feed still counts, so the first case
    // has three events: "a", "b" and "last-without-feed". A session header alone is enough to load
    // with zero events, while an empty "e" without an "s" is not.
    const Case cases[] = {
        {"lines", "a\n\nb\nlast-without-feed", "h", nullptr, true, 3},
        {"group", "a\n", "", "grp", true, 1},
        {"only-s", nullptr, "h", nullptr, true, 0},
        {"empty-e-no-s", "", nullptr, nullptr, false, 0},
        {"nothing", nullptr, nullptr, nullptr, false, 0},
    };
    for (const Case& c : cases)
    {
        const std::string folder = Path(c.name);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (c.e != nullptr)
            WriteTextFile(folder + "/e", c.e);
        if (c.s != nullptr)
            WriteTextFile(folder + "/s", c.s);
        if (c.g != nullptr)
            WriteTextFile(folder + "/g", c.g);
        // A new block per case, so no events or group carry over from the previous folder.
        DataBlock loaded;
        loaded.archivePath = m_Folder.Path();
        EXPECT_EQ(loaded.Load(c.name, buffer, sizeof(buffer)), c.loads) << c.name;
        EXPECT_EQ(loaded.events.size(), c.events) << c.name;
        EXPECT_EQ(loaded.group, c.g != nullptr ? c.g : "") << c.name;
    }
}

TEST_F(CloudArchiveTest, MarkersAndDeletion)
{
    Add("x", 0);
    ASSERT_TRUE(block.Save());
    EXPECT_FALSE(block.IsMarkedDeleted(block.folderName));
    // Marking leaves the folder in place; it only makes IsMarkedDeleted answer true, and the
    // removal is a separate step.
    ASSERT_TRUE(block.MarkDeleted(block.folderName));
    EXPECT_TRUE(block.IsMarkedDeleted(block.folderName));
    // The folder now holds the marker as well as the block's files, and all of it has to go for
    // the folder to be removed.
    EXPECT_TRUE(block.DeleteFolder(block.folderName));
    struct stat status;
    EXPECT_NE(stat(Path(block.folderName).c_str(), &status), 0);
    // A folder that does not exist counts as deleted, so repeating a deletion is not an error.
    EXPECT_TRUE(block.DeleteFolder("never-there"));
}

TEST_F(CloudArchiveTest, AFailedRewriteKeepsThePreviousEvents)
{
    Add("first", 0);
    ASSERT_TRUE(block.Save());
    const std::string folder = Path(block.folderName);
    // A folder in the way of the new file makes the write fail.
    ASSERT_EQ(mkdir((folder + "/e.new").c_str(), 0755), 0);
    Add("second", 0);
    // The result is deliberately not compared; what matters is that "e" still holds the earlier
    // save, because new events are written to "e.new" first.
    block.Save();
    EXPECT_EQ(ReadTextFile(folder + "/e"), "first\n");
}

} // namespace
