#pragma once

#include "Scripts/Analytics/AnalyticsSession.h"

namespace OrvelEngine::Analytics
{
// The client's entry: the game's start-up runs AutoStart, which starts the
// session as the connect settings say; scripts call the forwarders. The
// session singleton is made on first use, once per run.
class AnalyticsFacade : public calvex::MObject
{
    CALVEX_CLASS(AnalyticsFacade, calvex::MObject);

public:
    // Nothing in a web player or on platform 28; else StartFromSettings with the cloud project id.
    static void AutoStart();
    // Whether AutoStart starts anything on that platform.
    static bool StartsOnLoad(int32_t platformCode, bool webPlayer);
    // Disabled (2) and nothing made unless enabled (and a human plays) or in
    // test mode, which starts with the settings' test URLs.
    static AnalyticsOutcome StartFromSettings(calvex::Ref<calvex::String> appId);
    static AnalyticsOutcome Start(calvex::Ref<calvex::String> appId, calvex::Ref<ICloudServiceAdapter> cloud,
                                  calvex::Ref<calvex::String> testConfigUrl,
                                  calvex::Ref<calvex::String> testEventUrl);
    static calvex::Ref<calvex::String> GetServiceFolderName();
    static AnalyticsOutcome SetUserText(calvex::Ref<calvex::String> text);
    static AnalyticsOutcome SetUserChoice(int32_t code);
    static AnalyticsOutcome SetUserNumber(int32_t number);
    static AnalyticsOutcome ReportAmount(calvex::Ref<calvex::String> item, calvex::Decimal amount,
                                         calvex::Ref<calvex::String> unit);
    static AnalyticsOutcome ReportAmount(calvex::Ref<calvex::String> item, calvex::Decimal amount,
                                         calvex::Ref<calvex::String> unit,
                                         calvex::Ref<calvex::String> firstExtra,
                                         calvex::Ref<calvex::String> secondExtra);
    static AnalyticsOutcome ReportNamedEvent(calvex::Ref<calvex::String> name,
                                             calvex::Ref<AnalyticsEvent::Fields> parameters);
    // The singleton: an AnalyticsSession with its lifecycle component on a
    // supported platform, else an UnsupportedAnalyticsSession.
    static calvex::Ref<IAnalyticsSession> GetSession();
};

// False for the platform codes that do not run analytics.
bool IsSupportedPlatform(int32_t platformCode);
} // namespace OrvelEngine::Analytics
