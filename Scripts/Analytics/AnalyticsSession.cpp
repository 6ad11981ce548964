/*
 * Runs the analytics session: it checks what callers report, keeps progress in the settings store
 * and hands JSON events to the cloud adapter. Start sets up the store, user id, configuration and
 * header, requests the remote configuration and then opens a session. Events are queued from then
 * on, but the dispatcher is started only by OnRemoteConfigSaved. m_State gates the calls and moves
 * between stopped, running and paused, while m_LastActivity decides whether a start or resume
 * continues the stored session or begins a new one. UnsupportedAnalyticsSession answers the same
 * calls with fixed results.
 */
#include "Scripts/Analytics/AnalyticsSession.h"

#include "Platform/Calvex/Guid.h"
#include "Platform/Calvex/Heap.h"
#include "Scripts/Analytics/AnalyticsClock.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/JsonText.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <string>
#include <string_view>

using calvex::List;
using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
namespace
{
constexpr int64_t kHourMs = 3600000;
using Fields = AnalyticsEvent::Fields;
using Headers = ICloudServiceAdapter::Headers;

bool Empty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

int32_t LengthOf(const Ref<String>& text)
{
    return text.IsNull() ? 0 : text->Length();
}

// The class library's string length: UTF-16 units.
int64_t Utf16Length(std::string_view utf8)
{
    int64_t units = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each character counts once, at its lead byte.
    // A lead byte from 0xF0 up begins a four-byte character, which takes a surrogate pair in
    // UTF-16: C3 A9 counts 1, F0 9F 98 80 counts 2.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    return units;
}

// A header value holding a control character would change the request it goes out in.
bool IsPlainHeaderValue(const Ref<String>& text)
{
    // The text must not be null here; callers test it with Empty first. A tab is refused too, as
    // it lies below 0x20.
    for (char16_t c : text->View())
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Works on UTF-8 bytes and keeps only the characters that a URL may carry unescaped. A space
// becomes %20, a slash %2F and the two bytes C3 A9 become %C3%A9, so the text stays one piece of
// the URL.
std::string PercentEncoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text)
    {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            encoded.push_back(char(c));
        else
        {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 15]);
        }
    }
    return encoded;
}

void Put(const Ref<Fields>& fields, const char* key, Ref<MObject> value)
{
    fields->Set(Text(key), value);
}
} // namespace

void IAnalyticsSession::Reflect(calvex::ClassBuilder<IAnalyticsSession>&)
{
}

void IAnalyticsLifecycleListener::Reflect(calvex::ClassBuilder<IAnalyticsLifecycleListener>&)
{
}

void AnalyticsSession::Reflect(calvex::ClassBuilder<AnalyticsSession>& r)
{
    using calvex::FA::Private;
    r.Implements<IAnalyticsSession>();
    r.Implements<IAnalyticsLifecycleListener>();
    r.Field("m_Config", &AnalyticsSession::m_Config, Private);
    r.Field("m_Store", &AnalyticsSession::m_Store, Private);
    r.Field("m_Platform", &AnalyticsSession::m_Platform, Private);
    r.Field("m_Cloud", &AnalyticsSession::m_Cloud, Private);
    r.Field("m_DispatcherConfig", &AnalyticsSession::m_DispatcherConfig, Private);
    r.Field("m_StoredConfigText", &AnalyticsSession::m_StoredConfigText, Private);
    r.Field("m_Header", &AnalyticsSession::m_Header, Private);
    r.Field("m_UserId", &AnalyticsSession::m_UserId, Private);
    r.Field("m_AppId", &AnalyticsSession::m_AppId, Private);
    r.Field("m_SessionStart", &AnalyticsSession::m_SessionStart, Private);
    r.Field("m_LastActivity", &AnalyticsSession::m_LastActivity, Private);
    r.Field("m_LastRunningReport", &AnalyticsSession::m_LastRunningReport, Private);
    r.Field("m_RunningSeconds", &AnalyticsSession::m_RunningSeconds, Private);
    r.Field("m_SecondCounter", &AnalyticsSession::m_SecondCounter, Private);
    r.Field("m_FirstCounter", &AnalyticsSession::m_FirstCounter, Private);
    r.Field("m_State", &AnalyticsSession::m_State, Private);
    // RequestRemoteConfig passes the session on as a plain MObject, so the completion has to be
    // reachable under this registered name.
    r.Method(Texts::kConfigSavedMethod, &AnalyticsSession::OnRemoteConfigSaved);
}

