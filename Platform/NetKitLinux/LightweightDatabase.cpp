/*
 * Turns cells, rows and tables into bits and back, and builds the database client's three requests
 * from the same pieces. A request is gathered in a local stream, starting with the shared head,
 * and handed to the peer for one target. The client keeps no state and matches no answers to
 * requests: OnReceive lets replies through to the receiver, which can decode a table with
 * ReadTable. Writers and readers must agree on field order and widths, since only a cell's value
 * is preceded by a type.
 */
#include "Platform/NetKitLinux/LightweightDatabase.h"

#include <cstring>

namespace netkit
{
namespace
{
// The smallest cell: an empty name (16 bits), the type and an empty value.
constexpr uint32_t kSmallestCellBits = 16 + 8 + 16;
// The row ID and the cell count that precede a row's cells.
constexpr uint32_t kRowHeaderBits = 32 + 8;

uint64_t NumberBits(double value)
{
    // Copies the representation, not the number: 1.0 becomes 0x3FF0000000000000, which can then go
    // out in network order.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The head every table request starts with: its ID, the protocol version where the request carries one,
// the table's name cut to the longest the service takes, and the flag of a password (none is sent).
void WriteRequestHead(BitStream& out, uint8_t id, const ProtocolVersion* version, const std::string& table)
{
    out.WriteUInt8(id);
    if (version != nullptr)
        out.WriteBytes(version->data(), 3);
    EncodeString(table.substr(0, kMaxTableNameLength), out);
    // The fields before this are whole bytes, so whatever a request adds next starts one bit past
    // a byte boundary.
    out.WriteBit(false);
}
} // namespace

TableCell TableCell::MakeNumber(const std::string& column, double value)
{
    TableCell cell;
    cell.columnName = column;
    cell.number = value;
    return cell;
}

TableCell TableCell::MakeText(const std::string& column, const std::string& text)
{
    TableCell cell;
    cell.columnName = column;
    cell.type = CellType::Text;
    cell.bytes.assign(text.begin(), text.end());
    return cell;
}

TableCell TableCell::MakeBinary(const std::string& column, std::vector<uint8_t> value)
{
    TableCell cell;
    cell.columnName = column;
    cell.type = CellType::Binary;
    cell.bytes = std::move(value);
    return cell;
}

void WriteCell(BitStream& stream, const TableCell& cell)
{
    // Cut to the longest name ReadCell accepts; a longer one would make the reader reject the
    // whole cell.
    EncodeString(cell.columnName.substr(0, kMaxColumnNameLength), stream);
    stream.WriteUInt8(static_cast<uint8_t>(cell.type));
    switch (cell.type)
    {
    case CellType::Numeric:
        stream.WriteNetworkOrder(NumberBits(cell.number));
        return;
    case CellType::Text:
        // A text beyond kMaxStringLength is cut here, whereas a binary value has a 32-bit length
        // and goes out whole.
        EncodeString(cell.Text(), stream);
        return;
    case CellType::Binary:
        stream.WriteNetworkOrder(static_cast<uint32_t>(cell.bytes.size()));
        stream.WriteBytes(cell.bytes.data(), static_cast<uint32_t>(cell.bytes.size()));
        return;
    }
}

bool ReadCell(BitStream& stream, TableCell& cell)
{
    uint8_t type = 0;
    if (!DecodeString(cell.columnName, stream, kMaxColumnNameLength) || !stream.ReadUInt8(type))
        return false;
    // A reused cell must not keep old bytes; its number, though, stays as it was unless the new
    // type is numeric.
    cell.bytes.clear();
    switch (type)
    {
    case static_cast<uint8_t>(CellType::Numeric):
    {
        uint64_t bits = 0;
        if (!stream.ReadNetworkOrder(bits))
            return false;
        std::memcpy(&cell.number, &bits, sizeof(bits));
        break;
    }
    case static_cast<uint8_t>(CellType::Text):
    {
        std::string text;
        if (!DecodeString(text, stream))
            return false;
        cell.bytes.assign(text.begin(), text.end());
        break;
    }
    case static_cast<uint8_t>(CellType::Binary):
    {
        uint32_t length = 0;
        // Checked before the resize, so a false length allocates nothing. Dividing the unread bits
        // avoids multiplying the length, where 0x20000000 * 8 would wrap to 0 in 32 bits.
        if (!stream.ReadNetworkOrder(length) || length > stream.GetNumberOfUnreadBits() / 8)
            return false;
        cell.bytes.resize(length);
        if (!stream.ReadBytes(cell.bytes.data(), length))
            return false;
        break;
    }
    default:
        return false;
    }
    // Set last: the switch has let through only the three known types, and the value has been
    // read.
    cell.type = static_cast<CellType>(type);
    return true;
}

void WriteTable(BitStream& stream, const std::vector<TableRow>& rows)
{
    stream.WriteNetworkOrder(static_cast<uint32_t>(rows.size()));
    for (const TableRow& row : rows)
    {
        stream.WriteNetworkOrder(row.rowID);
        stream.WriteUInt8(static_cast<uint8_t>(row.cells.size()));
        for (const TableCell& cell : row.cells)
            WriteCell(stream, cell);
    }
}

bool ReadTable(BitStream& stream, std::vector<TableRow>& rows)
{
    rows.clear();
    uint32_t count = 0;
    if (!stream.ReadNetworkOrder(count))
        return false;
    // The count is not used to reserve memory. Each round needs at least a row header, so a count
    // larger than the data ends in false.
    for (uint32_t r = 0; r < count; ++r)
    {
        TableRow row;
        uint8_t cells = 0;
        // The cell count is held against the smallest possible cell before the resize: with 100
        // bits left, 100 / 40 allows 2 cells, and a count of 3 is refused.
        if (stream.GetNumberOfUnreadBits() < kRowHeaderBits || !stream.ReadNetworkOrder(row.rowID) ||
            !stream.ReadUInt8(cells) || cells > stream.GetNumberOfUnreadBits() / kSmallestCellBits)
            return false;
        row.cells.resize(cells);
        for (TableCell& cell : row.cells)
            if (!ReadCell(stream, cell))
                return false;
        // Only a complete row is added, so a failure inside a row leaves the earlier ones usable.
        rows.push_back(std::move(row));
    }
    return true;
}

bool LightweightDatabaseClient::QueryTable(Peer& peer, const SystemAddress& target,
                                           const ProtocolVersion& version, const std::string& table)
{
    BitStream out;
    WriteRequestHead(out, ID_DATABASE_QUERY_REQUEST, &version, table);
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    return peer.Send(out, RELIABLE_ORDERED, target, false);
}

bool LightweightDatabaseClient::UpdateRow(Peer& peer, const SystemAddress& target,
                                          const ProtocolVersion& version, const std::string& table,
                                          std::optional<uint32_t> rowID, const std::vector<TableCell>& cells)
{
    BitStream out;
    WriteRequestHead(out, ID_DATABASE_UPDATE_ROW, &version, table);
    out.WriteUInt8(1);
    // A clear bit stands alone, while a set one is followed by the 32-bit row ID.
    out.WriteBit(rowID.has_value());
    if (rowID.has_value())
        out.WriteNetworkOrder(*rowID);
    out.WriteUInt8(static_cast<uint8_t>(cells.size()));
    for (const TableCell& cell : cells)
        WriteCell(out, cell);
    return peer.Send(out, RELIABLE_ORDERED, target, false);
}

bool LightweightDatabaseClient::RemoveRow(Peer& peer, const SystemAddress& target, const std::string& table,
                                          uint32_t rowID)
{
    BitStream out;
    WriteRequestHead(out, ID_DATABASE_REMOVE_ROW, nullptr, table);
    out.WriteNetworkOrder(rowID);
    return peer.Send(out, RELIABLE_ORDERED, target, false);
}
} // namespace netkit
