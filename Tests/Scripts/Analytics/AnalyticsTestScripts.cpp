/*
 * Implements the test doubles behind the analytics client. The adapter writes what it is asked
 * into one static Record, the platform answers from one static Values, and the clock is a static
 * number handed to the client through a function pointer. Because this state belongs to no
 * instance, tests can reach it without holding the objects the client uses, and changes last until
 * something sets them back. The registration function at the end declares both classes to the
 * script assembly.
 */
#include "Tests/Scripts/Analytics/AnalyticsTestScripts.h"

#include "Scripts/Analytics/AnalyticsClock.h"
#include "Scripts/Analytics/AnalyticsPlatformInfo.h"
#include "Scripts/EngineAPI/JsonText.h"

using calvex::Ref;
using calvex::String;

namespace AnalyticsTest
{
namespace
{
// Null becomes the visible text "<null>", so a recorded null can be told from an empty string.
std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? std::string("<null>") : text->ToUtf8();
}

Ref<String> Text(const std::string& text)
{
    return String::FromUtf8(text);
}

// Reads the number anew on each call, so a test that moves ClockMs() is seen by the client's next
// reading.
int64_t ReadClock()
{
    return ClockMs();
}

// Null headers give an empty map, just as an empty dictionary does. The result is sorted by key,
// so the order in which headers were added is lost.
std::map<std::string, std::string> HeaderMap(const Ref<RecordingAdapter::Headers>& headers)
{
    std::map<std::string, std::string> map;
    for (int32_t i = 0; !headers.IsNull() && i < headers->Count(); ++i)
        map[Utf8(headers->KeyAt(i))] = Utf8(headers->ValueAt(i));
    return map;
}
} // namespace

// Returns a reference so that tests move time by assigning to it. Installing or removing the clock
// does not reset the number.
int64_t& ClockMs()
{
    static int64_t ms = 1'800'000'000'000;
    return ms;
}

void InstallClock()
{
    OrvelEngine::Analytics::SetClockSource(&ReadClock);
}

void RemoveClock()
{
    OrvelEngine::Analytics::SetClockSource(nullptr);
}

RecordingAdapter::Record& RecordingAdapter::Recorded()
{
    static Record record;
    return record;
}

void RecordingAdapter::Reflect(calvex::ClassBuilder<RecordingAdapter>& r)
{
    r.Implements<OrvelEngine::Analytics::ICloudServiceAdapter>();
}

// Like the adapter's other bool calls, this reports success every time, so the client meets no
// failure here.
bool RecordingAdapter::Initialize(Ref<String> appId)
{
    Recorded().calls.push_back("Initialize " + Utf8(appId));
    return true;
}

// The two numbers go into the call text, as in "StartEventHandler 300 600"; the header is kept
// apart, and the latest one wins.
bool RecordingAdapter::StartEventHandler(Ref<String> sessionHeader, int32_t firstValue, int32_t secondValue)
{
    Recorded().sessionHeader = Utf8(sessionHeader);
    Recorded().calls.push_back("StartEventHandler " + std::to_string(firstValue) + " " +
                               std::to_string(secondValue));
    return true;
}

bool RecordingAdapter::PauseEventHandler(bool flush)
{
    Recorded().calls.push_back(flush ? "PauseEventHandler true" : "PauseEventHandler false");
    return true;
}

bool RecordingAdapter::StopEventHandler()
{
    Recorded().calls.push_back("StopEventHandler");
    return true;
}

// The config must not be null because its fields are read directly; the headers may be.
bool RecordingAdapter::StartEventDispatcher(Ref<OrvelEngine::CloudServiceConfig> config, Ref<Headers> headers)
{
    Recorded().eventUrl = Utf8(config->m_EventsUrl);
    Recorded().dispatcherHeaders = HeaderMap(headers);
    Recorded().calls.push_back("StartEventDispatcher " + std::to_string(config->m_MaxEventsPerDispatch));
    return true;
}

bool RecordingAdapter::PauseEventDispatcher()
{
    Recorded().calls.push_back("PauseEventDispatcher");
    return true;
}

bool RecordingAdapter::StopEventDispatcher()
{
    Recorded().calls.push_back("StopEventDispatcher");
    return true;
}

void RecordingAdapter::ResetNetworkRetryIndex()
{
    Recorded().calls.push_back("ResetNetworkRetryIndex");
}

