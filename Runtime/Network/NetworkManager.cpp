/*
 * Runs one networking session over a single peer, as server, client or neither. InitializeServer
 * and Connect open it; NetworkUpdate then drains received packets into ProcessPacket, which picks
 * a handler by message ID, and afterwards sends view states at the send rate. Joining takes two
 * steps: ConnectionAccepted sends a client init, and the server's AcceptClientInit answers with
 * the player ID and view ID batches that ReceiveServerInit stores. Handlers decide by m_PeerType,
 * the sender's address and the m_Players table, which Disconnect puts back to their starting
 * state.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Scene/SceneQueries.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <thread>

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

namespace
{
// The disconnection code scripts receive when a link is closed.
constexpr int32_t kDisconnectedCode = 19;

// These values are the first byte of a packet, or the tenth behind a timestamp, so both ends of a
// link must agree on them.
constexpr uint8_t kNatTargetNotConnected = 69;
constexpr uint8_t kNatTargetConnectionLost = 71;
constexpr uint8_t kNatPunchThroughFailed = 73;
constexpr uint8_t kNatPunchThroughSucceeded = 74;
constexpr uint8_t kServerInitMessage = 129;
constexpr uint8_t kClientInitMessage = 131;
// A client sends 131 when it talks to the server directly and 132 when a proxy stands between
// them.
constexpr uint8_t kProxiedClientInitMessage = 132;
constexpr uint8_t kRelayedMessage = 135;
constexpr uint8_t kProxyServerInitMessage = 136;
// Sent in the direct client init. The server logs the version it reads but does not compare it, so
// a different number does not turn a client away.
constexpr uint32_t kProtocolVersion = 1;

// Groups share 32 bits, so group 33 uses the same bit as group 1. The unsigned cast keeps the
// shift in range for negative groups too: -1 becomes bit 31.
uint32_t GroupBit(int32_t group)
{
    return 1u << (static_cast<uint32_t>(group) % 32);
}

// Without a manager the level is 0, which still lets errors through but no informational lines.
int32_t CurrentDebugLevel()
{
    const NetworkManager* network = GetNetworkManagerIfExists();
    return network != nullptr ? network->GetDebugLevel() : 0;
}

// Shared end of the three log functions below, which pass a minimum level of 0 for errors, 1 for
// info and 2 for full detail. The level is checked before any formatting, so a muted line costs
// little.
void LogNetwork(int32_t minimumLevel, uint32_t mode, const Object* context, const char* format,
                va_list arguments)
{
    if (CurrentDebugLevel() < minimumLevel)
        return;
    // vsnprintf cuts longer text at 1023 characters and always ends it with a zero.
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, arguments);
    LogString(text, 0, "", __LINE__, mode, context != nullptr ? context->GetInstanceID() : 0, 0, nullptr);
}

void SendToAllGameObjects(MessageDescriptor& message, int32_t value)
{
    MessageData data;
    data.SetInt(value);
    SendMessageToAllGameObjects(message, data);
}
} // namespace

void LogNetworkError(const Object* context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogNetwork(0, kLogModeError, context, format, arguments);
    va_end(arguments);
}

void LogNetworkInfo(const Object* context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogNetwork(1, kLogModeLog, context, format, arguments);
    va_end(arguments);
}

void LogNetworkFull(const Object* context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogNetwork(2, kLogModeLog, context, format, arguments);
    va_end(arguments);
}

uint64_t GetNetworkTime()
{
    return netkit::GetTimeMS();
}

// The peer must exist before the body runs, because Disconnect is reused here to give the session
// fields their starting values and it shuts the peer down on the way.
NetworkManager::NetworkManager(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(std::make_unique<netkit::Peer>()),
      m_WallClock(
          [] {
              // The steady clock does not jump when the system time is changed. Its starting point
              // is arbitrary, so only differences between two readings mean anything.
              return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
          })
{
    Disconnect(0, true);
    RegisterBuiltInRPCs();
}

// Tears down in order of dependence: the punch-through client is a member that outlives the peer,
// so it is detached while the peer still exists. Afterwards m_Peer is null, and no method that
// uses it may run.
void NetworkManager::PrepareForDestroy()
{
    m_Tester.reset();
    m_Peer->DetachPlugin(&m_PunchthroughClient);
    m_Peer.reset();
    m_PingQueue.reset();
    // The list heads are members of this object. Each pass unlinks the first entry until the head
    // stands alone, so no view is left pointing into a manager that is gone.
    for (NetworkViewLink* head : {&m_SynchronizedViews, &m_UnsynchronizedViews, &m_LoadedViews})
        while (head->IsLinked())
            head->next->Unlink();
    GlobalGameManager::PrepareForDestroy();
}

// Restores the settings only; the running session is left to Disconnect.
void NetworkManager::Reset()
{
    GlobalGameManager::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

// Nothing of the session changes until the peer has started, so a failed start leaves the role as
// it was. The proxy and NAT links are extras: if the proxy connect fails, an error is logged and
// the server still runs.
bool NetworkManager::InitializeServer(uint32_t connections, uint16_t port, const std::string& bindAddress)
{
    if (!m_Peer->Startup(connections, port, bindAddress))
    {
        LogNetworkError(this, "Failed to initialize network interface on port %u.", port);
        return false;
    }
    // The role is set before the extra links are opened, because ConnectionAccepted and
    // ConnectionClosed treat the proxy and the facilitator differently on a server.
    m_PeerType = kNetworkServer;
    // The server is player 0 and opens all 32 groups for sending. Clients are numbered from 1 in
    // AcceptClientInit.
    m_OwnPlayer = 0;
    m_SendGroupMask = 0xFFFFFFFFu;
    m_ViewIDAllocator.Clear(m_ViewIDAllocator.GetBatchSize(), m_MinimumAllocatableViewIDs, 0, 0);
    LogNetworkInfo(this, "Running as server. Player ID is 0.");
    if (m_UseProxy && !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword,
                                       kConnectAttempts, kConnectIntervalMs))
        ORVEL_LOG_ERROR(("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n").c_str());
    if (m_UseNat)
    {
        // The punch-through client hands the facilitator's news of a client on as event 74.
        m_Peer->AttachPlugin(&m_PunchthroughClient);
        ConnectToFacilitator();
    }
    return true;
}

// Returns 0 once the request is on its way, -2 when the proxy connect fails and -3 when the direct
// one does. A 0 does not mean connected: the outcome arrives later as a packet in NetworkUpdate,
// and the role changes only in ReceiveServerInit.
int32_t NetworkManager::Connect(const std::string& host, uint16_t port, const std::string& password)
{
    // While the plugin is attached, ConnectionAccepted reads a link to the facilitator's address
    // as the start of a NAT punch-through. A plain connect must not be taken for one.
    m_Peer->DetachPlugin(&m_PunchthroughClient);
    // A client needs a started host of its own, with one outgoing link.
    bool started = m_Peer->IsActive() || m_Peer->Startup(1, 0);
    if (m_UseProxy)
    {
        // A zero address means no proxy was configured, so the default host is resolved, with the
        // port kept from m_ProxyAddress.
        if (m_ProxyAddress.binaryAddress == 0 &&
            !netkit::ResolveAddress(kDefaultProxyHost, m_ProxyAddress.port, m_ProxyAddress))
            ORVEL_LOG_ERROR(
                "Cannot resolve proxy address, make sure you are connected to the internet before "
                "connecting to a server.");
        if (!started || !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword,
                                         kConnectAttempts, kConnectIntervalMs))
        {
            ORVEL_LOG_ERROR(
                ("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n").c_str());
            return -2;
        }
        LogNetworkInfo(this, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        netkit::SystemAddress server;
        if (!netkit::ResolveAddress(host, port, server))
            LogNetworkError(this, "Cannot resolve the server address %s", host.c_str());
        // The link itself goes to the proxy, so the real target has to be remembered:
        // ConnectionAccepted writes this address and the password into the init that the proxy
        // passes on.
        m_ServerAddress = server;
        if (!password.empty())
            m_ConnectPassword = password;
        return 0;
    }
    // The direct path does not set m_ServerAddress here. ConnectionAccepted takes it from the
    // packet, which holds the address that really answered.
    if (!started || !m_Peer->Connect(host, port, password, kConnectAttempts, kConnectIntervalMs))
    {
        LogNetworkError(this,
                        "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                        "many existing connections.");
        return -3;
    }
    LogNetworkInfo(this, "Running as client. No player ID set yet.");
    return 0;
}

// Ends the session in any role and can be called when none is running; then scripts get no
// message. timeoutMs goes to the peer's shutdown, and resetParameters also drops the password
// asked of incoming clients.
void NetworkManager::Disconnect(uint32_t timeoutMs, bool resetParameters)
{
    // Comes before the shutdown because the host row was registered through this same peer, and
    // removing it needs the link to be open.
    if (MasterServerInterface* master = GetMasterServerInterfaceIfExists())
        master->UnregisterHost();
    m_Peer->Shutdown(timeoutMs);
    // Scripts are told before the fields below are cleared, so in their callback they still see
    // the old role, player ID and player table.
    if (m_PeerType != kNetworkDisconnected)
        SendToAllGameObjects(kDisconnectedFromServer, kDisconnectedCode);
    if (resetParameters)
        SetIncomingPassword("");
    m_Players.clear();
    m_PeerType = kNetworkDisconnected;
    m_MessageQueueRunning = true;
    m_SendGroupMask = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = netkit::kUnassignedSystemAddress;
    m_ConnectPassword.clear();
    m_OwnPlayer = kNoPlayer;
    m_HighestPlayer = 0;
    // With -1 the first send is due at once: at 15 sends a second the test is now > -0.93, which
    // holds from time 0 on.
    m_LastSendTime = -1.0f;
    m_NatAttemptPending = false;
    m_InitIndexBits = {};
    m_RPCBuffer.Clear();
    // The loaded views stay in the scene, but their owners were players of the session that just
    // ended, so that link is dropped.
    for (NetworkViewLink* link = m_LoadedViews.next; link != &m_LoadedViews; link = link->next)
        link->view->ForgetOwner();
}

// The flag is kept next to the peer's own copy, and an empty string means that no password is
// asked for.
void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_HasIncomingPassword = !password.empty();
    m_Peer->SetIncomingPassword(password);
}

// Does nothing while an input manager exists and has not been asked to quit. Without an input
// manager it goes ahead.
void NetworkManager::OnQuit()
{
    const InputManager* input = GetInputManagerPtr();
    if (input != nullptr && !input->GetShouldQuit())
        return;
    // The 100 ms give the peer time for its closing traffic, where the constructor passes 0.
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    QuitServices();
}

// Says whether a send is due and, if so, starts the next period. At 15 a second the period is
// about 0.067 s: after a send at 10.0, a call at 10.05 is refused and one at 10.07 passes. The
// next period counts from 10.07, so a slow frame is not followed by a burst. Without players no
// period is used up.
bool NetworkManager::TakeSendPeriod(float now)
{
    if (!(now > m_LastSendTime + 1.0f / m_Sendrate) || m_Players.empty())
        return false;
    m_LastSendTime = now;
    return true;
}

// Driven once per update. Packets come first so that states go out with the roles, masks and
// players those packets brought.
void NetworkManager::NetworkUpdate()
{
    UpdateNatAttempt();
    UpdateConnectionTester();
    // The flag is tested again before each packet, so a script that stops the queue from a
    // callback takes effect at once. Packets not yet received stay with the peer until the queue
    // runs again.
    while (m_MessageQueueRunning)
    {
        const std::unique_ptr<netkit::Packet> packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        // Lets handlers deep in the call chain see who physically sent the packet;
        // ReceiveStateUpdate compares that address with the server's. The packet lives for this
        // pass only, so the pointer is cleared before it goes.
        m_CurrentPacket = packet.get();
        MasterServerInterface* master = GetMasterServerInterfaceIfExists();
        // The master server shares this peer, so its packets are told apart by address and do not
        // reach ProcessPacket.
        if (master != nullptr && packet->systemAddress == master->GetAddress())
            master->HandlePacket(*packet);
        else
            ProcessPacket(*packet);
        m_CurrentPacket = nullptr;
    }
    // Checked after the loop, as a handler may have shut the peer down meanwhile.
    if (!m_Peer->IsActive())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && TakeSendPeriod(static_cast<float>(time->GetRealtimeSinceStartup())))
        SendStates();
    std::this_thread::yield();
}

// A timestamped packet holds the marker in byte 0, a 64-bit time in bytes 1 to 8 and the real ID
// in byte 9, hence the minimum of 10 bytes. A shorter one yields the marker itself and an empty
// one yields 0; ProcessPacket logs both as unhandled.
uint8_t NetworkManager::MessageIDOf(const netkit::Packet& packet)
{
    if (packet.data.empty())
        return 0;
    if (packet.data[0] == netkit::ID_TIMESTAMP && packet.data.size() >= 10)
        return packet.data[9];
    return packet.data[0];
}

// Picks the handler only. Each handler gets the whole packet and skips the ID itself, so the
// offsets in the handlers count from byte 0.
void NetworkManager::ProcessPacket(const netkit::Packet& packet)
{
    const uint8_t id = MessageIDOf(packet);
    const std::string sender = packet.systemAddress.ToString();
    switch (id)
    {
    case 0:
        LogNetworkError(this, "Unhandled message %d from %s", 0, sender.c_str());
        return;
    // Dropped without a log line, unlike unknown IDs.
    case 1:
        return;
    case netkit::ID_RPC:
        if (const std::optional<std::string> error = m_Peer->HandleCallPacket(
                packet.data.data(), static_cast<uint32_t>(packet.data.size()), packet.systemAddress))
            LogNetworkError(this, "%s", error->c_str());
        return;
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        ConnectionAccepted(packet);
        return;
    case netkit::ID_CONNECTION_ATTEMPT_FAILED:
        FailedToConnect(
            netkit::ID_CONNECTION_ATTEMPT_FAILED,
            ("The connection request to " + sender + " failed. Are you sure the server can be connected to?")
                .c_str());
        return;
    case netkit::ID_ALREADY_CONNECTED:
        LogNetworkError(this, "Failed to connect to %s because this system is already connected.",
                        sender.c_str());
        SendToAllGameObjects(kFailedToConnect, netkit::ID_ALREADY_CONNECTED);
        return;
    // The tester's address is compared before the role. A peer under test need not be a server,
    // and the role check below would close the tester's link before the result is noted.
    case netkit::ID_NEW_INCOMING_CONNECTION:
        if (packet.systemAddress == m_TesterAddress)
        {
            // The tester reached this peer from outside: the test's result.
            if (m_Tester != nullptr)
            {
                m_Tester->ReachedFromOutside();
                m_TesterStatus = m_Tester->GetStatus();
            }
            return;
        }
        if (m_PeerType != kNetworkServer)
        {
            m_Peer->CloseConnection(packet.systemAddress, true);
            LogNetworkError(this, "New incoming connection but not a server.");
            return;
        }
        LogNetworkInfo(this, "New connection established (%s)", sender.c_str());
        return;
    case netkit::ID_NO_FREE_INCOMING_CONNECTIONS:
        FailedToConnect(netkit::ID_NO_FREE_INCOMING_CONNECTIONS,
                        "The system we attempted to connect to is not accepting new connections.");
        return;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
    case netkit::ID_CONNECTION_LOST:
        ConnectionClosed(packet);
        return;
    case netkit::ID_RSA_PUBLIC_KEY_MISMATCH:
        FailedToConnect(netkit::ID_RSA_PUBLIC_KEY_MISMATCH,
                        "We preset an RSA public key which does not match what the system we connected to is "
                        "using.");
        return;
    case netkit::ID_CONNECTION_BANNED:
        FailedToConnect(netkit::ID_CONNECTION_BANNED,
                        "We are banned from the system we attempted to connect to.");
        return;
    // The same refusal can come from the proxy or from the server, and only the sender's address
    // tells which password was wrong.
    case netkit::ID_INVALID_PASSWORD:
        FailedToConnect(
            netkit::ID_INVALID_PASSWORD,
            packet.systemAddress == m_ProxyAddress
                ? "The proxy server is using a password and has refused our connection because we "
                  "did not set it correctly."
                : "The remote system is using a password and has refused our "
                  "connection because we did not set the correct password.");
        return;
    case netkit::ID_MODIFIED_PACKET:
        ORVEL_LOG_ERROR("A packet has been tampered with in transit.");
        return;
    case netkit::ID_PONG:
        ORVEL_LOG(("Received pong from " + sender).c_str());
        // The flag is cleared before connecting, so further pongs do not start a second attempt.
        // The answering address is used, not the one first asked for.
        if (m_NatAttemptPending)
        {
            m_NatAttemptPending = false;
            Connect(packet.systemAddress.ToString(false), packet.systemAddress.port, m_ConnectPassword);
        }
        return;
    case kNatTargetNotConnected:
    case kNatTargetConnectionLost:
    case kNatPunchThroughFailed:
    case kNatPunchThroughSucceeded:
        ReceivePunchThroughEvent(packet, id);
        return;
    case NetworkView::kStateUpdateMessage:
    case NetworkView::kInitialStateMessage:
    {
        // The stream starts at byte 0 because ReceiveStateUpdate reads the ID, and a timestamp if
        // there is one, by itself.
        netkit::BitStream stream(packet.data.data(), packet.data.size());
        ReceiveStateUpdate(stream, packet.systemAddress);
        return;
    }
    case kServerInitMessage:
        ReceiveServerInit(packet);
        return;
    case kRemoveRPCsMessage:
        ReceiveRemoveRPCs(packet);
        return;
    case kClientInitMessage:
        AcceptClientInit(packet, false);
        return;
    case kRelayedMessage:
        ReceiveRelayedMessage(packet);
        return;
    case kProxyServerInitMessage:
        ReceiveProxyServerInit(packet);
        return;
    default:
        LogNetworkError(this, "Unhandled message %d from %s", id, sender.c_str());
        return;
    }
}

// One event covers several links, told apart by address and role. The facilitator gets a
// punch-through request from a client and nothing more from a server; the proxy gets a server init
// from a server. What remains is a client whose way to the server is now open, and it asks for a
// player ID.
void NetworkManager::ConnectionAccepted(const netkit::Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    // A joining client still counts as disconnected here, since its role changes only with the
    // server's init. The tests below therefore ask for "not a server" instead of "client".
    const bool server = m_PeerType == kNetworkServer;
    if (packet.systemAddress == m_FacilitatorAddress && !server && IsNatPluginAttached())
    {
        LogNetworkInfo(this, "Connected to facilitator at %s\n", sender.c_str());
        LogNetworkInfo(this, "Doing NAT punch through to %s using %s\n", m_NatTargetGuid.ToString().c_str(),
                       sender.c_str());
        if (!m_PunchthroughClient.OpenNAT(*m_Peer, m_NatTargetGuid, m_FacilitatorAddress))
            LogNetworkError(this, "Failed to ask the facilitator at %s for a NAT punch through",
                            sender.c_str());
        return;
    }
    if (packet.systemAddress == m_FacilitatorAddress && server)
    {
        LogNetworkInfo(this, "Connected to facilitator at %s\n", sender.c_str());
        return;
    }
    if (packet.systemAddress == m_ProxyAddress && server)
    {
        if (!m_UseProxy)
        {
            ORVEL_LOG_ERROR("Connected to proxy server but proxy support not enabled.");
            return;
        }
        netkit::BitStream init;
        init.WriteUInt8(kProxyServerInitMessage);
        init.WriteNetworkOrder(uint32_t{1});
        // The answer comes back as message 136 and is handled in ReceiveProxyServerInit.
        if (m_Peer->Send(init, netkit::RELIABLE_ORDERED, m_ProxyAddress, false))
            LogNetworkInfo(this, "Sending init req. to proxy server at %s",
                           m_ProxyAddress.ToString().c_str());
        else
            ORVEL_LOG_ERROR("Failed to send server init to proxy server.");
        return;
    }
    netkit::BitStream init;
    netkit::SystemAddress target = packet.systemAddress;
    if (m_UseProxy)
    {
        init.WriteUInt8(kProxiedClientInitMessage);
        init.WriteNetworkOrder(uint32_t{1});
        // The proxy needs to know where to pass the init on, so the server's address follows the
        // version. The password comes next, behind a bit that says whether it is there; without
        // one, neither length nor text is written.
        WriteInvertedAddress(init, m_ServerAddress);
        init.WriteBit(!m_ConnectPassword.empty());
        if (!m_ConnectPassword.empty())
        {
            init.WriteNetworkOrder(static_cast<uint64_t>(m_ConnectPassword.size()));
            init.WriteBytes(m_ConnectPassword.data(), static_cast<uint32_t>(m_ConnectPassword.size()));
        }
        init.WriteBit(false);
        init.WriteNetworkOrder(uint32_t{1});
        target = m_ProxyAddress;
        LogNetworkInfo(this, "Sending init req. to %s, relayed through proxy",
                       m_ServerAddress.ToString().c_str());
    }
    else
    {
        init.WriteUInt8(kClientInitMessage);
        init.WriteNetworkOrder(uint32_t{kProtocolVersion});
        // From here on this is the address SendStates sends to and ReceiveStateUpdate accepts
        // updates from.
        m_ServerAddress = packet.systemAddress;
    }
    if (!m_Peer->Send(init, netkit::RELIABLE_ORDERED, target, false))
        ORVEL_LOG_ERROR("Failed to send client init to server.");
    LogNetworkInfo(this, "Connected to %s\n", sender.c_str());
}

// Sorts out which link broke. Service links are checked first, because anything that falls through
// counts as the server on a client and as a player on a server.
void NetworkManager::ConnectionClosed(const netkit::Packet& packet)
{
    const netkit::SystemAddress& from = packet.systemAddress;
    const bool server = m_PeerType == kNetworkServer;
    // Losing these links does not touch the players, so a server carries on without a message.
    if ((from == m_MasterServerAddress || from == m_PreviousFacilitatorAddress) && server)
        return;
    if (from == m_TesterAddress)
        return;
    if (from == m_FacilitatorAddress && server)
    {
        // A server wants to stay reachable for NAT clients, so it asks for the facilitator link
        // again right away.
        if (m_Peer->Connect(from.ToString(false), from.port, "", kConnectAttempts, kConnectIntervalMs))
            ORVEL_LOG("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ORVEL_LOG_ERROR(("Failed to reconnect to NAT facilitator at " + from.ToString() + "\n").c_str());
        return;
    }
    // For a client behind the proxy this link was its way to the server, so scripts hear of a
    // disconnection, with the packet's first byte as the code.
    if (from == m_ProxyAddress)
    {
        LogNetworkFull(this, "Lost connection to proxy server at %s", from.ToString().c_str());
        if (m_PeerType == kNetworkClient)
            SendToAllGameObjects(kDisconnectedFromServer, packet.data[0]);
        return;
    }
    if (!server)
    {
        ORVEL_LOG("The server has disconnected from the client. Most likely the server has shut down.");
        ClientLostServer(packet.data[0]);
        return;
    }
    // The player ID is looked up for the log before ClientDisconnected erases the record.
    LogNetworkInfo(this, "A client has disconnected from this server. Player ID %d, IP %s",
                   FindPlayerID(from), from.ToString().c_str());
    ClientDisconnected(from);
}

// Handles the four punch-through IDs. Failures reach scripts only where this side started the
// attempt or its target was unreachable; the success event makes the connecting side open the real
// link.
void NetworkManager::ReceivePunchThroughEvent(const netkit::Packet& packet, uint8_t id)
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    // Steps over the ID byte. For 69 and 71 a 64-bit GUID follows, for 73 a single bit.
    in.IgnoreBits(8);
    uint64_t guid = 0;
    switch (id)
    {
    case kNatTargetNotConnected:
        in.ReadNetworkOrder(guid);
        ORVEL_LOG_ERROR(("NAT target " + netkit::Guid{guid}.ToString() +
                         " not connected to NAT facilitator " + packet.systemAddress.ToString() + "\n")
                            .c_str());
        SendToAllGameObjects(kFailedToConnect, id);
        return;
    case kNatTargetConnectionLost:
        in.ReadNetworkOrder(guid);
        ORVEL_LOG_ERROR(("Connection to target " + netkit::Guid{guid}.ToString() + " lost\n").c_str());
        SendToAllGameObjects(kFailedToConnect, id);
        return;
    case kNatPunchThroughFailed:
    {
        bool initiated = false;
        // The bit tells which side began. A failed attempt from the other side is only logged, as
        // no script here is waiting for it.
        in.ReadBit(initiated);
        const std::string target = packet.guid.ToString();
        if (!initiated)
        {
            ORVEL_LOG_ERROR(
                ("Receiving NAT punchthrough attempt from target " + target + " failed\n").c_str());
            return;
        }
        ORVEL_LOG_ERROR(("Initiating NAT punchthrough attempt to target " + target + " failed\n").c_str());
        SendToAllGameObjects(kFailedToConnect, id);
        return;
    }
    default:
        // Only 74 gets here. A second byte that is missing or 0 means that the other side punched
        // through, and this side has nothing more to do than wait for its connection.
        if (packet.data.size() < 2 || packet.data[1] == 0)
        {
            LogNetworkInfo(this, "Successfully accepted NAT punchthrough connection from %s\n",
                           packet.systemAddress.ToString().c_str());
            return;
        }
        LogNetworkInfo(this, "Successfully performed NAT punchthrough to %s\n",
                       packet.systemAddress.ToString().c_str());
        // The address comes from the event, since it is the one the punch-through opened, and the
        // real connect goes there.
        m_ServerAddress = packet.systemAddress;
        if (!m_Peer->Connect(m_ServerAddress.ToString(false), m_ServerAddress.port, m_ConnectPassword,
                             kConnectAttempts, kConnectIntervalMs))
            ORVEL_LOG_ERROR(
                "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                "many existing connections.");
        return;
    }
}

// Unwraps a client's message that came through the proxy. Byte 0 is the relay ID, bytes 1 to 6 are
// the client's address and port, and the inner message starts at byte 7. The handlers then run as
// if the client had sent it directly.
void NetworkManager::ReceiveRelayedMessage(const netkit::Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    const uint8_t inner = packet.data.size() > 7 ? packet.data[7] : 0;
    // With a timestamp in front, the inner ID lies nine bytes further on: 7 + 9 = 16.
    const uint8_t innerID =
        inner == netkit::ID_TIMESTAMP && packet.data.size() > 16 ? packet.data[16] : inner;
    // Only the relay proxy this server uses may speak for other clients; from
    // anyone else a relayed message would let a client pose as any address.
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress || m_PeerType != kNetworkServer ||
        packet.data.size() <= 7)
    {
        LogNetworkError(this, "Unhandled relayed message %d from %s", innerID, sender.c_str());
        return;
    }
    netkit::BitStream stream(packet.data.data(), packet.data.size());
    netkit::SystemAddress client;
    stream.IgnoreBits(8);
    // Leaves the stream at byte 7, the inner ID, which is where ReceiveStateUpdate has to begin.
    ReadInvertedAddress(stream, client);
    switch (innerID)
    {
    case NetworkView::kStateUpdateMessage:
    case NetworkView::kInitialStateMessage:
        LogNetworkFull(this, "State update from client %s, through proxy", client.ToString().c_str());
        ReceiveStateUpdate(stream, client);
        return;
    case kClientInitMessage:
    {
        uint32_t proxyVersion = 0;
        // These two reads also prove that bytes 7 to 11 are present, so the copy below starts
        // within the packet.
        if (!stream.IgnoreBits(8) || !stream.ReadNetworkOrder(proxyVersion))
        {
            LogNetworkError(this, "Truncated relayed client init from %s. Packet was ignored.",
                            sender.c_str());
            return;
        }
        LogNetworkFull(this, "Proxy version %d", static_cast<int32_t>(proxyVersion));
        netkit::Packet init;
        init.systemAddress = client;
        init.guid = packet.guid;
        // Rebuilds a direct client init. Byte 7 is the inner ID, bytes 8 to 11 are the proxy
        // version and the client's own fields start at 12. The copy begins at 11, and its first
        // byte, the last of the proxy version, is overwritten with the ID. The result is the ID
        // followed by the client's version, just as AcceptClientInit reads it.
        init.data.assign(packet.data.begin() + 7 + 4, packet.data.end());
        init.data[0] = kClientInitMessage;
        AcceptClientInit(init, true);
        return;
    }
    case netkit::ID_DISCONNECTION_NOTIFICATION:
        LogNetworkInfo(this, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                       FindPlayerID(client), client.ToString().c_str());
        ClientDisconnected(client);
        return;
    case netkit::ID_RPC:
        // The call handler expects a packet that starts with its own ID, so the seven wrapper
        // bytes are left out, and the client stands in as the sender.
        if (const std::optional<std::string> error = m_Peer->HandleCallPacket(
                packet.data.data() + 7, static_cast<uint32_t>(packet.data.size() - 7), client))
            LogNetworkError(this, "Error receiving proxy RPC: %s", error->c_str());
        return;
    default:
        LogNetworkError(this, "Unhandled relayed message %d from %s", innerID, sender.c_str());
        return;
    }
}

// The proxy's answer to the init sent in ConnectionAccepted: a version and the port it opened for
// this server. An answer from any other address is logged and dropped.
void NetworkManager::ReceiveProxyServerInit(const netkit::Packet& packet)
{
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress)
    {
        LogNetworkError(this, "Unhandled relayed message %d from %s", kProxyServerInitMessage,
                        packet.systemAddress.ToString().c_str());
        return;
    }
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint32_t version = 0;
    uint16_t port = 0;
    if (!in.IgnoreBits(8) || !in.ReadNetworkOrder(version) || !in.ReadNetworkOrder(port))
    {
        LogNetworkError(this, "Truncated proxy answer from %s. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    LogNetworkFull(this, "Proxy version %d", static_cast<int32_t>(version));
    // Port 0 means that the proxy had none to give. Scripts get the same message in both cases and
    // tell them apart by its value: kNoPlayer here, -2 when a port was opened.
    if (port == 0)
    {
        LogNetworkFull(this,
                       "Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAllGameObjects(kServerInitialized, kNoPlayer);
        return;
    }
    m_RelayPort = port;
    LogNetworkFull(this, "Successfully initialized relay service from proxy server. Using port %u.", port);
    SendToAllGameObjects(kServerInitialized, -2);
}

// Checks an update step by step and applies it only at the end: the header must be complete, the
// view must exist, the sender's group must be open, and the sender must be entitled to move the
// view. The stream must stand at the ID byte, and sender is the client itself even when a proxy
// carried the message.
void NetworkManager::ReceiveStateUpdate(netkit::BitStream& stream, const netkit::SystemAddress& sender)
{
    uint8_t id = 0;
    // Stays -1 when the update carries no timestamp.
    double timestamp = -1.0;
    if (!stream.ReadUInt8(id))
        return;
    if (id == netkit::ID_TIMESTAMP)
    {
        uint64_t time = 0;
        if (!stream.ReadNetworkOrder(time) || !stream.ReadUInt8(id))
        {
            LogNetworkError(this, "Truncated state update from %s. Packet was ignored.",
                            sender.ToString().c_str());
            return;
        }
        // Milliseconds on the wire become seconds: 2500 gives 2.5.
        timestamp = static_cast<double>(time) / 1000.0;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = FindPlayerID(sender);
    if (!ReadViewID(info.viewID, stream))
    {
        LogNetworkError(this, "Truncated state update from %s. Packet was ignored.",
                        sender.ToString().c_str());
        return;
    }
    NetworkView* view = FindNetworkView(info.viewID);
    if (view == nullptr)
    {
        LogNetworkError(this, "Received state update for view id' %s' but the NetworkView doesn't exist",
                        info.viewID.ToString().c_str());
        return;
    }
    // An address without a player record fails this test as well, so updates from strangers end
    // here.
    if (!IsGroupEnabledFrom(sender, view->GetGroup()))
    {
        LogNetworkInfo(
            view, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
            info.viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kNetworkClient)
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            LogNetworkError(
                this, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // Behind a proxy the server's updates physically come from the proxy, so that is the
        // address to expect.
        const netkit::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        const netkit::SystemAddress& from =
            m_CurrentPacket != nullptr ? m_CurrentPacket->systemAddress : sender;
        if (from != expected)
        {
            LogNetworkError(
                this,
                "State update was received from someone else than the server. Packet was ignored. "
                "Sender was %s",
                from.ToString().c_str());
            return;
        }
    }
    else if (view->GetOwnerAddress() != sender)
    {
        // The server keeps every object in step for all: only its owner may move one.
        LogNetworkError(this, "State update for view %s from %s, which does not own it. Packet was ignored.",
                        info.viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    // The ID goes along because one function unpacks both the initial state and the regular
    // update.
    view->UnpackState(stream, info, id);
}

// Searches the two lists of active views and logs an error on a miss, so it suits IDs that ought
// to exist. FindViewExcept makes the same search without the log.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& viewID) const
{
    for (const NetworkViewLink* head : {&m_SynchronizedViews, &m_UnsynchronizedViews})
        for (const NetworkViewLink* link = head->next; link != head; link = link->next)
            if (link->view->GetViewID() == viewID)
                return link->view;
    LogNetworkError(this, "View ID %s not found during lookup. Strange behaviour may occur",
                    viewID.ToString().c_str());
    return nullptr;
}

// Finds another view with the same ID. The one to leave out is the view being checked, which would
// otherwise match itself.
const NetworkView* NetworkManager::FindViewExcept(const NetworkView* except,
                                                  const NetworkViewID& viewID) const
{
    for (const NetworkViewLink* head : {&m_SynchronizedViews, &m_UnsynchronizedViews})
        for (const NetworkViewLink* link = head->next; link != head; link = link->next)
            if (link->view != except && link->view->GetViewID() == viewID)
                return link->view;
    return nullptr;
}

// Takes the highest scene ID among the loaded views plus one: with 3 and 7 in use the result is 8,
// and gaps are not filled. With none in use it is 1, so 0 stays free to mean no ID. Nothing is
// reserved: until the ID is set on a loaded view, a second call returns the same one.
NetworkViewID NetworkManager::AllocateSceneViewID() const
{
    uint32_t highest = 0;
    for (const NetworkViewLink* link = m_LoadedViews.next; link != &m_LoadedViews; link = link->next)
        if (link->view->GetViewID().m_Type == NetworkViewID::kSceneID)
            highest = std::max(highest, link->view->GetViewID().m_ID);
    return NetworkViewID::MakeSceneID(highest + 1);
}

// Keeps the ID if it is nonzero, of the scene type and not used by another active view; otherwise
// a fresh one is returned. The view itself is not changed, so the caller has to store the result.
NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView& view, const NetworkViewID& viewID) const
{
    if (viewID.m_ID != 0 && viewID.m_Type == NetworkViewID::kSceneID &&
        FindViewExcept(&view, viewID) == nullptr)
        return viewID;
    ORVEL_LOG(("Fixing invalid scene view ID " + viewID.ToString()).c_str());
    return AllocateSceneViewID();
}

// A client sends only the views it owns, and to the server alone. The server passes each view on
// to the players other than its owner, which is how one client's movement reaches the rest.
void NetworkManager::SendStates()
{
    const netkit::SystemAddress own = GetOwnAddress();
    for (NetworkViewLink* link = m_SynchronizedViews.next; link != &m_SynchronizedViews;)
    {
        NetworkView& view = *link->view;
        // A view may leave the list while it sends (a script disabling it).
        link = link->next;
        // The mask is 0 after Disconnect and full once a session is up.
        if ((m_SendGroupMask & GroupBit(view.GetGroup())) == 0)
            continue;
        if (m_PeerType == kNetworkClient)
        {
            if (view.GetOwnerAddress() == own)
                view.SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kNetworkServer)
            view.SendStateToAllButOwner();
    }
}

// Opens no link by itself: the next InitializeServer or Connect does that. An address of zero
// makes Connect resolve the default proxy host.
void NetworkManager::SetUseProxy(bool use, const netkit::SystemAddress& proxyAddress,
                                 const std::string& password)
{
    m_UseProxy = use;
    m_ProxyAddress = proxyAddress;
    m_ProxyPassword = password;
}

// The peer looks this up for the link to m_ServerAddress, which is unassigned after Disconnect.
std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalAddress(m_ServerAddress).ToString(false);
}

uint16_t NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalAddress(m_ServerAddress).port;
}

void NetworkManager::FailedToConnect(int32_t code, const char* error)
{
    ORVEL_LOG_ERROR(error);
    SendToAllGameObjects(kFailedToConnect, code);
}

// The server's half of joining. Checks come first, so a refused packet uses up neither a player ID
// nor an init index. Then the record is stored, the client gets its init and the buffered calls,
// and scripts hear of the player last.
void NetworkManager::AcceptClientInit(const netkit::Packet& packet, bool proxied)
{
    if (m_PeerType != kNetworkServer)
        return;
    // One record per address: a repeated init would hand one client a second
    // player ID and more batches.
    if (FindPlayer(packet.systemAddress) != nullptr)
    {
        LogNetworkError(this, "Client init from %s, which already has a player. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint32_t version = 0;
    if (!in.IgnoreBits(8) || !in.ReadNetworkOrder(version))
    {
        LogNetworkError(this, "Truncated client init from %s. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    // Counts up from 0, so the first client is player 1. An ID is not given out again within a
    // session; Disconnect starts the count over.
    const NetworkPlayer player = ++m_HighestPlayer;
    LogNetworkFull(this, "Network protocol version %d connected", static_cast<int32_t>(version));
    NetworkPlayerRecord record;
    record.playerID = player;
    record.initIndex = AllocateInitIndex();
    record.address = packet.systemAddress;
    record.guid = packet.guid.ToString();
    record.proxied = proxied;
    // The table gets a copy, and the code below works on the local record, so changes to the table
    // do not disturb it.
    m_Players.push_back(record);

    netkit::BitStream out;
    // The order of these fields is the order in which ReceiveServerInit reads them; a change here
    // needs the same change there.
    out.WriteUInt8(kServerInitMessage);
    out.WriteNetworkOrder(uint32_t{1});
    out.WriteNetworkOrder(static_cast<uint32_t>(m_OwnPlayer));
    out.WriteNetworkOrder(static_cast<uint32_t>(player));
    const uint32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches: 100 IDs in batches of 50 need 99 / 50 + 1 = 2, and 101 need 3. A
    // batch size of 0 would divide by zero, so it gives one batch.
    const uint32_t batchCount =
        batchSize == 0 ? 1 : (static_cast<uint32_t>(m_MinimumAllocatableViewIDs) - 1) / batchSize + 1;
    out.WriteNetworkOrder(batchSize);
    out.WriteNetworkOrder(batchCount);
    // Each batch is noted as this player's as it is written, so the server can later tell whose
    // view IDs lie in it.
    for (uint32_t i = 0; i < batchCount; ++i)
        out.WriteNetworkOrder(m_ViewIDAllocator.RecordBatchOwner(player));
    LogNetworkFull(this, "Allocated %d batches of size %d for player %d", static_cast<int32_t>(batchCount),
                   static_cast<int32_t>(batchSize), player);
    if (SendToPlayer(record, out))
        LogNetworkInfo(this, "Sent initalization to player %d", player);
    else
        ORVEL_LOG_ERROR("Failed to send initialization message to new client");
    // Goes after the init, because the client has to know its player ID and batches before the
    // buffered calls arrive.
    SendBufferedRPCs(record);
    SendToAllGameObjects(kPlayerConnected, player);
}

// A proxied client has no link of its own to this server. Its message is wrapped whole, ID
// included, behind a header with the client's address, and goes to the proxy, which needs that
// address to deliver it.
bool NetworkManager::SendToPlayer(const NetworkPlayerRecord& player, const netkit::BitStream& message)
{
    if (!player.proxied)
        return m_Peer->Send(message, netkit::RELIABLE_ORDERED, player.address, false);
    netkit::BitStream wrapped;
    wrapped.WriteUInt8(NetworkView::kRelayHeaderMessage);
    WriteInvertedAddress(wrapped, player.address);
    wrapped.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    return m_Peer->Send(wrapped, netkit::RELIABLE_ORDERED, m_ProxyAddress, false);
}

// The client's half of joining, which turns a connected peer into a client. The whole header is
// read and checked before any member is written, so a refused packet leaves the session as it was.
void NetworkManager::ReceiveServerInit(const netkit::Packet& packet)
{
    // Only a server hands out player IDs: a client's 129 must not renumber a server.
    if (m_PeerType == kNetworkServer)
    {
        LogNetworkError(this, "Server init from %s on a server. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    // A client has its player ID once: a second init would add a second
    // record for its server and renumber the batches its views use.
    if (m_PeerType == kNetworkClient)
    {
        LogNetworkError(this,
                        "Server init from %s, but this client has its player ID already. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint32_t one = 0;
    uint32_t server = 0;
    uint32_t own = 0;
    uint32_t batchSize = 0;
    uint32_t batchCount = 0;
    if (!in.IgnoreBits(8) || !in.ReadNetworkOrder(one) || !in.ReadNetworkOrder(server) ||
        !in.ReadNetworkOrder(own) || !in.ReadNetworkOrder(batchSize) || !in.ReadNetworkOrder(batchCount))
    {
        LogNetworkError(this, "Truncated server init from %s. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    // The count comes from the other side: it must fit the message before it drives a loop.
    if (batchCount > in.GetNumberOfUnreadBits() / 32)
    {
        LogNetworkError(this,
                        "Server init from %s names %u view ID batches but holds %u. Packet was ignored.",
                        packet.systemAddress.ToString().c_str(), batchCount, in.GetNumberOfUnreadBits() / 32);
        return;
    }
    m_OwnPlayer = static_cast<NetworkPlayer>(own);
    m_ViewIDAllocator.Clear(batchSize, static_cast<uint32_t>(m_MinimumAllocatableViewIDs),
                            static_cast<NetworkPlayer>(server), m_OwnPlayer);
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        in.ReadNetworkOrder(batch);
        m_ViewIDAllocator.AddOwnedBatch(batch);
    }
    // The server gets a record like any player. Without it the group checks would drop its
    // updates, and TakeSendPeriod would find no players and never send.
    NetworkPlayerRecord record;
    record.playerID = static_cast<NetworkPlayer>(server);
    record.address = packet.systemAddress;
    m_Players.push_back(record);
    // Through the relay proxy the server speaks from the proxy's address.
    if (m_UseProxy)
        m_ServerAddress = packet.systemAddress;
    // Set before scripts are told, so their callback already sees a client with its player ID and
    // view ID batches.
    m_PeerType = kNetworkClient;
    m_SendGroupMask = 0xFFFFFFFFu;
    SendMessageToAllGameObjects(kConnectedToServer, MessageData());
    LogNetworkInfo(this, "Set player ID to %d\n", m_OwnPlayer);
}

// Scripts are told first, while the role and the table still describe the lost session. Unlike
// Disconnect, this does not shut the peer down.
void NetworkManager::ClientLostServer(int32_t code)
{
    SendToAllGameObjects(kDisconnectedFromServer, code);
    m_PeerType = kNetworkDisconnected;
    m_Players.clear();
}

// Removes a player in three steps: mark the record, tell the scripts, erase it. During the
// callback the record is still in the table, so scripts can ask for the leaving player's address.
void NetworkManager::ClientDisconnected(const netkit::SystemAddress& address)
{
    const NetworkPlayer player = FindPlayerID(address);
    if (player == kNoPlayer)
    {
        ORVEL_LOG_ERROR("A client which was not in the connected player list disconnected. ???");
        return;
    }
    for (NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            record.disconnecting = true;
    SendToAllGameObjects(kPlayerDisconnected, player);
    // The scripts may have changed the table meanwhile: find the record again.
    const auto found = std::find_if(m_Players.begin(), m_Players.end(),
                                    [&](const NetworkPlayerRecord& r) { return r.address == address; });
    if (found == m_Players.end())
        return;
    // Frees the index for the next client. The range check covers a record without an index and a
    // bit table that has been emptied.
    if (found->initIndex >= 0 && static_cast<size_t>(found->initIndex) < m_InitIndexBits.size())
        m_InitIndexBits[found->initIndex] = false;
    m_Players.erase(found);
}

// The pointer leads into the vector, so it holds only until a player is added or removed; do not
// keep it across a call that may run scripts.
const NetworkPlayerRecord* NetworkManager::FindPlayer(const netkit::SystemAddress& address) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

NetworkPlayer NetworkManager::FindPlayerID(const netkit::SystemAddress& address) const
{
    const NetworkPlayerRecord* record = FindPlayer(address);
    return record != nullptr ? record->playerID : kNoPlayer;
}

netkit::SystemAddress NetworkManager::GetPlayerAddress(NetworkPlayer player) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.playerID == player)
            return record.address;
    return netkit::kUnassignedSystemAddress;
}

// An unknown address counts as disabled, which is what lets ReceiveStateUpdate reject senders that
// have no player.
bool NetworkManager::IsGroupEnabledFrom(const netkit::SystemAddress& address, int32_t group) const
{
    const NetworkPlayerRecord* record = FindPlayer(address);
    return record != nullptr && (record->receiveGroupMask & GroupBit(group)) != 0;
}

// The sending counterpart of IsGroupEnabledFrom, using the record's other mask. A missing player
// is logged here, since the caller meant to reach it.
bool NetworkManager::MaySendToPlayer(const netkit::SystemAddress& address, int32_t group) const
{
    const NetworkPlayerRecord* record = FindPlayer(address);
    if (record == nullptr)
    {
        LogNetworkInfo(this, "NetworkPlayer instance not found for address %s, probably not connected",
                       address.ToString().c_str());
        return false;
    }
    return (record->sendGroupMask & GroupBit(group)) != 0;
}

// The address is checked first, so an unknown player gives an empty text and not the printed form
// of the unassigned address.
std::string NetworkManager::GetPlayerIP(NetworkPlayer player) const
{
    const netkit::SystemAddress address = GetPlayerAddress(player);
    return address.IsAssigned() ? address.ToString(false) : std::string();
}

uint16_t NetworkManager::GetPlayerPort(NetworkPlayer player) const
{
    const netkit::SystemAddress address = GetPlayerAddress(player);
    return address.IsAssigned() ? address.port : 0;
}

std::string NetworkManager::GetPlayerGUID(NetworkPlayer player) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.playerID == player)
            return record.guid;
    return "0";
}

// Gives out the lowest free number: with 0 and 2 taken the result is 1, and with 0 and 1 taken the
// table grows and the result is 2. ClientDisconnected frees it again, which keeps the numbers
// small, unlike player IDs.
int32_t NetworkManager::AllocateInitIndex()
{
    auto free = std::find(m_InitIndexBits.begin(), m_InitIndexBits.end(), false);
    if (free == m_InitIndexBits.end())
    {
        m_InitIndexBits.push_back(false);
        // Growing the vector makes the old iterator invalid, so it is taken anew.
        free = m_InitIndexBits.end() - 1;
    }
    *free = true;
    const auto index = static_cast<uint32_t>(free - m_InitIndexBits.begin());
    // The number may have belonged to a client that left, so each loaded view resets what it holds
    // under it before the new client uses it.
    for (NetworkViewLink* link = m_LoadedViews.next; link != &m_LoadedViews; link = link->next)
        link->view->ResetInitIndex(index);
    return static_cast<int32_t>(index);
}

// Counts links of the peer, not player records, so a link to the proxy or the facilitator is
// enough.
bool NetworkManager::HasConnections() const
{
    return !m_Peer->GetConnections().empty();
}

// A peer that is not running has no port, which is reported as 0.
uint16_t NetworkManager::GetOwnPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetOwnAddress().port : 0;
}

NetworkManager* GetNetworkManagerIfExists()
{
    // By class ID: every remote call and network log line asks, and a dynamic cast compares type names.
    return ObjectCast<NetworkManager>(GetManagerTable().GetManagerIfExists(kNetworkManagerSlot));
}

void RegisterClass_NetworkManager()
{
    // The parent class is named by ID in the registration below, so it is registered first, unless
    // that has been done already.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(NetworkManager::kClassID, GlobalGameManager::kClassID, "NetworkManager",
                          sizeof(NetworkManager), &ProduceObject<NetworkManager>, false);
}
