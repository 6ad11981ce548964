#pragma once

#include "Platform/NetKitLinux/Peer.h"
#include "Platform/NetKitLinux/PunchthroughClient.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/ViewIDBatchAllocator.h"
#include "Runtime/Transfer/ReadPass.h"

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameObject;
ORVEL_PPTR_TYPE_NAME(GameObject, "GameObject")

// The GUID of a prefab asset, four words compared in order.
struct NetworkPrefabGUID
{
    uint32_t data[4] = {};

    static const char* GetTypeString() { return "GUID"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    friend bool operator==(const NetworkPrefabGUID&, const NetworkPrefabGUID&) = default;
    friend auto operator<=>(const NetworkPrefabGUID& a, const NetworkPrefabGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] <=> b.data[i];
        return std::strong_ordering::equal;
    }
};

// One connected player: on a server one per client, on a client the server.
struct NetworkPlayerRecord
{
    NetworkPlayer playerID = kNoPlayer;
    int32_t initIndex = 0;
    netkit::SystemAddress address;
    uint32_t receiveGroupMask = 0xFFFFFFFFu;
    uint32_t sendGroupMask = 0xFFFFFFFFu;
    bool disconnecting = false;
    bool proxied = false;
    std::string guid;
};

enum NetworkPeerType : int32_t
{
    kNetworkDisconnected = 0,
    kNetworkServer = 1,
    kNetworkClient = 2,
};

