/*
 * Checks the analytics session from the outside: a test sets the platform values, the stored files
 * and the clock, calls the session, then reads the adapter's recorded calls, queued events,
 * headers and store file. What one session stores is found by the next one in the same test, which
 * is how continued sessions, changed device values and configuration tags are tested. A new
 * configuration arrives in two steps, the body written to the recorded files and then
 * OnRemoteConfigSaved called. Operations answer with an outcome, and tests of refused calls also
 * check that no event was queued.
 */
#include "Tests/Scripts/Analytics/AnalyticsFixture.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/Analytics/AnalyticsFacade.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"

#include <string>

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsOutcome;
using OrvelEngine::Analytics::AnalyticsSession;
using OrvelEngine::Analytics::BoxInt;
using OrvelEngine::Analytics::BoxText;
using OrvelEngine::Analytics::ICloudServiceAdapter;
using Fields = OrvelEngine::Analytics::AnalyticsEvent::Fields;
namespace Texts = OrvelEngine::Analytics::Texts;
using AnalyticsTest::ClockMs;
using AnalyticsTest::FixedPlatform;

constexpr int64_t kMinute = 60000;

class AnalyticsSessions : public AnalyticsFixture
{
protected:
    static Ref<ICloudServiceAdapter> Adapter()
    {
        return Ref<ICloudServiceAdapter>(calvex::New<AnalyticsTest::RecordingAdapter>());
    }
    // The keys are k0, k1 and so on, two characters long up to k9 and three from k10. Tests of the
    // total size count on this, so ten parameters with values of 48 come to 10 * (2 + 48) = 500.
    static Ref<Fields> Parameters(int count, size_t valueLength)
    {
        Ref<Fields> parameters = Fields::New();
        for (int i = 0; i < count; ++i)
            parameters->Set(Text("k" + std::to_string(i)), BoxText(std::string(valueLength, 'v').c_str()));
        return parameters;
    }
    // Takes only text that parses as a number, since the result is dereferenced at once.
    static calvex::Decimal Amount(const char* text) { return *calvex::Decimal::Parse(text); }
};

// The order of the calls is part of what is checked: the adapter is initialized and the
// configuration requested before the event handler starts, and the three events are queued only
// after that.
TEST_F(AnalyticsSessions, AFirstRunStartsASessionWithItsBeginDeviceProfileAndSceneEvents)
{
    Ref<AnalyticsSession> session = StartedSession();
    const std::vector<std::string> expectedCalls = {"Initialize p1",
                                                    "SaveFileFromServer config.json",
                                                    "ResetNetworkRetryIndex",
                                                    "StartEventHandler 300 300",
                                                    "QueueEvent",
                                                    "QueueEvent",
                                                    "QueueEvent"};
    EXPECT_EQ(Recorded().calls, expectedCalls);
    const auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0][Texts::kKeyType], Texts::kTypeSessionBegin);
    EXPECT_EQ(events[0].size(), 2u) << "type and time only";
    EXPECT_EQ(events[0][Texts::kKeyTime], ClockMs());
    // One flag for each queued event, in queue order: 1 for the session begin, 2 for the device
    // profile and 0 for the scene event.
    EXPECT_EQ(Recorded().eventFlags, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(events[1][Texts::kKeyType], Texts::kTypeDeviceProfile);
    EXPECT_EQ(events[1][Texts::kKeyChanged],
              (nlohmann::json{Texts::kKeyAppVersion, Texts::kKeyOperatingSystem, Texts::kKeySdkVersion}));
    EXPECT_EQ(events[1][Texts::kKeyMemory], "2048");
    EXPECT_EQ(events[2][Texts::kKeyName], Texts::kSceneEventName);
    EXPECT_EQ(events[2][Texts::kKeyParameters],
              (nlohmann::ordered_json{
                  {Texts::kKeySceneIndex, 0}, {Texts::kKeySceneCount, 3}, {Texts::kKeySceneName, "Main"}}));
    const auto header = nlohmann::ordered_json::parse(Recorded().sessionHeader);
    EXPECT_EQ(header[Texts::kKeyAppId], "p1");
    // With nothing stored, the first session gets 1000; the next new one counts up from the stored
    // value.
    EXPECT_EQ(header[Texts::kKeySessionId], 1000);
    EXPECT_EQ(header[Texts::kKeyPlatform], "iPhone");
    EXPECT_EQ(header[Texts::kKeyUserId].get<std::string>().size(), 36u);
    // A search limited to position 0 finds the prefix only at the very start, so this checks that
    // the version begins with it.
    EXPECT_EQ(header[Texts::kKeySdkVersion].get<std::string>().rfind(Texts::kSdkVersionPrefix, 0), 0u);
    EXPECT_FALSE(header.contains(Texts::kKeyDebug));
    EXPECT_EQ(Stored()[Texts::kKeyUserId], header[Texts::kKeyUserId]);
    EXPECT_EQ(Stored()[Texts::kKeyLastActivity], ClockMs());
    // Start on a running session answers Done without using the new adapter for another round of
    // events, so callers may repeat it.
    EXPECT_EQ(session->Start(Text("p1"), Adapter(), nullptr, nullptr), AnalyticsOutcome::Done);
    EXPECT_EQ(Events().size(), 3u) << "a second Start makes no new session";
}

