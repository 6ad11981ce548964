/*
 * Routes static calls to one shared session. Start-up runs from AutoStart through
 * StartFromSettings to Start, and each forwarder fetches the session through GetSession, so
 * whichever call comes first creates it. On a supported platform that also creates the lifecycle
 * component, which feeds engine messages to the same object. Creating the session does not start
 * it: until Start succeeds there, the reporting calls answer NotRunning.
 */
#include "Scripts/Analytics/AnalyticsFacade.h"

#include "Scripts/Analytics/AnalyticsLifecycleComponent.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/CloudService.h"
#include "Scripts/EngineAPI/Platform/Application.h"

using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
namespace
{
// Filled once by GetSession and not cleared here, so a Start after a stop gets the same session
// object again.
Ref<IAnalyticsSession> s_Session;
}

bool IsSupportedPlatform(int32_t platformCode)
{
    // The list names the excluded codes, so a code that is not in it counts as supported: 24 gives
    // false, 11 gives true.
    switch (platformCode)
    {
    case 3:
    case 5:
    case 9:
    case 10:
    case 24:
    case 25:
    case 26:
    case 27:
    case 30:
        return false;
    default:
        return true;
    }
}

void AnalyticsFacade::Reflect(calvex::ClassBuilder<AnalyticsFacade>& r)
{
    using calvex::MA::Public;
    using calvex::MA::Static;
    r.Method("AutoStart", &AnalyticsFacade::AutoStart, Public | Static);
}

void AnalyticsFacade::AutoStart()
{
    if (StartsOnLoad(Application::get_platform(), Application::get_isWebPlayer()))
        StartFromSettings(Application::get_cloudProjectId());
}

bool AnalyticsFacade::StartsOnLoad(int32_t platformCode, bool webPlayer)
{
    // This only governs the automatic start. Code 28 is not excluded by IsSupportedPlatform, so a
    // direct Start still gets a real session there; code 3 passes here but then ends in
    // PlatformUnsupported.
    return !webPlayer && platformCode != 28;
}

AnalyticsOutcome AnalyticsFacade::StartFromSettings(Ref<String> appId)
{
    const bool enabled = OrvelAnalyticsSettings::get_enabled() && Application::get_isHumanControllingUs();
    Ref<String> testConfigUrl;
    Ref<String> testEventUrl;
    // Test mode is looked at before the enabled flag and so overrides it. Outside test mode both
    // URLs stay null, which leaves the configuration's built-in ones in place.
    if (OrvelAnalyticsSettings::get_testMode())
    {
        testConfigUrl = OrvelAnalyticsSettings::get_testConfigUrl();
        testEventUrl = OrvelAnalyticsSettings::get_testEventUrl();
    }
    else if (!enabled)
        return AnalyticsOutcome::Disabled;
    // A new adapter is made for each call; a session that is already running returns before it
    // takes the adapter over.
    return Start(appId, Ref<ICloudServiceAdapter>(calvex::New<CloudServiceAdapter>()), testConfigUrl,
                 testEventUrl);
}

Ref<IAnalyticsSession> AnalyticsFacade::GetSession()
{
    if (!s_Session.IsNull())
        return s_Session;
    if (IsSupportedPlatform(Application::get_platform()))
    {
        Ref<AnalyticsPlatformInfo> platform = calvex::New<AnalyticsPlatformInfo>();
        Ref<AnalyticsSession> session = calvex::New<AnalyticsSession>(Ref<IAnalyticsPlatformInfo>(platform));
        // The session is stored before its component is made, so a GetSession call during that
        // creation would find it instead of building a second one.
        s_Session = Ref<IAnalyticsSession>(session);
        AnalyticsLifecycleComponent::Create(Ref<IAnalyticsLifecycleListener>(session),
                                            platform->IsWebPlayer() || platform->IsEditor());
    }
    else
        s_Session = Ref<IAnalyticsSession>(calvex::New<UnsupportedAnalyticsSession>());
    return s_Session;
}

AnalyticsOutcome AnalyticsFacade::Start(Ref<String> appId, Ref<ICloudServiceAdapter> cloud,
                                        Ref<String> testConfigUrl, Ref<String> testEventUrl)
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? AnalyticsOutcome::NotRunning
                            : session->Start(appId, cloud, testConfigUrl, testEventUrl);
}

Ref<String> AnalyticsFacade::GetServiceFolderName()
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? Text(Texts::kUnsupportedFolderName) : session->GetServiceFolderName();
}

AnalyticsOutcome AnalyticsFacade::SetUserText(Ref<String> text)
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? AnalyticsOutcome::NotRunning : session->SetUserText(text);
}

AnalyticsOutcome AnalyticsFacade::SetUserChoice(int32_t code)
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? AnalyticsOutcome::NotRunning : session->SetUserChoice(code);
}

AnalyticsOutcome AnalyticsFacade::SetUserNumber(int32_t number)
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? AnalyticsOutcome::NotRunning : session->SetUserNumber(number);
}

AnalyticsOutcome AnalyticsFacade::ReportAmount(Ref<String> item, calvex::Decimal amount, Ref<String> unit)
{
    // Null extras make the event leave out its extras object.
    return ReportAmount(item, amount, unit, nullptr, nullptr);
}

AnalyticsOutcome AnalyticsFacade::ReportAmount(Ref<String> item, calvex::Decimal amount, Ref<String> unit,
                                               Ref<String> firstExtra, Ref<String> secondExtra)
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? AnalyticsOutcome::NotRunning
                            : session->ReportAmount(item, amount, unit, firstExtra, secondExtra);
}

AnalyticsOutcome AnalyticsFacade::ReportNamedEvent(Ref<String> name, Ref<AnalyticsEvent::Fields> parameters)
{
    Ref<IAnalyticsSession> session = GetSession();
    return session.IsNull() ? AnalyticsOutcome::NotRunning : session->ReportNamedEvent(name, parameters);
}
} // namespace OrvelEngine::Analytics