// The network manager (manager slot 13): it owns the kit's peer, the players
// and the batches of view IDs, and per frame receives packets and, at the
// send rate, sends state while a player is connected. Its settings: the log
// level (0 errors, 1 also information, 2 everything), the state sends per
// second and the prefabs network instantiation finds by GUID (a GUID stored
// twice keeps its first prefab).
class NetworkManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 149;
    static constexpr uint32_t kConnectAttempts = 12;
    static constexpr uint32_t kConnectIntervalMs = 500;
    static constexpr uint8_t kRemoveRPCsMessage = 130;
    // Resolved while the relay proxy's address is unset: under ".invalid", so nothing resolves unless a
    // setting names the proxy.
    static constexpr const char* kDefaultProxyHost = "relayproxy.orvel.invalid";

    NetworkManager(int32_t label, CreationMode mode);
    ~NetworkManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    // Disconnects unless a script cancelled the quit.
    void OnQuit() override;
    void NetworkUpdate() override;
    void Reset() override;

    // Binds port (0: any free one, see GetOwnPort) on bindAddress and becomes
    // the server, player 0, sending every group. False, logged, when the kit
    // cannot bind. With the use-proxy flag it connects to the relay proxy
    // too, with use-NAT to the facilitator.
    bool InitializeServer(uint32_t connections, uint16_t port, const std::string& bindAddress = "0.0.0.0");
    // 0 started (the outcome arrives as a packet), -2 the relay proxy refused
    // (use-proxy flag: the link goes to the proxy, which is told the server),
    // -3 the kit refused.
    int32_t Connect(const std::string& host, uint16_t port, const std::string& password);
    // A NAT-assisted connect to the server of a kit GUID (its decimal text)
    // through the facilitator: 0 started, -3 the kit refused or the GUID is no number.
    int32_t ConnectByGuid(const std::string& guid, const std::string& password);
    // An internal connect to a server behind the same NAT: an unconnected
    // ping to each of its addresses on port; the first answer within 6 s
    // connects to it, no answer gives "OnFailedToConnect" -5. 0 started, -3
    // no ping went out.
    int32_t ConnectInternally(const std::vector<std::string>& addresses, uint16_t port,
                              const std::string& password);
    bool IsNatAttemptPending() const { return m_NatAttemptPending; }
    // The connection tester's last status; a first call, or one with force,
    // starts a test (natType: which NAT type, else whether the tester can
    // reach this peer's own port) and answers -1.
    int32_t TestConnection(bool natType, bool force);
    const ConnectionTester* GetConnectionTester() const { return m_Tester.get(); }
    // Wall-clock seconds for the connection tester's time limit (tests set a fake one).
    void SetWallClock(ConnectionTester::Clock clock) { m_WallClock = std::move(clock); }
    bool GetUseNat() const { return m_UseNat; }
    void SetUseNat(bool use) { m_UseNat = use; }
    bool IsNatPluginAttached() const { return m_Peer->IsAttached(&m_PunchthroughClient); }
    // Closes the peer, waiting at most timeoutMs; scripts hear
    // "OnDisconnectedFromServer" when it was a server or client.
    void Disconnect(uint32_t timeoutMs, bool resetParameters);
    void SetIncomingPassword(const std::string& password);

    // True when a state pass is due at now (seconds since start-up): a
    // player is connected and a send period has passed; the period restarts.
    bool TakeSendPeriod(float now);

    // The ID a packet is dispatched by: byte 9 of a timestamped packet of 10
    // bytes or more, else byte 0.
    static uint8_t MessageIDOf(const netkit::Packet& packet);
    // Acts on one received packet as its message ID asks.
    void ProcessPacket(const netkit::Packet& packet);
    // Reads a state message (127 or 128, after any timestamp) from stream and
    // hands it to its view. A server takes a view's state only from the
    // view's owner; a client only from its server, and never for a view it
    // owns.
    void ReceiveStateUpdate(netkit::BitStream& stream, const netkit::SystemAddress& sender);
    // One state pass: every synchronised view of a sending group.
    void SendStates();

    // The three view lists: a view is in at most one of the first two.
    void AddSynchronizedView(NetworkViewLink& link) { link.AppendTo(m_SynchronizedViews); }
    void AddUnsynchronizedView(NetworkViewLink& link) { link.AppendTo(m_UnsynchronizedViews); }
    void AddLoadedView(NetworkViewLink& link) { link.AppendTo(m_LoadedViews); }
    const NetworkViewLink& GetSynchronizedViews() const { return m_SynchronizedViews; }
    const NetworkViewLink& GetUnsynchronizedViews() const { return m_UnsynchronizedViews; }
    // The enabled view with this ID, or null (logged).
    NetworkView* FindNetworkView(const NetworkViewID& viewID) const;
    // One above the highest scene ID of the loaded views.
    NetworkViewID AllocateSceneViewID() const;
    // The ID kept when it is a scene ID other than 0 no other enabled view has, else a new one.
    NetworkViewID ValidateSceneViewID(const NetworkView& view, const NetworkViewID& viewID) const;
    bool IsViewIDMine(const NetworkViewID& viewID) const { return GetViewIDOwner(viewID) == m_OwnPlayer; }
    NetworkPlayer GetViewIDOwner(const NetworkViewID& viewID) const
    {
        return m_ViewIDAllocator.FindOwner(viewID);
    }

    // The relay proxy and the outside services' addresses.
    void SetUseProxy(bool use, const netkit::SystemAddress& proxyAddress, const std::string& password = "");
    bool UsesProxy() const { return m_UseProxy; }
    const netkit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // Leaves the current facilitator (which becomes the previous one) and,
    // when it was connected, connects to the new one.
    void SetFacilitatorAddress(const netkit::SystemAddress& address);
    const netkit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetMasterServerAddress(const netkit::SystemAddress& address) { m_MasterServerAddress = address; }
    void SetTesterAddress(const netkit::SystemAddress& address) { m_TesterAddress = address; }
    // The server's answer to a client's init: a record, a player ID and its
    // batches of view IDs, then "OnPlayerConnected". A second init from an
    // address that has a record is refused. A proxied client is answered
    // through the relay proxy.
    void AcceptClientInit(const netkit::Packet& packet, bool proxied);
    // The client's side: its player ID and batches, a record for the server,
    // "OnConnectedToServer". A batch count beyond what the message holds
    // refuses the message.
    void ReceiveServerInit(const netkit::Packet& packet);
    void ClientLostServer(int32_t code);
    void ClientDisconnected(const netkit::SystemAddress& address);
    const NetworkPlayerRecord* FindPlayer(const netkit::SystemAddress& address) const;
    NetworkPlayer FindPlayerID(const netkit::SystemAddress& address) const;
    netkit::SystemAddress GetPlayerAddress(NetworkPlayer player) const;
    bool IsGroupEnabledFrom(const netkit::SystemAddress& address, int32_t group) const;
    bool MaySendToPlayer(const netkit::SystemAddress& address, int32_t group) const;
    std::string GetPlayerIP(NetworkPlayer player) const;
    uint16_t GetPlayerPort(NetworkPlayer player) const;
    std::string GetPlayerGUID(NetworkPlayer player) const;
    // The lowest free index into the views' per-player flags.
    int32_t AllocateInitIndex();

    NetworkPeerType GetPeerType() const { return m_PeerType; }
    int32_t GetLevelPrefix() const { return m_LevelPrefix; }
    const netkit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    size_t GetInitIndexCount() const { return m_InitIndexBits.size(); }
    std::string GetExternalIP() const;
    uint16_t GetExternalPort() const;
    NetworkPlayer GetPlayerID() const { return m_OwnPlayer; }
    bool HasConnections() const;
    // The connected players (on a client, its server).
    size_t GetConnectionCount() const { return m_Players.size(); }
    bool HasIncomingPassword() const { return m_HasIncomingPassword; }
    netkit::SystemAddress GetOwnAddress() const { return m_Peer->GetOwnAddress(); }
    // 0 while the peer is not active.
    uint16_t GetOwnPort() const;
    std::string GetLocalGUID() const { return m_Peer->GetOwnGuid().ToString(); }
    netkit::Peer& GetPeer() { return *m_Peer; }
    uint32_t GetSendGroupMask() const { return m_SendGroupMask; }
    std::vector<NetworkPlayerRecord>& GetPlayerTable() { return m_Players; }
    const ViewIDBatchAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }

    // Remote calls. Every call goes reliable ordered to one system; one for a
    // proxied player goes to the relay proxy behind a relay header (134).
    void RegisterRPC(const std::string& name, netkit::ProcedureHandler handler);
    // The server's side of a received call (stream: the whole call): receivers
    // 1 and 2 go to every player but the sender, bit 4 buffers it.
    void RelayRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                  uint64_t timestamp, const netkit::SystemAddress& sender, const netkit::BitStream& stream);
    // To every player but except that the group may be sent to and that is
    // not leaving; timestamp none: the kit's time now.
    void BroadcastRPC(const std::string& name, const netkit::BitStream& stream,
                      const netkit::SystemAddress& except, std::optional<uint64_t> timestamp, int32_t group);
    void SendRPCToPlayer(const std::string& name, const netkit::BitStream& stream, NetworkPlayer player);
    void AddRPCToBuffer(const std::string& name, NetworkPlayer player, const NetworkViewID& viewID,
                        int32_t group, const netkit::BitStream& stream);
    // Every buffered call, in order, to a player who just joined.
    void SendBufferedRPCs(const NetworkPlayerRecord& player);
    // A client asks its server (130); a server removes the matching entries:
    // player -1 any, an unassigned view any, and only groups in the mask.
    void RemoveRPCs(NetworkPlayer player, const NetworkViewID& viewID, uint32_t groupMask);
    void ReceiveRemoveRPCs(const netkit::Packet& packet);
    const RPCBuffer& GetRPCBuffer() const { return m_RPCBuffer; }
    // Makes the prefab an instantiate call names, at its pose, gives its
    // views the call's view IDs and tells its scripts; null, logged, when the
    // call is malformed or names no prefab.
    Object* InstantiateFromMessage(netkit::BitStream& stream, const netkit::SystemAddress& sender,
                                   uint64_t timestamp);

    // Pings the record's host on the manager's ping thread, which takes over
    // one reference of it.
    void QueuePing(PingTime* ping) { m_PingQueue->Queue(ping); }
    // What the scripts' local address asks the route for (see GetLocalIP).
    const std::string& GetLocalRouteAddress() const { return m_LocalRouteAddress; }
    void SetLocalRouteAddress(const std::string& address) { m_LocalRouteAddress = address; }

    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    using PrefabTable = std::map<NetworkPrefabGUID, PPtr<GameObject>>;
    const PrefabTable& GetAssetToPrefab() const { return m_AssetToPrefab; }
    PrefabTable& GetAssetToPrefab() { return m_AssetToPrefab; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        if constexpr (kIsReadPass<TransferFunction>)
            m_AssetToPrefab.clear();
        transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void FailedToConnect(int32_t code, const char* error);
    void ConnectionAccepted(const netkit::Packet& packet);
    bool SendToPlayer(const NetworkPlayerRecord& player, const netkit::BitStream& message);
    void ConnectionClosed(const netkit::Packet& packet);
    void ReceiveRelayedMessage(const netkit::Packet& packet);
    void ReceiveProxyServerInit(const netkit::Packet& packet);
    void ReceivePunchThroughEvent(const netkit::Packet& packet, uint8_t id);
    void UpdateConnectionTester();
    void UpdateNatAttempt();
    void QuitServices();
    bool ConnectToFacilitator();
    bool SendCall(const NetworkPlayerRecord& player, const std::string& name,
                  const netkit::BitStream& arguments, uint64_t timestamp);
    void RegisterBuiltInRPCs();
    void ReceiveNetworkInstantiate(const netkit::ProcedureCall& call);
    void ReceiveRequestViewIDBatch(const netkit::ProcedureCall& call);
    void ReceiveViewIDBatch(const netkit::ProcedureCall& call);
    void ReceiveNetworkDestroy(const netkit::ProcedureCall& call);
    const NetworkView* FindViewExcept(const NetworkView* except, const NetworkViewID& viewID) const;

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    NetworkPeerType m_PeerType = kNetworkDisconnected;
    NetworkPlayer m_OwnPlayer = kNoPlayer;
    NetworkPlayer m_HighestPlayer = 0;
    int32_t m_MinimumAllocatableViewIDs = 100;
    std::unique_ptr<netkit::Peer> m_Peer;
    int32_t m_LevelPrefix = 0;
    netkit::SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    std::vector<NetworkPlayerRecord> m_Players;
    std::vector<bool> m_InitIndexBits;
    int32_t m_DebugLevel = 0;
    ViewIDBatchAllocator m_ViewIDAllocator;
    uint32_t m_SendGroupMask = 0;
    PrefabTable m_AssetToPrefab;
    RPCBuffer m_RPCBuffer;
    std::string m_LocalRouteAddress = kDefaultLocalRouteAddress;
    std::unique_ptr<PingQueue> m_PingQueue = std::make_unique<PingQueue>();
    NetworkViewLink m_SynchronizedViews;
    NetworkViewLink m_UnsynchronizedViews;
    NetworkViewLink m_LoadedViews;
    const netkit::Packet* m_CurrentPacket = nullptr;
    netkit::SystemAddress m_FacilitatorAddress{0, 50005};
    netkit::SystemAddress m_PreviousFacilitatorAddress;
    netkit::SystemAddress m_MasterServerAddress;
    netkit::SystemAddress m_TesterAddress{0, 10737};
    netkit::SystemAddress m_ProxyAddress{0, 10746};
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    bool m_UseNat = false;
    bool m_HasIncomingPassword = false;
    netkit::Guid m_NatTargetGuid;
    bool m_NatAttemptPending = false;
    double m_NatAttemptStart = 0.0;
    netkit::PunchthroughClient m_PunchthroughClient;
    std::unique_ptr<ConnectionTester> m_Tester;
    int32_t m_TesterStatus = -1;
    ConnectionTester::Clock m_WallClock;
};

NetworkManager* GetNetworkManagerIfExists();

// The network log: errors whenever the level is 0 or more, information from
// 1, everything from 2, with the object's instance ID (0 without one).
void LogNetworkError(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogNetworkInfo(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogNetworkFull(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The kit's time in milliseconds, for message timestamps.
uint64_t GetNetworkTime();

void RegisterClass_NetworkManager();
