// A 4 KB remote-notification payload read into a property list and parsed
// into its record, against nlohmann's parse of the same text into its own
// tree alone.
#include "Platform/AppKitLinux/PropertyList.h"
#include "Runtime/Platform/iOS/Notifications.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
// An "aps" entry and user info of mixed kinds, repeated to about 4 KB.
std::string Payload()
{
    std::string json =
        R"({"aps": {"alert": {"body": "Your move", "show-view": true}, "badge": 7, "sound": "a.caf"})";
    for (int i = 0; json.size() < 4000; ++i)
        json += ", \"key" + std::to_string(i) + R"(": {"id": )" + std::to_string(i * 7919) +
                R"(, "score": 12.5, "on": true, "tags": ["red", "blue", 3], "name": "player )" +
                std::to_string(i) + "\"}";
    return json + "}";
}

void BM_RemotePayloadParseAndConvert(benchmark::State& state)
{
    const std::string json = Payload();
    for (auto _ : state)
    {
        appkit::PropertyList payload;
        std::string error;
        appkit::ReadJsonPropertyList(json, payload, error);
        RemoteNotificationRecord record;
        ParseRemoteNotification(record, payload);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * json.size()));
}
BENCHMARK(BM_RemotePayloadParseAndConvert);

void BM_NlohmannParseOnly(benchmark::State& state)
{
    const std::string json = Payload();
    for (auto _ : state)
    {
        nlohmann::json tree = nlohmann::json::parse(json);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * json.size()));
}
BENCHMARK(BM_NlohmannParseOnly);
} // namespace
