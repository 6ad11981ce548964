// The analytics client's configuration download end to end: the session over the real adapter, the
// engine's cloud service and its file downloader, against scripted servers on 127.0.0.1 that answer
// the configuration request badly. Frames run as the player runs them: the shell's run loop, the
// scripts' passes and the cloud services' hook.
#include "Tests/Scripts/Analytics/AnalyticsFixture.h"

#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Runtime/CloudWebService/CloudServiceBindings.h"
#include "Runtime/CloudWebService/CloudServiceHandler.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/ApplicationFolders.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/CloudServiceAdapter.h"
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsOutcome;
using OrvelEngine::Analytics::AnalyticsSession;
using OrvelEngine::Analytics::CloudServiceAdapter;
using OrvelEngine::Analytics::ICloudServiceAdapter;
using OrvelEngine::CloudWebService::CloudServiceHandler;
namespace Texts = OrvelEngine::Analytics::Texts;

// Nothing is uploaded in these runs (a block closes after 300 events or seconds): no server listens.
constexpr const char* kEventUrl = "http://127.0.0.1:9/events";

// The length is taken from body, so an answer built here is complete as HTTP whatever the body
// holds. head must be whole header lines, each with its own line end, or empty. Cases that need a
// wrong length or another status write their text out by hand.
std::string Answer(const std::string& head, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// Runs in one test share m_AppId and the handler, so what one session stores is what the next one
// starts from. The tests read and overwrite those files through the handler, beside the session.
class AnalyticsConfigServerThreaded : public AnalyticsFixture
{
protected:
    static void SetUpTestSuite()
    {
        // As the cloud services' class registration does before the scripting runtime starts.
        AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterCloudServiceBindings);
        AnalyticsFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        AnalyticsFixture::SetUp();
        appkit::RunLoop::Main().Reset();
        // The saved copy goes back in TearDown. The table installed here differs from it in the
        // web connection alone, so the other callbacks stay as the base fixture left them.
        m_SavedCallbacks = GetShellCallbacks();
        ShellCallbacks callbacks = m_SavedCallbacks;
        callbacks.webConnection = &ShellWebConnectionTable();
        SetShellCallbacks(callbacks);
        RegisterWebRequestSubsystem();
        InitializeFileSystem();
        m_Services = static_cast<CloudWebServicesManager*>(
            Object::Produce(CloudWebServicesManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kCloudWebServicesManagerSlot, m_Services);
        // FramesUntilDownloaded watches this handler's download count, and StoredFile reads
        // through it.
        m_Handler =
            m_Services->GetOrCreateCloudServiceHandler(OrvelEngine::CloudWebService::kCloudServiceAnalytics);
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process get the same name, so the removal in TearDown is what lets the
        // next one begin without a stored tag.
        m_AppId = "analytics-server-" + std::to_string(getpid());
        // The address and the 5 events per request are the values later checks look for, to tell
        // that this configuration is still in force. With kEventUrl filled in, the text is 104
        // bytes long.
        m_Good = R"({"analytics":{"event_url":")" + std::string(kEventUrl) +
                 R"(","upload":{"dispatcher":{"events_per_request":5}}}})";
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own Stop, so all sessions are stopped here,
        // including those already stopped. Sessions go first, then the adapters' services, then
        // the manager behind them.
        for (const Ref<AnalyticsSession>& session : m_Sessions)
            session->Stop();
        for (const Ref<CloudServiceAdapter>& adapter : m_Adapters)
            adapter->m_Service->Dispose();
        m_Sessions.clear();
        m_Adapters.clear();
        DestroyObjectInstance(m_Services);
        GetManagerTable().SetManager(kCloudWebServicesManagerSlot, nullptr);
        // The folder ends in m_AppId, so other applications' data under the same parent is left
        // alone.
        std::system(("rm -rf '" + std::string(GetPersistentDataFolder().c_str()) + "/Orvel/" + m_AppId + "'")
                        .c_str());
        SetShellCallbacks(m_SavedCallbacks);
        appkit::RunLoop::Main().Reset();
        AnalyticsFixture::TearDown();
    }

    // A run of the client: a session started over a new adapter, its configuration asked of url.
    Ref<AnalyticsSession> Run(const std::string& url)
    {
        // Each run gets its own adapter, as a restarted player would; only the stored files carry
        // over. Both objects are also kept in the fixture so that TearDown can reach them.
        Ref<CloudServiceAdapter> adapter = calvex::New<CloudServiceAdapter>();
        m_Adapters.push_back(adapter);
        Ref<AnalyticsSession> session = NewSession();
        m_Sessions.push_back(session);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(
            session->Start(Text(m_AppId), Ref<ICloudServiceAdapter>(adapter), Text(url), Text(kEventUrl)),
            AnalyticsOutcome::Done);
        return session;
    }
    // Frames until the download ended (false after 10 s); each frame also sets the user number (an event the
    // first time), which must be taken while the answer is still coming.
    bool FramesUntilDownloaded(AnalyticsSession& session)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The download must already be counted when Run returns: with a count of zero on entry
        // this returns true without running a frame.
        while (m_Handler->GetDownloadCount() != 0)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            appkit::RunLoop::Main().RunPendingWork();
            RunFrame();
            CallPlayerLoopHook(kHookCloudServices);
            EXPECT_EQ(session.SetUserNumber(7), AnalyticsOutcome::Done);
            ++m_Frames;
            // The pause gives the server time to send and bounds the frame rate: at 5 ms or more a
            // frame, the 10 s limit allows about 2000 frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::string StoredFile(const char* name)
    {
        // The result of RestoreFile is not looked at; content starts empty, and the callers
        // compare the text itself.
        std::string content;
        m_Handler->RestoreFile(name, content);
        return content;
    }
    std::string StoredTag()
    {
        const nlohmann::json values =
            nlohmann::json::parse(StoredFile(Texts::kStoreFileName), nullptr, false);
        return values.is_object() && values.contains(Texts::kKeyConfigETag) ? values[Texts::kKeyConfigETag]
                                                                            : "<none>";
    }

    ShellCallbacks m_SavedCallbacks;
    // Held as a plain pointer: TearDown destroys the object and empties its slot in the manager
    // table.
    CloudWebServicesManager* m_Services = nullptr;
    CloudServiceHandler* m_Handler = nullptr;
    std::string m_AppId;
    std::string m_Good;
    std::vector<Ref<AnalyticsSession>> m_Sessions;
    std::vector<Ref<CloudServiceAdapter>> m_Adapters;
    // Counts on from one download to the next; a test that checks it sets it to zero first.
    int m_Frames = 0;
};