// A run 10 minutes after the stop keeps session 1000 and queues no session begin, while one 31
// minutes after gets 1001 and queues one. The user identifier outlives both gaps.
TEST_F(AnalyticsSessions, ARunWithinTheTimeoutContinuesTheStoredSession)
{
    const struct
    {
        int64_t minutesLater;
        int64_t sessionId;
        size_t sessionBegins;
    } cases[] = {{10, 1000, 0}, {31, 1001, 1}};
    for (const auto& c : cases)
    {
        // The files go with the rest of the record, so each case begins with a first run numbered
        // 1000. The clock is not set back and simply runs on from the case before.
        Recorded() = {};
        FixedPlatform::Set() = {};
        StartedSession()->Stop();
        const std::string user = Stored()[Texts::kKeyUserId];
        ClockMs() += c.minutesLater * kMinute;
        // Drops the first run's events but keeps its store file, which the second run must find to
        // continue the session.
        ClearEvents();
        StartedSession();
        EXPECT_EQ(nlohmann::json::parse(Recorded().sessionHeader)[Texts::kKeySessionId], c.sessionId)
            << c.minutesLater;
        EXPECT_EQ(nlohmann::json::parse(Recorded().sessionHeader)[Texts::kKeyUserId], user);
        EXPECT_EQ(EventsOfType(Texts::kTypeSessionBegin).size(), c.sessionBegins) << c.minutesLater;
        EXPECT_EQ(EventsOfType(Texts::kTypeDeviceProfile).size(), 0u) << "same values as the last run";
    }
}

TEST_F(AnalyticsSessions, TheDeviceProfileNamesWhatChangedSinceTheLastRun)
{
    // The value is set before the first run, so the later switch to true is certain to be a
    // change. Fields that keep their value must stay out of the list.
    FixedPlatform::Set().debugBuild = false;
    StartedSession()->Stop();
    FixedPlatform::Set().operatingSystem = "TestOS 2";
    FixedPlatform::Set().debugBuild = true;
    ClearEvents();
    StartedSession();
    const auto profiles = EventsOfType(Texts::kTypeDeviceProfile);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0][Texts::kKeyChanged],
              (nlohmann::json{Texts::kKeyOperatingSystem, Texts::kKeyDebugBuild}));
    EXPECT_EQ(profiles[0][Texts::kKeyDebugBuild], true);
}

