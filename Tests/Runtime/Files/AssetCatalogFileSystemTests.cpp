/*
 * Builds a small asset catalog on disk, mounts it and checks what names starting with "res:" can
 * reach through FileSystemEntry, FileAccessor and the global file system. The fixture mounts the
 * catalog for each test and unmounts it before the base class cleans up. Most checks go through
 * ReadAll, which turns a failed open or read into a marker text, so one comparison covers both
 * outcomes. The last test runs those same reads while another thread renames folders under them.
 */
#include "Runtime/Files/AssetCatalogFileSystem.h"

#include "Runtime/Files/FileTestSupport.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace
{
// A bundle with its catalog, a secret file beside the catalog and links
// pointing in and out of it.
class AssetCatalogTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Catalog = Path("AssetCatalog");
        ASSERT_EQ(mkdir(m_Catalog.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_Catalog + "/levels").c_str(), 0755), 0);
        ASSERT_TRUE(WriteTextFile(m_Catalog + "/levels/a", "0123456789"));
        ASSERT_TRUE(WriteTextFile(m_Catalog + "/empty", ""));
        ASSERT_TRUE(WriteTextFile(Path("secret"), "secret"));
        // A relative link target is resolved from the folder that holds the link, so this one
        // leads to the file beside the catalog, while "levels/a" below stays inside it.
        ASSERT_EQ(symlink("../secret", (m_Catalog + "/out").c_str()), 0);
        ASSERT_EQ(symlink(Path("").c_str(), (m_Catalog + "/outfolder").c_str()), 0);
        ASSERT_EQ(symlink("levels/a", (m_Catalog + "/inside").c_str()), 0);
        MountAssetCatalog(m_Catalog.c_str());
    }
    void TearDown() override
    {
        // Unmounted first, while the catalog's folder is still in the base class's care.
        UnmountAssetCatalog();
        FileSystemTest::TearDown();
    }

    static std::string ReadAll(const char* path)
    {
        FileAccessor file;
        if (!file.OpenPath(path, kFileRead, 0))
            return "<not opened>";
        std::string text(static_cast<size_t>(file.GetFileLength()), '\0');
        uint64_t count = 0;
        // A zero-length file passes here too: the read must succeed and report 0 bytes.
        if (!file.Read(text.size(), text.data(), &count) || count != text.size())
            return "<short read>";
        return text;
    }

    std::string m_Catalog;
};

TEST_F(AssetCatalogTest, LeadingSlashesNameTheSameAsset)
{
    for (const char* path : {"res:levels/a", "res:/levels/a", "res://levels/a", "res:inside"})
    {
        EXPECT_EQ(ReadAll(path), "0123456789") << path;
        FileSystemEntry entry(path);
        EXPECT_TRUE(entry.Exists()) << path;
        // For "res:inside" this is the length of the linked file, 10, and not that of the link's
        // own text "levels/a", which has 8 characters.
        EXPECT_EQ(entry.GetFileLength(), 10u) << path;
        EXPECT_STREQ(entry.Handler()->GetName(), "AssetCatalog");
    }
    EXPECT_EQ(ReadAll("res:empty"), "");
}

TEST_F(AssetCatalogTest, NamesOutsideTheCatalogAreRefused)
{
    struct Case
    {
        const char* path;
        // Tells a name that is turned down with a message from one that simply finds no asset.
        // Both look the same to the caller: no entry, length 0, no open.
        bool refusalPrinted;
    } cases[] = {
        {"res:../secret", true},
        {"res:/../secret", true},
        {"res:levels/../../secret", true},
        {"res:levels/../levels/a", true}, // no climbing even when it lands inside
        {"res:..", true},
        {"res:out", true},              // a link to a file outside
        {"res:outfolder/secret", true}, // through a linked folder outside
        {"res:levels", false},          // a folder is no asset
        {"res:missing", false},
        {"res:", false},
        {"res:/", false},
    };
    for (const Case& c : cases)
    {
        // Capturing starts before the entry is made, so a message printed while binding the name
        // counts too. It must end within the same round, as Google Test allows one stdout capture
        // at a time.
        testing::internal::CaptureStdout();
        FileSystemEntry entry(c.path);
        EXPECT_FALSE(entry.Exists()) << c.path;
        EXPECT_EQ(entry.GetFileLength(), 0u) << c.path;
        EXPECT_EQ(ReadAll(c.path), "<not opened>") << c.path;
        std::string printed = testing::internal::GetCapturedStdout();
        // Comparing two booleans fails a missing message as well as an unexpected one.
        EXPECT_EQ(printed.find("refused") != std::string::npos, c.refusalPrinted)
            << c.path << ": " << printed;
    }
}

