// orvel-web-peer run as the web check runs it, asked through the URL-loading layer.
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/URLConnection.h"
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the peer
// runs with the test's own environment.
extern char** environ;

namespace
{
// A file that does not exist gives an empty string, just as an empty one does. The wait for the
// port file relies on that.
std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The peer in the background, on the folder's "site", its port from its port file.
class PeerChild
{
public:
    // Starts the peer and returns once it has written its port, has ended, or about five seconds
    // have passed, so a test must ask Listening() before it uses a URL. The folder must not hold a
    // port file from an earlier peer, which would be taken for this one's.
    PeerChild(const std::string& folder, const std::vector<std::string>& arguments) : m_Folder(folder)
    {
        std::vector<std::string> all = {ORVEL_WEB_PEER_TOOL,     "--root",         folder + "/site",
                                        "--port-file",           folder + "/port", "--record",
                                        folder + "/record.jsonl"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // These pointers lead into the strings of the vector above, which therefore must not
        // change or go away before the spawn. The null pointer at the end marks where the
        // arguments stop.
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error go to files the test can read afterwards. O_TRUNC
        // matters when several peers share a folder in turn: each one's messages replace those of
        // the last.
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_Spawned = posix_spawn(&m_Pid, ORVEL_WEB_PEER_TOOL, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // Checking for the child's end in each round lets a peer that rejects its arguments stop
        // the wait at once. Otherwise the limit is 200 rounds of 25 ms, or 5 seconds.
        for (int wait = 0; m_Spawned && !Reap(WNOHANG) && wait < 200 && Read(folder + "/port").empty();
             ++wait)
            usleep(25 * 1000);
        m_Port = Read(folder + "/port");
        // The port goes straight into a URL, so the line end has to be taken off.
        while (!m_Port.empty() && m_Port.back() == '\n')
            m_Port.pop_back();
    }
    // Also stops the peer when a failed ASSERT leaves the test early, so no child process outlives
    // it.
    ~PeerChild() { Stop(); }

    std::string URL(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + m_Port + path;
    }
    bool Listening() const { return !m_Port.empty(); }
    // The exit status, after SIGTERM when it still runs; -1 when it ended by a signal or never ran.
    int Stop()
    {
        // A second call, such as the destructor's after a test's own, only returns the kept
        // status. Once the child is reaped its process id may be given to another process, so it
        // must not be signalled again.
        if (m_Spawned && !m_Reaped)
        {
            kill(m_Pid, SIGTERM);
            Reap(0);
        }
        return m_Status;
    }

private:
    // True once the child has ended (its status kept).
    bool Reap(int options)
    {
        int raw = 0;
        // With WNOHANG waitpid returns 0 while the child runs, and it returns -1 on an error; both
        // leave the child marked as not reaped. After a successful wait it is not called again.
        if (m_Reaped || waitpid(m_Pid, &raw, options) != m_Pid)
            return m_Reaped;
        m_Reaped = true;
        // The exit status can only be read from the raw value when the child exited by itself,
        // hence the test before it.
        m_Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }

    std::string m_Folder;
    pid_t m_Pid = 0;
    bool m_Spawned = false;
    bool m_Reaped = false;
    int m_Status = -1;
    std::string m_Port;
};

// Takes every response as it is: no redirect followed.
struct Fetch : appkit::URLConnectionDelegate
{
    int32_t status = 0;
    std::string location;
    std::string body;
    std::string error;

    // Blocks until the connection has ended, so the results are complete as soon as the object
    // exists. The members are initialised before this body runs, which lets the callbacks fill
    // them during the wait.
    explicit Fetch(std::string url, appkit::HTTPHeaderFields headers = {})
    {
        appkit::URLRequest request;
        request.url = std::move(url);
        request.headers = std::move(headers);
        request.timeoutInterval = 10.0;
        appkit::URLConnection::Start(std::move(request), this)->WaitUntilEnded();
    }
    std::optional<appkit::URLRequest> WillSendRequest(appkit::URLConnection&, const appkit::URLRequest&,
                                                      const appkit::URLResponse&) override
    {
        // Returning no request turns the redirect down, and the 302 itself then arrives as the
        // response, with its Location to check.
        return std::nullopt;
    }
    void DidReceiveResponse(appkit::URLConnection&, const appkit::URLResponse& response) override
    {
        status = response.statusCode;
        // The pointer is null when the response has no such header, and the location then stays
        // empty.
        if (const std::string* value = response.ValueFor("Location"))
            location = *value;
    }
    void DidReceiveData(appkit::URLConnection&, const uint8_t* bytes, size_t length) override
    {
        // Appended, since a body may arrive in several pieces.
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void DidFailWithError(appkit::URLConnection&, const appkit::URLError& e) override
    {
        error = e.description;
    }
};

class WebPeerThreadedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main run loop is shared by all tests in the process, so it is reset before and after
        // each one to keep leftovers of one test out of the next.
        appkit::RunLoop::Main().Reset();
        m_Folder = ::testing::TempDir() + "web-peer-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was broken off may have left its folder behind, and an old port file in it
        // would make a new peer seem to be listening.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder + "/site/sub");
        std::ofstream(m_Folder + "/site/sub/hello.txt") << "hello";
    }
    void TearDown() override
    {
        appkit::RunLoop::Main().Reset();
        std::filesystem::remove_all(m_Folder);
    }
    std::string m_Folder;
};

TEST_F(WebPeerThreadedTest, ServesTheFolderAndTheListedPathsAndRecordsEachRequest)
{
    // The two forms of a route: a path with a status alone, and a path with a status and the place
    // it redirects to.
    PeerChild peer(m_Folder, {"--route", "/missing.png=404", "--route", "/old=302:/sub/hello.txt"});
    ASSERT_TRUE(peer.Listening()) << Read(m_Folder + "/err.txt");
    EXPECT_EQ(Read(m_Folder + "/out.txt"), "port " + Read(m_Folder + "/port"));

    const Fetch file(peer.URL("http", "/sub/hello.txt"), {{"X-Orvel-Version", "5.3.1f1"}});
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "hello");
    // The query must not keep the path from matching its route; the record lists it separately.
    const Fetch missing(peer.URL("http", "/missing.png?x=1"));
    EXPECT_EQ(missing.status, 404);
    const Fetch moved(peer.URL("http", "/old"));
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.location, "/sub/hello.txt");
    const Fetch absent(peer.URL("http", "/absent.txt"));
    EXPECT_EQ(absent.status, 404);
    // The peer is stopped before its record is read, so nothing more can be added to the file.
    // Status 0 means that it answers SIGTERM by exiting normally instead of being killed by it.
    EXPECT_EQ(peer.Stop(), 0);