void AnalyticsSession::Ctor(Ref<IAnalyticsPlatformInfo> platform)
{
    // The store, configuration and header stay null until Initialize runs. The state checks at the
    // head of the reporting calls keep them from being used before that.
    m_Platform = platform;
    m_State = kStopped;
}

Ref<String> AnalyticsSession::GetServiceFolderName()
{
    // Empty text until a Start with a non-empty app id has supplied the adapter.
    return m_Cloud.IsNull() ? Text("") : m_Cloud->GetServiceFolderName();
}

AnalyticsOutcome AnalyticsSession::Start(Ref<String> appId, Ref<ICloudServiceAdapter> cloud,
                                         Ref<String> testConfigUrl, Ref<String> testEventUrl)
{
    if (Empty(appId))
        return AnalyticsOutcome::EmptyOrInvalid;
    // A second Start while running changes nothing, even with another app id. From the paused or
    // stopped state the whole initialisation runs again.
    if (m_State == kRunning)
        return AnalyticsOutcome::Done;
    m_Cloud = cloud;
    m_AppId = appId;
    if (const AnalyticsOutcome outcome = Initialize(testConfigUrl, testEventUrl);
        outcome != AnalyticsOutcome::Done)
        return outcome;
    // The limit belongs to the configuration, so it can be checked only after Initialize has built
    // that and applied the stored values. A refusal leaves the state as it was.
    if (appId->Length() > m_Config->m_AppIdLimit)
        return AnalyticsOutcome::TooLong;
    // A disabled client still counts as running: Start gives Done, and later reports answer
    // Disabled instead of NotRunning.
    m_State = kRunning;
    if (Disabled())
        return AnalyticsOutcome::Done;
    m_LastActivity = m_Store->GetLong(Texts::kKeyLastActivity, 0);
    // 0 means that no activity is stored, as on a first run, and forces a new session. The stored
    // time has to be read before StartSession, which replaces it with the current one.
    StartSession(m_LastActivity == 0 || IsSessionExpired());
    // Queues the event for the scene already open, without waiting for a level message.
    OnSceneLoaded(m_Platform->GetFirstSceneIndex());
    return AnalyticsOutcome::Done;
}

AnalyticsOutcome AnalyticsSession::Initialize(Ref<String> testConfigUrl, Ref<String> testEventUrl)
{
    // The order matters: the store works through the adapter, the user id comes from the store,
    // and the header and the request need the user id. The stored configuration is loaded before
    // the request, so its text is at hand if the downloaded one has to be refused.
    m_Cloud->Initialize(m_AppId);
    m_Store = calvex::New<JsonSettingsStore>(m_Cloud, Text(Texts::kStoreFileName));
    m_UserId = GetOrCreateUserId();
    if (Empty(m_UserId))
        return AnalyticsOutcome::EmptyOrInvalid;
    m_Config = calvex::New<AnalyticsConfig>(m_Platform, testConfigUrl, testEventUrl);
    m_Header = calvex::New<AnalyticsSessionHeader>(m_AppId, m_UserId, m_Platform->GetPlatformName());
    LoadStoredConfig();
    RequestRemoteConfig();
    return AnalyticsOutcome::Done;
}

Ref<String> AnalyticsSession::GetOrCreateUserId()
{
    Ref<String> stored = m_Store->GetString(Texts::kKeyUserId, nullptr);
    if (!Empty(stored))
        return stored;
    Ref<String> created = Text(calvex::Guid::NewGuid().ToString().c_str());
    // Saved as well as returned, so later starts find the same id instead of making another.
    m_Store->Set(Texts::kKeyUserId, Ref<MObject>(created), true);
    return created;
}

bool AnalyticsSession::IsSessionExpired() const
{
    // The limit itself is not yet expired: with a timeout of 1000 ms and activity at 5000, the
    // session continues at 6000 and expires at 6001. If the clock was set back, the difference is
    // negative and the session continues.
    return NowMilliseconds() - m_LastActivity > m_Config->m_SessionTimeoutMs;
}

