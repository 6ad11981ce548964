/*
 * Drives one cloud run from a first call in Start to a quit in Update. Start creates the service
 * the other methods use, then Download passes this object and a callback name to it. OnFileSaved
 * either asks for a second download or ends the sequence through Finish. Finish does not quit; it
 * stores deadlines that Update polls each frame, with 0 meaning that nothing is armed.
 */
#include "CloudProbe.h"

#include "Platform/Calvex/DateTime.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <string_view>

using calvex::Ref;
using OrvelEngine::CloudEventFlags;
using OrvelEngine::CloudService;

namespace
{
Ref<calvex::String> Text(std::string_view text)
{
    return calvex::NewString(text);
}

std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// Quotes real strings and leaves null bare, so the log tells a null result from an empty one,
// which shows as "".
std::string Shown(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("null") : "\"" + text->ToUtf8() + "\"";
}

void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(Text(text)));
}

const char* Flag(bool value)
{
    return value ? "true" : "false";
}

// A DateTime tick is 100 ns, so a second is 1e7 ticks: 1.5 becomes 15000000. Multiplying as double
// avoids float rounding of large products, and the cast drops any fraction of a tick.
int64_t SecondsToTicks(float seconds)
{
    return int64_t(double(seconds) * 1e7);
}

Ref<CloudService::Headers> Headers(std::string_view name, std::string_view value)
{
    Ref<CloudService::Headers> headers = CloudService::Headers::New();
    headers->Add(Text(name), Text(value));
    return headers;
}
} // namespace

