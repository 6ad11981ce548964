/*
 * Checks how the quality settings manager gets, repairs and applies its list of levels. The stored
 * structs write older layouts, and `ReadTolerantly` turns their bytes into a current
 * `QualitySettings`, so the upgrade steps run on data shaped like the old format. The other tests
 * start from a manager filled by `Reset` or from a round trip, then call `AfterLoad`,
 * `CheckConsistency` or `ApplySettings` and look at the result. The manager slot, the preference
 * store and the applied quality values are shared state outside the object, so the fixture opens a
 * fresh store for a test and empties the slot afterwards.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Player/Settings/QualitySettings.h"

#include <cstring>
#include <filesystem>
#include <limits>

namespace
{
// Comparing bit patterns pins the exact rounding of a default, which a decimal with a tolerance
// would let drift. It also tells 0.0 from -0.0, which compare equal as floats.
uint32_t Bits(float value)
{
    uint32_t bits;
    // Copying the bytes is the defined way to view a float as an integer; reading it through a
    // cast pointer would break the aliasing rules.
    std::memcpy(&bits, &value, 4);
    return bits;
}

// A version-4 manager: per-platform defaults after the list.
struct StoredQualityV4
{
    // Stays 0 in the test below, which expects 4 or 2, so a reader that simply kept the stored
    // index would fail.
    int32_t m_CurrentQuality = 0;
    dynamic_array<QualitySetting> m_QualitySettings{kMemTempAlloc};
    bool withMobile = true;
    int32_t m_DefaultMobileQuality = 4;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
        // One `Transfer` produces both the type tree and the bytes, so switching this off removes
        // the field from both. The reader then sees a layout without the field, not a field
        // holding zero.
        if (withMobile)
            transfer.Transfer(m_DefaultMobileQuality, "m_DefaultMobileQuality");
    }
};

// A version-3 (or 2) manager: the levels as fields named after them; here only "Good".
struct StoredQualityV3
{
    // The same layout serves versions 3 and 2; the number alone decides which upgrade steps the
    // reader takes.
    int16_t version = 3;
    QualitySetting Good;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(Good, "Good");
    }
};

// A first-version level: a vertical-sync switch in place of the count.
struct StoredLevelV1
{
    String name{"Old"};
    bool syncToVBL = true;
    // The generated tree names the array's element type with this string, so the old level appears
    // under the same type name as the present one and is told apart by its version.
    static const char* GetTypeString() { return "QualitySetting"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "name");
        transfer.Transfer(syncToVBL, "syncToVBL");
    }
};
struct StoredQualityWithV1Level
{
    dynamic_array<StoredLevelV1> m_QualitySettings{kMemTempAlloc};
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 5 on the manager keeps the version-four renaming out of the way, so the upgrade
        // under test is that of the level alone and the name "Old" can survive.
        transfer.SetVersion(5);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    }
};

class QualitySettingsTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        char pattern[] = "/tmp/orvel-quality-XXXXXX";
        // `mkdtemp` replaces the X characters in place, which is why the pattern is a writable
        // array and is copied to `m_Folder` after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // A store of its own keeps a preference set by one test from choosing the level in the
        // next.
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        // The slot must be emptied before the base class destroys the produced objects, or the
        // table would keep a pointer to a dead manager.
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        SettingsTest::TearDown();
    }
    // Puts the manager in its slot as well, because the static shadow distance functions take no
    // object and have to find it there. A second call in the same test replaces the slot's entry;
    // the earlier manager lives on until `TearDown`.
    QualitySettings* WithDefaults()
    {
        auto* settings = Produce<QualitySettings>();
        settings->Reset();
        GetManagerTable().SetManager(kQualitySettingsSlot, settings);
        return settings;
    }
    std::string m_Folder;
};

TEST_F(QualitySettingsTest, ResetGivesTheSixDefaultLevels)
{
    const QualitySettings* settings = WithDefaults();
    ASSERT_EQ(settings->GetLevels().size(), 6u);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // The budget grows by a factor of four per level: 4, 16, 64 and so on up to 4096.
    const int32_t budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(settings->GetLevels()[i].name.c_str(), names[i]);
        EXPECT_EQ(settings->GetLevels()[i].particleRaycastBudget, budgets[i]);
    }
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    const QualitySetting& fast = settings->GetLevels()[1];
    // These patterns are the floats nearest to 0.4, 0.7 and 0.3, in the order of the three checks.
    EXPECT_EQ(Bits(fast.lodBias), 0x3ECCCCCDu);
    EXPECT_EQ(Bits(settings->GetLevels()[2].lodBias), 0x3F333333u);
    EXPECT_EQ(Bits(settings->GetLevels()[0].lodBias), 0x3E99999Au);
    // The nearest float to 1/3; the three values of the four-cascade split after it are 1/15, 1/5
    // and 7/15.
    EXPECT_EQ(Bits(fast.shadowCascade2Split), 0x3EAAAAABu);
    EXPECT_EQ(Bits(fast.shadowCascade4Split.x), 0x3D888889u);
    EXPECT_EQ(Bits(fast.shadowCascade4Split.y), 0x3E4CCCCDu);
    EXPECT_EQ(Bits(fast.shadowCascade4Split.z), 0x3EEEEEEFu);
}

TEST_F(QualitySettingsTest, AnEmptyStoredListBecomesOneGoodLevel)
{
    auto* source = Produce<QualitySettings>();
    // The source is never `Reset`, so its list is empty while its index says 4. The read has to
    // supply a level, and the index is still out of range until `CheckConsistency` brings it to 0.
    source->m_CurrentQuality = 4;
    QualitySettings* read = RoundTrip(*source);
    ASSERT_EQ(read->GetLevels().size(), 1u) << "readers may index the list at once";
    EXPECT_STREQ(read->GetLevels()[0].name.c_str(), "Good");
    EXPECT_EQ(read->GetLevels()[0].shadowDistance, 40.0f);
    read->CheckConsistency();
    EXPECT_EQ(read->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, PreferenceChoosesTheLevelClampedToTheList)
{
    const struct
    {
        const char* label;
        bool stored; // a preference is stored
        // In the "none" rows the preference value is not stored at all. Were a missing key taken
        // as 0, the third row would give 0 in place of its expected 2.
        int32_t preference, current, expected;
    } cases[] = {{"99", true, 99, 2, 5},
                 {"-3", true, -3, 2, 0},
                 {"none", false, 0, 2, 2},
                 {"none, stored index past the end", false, 0, 9, 5},
                 {"1", true, 1, 4, 1}};
    for (const auto& c : cases)
    {
        // The store outlives a turn of the loop, so without this the -3 of the second row would
        // still be there for the "none" rows.
        PlayerPrefsIPhone::DeleteKey("OrvelGraphicsQuality");
        if (c.stored)
            PlayerPrefsIPhone::SetInt("OrvelGraphicsQuality", c.preference);
        QualitySettings* settings = WithDefaults();
        settings->m_CurrentQuality = c.current;
        // Here the preference replaces the index and the result is clamped to 0..5: 99 gives 5 and
        // -3 gives 0. Without a preference the stored index is clamped the same way, so 9 gives 5.
        settings->AfterLoad(0);
        EXPECT_EQ(settings->GetCurrentIndex(), c.expected) << c.label;
    }
    // A text stored under the key is not a level: the stored index stays.
    PlayerPrefsIPhone::SetString("OrvelGraphicsQuality", "high");
    QualitySettings* settings = WithDefaults();
    // Neither end of the list, so a text wrongly read as 0 or clamped to the last level would
    // show.
    settings->m_CurrentQuality = 3;
    settings->AfterLoad(0);
    EXPECT_EQ(settings->GetCurrentIndex(), 3);
}

TEST_F(QualitySettingsTest, ConsistencyClampsEveryLevel)
{
    const struct
    {
        // Values between the permitted steps go down, not to the nearest: 3 becomes 2, and 7
        // becomes 4. Anti-aliasing may be 0, 2, 4 or 8, so 1 turns it off, while cascades and
        // weights have 1 as their lowest value and 4 as their highest.
        int32_t in, antiAliasing, cascades, weights;
    } cases[] = {{0, 0, 1, 1}, {1, 0, 1, 1}, {3, 2, 2, 2}, {5, 4, 4, 4}, {7, 4, 4, 4}, {9, 8, 4, 4}};
    QualitySettings* settings = WithDefaults();
    for (const auto& c : cases)
    {
        // The reference is read again after `CheckConsistency`, which relies on that call changing
        // the levels in place without reallocating the list.
        QualitySetting& level = settings->m_QualitySettings[0];
        level.antiAliasing = level.shadowCascades = level.blendWeights = c.in;
        level.lodBias = -0.5f;
        level.shadowDistance = -1.0f;
        level.vSyncCount = 3;
        settings->CheckConsistency();
        EXPECT_EQ(level.antiAliasing, c.antiAliasing) << c.in;
        EXPECT_EQ(level.shadowCascades, c.cascades) << c.in;
        EXPECT_EQ(level.blendWeights, c.weights) << c.in;
        EXPECT_EQ(level.lodBias, 0.0f);
        EXPECT_EQ(level.shadowDistance, 0.0f);
        EXPECT_EQ(level.vSyncCount, 2);
    }
    // Comparisons with NaN are false, so a plain "less than zero" test would let it through. The
    // expected 0 demands a clamp written with NaN in mind.
    settings->m_QualitySettings[1].lodBias = std::numeric_limits<float>::quiet_NaN();
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_QualitySettings[1].lodBias, 0.0f);
}

TEST_F(QualitySettingsTest, ApplyAndShadowDistanceOfTheCurrentLevel)
{
    QualitySettings* settings = WithDefaults();
    settings->m_CurrentQuality = 4;
    // The stripped level acts as a lower bound on the applied one: 2 is applied here, while a
    // level asking for 5 further down gets its 5.
    settings->m_StrippedMaximumLODLevel = 2;
    settings->ApplySettings();
    EXPECT_EQ(GetAppliedQualityValues().maximumLODLevel, 2);
    EXPECT_EQ(GetAppliedQualityValues().anisotropicMode, 2);
    EXPECT_EQ(GetAppliedQualityValues().lodBias, 1.5f);
    settings->m_QualitySettings[4].maximumLODLevel = 5;
    settings->ApplySettings();
    EXPECT_EQ(GetAppliedQualityValues().maximumLODLevel, 5);

    // The static setter reaches the manager through its slot and writes into the current level,
    // index 4. Negative distances are stored as 0.
    QualitySettings::SetShadowDistance(-1.0f);
    EXPECT_EQ(QualitySettings::GetShadowDistance(), 0.0f);
    QualitySettings::SetShadowDistance(30.0f);
    EXPECT_EQ(settings->GetLevels()[4].shadowDistance, 30.0f);
    EXPECT_EQ(settings->GetLevels()[3].shadowDistance, 40.0f) << "other levels keep theirs";
}

TEST_F(QualitySettingsTest, VersionFourTakesTheMobileDefaultAndTheBuiltInNames)
{
    for (const bool withMobile : {true, false})
    {
        StoredQualityV4 stored;
        stored.withMobile = withMobile;
        stored.m_QualitySettings.resize(6);
        for (QualitySetting& level : stored.m_QualitySettings)
            level.name = "Custom";
        // A mark that is not the name, to show that the upgrade edits the stored levels and does
        // not replace them by the default table.
        stored.m_QualitySettings[5].pixelLightCount = 9;
        auto* settings = ReadTolerantly<QualitySettings>(stored, "QualitySettings");
        // The mobile default, when stored, becomes the current index; without it the index is 2.
        // The stored current quality of 0 is used in neither case.
        EXPECT_EQ(settings->GetCurrentIndex(), withMobile ? 4 : 2);
        ASSERT_EQ(settings->GetLevels().size(), 6u);
        EXPECT_STREQ(settings->GetLevels()[5].name.c_str(), "Fantastic");
        EXPECT_EQ(settings->GetLevels()[5].pixelLightCount, 9) << "only the names change";
    }
}

TEST_F(QualitySettingsTest, VersionsThreeAndTwoReadLevelsByName)
{
    for (const int16_t version : {3, 2})
    {
        StoredQualityV3 stored;
        stored.version = version;
        stored.Good.name = "Good";
        stored.Good.pixelLightCount = 7;
        auto* settings = ReadTolerantly<QualitySettings>(stored, "QualitySettings");
        ASSERT_EQ(settings->GetLevels().size(), 6u);
        // The field name picks the slot in the default table: "Good" is index 3, so the stored 7
        // lands there and the rest keep their defaults.
        EXPECT_EQ(settings->GetLevels()[3].pixelLightCount, 7);
        EXPECT_EQ(settings->GetLevels()[4].pixelLightCount, 3) << "the others from the default table";
        // Level 0 was not stored, yet version 2 still changes it: that upgrade sets the projection
        // to 0 after the table is filled, where version 3 leaves 1.
        EXPECT_EQ(settings->GetLevels()[0].shadowProjection, version == 2 ? 0 : 1);
    }
}

TEST_F(QualitySettingsTest, FirstVersionLevelsTurnTheSyncSwitchIntoACount)
{
    StoredQualityWithV1Level stored;
    stored.m_QualitySettings.resize(2);
    // The first level keeps its default of true, so the two cover both states of the switch: true
    // becomes a count of 1, false a count of 0.
    stored.m_QualitySettings[1].syncToVBL = false;
    auto* settings = ReadTolerantly<QualitySettings>(stored, "QualitySettings");
    ASSERT_EQ(settings->GetLevels().size(), 2u);
    EXPECT_EQ(settings->GetLevels()[0].vSyncCount, 1);
    EXPECT_EQ(settings->GetLevels()[1].vSyncCount, 0);
    EXPECT_STREQ(settings->GetLevels()[0].name.c_str(), "Old");
}
} // namespace
