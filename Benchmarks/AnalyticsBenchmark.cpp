// The analytics client's two hot paths against nlohmann-json doing the same
// work alone: a named event of 10 parameters reported by the session up to
// the JSON text it queues (its checks, the hourly count in the store, the
// event's fields and the text), against building that text with nlohmann's
// ordered object; and a settings store read from a 10 KB JSON file, against
// nlohmann's parse of the same text.
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/Analytics/AnalyticsSession.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Scripts/Analytics/AnalyticsTestScripts.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <string>

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsSession;
using OrvelEngine::Analytics::JsonSettingsStore;
using Fields = OrvelEngine::Analytics::AnalyticsEvent::Fields;
namespace Texts = OrvelEngine::Analytics::Texts;

void SetUpOnce()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(OrvelEngine::Analytics::GetAnalyticsAssemblyEntry());
    calvex::LoadAssembly(
        calvex::AssemblyEntry{AnalyticsTest::kAssembly, &AnalyticsTest::RegisterAnalyticsTestScripts});
    AnalyticsTest::InstallClock();
}

std::string Parameter(int i)
{
    return "value number " + std::to_string(i);
}

void ReportNamedEventToQueuedJson(benchmark::State& state)
{
    SetUpOnce();
    calvex::InvocationScope invocation;
    Ref<AnalyticsSession> session = calvex::New<AnalyticsSession>(
        Ref<OrvelEngine::Analytics::IAnalyticsPlatformInfo>(calvex::New<AnalyticsTest::FixedPlatform>()));
    session->Start(
        calvex::String::FromUtf8("p1"),
        Ref<OrvelEngine::Analytics::ICloudServiceAdapter>(calvex::New<AnalyticsTest::RecordingAdapter>()),
        nullptr, nullptr);
    session->m_Config->m_NamedEventsPerHour = INT_MAX;
    Ref<Fields> parameters = Fields::New();
    for (int i = 0; i < 10; ++i)
        parameters->Set(calvex::String::FromUtf8("key" + std::to_string(i)),
                        Ref<MObject>(calvex::String::FromUtf8(Parameter(i))));
    const Ref<calvex::String> name = calvex::String::FromUtf8("level_complete");
    auto& recorded = AnalyticsTest::RecordingAdapter::Recorded();
    int64_t reported = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(session->ReportNamedEvent(name, parameters));
        // The recording adapter keeps each text; forgetting them keeps the loop's memory flat.
        recorded.events.clear();
        recorded.eventFlags.clear();
        recorded.calls.clear();
        // The player frees released objects once a frame: here once every 100 events.
        if (++reported % 100 == 0)
            calvex::ScriptingFrameSafePoint();
    }
    AnalyticsTest::RecordingAdapter::Recorded() = {};
}
BENCHMARK(ReportNamedEventToQueuedJson);

void NlohmannNamedEventJson(benchmark::State& state)
{
    for (auto _ : state)
    {
        nlohmann::ordered_json event;
        event[Texts::kKeyType] = Texts::kTypeNamed;
        event[Texts::kKeyTime] = AnalyticsTest::ClockMs();
        event[Texts::kKeyName] = "level_complete";
        nlohmann::ordered_json parameters;
        for (int i = 0; i < 10; ++i)
            parameters["key" + std::to_string(i)] = Parameter(i);
        event[Texts::kKeyParameters] = std::move(parameters);
        benchmark::DoNotOptimize(event.dump());
    }
}
BENCHMARK(NlohmannNamedEventJson);

// About 10 KB: numbers, texts and a few lists, as a store of many values is.
std::string StoreText()
{
    nlohmann::ordered_json store;
    for (int i = 0; store.dump().size() < 10000; ++i)
    {
        const std::string key = "value_" + std::to_string(i);
        if (i % 3 == 0)
            store[key] = int64_t(1800000000000) + i;
        else if (i % 3 == 1)
            store[key] = "text of value " + std::to_string(i);
        else
            store[key] = nlohmann::ordered_json::array({i, i + 1, i + 2});
    }
    return store.dump();
}

void SettingsStoreFromText(benchmark::State& state)
{
    SetUpOnce();
    calvex::InvocationScope invocation;
    const Ref<calvex::String> text = calvex::String::FromUtf8(StoreText());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(calvex::New<JsonSettingsStore>(text));
        calvex::ScriptingFrameSafePoint();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text->Length());
}
BENCHMARK(SettingsStoreFromText);

void NlohmannParse(benchmark::State& state)
{
    const std::string text = StoreText();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(NlohmannParse);
} // namespace
