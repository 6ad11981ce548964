// The kit's clients of the outside services without a network: the
// punch-through client's rewrite of the facilitator's answer and the
// database's cells and tables, whole and cut.
#include "Platform/NetKitLinux/LightweightDatabase.h"
#include "Platform/NetKitLinux/PunchthroughClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Copies the stream's used bytes so they can become a packet's data.
std::vector<uint8_t> Bytes(const netkit::BitStream& stream)
{
    return {stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()};
}

// OnReceive returns true when the packet should go on to the caller, possibly rewritten in place,
// and false when it is swallowed. The answer holds an id, the other side's address, its guid and a
// flag byte.
TEST(PunchthroughClient, TheFacilitatorsAnswerBecomesSuccessFromTheOtherSideAndACutOneIsSwallowed)
{
    netkit::SystemAddress other;
    ASSERT_TRUE(netkit::ResolveAddress("127.0.0.9", 40123, other));
    netkit::BitStream answer;
    answer.WriteUInt8(netkit::ID_NAT_CONNECT_AT);
    netkit::WriteInvertedAddress(answer, other);
    answer.WriteNetworkOrder(uint64_t{987654321});
    answer.WriteUInt8(7); // any non-zero byte: this side asked

    netkit::PunchthroughClient client;
    // Never started: the rewrite works on the packet alone and needs no socket.
    netkit::Peer peer;
    netkit::Packet packet;
    packet.data = Bytes(answer);
    ASSERT_TRUE(client.OnReceive(peer, packet));
    EXPECT_EQ(packet.systemAddress, other);
    EXPECT_EQ(packet.guid.value, 987654321u);
    // The answer's 7 becomes 1 here, so the caller sees a plain yes or no whatever non-zero byte
    // came in.
    EXPECT_EQ(packet.data, (std::vector<uint8_t>{netkit::ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}));

    // Starts at 1 because the id byte is what marks the packet as this client's business. The
    // longest cut lacks just the flag byte and must still be refused.
    for (size_t cut = 1; cut < answer.GetNumberOfBytesUsed(); ++cut)
    {
        netkit::Packet shorter;
        shorter.data.assign(answer.GetData(), answer.GetData() + cut);
        EXPECT_FALSE(client.OnReceive(peer, shorter)) << cut;
    }
    netkit::Packet unrelated;
    unrelated.data = {netkit::ID_NAT_TARGET_NOT_CONNECTED, 1, 2};
    EXPECT_TRUE(client.OnReceive(peer, unrelated));
    EXPECT_EQ(unrelated.data.size(), 3u) << "other packets pass unchanged";
}

TEST(LightweightDatabase, CellsAndTablesReadBackAndACutTableKeepsItsWholeRows)
{
    using netkit::TableCell;
    // Covers number, text and binary cells, a negative fraction and a row without cells. The
    // numbers are exact in binary floating point, so they can be compared with EXPECT_EQ after the
    // round trip.
    const std::vector<netkit::TableRow> rows = {
        {1, {TableCell::MakeNumber("Port", 25000), TableCell::MakeText("Game name", "Room")}},
        {2,
         {TableCell::MakeBinary("IP address", std::vector<uint8_t>(32, 'a')),
          TableCell::MakeNumber("NAT", -0.5)}},
        {3, {}},
    };
    netkit::BitStream table;
    netkit::WriteTable(table, rows);
    std::vector<netkit::TableRow> read;
    netkit::BitStream in(table.GetData(), table.GetNumberOfBytesUsed());
    ASSERT_TRUE(netkit::ReadTable(in, read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].cells[0].number, 25000.0);
    EXPECT_EQ(read[0].cells[1].Text(), "Room");
    EXPECT_EQ(read[1].rowID, 2u);
    EXPECT_EQ(read[1].cells[0].bytes, std::vector<uint8_t>(32, 'a'));
    EXPECT_EQ(read[1].cells[1].number, -0.5);
    EXPECT_TRUE(read[2].cells.empty());

    size_t lastRows = 0;
    for (size_t cut = 0; cut < table.GetNumberOfBytesUsed(); ++cut)
    {
        netkit::BitStream shorter(table.GetData(), cut);
        std::vector<netkit::TableRow> partial;
        // A cut table returns false but still hands over the rows that were complete before the
        // cut.
        EXPECT_FALSE(netkit::ReadTable(shorter, partial)) << cut;
        EXPECT_LT(partial.size(), 3u) << cut;
        EXPECT_GE(partial.size(), lastRows) << "a longer prefix never holds fewer rows";
        lastRows = partial.size();
    }
    // The longest cut is one byte short. It takes the cell count of the empty third row, which is
    // that row's last byte, so two whole rows remain.
    EXPECT_EQ(lastRows, 2u);

    // Counts from the packet are checked before use: a huge row or cell count, a binary length past the end.
    const std::vector<std::vector<uint8_t>> hostile = {
        {0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 1, 0, 0, 0, 1, 255},
        {0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 9},
    };
    // The second case reads as one row, id 1, 255 cells and then nothing. No case contains a
    // complete row, so unlike a cut table these must leave the list empty.
    for (const std::vector<uint8_t>& bytes : hostile)
    {
        netkit::BitStream stream(bytes.data(), bytes.size());
        std::vector<netkit::TableRow> none;
        EXPECT_FALSE(netkit::ReadTable(stream, none));
        EXPECT_TRUE(none.empty());
    }
}
} // namespace
