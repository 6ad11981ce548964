#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scene/SceneQueries.h"

#include <cstdarg>
#include <cstdio>
#include <thread>

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

namespace
{
// The disconnection code scripts receive when a link is closed.
constexpr int32_t kDisconnectedCode = 19;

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
    // Packets are handed back to the kit unread until their dispatch exists.
    while (m_MessageQueueRunning && m_Peer->Receive() != nullptr)
    {
    }
    if (!m_Peer->IsActive())
        return;
    if (const TimeManager* time = GetTimeManagerPtr())
        TakeSendPeriod(static_cast<float>(time->GetRealtimeSinceStartup()));
    std::this_thread::yield();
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
