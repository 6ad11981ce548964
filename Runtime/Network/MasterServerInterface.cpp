/*
 * Registers this machine's game with a master server and fetches the list of other hosts from it.
 * Registration travels over the NetworkManager's peer, while queries use a separate peer that
 * NetworkUpdate polls and shuts down when idle. When a connection is not open yet, the request is
 * remembered in m_PendingRegistration or m_PendingQuery, and HandlePacket repeats it from the
 * stored game fields once the connection is accepted. Outcomes reach scripts as messages to all
 * game objects. Both paths share m_Address and m_GameType, so a redirect or reset affects both.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scene/SceneQueries.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

namespace
{
constexpr uint8_t kHostIdentifierMessage = 200;
constexpr uint8_t kRedirectMessage = 201;
constexpr uint8_t kTextMessage = 202;
constexpr double kRegistrationInterval = 2.0;
constexpr double kQueryPeerIdleSeconds = 20.0;
constexpr size_t kAddressSlot = 16;

// The cells of a host row and of a query result row (the result's cells 4 to 12).
enum HostCell
{
    kNatCell,
    kNameCell,
    kPlayersCell,
    kLimitCell,
    kPasswordCell,
    kAddressesCell,
    kPortCell,
    kCommentCell,
};
// A host cell n sits at 4 + n in a result row, so the port, cell 6, is at 10. The guid takes 11,
// which pushes the comment, cell 7, to 12 instead of 11; it therefore needs an index of its own.
constexpr size_t kResultFirstCell = 4;
constexpr size_t kResultGuidCell = 11;
constexpr size_t kResultCommentCell = 12;

void SendToAll(MessageDescriptor& message, int32_t value)
{
    MessageData data;
    data.SetInt(value);
    SendMessageToAllGameObjects(message, data);
}

// A cell of another type counts as 0, so callers need not check the type of what a packet
// delivered.
double Number(const netkit::TableCell& cell)
{
    return cell.type == netkit::CellType::Numeric ? cell.number : 0.0;
}

// A count or port from a numeric cell: a value beyond the int range, or no number, would be undefined
// as an int; NaN reads as 0 and the rest is held to the range.
int32_t Whole(const netkit::TableCell& cell)
{
    const double value = Number(cell);
    // Only NaN differs from itself, and clamp would pass it through to the cast.
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

bool SameText(const netkit::TableCell& cell, const std::string& text)
{
    return cell.type == netkit::CellType::Text && cell.Text() == text;
}
} // namespace

MasterServerInterface* GetMasterServerInterfaceIfExists()
{
    return ObjectCast<MasterServerInterface>(
        GetManagerTable().GetManagerIfExists(kMasterServerInterfaceSlot));
}

MasterServerInterface::MasterServerInterface(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode),
      m_Clock(
          [] {
              return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
          })
{
    // Idle time is measured from here until the first query, so a new object does not look long
    // idle.
    m_LastQueryTime = m_Clock();
}

// The query peer is gone after this. NetworkUpdate, QueryHostList, UnregisterHost and OnQuit use
// it without a null check and must not run afterwards.
void MasterServerInterface::PrepareForDestroy()
{
    m_QueryPeer.reset();
    GlobalGameManager::PrepareForDestroy();
}

// Keeps the NetworkManager's copy of the address in step with this one; writing m_Address directly
// would let the two differ.
void MasterServerInterface::SetAddress(const netkit::SystemAddress& address)
{
    m_Address = address;
    if (NetworkManager* network = GetNetworkManagerIfExists())
        network->SetMasterServerAddress(address);
}

bool MasterServerInterface::ResolveAddress()
{
    // A binary address of 0 means not resolved yet. An address that is already set, by a redirect
    // for example, is kept and the default host is not looked up.
    if (m_Address.binaryAddress != 0)
        return true;
    netkit::SystemAddress resolved;
    if (!netkit::ResolveAddress(m_DefaultHost, m_Address.port, resolved))
    {
        ORVEL_LOG_ERROR("Cannot resolve master server address, you must be connected to the internet before "
                        "using it or set the address to something accessible to you.");
        return false;
    }
    SetAddress(resolved);
    return true;
}

// Returns true only when the NetworkManager's peer is already connected to the master server, so
// the caller may send at once. Otherwise it starts a connection and returns false; the caller
// gives up for now, and HandlePacket calls RegisterHost when the connection is accepted.
bool MasterServerInterface::ConnectForRegistration()
{
    NetworkManager* network = GetNetworkManagerIfExists();
    if (network == nullptr || !ResolveAddress())
        return false;
    netkit::Peer& peer = network->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_Address))
        return true;
    if (!peer.Connect(m_Address.ToString(false), m_Address.port, "", NetworkManager::kConnectAttempts,
                      NetworkManager::kConnectIntervalMs))
    {
        ORVEL_LOG_ERROR("Internal error while attempting to connect to master server\n");
        SendToAll(kFailedToConnectToMasterServer, -5);
    }
    LogNetworkInfo(this, "Attempting to connect to master server at %s:%d", m_Address.ToString(false).c_str(),
                   m_Address.port);
    // While this is set, RegisterHost returns at once and NetworkUpdate sends no periodic update,
    // so no second attempt is started on top of this one.
    m_PendingRegistration = true;
    return false;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // Calls that come too soon are dropped without a message: 1.5 seconds after the last send
    // nothing happens, after 2 seconds the call goes through.
    if (m_PendingRegistration || m_Clock() - m_LastUpdateTime < kRegistrationInterval)
        return;
    NetworkManager* network = GetNetworkManagerIfExists();
    if (gameType.empty())
    {
        ORVEL_LOG_ERROR("Empty game type given during host registration, aborting");
        SendToAll(kMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        ORVEL_LOG_ERROR("Empty game name given during host registration, aborting");
        SendToAll(kMasterServerEvent, 1);
        return;
    }
    // A port of 0 means there is no running peer that other machines could reach. Each refused
    // registration sends its own event value: 0 for the game type, 1 for the name and 2 for this.
    if (network == nullptr || network->GetOwnPort() == 0)
    {
        ORVEL_LOG_ERROR("It's not possible to register a host until it is running.");
        SendToAll(kMasterServerEvent, 2);
        return;
    }
    // Stored before connecting, because HandlePacket repeats the registration from these fields
    // when the connection has to be opened first.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    network->GetPeer().AttachPlugin(&m_RegistrationPlugin);
    if (!ConnectForRegistration())
        return;
    // The result is ignored on purpose of a full registration: the row is sent even when nothing
    // in it changed, unlike in SendHostUpdate.
    RefreshHostRow();
    m_LastUpdateTime = m_Clock();
    // No row identifier is passed here. The one the master server sends back arrives in
    // HandlePacket and is used for later updates and for removal.
    m_RegistrationPlugin.UpdateRow(network->GetPeer(), m_Address, m_Version, m_GameType, std::nullopt,
                                   m_HostRow);
    m_Registered = true;
    LogNetworkFull(this,
                   "Sent host registration to master server, registering a %sNAT assisted game as\n "
                   "\"%s\", %d, %d, %s, \"%s\"",
                   Number(m_HostRow[kNatCell]) != 0 ? "" : "non-", m_GameName.c_str(),
                   static_cast<int32_t>(Number(m_HostRow[kPlayersCell])),
                   static_cast<int32_t>(Number(m_HostRow[kLimitCell])),
                   Number(m_HostRow[kPasswordCell]) != 0 ? "password protected" : "not password protected",
                   m_Comment.c_str());
}

// Rebuilds the row from the network's present state and returns true only when it differs from the
// row held before, which lets SendHostUpdate skip needless traffic.
bool MasterServerInterface::RefreshHostRow()
{
    NetworkManager* network = GetNetworkManagerIfExists();
    if (network == nullptr)
        return false;
    const std::vector<std::string> addresses = GetLocalAddresses();
    if (addresses.empty())
        ORVEL_LOG_ERROR("Could not retrieve internal IP address. Host registration failed.");
    // One zero-filled slot per address: two addresses give 32 bytes, with texts starting at 0 and
    // 16. Copying at most 15 bytes keeps a zero at the end of each slot, which ReceiveHostList
    // relies on to find where a text ends.
    std::vector<uint8_t> ipCell(addresses.size() * kAddressSlot, 0);
    for (size_t i = 0; i < addresses.size(); ++i)
        std::memcpy(ipCell.data() + i * kAddressSlot, addresses[i].data(),
                    std::min(addresses[i].size(), kAddressSlot - 1));
    // Unless the server is dedicated, the host itself plays too. With 3 connections and a maximum
    // of 8, the row says 4 players and a limit of 9.
    const int32_t extra = m_DedicatedServer ? 0 : 1;
    const double nat = network->GetUseNat() ? 1 : 0;
    const double players = static_cast<double>(network->GetConnectionCount() + extra);
    const double limit = static_cast<double>(network->GetPeer().GetMaximumConnections() + extra);
    const double password = network->HasIncomingPassword() ? 1 : 0;
    const double port = network->GetOwnPort();
    // The size test comes first, since a row not built yet has no cells to index. An empty address
    // cell is never taken as unchanged, so without a local address the row is rebuilt on each
    // call.
    if (m_HostRow.size() == 8 && Number(m_HostRow[kNatCell]) == nat &&
        SameText(m_HostRow[kNameCell], m_GameName) && !ipCell.empty() &&
        m_HostRow[kAddressesCell].bytes == ipCell && Number(m_HostRow[kPlayersCell]) == players &&
        Number(m_HostRow[kLimitCell]) == limit && Number(m_HostRow[kPasswordCell]) == password &&
        Number(m_HostRow[kPortCell]) == port && SameText(m_HostRow[kCommentCell], m_Comment))
        return false;
    using netkit::TableCell;
    // The order must follow HostCell, because the cells are read back by those indexes. The
    // address bytes are moved in only now, after the comparison above has used them.
    m_HostRow = {TableCell::MakeNumber("NAT", nat),
                 TableCell::MakeText("Game name", m_GameName),
                 TableCell::MakeNumber("Connected players", players),
                 TableCell::MakeNumber("Player limit", limit),
                 TableCell::MakeNumber("Password protected", password),
                 TableCell::MakeBinary("IP address", std::move(ipCell)),
                 TableCell::MakeNumber("Port", port),
                 TableCell::MakeText("Comment", m_Comment)};
    return true;
}

// Sends the row only when it changed. If the connection is not open, the update is left to the
// RegisterHost call that follows acceptance. An unchanged row leaves m_LastUpdateTime alone, so
// once the interval has passed NetworkUpdate compares again on each call and a change goes out
// promptly.
void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* network = GetNetworkManagerIfExists();
    if (network == nullptr || !ConnectForRegistration() || !RefreshHostRow())
        return;
    m_LastUpdateTime = m_Clock();
    // -1 means the master server has not told us a row identifier, so the row is sent without one;
    // otherwise the known row is named.
    if (m_HostIdentifier == -1)
    {
        m_RegistrationPlugin.UpdateRow(network->GetPeer(), m_Address, m_Version, m_GameType, std::nullopt,
                                       m_HostRow);
        LogNetworkInfo(this, "Sent new host update to master server");
    }
    else
    {
        m_RegistrationPlugin.UpdateRow(network->GetPeer(), m_Address, m_Version, m_GameType,
                                       static_cast<uint32_t>(m_HostIdentifier), m_HostRow);
        LogNetworkInfo(this, "Sent host update to master server with identifier %d", m_HostIdentifier);
    }
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Set before any early return, so even a call that sends nothing keeps NetworkUpdate from
    // closing the query peer as idle.
    m_LastQueryTime = m_Clock();
    // A query already waiting for its connection keeps its game type; the new one is not stored.
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ORVEL_LOG_ERROR("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (!ResolveAddress())
        return;
    // On an open connection the query goes out now. Otherwise the connection is opened first and
    // HandlePacket calls this method again.
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_Address))
    {
        m_QueryPlugin.QueryTable(*m_QueryPeer, m_Address, m_Version, m_GameType);
        return;
    }
    ConnectQueryPeer();
}

// Starts the query peer if needed and begins connecting. The plugin is attached on each connect,
// since every place that shuts this peer down also detaches it.
void MasterServerInterface::ConnectQueryPeer()
{
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0))
    {
        SendToAll(kFailedToConnectToMasterServer, -2);
        return;
    }
    m_QueryPeer->AttachPlugin(&m_QueryPlugin);
    if (!m_QueryPeer->Connect(m_Address.ToString(false), m_Address.port, "", NetworkManager::kConnectAttempts,
                              NetworkManager::kConnectIntervalMs))
    {
        if (m_QueryPeer->GetConnections().size() < m_QueryPeer->GetMaximumConnections())
        {
            ORVEL_LOG_ERROR("Internal error while attempting to connect to master server.");
            SendToAll(kFailedToConnectToMasterServer, -3);
        }
        else
            ORVEL_LOG_ERROR("Internal error while connecting to master server. Too many connected peers.");
    }
    // Tells HandlePacket to run the query once the connection is accepted, and makes further
    // QueryHostList calls return early until then.
    m_PendingQuery = true;
}

// Acts on one packet by its first byte. NetworkUpdate passes on what the query peer received, yet
// registration replies are handled here as well, so an accepted connection looks at both pending
// flags.
void MasterServerInterface::HandlePacket(const netkit::Packet& packet)
{
    if (packet.data.empty())
        return;
    const std::string sender = packet.systemAddress.ToString();
    const NetworkManager* network = GetNetworkManagerIfExists();
    const bool server = network != nullptr && network->GetPeerType() == kNetworkServer;
    switch (packet.data[0])
    {
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        LogNetworkInfo(this, "Connected to master server at %s", sender.c_str());
        if (m_PendingRegistration)
        {
            // Cleared before the call, because RegisterHost returns at once while it is set. The
            // texts are copied because RegisterHost takes references and writes the same fields.
            m_PendingRegistration = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_PendingQuery)
        {
            // Cleared first for the same reason: QueryHostList does nothing while a query is
            // pending.
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        return;
    case netkit::ID_CONNECTION_ATTEMPT_FAILED:
        ORVEL_LOG_ERROR(("Failed to connect to master server at " + sender).c_str());
        SendToAll(kFailedToConnectToMasterServer, netkit::ID_CONNECTION_ATTEMPT_FAILED);
        m_PendingRegistration = false;
        m_Registered = false;
        return;
    case netkit::ID_ALREADY_CONNECTED:
        LogNetworkError(this, "Already connected to the master server, the server probably hasn't cleaned up "
                              "because of an abrupt disconnection.");
        SendToAll(kFailedToConnectToMasterServer, netkit::ID_ALREADY_CONNECTED);
        m_PendingQuery = false;
        return;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
        LogNetworkInfo(this, "Disconnected from master server");
        SendToAll(kDisconnectedFromMasterServer, netkit::ID_DISCONNECTION_NOTIFICATION);
        m_PendingQuery = false;
        return;
    case netkit::ID_CONNECTION_LOST:
        // A running server repairs the connection by itself. SendHostUpdate finds it closed,
        // starts a new one and marks the registration pending, so the row is sent again on
        // acceptance. Other peers only get the message.
        if (server)
        {
            ORVEL_LOG("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegistration = false;
            m_Registered = false;
            SendHostUpdate();
            return;
        }
        ORVEL_LOG_ERROR("Connection with master server lost");
        SendToAll(kDisconnectedFromMasterServer, netkit::ID_CONNECTION_LOST);
        m_PendingQuery = false;
        return;
    case netkit::ID_CONNECTION_BANNED:
        ORVEL_LOG_ERROR("Temporarily banned from the master server");
        SendToAll(kFailedToConnectToMasterServer, netkit::ID_CONNECTION_BANNED);
        return;
    case netkit::ID_DATABASE_QUERY_REPLY:
        ReceiveHostList(packet);
        return;
    case netkit::ID_DATABASE_UNKNOWN_TABLE:
        ORVEL_LOG_ERROR("Unkown game type");
        return;
    case netkit::ID_DATABASE_INCORRECT_PASSWORD:
        ORVEL_LOG_ERROR("Incorrect master server password");
        return;
    case kHostIdentifierMessage:
    {
        netkit::BitStream in(packet.data.data(), packet.data.size());
        uint32_t identifier = 0;
        // The first 8 bits are the message number already switched on; the identifier follows as
        // 32 bits in network order.
        if (!in.IgnoreBits(8) || !in.ReadNetworkOrder(identifier))
        {
            ORVEL_LOG_ERROR(("Malformed host identifier from master server " + sender).c_str());
            return;
        }
        LogNetworkInfo(this, "Received identifier %u from master server", identifier);
        SendToAll(kMasterServerEvent, 3);
        // Kept signed so that -1 can mean none; the casts back to unsigned when sending restore
        // the same 32 bits.
        m_HostIdentifier = static_cast<int32_t>(identifier);
        return;
    }
    case kRedirectMessage:
        ReceiveRedirect(packet);
        return;
    case kTextMessage:
        ReceiveText(packet);
        return;
    default:
        LogNetworkError(this, "Unknown message from master server (%s) %d", sender.c_str(), packet.data[0]);
        return;
    }
}

// Replaces the host list with the rows of a query reply. A bad row is logged and skipped without
// losing the others, and event 4 is sent at the end even when no host was accepted.
void MasterServerInterface::ReceiveHostList(const netkit::Packet& packet)
{
    LogNetworkInfo(this, "Incoming host list query response from master server.");
    m_HostList.clear();
    netkit::BitStream in(packet.data.data(), packet.data.size());
    in.IgnoreBits(8);
    std::vector<netkit::TableRow> rows;
    // The table is read as far as its bytes hold whole rows.
    if (!netkit::ReadTable(in, rows))
        ORVEL_LOG_ERROR("Received malformed data in the host list from the master server\n");
    for (const netkit::TableRow& row : rows)
    {
        // Maps a HostCell index to the result row, or gives null when the row is too short.
        const auto cell = [&](size_t hostCell) -> const netkit::TableCell*
        {
            const size_t index = kResultFirstCell + hostCell;
            return index < row.cells.size() ? &row.cells[index] : nullptr;
        };
        const netkit::TableCell* addresses = cell(kAddressesCell);
        const netkit::TableCell* port = cell(kPortCell);
        const netkit::TableCell* comment =
            kResultCommentCell < row.cells.size() ? &row.cells[kResultCommentCell] : nullptr;
        // A comment cell at index 12 proves that the row has at least 13 cells. That is why the
        // NAT, player, limit and password cells can be dereferenced below without a test of their
        // own.
        if (cell(kNameCell) == nullptr || addresses == nullptr || addresses->bytes.empty() ||
            port == nullptr || Whole(*port) == 0 || comment == nullptr)
        {
            ORVEL_LOG_ERROR("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = Whole(*cell(kNatCell));
        // The game type is taken from the last query, not from the row.
        host.gameType = m_GameType;
        host.gameName = cell(kNameCell)->Text();
        host.connectedPlayers = Whole(*cell(kPlayersCell));
        host.playerLimit = Whole(*cell(kLimitCell));
        host.passwordProtected = Number(*cell(kPasswordCell)) != 0;
        host.port = Whole(*port);
        if (kResultGuidCell < row.cells.size())
            host.guid = row.cells[kResultGuidCell].Text();
        host.comment = comment->Text();
        const std::vector<uint8_t>& bytes = addresses->bytes;
        // The cell must be whole 16-byte slots: 32 bytes hold up to two addresses, while 40 are
        // refused. Reading stops at the first slot that starts with zero, and strnlen keeps a text
        // without a terminator inside its slot.
        if (bytes.size() % kAddressSlot != 0)
        {
            char text[128];
            // %d: the length is an integer (a float conversion of it is undefined).
            std::snprintf(text, sizeof(text), "Malformed data inside IP information packet. Size was %d",
                          static_cast<int32_t>(bytes.size()));
            ORVEL_LOG_ERROR(text);
        }
        else
            for (size_t at = 0; at < bytes.size() && bytes[at] != 0; at += kAddressSlot)
                host.ip.emplace_back(reinterpret_cast<const char*>(bytes.data() + at),
                                     strnlen(reinterpret_cast<const char*>(bytes.data() + at), kAddressSlot));
        // A host whose address cell had a bad length is still listed, with no addresses.
        m_HostList.push_back(std::move(host));
    }
    SendToAll(kMasterServerEvent, 4);
}

// Moves to another master server and facilitator. Both addresses are read before anything is
// changed, so a malformed packet leaves the current settings as they were.
void MasterServerInterface::ReceiveRedirect(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    netkit::SystemAddress master;
    netkit::SystemAddress facilitator;
    if (!in.IgnoreBits(8) || !netkit::ReadInvertedAddress(in, master) ||
        !netkit::ReadInvertedAddress(in, facilitator))
    {
        ORVEL_LOG_ERROR(("Malformed redirect from master server " + packet.systemAddress.ToString()).c_str());
        return;
    }
    NetworkManager* network = GetNetworkManagerIfExists();
    if (network != nullptr)
        network->SetFacilitatorAddress(facilitator);
    // Saved before SetAddress overwrites it, since the server branch still has to close the old
    // connection.
    const netkit::SystemAddress previous = m_Address;
    SetAddress(master);
    m_PendingRegistration = false;
    m_Registered = false;
    if (network != nullptr && network->GetPeerType() == kNetworkServer)
    {
        network->GetPeer().CloseConnection(previous, true);
        LogNetworkInfo(this, "Redirecting master server host updates to %s", master.ToString().c_str());
        LogNetworkInfo(this, "Changing facilitator location to %s", facilitator.ToString().c_str());
        SendHostUpdate();
        return;
    }
    LogNetworkInfo(this, "Redirecting master server host list queries to %s", master.ToString().c_str());
    LogNetworkInfo(this, "Changing facilitator location to %s", facilitator.ToString().c_str());
    // The shut-down peer is no longer active, so QueryHostList goes through ConnectQueryPeer,
    // which starts it again, attaches the plugin and connects to the new address.
    m_QueryPeer->Shutdown(200);
    m_QueryPeer->DetachPlugin(&m_QueryPlugin);
    QueryHostList(m_GameType);
}

void MasterServerInterface::ReceiveText(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint32_t length = 0;
    if (!in.IgnoreBits(8) || !in.ReadNetworkOrder(length) || length == 0)
        return;
    // The length comes from the packet: one beyond its bytes reads nothing.
    if (length > in.GetNumberOfUnreadBits() / 8)
    {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "Malformed text message from master server: length %u, but %u bytes follow", length,
                      in.GetNumberOfUnreadBits() / 8);
        ORVEL_LOG_ERROR(text);
        return;
    }
    // The length is now known to fit the packet, which bounds this allocation. The test above
    // compares bytes and not bits because length * 8 could wrap: 0x20000000 * 8 is 0 in 32 bits.
    std::string message(length, '\0');
    in.ReadBytes(message.data(), length);
    ORVEL_LOG(("Message from master server: " + message).c_str());
}

// Does the periodic work: the host update, closing an idle query peer, and handling its packets.
// The host update comes first because it uses the NetworkManager's peer and must run even when the
// query peer is inactive.
void MasterServerInterface::NetworkUpdate()
{
    const double now = m_Clock();
    // An update rate of 0 or less turns periodic updates off. A registered host with a rate of 10
    // is checked once more than 10 seconds have passed since the last send.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_PendingRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // The peer is kept while a host is registered or registering; otherwise it is closed when more
    // than 20 seconds have passed since the last QueryHostList call.
    if (!m_Registered && !m_PendingRegistration && now - m_LastQueryTime > kQueryPeerIdleSeconds)
    {
        m_QueryPeer->Shutdown(50);
        m_QueryPeer->DetachPlugin(&m_QueryPlugin);
        return;
    }
    while (const std::unique_ptr<netkit::Packet> packet = m_QueryPeer->Receive())
        HandlePacket(*packet);
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* network = GetNetworkManagerIfExists())
    {
        netkit::Peer& peer = network->GetPeer();
        // A row can be removed only when the connection is open and its identifier has arrived.
        // This has to run before the fields are cleared below, as both the game type and the
        // identifier name the row.
        if (peer.IsActive() && peer.IsConnected(m_Address) && m_HostIdentifier != -1)
            m_RegistrationPlugin.RemoveRow(peer, m_Address, m_GameType,
                                           static_cast<uint32_t>(m_HostIdentifier));
        if (network->GetPeerType() == kNetworkServer)
            peer.DetachPlugin(&m_RegistrationPlugin);
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
    m_QueryPeer->Shutdown(100);
    m_QueryPeer->DetachPlugin(&m_QueryPlugin);
}

// Closes the query peer and forgets both the received hosts and the settings, so nothing carries
// over to the next run.
void MasterServerInterface::OnQuit()
{
    m_QueryPeer->Shutdown(100);
    m_QueryPeer->DetachPlugin(&m_QueryPlugin);
    m_HostList.clear();
    ResetSettings();
}

void MasterServerInterface::ResetSettings()
{
    // A binary address of 0 makes the next ResolveAddress look the default host up again, which
    // also undoes an earlier redirect. SetAddress hands the cleared address to the NetworkManager
    // too.
    SetAddress(netkit::SystemAddress{0, kDefaultPort});
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_Registered = false;
    m_HostIdentifier = -1;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

void RegisterClass_MasterServerInterface()
{
    // The parent class has to be known before the class that names it, and it is not registered
    // twice.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(MasterServerInterface::kClassID, GlobalGameManager::kClassID,
                          "MasterServerInterface", sizeof(MasterServerInterface),
                          &ProduceObject<MasterServerInterface>, false);
}
