/*
 * Checks how network view IDs are cut into batches and how a batch leads to its player. The first
 * test plays the server, the owning client, another client and an unconfigured allocator in turn,
 * all asking about ID 149; the second pins the texts and the equality of IDs.
 */
#include "Runtime/Network/ViewIDBatchAllocator.h"

#include <gtest/gtest.h>

namespace
{
TEST(ViewIDBatchAllocator, OwnersOnTheServerAndOnClients)
{
    const NetworkViewID id149{0, 149, NetworkViewID::kAllocatedID};
    const NetworkViewID scene = NetworkViewID::MakeSceneID(7);

    ViewIDBatchAllocator server;
    server.Clear(50, 100, 0, 0);
    EXPECT_EQ(server.RecordBatchOwner(0), 0u);
    EXPECT_EQ(server.RecordBatchOwner(1), 1u);
    EXPECT_EQ(server.RecordBatchOwner(5), 2u);
    // 149 / 50 = 2, the batch just recorded for player 5, while 150 falls into batch 3, which has
    // no owner yet.
    EXPECT_EQ(server.FindOwner(id149), 5);
    EXPECT_EQ(server.FindOwner(NetworkViewID{0, 150, NetworkViewID::kAllocatedID}), kNoPlayer);
    EXPECT_EQ(server.FindOwner(scene), 0);

    ViewIDBatchAllocator owning;
    owning.Clear(50, 100, 0, 5);
    owning.AddOwnedBatch(2);
    owning.AddOwnedBatch(3);
    EXPECT_TRUE(owning.IsMine(id149));
    EXPECT_EQ(owning.GetFreeRanges()[0].first, 100u);
    EXPECT_EQ(owning.GetFreeRanges()[1].count, 50u);
    EXPECT_EQ(owning.FindOwner(scene), 0);

    ViewIDBatchAllocator other;
    other.Clear(50, 100, 0, 6);
    other.AddOwnedBatch(4);
    // A client answers for its own batches; an ID from another player's batch comes back as 0, the
    // server's number.
    EXPECT_EQ(other.FindOwner(id149), 0);
    EXPECT_FALSE(other.IsMine(id149));

    ViewIDBatchAllocator fresh;
    EXPECT_EQ(fresh.GetBatchSize(), 50u);
    EXPECT_EQ(fresh.GetMinimumIDCount(), 100u);
    EXPECT_EQ(fresh.GetOwnPlayer(), kNoPlayer);
    fresh.Clear(0, 100, 0, 1);
    EXPECT_EQ(fresh.FindOwner(id149), kNoPlayer); // batch size 0: batch 0, never handed out
}

TEST(NetworkViewID, TextsNameTheNumberFirst)
{
    EXPECT_EQ((NetworkViewID{2, 7, NetworkViewID::kSceneID}).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ((NetworkViewID{0, 149, NetworkViewID::kAllocatedID}).ToString(), "AllocatedID: 149");
    EXPECT_NE(NetworkViewID::MakeSceneID(1), (NetworkViewID{0, 1, NetworkViewID::kAllocatedID}));
}
} // namespace