    std::istringstream record(Read(m_Folder + "/record.jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(record, line);)
        lines.push_back(line);
    // One line for each request, in the order they were made; the lines are indexed below, hence
    // the ASSERT.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\"path\":\"/sub/hello.txt\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"X-Orvel-Version\":\"5.3.1f1\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"status\":200"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"query\":{\"x\":\"1\"}"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"status\":404"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"status\":302"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"method\":\"GET\""), std::string::npos) << lines[3];
}

TEST_F(WebPeerThreadedTest, SpeaksTLSWithTheGivenCertificate)
{
    TestCertificate certificate;
    certificate.WritePEM(m_Folder + "/cert.pem");
    certificate.WriteKeyPEM(m_Folder + "/key.pem");
    PeerChild peer(m_Folder, {"--cert", m_Folder + "/cert.pem", "--key", m_Folder + "/key.pem"});
    ASSERT_TRUE(peer.Listening()) << Read(m_Folder + "/err.txt");

    // Has to come before the certificate is made known, to show that the connection is refused
    // without it.
    const Fetch untrusted(peer.URL("https", "/sub/hello.txt"));
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;
    // This setting belongs to the loading layer as a whole and not to one request, so it is in
    // force for the next fetch only and is put back right after it.
    appkit::URLLoading::SetCertificateAuthorityFile(m_Folder + "/cert.pem");
    const Fetch trusted(peer.URL("https", "/sub/hello.txt"));
    appkit::URLLoading::SetCertificateAuthorityFile("");
    EXPECT_EQ(trusted.status, 200) << trusted.error;
    EXPECT_EQ(trusted.body, "hello");
}

TEST_F(WebPeerThreadedTest, BadUsageExitsWithTwoAndSaysWhy)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--route", "missing=404"},
                                                      {"--route", "/x=4040"},
                                                      {"--cert", "/nonexistent.pem"}})
    {
        PeerChild peer(m_Folder, arguments);
        EXPECT_FALSE(peer.Listening());
        // The peer has already ended and been reaped by the constructor's wait, so no signal is
        // sent and the 2 is its own exit status.
        EXPECT_EQ(peer.Stop(), 2) << arguments[1];
        EXPECT_FALSE(Read(m_Folder + "/err.txt").empty());
    }
}
} // namespace