// Both branches settle the session id before StartEventHandler, because that call writes the
// header, id included, as JSON. Events are queued only after it.
void AnalyticsSession::StartSession(bool newSession)
{
    m_Cloud->ResetNetworkRetryIndex();
    if (newSession)
    {
        m_RunningSeconds = m_FirstCounter = m_SecondCounter = 0;
        // Writes the zeros over the previous session's counts, which a later continuation would
        // otherwise read back.
        SaveCounters();
        m_Header->m_SessionId = m_Platform->NewSessionId();
        m_Store->Set(Texts::kKeySessionId, BoxLong(m_Header->m_SessionId), true);
        StartEventHandler();
        QueueEvent(AnalyticsEvent::SessionBegin());
    }
    else
    {
        m_RunningSeconds = m_Store->GetLong(Texts::kKeyRunningSeconds, 0);
        m_FirstCounter = m_Store->GetLong(Texts::kKeyFirstCounter, 0);
        m_SecondCounter = m_Store->GetLong(Texts::kKeySecondCounter, 0);
        const int64_t stored = m_Store->GetLong(Texts::kKeySessionId, 0);
        // 0 stands for no stored id. A new one is then made, while the counters just read are
        // kept.
        if (stored != 0)
            m_Header->m_SessionId = stored;
        else
        {
            m_Header->m_SessionId = m_Platform->NewSessionId();
            m_Store->Set(Texts::kKeySessionId, BoxLong(m_Header->m_SessionId), true);
        }
        StartEventHandler();
    }
    // Comes after both branches, when the event handler has been started, since it may queue an
    // event.
    ReportDeviceProfileIfChanged();
    // Running time is measured from this moment. The time is also stored with the id, so the next
    // start can judge whether the session may continue.
    m_SessionStart = m_LastActivity = NowMilliseconds();
    Ref<Fields> entries = Fields::New();
    Put(entries, Texts::kKeyLastActivity, BoxLong(m_LastActivity));
    Put(entries, Texts::kKeySessionId, BoxLong(m_Header->m_SessionId));
    m_Store->Merge(entries, true);
}

void AnalyticsSession::StartEventHandler()
{
    m_Cloud->StartEventHandler(String::FromUtf8(m_Header->ToJson()), m_Config->m_FirstHandlerValue,
                               m_Config->m_SecondHandlerValue);
}

void AnalyticsSession::QueueEvent(const Ref<AnalyticsEvent>& event)
{
    // Only flag bits 0 and 1 are passed on; the mask drops others.
    m_Cloud->QueueEvent(String::FromUtf8(event->ToJson()), event->m_Flags & 3);
}

void AnalyticsSession::ReportDeviceProfileIfChanged()
{
    const Ref<String> appVersion = m_Platform->GetAppVersion();
    const Ref<String> sdkVersion = m_Header->m_SdkVersion;
    const Ref<String> deviceText = m_Platform->GetOperatingSystem();
    const bool debugBuild = m_Platform->IsDebugBuild();
    // A value the platform cannot give (null) counts as unchanged, and one that was never stored
    // counts as changed. A first run therefore reports each text that is available.
    auto changed = [&](const char* key, const Ref<String>& current)
    {
        if (current.IsNull())
            return false;
        const Ref<String> stored = m_Store->GetString(key, nullptr);
        return stored.IsNull() || stored->View() != current->View();
    };
    const bool appChanged = changed(Texts::kKeyAppVersion, appVersion);
    const bool deviceChanged = changed(Texts::kKeyOperatingSystem, deviceText);
    const bool sdkChanged = changed(Texts::kKeySdkVersion, sdkVersion);
    // A missing entry reads as false, so on a first run a debug build counts as changed and a
    // release build does not.
    const bool debugChanged = debugBuild != m_Store->GetBool(Texts::kKeyDebugBuild, false);
    if (!appChanged && !deviceChanged && !sdkChanged && !debugChanged)
        return;

    Ref<AnalyticsEvent> event = AnalyticsEvent::DeviceProfile();
    event->Add(Texts::kKeyPlatform, Ref<MObject>(m_Platform->GetPlatformName()));
    event->Add(Texts::kKeyEngineVersion, Ref<MObject>(m_Platform->GetEngineVersion()));
    event->Add(Texts::kKeyDeviceModel, Ref<MObject>(m_Platform->GetDeviceModel()));
    event->Add(Texts::kKeyDeviceId, Ref<MObject>(m_Platform->GetDeviceUniqueIdentifier()));
    event->Add(Texts::kKeyOperatingSystem, Ref<MObject>(deviceText));
    event->Add(Texts::kKeyProcessor, Ref<MObject>(m_Platform->GetProcessorType()));
    // The memory size goes out as text: 2048 is sent as the string "2048".
    event->Add(Texts::kKeyMemory, BoxText(std::to_string(m_Platform->GetSystemMemorySize()).c_str()));
    event->Add(Texts::kKeyBundleId, Ref<MObject>(m_Platform->GetBundleIdentifier()));
    event->Add(Texts::kKeyInstallMode, Ref<MObject>(m_Platform->GetInstallMode()));
    event->Add(Texts::kKeyDebugBuild, BoxBool(debugBuild));
    // The tracking flag describes the identifier, so without an identifier both fields stay out.
    if (const Ref<String> adsId = m_Platform->GetAdsId(); !Empty(adsId))
    {
        event->Add(Texts::kKeyAdsId, Ref<MObject>(adsId));
        event->Add(Texts::kKeyAdsTracking, BoxBool(m_Platform->GetAdsTrackingEnabled()));
    }
    // The answer comes later through OnAdvertisingId and is queued as a device profile event of
    // its own; this event does not wait for it.
    if (m_Platform->RequestsAdvertisingId())
        Application::RequestAdvertisingIdentifierAsync(
            Application::AdvertisingIdentifierCallback::Bind<&AnalyticsSession::OnAdvertisingId>(this));

    Ref<Fields> tracked = Fields::New();
    Put(tracked, Texts::kKeySdkVersion, Ref<MObject>(sdkVersion));
    Put(tracked, Texts::kKeyOperatingSystem, Ref<MObject>(deviceText));
    Put(tracked, Texts::kKeyDebugBuild, BoxBool(debugBuild));
    // A null version is neither stored nor sent, so the stored one remains for the next
    // comparison.
    if (!appVersion.IsNull())
    {
        Put(tracked, Texts::kKeyAppVersion, Ref<MObject>(appVersion));
        event->Add(Texts::kKeyAppVersion, Ref<MObject>(appVersion));
    }
    m_Store->Merge(tracked, true);

    Ref<List<Ref<String>>> keys = List<Ref<String>>::New();
    // Fixes the order of the names in the changed list. If only the operating system text differs,
    // the list holds that one key, though the event still carries the whole profile.
    const std::pair<bool, const char*> order[] = {{appChanged, Texts::kKeyAppVersion},
                                                  {deviceChanged, Texts::kKeyOperatingSystem},
                                                  {sdkChanged, Texts::kKeySdkVersion},
                                                  {debugChanged, Texts::kKeyDebugBuild}};
    for (const auto& [was, key] : order)
        if (was)
            keys->Add(Text(key));
    event->Add(Texts::kKeyChanged, Ref<MObject>(keys));
    QueueEvent(event);
}

