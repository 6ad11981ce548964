/*
 * Drives the dispatcher from archived block folders to recorded requests, with the job scheduler
 * on its own thread and a clock the tests move by hand. Start sets off jobs that scan the archive
 * and post the first request; each Update delivers an answer and lets the next request, retry or
 * pause follow. Tests therefore alternate Drain and Update, and read requests or files only after
 * a Drain. The last part swaps the recording client for the real web client over a fake shell, to
 * check that broken answers lead to the same retries.
 */
#include "Platform/ElapsedTime.h"
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudServiceConfig.h"
#include "Runtime/CloudWebService/DataDispatcher.h"
#include "Runtime/CloudWebService/RestClient.h"
#include "Tests/Runtime/CloudWebService/CloudTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/WebRequest/FakeWebShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace OrvelEngine::CloudWebService;
using CloudTest::Drain;

namespace
{

// The time in seconds that the dispatcher sees. It sits at file scope because the clock source is
// a lambda without captures, and it stands still unless a test adds to it.
double s_Now = 0;

TEST(CloudBodies, EventsAndDeleteFailedBodies)
{
    CloudServiceConfig config;
    DataBlock block;
    block.sessionHeader = "{\"app\":\"p1\"}";
    // The empty event is left out of the body but still uses up a place: a count of 3 covers
    // {"n":1}, the empty one and {"n":2}, so {"n":3} is not sent.
    for (const char* text : {"{\"n\":1}", "", "{\"n\":2}", "{\"n\":3}"})
    {
        auto* event = new CloudEvent(text, 0);
        block.AddEvent(event);
        event->Release();
    }
    EXPECT_EQ(DataDispatcher::MakeEventsBody(config, block, 3),
              "{\"header\":{\"app\":\"p1\"},\"events\":[{\"n\":1},{\"n\":2}]}");
    // Without a session header the "header" key is dropped entirely, which keeps the body valid
    // JSON.
    block.sessionHeader.clear();
    EXPECT_EQ(DataDispatcher::MakeEventsBody(config, block, 1), "{\"events\":[{\"n\":1}]}");

    // One field is set for each file, so the body shows that the result of "e" and the lock of "s"
    // are not mixed up. The path contains a backslash and quotes to check the JSON escaping.
    block.folderName = "1.00000000";
    block.eResult = 1;
    block.sLocked = 1;
    EXPECT_EQ(DataDispatcher::MakeDeleteFailedBody(config, block, "C:\\a \"b\""),
              "{\"events\":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":"
              "\"C:\\\\a \\\"b\\\"\",\"folder\":\"1.00000000\",\"files\":[{\"name\":\"e\",\"result\":1,"
              "\"locked\":0},{\"name\":\"s\",\"result\":0,\"locked\":1}]}}}");
    // The length is 32 even for an empty body.
    EXPECT_EQ(DataDispatcher::MakeBlockIdHeader("").size(), 32u);
    EXPECT_NE(DataDispatcher::MakeBlockIdHeader("a"), DataDispatcher::MakeBlockIdHeader("b"));
}

class DataDispatcherThreaded : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        SetElapsedTimeSource([] { return s_Now; });
        // Set again for each test, because the variable is shared and earlier tests have moved it
        // on.
        s_Now = 1000;
        // The scheduler runs before the dispatcher receives its pointer, so jobs posted from then
        // on are carried out.
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(dispatcher.Initialize(m_Folder.Path(), buffer, sizeof(buffer), &scheduler));
        config.eventsUrl = "http://collector/events";
        // Two per request unless a test changes it, so five events need three requests.
        config.maxEventsPerRequest = 2;
    }
    void TearDown() override
    {
        // The order matters: the dispatcher stops while its scheduler still runs, the scheduler
        // stops before the clock source is removed, and the base class tears down last, when no
        // job can still use the folder.
        dispatcher.Stop();
        scheduler.Stop();
        SetElapsedTimeSource(nullptr);
        FileSystemTest::TearDown();
    }
    // A block folder as an earlier run left it.
    void WriteBlock(const std::string& name, const std::string& events,
                    const std::string& session = "{\"s\":1}", const char* group = nullptr)
    {
        const std::string folder = Path(name);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(WriteTextFile(folder + "/e", events));
        ASSERT_TRUE(WriteTextFile(folder + "/s", session));
        // Without a group no "g" file is written, so the block loads with an empty group.
        if (group != nullptr)
        {
            ASSERT_TRUE(WriteTextFile(folder + "/g", group));
        }
    }
    // Frames until the dispatcher is idle with no send due, at most `frames`, the clock a second per frame.
    void RunFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            // The first drain finishes the jobs that Update depends on, the second those that
            // Update has just posted. Without the second, the idle check could look at the
            // dispatcher while its work is still queued.
            Drain(scheduler);
            dispatcher.Update();
            Drain(scheduler);
            // Being idle is not enough: a dispatcher waiting for a retry is idle too, and its
            // remaining delay tells that more is to come.
            if (dispatcher.IsIdle() && dispatcher.GetDelaySeconds() == 0)
                return;
            s_Now += 1;
        }
    }
    std::vector<std::string> Header(const char* name)
    {
        std::vector<std::string> values;
        for (const auto& request : client.Requests())
        {
            auto found = request.headers.find(name);
            values.push_back(found != request.headers.end() ? found->second : "<none>");
        }
        return values;
    }
    bool Exists(const std::string& name)
    {
        struct stat status;
        return stat(Path(name).c_str(), &status) == 0;
    }

    // Members are destroyed in reverse order, so the dispatcher goes before the client and the
    // scheduler it refers to. The dispatcher takes the client in its initializer, so the client
    // has to be declared above it.
    CloudJobScheduler scheduler;
    CloudTest::RecordingRestClient client;
    DataDispatcher dispatcher{client};
    CloudServiceConfig config;
    char buffer[16];
};

