/*
 * Runs one connection test as a small state machine driven by Update, which drains the tester
 * peer's packets into HandlePacket. An accepted connection leads to StartTest, and a result or
 * failure packet leads to Finish, which stores the status and sets the mode to 0. The mode thus
 * doubles as the running flag: once it is 0, Update only repeats the stored status. Connect has to
 * come first, since it starts the peer and attaches the NAT detection plugin.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
constexpr uint8_t kConnectionTestRequest = 253;
constexpr uint8_t kConnectionTestResult = 254;
constexpr uint32_t kShutdownBlockMs = 200;

// The status of each NAT type the tester reports, 0 to 4.
constexpr int32_t kNatTypeStatus[] = {2, 7, 8, 5, 6};
} // namespace

ConnectionTester::ConnectionTester(const netkit::SystemAddress& tester, int32_t mode,
                                   std::function<uint16_t()> ownPort, Clock clock)
    : m_Mode(mode), m_TesterAddress(tester), m_OwnPort(std::move(ownPort)), m_Clock(std::move(clock))
{
    // The timeout counts from construction, so time spent connecting is part of the 61 seconds.
    m_StartTime = m_Clock();
}

ConnectionTester::~ConnectionTester()
{
    // The peer was given a raw pointer to the plugin, so the plugin is detached before it is
    // destroyed.
    m_Peer->DetachPlugin(m_NatTypeDetection.get());
    m_NatTypeDetection.reset();
    m_Peer.reset();
}

bool ConnectionTester::Connect()
{
    if ((!m_Peer->IsActive() && !m_Peer->Startup(1, 0)) ||
        !m_Peer->Connect(m_TesterAddress.ToString(false), m_TesterAddress.port, "",
                         NetworkManager::kConnectAttempts, NetworkManager::kConnectIntervalMs))
    {
        LogNetworkError(nullptr, "Failed to connect to connection tester at %s",
                        m_TesterAddress.ToString().c_str());
        // Mode 0 makes later Update calls return this -2 instead of waiting for a timeout.
        m_Status = -2;
        m_Mode = 0;
        return false;
    }
    m_Peer->AttachPlugin(m_NatTypeDetection.get());
    return true;
}

void ConnectionTester::StartTest()
{
    if (m_Mode == 1)
    {
        LogNetworkInfo(nullptr, "Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(*m_Peer, m_TesterAddress);
        return;
    }
    // The port is asked for when the test starts, not when the tester is built. The request is
    // five bytes: the message number, then the port widened to 32 bits in network order.
    const uint16_t port = m_OwnPort();
    netkit::BitStream request;
    request.WriteUInt8(kConnectionTestRequest);
    request.WriteNetworkOrder(static_cast<uint32_t>(port));
    m_Peer->Send(request, netkit::RELIABLE, m_TesterAddress, false);
    LogNetworkInfo(nullptr, "Connection Tester requesting test on external IP and port %d", port);
}

int32_t ConnectionTester::Update()
{
    if (m_Mode >= 1 && m_Clock() - m_StartTime >= kTimeoutSeconds)
    {
        ORVEL_LOG("Timeout during connection test");
        // Kept as the status: answering -2 once and the stale "no result yet"
        // after it would tell a caller that polls the test is still running.
        m_Status = -2;
        m_Mode = 0;
        return m_Status;
    }
    if (!m_Peer->IsActive() || m_Mode <= 0)
        return m_Status;
    // Finish sets the mode to 0 from inside HandlePacket, which ends the loop, so packets queued
    // behind a result are not handled.
    while (m_Mode > 0)
    {
        const std::unique_ptr<netkit::Packet> packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        HandlePacket(*packet);
    }
    return m_Status;
}

void ConnectionTester::ReachedFromOutside()
{
    Finish(2);
}

// Ends the test with a final status. The peer is shut down here but destroyed only with the
// tester, so Update can still ask it whether it is active.
void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    m_Mode = 0;
    m_Peer->Shutdown(kShutdownBlockMs);
}

void ConnectionTester::HandlePacket(const netkit::Packet& packet)
{
    if (packet.data.empty())
        return;
    const std::string sender = packet.systemAddress.ToString();
    switch (packet.data[0])
    {
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        StartTest();
        return;
    case netkit::ID_ALREADY_CONNECTED:
        LogNetworkInfo(nullptr, "Already connected to connection tester, attempting to trigger new test.");
        StartTest();
        return;
    case netkit::ID_CONNECTION_ATTEMPT_FAILED:
        LogNetworkInfo(nullptr, "Failed to connect to connection tester at %s", sender.c_str());
        Finish(-2);
        return;
    case netkit::ID_NO_FREE_INCOMING_CONNECTIONS:
        LogNetworkError(nullptr, "The connection tester is not accepting new connections, test finished.");
        Finish(-2);
        return;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
        LogNetworkInfo(nullptr, "Disconnected from connection tester.");
        Finish(-2);
        return;
    case netkit::ID_CONNECTION_LOST:
        LogNetworkError(nullptr, "Lost connection to connection tester.");
        Finish(-2);
        return;
    case netkit::ID_CONNECTION_BANNED:
        LogNetworkInfo(nullptr, "The connection tester has banned this connection.");
        Finish(-2);
        return;
    case netkit::ID_NAT_TYPE_DETECTION_RESULT:
    {
        // A packet without a second byte gives -1 and falls into the invalid branch. Valid types
        // index the table: type 3 gives status 5, and type 1 gives 7.
        const int32_t type = packet.data.size() >= 2 ? packet.data[1] : -1;
        if (type < 0 || type >= static_cast<int32_t>(std::size(kNatTypeStatus)))
        {
            LogNetworkError(nullptr, "Connection Tester returned invalid NAT type.");
            Finish(-2);
            return;
        }
        Finish(kNatTypeStatus[type]);
        return;
    }
    case kConnectionTestResult:
        Finish(3);
        return;
    default:
        LogNetworkInfo(nullptr, "Received invalid message type %d from connection tester at %s",
                       packet.data[0], sender.c_str());
        return;
    }
}
