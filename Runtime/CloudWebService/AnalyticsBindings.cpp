/*
 * Answers script property reads for the analytics settings and device identifiers.
 * RegisterAnalyticsBindings ties each script method name to a getter here. The settings getters go
 * through Settings, which supplies defaults when there are no connect settings, so they need no
 * null check of their own.
 */
#include "Runtime/CloudWebService/AnalyticsBindings.h"

#include "Platform/Services/DeviceInfo.h"
#include "Runtime/CloudWebService/ConnectSettings.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"

namespace OrvelEngine::CloudWebService
{
namespace
{

// A build without connect settings reads as the settings' defaults.
const OrvelAnalyticsSettings& Settings()
{
    // Static so the returned reference stays valid after the call; built on first use and not
    // changed afterwards.
    static const OrvelAnalyticsSettings kDefaults;
    // Asked for on each read, so settings that appear or go away later are noticed.
    const OrvelConnectSettings* settings = GetConnectSettingsPtr();
    return settings != nullptr ? settings->GetAnalyticsSettings() : kDefaults;
}

bool GetEnabled()
{
    return Settings().m_Enabled;
}

bool GetTestMode()
{
    return Settings().m_TestMode;
}

ScriptingStringPtr GetTestEventUrl()
{
    const String& url = Settings().m_TestEventUrl;
    return NewScriptingStringWithLength(url.data(), url.size());
}

ScriptingStringPtr GetTestConfigUrl()
{
    const String& url = Settings().m_TestConfigUrl;
    return NewScriptingStringWithLength(url.data(), url.size());
}

// The advertising values come from the ad-service settings (manager slot 17),
// for which this build has no class: no identifier, no tracking.
ScriptingStringPtr GetAdsId()
{
    return NewScriptingString("");
}

bool GetAdsTrackingEnabled()
{
    return false;
}

ScriptingStringPtr GetDeviceUniqueIdentifier()
{
    const char* identifier = OrvelDeviceUniqueIdentifier();
    // A missing identifier reaches scripts as an empty string, and null is not passed on.
    return NewScriptingString(identifier != nullptr ? identifier : "");
}

} // namespace

void RegisterAnalyticsBindings()
{
    // The key is the full script type name, two colons and the getter's name, so renaming the
    // script member means changing this string too.
    RegisterBinding("OrvelEngine.Connect.OrvelAnalyticsSettings::get_enabled", &GetEnabled);
    RegisterBinding("OrvelEngine.Connect.OrvelAnalyticsSettings::get_testMode", &GetTestMode);
    RegisterBinding("OrvelEngine.Connect.OrvelAnalyticsSettings::get_testEventUrl", &GetTestEventUrl);
    RegisterBinding("OrvelEngine.Connect.OrvelAnalyticsSettings::get_testConfigUrl", &GetTestConfigUrl);
    RegisterBinding("OrvelEngine.Analytics.OrvelAnalyticsManager::get_orvelAdsId", &GetAdsId);
    RegisterBinding("OrvelEngine.Analytics.OrvelAnalyticsManager::get_orvelAdsTrackingEnabled",
                    &GetAdsTrackingEnabled);
    RegisterBinding("OrvelEngine.Analytics.OrvelAnalyticsManager::get_deviceUniqueIdentifier",
                    &GetDeviceUniqueIdentifier);
}

} // namespace OrvelEngine::CloudWebService