void AnalyticsSession::OnAdvertisingId(Ref<String> identifier, bool trackingEnabled, Ref<String> error)
{
    // With an error text the identifier is dropped and nothing is queued.
    if (Empty(error))
        SetAdvertisingId(identifier, trackingEnabled);
}

AnalyticsOutcome AnalyticsSession::SetAdvertisingId(Ref<String> identifier, bool trackingEnabled)
{
    // The callback can arrive after a pause or stop, so the state is checked again at this point.
    if (m_State != kRunning)
        return AnalyticsOutcome::NotRunning;
    if (Empty(identifier))
        return AnalyticsOutcome::EmptyOrInvalid;
    if (Disabled())
        return AnalyticsOutcome::Disabled;
    Ref<AnalyticsEvent> event = AnalyticsEvent::DeviceProfile();
    event->Add(Texts::kKeyAdsId, Ref<MObject>(identifier));
    event->Add(Texts::kKeyAdsTracking, BoxBool(trackingEnabled));
    Ref<List<Ref<String>>> keys = List<Ref<String>>::New();
    keys->Add(Text(Texts::kKeyAdsId));
    event->Add(Texts::kKeyChanged, Ref<MObject>(keys));
    QueueEvent(event);
    return AnalyticsOutcome::Done;
}

// The checks run from state through content to the enabled setting, so an empty or overlong text
// is reported as such even when the client is disabled.
AnalyticsOutcome AnalyticsSession::SetUserText(Ref<String> text)
{
    if (m_State != kRunning)
        return AnalyticsOutcome::NotRunning;
    if (Empty(text))
        return AnalyticsOutcome::EmptyOrInvalid;
    if (text->Length() > m_Config->m_UserTextLimit)
        return AnalyticsOutcome::TooLong;
    if (Disabled())
        return AnalyticsOutcome::Disabled;
    const Ref<String> stored = m_Store->GetString(Texts::kKeyUserText, nullptr);
    // The comparison is with the store, so repeating a text sends nothing, even in a later run.
    if (!stored.IsNull() && stored->View() == text->View())
        return AnalyticsOutcome::Done;
    Ref<AnalyticsEvent> event = AnalyticsEvent::UserAttribute(Texts::kKeyUserText, Ref<MObject>(text));
    m_Store->Set(Texts::kKeyUserText, Ref<MObject>(text), true);
    QueueEvent(event);
    return AnalyticsOutcome::Done;
}

