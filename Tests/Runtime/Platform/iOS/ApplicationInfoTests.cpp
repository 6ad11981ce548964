#include "Runtime/Platform/iOS/ApplicationInfo.h"

#include "Platform/Services/BundleInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{
class ApplicationInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Bundle = pattern;
        ResetApplicationInfo(m_Bundle.c_str());
    }
    void TearDown() override
    {
        ResetApplicationInfo(nullptr);
        std::filesystem::remove_all(m_Bundle);
    }
    void WriteInfo(const std::string& text)
    {
        std::ofstream(m_Bundle + "/Info.txt", std::ios::trunc) << text;
    }

    void WriteProfile(const std::string& dict)
    {
        std::ofstream(m_Bundle + "/embedded.mobileprovision", std::ios::trunc)
            << "0\x82signed<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n<plist version=\"1.0\">"
            << dict << "</plist>\x01\x02trailer";
    }

    std::string m_Bundle;
};

TEST_F(ApplicationInfoTest, InstallModesOfProfiles)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"<dict/>", 1},
        {"<dict><key>ProvisionedDevices</key><array/></dict>", 1},
        {"<dict><key>ProvisionedDevices</key><array><string>d1</string></array>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict></dict>",
         2},
        {"<dict><key>ProvisionedDevices</key><array><string>d1</string><string>d2</string></array>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict></dict>",
         3},
        {"<dict><key>ProvisionedDevices</key><array><string>d1</string></array></dict>", 3},
        {"<dict><key>Name</key><string>A &amp; B</string><key>ProvisionsAllDevices</key><true/>"
         "<key>ProvisionedDevices</key><array><string>d1</string></array></dict>",
         4},
        // Unreadable profiles count as none.
        {"<dict><key>ProvisionsAllDevices</key><maybe/></dict>", 0},
        {"<array><true/></array>", 0},
    };
    for (const auto& [dict, mode] : cases)
    {
        ResetApplicationInfo(m_Bundle.c_str());
        WriteProfile(dict);
        EXPECT_EQ(GetInstallMode(), mode) << dict;
    }
}

TEST_F(ApplicationInfoTest, WithoutAProfileTheModeIsZeroAndTheBundleIsAskedOnce)
{
    EXPECT_EQ(GetInstallMode(), 0);
    WriteProfile("<dict/>"); // arrives too late: the answer is fixed for the process
    EXPECT_EQ(GetInstallMode(), 0);
    ResetApplicationInfo(m_Bundle.c_str());
    EXPECT_EQ(GetInstallMode(), 1);
}

TEST_F(ApplicationInfoTest, BundleVersionWinsOverTheShortVersion)
{
    struct Case
    {
        const char* info;
        const char* expected;
    } cases[] = {
        {"CFBundleShortVersionString = 1.2\nCFBundleVersion = 42\n", "42"},
        {"CFBundleVersion = 42\nCFBundleShortVersionString = 1.2\n", "42"},
        {"CFBundleShortVersionString = 1.2\n", "1.2"},
        {"CFBundleShortVersionString = 1.2\nCFBundleVersion =\n", "1.2"},
        {"CFBundleVersion = 7\n", "7"},
        {"# nothing here\n", ""},
    };
    for (const Case& c : cases)
    {
        WriteInfo(c.info);
        ResetApplicationInfo(m_Bundle.c_str());
        EXPECT_STREQ(GetBundleVersion().c_str(), c.expected) << c.info;
    }
}

TEST_F(ApplicationInfoTest, IdentifierIsReadOnceButAMissingOneIsAskedAgain)
{
    WriteInfo("# written by the content builder\n");
    EXPECT_STREQ(GetBundleIdentifier().c_str(), "");
    WriteInfo("CFBundleIdentifier = com.example.game\n");
    EXPECT_STREQ(GetBundleIdentifier().c_str(), "com.example.game");
    WriteInfo("CFBundleIdentifier = com.example.other\nCFBundleVersion = 3\n");
    EXPECT_STREQ(GetBundleIdentifier().c_str(), "com.example.game");
    EXPECT_STREQ(GetBundleVersion().c_str(), "3");
    WriteInfo("CFBundleVersion = 4\n");
    EXPECT_STREQ(GetBundleVersion().c_str(), "3");
}

TEST_F(ApplicationInfoTest, LaunchStoryboardIsReadOnFirstUseOnly)
{
    WriteInfo("UILaunchStoryboardName = LaunchScreen\n");
    const char* name = GetLaunchStoryboardName();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "LaunchScreen");
    WriteInfo("");
    EXPECT_EQ(GetLaunchStoryboardName(), name);

    ResetApplicationInfo(m_Bundle.c_str());
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);
    WriteInfo("UILaunchStoryboardName = Later\n");
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);
}

TEST_F(ApplicationInfoTest, InformationFileLines)
{
    WriteInfo("# comment = not a value\r\n"
              "  CFBundleIdentifier   =  com.example.spaced \r\n"
              "no equals sign here\n"
              "Query = a=b=c\n"
              "Twice = first\n"
              "Twice = second\n"
              "Empty =\n"
              "Last = no newline at the end");
    struct Case
    {
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"CFBundleIdentifier", true, "com.example.spaced"},
        {"Query", true, "a=b=c"},
        {"Twice", true, "second"},
        {"Empty", true, ""},
        {"Last", true, "no newline at the end"},
        {"# comment", false, ""},
        {"no equals sign here", false, ""},
        {"Missing", false, ""},
    };
    for (const Case& c : cases)
    {
        String value;
        EXPECT_EQ(ReadBundleInfoValue(m_Bundle.c_str(), c.key, value), c.found) << c.key;
        EXPECT_STREQ(value.c_str(), c.value) << c.key;
    }
    String value;
    EXPECT_FALSE(ReadInfoFileValue((m_Bundle + "/missing.txt").c_str(), "Query", value));
    WriteInfo("Query = x\n" + std::string((1 << 20), '#'));
    EXPECT_FALSE(ReadBundleInfoValue(m_Bundle.c_str(), "Query", value));
}

TEST_F(ApplicationInfoTest, AByteOrderMarkDoesNotHideTheFirstKey)
{
    WriteInfo("\xEF\xBB\xBF"
              "CFBundleIdentifier = com.example.marked\n");
    EXPECT_STREQ(GetBundleIdentifier().c_str(), "com.example.marked");
    std::string why;
    EXPECT_TRUE(CheckInfoFile((m_Bundle + "/Info.txt").c_str(), why)) << why;
}

TEST_F(ApplicationInfoTest, AnInformationFileThatIsNoFileIsRefusedWithoutBlocking)
{
    const std::string info = m_Bundle + "/Info.txt";
    ASSERT_EQ(mkfifo(info.c_str(), 0600), 0);
    String value;
    EXPECT_FALSE(ReadBundleInfoValue(m_Bundle.c_str(), "CFBundleIdentifier", value));
    std::string why;
    EXPECT_FALSE(CheckInfoFile(info.c_str(), why));
    EXPECT_EQ(why, "a FIFO, not a file");
    EXPECT_STREQ(GetBundleIdentifier().c_str(), "");
}
} // namespace