// The checks have a fixed order, and these calls break several rules at once to show which one
// answers. Not running comes before the arguments, the text checks come before the disabled state,
// and the disabled state comes before the parameter checks.
TEST_F(AnalyticsSessions, EveryOperationAnswersItsFirstFailedCheck)
{
    // This session is never started, so even null and empty arguments are answered with
    // NotRunning.
    Ref<AnalyticsSession> stopped = NewSession();
    EXPECT_EQ(stopped->SetUserText(Text("")), AnalyticsOutcome::NotRunning);
    EXPECT_EQ(stopped->SetUserChoice(0), AnalyticsOutcome::NotRunning);
    EXPECT_EQ(stopped->SetUserNumber(0), AnalyticsOutcome::NotRunning);
    EXPECT_EQ(stopped->ReportAmount(nullptr, Amount("1"), nullptr, nullptr, nullptr),
              AnalyticsOutcome::NotRunning);
    EXPECT_EQ(stopped->ReportNamedEvent(nullptr, nullptr), AnalyticsOutcome::NotRunning);
    // Start has to check its own argument, as the session is not yet running: an empty app
    // identifier is refused, and so is one of 101 characters.
    EXPECT_EQ(stopped->Start(Text(""), Adapter(), nullptr, nullptr), AnalyticsOutcome::EmptyOrInvalid);
    EXPECT_EQ(NewSession()->Start(Text(std::string(101, 'a')), Adapter(), nullptr, nullptr),
              AnalyticsOutcome::TooLong);

    // Disabled by the stored configuration: the text checks still come first.
    Recorded() = {};
    // The file must be there before the session starts, since Start takes the stored configuration
    // into account. Starting still answers Done; the session just queues nothing.
    Recorded().files[Texts::kConfigFileName] = R"({"analytics":{"enabled":false}})";
    Ref<AnalyticsSession> disabled = StartedSession();
    EXPECT_TRUE(Recorded().events.empty());
    const std::string longText(101, 't');
    EXPECT_EQ(disabled->SetUserText(nullptr), AnalyticsOutcome::EmptyOrInvalid);
    EXPECT_EQ(disabled->SetUserText(Text(longText)), AnalyticsOutcome::TooLong);
    EXPECT_EQ(disabled->SetUserText(Text("t")), AnalyticsOutcome::Disabled);
    EXPECT_EQ(disabled->SetUserChoice(1), AnalyticsOutcome::Disabled);
    EXPECT_EQ(disabled->SetUserNumber(1), AnalyticsOutcome::Disabled);
    EXPECT_EQ(disabled->ReportAmount(Text("i"), Amount("1"), Text(""), nullptr, nullptr),
              AnalyticsOutcome::EmptyOrInvalid);
    // The unit text has a tighter limit than the others: 21 characters are already too many.
    EXPECT_EQ(disabled->ReportAmount(Text("i"), Amount("1"), Text(std::string(21, 'u')), nullptr, nullptr),
              AnalyticsOutcome::TooLong);
    EXPECT_EQ(disabled->ReportAmount(Text("i"), Amount("1"), Text("u"), nullptr, nullptr),
              AnalyticsOutcome::Disabled);
    EXPECT_EQ(disabled->ReportNamedEvent(Text(longText), nullptr), AnalyticsOutcome::TooLong);
    // Eleven parameters would be too many on an enabled session, but here the disabled state
    // answers first.
    EXPECT_EQ(disabled->ReportNamedEvent(Text("e"), Parameters(11, 1)), AnalyticsOutcome::Disabled);
    EXPECT_TRUE(Recorded().events.empty());
}

