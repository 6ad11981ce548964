#pragma once

#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/Analytics/AnalyticsSession.h"
#include "Tests/Scripts/Analytics/AnalyticsTestScripts.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The script fixture with the analytics client and its test doubles loaded, the recording cleared and
// the test clock installed.
class AnalyticsFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static AnalyticsTest::RecordingAdapter::Record& Recorded()
    {
        return AnalyticsTest::RecordingAdapter::Recorded();
    }
    static calvex::Ref<calvex::String> Text(const std::string& text)
    {
        return calvex::String::FromUtf8(text);
    }
    // A session over the fixed platform, and one started for app "p1" on the recording adapter.
    static calvex::Ref<OrvelEngine::Analytics::AnalyticsSession> NewSession();
    static calvex::Ref<OrvelEngine::Analytics::AnalyticsSession> StartedSession(const char* appId = "p1");
    // The queued events, parsed; and those of one type.
    static std::vector<nlohmann::ordered_json> Events();
    static std::vector<nlohmann::ordered_json> EventsOfType(const char* type);
    // The store file as JSON.
    static nlohmann::json Stored();
    static void ClearEvents();
};
