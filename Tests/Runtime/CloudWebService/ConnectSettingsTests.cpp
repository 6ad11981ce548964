/*
 * Checks how the connect settings survive a layout change in stored data and how scripts see them
 * through their bindings. The first part writes a smaller analytics block, describes it with a
 * generated type tree and reads it into the current type. The second part puts a settings object
 * into the manager table slot that the script getters read, changes it in place and compares what
 * the getters return. The slot and the object are shared state, so the fixture empties the slot
 * and destroys the object after each test.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/CloudWebService/AnalyticsBindings.h"
#include "Runtime/CloudWebService/ConnectSettings.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/CloudService.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

namespace
{
using OrvelEngine::OrvelAnalyticsManager;

// An analytics block as an older build stored it: the enabled flag and the event URL only, and a
// field this build does not know between them.
struct OlderAnalyticsSettings
{
    bool m_Enabled = true;
    int32_t m_Retired = 7;
    String m_TestEventUrl = String("http://127.0.0.1:1/events");
    // The order of these calls is the stored byte order, and the strings are the names recorded in
    // the type tree. Both the writing and the tree generation run through this one method, so
    // bytes and description agree.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        // Pads after the one-byte flag, so the integer that follows starts on an aligned offset.
        transfer.Align();
        transfer.Transfer(m_Retired, "m_Retired");
        transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    }
};

TEST(ConnectSettingsStored, ABlockMissingFieldsReadsWhatItHasAndKeepsTheDefaultsOfTheRest)
{
    OlderAnalyticsSettings older;
    dynamic_array<uint8_t> bytes = WriteToBytes(older);
    TypeTree tree;
    // The tree carries the current type's name although it is built from the older struct, so the
    // reader treats it as another layout of the same type and matches fields by name.
    GenerateTypeTree(older, "OrvelAnalyticsSettings", tree, 0);
    OrvelAnalyticsSettings read;
    // The unknown m_Retired has to be stepped over for the URL behind it to be read correctly; its
    // four bytes would otherwise be taken as the string's length.
    ASSERT_TRUE(ReadTolerantFromBytes(read, "OrvelAnalyticsSettings", tree, bytes));
    EXPECT_TRUE(read.m_Enabled);
    EXPECT_EQ(read.m_TestEventUrl, String("http://127.0.0.1:1/events"));
    EXPECT_TRUE(read.m_InitializeOnStartup) << "missing: its default";
    EXPECT_FALSE(read.m_TestMode);
    EXPECT_TRUE(read.m_TestConfigUrl.empty());
}

using ScriptSettings = OrvelEngine::OrvelAnalyticsSettings;

// What scripts read of the connect settings in their slot.
class ConnectSettingsScript : public ScriptFixture
{
protected:
    // Hides the base class's static method of the same name, so it must call that one itself. The
    // registration comes first, so the bindings are already listed when the script environment is
    // set up.
    static void SetUpTestSuite()
    {
        AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterAnalyticsBindings);
        ScriptFixture::SetUpTestSuite();
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so the manager table does not keep a
        // dangling pointer. m_Settings is null when a test did not call Install.
        GetManagerTable().SetManager(kConnectSettingsSlot, nullptr);
        if (m_Settings != nullptr)
            DestroyObjectInstance(m_Settings);
        ScriptFixture::TearDown();
    }
    // Produces a fresh settings object and puts it in the slot. The fixture remembers one pointer
    // only, so a second call in the same test would lose the first object.
    OrvelConnectSettings* Install()
    {
        m_Settings = static_cast<OrvelConnectSettings*>(
            Object::Produce(OrvelConnectSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kConnectSettingsSlot, m_Settings);
        return m_Settings;
    }
    OrvelConnectSettings* m_Settings = nullptr;
};

TEST_F(ConnectSettingsScript, ScriptsReadTheDefaultsWithoutSettingsAndTheValuesWithThem)
{
    // The slot is still empty here: the getters have to answer with false and empty strings
    // instead of reaching through a null manager.
    EXPECT_FALSE(ScriptSettings::get_enabled());
    EXPECT_FALSE(ScriptSettings::get_testMode());
    EXPECT_EQ(ScriptSettings::get_testEventUrl()->ToUtf8(), "");
    EXPECT_EQ(ScriptSettings::get_testConfigUrl()->ToUtf8(), "");

    // A reference into the installed object, so the assignments below are visible to the script
    // getters without another install.
    OrvelAnalyticsSettings& analytics = Install()->GetAnalyticsSettings();
    EXPECT_FALSE(ScriptSettings::get_enabled()) << "a fresh one is off";
    analytics.m_Enabled = true;
    analytics.m_TestMode = true;
    analytics.m_TestEventUrl = String("http://127.0.0.1:9/events");
    analytics.m_TestConfigUrl = String("http://127.0.0.1:9/config");
    EXPECT_TRUE(ScriptSettings::get_enabled());
    EXPECT_TRUE(ScriptSettings::get_testMode());
    EXPECT_EQ(ScriptSettings::get_testEventUrl()->ToUtf8(), "http://127.0.0.1:9/events");
    EXPECT_EQ(ScriptSettings::get_testConfigUrl()->ToUtf8(), "http://127.0.0.1:9/config");

    // Reset turns the flags back and keeps the URLs.
    analytics.m_InitializeOnStartup = false;
    // m_InitializeOnStartup was turned off just before, so finding it on afterwards proves that
    // Reset restores the default true and does not simply clear the flags.
    m_Settings->Reset();
    EXPECT_FALSE(analytics.m_Enabled);
    EXPECT_TRUE(analytics.m_InitializeOnStartup);
    EXPECT_FALSE(analytics.m_TestMode);
    EXPECT_EQ(std::string(analytics.m_TestEventUrl.c_str()), "http://127.0.0.1:9/events");
}

TEST_F(ConnectSettingsScript, NoAdServiceSettingsMeansNoAdvertisingIdentifier)
{
    EXPECT_EQ(OrvelAnalyticsManager::get_orvelAdsId()->ToUtf8(), "");
    EXPECT_FALSE(OrvelAnalyticsManager::get_orvelAdsTrackingEnabled());
    // The device identifier does not depend on the ad settings: it must be a real string object
    // even while the advertising identifier is empty.
    EXPECT_FALSE(OrvelAnalyticsManager::get_deviceUniqueIdentifier().IsNull());
}
} // namespace
