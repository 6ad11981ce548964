#pragma once

#include "Scripts/Analytics/AnalyticsConfig.h"
#include "Scripts/Analytics/AnalyticsEvent.h"
#include "Scripts/Analytics/AnalyticsOutcome.h"
#include "Scripts/Analytics/AnalyticsSessionHeader.h"
#include "Scripts/Analytics/CloudServiceAdapter.h"
#include "Scripts/Analytics/JsonSettingsStore.h"

#include <cstdint>

namespace OrvelEngine::Analytics
{
// The operations the facade forwards; every one answers an outcome, the
// first failed check's.
class IAnalyticsSession
{
public:
    virtual calvex::Ref<calvex::String> GetServiceFolderName() = 0;
    virtual AnalyticsOutcome Start(calvex::Ref<calvex::String> appId, calvex::Ref<ICloudServiceAdapter> cloud,
                                   calvex::Ref<calvex::String> testConfigUrl,
                                   calvex::Ref<calvex::String> testEventUrl) = 0;
    virtual AnalyticsOutcome SetUserText(calvex::Ref<calvex::String> text) = 0;
    virtual AnalyticsOutcome SetUserChoice(int32_t code) = 0;
    virtual AnalyticsOutcome SetUserNumber(int32_t number) = 0;
    virtual AnalyticsOutcome ReportAmount(calvex::Ref<calvex::String> item, calvex::Decimal amount,
                                          calvex::Ref<calvex::String> unit,
                                          calvex::Ref<calvex::String> firstExtra,
                                          calvex::Ref<calvex::String> secondExtra) = 0;
    // Parameters may be null.
    virtual AnalyticsOutcome ReportNamedEvent(calvex::Ref<calvex::String> name,
                                              calvex::Ref<AnalyticsEvent::Fields> parameters) = 0;
    static void Reflect(calvex::ClassBuilder<IAnalyticsSession>& r);

protected:
    ~IAnalyticsSession() = default;
};

// What the lifecycle component tells the session.
class IAnalyticsLifecycleListener
{
public:
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void OnUserInteraction() = 0;
    virtual void OnOtherInteraction() = 0;
    virtual void OnSceneLoaded(int32_t buildIndex) = 0;
    static void Reflect(calvex::ClassBuilder<IAnalyticsLifecycleListener>& r);

protected:
    ~IAnalyticsLifecycleListener() = default;
};

// One analytics session per run, continued across pauses and runs while the
// last activity is within the session timeout. What it must remember between
// runs lives in the settings store; events go to the cloud service as JSON.
// States: 0 stopped, 1 running, 2 paused. Main thread only.
class AnalyticsSession : public calvex::MObject, public IAnalyticsSession, public IAnalyticsLifecycleListener
{
    CALVEX_CLASS(AnalyticsSession, calvex::MObject);

public:
    enum State : int32_t
    {
        kStopped = 0,
        kRunning = 1,
        kPaused = 2,
    };

    void Ctor(calvex::Ref<IAnalyticsPlatformInfo> platform);

    calvex::Ref<calvex::String> GetServiceFolderName() override;
    AnalyticsOutcome Start(calvex::Ref<calvex::String> appId, calvex::Ref<ICloudServiceAdapter> cloud,
                           calvex::Ref<calvex::String> testConfigUrl,
                           calvex::Ref<calvex::String> testEventUrl) override;
    AnalyticsOutcome SetUserText(calvex::Ref<calvex::String> text) override;
    AnalyticsOutcome SetUserChoice(int32_t code) override;
    AnalyticsOutcome SetUserNumber(int32_t number) override;
    AnalyticsOutcome ReportAmount(calvex::Ref<calvex::String> item, calvex::Decimal amount,
                                  calvex::Ref<calvex::String> unit, calvex::Ref<calvex::String> firstExtra,
                                  calvex::Ref<calvex::String> secondExtra) override;
    AnalyticsOutcome ReportNamedEvent(calvex::Ref<calvex::String> name,
                                      calvex::Ref<AnalyticsEvent::Fields> parameters) override;
    AnalyticsOutcome SetAdvertisingId(calvex::Ref<calvex::String> identifier, bool trackingEnabled);

