/*
 * Separates the session from the engine API. The session holds an IAnalyticsPlatformInfo and asks
 * it for platform values, and AnalyticsPlatformInfo is the implementation that the facade creates
 * and passes in. The two free functions give the platform name and SDK version texts without
 * needing an object.
 */
#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Random.h"

#include <cstdint>

namespace OrvelEngine::Analytics
{
// Where the client reads the platform and device values it reports; tests
// put fixed values in its place.
class IAnalyticsPlatformInfo
{
public:
    // May be null: the session then leaves the version out of the device profile and does not
    // count it as changed.
    virtual calvex::Ref<calvex::String> GetAppVersion() = 0;
    virtual calvex::Ref<calvex::String> GetBundleIdentifier() = 0;
    // Null for an install mode outside 1..5.
    virtual calvex::Ref<calvex::String> GetInstallMode() = 0;
    // True makes the session request its configuration without headers and makes the facade choose
    // mouse input.
    virtual bool IsWebPlayer() = 0;
    // True also selects mouse input, and marks the device as a debug device when the dispatcher
    // starts.
    virtual bool IsEditor() = 0;
    // True makes a device profile report also ask the engine for the advertising identifier, which
    // arrives later in a callback.
    virtual bool RequestsAdvertisingId() = 0;
    virtual int32_t GetSceneCount() = 0;
    // Used for the scene event that Start queues itself.
    virtual int32_t GetFirstSceneIndex() = 0;
    virtual calvex::Ref<calvex::String> GetFirstSceneName() = 0;
    virtual int32_t GetPlatformCode() = 0;
    virtual calvex::Ref<calvex::String> GetPlatformName() = 0;
    virtual calvex::Ref<calvex::String> GetEngineVersion() = 0;
    virtual calvex::Ref<calvex::String> GetDeviceModel() = 0;
    virtual calvex::Ref<calvex::String> GetDeviceUniqueIdentifier() = 0;
    // Compared with the stored text; a difference triggers a new device profile.
    virtual calvex::Ref<calvex::String> GetOperatingSystem() = 0;
    virtual calvex::Ref<calvex::String> GetProcessorType() = 0;
    virtual int32_t GetSystemMemorySize() = 0;
    virtual bool IsDebugBuild() = 0;
    // Null or empty text keeps both advertising fields out of the device profile.
    virtual calvex::Ref<calvex::String> GetAdsId() = 0;
    // Read only after GetAdsId has given some text.
    virtual bool GetAdsTrackingEnabled() = 0;
    // Never negative.
    virtual int64_t NewSessionId() = 0;
    static void Reflect(calvex::ClassBuilder<IAnalyticsPlatformInfo>& r);

protected:
    // Protected and not virtual, so nobody can delete an object through the interface; its
    // lifetime belongs to the managed references.
    ~IAnalyticsPlatformInfo() = default;
};

// The platform's name for a platform code.
calvex::Ref<calvex::String> PlatformNameOf(int32_t code);
// The fixed prefix and the engine version, computed once.
calvex::Ref<calvex::String> AnalyticsSdkVersion();

// The values as the engine API gives them.
class AnalyticsPlatformInfo : public calvex::MObject, public IAnalyticsPlatformInfo
{
    CALVEX_CLASS(AnalyticsPlatformInfo, calvex::MObject);

public:
    void Ctor();
    calvex::Ref<calvex::String> GetAppVersion() override;
    calvex::Ref<calvex::String> GetBundleIdentifier() override;
    calvex::Ref<calvex::String> GetInstallMode() override;
    bool IsWebPlayer() override;
    bool IsEditor() override;
    bool RequestsAdvertisingId() override;
    int32_t GetSceneCount() override;
    int32_t GetFirstSceneIndex() override;
    calvex::Ref<calvex::String> GetFirstSceneName() override;
    int32_t GetPlatformCode() override;
    calvex::Ref<calvex::String> GetPlatformName() override;
    calvex::Ref<calvex::String> GetEngineVersion() override;
    calvex::Ref<calvex::String> GetDeviceModel() override;
    calvex::Ref<calvex::String> GetDeviceUniqueIdentifier() override;
    calvex::Ref<calvex::String> GetOperatingSystem() override;
    calvex::Ref<calvex::String> GetProcessorType() override;
    int32_t GetSystemMemorySize() override;
    bool IsDebugBuild() override;
    calvex::Ref<calvex::String> GetAdsId() override;
    bool GetAdsTrackingEnabled() override;
    int64_t NewSessionId() override;

    // Made once in Ctor and shared by all NewSessionId calls, so successive identifiers continue
    // one random sequence.
    calvex::Ref<calvex::Random> m_Random;
};
} // namespace OrvelEngine::Analytics
