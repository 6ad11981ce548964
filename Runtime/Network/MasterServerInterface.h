#pragma once

#include "Platform/NetKitLinux/LightweightDatabase.h"
#include "Platform/NetKitLinux/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One server of a host-list query.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string guid; // the result row's column 11
    std::string comment;
};

// The master-server client (manager slot 14): a running server registers
// itself (a row of eight cells, through the network manager's own peer, so
// the master server sees its real address) and sends updates while its row
// changes; clients query the host list of a game type on a peer of their
// own, which shuts itself 20 s after the last query when nothing is
// registered. Progress reaches every game object as
// "OnFailedToConnectToMasterServer", "OnDisconnectedFromMasterServer" and
// "OnMasterServerEvent". The master server's address is a setting: while it
// is unset the default endpoint's host name is resolved, which by default is
// under ".invalid" and so never resolves.
class MasterServerInterface : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 155;
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr const char* kDefaultHost = "masterserver.orvel.invalid";
    using Clock = std::function<double()>; // seconds of the system clock

    MasterServerInterface(int32_t label, CreationMode mode);
    ~MasterServerInterface() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void OnQuit() override;
    void NetworkUpdate() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void QueryHostList(const std::string& gameType);
    // The network manager's disconnect: the row removed, the query peer shut.
    void UnregisterHost();
    void HandlePacket(const netkit::Packet& packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    const netkit::SystemAddress& GetAddress() const { return m_Address; }
    void SetAddress(const netkit::SystemAddress& address);
    // The host name resolved while no address is set.
    void SetDefaultHost(const std::string& host) { m_DefaultHost = host; }
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool IsQueryPeerActive() const { return m_QueryPeer != nullptr && m_QueryPeer->IsActive(); }
    void SetClock(Clock clock) { m_Clock = std::move(clock); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    bool ResolveAddress();
    bool ConnectForRegistration();
    bool RefreshHostRow();
    void SendUpdateRow();
    void ConnectQueryPeer();
    void ReceiveHostList(const netkit::Packet& packet);
    void ReceiveRedirect(const netkit::Packet& packet);
    void ReceiveText(const netkit::Packet& packet);
    void ResetSettings();

    std::unique_ptr<netkit::Peer> m_QueryPeer = std::make_unique<netkit::Peer>();
    netkit::LightweightDatabaseClient m_QueryPlugin;
    netkit::LightweightDatabaseClient m_RegistrationPlugin;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = -1.0e9;
    netkit::SystemAddress m_Address{0, kDefaultPort};
    std::string m_DefaultHost = kDefaultHost;
    netkit::ProtocolVersion m_Version{2, 0, 0};
    int32_t m_UpdateRate = 10;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
    std::vector<netkit::TableCell> m_HostRow;
    Clock m_Clock;
};

MasterServerInterface* GetMasterServerInterfaceIfExists();

void RegisterClass_MasterServerInterface();