TEST_F(AnalyticsSessions, NamedEventParametersAreCountedSizedAndTyped)
{
    Ref<AnalyticsSession> session = StartedSession();
    ClearEvents();
    // Eleven parameters are refused by their number alone, though their texts are short.
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), Parameters(11, 1)), AnalyticsOutcome::TooManyParameters);
    // Ten keys of two characters and values of 48: 500 exactly, then 501.
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), Parameters(10, 48)), AnalyticsOutcome::Done);
    // Setting k0 again replaces its value instead of adding an eleventh key, so only the size
    // changes, by one character.
    Ref<Fields> over = Parameters(10, 48);
    over->Set(Text("k0"), BoxText(std::string(49, 'v').c_str()));
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), over), AnalyticsOutcome::TooLong);
    Ref<Fields> typed = Fields::New();
    // A boxed DateTime is not among the accepted value types, so the whole event is refused
    // instead of being sent without it.
    typed->Set(Text("when"), Ref<MObject>(calvex::Boxed<calvex::DateTime>::New(calvex::DateTime{1}).Get()));
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), typed), AnalyticsOutcome::EmptyOrInvalid);
    Ref<Fields> primitives = Fields::New();
    // A null value is allowed and goes out as JSON null. The decimal 2.50 goes out as the number
    // 2.5, not as text.
    primitives->Set(Text("n"), Ref<MObject>());
    primitives->Set(Text("f"), Ref<MObject>(calvex::Boxed<float>::New(1.5f).Get()));
    primitives->Set(Text("m"), Ref<MObject>(calvex::Boxed<calvex::Decimal>::New(Amount("2.50")).Get()));
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), primitives), AnalyticsOutcome::Done);
    const auto events = Events();
    // Five events were reported and two queued: the refused ones left nothing behind.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1][Texts::kKeyParameters],
              (nlohmann::ordered_json{{"n", nullptr}, {"f", 1.5}, {"m", 2.5}}));
}

// A window takes 100 named events. The scene event that Start queues does not use up any of them,
// since the full hundred still go through afterwards.
TEST_F(AnalyticsSessions, TheHourlyWindowLimitsNamedEventsAndRestartsAfterAnHour)
{
    Ref<AnalyticsSession> session = StartedSession();
    const int64_t windowStart = ClockMs();
    // The clock stands still during the loop, so the hundred events share one window; the
    // assertion stops at the first one refused.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(session->ReportNamedEvent(Text("e"), nullptr), AnalyticsOutcome::Done) << i;
    // One millisecond short of the hour, event 101 is still refused. At exactly 3,600,000 ms a new
    // window opens, and the refused attempt does not delay it.
    ClockMs() = windowStart + 3'599'999;
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), nullptr), AnalyticsOutcome::RateLimited);
    ClockMs() = windowStart + 3'600'000;
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), nullptr), AnalyticsOutcome::Done);
    // The new window starts at the time of the event that opened it and already counts that event.
    EXPECT_EQ(session->m_Store->GetLong(Texts::kKeyWindowCount, 0), 1);
    EXPECT_EQ(session->m_Store->GetLong(Texts::kKeyWindowStart, 0), ClockMs());
}

TEST_F(AnalyticsSessions, PausingFlushesWholeRunningSecondsAndResumeStartsTheClockAgain)
{
    Ref<AnalyticsSession> session = StartedSession();
    session->OnUserInteraction();
    ClearEvents();
    // 95,700 ms are 95 whole seconds; the remaining 700 ms are not rounded up.
    ClockMs() += 95'700;
    session->Pause();
    EXPECT_EQ(session->m_State, AnalyticsSession::kPaused);
    auto running = EventsOfType(Texts::kTypeRunningTime);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0][Texts::kKeyRunningSeconds], 95);
    EXPECT_EQ(running[0][Texts::kKeyFirstCounter], 1);
    // A counter that is still 0 is left out of the event instead of being sent as 0.
    EXPECT_FALSE(running[0].contains(Texts::kKeySecondCounter));
    EXPECT_EQ(Stored()[Texts::kKeyRunningSeconds], 95);
    EXPECT_EQ(Recorded().calls.back(), "PauseEventHandler true");

    // A minute passes while the session is paused and must not count as running time.
    ClockMs() += 60'000;
    session->Resume();
    EXPECT_EQ(session->m_State, AnalyticsSession::kRunning);
    ClearEvents();
    // Only these 400 ms count after the resume. Adding the 700 ms left over before the pause would
    // give 1,100 ms and a running-time event of 1 second, so the remainder is not carried over.
    ClockMs() += 400;
    session->OnSceneLoaded(1);
    EXPECT_EQ(EventsOfType(Texts::kTypeRunningTime).size(), 0u) << "0 whole seconds";
    EXPECT_EQ(EventsOfType(Texts::kTypeNamed).size(), 1u);
}