AnalyticsOutcome AnalyticsSession::SetUserChoice(int32_t code)
{
    if (m_State != kRunning)
        return AnalyticsOutcome::NotRunning;
    if (Disabled())
        return AnalyticsOutcome::Disabled;
    // Codes other than 0 and 1 all take the third entry, which keeps the index inside the table.
    // The texts are compared below, so 2 followed by 7 counts as no change and sends nothing.
    const Ref<String> choice = Text(Texts::kUserChoices[code == 0 ? 0 : code == 1 ? 1 : 2]);
    const Ref<String> stored = m_Store->GetString(Texts::kKeyUserChoice, nullptr);
    if (!stored.IsNull() && stored->View() == choice->View())
        return AnalyticsOutcome::Done;
    Ref<AnalyticsEvent> event = AnalyticsEvent::UserAttribute(Texts::kKeyUserChoice, Ref<MObject>(choice));
    m_Store->Set(Texts::kKeyUserChoice, Ref<MObject>(choice), true);
    QueueEvent(event);
    return AnalyticsOutcome::Done;
}

AnalyticsOutcome AnalyticsSession::SetUserNumber(int32_t number)
{
    if (m_State != kRunning)
        return AnalyticsOutcome::NotRunning;
    if (Disabled())
        return AnalyticsOutcome::Disabled;
    // A missing entry reads as -1, so -1 given before any other number counts as unchanged.
    if (m_Store->GetInt(Texts::kKeyUserNumber, -1) == number)
        return AnalyticsOutcome::Done;
    Ref<AnalyticsEvent> event = AnalyticsEvent::UserAttribute(Texts::kKeyUserNumber, BoxInt(number));
    m_Store->Set(Texts::kKeyUserNumber, BoxInt(number), true);
    QueueEvent(event);
    return AnalyticsOutcome::Done;
}

AnalyticsOutcome AnalyticsSession::ReportAmount(Ref<String> item, calvex::Decimal amount, Ref<String> unit,
                                                Ref<String> firstExtra, Ref<String> secondExtra)
{
    if (m_State != kRunning)
        return AnalyticsOutcome::NotRunning;
    if (Empty(item) || Empty(unit))
        return AnalyticsOutcome::EmptyOrInvalid;
    // A text exactly as long as its limit is accepted.
    if (item->Length() > m_Config->m_ItemLimit || unit->Length() > m_Config->m_UnitLimit)
        return AnalyticsOutcome::TooLong;
    if (Disabled())
        return AnalyticsOutcome::Disabled;
    // Numbering starts at 1 and goes on across sessions, as StartSession does not reset it. The
    // number is stored before the event is queued, so the next report takes the following one.
    const int64_t sequence = m_Store->GetLong(Texts::kKeyAmountSequence, 0) + 1;
    m_Store->Set(Texts::kKeyAmountSequence, BoxLong(sequence), true);
    QueueEvent(AnalyticsEvent::Amount(item, amount, unit, firstExtra, secondExtra, sequence));
    return AnalyticsOutcome::Done;
}

