// The cloud services' event path against plain forms of the same work:
// 100,000 events of 200 bytes queued through the event handler into closed
// blocks on disk (300 a block) against fwrite of the same lines, 300 a file;
// the upload body of 30 events against a plain std::string join; and 100
// batches uploaded by the dispatcher (through the engine's transfers over the
// shell's libcurl connection) to a collector on 127.0.0.1, against libcurl
// posting the same bodies with the same headers.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudEventHandler.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/CloudWebService/CloudServiceConfig.h"
#include "Runtime/CloudWebService/DataDispatcher.h"
#include "Runtime/CloudWebService/RestClient.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"

#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace OrvelEngine::CloudWebService;

namespace
{
constexpr int kEvents = 100000;
constexpr int kPerBlock = 300;

std::string EventText(int i)
{
    std::string text = "{\"n\":" + std::to_string(i) + ",\"pad\":\"";
    // Pads to exactly 200 bytes, keeping 2 for the closing quote and brace. For i = 7 the prefix
    // takes 14 bytes, so 184 are added: 14 + 184 + 2 = 200. Longer numbers get less padding.
    text.append(200 - text.size() - 2, 'x');
    return text + "\"}";
}

std::string MakeFolder()
{
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array and not a string literal.
    char folder[] = "/tmp/orvel-bench-cloud-XXXXXX";
    return mkdtemp(folder) != nullptr ? folder : "";
}

void RemoveFolder(const std::string& folder)
{
    std::system(("rm -rf '" + folder + "'").c_str());
}

// Blocks until a marker job has run on the scheduler. The scheduler must be started, or the wait
// would not end. The promise lives on this stack frame and reaches the job as a plain pointer, so
// the function may not return before the job has set it.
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
            // The new event's first reference belongs to this loop and is dropped right after
            // queueing, so the event must not be touched after Release.
            auto* event = new CloudEvent(text, 0);
            handler.QueueEvent(event);
            event->Release();
        }
        // Stopping the handler and draining the scheduler are timed too, so that the result
        // includes work handed to the scheduler's jobs and not just the queueing.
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
        // 100,000 lines make 333 files of 300 and a last one of 100, which is why the inner loop
        // also checks kEvents.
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
    // The same header text as in PlainJoin, so both build a body from equal input.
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
        // The string starts without reserved space, so its growth is part of the cost. The
        // finished body has 6,088 bytes: 6,000 of events, 29 commas, 36 of header and 23 of fixed
        // text.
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

constexpr int kBatches = 100;
constexpr int kEventsPerBatch = 10;

// The collector: counts the POSTs it accepts.
struct Collector
{
    httplib::Server server;
    std::thread listener;
    // Atomic because the server's threads increment it while the benchmark thread polls it.
    std::atomic<int> posts{0};
    std::string url;

    Collector()
    {
        server.Post("/events",
                    [this](const httplib::Request&, httplib::Response& response)
                    {
                        ++posts;
                        response.set_content("{}", "application/json");
                    });
        // The system picks a free port. Binding before the thread starts means the URL is complete
        // when the constructor returns.
        const int port = server.bind_to_any_port("127.0.0.1");
        url = "http://127.0.0.1:" + std::to_string(port) + "/events";
        listener = std::thread([this] { server.listen_after_bind(); });
    }
    ~Collector()
    {
        // stop makes listen_after_bind return, which lets join finish; in the other order join
        // would wait forever.
        server.stop();
        listener.join();
    }
};

// 100 closed blocks of 10 events each, one batch a block.
void WriteBlocks(const std::string& archive)
{
    // The events file of a block has one event per line, 10 lines of 201 bytes, so its 2,010 bytes
    // are below the size of the buffer given to the dispatcher.
    std::string events;
    for (int i = 0; i < kEventsPerBatch; ++i)
        events += EventText(i) + "\n";
    for (int block = 0; block < kBatches; ++block)
    {
        // Numbering from 1000 gives all the folder names the same length, so their text order is
        // also their numeric order.
        const std::string folder = archive + "/" + std::to_string(1000 + block) + ".0";
        mkdir(folder.c_str(), 0755);
        FILE* file = fopen((folder + "/e").c_str(), "wb");
        fwrite(events.data(), 1, events.size(), file);
        fclose(file);
        file = fopen((folder + "/s").c_str(), "wb");
        fputs("{\"app\":\"bench\"}", file);
        fclose(file);
    }
}