// The whole event is compared, so an extra field would fail the test, including a counter sent as
// 0. Loading a scene flushes the running time, here 2,000 ms as 2 seconds.
TEST_F(AnalyticsSessions, ARunningTimeEventWithoutInteractionsCarriesOnlyItsSeconds)
{
    Ref<AnalyticsSession> session = StartedSession();
    ClearEvents();
    ClockMs() += 2'000;
    session->OnSceneLoaded(0);
    const auto running = EventsOfType(Texts::kTypeRunningTime);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0], (nlohmann::ordered_json{{Texts::kKeyType, Texts::kTypeRunningTime},
                                                  {Texts::kKeyTime, ClockMs()},
                                                  {Texts::kKeyRunningSeconds, 2}}));
}

// The configuration turns off while the session is paused, so Resume has to look at it again
// instead of just going back to running.
TEST_F(AnalyticsSessions, AResumeWhileTheConfigurationDisablesStaysPaused)
{
    Ref<AnalyticsSession> session = StartedSession();
    session->Pause();
    Recorded().files[Texts::kConfigFileName] = R"({"analytics":{"enabled":false}})";
    session->OnRemoteConfigSaved(Text(Texts::kConfigFileName), Text(""), true, 200);
    session->Resume();
    EXPECT_EQ(session->m_State, AnalyticsSession::kPaused);
    // Stopping works straight from the paused state and still shuts down the handler and then the
    // dispatcher.
    session->Stop();
    EXPECT_EQ(session->m_State, AnalyticsSession::kStopped);
    const std::vector<std::string> last(Recorded().calls.end() - 2, Recorded().calls.end());
    EXPECT_EQ(last, (std::vector<std::string>{"StopEventHandler", "StopEventDispatcher"}));
}

// Five calls answer Done, but only three queue an event: the repeated text and the number -1
// change nothing. Done therefore does not tell a caller that something was sent.
TEST_F(AnalyticsSessions, UserValuesAreSentOnlyWhenTheyChange)
{
    Ref<AnalyticsSession> session = StartedSession();
    ClearEvents();
    EXPECT_EQ(session->SetUserText(Text("hello")), AnalyticsOutcome::Done);
    EXPECT_EQ(session->SetUserText(Text("hello")), AnalyticsOutcome::Done);
    // 7 is not refused: it is sent and stored as the choice at index 2.
    EXPECT_EQ(session->SetUserChoice(7), AnalyticsOutcome::Done);
    EXPECT_EQ(session->SetUserNumber(-1), AnalyticsOutcome::Done) << "equal to the none-stored -1";
    EXPECT_EQ(session->SetUserNumber(4), AnalyticsOutcome::Done);
    const auto events = EventsOfType(Texts::kTypeUserAttributes);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0][Texts::kKeyUserText], "hello");
    EXPECT_EQ(events[1][Texts::kKeyUserChoice], Texts::kUserChoices[2]);
    EXPECT_EQ(events[2][Texts::kKeyUserNumber], 4);
    // Type, time and the changed number; the text and choice set earlier are not sent again.
    EXPECT_EQ(events[2].size(), 3u);
    EXPECT_EQ(Stored()[Texts::kKeyUserChoice], Texts::kUserChoices[2]);
}

// The sequence number counts up over the session's amounts, 1 and then 2, even for the same item.
TEST_F(AnalyticsSessions, AmountsCountTheirSequenceAndCarryOnlyTheExtrasGiven)
{
    Ref<AnalyticsSession> session = StartedSession();
    ClearEvents();
    EXPECT_EQ(session->ReportAmount(Text("gem"), Amount("0.99"), Text("EUR"), nullptr, nullptr),
              AnalyticsOutcome::Done);
    EXPECT_EQ(session->ReportAmount(Text("gem"), Amount("5"), Text("EUR"), nullptr, Text("sig")),
              AnalyticsOutcome::Done);
    const auto events = EventsOfType(Texts::kTypeAmount);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].contains(Texts::kKeyExtras));
    EXPECT_EQ(events[0][Texts::kKeyAmount], 0.99);
    EXPECT_EQ(events[0][Texts::kKeyAmountSequence], 1);
    // A missing first extra is left out of the object instead of being sent as null, and with both
    // missing the extras object itself is absent.
    EXPECT_EQ(events[1][Texts::kKeyExtras], (nlohmann::json{{Texts::kKeySecondExtra, "sig"}}));
    EXPECT_EQ(events[1][Texts::kKeyAmountSequence], 2);
    EXPECT_EQ(Recorded().eventFlags.back(), 1);
}