TEST_F(AnalyticsConfigServerThreaded, HostileAnswersLeaveTheStoredConfigurationAndItsTagAsTheyWere)
{
    // A first run stores the good configuration under its tag.
    {
        ScriptedServer server({{Answer("ETag: \"c1\"\r\n", m_Good)}});
        Ref<AnalyticsSession> session = Run(server.URL("/config"));
        ASSERT_TRUE(FramesUntilDownloaded(*session));
        server.Join();
        // Nothing is stored yet, so there is no tag to ask with.
        EXPECT_EQ(server.request.find("If-None-Match"), std::string::npos);
        ASSERT_EQ(StoredFile(Texts::kConfigFileName), m_Good);
        ASSERT_EQ(StoredTag(), "\"c1\"");
        ASSERT_EQ(session->m_Config->m_EventsPerRequest, 5);
        session->Stop();
    }
    // Read once the first session has stopped, so this is the settled state that the cases below
    // are put back to.
    const std::string storedValues = StoredFile(Texts::kStoreFileName);
    // The brackets balance, so this is well-formed JSON of 200,000 characters. What it tries is
    // the nesting depth, and its outermost value is an array, not an object.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The header announces 400 bytes, but the twelve pieces of 8 bring 96 of the 104 in m_Good.
    // The body is therefore short of its announced length, and its JSON is unfinished as well.
    std::vector<ScriptedServer::Step> slow = {
        {"HTTP/1.1 200 OK\r\nETag: \"c2\"\r\nContent-Length: 400\r\n\r\n"}};
    for (int i = 0; i < 12; ++i)
        slow.push_back({m_Good.substr(i * 8, 8), 100});
    // Most cases carry the tag "c2", so finding it stored afterwards would show that a bad answer
    // was taken. Half of m_Good comes with a matching length, so the transfer is whole and the
    // JSON broken; the body cut short is the reverse, 104 good bytes out of 1000 announced. The
    // control character's literal is split because "\x012" would be read as one escape.
    const struct
    {
        const char* name;
        // An empty list makes the server close without sending anything.
        std::vector<ScriptedServer::Step> steps;
    } cases[] = {
        {"not JSON", {{Answer("ETag: \"c2\"\r\n", "<html>busy</html>")}}},
        {"JSON cut short", {{Answer("ETag: \"c2\"\r\n", m_Good.substr(0, m_Good.size() / 2))}}},
        {"a body cut short", {{"HTTP/1.1 200 OK\r\nETag: \"c2\"\r\nContent-Length: 1000\r\n\r\n" + m_Good}}},
        {"a JSON array", {{Answer("ETag: \"c2\"\r\n", "[" + m_Good + "]")}}},
        {"100,000 levels deep", {{Answer("ETag: \"c2\"\r\n", deep)}}},
        {"an empty body", {{Answer("ETag: \"c2\"\r\n", "")}}},
        {"an ETag holding a control character",
         {{Answer("ETag: \"c\x01"
                  "2\"\r\n",
                  m_Good)}}},
        {"no JSON under the tag asked about", {{Answer("ETag: \"c1\"\r\n", "<html>busy</html>")}}},
        {"a server error carrying a tag",
         {{"HTTP/1.1 500 Internal Server Error\r\nETag: \"c2\"\r\nContent-Length: 2\r\n\r\n{}"}}},
        {"a slow answer that stops", slow},
        {"closed before answering", {}},
        {"4 GiB announced", {{"HTTP/1.1 200 OK\r\nETag: \"c2\"\r\nContent-Length: 4294967296\r\n\r\n{}"}}},
    };
    for (const auto& c : cases)
    {
        // Each run starts from what the first left.
        ASSERT_TRUE(m_Handler->SaveFile(Texts::kConfigFileName, m_Good));
        ASSERT_TRUE(m_Handler->SaveFile(Texts::kStoreFileName, storedValues));
        ScriptedServer server(c.steps);
        Ref<AnalyticsSession> session = Run(server.URL("/config"));
        m_Frames = 0;
        ASSERT_TRUE(FramesUntilDownloaded(*session)) << c.name;
        server.Join();
        // Shows that the run did start from the stored tag; without this, the checks below could
        // pass on a run that had ignored the store.
        EXPECT_NE(server.request.find("If-None-Match: \"c1\"\r\n"), std::string::npos) << c.name;
        // The message reads element 0 safely, since it is evaluated only when the list is not
        // empty.
        EXPECT_TRUE(Exceptions().empty()) << c.name << ": " << Exceptions()[0].message;
        EXPECT_EQ(StoredFile(Texts::kConfigFileName), m_Good) << c.name;
        // File and tag have to stay a pair. Were "c2" stored beside the old text, the next request
        // would ask about "c2", and a 304 answer would keep the old configuration in use.
        EXPECT_EQ(StoredTag(), "\"c1\"") << c.name;
        EXPECT_EQ(session->m_State, AnalyticsSession::kRunning) << c.name;
        EXPECT_EQ(session->m_Config->m_EventsPerRequest, 5) << c.name;
        EXPECT_EQ(session->m_Config->m_EventUrl->ToUtf8(), kEventUrl) << c.name;
        // Fatal, because the next check reads through this reference.
        ASSERT_FALSE(session->m_DispatcherConfig.IsNull()) << c.name << ": the dispatcher started";
        EXPECT_EQ(session->m_DispatcherConfig->m_MaxEventsPerDispatch, 5) << c.name;
        EXPECT_EQ(session->ReportNamedEvent(Text("after"), nullptr), AnalyticsOutcome::Done) << c.name;
        // Only the slow case has more than two steps: its header and twelve pieces make 13. Over
        // 100 frames of at least 5 ms each means that the player kept running for half a second or
        // more during the download.
        if (c.steps.size() > 2)
        {
            EXPECT_GT(m_Frames, 100) << c.name << ": frames went on while bytes trickled in";
        }
        session->Stop();
    }

    // A carriage return ends a header line where it stands: what follows it is a header of its own and
    // never part of the tag sent back.
    ASSERT_TRUE(m_Handler->SaveFile(Texts::kStoreFileName, storedValues));
    {
        ScriptedServer server({{Answer("ETag: \"c2\"\rX-Evil: 1\r\n", m_Good)}});
        Ref<AnalyticsSession> session = Run(server.URL("/config"));
        ASSERT_TRUE(FramesUntilDownloaded(*session));
        server.Join();
        // The body equals the file already stored, so the tag moving from "c1" to "c2" is what
        // shows that this answer was accepted.
        EXPECT_EQ(StoredTag(), "\"c2\"");
        session->Stop();
    }
    // A 304 answer has no body, so the configuration checked at the end has to come from the
    // stored file.
    ScriptedServer next({{"HTTP/1.1 304 Not Modified\r\nETag: \"c2\"\r\n\r\n"}});
    Ref<AnalyticsSession> session = Run(next.URL("/config"));
    ASSERT_TRUE(FramesUntilDownloaded(*session));
    next.Join();
    EXPECT_NE(next.request.find("If-None-Match: \"c2\"\r\n"), std::string::npos) << next.request;
    EXPECT_EQ(next.request.find("X-Evil"), std::string::npos) << next.request;
    EXPECT_EQ(StoredFile(Texts::kConfigFileName), m_Good);
    EXPECT_EQ(session->m_Config->m_EventsPerRequest, 5);
}

