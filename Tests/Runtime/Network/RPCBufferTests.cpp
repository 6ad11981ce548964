/*
 * Exercises the buffer of stored RPC calls, first by itself and then through a NetworkManager
 * acting as a server for two made-up players. Those players have addresses to which no connection
 * exists, so a forwarded call ends in a log line, and counting such lines shows how many
 * recipients it had. Calls enter through the manager's methods or as raw packets handed to
 * ProcessPacket, where the sender's port decides which player they come from. The tests then
 * compare the buffer and the allocator's batch counts with what the call should have changed.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
RPCBufferEntry Entry(const char* name, NetworkPlayer player, uint32_t view, int32_t group)
{
    return RPCBufferEntry{name, NetworkViewID{0, view, NetworkViewID::kAllocatedID}, player, group, {}};
}

std::vector<std::string> Names(const std::vector<RPCBufferEntry>& entries)
{
    std::vector<std::string> names;
    for (const RPCBufferEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

TEST(RPCBuffer, RemovalMatchesPlayerViewAndGroupMaskAndKeepsTheRestInOrder)
{
    struct Case
    {
        const char* what;
        NetworkPlayer player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<std::string> removed;
    };
    // The default view ID and kNoPlayer match everything, while bit n of the mask selects group n.
    // In the last case player 2 leaves b and d, view 10 leaves only b, and mask 1 covers b's group
    // 0. With mask 0 nothing goes, although player and view match all four entries.
    const Case cases[] = {
        {"everything", kNoPlayer, NetworkViewID{}, 0xFFFFFFFFu, {"a", "b", "c", "d"}},
        {"mask 0", kNoPlayer, NetworkViewID{}, 0, {}},
        {"player 2", 2, NetworkViewID{}, 0xFFFFFFFFu, {"b", "d"}},
        {"view 10", kNoPlayer, NetworkViewID{0, 10, 0}, 0xFFFFFFFFu, {"a", "b"}},
        {"group 3", kNoPlayer, NetworkViewID{}, 1u << 3, {"c"}},
        {"player 2, view 10, group 0", 2, NetworkViewID{0, 10, 0}, 1u, {"b"}},
    };
    for (const Case& c : cases)
    {
        RPCBuffer buffer;
        // Elements of a braced list are const, so the loop takes each entry by value and moves
        // that copy into the buffer.
        for (RPCBufferEntry entry :
             {Entry("a", 1, 10, 0), Entry("b", 2, 10, 0), Entry("c", 1, 11, 3), Entry("d", 2, 12, 31)})
            buffer.Add(std::move(entry));
        EXPECT_EQ(Names(buffer.Remove(c.player, c.view, c.mask)), c.removed) << c.what;
        // The expected rest is built in insertion order, so the comparison also catches entries
        // that were reordered by the removal.
        std::vector<std::string> kept;
        for (const char* name : {"a", "b", "c", "d"})
            if (std::find(c.removed.begin(), c.removed.end(), name) == c.removed.end())
                kept.push_back(name);
        EXPECT_EQ(Names(buffer.GetEntries()), kept) << c.what;
    }
}

netkit::SystemAddress Address(uint16_t port)
{
    netkit::SystemAddress address;
    address.binaryAddress = 0x0100007F;
    address.port = port;
    return address;
}

// A server whose players 1 and 2 sit at addresses its peer has no link to:
// every send to them fails and logs, which tells who a call went to.
class RPCRelay : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Server = Produce<NetworkManager>();
        m_Server->SetDebugLevel(1);
        GetManagerTable().SetManager(kNetworkManagerSlot, m_Server);
        ASSERT_TRUE(m_Server->InitializeServer(2, 0, "127.0.0.1"));
        for (NetworkPlayer player : {1, 2})
        {
            NetworkPlayerRecord record;
            record.playerID = player;
            // This gives ports 4001 and 4002, so a call whose sender is Address(4001) counts as
            // coming from player 1.
            record.address = Address(static_cast<uint16_t>(4000 + player));
            m_Server->GetPlayerTable().push_back(record);
        }
    }
    void TearDown() override
    {
        // The slot is emptied before the base class cleans up, so nothing can look up this test's
        // manager through it from then on.
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        SettingsTest::TearDown();
    }

    static size_t CountLogged(const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : Log())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    NetworkManager* m_Server = nullptr;
};

TEST_F(RPCRelay, ModesForwardToTheOtherPlayersAndBuffer)
{
    struct Case
    {
        int32_t mode;
        size_t forwarded;
        bool buffered;
    };
    // Modes 4 to 6 act as 0 to 2 with buffering added: mode 5 forwards once like mode 1 and also
    // stores the call. One forward is the most there can be, because player 1 is the sender and
    // only player 2 is left.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, false}, {3, 0, false},
                          {4, 0, true},  {5, 1, true},  {6, 1, true}};
    netkit::BitStream call;
    // 32 bits plus one make 33, which take five bytes. A copy rounded up to whole bytes would
    // report 40 bits below.
    call.WriteNetworkOrder(uint32_t{0xABCDEF01});
    call.WriteBit(true);
    for (const Case& c : cases)
    {
        Log().clear();
        m_Server->RemoveRPCs(kNoPlayer, NetworkViewID{}, 0xFFFFFFFFu);
        // The removal that empties the buffer of the previous case logs a line of its own, so the
        // log is cleared again after it.
        Log().clear();
        m_Server->RelayRPC("Hit", c.mode, NetworkViewID{0, 7, 0}, 0, 100, Address(4001), call);
        EXPECT_EQ(CountLogged("Couldn't send RPC function 'Hit'"), c.forwarded) << c.mode;
        const std::vector<RPCBufferEntry>& entries = m_Server->GetRPCBuffer().GetEntries();
        ASSERT_EQ(entries.size(), c.buffered ? 1u : 0u) << c.mode;
        if (!c.buffered)
            continue;
        // The call itself names no player; the number comes from finding the sender's address in
        // the player table.
        EXPECT_EQ(entries[0].playerID, 1);
        EXPECT_EQ(entries[0].viewID, (NetworkViewID{0, 7, 0}));
        // Exact to the bit: 33 bits stay 33.
        EXPECT_EQ(entries[0].arguments.GetNumberOfBitsUsed(), 33u);
        EXPECT_EQ(std::memcmp(entries[0].arguments.GetData(), call.GetData(), 5), 0);
    }
}

TEST_F(RPCRelay, ADisabledGroupOrALeavingPlayerIsSkipped)
{
    netkit::BitStream call;
    call.WriteBit(true);
    // Entry 1 is player 2, the only possible recipient since player 1 is the sender. The mask has
    // just bit 4 cleared, so the absence of a failed send means that group 4 was skipped for that
    // player.
    m_Server->GetPlayerTable()[1].sendGroupMask = ~(1u << 4);
    m_Server->BroadcastRPC("Hit", call, Address(4001), std::nullopt, 4);
    EXPECT_EQ(CountLogged("Couldn't send RPC function"), 0u);
    // All groups are on again, so only the disconnecting flag can now hold the call back.
    m_Server->GetPlayerTable()[1].sendGroupMask = 0xFFFFFFFFu;
    m_Server->GetPlayerTable()[1].disconnecting = true;
    m_Server->BroadcastRPC("Hit", call, Address(4001), std::nullopt, 4);
    EXPECT_EQ(CountLogged("Couldn't send RPC function"), 0u);
}

TEST_F(RPCRelay, RemovalCountsAndTheRemoveMessageIsRead)
{
    netkit::BitStream call;
    call.WriteBit(true);
    for (int32_t group : {0, 1, 1})
        m_Server->AddRPCToBuffer("Hit", 1, NetworkViewID{0, 7, 0}, group, call);
    // Mask 0 selects no group, so all three entries stay, yet the removal still reports its count.
    m_Server->RemoveRPCs(kNoPlayer, NetworkViewID{}, 0);
    EXPECT_EQ(CountLogged("0 RPC function were removed with RemoveRPC"), 1u);
    EXPECT_EQ(m_Server->GetRPCBuffer().GetEntries().size(), 3u);

    // The message is its ID byte, the player, the view ID and the group mask, in that order. The
    // mask 1 << 1 selects group 1, so two of the three entries go and the one in group 0 stays.
    netkit::BitStream message;
    message.WriteUInt8(NetworkManager::kRemoveRPCsMessage);
    message.WriteNetworkOrder(uint32_t{1});
    WriteViewID(NetworkViewID{0, 7, 0}, message);
    message.WriteNetworkOrder(uint32_t{1u << 1});
    netkit::Packet packet;
    packet.systemAddress = Address(4001);
    packet.data.assign(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    m_Server->ProcessPacket(packet);
    EXPECT_EQ(CountLogged("2 RPC function were removed with RemoveRPC"), 1u);
    EXPECT_EQ(m_Server->GetRPCBuffer().GetEntries().size(), 1u);

    // Three bytes end in the middle of the 32-bit player number. The command must be dropped as a
    // whole, leaving the last entry in place.
    packet.data.resize(3);
    m_Server->ProcessPacket(packet);
    EXPECT_EQ(CountLogged("Truncated remove RPCs command"), 1u);
    EXPECT_EQ(m_Server->GetRPCBuffer().GetEntries().size(), 1u);
}

TEST_F(RPCRelay, ACallForAPlayerNotConnectedIsLogged)
{
    netkit::BitStream call;
    call.WriteBit(true);
    m_Server->SendRPCToPlayer("Hit", call, 9);
    EXPECT_EQ(CountLogged("Couldn't relay RPC call 'Hit' because the player 9 is not connected"), 1u);
}
} // namespace

namespace
{
netkit::Packet CallPacket(const char* name, const netkit::BitStream& arguments, uint16_t port)
{
    netkit::BitStream bits;
    EXPECT_TRUE(netkit::EncodeCallPacket(name, arguments, 0, bits));
    netkit::Packet packet;
    packet.systemAddress = Address(port);
    packet.data.assign(bits.GetData(), bits.GetData() + bits.GetNumberOfBytesUsed());
    return packet;
}

TEST_F(RPCRelay, ViewIDBatchesGoToListedPlayersAndComeOnlyFromTheServer)
{
    // The allocator may already hold batches once the server runs, so the checks compare against
    // counts taken beforehand.
    const size_t recorded = m_Server->GetViewIDAllocator().GetRecordedBatchCount();
    m_Server->ProcessPacket(CallPacket("__RPCRequestViewIDBatch", netkit::BitStream(), 4009));
    EXPECT_EQ(CountLogged("Failed to send RPC batch to because he is not in the player list!"), 1u);
    EXPECT_EQ(m_Server->GetViewIDAllocator().GetRecordedBatchCount(), recorded);
    // Player 1 is listed: a batch is recorded as his (its send fails here, the link being made up).
    m_Server->ProcessPacket(CallPacket("__RPCRequestViewIDBatch", netkit::BitStream(), 4001));
    EXPECT_EQ(m_Server->GetViewIDAllocator().GetRecordedBatchCount(), recorded + 1);
    EXPECT_EQ(CountLogged("Failed to send RPC batch to client!"), 1u);

    // Player 1 is not the server, so a batch index sent from that address must not add to the
    // manager's own batches.
    netkit::BitStream batch;
    batch.WriteNetworkOrder(uint32_t{5});
    const size_t owned = m_Server->GetViewIDAllocator().GetOwnBatches().size();
    m_Server->ProcessPacket(CallPacket("__RPCReceiveViewIDBatch", batch, 4001));
    EXPECT_EQ(CountLogged("Failed receiving RPC batch index"), 1u);
    EXPECT_EQ(m_Server->GetViewIDAllocator().GetOwnBatches().size(), owned);
}
} // namespace
