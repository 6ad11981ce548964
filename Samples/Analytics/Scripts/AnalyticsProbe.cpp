/*
 * Makes a fixed series of analytics calls, logs the number of each outcome, and quits after a
 * delay. Start sets the deadline in m_QuitTicks before the first call, so the time the calls take
 * counts towards the delay; Update only compares the clock with it.
 */
#include "AnalyticsProbe.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/DateTime.h"
#include "Scripts/Analytics/AnalyticsFacade.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <string>

using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsFacade;
using OrvelEngine::Analytics::AnalyticsOutcome;
using Fields = OrvelEngine::Analytics::AnalyticsEvent::Fields;

namespace
{
Ref<calvex::String> Text(const std::string& text)
{
    return calvex::String::FromUtf8(text);
}

void Log(const char* name, AnalyticsOutcome outcome)
{
    // The outcome is logged as its integer value, so a line reads "analytics: vector" followed by
    // a number.
    OrvelEngine::Debug::Log(
        Ref<MObject>(Text(std::string("analytics: ") + name + " " + std::to_string(int32_t(outcome)))));
}

// count parameters "k0".. of valueLength characters each.
Ref<Fields> Parameters(int count, size_t valueLength)
{
    Ref<Fields> parameters = Fields::New();
    for (int i = 0; i < count; ++i)
        parameters->Set(Text("k" + std::to_string(i)), Ref<MObject>(Text(std::string(valueLength, 'v'))));
    return parameters;
}
} // namespace

namespace AnalyticsProbe
{
void AnalyticsProbe::Reflect(calvex::ClassBuilder<AnalyticsProbe>& r)
{
    r.Field("lingerSeconds", &AnalyticsProbe::lingerSeconds, calvex::FA::Public);
    r.Field("m_QuitTicks", &AnalyticsProbe::m_QuitTicks, calvex::FA::Private);
    r.Method(".ctor", &AnalyticsProbe::Ctor);
    r.Method("Start", &AnalyticsProbe::Start);
    r.Method("Update", &AnalyticsProbe::Update);
}

void AnalyticsProbe::Ctor()
{
    lingerSeconds = 0;
    m_QuitTicks = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void AnalyticsProbe::Start()
{
    // A tick is 100 nanoseconds, so 2.5 seconds adds 25,000,000 ticks. The product is taken in
    // double because a float holds whole numbers exactly only up to 16,777,216, under 1.7 seconds
    // of ticks.
    m_QuitTicks = calvex::DateTime::get_UtcNow().get_Ticks() + int64_t(double(lingerSeconds) * 1e7);
    Log("eleven", AnalyticsFacade::ReportNamedEvent(Text("probe"), Parameters(11, 1)));
    // Ten keys of two characters and values of 48, one of them 49: 501 characters.
    Ref<Fields> long501 = Parameters(10, 48);
    // Lengthens one value by a character: 20 for the keys, 9 times 48 and 49 make 501, where the
    // parameters as built come to 500.
    long501->Set(Text("k0"), Ref<MObject>(Text(std::string(49, 'v'))));
    Log("long", AnalyticsFacade::ReportNamedEvent(Text("probe"), long501));
    Ref<Fields> vector = Fields::New();
    vector->Set(Text("where"),
                Ref<MObject>(calvex::Boxed<OrvelEngine::Vector3>::New(OrvelEngine::Vector3{1, 2, 3}).Get()));
    Log("vector", AnalyticsFacade::ReportNamedEvent(Text("probe"), vector));
    int accepted = 0;
    AnalyticsOutcome outcome = AnalyticsOutcome::Done;
    // Stops at the first outcome other than Done, or after 101 calls if none is refused. A refused
    // call is not counted: if the 101st is the first refusal, the log says "named 100 then" and
    // its outcome.
    for (int i = 0; i < 101 && outcome == AnalyticsOutcome::Done; ++i)
    {
        outcome = AnalyticsFacade::ReportNamedEvent(Text("probe_event"), nullptr);
        accepted += outcome == AnalyticsOutcome::Done ? 1 : 0;
    }
    Log(("named " + std::to_string(accepted) + " then").c_str(), outcome);
    Log("text", AnalyticsFacade::SetUserText(Text("player")));
    // Repeats the same value on purpose, so the log shows whether a second call is answered
    // differently.
    Log("text again", AnalyticsFacade::SetUserText(Text("player")));
    Log("choice", AnalyticsFacade::SetUserChoice(7));
    Log("number", AnalyticsFacade::SetUserNumber(3));
    // The amount is parsed from text because 0.99 has no exact binary floating-point form, while a
    // decimal holds it exactly.
    Log("amount", AnalyticsFacade::ReportAmount(Text("gem"), *calvex::Decimal::Parse("0.99"), Text("EUR")));
    Log("amount no unit", AnalyticsFacade::ReportAmount(Text("gem"), *calvex::Decimal::Parse("1"), Text("")));
}

void AnalyticsProbe::Update()
{
    // With lingerSeconds at 0 the deadline is the time of Start, so the first Update normally
    // quits. Once the deadline has passed, each further Update asks again until the player stops.
    if (calvex::DateTime::get_UtcNow().get_Ticks() >= m_QuitTicks)
        OrvelEngine::Application::Quit();
}
} // namespace AnalyticsProbe