TEST_F(AnalyticsConfigServerThreaded, AnObjectOfBadEntriesIsTakenWithoutChangingTheValues)
{
    {
        ScriptedServer server({{Answer("ETag: \"c1\"\r\n", m_Good)}});
        Ref<AnalyticsSession> session = Run(server.URL("/config"));
        ASSERT_TRUE(FramesUntilDownloaded(*session));
        server.Join();
        session->Stop();
    }
    const std::string storedValues = StoredFile(Texts::kStoreFileName);
    // The first number is too large even for 64 bits, the second is just above the 32-bit range,
    // and the third body gives both entries the wrong type. All three are still well-formed JSON
    // objects.
    const std::string bodies[] = {
        R"({"analytics":{"upload":{"dispatcher":{"events_per_request":99999999999999999999}}}})",
        R"({"analytics":{"upload":{"dispatcher":{"events_per_request":4294967301}}}})",
        R"({"analytics":{"event_url":5,"upload":{"dispatcher":{"events_per_request":"many"}}}})",
    };
    for (const std::string& body : bodies)
    {
        ASSERT_TRUE(m_Handler->SaveFile(Texts::kConfigFileName, m_Good));
        ASSERT_TRUE(m_Handler->SaveFile(Texts::kStoreFileName, storedValues));
        ScriptedServer server({{Answer("ETag: \"c2\"\r\n", body)}});
        // The good configuration is what this run starts from; the entries it cannot use leave its values.
        Ref<AnalyticsSession> session = Run(server.URL("/config"));
        ASSERT_TRUE(FramesUntilDownloaded(*session)) << body;
        server.Join();
        EXPECT_TRUE(Exceptions().empty()) << body;
        // Unlike the answers in the test above, a JSON object replaces the stored file and its tag
        // even when none of its entries can be used. The running session's values are a separate
        // matter, checked next.
        EXPECT_EQ(StoredFile(Texts::kConfigFileName), body);
        EXPECT_EQ(StoredTag(), "\"c2\"") << body;
        EXPECT_EQ(session->m_Config->m_EventsPerRequest, 5) << body;
        EXPECT_EQ(session->m_Config->m_EventUrl->ToUtf8(), kEventUrl) << body;
        EXPECT_EQ(session->m_DispatcherConfig->m_MaxEventsPerDispatch, 5) << body;
        session->Stop();
    }
}
} // namespace
