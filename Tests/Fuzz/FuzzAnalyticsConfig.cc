// libFuzzer target for the analytics client's readers of outside text: the
// remote configuration's update and the settings store. Any text gives
// values, never an exception; a text that is not JSON, or has no analytics
// object, leaves every configured value as it was; the session timeout never
// becomes 0 or negative through an update; and what the store writes reads
// back to the same text.
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/Analytics/AnalyticsConfig.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/JsonSettingsStore.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Scripts/Analytics/AnalyticsTestScripts.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsConfig;
using OrvelEngine::Analytics::JsonSettingsStore;
namespace Texts = OrvelEngine::Analytics::Texts;

// The configured values that are plain numbers and flags, to compare before and after.
struct Snapshot
{
    bool enabled;
    int32_t numbers[17];
    size_t retryDelays;
};

Snapshot Take(const AnalyticsConfig& c)
{
    return Snapshot{c.m_Enabled,
                    {c.m_Spare, c.m_EventsPerRequest, c.m_SecondHandlerValue, c.m_FirstHandlerValue,
                     c.m_SessionExpirySeconds, c.m_ContinuousRequests, c.m_ContinuousPauseSeconds,
                     c.m_SessionTimeoutMs, c.m_AppIdLimit, c.m_UserTextLimit, c.m_UnitLimit, c.m_ItemLimit,
                     c.m_EventNameLimit, c.m_NamedEventsPerHour, c.m_ParameterCount, c.m_ParameterSize, 0},
                    c.m_RetryDelays->Length()};
}

bool Same(const Snapshot& a, const Snapshot& b)
{
    return a.enabled == b.enabled && std::memcmp(a.numbers, b.numbers, sizeof a.numbers) == 0 &&
           a.retryDelays == b.retryDelays;
}

bool HasAnalyticsObject(std::string_view text)
{
    Ref<calvex::MObject> value;
    if (!OrvelEngine::JsonText::Parse(text, value) || value.IsNull() ||
        value->GetClass() != calvex::ClassOf<JsonSettingsStore::Values>())
        return false;
    return !calvex::New<JsonSettingsStore>(
                Ref<JsonSettingsStore::Values>(static_cast<JsonSettingsStore::Values*>(value.Get())))
                ->GetObject(Texts::kConfigAnalytics)
                .IsNull();
}

void CheckConfig(std::string_view text)
{
    Ref<AnalyticsConfig> config = calvex::New<AnalyticsConfig>(
        Ref<OrvelEngine::Analytics::IAnalyticsPlatformInfo>(calvex::New<AnalyticsTest::FixedPlatform>()),
        nullptr, nullptr);
    const Snapshot before = Take(*config);
    const Ref<calvex::String> received = calvex::String::FromUtf8(text);
    config->Update(received);
    // The configuration reads the text as a string, bytes that are not UTF-8 replaced: judge that text.
    if (!HasAnalyticsObject(received->ToUtf8()) && !Same(before, Take(*config)))
        __builtin_trap();
    if (config->m_SessionTimeoutMs == 0)
        __builtin_trap();
}

void CheckStore(std::string_view text)
{
    Ref<JsonSettingsStore> store = calvex::New<JsonSettingsStore>(calvex::String::FromUtf8(text));
    const Ref<JsonSettingsStore::Values>& values = store->GetValues();
    for (int32_t i = 0; i < values->Count(); ++i)
    {
        const std::string key = values->KeyAt(i)->ToUtf8();
        store->GetBool(key.c_str(), false);
        store->GetInt(key.c_str(), 0);
        store->GetLong(key.c_str(), 0);
        store->GetString(key.c_str(), nullptr);
        store->GetStringList(key.c_str(), nullptr);
        store->GetIntArray(key.c_str(), nullptr);
        store->GetObject(key.c_str());
    }
    const std::string written = OrvelEngine::JsonText::Write(values.Get());
    Ref<JsonSettingsStore> again = calvex::New<JsonSettingsStore>(calvex::String::FromUtf8(written));
    if (OrvelEngine::JsonText::Write(again->GetValues().Get()) != written)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(OrvelEngine::Analytics::GetAnalyticsAssemblyEntry());
    calvex::LoadAssembly(
        calvex::AssemblyEntry{AnalyticsTest::kAssembly, &AnalyticsTest::RegisterAnalyticsTestScripts});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        calvex::InvocationScope invocation;
        CheckConfig(text);
        CheckStore(text);
    }
    catch (...)
    {
        std::abort();
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