TEST_F(AnalyticsSessions, TheConfigurationRequestEncodesTheAppIdAndSendsBackOnlyAPlainETag)
{
    // Each of these characters would change the meaning of the address if sent as it is. With the
    // slash as %2F and the question mark as %3F, the identifier stays a single path segment.
    StartedSession("a/b?c#d e");
    EXPECT_EQ(Recorded().configUrl, std::string(Texts::kDefaultConfigUrl) + "/a%2Fb%3Fc%23d%20e/config.json");
    EXPECT_EQ(Recorded().configHeaders.count(Texts::kHeaderIfNoneMatch), 0u);
    EXPECT_EQ(Recorded().configHeaders[Texts::kHeaderPlatform], "iPhone");

    const struct
    {
        // A tag with a line break could end its header and begin another, so only the plain quoted
        // tag may be sent back.
        const char* etag;
        bool sentBack;
    } cases[] = {{"\"c1\"", true}, {"\"c1\"\r\nX-Evil: 1", false}, {"bad\n", false}};
    for (const auto& c : cases)
    {
        // Clearing the record also removes the tag stored by the case before, which would
        // otherwise be sent in place of a refused one.
        Recorded() = {};
        // The server answers 304 under the tag: the stored configuration is current.
        StartedSession()->OnRemoteConfigSaved(Text(Texts::kConfigFileName), Text(c.etag), false, 304);
        // The tag is sent with the configuration request, so it takes a second start to see
        // whether the first session kept it.
        StartedSession();
        EXPECT_EQ(Recorded().configHeaders.count(Texts::kHeaderIfNoneMatch), c.sentBack ? 1u : 0u) << c.etag;
        if (c.sentBack)
        {
            EXPECT_EQ(Recorded().configHeaders[Texts::kHeaderIfNoneMatch], c.etag);
        }
    }

    Recorded() = {};
    // In a web player the request is made with no header collection at all, not with an empty one.
    FixedPlatform::Set().webPlayer = true;
    StartedSession();
    EXPECT_TRUE(Recorded().configHeadersNull);
}

TEST_F(AnalyticsSessions, TheSavedConfigurationStartsTheDispatcherWithItsValues)
{
    FixedPlatform::Set().editor = true;
    Ref<AnalyticsSession> session = StartedSession();
    // The call below carries the file name, tag and status but no body, so the session reads the
    // new values from this file, which must be written first.
    Recorded().files[Texts::kConfigFileName] =
        R"({"analytics":{"event_url":"http://127.0.0.1:1/events","upload":{"dispatcher":{"events_per_request":5}}}})";
    session->OnRemoteConfigSaved(Text(Texts::kConfigFileName), Text("\"c1\""), true, 200);
    EXPECT_EQ(Recorded().calls.back(), "StartEventDispatcher 5");
    EXPECT_EQ(Recorded().eventUrl, "http://127.0.0.1:1/events");
    EXPECT_EQ(Recorded().dispatcherHeaders[Texts::kHeaderDebug], Texts::kHeaderDebugValue);
}