TEST_F(AssetCatalogTest, ReadsAndSeeksStopAtTheEnd)
{
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath("res:levels/a", kFileRead, 0));
    char buffer[16] = {};
    // A value no read here can give, so the 3 below must have been stored by the call.
    uint64_t count = 99;
    // Asks for 16 bytes at offset 7 of a 10-byte file: 3 are left, and the short read still
    // succeeds. The position then follows the read, 7 + 3 = 10.
    ASSERT_TRUE(file.ReadAt(7, sizeof(buffer), buffer, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_TRUE(file.ReadAt(10, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    // Reading from beyond the end succeeds with 0 bytes, whereas seeking to the same offset 11 is
    // refused below.
    EXPECT_TRUE(file.ReadAt(11, 4, buffer, &count));
    EXPECT_EQ(count, 0u);

    // The rows run in order on one open file, so each starts where the one before left the
    // position, and a refused seek must not move it. Offsets from kSeekEnd count backwards: 2
    // gives 10 - 2 = 8, and 11 would fall before the start. Origins 0 and 9 are none of the three
    // constants; they are accepted and lead to position 0 whatever the offset.
    struct SeekCase
    {
        int64_t offset;
        int32_t origin;
        bool accepted;
        uint64_t position;
    } seeks[] = {
        {10, kSeekBegin, true, 10},
        {11, kSeekBegin, false, 10},
        {-1, kSeekBegin, false, 10},
        {4, kSeekBegin, true, 4},
        {3, kSeekCurrent, true, 7},
        {4, kSeekCurrent, false, 7},
        {-8, kSeekCurrent, false, 7},
        {2, kSeekEnd, true, 8},
        {0, kSeekEnd, true, 10},
        {11, kSeekEnd, false, 10},
        {5, 0, true, 0},
        {5, 9, true, 0},
    };
    for (const SeekCase& s : seeks)
    {
        EXPECT_EQ(file.Seek(s.offset, s.origin), s.accepted) << s.offset << " from " << s.origin;
        EXPECT_EQ(file.GetPosition(), s.position) << s.offset << " from " << s.origin;
    }
    ASSERT_TRUE(file.Seek(2, kSeekEnd));
    ASSERT_TRUE(file.Read(sizeof(buffer), buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "89");
    EXPECT_TRUE(file.Close());
}

TEST_F(AssetCatalogTest, NothingCanBeWrittenOrListed)
{
    for (int32_t mode : {kFileWrite, kFileReadWrite, kFileAppend})
    {
        FileAccessor file;
        EXPECT_FALSE(file.OpenPath("res:levels/a", mode, 0)) << mode;
    }
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath("res:levels/a", kFileRead, 0));
    // Starts at a value other than 0 to show that the failed write resets the count.
    uint64_t count = 5;
    EXPECT_FALSE(file.Write(1, "x", &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(file.SetFileLength(1));
    FileSystemEntry entry("res:levels/a");
    EXPECT_FALSE(entry.Delete(false));
    EXPECT_FALSE(entry.IsDirectory());
    FileSystemEntry folder("res:new");
    EXPECT_FALSE(folder.CreateDirectory());
    dynamic_array<FileEntryInfo> listed(kMemTempAlloc);
    // The folder exists on disk and holds a file, so the failure comes from listing being refused
    // and not from a wrong name.
    EXPECT_FALSE(GetFileSystem()->Enumerate("res:levels", listed, true, 0));
    // Reads the disk file directly, past the mount, to prove that none of the refused calls
    // changed it.
    EXPECT_EQ(ReadTextFile(m_Catalog + "/levels/a"), "0123456789");
}

TEST_F(AssetCatalogTest, AMissingCatalogFindsNothing)
{
    // Mounts over the catalog from SetUp. The asset that was there is no longer found, so the new
    // mount has replaced the old one.
    MountAssetCatalog(Path("nowhere").c_str());
    // Capturing begins after the mount, so the message has to come from the lookup.
    testing::internal::CaptureStdout();
    FileSystemEntry entry("res:levels/a");
    EXPECT_FALSE(entry.Exists());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Asset catalog is missing"), std::string::npos);
    EXPECT_STREQ(GetAssetCatalogFolder("/b").c_str(), "/b/AssetCatalog");
}

using AssetCatalogThreaded = AssetCatalogTest;

// A folder of the catalog is swapped, again and again, for a link to a
// folder outside that holds a file of the same name. An open whose name was
// checked while the real folder stood must not follow the link that replaced
// it meanwhile.
TEST_F(AssetCatalogThreaded, AFolderSwappedForALinkIsNotFollowed)
{
    ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
    // The different text shows which of the two files a read reached.
    ASSERT_TRUE(WriteTextFile(Path("elsewhere/a"), "secret"));
    const std::string levels = m_Catalog + "/levels";
    const std::string parked = m_Catalog + "/levels.parked";
    const std::string link = m_Catalog + "/levels.link";
    ASSERT_EQ(symlink(Path("elsewhere").c_str(), link.c_str()), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper(
        [&]
        {
            // Each round moves the real folder aside, gives its name to the link and then puts
            // both back. Between the renames there are moments when "levels" does not exist, so a
            // read may also fail to open; such reads count as neither inside nor outside. The flag
            // is tested only between rounds, so the last round is finished.
            while (!stop.load())
            {
                std::rename(levels.c_str(), parked.c_str());
                std::rename(link.c_str(), levels.c_str());
                std::rename(levels.c_str(), link.c_str());
                std::rename(parked.c_str(), levels.c_str());
                swaps.fetch_add(1);
            }
        });
    testing::internal::CaptureStdout();
    int readsInside = 0;
    int readsOutside = 0;
    for (int i = 0; i < 60000 && readsOutside == 0; ++i)
    {
        std::string text = ReadAll("res:levels/a");
        readsInside += text == "0123456789";
        readsOutside += text == "secret";
    }
    // The thread uses locals by reference and must be joined before they go away; destroying a
    // joinable std::thread ends the process.
    stop.store(true);
    swapper.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readsOutside, 0);
    // Without these two checks the test would also pass if every open failed or if the folder was
    // never swapped.
    EXPECT_GT(readsInside, 0);
    EXPECT_GT(swaps.load(), 0);
}
} // namespace
