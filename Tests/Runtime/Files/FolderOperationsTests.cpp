/*
 * Checks the functions that create, delete and move files and folders by running them on a real
 * temporary folder and then looking at what is on disk. Path() gives a name inside the fixture's
 * folder, so the tests can reuse short names such as "f" and "d". The alias keeps the shared
 * fixture but gives these tests a suite name of their own.
 */
#include "Tests/Runtime/Files/FileTestSupport.h"

#include "Runtime/Files/FolderOperations.h"

#include <string>

using FolderOperationsTest = FileSystemTest;

TEST_F(FolderOperationsTest, UniqueTempDirectories)
{
    std::string base = Path("tmp-");
    // The second argument limits the attempts, so zero tries nothing and gives back the empty
    // string that means failure.
    EXPECT_TRUE(CreateUniqueTempDirectory(base.c_str(), 0).empty());
    String first = CreateUniqueTempDirectory(base.c_str(), 3);
    String second = CreateUniqueTempDirectory(base.c_str(), 3);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.view(), second.view());
    EXPECT_TRUE(IsDirectoryOnDisk(first.c_str()));
    // The generated part is 32 characters long and follows the base directly, so "tmp-" becomes
    // the start of the folder's own name.
    EXPECT_EQ(base.size() + 32, first.size());
    // A base inside a missing folder fails every attempt.
    EXPECT_TRUE(CreateUniqueTempDirectory(Path("missing/tmp-").c_str(), 2).empty());
}

TEST_F(FolderOperationsTest, CreateDirectoryRecursive)
{
    // An empty path counts as success because there is nothing to create.
    EXPECT_TRUE(CreateDirectoryRecursive(""));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c").c_str()));
    EXPECT_TRUE(IsDirectoryOnDisk(Path("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b").c_str()));
    ASSERT_TRUE(WriteTextFile(Path("file"), ""));
    // An existing folder is accepted, but a plain file in its place is not, whether it is the last
    // name or a parent.
    EXPECT_FALSE(CreateDirectoryRecursive(Path("file").c_str()));
    EXPECT_FALSE(CreateDirectoryRecursive(Path("file/sub").c_str()));

    // A single relative name with no current directory is still created.
    ASSERT_EQ(0, chdir(m_Folder.Path().c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive("single"));
    EXPECT_TRUE(IsDirectoryOnDisk(Path("single")));
    // The current directory belongs to the whole process, so it is moved out of the temporary
    // folder before later tests run.
    ASSERT_EQ(0, chdir("/"));
}

TEST_F(FolderOperationsTest, CreateIfMissingAndDeleteIfExists)
{
    EXPECT_TRUE(CreateDirectoryIfMissing(Path("d").c_str()));
    EXPECT_TRUE(CreateDirectoryIfMissing(Path("d").c_str()));
    EXPECT_FALSE(CreateFileIfMissing(Path("d").c_str()));
    EXPECT_TRUE(CreateFileIfMissing(Path("f").c_str()));
    ASSERT_TRUE(WriteTextFile(Path("f"), "keep"));
    // The second call finds "keep" and must not truncate it.
    EXPECT_TRUE(CreateFileIfMissing(Path("f").c_str()));
    EXPECT_EQ("keep", ReadTextFile(Path("f")));
    EXPECT_FALSE(CreateDirectoryIfMissing(Path("f").c_str()));

    // A missing path answers false, so true means something really was deleted.
    EXPECT_FALSE(DeleteFileOrDirectoryIfExists(Path("none").c_str(), true));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("f").c_str(), false));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("d").c_str(), true));
    EXPECT_FALSE(ExistsOnDisk(Path("d")));
}

TEST_F(FolderOperationsTest, MoveFileReplacing)
{
    ASSERT_TRUE(WriteTextFile(Path("src"), "new"));
    ASSERT_TRUE(WriteTextFile(Path("dst"), "old"));
    EXPECT_TRUE(MoveFileReplacing(Path("src").c_str(), Path("dst").c_str()));
    EXPECT_EQ("new", ReadTextFile(Path("dst")));
    EXPECT_FALSE(ExistsOnDisk(Path("src")));
    EXPECT_FALSE(ExistsOnDisk(Path("dst.bak")));

    // Both failing moves must leave the source in place with its text, which the last line checks.
    EXPECT_FALSE(MoveFileReplacing(Path("dst").c_str(), Path("missing/dst").c_str()));
    ASSERT_EQ(0, mkdir(Path("folder").c_str(), 0755));
    EXPECT_FALSE(MoveFileReplacing(Path("dst").c_str(), Path("folder").c_str()));
    EXPECT_EQ("new", ReadTextFile(Path("dst")));
}

TEST_F(FolderOperationsTest, NamesDifferingInCaseAreDifferentFiles)
{
    ASSERT_TRUE(WriteTextFile(Path("name"), "lower"));
    // This needs a file system that tells case apart; otherwise this write would replace "lower".
    ASSERT_TRUE(WriteTextFile(Path("NAME"), "upper"));
    EXPECT_TRUE(MoveFileReplacing(Path("name").c_str(), Path("NAME").c_str()));
    EXPECT_EQ("lower", ReadTextFile(Path("NAME")));
    EXPECT_FALSE(ExistsOnDisk(Path("name")));
    // The same path is already in place.
    EXPECT_TRUE(MoveFileReplacing(Path("NAME").c_str(), Path("NAME").c_str()));
    EXPECT_EQ("lower", ReadTextFile(Path("NAME")));
}
