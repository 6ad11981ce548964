/*
 * Checks which node names are accepted as relative paths that stay inside their folder, and how
 * long a joined path may become.
 */
#include "Runtime/Files/ArchiveNodePath.h"

#include <gtest/gtest.h>
#include <string>

TEST(ArchiveNodePath, RefusesNamesThatLeaveTheirFolder)
{
    // The explicit length keeps the zero byte and the "x" after it; without it the string would
    // end at "CAB" and be accepted.
    const std::string nul("CAB\0x", 5);
    struct Case
    {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"CAB-1", true},
        {"CAB-1/CAB-1", true},
        {"BuildPlayer-Level1.sharedAssets", true},
        {"x.sharedAssets", true},
        {"a/..b/c.", true},
        {"...", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {".", false},
        {"../CAB-1", false},
        {"a/../../b", false},
        {"a/./b", false},
        {"a/.", false},
        {"a\\b", false},
        {"..\\x", false},
        {nul, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, IsSafeNodePath(c.name)) << c.name;
}

TEST(ArchiveNodePath, KeepsTheJoinedPathWithinTheLimit)
{
    const std::string folder = "archive:/CAB-1"; // 14 bytes, joined with one "/"
    // 14 + 1 + 1024 = 1039 bytes just fits, and one more is refused. Without a folder no slash is
    // counted.
    EXPECT_TRUE(IsSafeNodePath(std::string(1039 - 15, 'n'), folder.size()));
    EXPECT_FALSE(IsSafeNodePath(std::string(1039 - 14, 'n'), folder.size()));
    EXPECT_TRUE(IsSafeNodePath(std::string(1039, 'n')));
    EXPECT_FALSE(IsSafeNodePath(std::string(1040, 'n')));
}
