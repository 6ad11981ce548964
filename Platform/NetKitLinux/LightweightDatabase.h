#pragma once

#include "Platform/NetKitLinux/Peer.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The lightweight database client: requests a database server answers with
// a table (ID_DATABASE_QUERY_REPLY), an unknown table (79) or a wrong
// password (80), and our table form.
//
// A cell: its column name in the string form, its type (8 bits: 0 a 64-bit
// float in network order, 1 a text in the string form, 2 binary, a 32-bit
// length and the bytes). A table: a 32-bit row count, then each row: its
// 32-bit row ID, an 8-bit cell count and the cells. Every count is checked
// against the unread bits before use; a table is read as far as its bytes
// hold whole rows.
namespace netkit
{
enum class CellType : uint8_t
{
    Numeric = 0,
    Text = 1,
    Binary = 2,
};

struct TableCell
{
    std::string columnName;
    CellType type = CellType::Numeric;
    double number = 0.0;
    std::vector<uint8_t> bytes; // a text's characters or the binary value

    static TableCell MakeNumber(const std::string& column, double value);
    static TableCell MakeText(const std::string& column, const std::string& text);
    static TableCell MakeBinary(const std::string& column, std::vector<uint8_t> value);
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

struct TableRow
{
    uint32_t rowID = 0;
    std::vector<TableCell> cells;
};

constexpr uint32_t kMaxColumnNameLength = 64;
constexpr uint32_t kMaxTableNameLength = 32;
using ProtocolVersion = std::array<uint8_t, 3>;

void WriteCell(BitStream& stream, const TableCell& cell);
bool ReadCell(BitStream& stream, TableCell& cell);
void WriteTable(BitStream& stream, const std::vector<TableRow>& rows);
// False when the table is cut or malformed; rows holds the whole rows before that.
bool ReadTable(BitStream& stream, std::vector<TableRow>& rows);

class LightweightDatabaseClient : public Plugin
{
public:
    // Each goes reliable ordered to target; false when the peer refuses the send.
    bool QueryTable(Peer& peer, const SystemAddress& target, const ProtocolVersion& version,
                    const std::string& table);
    // rowID none: a new row.
    bool UpdateRow(Peer& peer, const SystemAddress& target, const ProtocolVersion& version,
                   const std::string& table, std::optional<uint32_t> rowID,
                   const std::vector<TableCell>& cells);
    bool RemoveRow(Peer& peer, const SystemAddress& target, const std::string& table, uint32_t rowID);
    bool OnReceive(Peer&, Packet&) override { return true; }
};
} // namespace netkit
