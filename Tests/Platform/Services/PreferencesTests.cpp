/*
 * Checks the text and yes/no preferences that are kept in the user defaults store. Each test opens
 * a store in its own temporary folder, sets values through the preference calls and reads them
 * back, in one case after opening the store again from disk.
 */
#include "Platform/Services/Preferences.h"

#include "Platform/Services/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class PreferencesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-prefs-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Path = m_Folder + "/PlayerPrefs";
        UserDefaultsOpenStore(m_Path.c_str());
    }
    void TearDown() override
    {
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
    }

    std::string m_Folder;
    std::string m_Path;
};

TEST_F(PreferencesTest, YesNoTextsAndDefaults)
{
    struct Case
    {
        const char* stored;
        bool defaultValue;
        bool expected;
    };
    // Only the exact texts yes and no decide the answer. The capitalised Yes with default false
    // gives false, and the empty text with default true gives true.
    const Case cases[] = {{"yes", false, true}, {"no", true, false}, {"Yes", false, false}, {"", true, true}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SetPreferenceString("flag", c.stored));
        EXPECT_EQ(GetPreferenceBool("flag", c.defaultValue), c.expected) << c.stored;
    }
    EXPECT_TRUE(GetPreferenceBool("never-set", true));
    EXPECT_TRUE(GetPreferenceString("never-set").empty());
}

TEST_F(PreferencesTest, SurviveReloadWithAwkwardTexts)
{
    ASSERT_TRUE(SetPreferenceString("name", "tab\there\nnew line \\ slash"));
    ASSERT_TRUE(SetPreferenceBool("sound", false));
    ASSERT_TRUE(SetPreferenceString("name", "tab\there\nnew line \\ slash"));
    // Opening the path again makes the checks below read what reached the disk.
    UserDefaultsOpenStore(m_Path.c_str());
    EXPECT_STREQ(GetPreferenceString("name").c_str(), "tab\there\nnew line \\ slash");
    EXPECT_FALSE(GetPreferenceBool("sound", true));
}

TEST_F(PreferencesTest, UnwritableStoreIsReported)
{
    // The store's folder and its parent are both missing, so the file cannot be made.
    UserDefaultsOpenStore((m_Folder + "/missing/deeper/PlayerPrefs").c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SetPreferenceString("key", "value"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not be written"), std::string::npos);
}
} // namespace
