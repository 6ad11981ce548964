/*
 * Covers the choice of local address, the checksum and layout of an echo request, and pings run
 * both directly and on the manager's thread. Log lines can arrive from that thread, so the fixture
 * records and searches them under one mutex. A full round trip needs echo sockets that an ordinary
 * process may be refused, so it runs in a forked child with its own network namespace, which
 * reports by exit code alone. The manager test instead accepts either outcome and probes the
 * machine to learn which checks apply.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/PingTime.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
class LocalAddress : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The lines are static and outlive each test, so they are emptied before the callback can
        // add new ones.
        s_Lines.clear();
        GetCallbackRegistry().logMessage.Register(&RecordLocked);
    }
    void TearDown() override
    {
        SettingsTest::TearDown(); // joins the manager's ping thread
        // Unregistered only after the join above; until then the ping thread may still be logging
        // through this registry.
        GetCallbackRegistry().logMessage.Unregister(&RecordLocked);
    }
    // The ping thread logs while a test polls, so its lines are kept under a lock.
    static bool Logged(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return std::any_of(s_Lines.begin(), s_Lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    // Static because the registry is given a plain function without an object; that is also why
    // the mutex and the lines are static.
    static void RecordLocked(const char* message, const char*, LogType, bool)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Lines.push_back(message);
    }
    static inline std::mutex s_Mutex;
    static inline std::vector<std::string> s_Lines;
};

TEST_F(LocalAddress, TheRouteToLoopbackGivesLoopbackAndTheListLeavesItOut)
{
    // The local address is the one the route to the target would use, so a loopback target gives
    // the loopback address although the list leaves it out.
    EXPECT_EQ(GetLocalIP("127.0.0.1"), "127.0.0.1");
    const std::vector<std::string> addresses = GetLocalAddresses();
    EXPECT_LE(addresses.size(), kMaxLocalAddresses);
    EXPECT_EQ(std::count(addresses.begin(), addresses.end(), "127.0.0.1"), 0);
}

TEST_F(LocalAddress, AnUnusableRouteFallsBackToTheFirstListedAddress)
{
    const std::vector<std::string> addresses = GetLocalAddresses();
    EXPECT_EQ(GetLocalIP("not an address"), addresses.empty() ? "0.0.0.0" : addresses.front());
    EXPECT_TRUE(Logged("GetLocalIP: Error during connect"));
}

TEST(PingEcho, TheChecksumFollowsTheInternetFormAndTheRequestVerifiesToZero)
{
    // The worked example of RFC 1071: bytes 00 01 f2 03 f4 f5 f6 f7 give 22 0d on the wire.
    const uint8_t example[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // Worked through: 0001 + f203 + f4f5 + f6f7 = 2ddf0, folding the carry gives ddf2, and its
    // complement is 220d. The result is compared as bytes in memory, so the check does not depend
    // on the host's byte order.
    const uint16_t checksum = InternetChecksum(example, sizeof(example));
    uint8_t wire[2];
    std::memcpy(wire, &checksum, 2);
    EXPECT_EQ(wire[0], 0x22);
    EXPECT_EQ(wire[1], 0x0d);
    // An odd last byte is added alone.
    const uint8_t odd[] = {0xff};
    // The single byte counts as 0x00ff, so the complement is 0xff00.
    EXPECT_EQ(InternetChecksum(odd, 1), static_cast<uint16_t>(~0xffu));

    const std::array<uint8_t, kEchoRequestSize> request = MakeEchoRequest();
    // In ICMP, type 8 with code 0 is an echo request.
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(request[63], 'X');
    // Summing a message that already contains its own checksum gives ffff, whose complement is 0.
    // A receiver checks the packet the same way.
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0);
}

class PingThreaded : public LocalAddress
{
protected:
    // Runs one ping in a child that owns a network namespace with loopback up
    // and echo sockets allowed; silent: the namespace ignores echo requests.
    // The child's exit code: 0 a round trip, 1 done with -1 after about a
    // second, 2 anything else, 77 no namespace.
    static int PingInOwnNamespace(bool silent)
    {
        // The child alone moves to a new namespace, so the test process keeps its own network and
        // settings.
        const pid_t child = fork();
        if (child == 0)
        {
            // If the worker hangs, the signal ends the child after ten seconds, and waitpid in the
            // parent returns instead of blocking for good.
            alarm(10);
            // The order matters: the settings under /proc/sys/net belong to the current namespace,
            // and a new one starts with loopback down. Any failing step gives 77, which the caller
            // turns into a skip.
            if (unshare(CLONE_NEWNET) != 0 || !BringLoopbackUp() ||
                !WriteSetting("/proc/sys/net/ipv4/ping_group_range", "0 2147483647") ||
                (silent && !WriteSetting("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1")))
                _exit(77);
            auto* ping = new PingTime("127.0.0.1");
            // This reference is held until the results have been read, so the record outlasts the
            // worker's use of it.
            ping->Retain();
            const auto start = std::chrono::steady_clock::now();
            PingWorker(ping);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const bool done = ping->IsDone();
            const int32_t time = ping->GetTime();
            ping->Release();
            // _exit ends the forked copy at once, without running the exit handlers it inherited
            // from the test process.
            if (done && time >= 0)
                _exit(0);
            // The time bound separates a real timeout from an early failure: -1 after 10 ms gives
            // 2, not 1.
            if (done && time == -1 && elapsed >= std::chrono::milliseconds(900))
                _exit(1);
            _exit(2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // 3 means the child was ended by a signal, such as the alarm, and differs from every code
        // the child itself returns.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    }

    static bool BringLoopbackUp()
    {
        const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Zeroed first, so the name stays terminated when strncpy fills at most IFNAMSIZ - 1
        // characters.
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        // Reads the current flags, adds IFF_UP and writes them back, which keeps the other flags
        // as they were. The comma expression sits behind the && so that nothing is written when
        // the read failed.
        const bool up = socket >= 0 && ioctl(socket, SIOCGIFFLAGS, &request) == 0 &&
                        (request.ifr_flags |= IFF_UP, ioctl(socket, SIOCSIFFLAGS, &request) == 0);
        if (socket >= 0)
            close(socket);
        return up;
    }

    static bool WriteSetting(const char* path, const char* value)
    {
        const int file = open(path, O_WRONLY);
        // The whole value has to go out in one write; a short write counts as a failure.
        const bool written =
            file >= 0 && write(file, value, std::strlen(value)) == static_cast<ssize_t>(std::strlen(value));
        if (file >= 0)
            close(file);
        return written;
    }
};

TEST_F(PingThreaded, LoopbackAnswersWithARoundTripAndASilentHostEndsWithMinusOne)
{
    const int answered = PingInOwnNamespace(false);
    if (answered == 77)
        GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(answered, 0);
    // Reached only when the first run got its namespace. With echo requests ignored, the ping has
    // to end by its timeout.
    EXPECT_EQ(PingInOwnNamespace(true), 1);
}

TEST_F(PingThreaded, TheManagersPingThreadRunsQueuedRecordsAndAnEmptyIPIsNeverDone)
{
    auto* manager = Produce<NetworkManager>();
    auto* empty = new PingTime("");
    // Retained before queuing, because the ping thread may take the record as soon as it is in the
    // queue, while the test still reads it at the end.
    empty->Retain();
    manager->QueuePing(empty);
    auto* host = new PingTime("127.0.0.1");
    host->Retain();
    manager->QueuePing(host);
    // One deadline serves both waiting loops, so the second gets only the time the first has left
    // over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Logged("No IP present in PingTime structure.") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Logged("No IP present in PingTime structure."));
    // A record without an address is logged and dropped from work without being marked done, so a
    // caller polling IsDone alone would wait forever.
    EXPECT_FALSE(empty->IsDone());
    EXPECT_EQ(empty->GetTime(), -1);
    // Outside a namespace of its own this machine refuses echo sockets; where they are allowed the ping
    // may answer.
    while (!host->IsDone() && !Logged("Ping: Error creating socket") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks the system the same question the ping thread asked. If the socket is refused, the error
    // line and an unfinished record are required; if it is granted, no result is demanded, since
    // an answer may or may not have come.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
    {
        EXPECT_TRUE(Logged("Ping: Error creating socket"));
        EXPECT_FALSE(host->IsDone());
    }
    else
        close(fd);
    empty->Release();
    host->Release();
}
} // namespace