TEST_F(AnalyticsSessions, ThePlatformsAdvertisingIdentifierGoesOutAsADeviceProfileChange)
{
    // Code 11 is the platform that the profile below names Android.
    FixedPlatform::Set().platformCode = 11;
    FixedPlatform::Set().requestsAdvertisingId = true;
    // The engine answers the first run's request at once; this machine has no identifier, and an
    // empty one is not sent.
    Ref<AnalyticsSession> session = StartedSession();
    const auto profiles = EventsOfType(Texts::kTypeDeviceProfile);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_FALSE(profiles[0].contains(Texts::kKeyAdsId));
    EXPECT_EQ(profiles[0][Texts::kKeyPlatform], "Android");

    ClearEvents();
    EXPECT_EQ(session->SetAdvertisingId(Text("ad-1"), true), AnalyticsOutcome::Done);
    const auto given = EventsOfType(Texts::kTypeDeviceProfile);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0][Texts::kKeyAdsId], "ad-1");
    EXPECT_EQ(given[0][Texts::kKeyAdsTracking], true);
    // The tracking flag is sent along with the identifier, but only the identifier is listed as
    // changed.
    EXPECT_EQ(given[0][Texts::kKeyChanged], nlohmann::ordered_json::array({Texts::kKeyAdsId}));

    // The check at the end expects no device profile, so the one just queued has to go first.
    ClearEvents();
    // An empty or null identifier is refused while the session runs. Once the configuration
    // disables it, a valid one answers Disabled, and after Stop it answers NotRunning.
    EXPECT_EQ(session->SetAdvertisingId(Text(""), true), AnalyticsOutcome::EmptyOrInvalid);
    EXPECT_EQ(session->SetAdvertisingId(nullptr, false), AnalyticsOutcome::EmptyOrInvalid);
    Recorded().files[Texts::kConfigFileName] = R"({"analytics":{"enabled":false}})";
    session->OnRemoteConfigSaved(Text(Texts::kConfigFileName), Text(""), true, 200);
    EXPECT_EQ(session->SetAdvertisingId(Text("ad-1"), true), AnalyticsOutcome::Disabled);
    session->Stop();
    EXPECT_EQ(session->SetAdvertisingId(Text("ad-1"), true), AnalyticsOutcome::NotRunning);
    EXPECT_TRUE(EventsOfType(Texts::kTypeDeviceProfile).empty());
}

