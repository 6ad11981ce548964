// The network manager's part in the outside services: the NAT facilitator
// (punch-through by GUID), the internal connect, the connection tester and
// the reset at quit.
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scene/SceneQueries.h"

#include <charconv>

namespace
{
constexpr uint16_t kDefaultFacilitatorPort = 50005;
constexpr uint16_t kDefaultTesterPort = 10737;
constexpr uint16_t kDefaultProxyPort = 10746;
constexpr double kNatAttemptSeconds = 6.0;
} // namespace

// A new connection is tried only if the old facilitator was connected; otherwise the address is
// just stored for a later ConnectToFacilitator.
void NetworkManager::SetFacilitatorAddress(const netkit::SystemAddress& address)
{
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    // The old connection has to be closed before m_FacilitatorAddress is overwritten, because the
    // address is what identifies it to the peer.
    if (wasConnected)
        m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !ConnectToFacilitator())
        ORVEL_LOG_ERROR("Internal problem connecting to new facilitator address");
}

bool NetworkManager::ConnectToFacilitator()
{
    return m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, "",
                           kConnectAttempts, kConnectIntervalMs);
}

// Returns 0 once the connection to the facilitator has been started, not when the target is
// reached, and -3 on failure.
int32_t NetworkManager::ConnectByGuid(const std::string& guid, const std::string& password)
{
    uint64_t value = 0;
    // The whole text must be one decimal number that fits 64 bits. For "12x" the parsing stops at
    // the x, so end is not the end of the text and the call gives -3.
    const auto [end, error] = std::from_chars(guid.data(), guid.data() + guid.size(), value);
    if (guid.empty() || error != std::errc() || end != guid.data() + guid.size())
    {
        LogNetworkError(this, "\"%s\" is no server GUID", guid.c_str());
        return -3;
    }
    const bool started = m_Peer->IsActive() || m_Peer->Startup(1, 0);
    if (!started || !ConnectToFacilitator())
    {
        LogNetworkError(this, "Failed to connect to the NAT facilitator at %s",
                        m_FacilitatorAddress.ToString().c_str());
        return -3;
    }
    // Target and password are stored only after the facilitator connect has started, so a failed
    // call leaves the earlier ones in place.
    m_NatTargetGuid = netkit::Guid{value};
    m_ConnectPassword = password;
    m_Peer->AttachPlugin(&m_PunchthroughClient);
    LogNetworkInfo(this, "Running as client. No player ID set yet.");
    return 0;
}

// Succeeds when at least one ping went out. The answer is not awaited here: the start time is
// noted and UpdateNatAttempt ends the attempt.
int32_t NetworkManager::ConnectInternally(const std::vector<std::string>& addresses, uint16_t port,
                                          const std::string& password)
{
    const bool started = m_Peer->IsActive() || m_Peer->Startup(1, 0);
    bool pinged = false;
    // The ping stands left of the ||, so the remaining addresses are still pinged after one has
    // succeeded.
    for (const std::string& address : addresses)
        pinged = (started && m_Peer->Ping(address, port)) || pinged;
    if (!pinged)
    {
        LogNetworkError(this, "Failed to ping the NAT target's addresses");
        return -3;
    }
    m_ConnectPassword = password;
    m_NatAttemptPending = true;
    m_NatAttemptStart = m_WallClock();
    return 0;
}

// Has to be called repeatedly. An attempt begun at 100.0 is left alone at 105.9 and reported as
// failed with -5 from 106.0 on.
void NetworkManager::UpdateNatAttempt()
{
    if (!m_NatAttemptPending || m_WallClock() - m_NatAttemptStart < kNatAttemptSeconds)
        return;
    // Cleared before the message goes out, so one attempt is reported once.
    m_NatAttemptPending = false;
    LogNetworkError(this, "Unable to connect internally to NAT target(s), no response.");
    MessageData data;
    data.SetInt(-5);
    SendMessageToAllGameObjects(kFailedToConnect, data);
}

// Without force, an existing tester is kept and its last status returned, so callers can poll
// this; force starts a new test.
int32_t NetworkManager::TestConnection(bool natType, bool force)
{
    if (m_Tester != nullptr && !force)
        return m_TesterStatus;
    // Destroys the old tester before the new one is constructed; the assignment alone would have
    // both alive for a moment.
    m_Tester.reset();
    m_Tester = std::make_unique<ConnectionTester>(
        m_TesterAddress, natType ? 1 : 2, [this] { return GetOwnPort(); }, m_WallClock);
    m_Tester->Connect();
    m_TesterStatus = m_Tester->GetStatus();
    return m_TesterStatus;
}

void NetworkManager::UpdateConnectionTester()
{
    if (m_Tester != nullptr)
        m_TesterStatus = m_Tester->Update();
}

void NetworkManager::QuitServices()
{
    m_Peer->DetachPlugin(&m_PunchthroughClient);
    m_FacilitatorAddress = netkit::SystemAddress{0, kDefaultFacilitatorPort};
    m_TesterAddress = netkit::SystemAddress{0, kDefaultTesterPort};
    m_Tester.reset();
    m_TesterStatus = -1;
    m_UseNat = false;
    m_ProxyAddress = netkit::SystemAddress{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}