// The parameters are checked before the hourly limit, so an event refused for its content does not
// use up a place in the window.
AnalyticsOutcome AnalyticsSession::ReportNamedEvent(Ref<String> name, Ref<Fields> parameters)
{
    if (m_State != kRunning)
        return AnalyticsOutcome::NotRunning;
    if (Empty(name))
        return AnalyticsOutcome::EmptyOrInvalid;
    if (name->Length() > m_Config->m_EventNameLimit)
        return AnalyticsOutcome::TooLong;
    if (Disabled())
        return AnalyticsOutcome::Disabled;
    if (!parameters.IsNull())
    {
        if (parameters->Count() > m_Config->m_ParameterCount)
            return AnalyticsOutcome::TooManyParameters;
        // Adds up the lengths of the keys and of the values' text forms in UTF-16 units: key
        // "level" with the integer 12 counts 5 + 2 = 7. A null value adds only its key.
        int64_t size = 0;
        bool valid = true;
        for (int32_t i = 0; i < parameters->Count() && valid; ++i)
        {
            size += LengthOf(parameters->KeyAt(i));
            MObject* value = parameters->ValueAt(i).Get();
            if (value == nullptr)
                continue;
            // The first value that is not primitive ends the loop. The size is tested first
            // afterwards, so if the part counted up to there is already too large, the result is
            // TooLong.
            valid = IsPrimitiveValue(value);
            if (valid)
                size += value->GetClass() == calvex::ClassOf<String>() ? static_cast<String*>(value)->Length()
                                                                       : Utf16Length(TextForm(value));
        }
        if (size > m_Config->m_ParameterSize)
            return AnalyticsOutcome::TooLong;
        if (!valid)
            return AnalyticsOutcome::EmptyOrInvalid;
    }
    const int64_t now = NowMilliseconds();
    // With no stored start the default lies exactly one hour back, so the test below opens a new
    // window.
    int64_t windowStart = m_Store->GetLong(Texts::kKeyWindowStart, now - kHourMs);
    int64_t count;
    // The window is fixed, not sliding: it begins with its first event and lasts an hour. With a
    // limit of 3, the third event stores 3, and a fourth finds 3 and is refused until the hour has
    // passed.
    if (now - windowStart >= kHourMs)
    {
        windowStart = now;
        count = 1;
    }
    else
    {
        count = m_Store->GetLong(Texts::kKeyWindowCount, 0);
        if (count >= m_Config->m_NamedEventsPerHour)
            return AnalyticsOutcome::RateLimited;
        ++count;
    }
    // Only an accepted event gets this far, so refused ones do not change the window or its count.
    m_Store->Set(Texts::kKeyWindowStart, BoxLong(windowStart), false);
    m_Store->Set(Texts::kKeyWindowCount, BoxLong(count), false);
    QueueEvent(AnalyticsEvent::Named(name, parameters));
    return AnalyticsOutcome::Done;
}

int64_t AnalyticsSession::SecondsSinceLastReport() const
{
    if (m_LastActivity == 0)
        return 0;
    // Counts from the last running report, or from the session's start or resume when there is
    // none yet. The division drops fractions: 2999 ms gives 2. Below one second the callers report
    // nothing and the starting point stays, so the time keeps adding up.
    const int64_t since = m_LastRunningReport != 0 ? m_LastRunningReport : m_LastActivity;
    return (NowMilliseconds() - since) / 1000;
}

void AnalyticsSession::OnSceneLoaded(int32_t buildIndex)
{
    if (m_State == kStopped || Disabled())
        return;
    // The time spent so far is reported before the event of the new scene.
    if (const int64_t seconds = SecondsSinceLastReport(); seconds > 0)
        ReportRunningTime(seconds);
    Ref<Fields> parameters = Fields::New();
    Put(parameters, Texts::kKeySceneIndex, BoxInt(buildIndex));
    Put(parameters, Texts::kKeySceneCount, BoxInt(m_Platform->GetSceneCount()));
    Put(parameters, Texts::kKeySceneName, Ref<MObject>(m_Platform->GetFirstSceneName()));
    // Queued directly rather than through ReportNamedEvent, so scene events neither count towards
    // the hourly limit nor are stopped by it.
    QueueEvent(AnalyticsEvent::Named(Text(Texts::kSceneEventName), parameters));
}

void AnalyticsSession::ReportRunningTime(int64_t seconds)
{
    // The event carries the session's total, not the increase: reports after 10 and another 5
    // seconds send 10 and then 15.
    m_RunningSeconds += seconds;
    SaveCounters();
    QueueEvent(AnalyticsEvent::RunningTime(m_RunningSeconds, m_SecondCounter, m_FirstCounter));
    // Moves the starting point so that the next report counts only new time.
    m_LastRunningReport = NowMilliseconds();
}

void AnalyticsSession::FlushRunningTime()
{
    if (const int64_t seconds = SecondsSinceLastReport(); seconds > 0)
        ReportRunningTime(seconds);
    // Must follow the measurement above, which may still use the old value as its starting point.
    // The stored time is what a later start checks for expiry.
    m_LastActivity = NowMilliseconds();
    m_Store->Set(Texts::kKeyLastActivity, BoxLong(m_LastActivity), true);
    // Interactions may have been counted without a full second passing; this saves them even when
    // no report was made.
    SaveCounters();
}

void AnalyticsSession::SaveCounters()
{
    Ref<Fields> counters = Fields::New();
    Put(counters, Texts::kKeyFirstCounter, BoxLong(m_FirstCounter));
    Put(counters, Texts::kKeySecondCounter, BoxLong(m_SecondCounter));
    Put(counters, Texts::kKeyRunningSeconds, BoxLong(m_RunningSeconds));
    m_Store->Merge(counters, true);
}

