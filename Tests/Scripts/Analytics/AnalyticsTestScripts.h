#pragma once

#include "Scripts/Analytics/AnalyticsSession.h"

#include <map>
#include <string>
#include <vector>

// "AnalyticsTestScripts.dll": a cloud service that records what the client asks of it, a platform of fixed
// values, and a clock the tests move.
namespace AnalyticsTest
{
inline constexpr const char* kAssembly = "AnalyticsTestScripts.dll";

// The client's clock reads this while installed (milliseconds since 1970).
int64_t& ClockMs();
void InstallClock();
void RemoveClock();

// Every call by name ("Initialize p1", "QueueEvent 2 {...}", "SaveFile values.json"), in order; files by
// name, read by RestoreFile and written by SaveFile.
class RecordingAdapter : public calvex::MObject, public OrvelEngine::Analytics::ICloudServiceAdapter
{
    CALVEX_CLASS(RecordingAdapter, calvex::MObject);

public:
    void Ctor() {}
    bool Initialize(calvex::Ref<calvex::String> appId) override;
    bool StartEventHandler(calvex::Ref<calvex::String> sessionHeader, int32_t firstValue,
                           int32_t secondValue) override;
    bool PauseEventHandler(bool flush) override;
    bool StopEventHandler() override;
    bool StartEventDispatcher(calvex::Ref<OrvelEngine::CloudServiceConfig> config,
                              calvex::Ref<Headers> headers) override;
    bool PauseEventDispatcher() override;
    bool StopEventDispatcher() override;
    void ResetNetworkRetryIndex() override;
    bool QueueEvent(calvex::Ref<calvex::String> json, int32_t flags) override;
    bool SaveFileFromServer(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> url,
                            calvex::Ref<Headers> headers, calvex::Ref<calvex::MObject> userData) override;
    bool SaveFile(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> text) override;
    calvex::Ref<calvex::String> RestoreFile(calvex::Ref<calvex::String> fileName) override;
    calvex::Ref<calvex::String> GetServiceFolderName() override;

    // The state the tests read and set; not managed fields, so kept by the test's own reference.
    struct Record
    {
        std::vector<std::string> calls;
        std::vector<std::string> events; // the JSON texts queued
        std::vector<int32_t> eventFlags;
        std::map<std::string, std::string> files;
        std::map<std::string, int> saves; // SaveFile calls by file name
        std::string configUrl;
        std::map<std::string, std::string> configHeaders;
        bool configHeadersNull = false;
        std::string sessionHeader;
        std::string eventUrl;
        std::map<std::string, std::string> dispatcherHeaders;
    };
    static Record& Recorded();
};

// Fixed answers; the tests change them between runs.
class FixedPlatform : public calvex::MObject, public OrvelEngine::Analytics::IAnalyticsPlatformInfo
{
    CALVEX_CLASS(FixedPlatform, calvex::MObject);

public:
    struct Values
    {
        std::string appVersion = "1.0";
        std::string operatingSystem = "TestOS 1";
        bool debugBuild = false;
        bool editor = false;
        bool webPlayer = false;
        int32_t platformCode = 8;
        bool requestsAdvertisingId = false; // as platform 11 does
        int32_t installMode = 0;
        int64_t nextSessionId = 1000;
    };
    static Values& Set();

    void Ctor() {}
    calvex::Ref<calvex::String> GetAppVersion() override;
    calvex::Ref<calvex::String> GetBundleIdentifier() override;
    calvex::Ref<calvex::String> GetInstallMode() override;
    bool IsWebPlayer() override;
    bool IsEditor() override;
    bool RequestsAdvertisingId() override { return Set().requestsAdvertisingId; }
    int32_t GetSceneCount() override { return 3; }
    int32_t GetFirstSceneIndex() override { return 0; }
    calvex::Ref<calvex::String> GetFirstSceneName() override;
    int32_t GetPlatformCode() override;
    calvex::Ref<calvex::String> GetPlatformName() override;
    calvex::Ref<calvex::String> GetEngineVersion() override;
    calvex::Ref<calvex::String> GetDeviceModel() override;
    calvex::Ref<calvex::String> GetDeviceUniqueIdentifier() override;
    calvex::Ref<calvex::String> GetOperatingSystem() override;
    calvex::Ref<calvex::String> GetProcessorType() override;
    int32_t GetSystemMemorySize() override { return 2048; }
    bool IsDebugBuild() override;
    calvex::Ref<calvex::String> GetAdsId() override;
    bool GetAdsTrackingEnabled() override { return false; }
    int64_t NewSessionId() override;
};

void RegisterAnalyticsTestScripts(calvex::AssemblyBuilder& assembly);
} // namespace AnalyticsTest
