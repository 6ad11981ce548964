/*
 * Checks how the user, bundle and backup-related paths are worked out on Linux. The resolver tests
 * pass in overrides, base folders and executable paths, so they do not depend on the machine's
 * environment. The Folders test reads the process's real folders, and the backup tests work on a
 * temporary file with extended attributes.
 */
#include "Platform/BackupExclusion.h"
#include "Platform/Folders.h"
#include "Platform/Linux/XdgFolders.h"
#include "Platform/Services/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>

TEST(LinuxFolders, ResolveUserFolderPrefersOverrideThenXdgThenHome)
{
    // An override is used as it stands, without the game's name. An XDG base gets "/game"
    // appended, and the home folder gets ".local/share/game".
    struct Case
    {
        const char* overridePath;
        const char* xdgBase;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/save", "/xdg/data", "/home/ann", "/srv/save"},
        {nullptr, "/xdg/data", "/home/ann", "/xdg/data/game"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/game"},
        // Relative and empty values are ignored.
        {"save", "xdg/data", "/home/ann", "/home/ann/.local/share/game"},
        {"", "", "/home/ann", "/home/ann/.local/share/game"},
        {nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "relative/home", ""},
    };
    for (const Case& c : cases)
    {
        char out[PATH_MAX];
        UserFolderSources sources{c.overridePath, c.xdgBase, c.home, ".local/share", "game"};
        // The buffer starts uninitialized, so a refusal must both return false and write an empty
        // string.
        EXPECT_EQ(ResolveUserFolder(sources, out, sizeof(out)), c.expected[0] != '\0') << c.expected;
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(LinuxFolders, ResolveUserFolderRefusesWhatDoesNotFit)
{
    // "/a/very/long/base/game" has 22 characters and cannot fit, and no shortened path is left
    // behind. "/short/game" needs 11 and its terminator, 12 of the 16 bytes.
    char out[16];
    UserFolderSources sources{nullptr, "/a/very/long/base", nullptr, ".cache", "game"};
    EXPECT_FALSE(ResolveUserFolder(sources, out, sizeof(out)));
    EXPECT_STREQ(out, "");
    sources.xdgBase = "/short";
    EXPECT_TRUE(ResolveUserFolder(sources, out, sizeof(out)));
    EXPECT_STREQ(out, "/short/game");
}

// The identifier comes with the bundle: whatever it holds, it names one
// folder inside the documents' parent, never the parent itself or above it.
TEST(LinuxFolders, BundleFolderNameIsOneSafeFolderName)
{
    struct Case
    {
        // A view carries its length, so the row with a zero byte inside reaches the function
        // whole.
        std::string_view identifier;
        // Bytes outside the kept set become one underscore each, so the two-byte é gives two. A
        // dot is replaced at the start or right after a kept dot: in ".." the first becomes "_"
        // and the second may stay, giving "_.".
        const char* expected;
    } cases[] = {
        {"com.example.game", "com.example.game"},
        {"com.example.other-game_2", "com.example.other-game_2"},
        {"", "unidentified"},
        {".", "_"},
        {"..", "_."},
        {"../../etc", "_._.__etc"},
        {"com/../../x", "com_.__.__x"},
        {"/absolute", "_absolute"},
        {".hidden", "_hidden"},
        {"a..b", "a._b"},
        {"with space\tand\\back", "with_space_and_back"},
        {std::string_view("nul\0byte", 8), "nul_byte"},
        {"caf\xc3\xa9", "caf__"},
    };
    for (const Case& c : cases)
    {
        const std::string name = BundleFolderName(c.identifier);
        EXPECT_EQ(name, c.expected) << testing::PrintToString(std::string(c.identifier));
        // These rules hold for any identifier, whatever the exact replacement is.
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find(".."), std::string::npos);
        EXPECT_NE(name[0], '.');
    }
}

TEST(LinuxFolders, ResolveBundleFolderIsTheExecutablesFolder)
{
    // A program directly under the root gives "/", not an empty path. A relative override is
    // ignored, and an executable path without a slash gives no folder.
    struct Case
    {
        const char* overridePath;
        const char* executable;
        const char* expected;
    } cases[] = {
        {nullptr, "/opt/game/bin/game", "/opt/game/bin"},
        {nullptr, "/game", "/"},
        {"/srv/bundle", "/opt/game/game", "/srv/bundle"},
        {"bundle", "/opt/game/game", "/opt/game"},
        {nullptr, "", ""},
        {nullptr, "game", ""},
    };
    for (const Case& c : cases)
    {
        char out[PATH_MAX];
        EXPECT_EQ(ResolveBundleFolder(c.overridePath, c.executable, out, sizeof(out)), c.expected[0] != '\0');
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(Folders, AreAbsoluteAndKept)
{
    // Only read here: the folders are not created, so nothing is written outside the test's own folders.
    for (const char* (*get)() :
         {GetDocumentsFolder, GetLibraryFolder, GetSystemCachesFolder, GetMainBundlePath})
    {
        const char* folder = get();
        ASSERT_NE(folder, nullptr);
        // An empty string is accepted here: it means that no folder could be resolved.
        if (folder[0] != '\0')
        {
            EXPECT_EQ(folder[0], '/');
        }
        // This compares pointers, not text: a second call must return the same stored string.
        EXPECT_EQ(get(), folder);
    }
    char executable[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it.
    ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    ASSERT_GT(length, 0);
    executable[length] = '\0';
    if (getenv("ORVEL_BUNDLE_DIR") == nullptr)
    {
        // Searching backwards from position 0 can match only there, which makes this a prefix
        // test. It is skipped under an override, which may point anywhere.
        EXPECT_EQ(std::string(executable).rfind(GetMainBundlePath(), 0), 0u);
    }
}

namespace
{
class BackupExclusionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char folderTemplate[] = "/tmp/orvel-backup-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        path = folder + "/cache.bin";
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fclose(file);
        // Setting a probe attribute shows whether the file system supports them. A skip here
        // leaves out the test body, but TearDown still removes the file and folder.
        if (setxattr(path.c_str(), "user.orvel.probe", "1", 1, 0) != 0 && errno == ENOTSUP)
            GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
        removexattr(path.c_str(), "user.orvel.probe");
    }
    void TearDown() override
    {
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
    // With no buffer the call returns the value's size, or -1 when the attribute is absent.
    ssize_t AttributeSize() const { return getxattr(path.c_str(), kExcludedFromBackupAttribute, nullptr, 0); }

    std::string folder;
    std::string path;
};
} // namespace

TEST_F(BackupExclusionTest, SetsAndClearsTheOneByteMark)
{
    ASSERT_TRUE(SetExcludedFromBackup(path.c_str(), true));
    unsigned char value = 0;
    // The mark is the byte value 1, not the character '1'; a longer value would not fit the
    // one-byte buffer and would fail the read.
    ASSERT_EQ(getxattr(path.c_str(), kExcludedFromBackupAttribute, &value, 1), 1);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), true));

    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));
    EXPECT_EQ(AttributeSize(), -1);
    // Clearing a mark that is not there reaches the wanted state.
    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));
}

// Clearing an absent mark succeeds, but a missing file must not be taken for that case, so both
// calls fail.
TEST_F(BackupExclusionTest, FailsForAMissingPath)
{
    std::string missing = folder + "/missing";
    EXPECT_FALSE(SetExcludedFromBackup(missing.c_str(), true));
    EXPECT_FALSE(SetExcludedFromBackup(missing.c_str(), false));
}
