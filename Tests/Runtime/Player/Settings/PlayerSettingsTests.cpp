/*
 * Checks how player settings are read from older or partial data, written to bytes, clamped, reset
 * and found through the manager table. Small structs with their own Transfer act as the stored
 * data, and ReadTolerantly reads them as PlayerSettings by matching field names. The other tests
 * work on a produced object, either directly or through RoundTrip and WriteToBytes. Field renames
 * and the manager slot outlive a single test, so they are cleared after use.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Transfer/FieldRenames.h"

namespace
{
// Data written under the old names of five fields.
struct OldNamedPlayerSettings
{
    int32_t defaultWebScreenWidth = 800;
    int32_t defaultWebScreenHeight = 500;
    String iPhoneBundleIdentifier{"com.old.game"};
    String iPhoneBundleVersion{"0.9"};
    // The current field defaults to true, so a false after loading can only have come from this
    // old name.
    bool enableHWStatistics = false;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
        transfer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight");
        transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    }
};

// A stored object with only some members of the two composites.
struct PartialPlayerSettings
{
    struct Hotspot
    {
        // Only y is written. The reader has to find it by name and leave x at 0, and not take the
        // first stored float for x.
        float y = 5.0f;
        // Gives the type name of the complete composite although only one of its members is
        // stored.
        static const char* GetTypeString() { return "Vector2f"; }
        template <typename F> void Transfer(F& transfer) { transfer.Transfer(y, "y"); }
    } cursorHotspot;
    struct Ratios
    {
        bool others = false;
        static const char* GetTypeString() { return "AspectRatios"; }
        template <typename F> void Transfer(F& transfer) { transfer.Transfer(others, "Others"); }
    } m_SupportedAspectRatios;
    int32_t m_RenderingPath = 7;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(cursorHotspot, "cursorHotspot");
        transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    }
};

class PlayerSettingsTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        // Renames are registered globally, and leaving them in place would let later tests read
        // old names without asking for it.
        ClearFieldRenames();
        SettingsTest::TearDown();
    }
};

TEST_F(PlayerSettingsTest, AMissingFieldKeepsItsDefault)
{
    PartialPlayerSettings stored;
    auto* settings = ReadTolerantly<PlayerSettings>(stored, "PlayerSettings");
    EXPECT_EQ(settings->cursorHotspot, Vector2f(0.0f, 5.0f)) << "members are read one by one";
    EXPECT_FALSE(settings->m_SupportedAspectRatios.others);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.ratio16x9);
    // The stored 7 lies outside the range 0 to 3 that CheckConsistency enforces, so seeing it
    // unchanged shows that reading alone does not clamp.
    EXPECT_EQ(settings->m_RenderingPath, 7) << "clamped by the consistency check only";
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_STREQ(settings->bundleIdentifier.c_str(), "com.Company.ProductName");
    EXPECT_TRUE(settings->submitAnalytics);
}

TEST_F(PlayerSettingsTest, OldStoredNamesLoadIntoTheCurrentFields)
{
    // The renames must be known before the read. Fields are matched by name, so without them
    // defaultWebScreenWidth would match nothing and defaultScreenWidthWeb would keep its default.
    InitializePlayerSettingsClass();
    OldNamedPlayerSettings stored;
    auto* settings = ReadTolerantly<PlayerSettings>(stored, "PlayerSettings");
    EXPECT_EQ(settings->defaultScreenWidthWeb, 800);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 500);
    EXPECT_STREQ(settings->bundleIdentifier.c_str(), "com.old.game");
    EXPECT_STREQ(settings->bundleVersion.c_str(), "0.9");
    EXPECT_FALSE(settings->submitAnalytics);
}

TEST_F(PlayerSettingsTest, RoundTripKeepsEveryKindOfField)
{
    auto* settings = Produce<PlayerSettings>();
    settings->companyName = "Orvel";
    // The top bit is set and the value needs all 32 bits, so a detour through a narrower type or a
    // float would change it.
    settings->xboxSpeechDB = 0xFFFFFFF0u;
    settings->cursorHotspot = Vector2f(1.5f, -2.0f);
    settings->m_SupportedAspectRatios.ratio5x4 = false;
    // Only the instance ID is stored and compared, so no object with the ID 42 has to exist.
    settings->preloadedAssets.push_back(PPtr<Object>(42));
    settings->cloudEnabled = true;
    settings->wiiUControllerCount = 3;
    const PlayerSettings* copy = RoundTrip(*settings);
    EXPECT_STREQ(copy->companyName.c_str(), "Orvel");
    EXPECT_EQ(copy->xboxSpeechDB, 0xFFFFFFF0u);
    EXPECT_EQ(copy->cursorHotspot, Vector2f(1.5f, -2.0f));
    EXPECT_FALSE(copy->m_SupportedAspectRatios.ratio5x4);
    ASSERT_EQ(copy->preloadedAssets.size(), 1u);
    EXPECT_EQ(copy->preloadedAssets[0].GetInstanceID(), 42);
    EXPECT_TRUE(copy->cloudEnabled);
    EXPECT_EQ(copy->wiiUControllerCount, 3);
}

TEST_F(PlayerSettingsTest, StreamOrderOfAspectRatiosAndTheUnpaddedLastByte)
{
    auto* settings = Produce<PlayerSettings>();
    settings->m_SupportedAspectRatios =
        AspectRatios{false, true, false, true, false}; // Others first in memory
    settings->cloudEnabled = true;
    const dynamic_array<uint8_t> bytes = WriteToBytes(*settings);
    // Everything before the last field adds up to a multiple of 4, so the remainder of 1 is
    // cloudEnabled alone, and its value is the final byte.
    EXPECT_EQ(bytes.size() % 4, 1u) << "no padding after the last field";
    EXPECT_EQ(bytes[bytes.size() - 1], 1);
    // The ratios sit just before the two bundle strings: "com.Company.ProductName" (4 + 23 + 1) and "1.0"
    // (4 + 3 + 1), then the empty asset list (4), three bools, padding, one bool and padding (8), three
    // empty strings (12) and the last byte.
    const size_t ratios = bytes.size() - (1 + 12 + 8 + 4 + 8 + 28) - 8;
    // The sizes after the block add up to 61, so it begins 69 bytes before the end. The four
    // ratios come first in the stream as 1, 0, 1, 0, then Others as 0, although memory holds
    // Others first. Three padding bytes complete the eight.
    const uint8_t expected[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[ratios + i], expected[i]) << i;
}

TEST_F(PlayerSettingsTest, ConsistencyClampsRenderingPathAndColourSpace)
{
    const struct
    {
        int32_t path, space, expectedPath, expectedSpace;
    } cases[] = {{7, 5, 3, 1}, {-2, -1, 0, 0}, {2, 1, 2, 1}};
    // One object can serve all rows because each row sets both fields again before the check.
    auto* settings = Produce<PlayerSettings>();
    for (const auto& c : cases)
    {
        settings->m_RenderingPath = c.path;
        settings->m_ActiveColorSpace = c.space;
        settings->CheckConsistency();
        // The path is held to 0 to 3 and the colour space to 0 or 1: 7 and 5 become 3 and 1, -2
        // and -1 both become 0, and the valid pair 2 and 1 is left alone.
        EXPECT_EQ(settings->m_RenderingPath, c.expectedPath) << c.path;
        EXPECT_EQ(settings->m_ActiveColorSpace, c.expectedSpace) << c.space;
    }
    settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(settings->GetDesiredColorSpace(false), 0) << "no sRGB: gamma";
    EXPECT_EQ(settings->GetDesiredColorSpace(true), 1);
}

TEST_F(PlayerSettingsTest, AutoRotationByOrientationAndOutOfRange)
{
    auto* settings = Produce<PlayerSettings>();
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    // The two fields switched off above answer for indices 1 and 3, while 0 and 2 keep their
    // default of true.
    const bool expected[4] = {true, false, true, false};
    for (int32_t orientation = 0; orientation < 4; ++orientation)
        EXPECT_EQ(settings->GetAutoRotationAllowed(orientation), expected[orientation]) << orientation;
    // The four valid indices must not log. Each of the two invalid ones below answers false and
    // adds one message of its own.
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(settings->GetAutoRotationAllowed(4));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(-1));
    EXPECT_EQ(Log(), (std::vector<std::string>{"orientation out of range", "orientation out of range"}));
}

TEST_F(PlayerSettingsTest, ResetKeepsTheProjectsOwnValues)
{
    auto* settings = Produce<PlayerSettings>();
    settings->companyName = "Orvel";
    settings->m_SupportedAspectRatios.ratio4x3 = false;
    settings->preloadedAssets.push_back(PPtr<Object>(8));
    settings->bundleIdentifier = "com.orvel.game";
    settings->defaultScreenWidth = 320;
    // Reset treats fields in two ways: the company name, aspect ratios and preloaded assets stay
    // as set, while the bundle identifier and screen width return to their defaults. A fresh
    // object is therefore not a valid replacement for calling it.
    settings->Reset();
    EXPECT_STREQ(settings->companyName.c_str(), "Orvel");
    EXPECT_FALSE(settings->m_SupportedAspectRatios.ratio4x3);
    EXPECT_EQ(settings->preloadedAssets.size(), 1u);
    EXPECT_STREQ(settings->bundleIdentifier.c_str(), "com.Company.ProductName");
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
}

TEST_F(PlayerSettingsTest, FoundInItsSlot)
{
    // Relies on the slot being empty at the start, which holds only if earlier tests have emptied
    // it.
    EXPECT_EQ(GetPlayerSettingsIfExists(), nullptr);
    auto* settings = Produce<PlayerSettings>();
    GetManagerTable().SetManager(kPlayerSettingsSlot, settings);
    EXPECT_EQ(&GetPlayerSettings(), settings);
    // Takes the object out of the slot again, so that the table does not keep a pointer that could
    // outlive it.
    GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
}
} // namespace