    void Pause() override;
    void Resume() override;
    void Stop() override;
    void OnUserInteraction() override;
    void OnOtherInteraction() override;
    void OnSceneLoaded(int32_t buildIndex) override;

    // The configuration download's end, called by name by the cloud service.
    void OnRemoteConfigSaved(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> etag,
                             bool modified, int32_t status);
    void ReportDeviceProfileIfChanged();
    // The configuration URL: base, separator, the app identifier percent-encoded, suffix.
    calvex::Ref<calvex::String> RemoteConfigUrl() const;

    calvex::Ref<AnalyticsConfig> m_Config;
    calvex::Ref<JsonSettingsStore> m_Store;
    calvex::Ref<IAnalyticsPlatformInfo> m_Platform;
    calvex::Ref<ICloudServiceAdapter> m_Cloud;
    calvex::Ref<CloudServiceConfig> m_DispatcherConfig;
    // The stored configuration text last read or accepted, put back over a download that is no JSON object.
    calvex::Ref<calvex::String> m_StoredConfigText;
    calvex::Ref<AnalyticsSessionHeader> m_Header;
    calvex::Ref<calvex::String> m_UserId;
    calvex::Ref<calvex::String> m_AppId;
    int64_t m_SessionStart;
    int64_t m_LastActivity;
    int64_t m_LastRunningReport;
    int64_t m_RunningSeconds;
    int64_t m_SecondCounter;
    int64_t m_FirstCounter;
    int32_t m_State;

private:
    AnalyticsOutcome Initialize(calvex::Ref<calvex::String> testConfigUrl,
                                calvex::Ref<calvex::String> testEventUrl);
    calvex::Ref<calvex::String> GetOrCreateUserId();
    bool IsSessionExpired() const;
    void StartSession(bool newSession);
    void StartEventHandler();
    void QueueEvent(const calvex::Ref<AnalyticsEvent>& event);
    void LoadStoredConfig();
    // True when the downloaded configuration file holds a JSON object (taken into the values when
    // apply); otherwise the configuration stored before is written back over it.
    bool KeepDownloadedConfig(bool apply);
    void RequestRemoteConfig();
    bool IsDebugDevice();
    void BuildDispatcherConfig();
    int64_t SecondsSinceLastReport() const;
    void ReportRunningTime(int64_t seconds);
    void FlushRunningTime();
    void SaveCounters();
    void OnAdvertisingId(calvex::Ref<calvex::String> identifier, bool trackingEnabled,
                         calvex::Ref<calvex::String> error);
    bool Disabled() const { return !m_Config->m_Enabled; }
};

// The session of a platform that does not run analytics: every operation
// answers 7 and does nothing.
class UnsupportedAnalyticsSession : public calvex::MObject, public IAnalyticsSession
{
    CALVEX_CLASS(UnsupportedAnalyticsSession, calvex::MObject);

public:
    void Ctor() {}
    calvex::Ref<calvex::String> GetServiceFolderName() override;
    AnalyticsOutcome Start(calvex::Ref<calvex::String>, calvex::Ref<ICloudServiceAdapter>,
                           calvex::Ref<calvex::String>, calvex::Ref<calvex::String>) override;
    AnalyticsOutcome SetUserText(calvex::Ref<calvex::String>) override;
    AnalyticsOutcome SetUserChoice(int32_t) override;
    AnalyticsOutcome SetUserNumber(int32_t) override;
    AnalyticsOutcome ReportAmount(calvex::Ref<calvex::String>, calvex::Decimal, calvex::Ref<calvex::String>,
                                  calvex::Ref<calvex::String>, calvex::Ref<calvex::String>) override;
    AnalyticsOutcome ReportNamedEvent(calvex::Ref<calvex::String>,
                                      calvex::Ref<AnalyticsEvent::Fields>) override;
};
} // namespace OrvelEngine::Analytics