TEST_F(DataDispatcherThreaded, RequestSequences)
{
    struct Case
    {
        const char* name;
        uint32_t maxEventsPerRequest;
        std::string eventsKey;
        const char* group;
        std::vector<std::string> counts;
        std::vector<std::string> bodies;
        std::vector<std::string> urls;
    };
    const std::string url = "http://collector/events";
    // With an events key, events are wrapped and batched: five with a limit of 2 go as 2, 2 and 1,
    // and a limit of 0 puts all five in one request. With an empty key each event is a request of
    // its own, its text the whole body, whatever the limit. A group is appended to the URL as a
    // path segment.
    const Case cases[] = {
        {"five by two",
         2,
         "events",
         nullptr,
         {"2", "2", "1"},
         {"{\"header\":{\"s\":1},\"events\":[1,2]}", "{\"header\":{\"s\":1},\"events\":[3,4]}",
          "{\"header\":{\"s\":1},\"events\":[5]}"},
         {url, url, url}},
        {"no limit", 0, "events", nullptr, {"5"}, {"{\"header\":{\"s\":1},\"events\":[1,2,3,4,5]}"}, {url}},
        {"no key, no group",
         2,
         "",
         nullptr,
         {"1", "1", "1", "1", "1"},
         {"1", "2", "3", "4", "5"},
         {url, url, url, url, url}},
        {"no key, a group",
         2,
         "",
         "g",
         {"1", "1", "1", "1", "1"},
         {"1", "2", "3", "4", "5"},
         {url + "/g", url + "/g", url + "/g", url + "/g", url + "/g"}},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Client and dispatcher are new for each case, so the request list starts empty and no
        // retry or pause state is inherited.
        CloudTest::RecordingRestClient local;
        DataDispatcher sender(local);
        CloudServiceConfig settings = config;
        settings.maxEventsPerRequest = c.maxEventsPerRequest;
        settings.eventsKey = c.eventsKey;
        // Each case has its own archive, so a folder left by one case cannot be sent by the next.
        const std::string archive = Path("archive" + std::to_string(round++));
        ASSERT_EQ(mkdir(archive.c_str(), 0755), 0);
        ASSERT_TRUE(sender.Initialize(archive, buffer, sizeof(buffer), &scheduler));
        const std::string folder = archive + "/100000.00000000";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteTextFile(folder + "/e", "1\n2\n3\n4\n5\n");
        WriteTextFile(folder + "/s", "{\"s\":1}");
        if (c.group != nullptr)
            WriteTextFile(folder + "/g", c.group);
        ASSERT_TRUE(sender.Start(settings));
        // The clock stands still in this loop, so the requests have to follow each other without
        // any delay. Twenty frames are ample for the longest case of five requests.
        for (int frame = 0; frame < 20; ++frame)
        {
            Drain(scheduler);
            sender.Update();
        }
        Drain(scheduler);
        std::vector<std::string> counts, bodies, urls;
        for (const auto& request : local.Requests())
        {
            // This is the number of events in the request, not in the block: 2, 2 and 1 for the
            // first case.
            counts.push_back(request.headers.at("event_count"));
            bodies.push_back(request.body);
            urls.push_back(request.url);
            // The id comes from the body alone, so a repeated request with the same body carries
            // the same id.
            EXPECT_EQ(request.headers.at("data_block_id"), DataDispatcher::MakeBlockIdHeader(request.body));
            EXPECT_EQ(request.headers.at("Accept"), "*/*");
            EXPECT_EQ(request.headers.at("Content-Type"), "application/json");
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(urls, c.urls);
        struct stat status;
        EXPECT_NE(stat(folder.c_str(), &status), 0) << "the folder goes once every event was accepted";
        // Stopping and draining come before the end of the round, because the sender and its
        // client are locals and a queued job might still use them.
        sender.Stop();
        Drain(scheduler);
    }
}

TEST_F(DataDispatcherThreaded, RetriesWaitTheConfiguredDelaysOnTheClock)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> delays;
        std::vector<int32_t> statuses;
        std::vector<double> waits; // seconds between successive attempts
    };
    // A failure moves to the next delay before waiting, and the last entry repeats. With 5, 10 and
    // 30 the waits are 10, 30, 30 and 30; the first entry is not used here. An empty list gives 60
    // seconds each time.
    const Case cases[] = {
        {"5, 10, 30", {5, 10, 30}, {500, 500, 500, 500}, {10, 30, 30, 30}},
        {"none", {}, {500, 500}, {60, 60}},
        {"1, 2", {1, 2}, {500, 500}, {2, 2}},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CloudTest::RecordingRestClient local;
        local.statuses = c.statuses;
        DataDispatcher sender(local);
        CloudServiceConfig settings = config;
        settings.networkRetryDelays = c.delays;
        const std::string archive = Path("retry" + std::to_string(round++));
        ASSERT_EQ(mkdir(archive.c_str(), 0755), 0);
        ASSERT_TRUE(sender.Initialize(archive, buffer, sizeof(buffer), &scheduler));
        ASSERT_EQ(mkdir((archive + "/1.0").c_str(), 0755), 0);
        WriteTextFile(archive + "/1.0/e", "1\n");
        ASSERT_TRUE(sender.Start(settings));
        // The first request is sent by the jobs that Start posts, before any Update, which is why
        // its time is noted ahead of the loop.
        Drain(scheduler);
        ASSERT_EQ(local.Requests().size(), 1u);
        std::vector<double> times{s_Now};
        // Runs until there is one more request than scripted failures: four times 500 make five
        // requests and so four waits. The 400 steps are 200 seconds of clock time, more than the
        // longest case needs, and they end the loop if a retry does not come.
        for (int step = 0; step < 400 && local.Requests().size() <= c.statuses.size(); ++step)
        {
            size_t before = local.Requests().size();
            Drain(scheduler);
            sender.Update();
            Drain(scheduler);
            // The clock is moved only after this check, so the noted time is the one the
            // dispatcher saw when it sent the request.
            if (local.Requests().size() > before)
                times.push_back(s_Now);
            s_Now += 0.5;
        }
        std::vector<double> waits;
        for (size_t i = 1; i < times.size(); ++i)
            waits.push_back(times[i] - times[i - 1]);
        // A wait is seen within the half-second steps of this loop.
        ASSERT_EQ(waits.size(), c.waits.size());
        // The failure is delivered by an Update, which can come a step after the request, so a
        // wait of 10 may be measured as 10.5.
        for (size_t i = 0; i < waits.size(); ++i)
            EXPECT_NEAR(waits[i], c.waits[i], 1.0) << i;
        std::vector<std::string> retries;
        for (const auto& request : local.Requests())
            retries.push_back(request.headers.at("data_retry_count"));
        // The header counts attempts, not repeats: the first request already says 1.
        EXPECT_EQ(retries.front(), "1");
        EXPECT_EQ(retries[1], "2");
        // A retry sends the same body as the first attempt; a failure must neither drop events nor
        // regroup them.
        EXPECT_EQ(local.Requests().front().body, local.Requests().back().body);
        sender.Stop();
        Drain(scheduler);
    }
}