// One entry goes into each list per event, so events[i] and eventFlags[i] describe the same call.
// The call log gets the bare name, without the JSON.
bool RecordingAdapter::QueueEvent(Ref<String> json, int32_t flags)
{
    Recorded().events.push_back(Utf8(json));
    Recorded().eventFlags.push_back(flags);
    Recorded().calls.push_back("QueueEvent");
    return true;
}

// Nothing is fetched and no file appears in the record; a test that needs the downloaded text has
// to put it into files itself. URL and headers are those of the latest request.
bool RecordingAdapter::SaveFileFromServer(Ref<String> fileName, Ref<String> url, Ref<Headers> headers,
                                          Ref<calvex::MObject>)
{
    Recorded().configUrl = Utf8(url);
    Recorded().configHeaders = HeaderMap(headers);
    // Keeps the difference between null and empty headers that HeaderMap drops.
    Recorded().configHeadersNull = headers.IsNull();
    Recorded().calls.push_back("SaveFileFromServer " + Utf8(fileName));
    return true;
}

// Replaces the stored text and counts the write: two saves of one name leave the second text and a
// count of 2. Nothing is added to the call log.
bool RecordingAdapter::SaveFile(Ref<String> fileName, Ref<String> text)
{
    Recorded().files[Utf8(fileName)] = Utf8(text);
    ++Recorded().saves[Utf8(fileName)];
    return true;
}

Ref<String> RecordingAdapter::RestoreFile(Ref<String> fileName)
{
    // Uses find because indexing would create an entry for a missing file; a missing name answers
    // null.
    auto found = Recorded().files.find(Utf8(fileName));
    return found == Recorded().files.end() ? nullptr : Text(found->second);
}

Ref<String> RecordingAdapter::GetServiceFolderName()
{
    return Text("folder");
}

FixedPlatform::Values& FixedPlatform::Set()
{
    static Values values;
    return values;
}

void FixedPlatform::Reflect(calvex::ClassBuilder<FixedPlatform>& r)
{
    r.Implements<OrvelEngine::Analytics::IAnalyticsPlatformInfo>();
}

Ref<String> FixedPlatform::GetAppVersion()
{
    return Text(Set().appVersion);
}

Ref<String> FixedPlatform::GetBundleIdentifier()
{
    return Text("com.test.game");
}

Ref<String> FixedPlatform::GetInstallMode()
{
    // Modes 1 to 5 answer "store"; others, including the default 0, answer null.
    return Set().installMode >= 1 && Set().installMode <= 5 ? Text("store") : nullptr;
}

bool FixedPlatform::IsWebPlayer()
{
    return Set().webPlayer;
}

bool FixedPlatform::IsEditor()
{
    return Set().editor;
}

Ref<String> FixedPlatform::GetFirstSceneName()
{
    return Text("Main");
}

int32_t FixedPlatform::GetPlatformCode()
{
    return Set().platformCode;
}

Ref<String> FixedPlatform::GetPlatformName()
{
    // Derived from the code, so changing platformCode changes the name with it.
    return OrvelEngine::Analytics::PlatformNameOf(Set().platformCode);
}

Ref<String> FixedPlatform::GetEngineVersion()
{
    return Text("9.9");
}

Ref<String> FixedPlatform::GetDeviceModel()
{
    return Text("Model");
}

Ref<String> FixedPlatform::GetDeviceUniqueIdentifier()
{
    return Text("device-1");
}

Ref<String> FixedPlatform::GetOperatingSystem()
{
    return Text(Set().operatingSystem);
}

Ref<String> FixedPlatform::GetProcessorType()
{
    return Text("CPU");
}

bool FixedPlatform::IsDebugBuild()
{
    return Set().debugBuild;
}

Ref<String> FixedPlatform::GetAdsId()
{
    return Text("");
}

int64_t FixedPlatform::NewSessionId()
{
    // Hands out the current number and then advances it: 1000, then 1001, unless a test sets it in
    // between.
    return Set().nextSessionId++;
}

void RegisterAnalyticsTestScripts(calvex::AssemblyBuilder& a)
{
    a.Class<RecordingAdapter>("AnalyticsTest", "RecordingAdapter");
    a.Class<FixedPlatform>("AnalyticsTest", "FixedPlatform");
}
} // namespace AnalyticsTest
