/*
 * Checks where the application's data folder lies, and that asking for the persistent folder
 * creates it on disk or yields an empty path when that is impossible.
 */
#include "Tests/Runtime/Files/FileTestSupport.h"

#include "Runtime/Files/FolderOperations.h"
#include "Runtime/Loading/ApplicationFolders.h"

#include <string>

namespace
{
using ApplicationFoldersTest = FileSystemTest;

TEST_F(ApplicationFoldersTest, DataFolderIsInsideTheContentsFolder)
{
    const std::string contents = GetApplicationContentsPath().c_str();
    EXPECT_EQ(std::string(GetDataFolderPath().c_str()), contents + "/Data");
    EXPECT_STREQ(GetSharedFolderName(), "Shared");
}

TEST_F(ApplicationFoldersTest, PersistentFolderIsCreatedWithItsParents)
{
    const std::string nested = Path("user/docs/game");
    // None of the three nested levels has been created yet, so one call has to make them all.
    EXPECT_EQ(std::string(MakePersistentDataFolder(nested.c_str()).c_str()), nested);
    EXPECT_TRUE(IsDirectoryOnDisk(nested));
    EXPECT_EQ(std::string(MakePersistentDataFolder(nested.c_str()).c_str()), nested) << "existing folder";
}

TEST_F(ApplicationFoldersTest, PersistentFolderIsEmptyWithoutAUsableDocumentsFolder)
{
    ASSERT_TRUE(WriteTextFile(Path("file"), "x"));
    // A regular file cannot contain a folder, so creation fails here for a path that is neither
    // empty nor null.
    const std::string belowFile = Path("file/docs");
    const char* cases[] = {"", nullptr, belowFile.c_str()};
    for (const char* documents : cases)
        EXPECT_STREQ(MakePersistentDataFolder(documents).c_str(), "") << (documents ? documents : "null");
}
} // namespace