TEST_F(DataDispatcherThreaded, ResettingTheRetryIndexShortensAWait)
{
    config.networkRetryDelays = {5, 10, 30};
    client.statuses = {500, 500};
    WriteBlock("1.0", "1\n");
    ASSERT_TRUE(dispatcher.Start(config));
    Drain(scheduler);
    dispatcher.Update(); // the first attempt fails: a wait of 10
    EXPECT_EQ(dispatcher.GetDelaySeconds(), 10u);
    // Goes back to the first delay and applies it to the wait already running, which shortens it
    // from 10 to 5 seconds.
    dispatcher.ResetNetworkRetryIndex();
    EXPECT_EQ(dispatcher.GetDelaySeconds(), 5u);
    // Five seconds would not be enough for the original wait of 10, so the second request proves
    // that the shorter one is in force.
    s_Now += 5;
    dispatcher.Update();
    Drain(scheduler);
    EXPECT_EQ(client.Requests().size(), 2u);
}

TEST_F(DataDispatcherThreaded, TheTwentyFirstBackToBackRequestWaitsForThePause)
{
    // One event per request turns the 21 lines into 21 requests, just one more than may be sent
    // without a pause.
    config.maxEventsPerRequest = 1;
    config.continuousRequestPauseSeconds = 7;
    std::string lines;
    for (int i = 1; i <= 21; ++i)
        lines += std::to_string(i) + "\n";
    WriteBlock("1.0", lines);
    ASSERT_TRUE(dispatcher.Start(config));
    // Thirty frames would be enough for all 21 requests, but the clock does not move, so the last
    // one stays back behind the pause.
    for (int frame = 0; frame < 30; ++frame)
    {
        Drain(scheduler);
        dispatcher.Update();
    }
    Drain(scheduler);
    ASSERT_EQ(client.Requests().size(), 20u);
    // Counts the requests sent in a row, starting at 1; the pause is set once it has reached 20.
    EXPECT_EQ(Header("continuous_request").back(), "20");
    EXPECT_EQ(dispatcher.GetDelaySeconds(), 7u);
    s_Now += 7;
    RunFrames(5);
    ASSERT_EQ(client.Requests().size(), 21u);
    // The count starts again after the pause, so the 21st request is the first of a new run.
    EXPECT_EQ(Header("continuous_request").back(), "1");
}

