/*
 * Gives each analytics test a repeatable world: the script assemblies are loaded once, then the
 * recording, the platform values and the clock are set back before the test body runs. Sessions
 * made here take their surroundings from FixedPlatform and send through RecordingAdapter, so what
 * they do ends up in the one record behind Recorded(). The reading helpers parse that record's
 * text back into JSON for the checks.
 */
#include "Tests/Scripts/Analytics/AnalyticsFixture.h"

#include "Runtime/CloudWebService/AnalyticsBindings.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/Analytics/AnalyticsTexts.h"

using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsSession;
namespace Texts = OrvelEngine::Analytics::Texts;

void AnalyticsFixture::SetUpTestSuite()
{
    // As start-up adds them before the scripting runtime starts.
    AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterAnalyticsBindings);
    ScriptFixture::SetUpTestSuite();
    // gtest runs this for each suite built on the fixture, so an assembly that an earlier suite
    // loaded is not loaded twice.
    if (calvex::FindImage(Texts::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(OrvelEngine::Analytics::GetAnalyticsAssemblyEntry());
    if (calvex::FindImage(AnalyticsTest::kAssembly) == nullptr)
        calvex::LoadAssembly(
            calvex::AssemblyEntry{AnalyticsTest::kAssembly, &AnalyticsTest::RegisterAnalyticsTestScripts});
}

void AnalyticsFixture::SetUp()
{
    ScriptFixture::SetUp();
    Recorded() = {};
    AnalyticsTest::FixedPlatform::Set() = {};
    AnalyticsTest::ClockMs() = 1'800'000'000'000;
    AnalyticsTest::InstallClock();
}

void AnalyticsFixture::TearDown()
{
    AnalyticsTest::RemoveClock();
    ScriptFixture::TearDown();
}

Ref<AnalyticsSession> AnalyticsFixture::NewSession()
{
    return calvex::New<AnalyticsSession>(
        Ref<OrvelEngine::Analytics::IAnalyticsPlatformInfo>(calvex::New<AnalyticsTest::FixedPlatform>()));
}

Ref<AnalyticsSession> AnalyticsFixture::StartedSession(const char* appId)
{
    Ref<AnalyticsSession> session = NewSession();
    const auto outcome = session->Start(
        Text(appId),
        Ref<OrvelEngine::Analytics::ICloudServiceAdapter>(calvex::New<AnalyticsTest::RecordingAdapter>()),
        nullptr, nullptr);
    // The ASSERT form cannot stand in a function that returns a value, so a failed Start is
    // reported here and the session still goes back to the test.
    EXPECT_EQ(outcome, OrvelEngine::Analytics::AnalyticsOutcome::Done);
    return session;
}

std::vector<nlohmann::ordered_json> AnalyticsFixture::Events()
{
    std::vector<nlohmann::ordered_json> events;
    for (const std::string& text : Recorded().events)
        events.push_back(nlohmann::ordered_json::parse(text));
    return events;
}

std::vector<nlohmann::ordered_json> AnalyticsFixture::EventsOfType(const char* type)
{
    std::vector<nlohmann::ordered_json> events;
    for (nlohmann::ordered_json& event : Events())
        if (event[Texts::kKeyType] == type)
            events.push_back(event);
    return events;
}

nlohmann::json AnalyticsFixture::Stored()
{
    return nlohmann::json::parse(Recorded().files[Texts::kStoreFileName]);
}

void AnalyticsFixture::ClearEvents()
{
    // The files stay, so a session started after this still finds what an earlier one stored.
    Recorded().events.clear();
    Recorded().eventFlags.clear();
    Recorded().calls.clear();
}