void AnalyticsSession::OnUserInteraction()
{
    // Changes only the number in memory; the next SaveCounters writes it to the store.
    ++m_FirstCounter;
}

void AnalyticsSession::OnOtherInteraction()
{
    ++m_SecondCounter;
}

void AnalyticsSession::Pause()
{
    if (m_State != kRunning)
        return;
    m_State = kPaused;
    // A disabled client has no time to report, but its event handler is paused all the same.
    if (!Disabled())
        FlushRunningTime();
    m_Cloud->PauseEventHandler(true);
}

void AnalyticsSession::Resume()
{
    if (m_State != kPaused || Disabled())
        return;
    // Makes the measurement fall back to m_LastActivity, which StartSession sets to the current
    // time, so the pause is not counted. If the last report was at second 60 and the resume at
    // 100, a scene loaded at 105 reports 5 seconds, not 45.
    m_LastRunningReport = 0;
    m_State = kRunning;
    // Pause stored the moment it happened in m_LastActivity, so this tests the length of the
    // pause.
    StartSession(IsSessionExpired());
}

void AnalyticsSession::Stop()
{
    if (m_State == kStopped)
        return;
    // Pause saves the running time and works only in the running state, so it has to come before
    // the state changes. A session already paused has saved its time.
    if (m_State == kRunning)
        Pause();
    m_State = kStopped;
    m_Cloud->StopEventHandler();
    m_Cloud->StopEventDispatcher();
}

Ref<String> AnalyticsSession::RemoteConfigUrl() const
{
    // The app id is encoded because it becomes part of the address: an id "a/b" is sent as a%2Fb.
    const std::string url = m_Config->m_ConfigUrl->ToUtf8() + Texts::kConfigUrlSeparator +
                            PercentEncoded(m_AppId->ToUtf8()) + Texts::kConfigUrlSuffix;
    return String::FromUtf8(url);
}

void AnalyticsSession::LoadStoredConfig()
{
    // The text is kept as the fallback for KeepDownloadedConfig. When it is null or empty, Update
    // changes nothing and the built-in values stay.
    m_StoredConfigText = m_Cloud->RestoreFile(Text(Texts::kConfigFileName));
    m_Config->Update(m_StoredConfigText);
}

// A configuration server answering 200 with a body that is no JSON object
// (an error page, a cut answer, an array) has had it stored over the good
// configuration: that one goes back, so the next run starts from it too.
bool AnalyticsSession::KeepDownloadedConfig(bool apply)
{
    const Ref<String> text = m_Cloud->RestoreFile(Text(Texts::kConfigFileName));
    Ref<MObject> parsed;
    // The null test has to come before GetClass. Text that parses as a bare null or an array is
    // refused like broken JSON.
    if (!Empty(text) && JsonText::Parse(text->ToUtf8(), parsed) && !parsed.IsNull() &&
        parsed->GetClass() == calvex::ClassOf<JsonText::Object>())
    {
        // An accepted text becomes the new fallback even when it is not applied in this run.
        m_StoredConfigText = text;
        if (apply)
            m_Config->Update(text);
        return true;
    }
    if (!m_StoredConfigText.IsNull())
        m_Cloud->SaveFile(Text(Texts::kConfigFileName), m_StoredConfigText);
    return false;
}

void AnalyticsSession::RequestRemoteConfig()
{
    Ref<Headers> headers;
    // In a web player or on platform 17 the headers stay null, so neither the user id nor the
    // stored tag goes out.
    if (!m_Platform->IsWebPlayer() && m_Platform->GetPlatformCode() != 17)
    {
        headers = Headers::New();
        headers->Set(Text(Texts::kHeaderPlatform), m_Platform->GetPlatformName());
        headers->Set(Text(Texts::kHeaderSdkVersion), m_Header->m_SdkVersion);
        headers->Set(Text(Texts::kHeaderUserId), m_UserId);
        const Ref<String> etag = m_Store->GetString(Texts::kKeyConfigETag, nullptr);
        // The stored tag lets the server answer that the configuration is unchanged instead of
        // sending it again.
        if (!Empty(etag) && IsPlainHeaderValue(etag))
            headers->Set(Text(Texts::kHeaderIfNoneMatch), etag);
    }
    m_Cloud->SaveFileFromServer(Text(Texts::kConfigFileName), RemoteConfigUrl(), headers,
                                Ref<MObject>(static_cast<MObject*>(this)));
}