TEST_F(DataDispatcherThreaded, TheScanDropsMarkedExpiredAndUnreadableFolders)
{
    // No limit, so each surviving block takes exactly one request and the request count tells how
    // many blocks were sent.
    config.maxEventsPerRequest = 0;
    config.archivedSessionExpirySeconds = 86400;
    WriteBlock("1.0", "marked\n");
    // The presence of "d" marks the folder as deleted; its content is empty here.
    WriteTextFile(Path("1.0/d"), "");
    WriteBlock("2.0", "old\n");
    // Has to follow WriteBlock, because creating files in the folder sets its modification time to
    // now. Two days are beyond the expiry of 86400 seconds, which is one day.
    std::system(("touch -d '2 days ago' '" + Path("2.0") + "'").c_str());
    ASSERT_EQ(mkdir(Path("3.0").c_str(), 0755), 0); // nothing in it
    WriteBlock("4.0", "fresh\n");
    ASSERT_TRUE(dispatcher.Start(config));
    RunFrames(10);
    ASSERT_EQ(client.Requests().size(), 1u);
    // The event text goes into the array as it is, without being parsed or quoted.
    EXPECT_EQ(client.Requests()[0].body, "{\"header\":{\"s\":1},\"events\":[fresh]}");
    // Only the expired folder is counted; the marked one and the empty one are removed without
    // adding to the number.
    EXPECT_EQ(Header("expired_session_dropped"), std::vector<std::string>{"1"});
    // All four are gone, for different reasons: three were dropped by the scan, and "4.0" was
    // deleted after its event had been accepted.
    for (const char* name : {"1.0", "2.0", "3.0", "4.0"})
        EXPECT_FALSE(Exists(name)) << name;
}

