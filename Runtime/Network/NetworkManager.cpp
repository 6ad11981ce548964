#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scene/SceneQueries.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

namespace
{
// The disconnection code scripts receive when a link is closed.
constexpr int32_t kDisconnectedCode = 19;

constexpr uint8_t kServerInitMessage = 129;
constexpr uint8_t kClientInitMessage = 131;
constexpr uint32_t kProtocolVersion = 1;

uint32_t GroupBit(int32_t group)
{
    return 1u << (static_cast<uint32_t>(group) % 32);
}

int32_t CurrentDebugLevel()
{
    GameManager* manager = GetManagerTable().GetManagerIfExists(kNetworkManagerSlot);
    auto* network = dynamic_cast<NetworkManager*>(manager);
    return network != nullptr ? network->GetDebugLevel() : 0;
}

void LogNetwork(int32_t minimumLevel, uint32_t mode, const Object* context, const char* format,
                va_list arguments)
{
    if (CurrentDebugLevel() < minimumLevel)
        return;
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

NetworkManager::NetworkManager(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(std::make_unique<netkit::Peer>())
{
    Disconnect(0, true);
}

void NetworkManager::PrepareForDestroy()
{
    m_Peer.reset();
    GlobalGameManager::PrepareForDestroy();
}

void NetworkManager::Reset()
{
    GlobalGameManager::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

bool NetworkManager::InitializeServer(uint32_t connections, uint16_t port, const std::string& bindAddress)
{
    if (!m_Peer->Startup(connections, port, bindAddress))
    {
        LogNetworkError(this, "Failed to initialize network interface on port %u.", port);
        return false;
    }
    m_PeerType = kNetworkServer;
    m_OwnPlayer = 0;
    m_SendGroupMask = 0xFFFFFFFFu;
    m_ViewIDAllocator.Clear(m_ViewIDAllocator.GetBatchSize(), m_MinimumAllocatableViewIDs, 0, 0);
    LogNetworkInfo(this, "Running as server. Player ID is 0.");
    return true;
}

int32_t NetworkManager::Connect(const std::string& host, uint16_t port, const std::string& password)
{
    // A client needs a started host of its own, with one outgoing link.
    bool started = m_Peer->IsActive() || m_Peer->Startup(1, 0);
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

void NetworkManager::Disconnect(uint32_t timeoutMs, bool resetParameters)
{
    m_Peer->Shutdown(timeoutMs);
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
    m_LastSendTime = -1.0f;
    m_InitIndexBits = {};
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password);
}

void NetworkManager::OnQuit()
{
    const InputManager* input = GetInputManagerPtr();
    if (input != nullptr && !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
}

bool NetworkManager::TakeSendPeriod(float now)
{
    if (!(now > m_LastSendTime + 1.0f / m_Sendrate) || m_Players.empty())
        return false;
    m_LastSendTime = now;
    return true;
}

void NetworkManager::NetworkUpdate()
{
    while (m_MessageQueueRunning)
    {
        const std::unique_ptr<netkit::Packet> packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        ProcessPacket(*packet);
    }
    if (!m_Peer->IsActive())
        return;
    if (const TimeManager* time = GetTimeManagerPtr())
        TakeSendPeriod(static_cast<float>(time->GetRealtimeSinceStartup()));
    std::this_thread::yield();
}

void NetworkManager::ProcessPacket(const netkit::Packet& packet)
{
    if (packet.data.empty())
        return;
    const std::string sender = packet.systemAddress.ToString();
    switch (packet.data[0])
    {
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
    {
        netkit::BitStream init;
        init.WriteUInt8(kClientInitMessage);
        init.WriteNetworkOrder(uint32_t{kProtocolVersion});
        m_ServerAddress = packet.systemAddress;
        if (!m_Peer->Send(init, netkit::RELIABLE_ORDERED, packet.systemAddress, false))
            ORVEL_LOG_ERROR("Failed to send client init to server.");
        LogNetworkInfo(this, "Connected to %s\n", sender.c_str());
        return;
    }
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
    case netkit::ID_NEW_INCOMING_CONNECTION:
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
        if (m_PeerType != kNetworkServer)
        {
            ORVEL_LOG("The server has disconnected from the client. Most likely the server has shut down.");
            ClientLostServer(packet.data[0]);
            return;
        }
        LogNetworkInfo(this, "A client has disconnected from this server. Player ID %d, IP %s",
                       FindPlayerID(packet.systemAddress), sender.c_str());
        ClientDisconnected(packet.systemAddress);
        return;
    case netkit::ID_INVALID_PASSWORD:
        FailedToConnect(netkit::ID_INVALID_PASSWORD,
                        "The remote system is using a password and has refused our "
                        "connection because we did not set the correct password.");
        return;
    case kServerInitMessage:
        ReceiveServerInit(packet);
        return;
    case kClientInitMessage:
        AcceptClientInit(packet);
        return;
    default:
        return;
    }
}

void NetworkManager::FailedToConnect(int32_t code, const char* error)
{
    ORVEL_LOG_ERROR(error);
    SendToAllGameObjects(kFailedToConnect, code);
}

void NetworkManager::AcceptClientInit(const netkit::Packet& packet)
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
    const NetworkPlayer player = ++m_HighestPlayer;
    LogNetworkFull(this, "Network protocol version %d connected", static_cast<int32_t>(version));
    NetworkPlayerRecord record;
    record.playerID = player;
    record.initIndex = AllocateInitIndex();
    record.address = packet.systemAddress;
    record.guid = packet.guid.ToString();
    m_Players.push_back(record);

    netkit::BitStream out;
    out.WriteUInt8(kServerInitMessage);
    out.WriteNetworkOrder(uint32_t{1});
    out.WriteNetworkOrder(static_cast<uint32_t>(m_OwnPlayer));
    out.WriteNetworkOrder(static_cast<uint32_t>(player));
    const uint32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    const uint32_t batchCount =
        batchSize == 0 ? 1 : (static_cast<uint32_t>(m_MinimumAllocatableViewIDs) - 1) / batchSize + 1;
    out.WriteNetworkOrder(batchSize);
    out.WriteNetworkOrder(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        out.WriteNetworkOrder(m_ViewIDAllocator.RecordBatchOwner(player));
    LogNetworkFull(this, "Allocated %d batches of size %d for player %d", static_cast<int32_t>(batchCount),
                   static_cast<int32_t>(batchSize), player);
    if (m_Peer->Send(out, netkit::RELIABLE_ORDERED, packet.systemAddress, false))
        LogNetworkInfo(this, "Sent initalization to player %d", player);
    else
        ORVEL_LOG_ERROR("Failed to send initialization message to new client");
    SendToAllGameObjects(kPlayerConnected, player);
}

void NetworkManager::ReceiveServerInit(const netkit::Packet& packet)
{
    // Only a server hands out player IDs: a client's 129 must not renumber a server.
    if (m_PeerType == kNetworkServer)
    {
        LogNetworkError(this, "Server init from %s on a server. Packet was ignored.",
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
    NetworkPlayerRecord record;
    record.playerID = static_cast<NetworkPlayer>(server);
    record.address = packet.systemAddress;
    m_Players.push_back(record);
    m_PeerType = kNetworkClient;
    m_SendGroupMask = 0xFFFFFFFFu;
    SendMessageToAllGameObjects(kConnectedToServer, MessageData());
    LogNetworkInfo(this, "Set player ID to %d\n", m_OwnPlayer);
}

void NetworkManager::ClientLostServer(int32_t code)
{
    SendToAllGameObjects(kDisconnectedFromServer, code);
    m_PeerType = kNetworkDisconnected;
    m_Players.clear();
}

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
    if (found->initIndex >= 0 && static_cast<size_t>(found->initIndex) < m_InitIndexBits.size())
        m_InitIndexBits[found->initIndex] = false;
    m_Players.erase(found);
}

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

bool NetworkManager::IsGroupEnabledFrom(const netkit::SystemAddress& address, int32_t group) const
{
    const NetworkPlayerRecord* record = FindPlayer(address);
    return record != nullptr && (record->receiveGroupMask & GroupBit(group)) != 0;
}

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

int32_t NetworkManager::AllocateInitIndex()
{
    const auto free = std::find(m_InitIndexBits.begin(), m_InitIndexBits.end(), false);
    if (free != m_InitIndexBits.end())
    {
        *free = true;
        return static_cast<int32_t>(free - m_InitIndexBits.begin());
    }
    m_InitIndexBits.push_back(true);
    return static_cast<int32_t>(m_InitIndexBits.size() - 1);
}

bool NetworkManager::HasConnections() const
{
    return !m_Peer->GetConnections().empty();
}

uint16_t NetworkManager::GetOwnPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetOwnAddress().port : 0;
}

void RegisterClass_NetworkManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(NetworkManager::kClassID, GlobalGameManager::kClassID, "NetworkManager",
                          sizeof(NetworkManager), &ProduceObject<NetworkManager>, false);
}
