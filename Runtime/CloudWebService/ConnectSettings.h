#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The project's analytics settings as the connect settings store them: whether
// analytics runs, whether it starts by itself, and the test endpoints.
struct OrvelAnalyticsSettings
{
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    String m_TestEventUrl;
    String m_TestConfigUrl;

    static const char* GetTypeString() { return "OrvelAnalyticsSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
        transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
        transfer.Align();
    }
};

// The global manager of the connect settings (class 310, manager slot 22),
// loaded with the other global settings; scripts read its analytics block
// through internal calls. Fields missing from an older stored block keep
// their defaults.
class OrvelConnectSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 310;

    OrvelConnectSettings(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~OrvelConnectSettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Flags back to their defaults; the URLs stay.
    void Reset() override;

    const OrvelAnalyticsSettings& GetAnalyticsSettings() const { return m_AnalyticsSettings; }
    OrvelAnalyticsSettings& GetAnalyticsSettings() { return m_AnalyticsSettings; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_AnalyticsSettings, "OrvelAnalyticsSettings");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    OrvelAnalyticsSettings m_AnalyticsSettings;
};

// The manager in its slot, null when there is none.
OrvelConnectSettings* GetConnectSettingsPtr();
void RegisterClass_OrvelConnectSettings();