namespace Cloud
{
void CloudProbe::Ctor()
{
    lingerSeconds = 0;
    lateEventSeconds = 0;
    m_LateTicks = 0;
    m_Downloads = 0;
    // Zero keeps Update from quitting until Finish has set a deadline.
    m_QuitTicks = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void CloudProbe::Start()
{
    m_Service = calvex::New<CloudService>(OrvelEngine::CloudServiceType::Analytics);
    Log(Format("cloud: initialize %s", Flag(m_Service->Initialize(Text("p1")))));
    Log(Format("cloud: event handler %s",
               Flag(m_Service->StartEventHandler(Text("{\"app\":\"p1\"}"), 3, 300))));
    Ref<OrvelEngine::CloudServiceConfig> config = calvex::New<OrvelEngine::CloudServiceConfig>();
    config->set_maxNumberOfEventInGroup(2);
    config->set_archivedSessionExpiryTimeInSec(86400);
    config->set_maxContinuousRequest(20);
    config->set_maxContinuousRequestTimeoutInSec(60);
    config->set_sessionHeaderName(Text("header"));
    config->set_eventsHeaderName(Text("events"));
    config->set_eventsEndPoint(eventsUrl);
    Ref<calvex::Array<int32_t>> delays = calvex::Array<int32_t>::New(2);
    delays->Elements()[0] = 1;
    delays->Elements()[1] = 2;
    config->set_networkFailureRetryTimeoutInSec(delays);
    Log(Format("cloud: dispatcher %s",
               Flag(m_Service->StartEventDispatcher(config, Headers("x-probe", "1")))));
    // Indexed by n - 1 below, so event 3 is cached immediately and event 5 has high priority. The
    // table needs one entry for each event the loop queues.
    const CloudEventFlags flags[] = {CloudEventFlags::None, CloudEventFlags::None,
                                     CloudEventFlags::CacheImmediately, CloudEventFlags::None,
                                     CloudEventFlags::HighPriority};
    std::string queued = "cloud: queued";
    for (int n = 1; n <= 5; ++n)
        queued += m_Service->QueueEvent(Text(Format("{\"n\":%d}", n)), flags[n - 1]) ? " true" : " false";
    Log(queued);
    Log(Format("cloud: save %s", Flag(m_Service->SaveFile(Text("note.txt"), Text("hello")))));
    Log("cloud: restore " + Shown(m_Service->RestoreFile(Text("note.txt"))) + ", none " +
        Shown(m_Service->RestoreFile(Text("none"))));
    // Utf8 turns null into an empty string, so an unset and an empty URL both go straight to
    // Finish.
    if (Utf8(fileUrl).empty())
        Finish();
    else
        Download(false);
}

void CloudProbe::Download(bool conditional)
{
    // The quotes around v1 are part of the header value. The callback is given by name, so
    // renaming OnFileSaved means changing this string and the entry in Reflect too.
    const bool started = m_Service->SaveFileFromServer(Text("remote.json"), fileUrl,
                                                       conditional ? Headers("If-None-Match", "\"v1\"")
                                                                   : Ref<CloudService::Headers>(),
                                                       Ref<calvex::MObject>(this), Text("OnFileSaved"));
    // Finish is called here so that the quit deadline is set without waiting for OnFileSaved.
    if (!started)
    {
        Log("cloud: download not started");
        Finish();
    }
}

void CloudProbe::OnFileSaved(Ref<calvex::String> fileName, Ref<calvex::String> entityTag, bool modified,
                             int32_t responseCode)
{
    Log("cloud: saved (" + Shown(fileName) + ", " + Shown(entityTag) + ", " + Flag(modified) + ", " +
        std::to_string(responseCode) + ")");
    // The first callback makes the count 1 and starts the conditional request; the second makes it
    // 2 and finishes. The response code is only logged, so it does not alter this sequence.
    if (++m_Downloads == 1)
        Download(true);
    else
        Finish();
}

void CloudProbe::Finish()
{
    Log(Format("cloud: done at frame %d", OrvelEngine::Time::get_frameCount()));
    const int64_t now = calvex::DateTime::get_UtcNow().get_Ticks();
    // With lingerSeconds at 0 the deadline is now, and the next Update quits.
    m_QuitTicks = now + SecondsToTicks(lingerSeconds);
    if (lateEventSeconds > 0)
        m_LateTicks = now + SecondsToTicks(lateEventSeconds);
}

void CloudProbe::Update()
{
    const int64_t now = calvex::DateTime::get_UtcNow().get_Ticks();
    // Tested before the quit, so when both deadlines have passed in one frame the event is queued
    // before the service is disposed.
    if (m_LateTicks != 0 && now >= m_LateTicks)
    {
        m_LateTicks = 0;
        Log(Format("cloud: late queued %s",
                   Flag(m_Service->QueueEvent(Text("{\"n\":6}"), CloudEventFlags::HighPriority))));
    }
    if (m_QuitTicks == 0 || now < m_QuitTicks)
        return;
    // Disarmed first, so a further Update returns early and does not quit again.
    m_QuitTicks = 0;
    m_Service->Dispose();
    m_Service->Dispose();
    OrvelEngine::Application::Quit();
}

// Start, Update and OnFileSaved are registered by name; Download and Finish are called directly
// from C++ and need no entry.
void CloudProbe::Reflect(calvex::ClassBuilder<CloudProbe>& r)
{
    r.Field("eventsUrl", &CloudProbe::eventsUrl, calvex::FA::Public);
    r.Field("fileUrl", &CloudProbe::fileUrl, calvex::FA::Public);
    r.Field("lingerSeconds", &CloudProbe::lingerSeconds, calvex::FA::Public);
    r.Field("m_Service", &CloudProbe::m_Service, calvex::FA::Private);
    r.Field("m_Downloads", &CloudProbe::m_Downloads, calvex::FA::Private);
    r.Field("lateEventSeconds", &CloudProbe::lateEventSeconds, calvex::FA::Public);
    r.Field("m_QuitTicks", &CloudProbe::m_QuitTicks, calvex::FA::Private);
    r.Field("m_LateTicks", &CloudProbe::m_LateTicks, calvex::FA::Private);
    r.Method(".ctor", &CloudProbe::Ctor);
    r.Method("Start", &CloudProbe::Start);
    r.Method("Update", &CloudProbe::Update);
    r.Method("OnFileSaved", &CloudProbe::OnFileSaved);
}
} // namespace Cloud
