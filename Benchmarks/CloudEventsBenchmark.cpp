// The cloud services' event path against plain forms of the same work:
// 100,000 events of 200 bytes queued through the event handler into closed
// blocks on disk (300 a block) against fwrite of the same lines, 300 a file;
// and the upload body of 30 events against a plain std::string join.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudEventHandler.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/CloudWebService/CloudServiceConfig.h"
#include "Runtime/CloudWebService/DataDispatcher.h"
#include "Runtime/Files/FileSystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

using namespace OrvelEngine::CloudWebService;

namespace
{
constexpr int kEvents = 100000;
constexpr int kPerBlock = 300;

std::string EventText(int i)
{
    std::string text = "{\"n\":" + std::to_string(i) + ",\"pad\":\"";
    text.append(200 - text.size() - 2, 'x');
    return text + "\"}";
}

std::string MakeFolder()
{
    char folder[] = "/tmp/orvel-bench-cloud-XXXXXX";
    return mkdtemp(folder) != nullptr ? folder : "";
}

void RemoveFolder(const std::string& folder)
{
    std::system(("rm -rf '" + folder + "'").c_str());
}

void Drain(CloudJobScheduler& scheduler)
{
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    scheduler.ScheduleJob([](void* data) { static_cast<std::promise<void>*>(data)->set_value(); }, &done);
    ran.wait();
}

void QueueToBlocks(benchmark::State& state)
{
    InitializeFileSystem();
    std::vector<std::string> texts;
    for (int i = 0; i < kEvents; ++i)
        texts.push_back(EventText(i));
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string folder = MakeFolder();
        CloudJobScheduler scheduler;
        CloudEventHandler handler;
        scheduler.Start();
        handler.Initialize(folder, &scheduler);
        handler.Start("{\"app\":\"bench\"}", kPerBlock, 100000);
        state.ResumeTiming();
        for (const std::string& text : texts)
        {
            auto* event = new CloudEvent(text, 0);
            handler.QueueEvent(event);
            event->Release();
        }
        handler.Stop();
        Drain(scheduler);
        state.PauseTiming();
        scheduler.Stop();
        RemoveFolder(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void FwriteLines(benchmark::State& state)
{
    std::vector<std::string> lines;
    for (int i = 0; i < kEvents; ++i)
        lines.push_back(EventText(i) + "\n");
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string folder = MakeFolder();
        state.ResumeTiming();
        for (int first = 0; first < kEvents; first += kPerBlock)
        {
            FILE* file = fopen((folder + "/" + std::to_string(first)).c_str(), "wb");
            for (int i = first; i < first + kPerBlock && i < kEvents; ++i)
                fwrite(lines[i].data(), 1, lines[i].size(), file);
            fclose(file);
        }
        state.PauseTiming();
        RemoveFolder(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void EventsBody(benchmark::State& state)
{
    CloudServiceConfig config;
    DataBlock block;
    block.sessionHeader = "{\"app\":\"bench\",\"session\":1234567890}";
    for (int i = 0; i < 30; ++i)
    {
        auto* event = new CloudEvent(EventText(i), 0);
        block.AddEvent(event);
        event->Release();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DataDispatcher::MakeEventsBody(config, block, 30));
}

void PlainJoin(benchmark::State& state)
{
    const std::string header = "{\"app\":\"bench\",\"session\":1234567890}";
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i)
        texts.push_back(EventText(i));
    for (auto _ : state)
    {
        std::string body = "{\"header\":" + header + ",\"events\":[";
        for (size_t i = 0; i < texts.size(); ++i)
        {
            if (i != 0)
                body += ',';
            body += texts[i];
        }
        body += "]}";
        benchmark::DoNotOptimize(body);
    }
}
} // namespace

BENCHMARK(QueueToBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FwriteLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EventsBody);
BENCHMARK(PlainJoin);