// Code 28 starts nothing with or without the web player, and its neighbours 27 and 29 show that
// the rule covers that code alone. Code 27 starts here although IsSupportedPlatform refuses it, so
// the two decisions are separate.
TEST_F(AnalyticsSessions, AutoStartStartsNothingOnPlatform28OrInAWebPlayer)
{
    using OrvelEngine::Analytics::AnalyticsFacade;
    const struct
    {
        int32_t platform;
        bool webPlayer;
        bool starts;
    } cases[] = {{28, false, false}, {28, true, false}, {8, true, false}, {8, false, true},
                 {11, false, true},  {27, false, true}, {29, false, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(AnalyticsFacade::StartsOnLoad(c.platform, c.webPlayer), c.starts)
            << c.platform << (c.webPlayer ? " web" : "");
    }
}

TEST_F(AnalyticsSessions, AHostileConfigurationBodyLeavesTheValuesAndTheStoredConfigurationAsTheyWere)
{
    Ref<AnalyticsSession> session = StartedSession();
    // A good configuration is put in force first. Its 5 events per request and its address are the
    // values that each body below must leave standing.
    const char* good =
        R"({"analytics":{"event_url":"http://127.0.0.1:1/events","upload":{"dispatcher":{"events_per_request":5}}}})";
    Recorded().files[Texts::kConfigFileName] = good;
    session->OnRemoteConfigSaved(Text(Texts::kConfigFileName), Text("\"c1\""), true, 200);
    ASSERT_EQ(Recorded().calls.back(), "StartEventDispatcher 5");

    // The brackets balance, so the body is well formed, but a parser that calls itself for each
    // level could run out of stack on it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A body that is no JSON object is refused whole: the stored configuration goes back and keeps its
    // tag. An object is taken, its entries out of range or of the wrong type ignored.
    const struct
    {
        const char* name;
        std::string body;
        bool refused;
    } cases[] = {
        {"not JSON", "<html>busy</html>", true},
        {"cut short", R"({"analytics":{"event_url":"http://evil/","upload":{"dispatcher":{"events_per_req)",
         true},
        {"a JSON array", R"([{"analytics":{"event_url":"http://evil/"}}])", true},
        {"100,000 levels deep", deep, true},
        {"an empty body", "", true},
        {"huge values",
         R"({"analytics":{"upload":{"dispatcher":{"events_per_request":99999999999999999999}}}})", false},
        {"a value past 32 bits",
         R"({"analytics":{"upload":{"dispatcher":{"events_per_request":4294967301}}}})", false},
        {"wrong types",
         R"({"analytics":{"event_url":5,"upload":{"dispatcher":{"events_per_request":"many"}}}})", false},
    };
    // The cases share one session, so their order matters. Refused bodies come first because the
    // check compares the file with the good text; after an accepted body, that body is the stored
    // configuration.
    for (const auto& c : cases)
    {
        Recorded().files[Texts::kConfigFileName] = c.body; // as the download stored it
        // Read anew for each case, because accepted bodies replace the tag: it is c1 until the
        // first of them and c2 from then on.
        const std::string tag = Stored()[Texts::kKeyConfigETag];
        // A body that cannot be used must not raise out of the callback, so the test checks that
        // before looking at the state left behind.
        EXPECT_EQ(
            Raised(
                [&]
                { session->OnRemoteConfigSaved(Text(Texts::kConfigFileName), Text("\"c2\""), true, 200); }),
            "<nothing raised>")
            << c.name;
        EXPECT_EQ(Recorded().files[Texts::kConfigFileName], c.refused ? std::string(good) : c.body) << c.name;
        EXPECT_EQ(Stored()[Texts::kKeyConfigETag], c.refused ? tag : "\"c2\"") << c.name;
        // These hold for accepted bodies too: an entry that is ignored or absent keeps the value
        // already in force.
        EXPECT_EQ(Recorded().calls.back(), "StartEventDispatcher 5") << c.name;
        EXPECT_EQ(Recorded().eventUrl, "http://127.0.0.1:1/events") << c.name;
        EXPECT_EQ(session->m_State, AnalyticsSession::kRunning) << c.name;
    }
}

// Each code from 0 to 31 is checked, so a change to the supported set shows up whichever way it
// goes. Nine are unsupported: 3, 5, 9, 10, 24 to 27 and 30.
TEST_F(AnalyticsSessions, UnsupportedPlatformsAnswerSevenToEverything)
{
    for (int32_t code = 0; code <= 31; ++code)
    {
        const bool unsupported =
            code == 3 || code == 5 || code == 9 || code == 10 || (code >= 24 && code <= 27) || code == 30;
        EXPECT_EQ(OrvelEngine::Analytics::IsSupportedPlatform(code), !unsupported) << code;
    }
    // This session never gets as far as the other checks: setters called without a successful
    // Start answer PlatformUnsupported, not NotRunning.
    Ref<OrvelEngine::Analytics::UnsupportedAnalyticsSession> session =
        calvex::New<OrvelEngine::Analytics::UnsupportedAnalyticsSession>();
    EXPECT_EQ(session->Start(Text("p1"), Adapter(), nullptr, nullptr), AnalyticsOutcome::PlatformUnsupported);
    EXPECT_EQ(session->SetUserText(Text("t")), AnalyticsOutcome::PlatformUnsupported);
    EXPECT_EQ(session->SetUserChoice(0), AnalyticsOutcome::PlatformUnsupported);
    EXPECT_EQ(session->SetUserNumber(0), AnalyticsOutcome::PlatformUnsupported);
    EXPECT_EQ(session->ReportAmount(Text("i"), Amount("1"), Text("u"), nullptr, nullptr),
              AnalyticsOutcome::PlatformUnsupported);
    EXPECT_EQ(session->ReportNamedEvent(Text("e"), nullptr), AnalyticsOutcome::PlatformUnsupported);
    EXPECT_EQ(session->GetServiceFolderName()->ToUtf8(), Texts::kUnsupportedFolderName);
    // Start was given a recording adapter, and the empty call list shows that it was never used.
    EXPECT_TRUE(Recorded().calls.empty());
}
} // namespace