TEST_F(DataDispatcherThreaded, StoppedHalfWayTheBlockKeepsItsRemainingEvents)
{
    WriteBlock("1.0", "1\n2\n3\n4\n5\n");
    ASSERT_TRUE(dispatcher.Start(config));
    Drain(scheduler);
    // With a limit of 2 this request holds events 1 and 2; its answer is still outstanding.
    ASSERT_EQ(client.Requests().size(), 1u);
    // Stopped while the first request is answered: the rest is saved for a later run.
    ASSERT_TRUE(dispatcher.Stop());
    // Called on the client directly, since the dispatcher is stopped: the answer arrives between
    // Stop and the next Start.
    client.Update();
    ASSERT_TRUE(dispatcher.Start(config));
    dispatcher.Update();
    RunFrames(10);
    EXPECT_EQ(ReadTextFile(Path("1.0/e")), "<missing>");
    std::vector<std::string> bodies;
    for (const auto& request : client.Requests())
        bodies.push_back(request.body);
    // Only a lower limit is checked for the number of requests. What is fixed is the end: the last
    // request holds event 5 alone, and the events file is gone.
    ASSERT_GE(bodies.size(), 3u);
    EXPECT_EQ(bodies.back(), "{\"header\":{\"s\":1},\"events\":[5]}");
}

} // namespace

namespace
{

// Uploads through the web layer over the fake shell: a hostile answer is a failure and the same request goes
// again.
class DataDispatcherOverTransfersThreaded : public DataDispatcherThreaded
{
protected:
    // Counts the answers given and is declared before the shell, whose handler reads and advances
    // it.
    int answered = 0;
    FakeWebShell shell{[this](const FakeRequest&)
                       {
                           FakeReply reply;
                           // Picks the reply by position, not by content: requests one to three
                           // get a broken answer each, and from the fourth on the default reply is
                           // returned unchanged.
                           switch (answered++)
                           {
                           case 0: // a 200 that closes before its announced body
                               reply.pieces = {"{"};
                               reply.contentLength = 50;
                               reply.failCode = -1005;
                               reply.failText = "The network connection was lost.";
                               break;
                           case 1: // a status line without a code
                               reply.headers = {{"Status", "HTTP/1.1"}};
                               break;
                           case 2: // an entity tag that must never go back into a request
                               reply.headers = {{"ETag", std::string(10240, 'e')}};
                               break;
                           default:
                               break;
                           }
                           return reply;
                       }};
};

TEST_F(DataDispatcherOverTransfersThreaded, HostileAnswersToAnUploadAreRetried)
{
    // Captures the log output that the failed transfers cause while the test runs.
    ScopedLogCapture quiet;
    OrvelEngine::CloudWebService::WWWRestClient web;
    DataDispatcher sender(web);
    // A single entry is used for every retry, so each wait is one second, the same as the clock's
    // step per frame below.
    config.networkRetryDelays = {1};
    // A subfolder of its own, apart from the archive that the fixture's dispatcher was initialized
    // with.
    const std::string archive = Path("web");
    ASSERT_EQ(mkdir(archive.c_str(), 0755), 0);
    ASSERT_TRUE(sender.Initialize(archive, buffer, sizeof(buffer), &scheduler));
    ASSERT_EQ(mkdir((archive + "/1.0").c_str(), 0755), 0);
    WriteTextFile(archive + "/1.0/e", "{\"n\":1}\n");
    WriteTextFile(archive + "/1.0/s", "{\"s\":1}");
    ASSERT_TRUE(sender.Start(config));
    // The fake shell is the test's: its requests are read only once the worker's jobs ran.
    Drain(scheduler);
    // The shell answers first and Update then passes the answer on, so one frame can complete a
    // request. The loop stops as soon as the fourth request exists, before that one has been
    // answered.
    for (int frame = 0; frame < 40 && shell.Requests().size() < 4; ++frame)
    {
        Drain(scheduler);
        shell.Serve();
        sender.Update();
        Drain(scheduler);
        s_Now += 1;
    }
    // These frames answer the fourth request and let the deletion of the folder run. A fifth
    // request sent by mistake would also show up in the count below.
    for (int frame = 0; frame < 5; ++frame)
    {
        shell.Serve();
        sender.Update();
        Drain(scheduler);
    }
    ASSERT_EQ(shell.Requests().size(), 4u);
    std::vector<std::string> retries;
    for (const auto& request : shell.Requests())
    {
        EXPECT_EQ(request->body, "{\"header\":{\"s\":1},\"events\":[{\"n\":1}]}");
        for (const auto& [name, value] : request->headers)
            if (name == "data_retry_count")
                retries.push_back(value);
    }
    // Each broken answer is followed by exactly one new attempt, and the counter goes on across
    // the different kinds of failure.
    EXPECT_EQ(retries, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(Exists("web/1.0")) << "accepted at the fourth attempt";
    sender.Stop();
    Drain(scheduler);
}

} // namespace