void AnalyticsSession::OnRemoteConfigSaved(Ref<String>, Ref<String> etag, bool modified, int32_t status)
{
    // Read before a new configuration is applied, so one that switches the client off does not
    // stop the dispatcher from starting in this call.
    const bool disabled = Disabled();
    // A successful download stored its body over the configuration, even one
    // under the tag that was asked about (not modified): it is checked either
    // way, and taken only when modified and enabled. A refused body keeps the
    // tag of the configuration kept, or its server would answer 304 to it.
    const bool stored = status >= 200 && status <= 204;
    // Any other status means that no body was stored, so the file needs no check and the
    // configuration in use remains current.
    const bool current = !stored || KeepDownloadedConfig(modified && !disabled);
    if (current && !Empty(etag) && IsPlainHeaderValue(etag))
        m_Store->Set(Texts::kKeyConfigETag, Ref<MObject>(etag), true);
    if (disabled)
        return;
    Ref<Headers> headers = Headers::New();
    if (IsDebugDevice())
        headers->Set(Text(Texts::kHeaderDebug), Text(Texts::kHeaderDebugValue));
    // Built only now, so that the event address and limits include the values just downloaded.
    BuildDispatcherConfig();
    m_Cloud->StartEventDispatcher(m_DispatcherConfig, headers);
}

bool AnalyticsSession::IsDebugDevice()
{
    return m_Platform->IsEditor() || m_Platform->IsDebugBuild();
}

void AnalyticsSession::BuildDispatcherConfig()
{
    m_DispatcherConfig = Ref<CloudServiceConfig>(
        static_cast<CloudServiceConfig*>(calvex::Heap::NewObject(calvex::ClassOf<CloudServiceConfig>())));
    // The allocation is checked before the first setter uses the object.
    if (m_DispatcherConfig.IsNull())
        calvex::RaiseOutOfMemory();
    m_DispatcherConfig->set_sessionHeaderName(Text(Texts::kSessionHeaderKey));
    m_DispatcherConfig->set_eventsHeaderName(Text(Texts::kEventsKey));
    m_DispatcherConfig->set_eventsEndPoint(m_Config->m_EventUrl);
    m_DispatcherConfig->set_maxNumberOfEventInGroup(m_Config->m_EventsPerRequest);
    m_DispatcherConfig->set_archivedSessionExpiryTimeInSec(m_Config->m_SessionExpirySeconds);
    m_DispatcherConfig->set_maxContinuousRequest(m_Config->m_ContinuousRequests);
    m_DispatcherConfig->set_maxContinuousRequestTimeoutInSec(m_Config->m_ContinuousPauseSeconds);
    m_DispatcherConfig->set_networkFailureRetryTimeoutInSec(m_Config->m_RetryDelays);
}

void UnsupportedAnalyticsSession::Reflect(calvex::ClassBuilder<UnsupportedAnalyticsSession>& r)
{
    // Implements only the session interface, not the lifecycle listener; the facade creates no
    // lifecycle component for it, so it gets no engine messages.
    r.Implements<IAnalyticsSession>();
}

Ref<String> UnsupportedAnalyticsSession::GetServiceFolderName()
{
    return Text(Texts::kUnsupportedFolderName);
}

AnalyticsOutcome UnsupportedAnalyticsSession::Start(Ref<String>, Ref<ICloudServiceAdapter>, Ref<String>,
                                                    Ref<String>)
{
    // The arguments are not looked at: even an empty app id gives this result, where the real
    // session would answer EmptyOrInvalid.
    return AnalyticsOutcome::PlatformUnsupported;
}

AnalyticsOutcome UnsupportedAnalyticsSession::SetUserText(Ref<String>)
{
    return AnalyticsOutcome::PlatformUnsupported;
}

AnalyticsOutcome UnsupportedAnalyticsSession::SetUserChoice(int32_t)
{
    return AnalyticsOutcome::PlatformUnsupported;
}

AnalyticsOutcome UnsupportedAnalyticsSession::SetUserNumber(int32_t)
{
    return AnalyticsOutcome::PlatformUnsupported;
}

AnalyticsOutcome UnsupportedAnalyticsSession::ReportAmount(Ref<String>, calvex::Decimal, Ref<String>,
                                                           Ref<String>, Ref<String>)
{
    return AnalyticsOutcome::PlatformUnsupported;
}

AnalyticsOutcome UnsupportedAnalyticsSession::ReportNamedEvent(Ref<String>, Ref<Fields>)
{
    return AnalyticsOutcome::PlatformUnsupported;
}
} // namespace OrvelEngine::Analytics
