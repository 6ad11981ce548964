/*
 * Keeps a table of registered rows in memory and answers requests about it. Handle runs on the
 * serving thread and passes each packet by its first byte to Update, Query or Remove. These parse
 * the whole request before they take m_Mutex, so one that ends early changes nothing and gets no
 * answer. A row belongs to the address that registered it, and Update and Remove compare that
 * address before they touch it. Other threads read the counts and last cells as copies made under
 * the same mutex.
 */
#include "Samples/Check/NetPeerMasterServer.h"

#include <algorithm>

namespace
{
constexpr uint8_t kHostIdentifier = 200;
constexpr uint8_t kRedirect = 201;
constexpr uint8_t kText = 202;
constexpr size_t kHostCellsBeforeGuid = 7;

// The version, the table name and the password flag every request but a removal starts with.
bool ReadRequestHead(netkit::BitStream& in, std::string& table, bool& password, bool withVersion)
{
    uint8_t version[3] = {};
    // The reads follow the wire order and stop at the first that fails. The first 8 bits are the
    // message ID Handle has already switched on; a removal carries no version, so its caller
    // passes withVersion as false.
    return in.IgnoreBits(8) && (!withVersion || in.ReadBytes(version, 3)) &&
           netkit::DecodeString(table, in, netkit::kMaxTableNameLength) && in.ReadBit(password);
}
} // namespace

MasterServerStandIn::Counts MasterServerStandIn::GetCounts() const
{
    std::lock_guard lock(m_Mutex);
    return m_Counts;
}

std::vector<netkit::TableCell> MasterServerStandIn::LastCells() const
{
    std::lock_guard lock(m_Mutex);
    return m_LastCells;
}

void MasterServerStandIn::Redirect(const netkit::SystemAddress& to, const netkit::SystemAddress& master,
                                   const netkit::SystemAddress& facilitator)
{
    netkit::BitStream message;
    message.WriteUInt8(kRedirect);
    netkit::WriteInvertedAddress(message, master);
    netkit::WriteInvertedAddress(message, facilitator);
    SendTo(message, to);
}

void MasterServerStandIn::SendText(const netkit::SystemAddress& to, const std::string& text)
{
    netkit::BitStream message;
    message.WriteUInt8(kText);
    // The length goes ahead of the bytes and no terminator follows: "abc" is sent as 202, 0 0 0 3
    // and three characters.
    message.WriteNetworkOrder(static_cast<uint32_t>(text.size()));
    message.WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
    SendTo(message, to);
}

void MasterServerStandIn::DropAll()
{
    for (const netkit::SystemAddress& address : GetPeer().GetConnections())
        GetPeer().CloseConnection(address, true);
}

void MasterServerStandIn::Handle(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    // Reading the first byte needs a non-empty packet, which Serve checks before it calls Handle.
    switch (packet.data[0])
    {
    case netkit::ID_DATABASE_UPDATE_ROW:
        Update(packet, in);
        return;
    case netkit::ID_DATABASE_QUERY_REQUEST:
        Query(packet, in);
        return;
    case netkit::ID_DATABASE_REMOVE_ROW:
        Remove(packet, in);
        return;
    default:
        return;
    }
}

void MasterServerStandIn::Update(const netkit::Packet& packet, netkit::BitStream& in)
{
    std::string table;
    bool password = false;
    bool hasRowID = false;
    uint8_t mode = 0;
    uint32_t rowID = 0;
    uint8_t count = 0;
    // The row ID is in the stream only when its flag bit is set, so reading it without the flag
    // would take the cell count from the wrong place.
    if (!ReadRequestHead(in, table, password, true) || !in.ReadUInt8(mode) || !in.ReadBit(hasRowID) ||
        (hasRowID && !in.ReadNetworkOrder(rowID)) || !in.ReadUInt8(count))
        return;
    std::vector<netkit::TableCell> cells(count);
    for (netkit::TableCell& cell : cells)
        if (!netkit::ReadCell(in, cell))
            return;
    std::lock_guard lock(m_Mutex);
    // This has to be a copy, since the cells are moved into a row below. It is also kept when the
    // row ID then matches nothing.
    m_LastCells = cells;
    if (hasRowID)
    {
        // An ID that is unknown or belongs to another address changes no row, adds no count and
        // gets no answer.
        for (Row& row : m_Rows)
            if (row.rowID == rowID && row.owner == packet.systemAddress)
            {
                row.cells = std::move(cells);
                ++m_Counts.updates;
            }
        return;
    }
    // IDs start at 1 and count up without reusing those of removed rows, so an old ID does not
    // reach a newer row.
    Row row{table, packet.systemAddress, packet.guid.value, m_NextRowID++, std::move(cells)};
    ++m_Counts.registrations;
    netkit::BitStream answer;
    answer.WriteUInt8(kHostIdentifier);
    answer.WriteNetworkOrder(row.rowID);
    m_Rows.push_back(std::move(row));
    SendTo(answer, packet.systemAddress);
}

