/*
 * Starts the player's first scene in two states that cannot work, a missing settings manager and
 * an empty scene list, and compares the printed reason with the expected text. A print hook
 * gathers the console output in one string shared by the cases. A separate test checks the
 * lower-casing of ASCII text byte by byte.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuildSettings.h"

#include <cstdarg>
#include <cstdio>

namespace
{
std::string s_Printed;

int RecordPrint(int32_t, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    s_Printed += text;
    return 0;
}

// The first scene comes from the build settings' list; neither a missing manager nor an empty list is read.
class PlayerFirstScene : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        s_Printed.clear();
        SetConsolePrintHook(&RecordPrint);
    }
    void TearDown() override
    {
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        SettingsTest::TearDown();
    }
};

TEST_F(PlayerFirstScene, WithoutAFirstSceneTheStartFailsWithItsReason)
{
    struct Case
    {
        bool withBuildSettings;
        const char* message;
    };
    const Case cases[] = {
        {false, "PlayerStartFirstScene: the build settings are missing from \"globalgamemanagers\"\n"},
        {true, "PlayerStartFirstScene: the build settings list no scene to start with\n"},
    };
    for (const Case& c : cases)
    {
        // The hook appends, so text left from the previous case would break the exact comparison.
        s_Printed.clear();
        GetManagerTable().SetManager(kBuildSettingsSlot,
                                     c.withBuildSettings ? Produce<BuildSettings>() : nullptr);
        EXPECT_FALSE(PlayerStartFirstScene());
        EXPECT_EQ(s_Printed, c.message);
        EXPECT_EQ(PlayerLoadFirstLevel(true), nullptr) << "no load is queued";
    }
}

TEST(AsciiToLowerInPlace, ChangesOnlyTheUpperCaseLetters)
{
    std::string text;
    // Zero is left out; 255 is included, so bytes above the ASCII range must stay as they are.
    for (int c = 1; c < 256; ++c)
        text.push_back(char(c));
    std::string lowered = text;
    AsciiToLowerInPlace(lowered);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // 'A' is 65 and becomes 97, while 200 stays 200.
        const unsigned char expected = c >= 'A' && c <= 'Z' ? c + 32 : c;
        EXPECT_EQ(static_cast<unsigned char>(lowered[i]), expected) << int(c);
    }
    // The last three characters border the letter ranges: '@' is 64, '[' is 91 and '`' is 96.
    std::string path = "Resources/Orvel_Builtin_Extra@[`";
    AsciiToLowerInPlace(path);
    EXPECT_EQ(path, "resources/orvel_builtin_extra@[`");
}
} // namespace