void DispatcherUploads(benchmark::State& state)
{
    InitializeFileSystem();
    appkit::RunLoop::Main().Reset();
    // The current table is read, changed in one field and set again, which leaves the other
    // callbacks as they were.
    ShellCallbacks callbacks = GetShellCallbacks();
    callbacks.webConnection = &ShellWebConnectionTable();
    SetShellCallbacks(callbacks);
    RegisterWebRequestSubsystem();
    Collector collector;
    CloudServiceConfig config;
    // Equal to the number of events in a block, so that one block makes one request and 100 posts
    // mean that all blocks have arrived.
    config.maxEventsPerRequest = kEventsPerBatch;
    config.maxContinuousRequests = 0;
    config.archivedSessionExpirySeconds = 0;
    config.eventsUrl = collector.url;
    config.networkRetryDelays = {1};
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string folder = MakeFolder();
        WriteBlocks(folder);
        // Must be cleared before the dispatcher starts: with the count of the last iteration still
        // there, the polling loop would end at once.
        collector.posts = 0;
        CloudJobScheduler scheduler;
        scheduler.Start();
        // The client and the scheduler are declared before the dispatcher that uses them, so they
        // are destroyed after it.
        WWWRestClient client;
        DataDispatcher dispatcher(client);
        static char buffer[4096];
        dispatcher.Initialize(folder, buffer, sizeof(buffer), &scheduler);
        state.ResumeTiming();
        dispatcher.Start(config);
        // The player's loop: the dispatcher polls its transfer once a frame.
        while (collector.posts < kBatches)
        {
            appkit::RunLoop::Main().RunPendingWork();
            dispatcher.Update();
            std::this_thread::yield();
        }
        state.PauseTiming();
        dispatcher.Stop();
        // The collector counts a post before its response has gone out, so the last transfer can
        // still be open when the timing stops. These rounds keep the run loop, the dispatcher and
        // the scheduler turning before the scheduler is stopped.
        for (int i = 0; i < 100; ++i)
        {
            appkit::RunLoop::Main().RunPendingWork();
            dispatcher.Update();
            Drain(scheduler);
        }
        scheduler.Stop();
        RemoveFolder(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatches);
}

void CurlUploads(benchmark::State& state)
{
    Collector collector;
    CloudServiceConfig config;
    DataBlock block;
    block.sessionHeader = "{\"app\":\"bench\"}";
    for (int i = 0; i < kEventsPerBatch; ++i)
    {
        auto* event = new CloudEvent(EventText(i), 0);
        block.AddEvent(event);
        event->Release();
    }
    const std::string body = DataDispatcher::MakeEventsBody(config, block, kEventsPerBatch);
    // One handle serves all the requests, so libcurl can reuse its connection to the collector.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, collector.url.c_str());
    // The callback discards the response; returning the full size tells libcurl that everything
    // was taken, while another number would fail the transfer. The plus sign turns the lambda into
    // a function pointer, which a variadic call needs.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    for (auto _ : state)
    {
        for (int batch = 0; batch < kBatches; ++batch)
        {
            // The same headers as the dispatcher's, the block id hashed per request as it does.
            const std::string id = "data_block_id: " + DataDispatcher::MakeBlockIdHeader(body);
            curl_slist* headers = nullptr;
            for (const char* header : {"Content-Type: application/json", "Accept: */*", "event_count: 10",
                                       "data_retry_count: 1", "expired_session_dropped: 0", id.c_str()})
                headers = curl_slist_append(headers, header);
            // libcurl keeps only the pointer to the list, so the list is freed after the request
            // and replaced before the next one.
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // The body is not copied either and has to outlive the transfer; the size must be
            // passed as a long.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
            if (curl_easy_perform(curl) != CURLE_OK)
                state.SkipWithError("a POST failed");
            curl_slist_free_all(headers);
        }
    }
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations() * kBatches);
}
} // namespace

BENCHMARK(QueueToBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FwriteLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EventsBody);
BENCHMARK(PlainJoin);
// Much of the work happens on other threads or is spent waiting, which the main thread's CPU time
// would not show, so wall time is used.
BENCHMARK(DispatcherUploads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CurlUploads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
