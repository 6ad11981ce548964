/*
 * Checks font lookup, the reading of network routes, the screen sleep switch, the extraction of a
 * property list from a provisioning profile, and the backup exclusion mark on files. Parsers get
 * fixed text, while fonts, live reachability and file attributes depend on the machine, so those
 * checks skip or accept a range. Tests that need files share a fixture with a temporary folder.
 */
#include "Platform/BackupExclusion.h"
#include "Platform/Services/PlatformInfo.h"
#include "Platform/Services/SystemFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/xattr.h>

TEST(SystemFonts, FindsAnInstalledFamilyByStyle)
{
    struct Case
    {
        bool bold;
        bool italic;
        const char* fileEnd;
    } cases[] = {
        {false, false, "/DejaVuSans.ttf"},
        {true, false, "/DejaVuSans-Bold.ttf"},
    };
    for (const Case& c : cases)
    {
        // The request is in lower case while the expected family name is "DejaVu Sans": matching
        // ignores case and the answer carries the font's own spelling.
        SystemFontInfo font = FindSystemFontFile("dejavu sans", c.bold, c.italic);
        if (font.filePath.empty())
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        std::string path = font.filePath.c_str();
        // The slash is part of the comparison, so the whole file name has to match and not just
        // its ending.
        EXPECT_EQ(path.substr(path.rfind('/')), c.fileEnd);
        EXPECT_STREQ(font.familyName.c_str(), "DejaVu Sans");
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_FALSE(font.fontName.empty());
        EXPECT_FALSE(font.styleName.empty());
    }
}

TEST(SystemFonts, AnotherFamilyIsNoMatch)
{
    // An unknown, an empty and a null name are treated alike: no other font is offered in their
    // place.
    for (const char* family : {"No Such Family 123", "", static_cast<const char*>(nullptr)})
    {
        SystemFontInfo font = FindSystemFontFile(family, true, true);
        EXPECT_TRUE(font.filePath.empty());
        EXPECT_TRUE(font.familyName.empty());
        EXPECT_TRUE(font.fontName.empty());
        // Both styles were requested as true, so this shows that the request is not copied into an
        // empty answer.
        EXPECT_FALSE(font.bold || font.italic);
    }
}

TEST(SystemFonts, FallbackListEndsWithTheLastResort)
{
    const char* const* names = GetSystemFallbackFontList();
    // Compares addresses: both functions must hand out the same array.
    EXPECT_EQ(names, GetFallbackFontNames());
    int count = 0;
    // The list has no separate length; a null pointer ends it.
    while (names[count] != nullptr)
        ++count;
    ASSERT_EQ(count, 15);
    EXPECT_STREQ(names[0], "Hiragino Kaku Gothic ProN");
    EXPECT_STREQ(names[14], ".LastResort");
}