void MasterServerStandIn::Query(const netkit::Packet& packet, netkit::BitStream& in)
{
    std::string table;
    bool password = false;
    if (!ReadRequestHead(in, table, password, true))
        return;
    std::lock_guard lock(m_Mutex);
    // Refused queries and those for unknown tables count too, but not requests whose head cannot
    // be read.
    ++m_Counts.queries;
    netkit::BitStream answer;
    // The password flag is tested before the table, so a flagged query gets the password answer
    // even for a table that has no rows.
    if (password)
    {
        answer.WriteUInt8(netkit::ID_DATABASE_INCORRECT_PASSWORD);
        SendTo(answer, packet.systemAddress);
        return;
    }
    std::vector<netkit::TableRow> rows;
    for (const Row& row : m_Rows)
    {
        if (row.table != table)
            continue;
        using netkit::TableCell;
        netkit::TableRow result{row.rowID,
                                {TableCell::MakeNumber("Row ID", row.rowID),
                                 TableCell::MakeText("System address", row.owner.ToString()),
                                 TableCell::MakeText("System GUID", netkit::Guid{row.guid}.ToString()),
                                 TableCell::MakeNumber("Last update", 0)}};
        // The GUID text goes after the host's first seven cells, or after all of them if there are
        // fewer. With 9 host cells the reply row has 4 + 7 + 1 + 2 = 14; with 5 it has 4 + 5 + 1 =
        // 10, and the min keeps the insert inside the vector.
        const size_t before = std::min(kHostCellsBeforeGuid, row.cells.size());
        result.cells.insert(result.cells.end(), row.cells.begin(), row.cells.begin() + before);
        result.cells.push_back(TableCell::MakeText("GUID", netkit::Guid{row.guid}.ToString()));
        if (row.cells.size() > kHostCellsBeforeGuid)
            result.cells.insert(result.cells.end(), row.cells.begin() + kHostCellsBeforeGuid,
                                row.cells.end());
        rows.push_back(std::move(result));
    }
    // A table exists only as a name on rows, so once its last row is removed it is answered as
    // unknown.
    if (rows.empty())
    {
        answer.WriteUInt8(netkit::ID_DATABASE_UNKNOWN_TABLE);
        SendTo(answer, packet.systemAddress);
        return;
    }
    answer.WriteUInt8(netkit::ID_DATABASE_QUERY_REPLY);
    netkit::WriteTable(answer, rows);
    SendTo(answer, packet.systemAddress);
}

void MasterServerStandIn::Remove(const netkit::Packet& packet, netkit::BitStream& in)
{
    std::string table;
    bool password = false;
    uint32_t rowID = 0;
    if (!ReadRequestHead(in, table, password, false) || !in.ReadNetworkOrder(rowID))
        return;
    std::lock_guard lock(m_Mutex);
    const auto removed = std::remove_if(m_Rows.begin(), m_Rows.end(),
                                        [&](const Row& row)
                                        { return row.rowID == rowID && row.owner == packet.systemAddress; });
    // remove_if only shifts the kept rows forward, so the tail length is the number removed and
    // must be taken before erase cuts it off.
    m_Counts.removals += static_cast<uint32_t>(m_Rows.end() - removed);
    m_Rows.erase(removed, m_Rows.end());
}