TEST(Reachability, DefaultRoutesDecide)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    // Stops just before the interface name, the last column, so that each case can append its own.
    const std::string ipv6Default = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                    "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 ";
    // Expected values are 0 for no usable default route, 1 for wwan0 and 2 for eth0 or wlan0. With
    // both kinds present the answer is 2, although wwan0 has the lower metric (100 against 600). A
    // route counts when the up bit, 1, is set in its flags: 0003 has it and 0002 does not.
    // Loopback and malformed lines add nothing.
    struct Case
    {
        std::string ipv4;
        std::string ipv6;
        int32_t expected;
    } cases[] = {
        {header, "", 0},
        {header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", "", 0}, // no default route
        {header + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n", "", 2},
        {header + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\n", "", 0}, // not up
        {header + "wwan0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n", "", 1},
        {header + "wwan0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n"
                  "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\n",
         "", 2},
        {"", ipv6Default + "wlan0\n", 2},
        {"", ipv6Default + "lo\n", 0},
        {"garbage\n\n\t\n", "x y\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReachabilityFromRoutes(c.ipv4, c.ipv6), c.expected) << c.ipv4 << c.ipv6;
    // The live answer depends on the machine, so just its range is checked.
    int32_t live = GetInternetReachability();
    EXPECT_TRUE(live >= 0 && live <= 2);
}

TEST(ScreenSleep, IsAllowedUntilSwitchedOff)
{
    // Relies on no earlier code in this process having switched sleep off.
    EXPECT_TRUE(IsScreenSleepAllowed());
    SetScreenSleepAllowed(false);
    EXPECT_FALSE(IsScreenSleepAllowed());
    // Also puts the setting back for tests that run later in the same process.
    SetScreenSleepAllowed(true);
    EXPECT_TRUE(IsScreenSleepAllowed());
}

namespace
{
// Gives each test a new folder and deletes it with its contents afterwards, so files cannot leak
// from one test into the next.
class BundleFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = m_Folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string m_Folder;
};
} // namespace

TEST_F(BundleFilesTest, ProvisioningProfileNeedsSignatureDataBeforeItsPropertyList)
{
    const std::string plist = "<plist version=\"1.0\"><dict><key>a</key></dict></plist>";
    // In the first row the length 13 is given because the signature holds a zero byte: 4 bytes
    // plus the 9 letters of "signature". Without it the string would end at that zero. The list
    // counts just when other bytes come before it and its closing tag is present.
    struct Case
    {
        std::string bytes;
        bool found;
    } cases[] = {
        {std::string("\x30\x82\x01\x00signature", 13) + plist + "\x00\x01trailer", true},
        {plist, false},                                     // starts at the very first byte
        {"sig<plist version=\"1.0\"><dict></dict>", false}, // never ends
        {"signature only", false},
    };
    String text;
    // Has to run before the loop, while the folder still holds no profile.
    EXPECT_FALSE(ReadProvisioningProfile(m_Folder.c_str(), text)) << "no profile";
    for (const Case& c : cases)
    {
        // The same name is written anew for each case, so the previous bytes are replaced.
        Write("embedded.mobileprovision", c.bytes);
        String found;
        EXPECT_EQ(ReadProvisioningProfile(m_Folder.c_str(), found), c.found) << c.bytes;
        if (c.found)
        {
            // The text must run exactly from the opening tag through the closing one, without the
            // signature in front.
            EXPECT_STREQ(found.c_str(), plist.c_str());
        }
    }
}

TEST_F(BundleFilesTest, BackupFlagsTouchOnlyTheirBits)
{
    std::string path = Write("cache.bin", "x");
    // Tries an unrelated attribute first, so that a file system without user attributes skips the
    // test instead of failing it.
    if (setxattr(path.c_str(), "user.orvel.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    // With a size of 0, getxattr returns the length of the value without copying it: 1 when the
    // mark is present, -1 when it is not.
    auto marked = [&] { return getxattr(path.c_str(), kExcludedFromBackupAttribute, nullptr, 0) == 1; };
    // The second argument selects the bits to change and the third holds their new values. Bit 2
    // has no part in the mark, so the call succeeds and sets nothing.
    EXPECT_TRUE(SetBackupExclusionFromFlags(path.c_str(), 2, 2));
    EXPECT_FALSE(marked());
    EXPECT_TRUE(SetBackupExclusionFromFlags(path.c_str(), 8, 8));
    EXPECT_TRUE(marked());
    // Clearing bit 2 must leave the mark that bit 8 has just set.
    EXPECT_TRUE(SetBackupExclusionFromFlags(path.c_str(), 2, 0));
    EXPECT_TRUE(marked());
    // Selects bit 1, which is 0 in the value 2, so the mark is removed. It was set through bit 8,
    // so both bits act on the same attribute.
    EXPECT_TRUE(SetBackupExclusionFromFlags(path.c_str(), 1, 2));
    EXPECT_FALSE(marked());
    EXPECT_FALSE(SetBackupExclusionFromFlags((m_Folder + "/missing").c_str(), 1, 1));
}
