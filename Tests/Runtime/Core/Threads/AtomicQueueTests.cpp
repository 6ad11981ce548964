#include "Runtime/Core/Threads/AtomicQueue.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
AtomicNode* NewNode(size_t number)
{
    AtomicNode* node = new (ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16)) AtomicNode;
    node->SetData(0, reinterpret_cast<void*>(number));
    return node;
}

size_t NumberOf(const AtomicNode* node)
{
    return reinterpret_cast<size_t>(node->GetData(0));
}

void Link(const std::vector<AtomicNode*>& chain)
{
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->SetNext(chain[i + 1]);
}

class AtomicStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < 4; ++i)
            nodes.push_back(NewNode(i));
    }
    void TearDown() override
    {
        DestroyAtomicStack(stack);
        for (AtomicNode* node : nodes)
            ORVEL_FREE(kMemThread, node);
    }
    AtomicStack* stack = CreateAtomicStack();
    std::vector<AtomicNode*> nodes;
};

// The queue keeps one node of those it was given as its dummy, so the fixture
// tracks which nodes the test holds: after draining, the queue frees its
// dummy and the fixture frees the rest.
class AtomicQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < 4; ++i)
            nodes.push_back(NewNode(i));
        held = nodes;
    }
    void TearDown() override
    {
        while (AtomicNode* node = queue->Dequeue())
            held.push_back(node);
        DestroyAtomicQueue(queue);
        for (AtomicNode* node : held)
            ORVEL_FREE(kMemThread, node);
    }
    void Enqueue(AtomicNode* node)
    {
        held.erase(std::find(held.begin(), held.end(), node));
        queue->Enqueue(node);
    }
    AtomicNode* Dequeue()
    {
        AtomicNode* node = queue->Dequeue();
        if (node != nullptr)
            held.push_back(node);
        return node;
    }
    AtomicQueue* queue = CreateAtomicQueue();
    std::vector<AtomicNode*> nodes;
    std::vector<AtomicNode*> held;
};
} // namespace

TEST_F(AtomicStackTest, PopsInReverseOrderOfPushes)
{
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->IsEmpty());
    for (AtomicNode* node : nodes)
        stack->Push(node);
    EXPECT_FALSE(stack->IsEmpty());
    for (size_t i = nodes.size(); i-- > 0;)
        EXPECT_EQ(stack->Pop(), nodes[i]);
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_TRUE(stack->IsEmpty());
}

TEST_F(AtomicStackTest, PushAllAndPopAllMoveWholeChains)
{
    stack->Push(nodes[3]);
    Link({nodes[0], nodes[1], nodes[2]});
    stack->PushAll(nodes[0], nodes[2]);

    AtomicNode* chain = stack->PopAll();
    EXPECT_TRUE(stack->IsEmpty());
    for (size_t i = 0; i < 4; ++i, chain = chain->Next())
        ASSERT_EQ(chain, nodes[i]);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(stack->PopAll(), nullptr);
}

TEST_F(AtomicQueueTest, DequeueRotatesNodesAndMovesPayload)
{
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(Dequeue(), nullptr);
    Enqueue(nodes[0]);
    Enqueue(nodes[1]);
    EXPECT_FALSE(queue->IsEmpty());

    // The first node back is the queue's own dummy carrying node 0's payload.
    AtomicNode* first = Dequeue();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), first), nodes.end());
    EXPECT_EQ(NumberOf(first), 0u);
    // Node 0 became the dummy, so it comes back next with node 1's payload.
    AtomicNode* second = Dequeue();
    EXPECT_EQ(second, nodes[0]);
    EXPECT_EQ(NumberOf(second), 1u);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(Dequeue(), nullptr);
}

TEST_F(AtomicQueueTest, EnqueueAllKeepsChainOrder)
{
    Enqueue(nodes[3]);
    Link({nodes[0], nodes[1], nodes[2]});
    for (int i = 0; i < 3; ++i)
        held.erase(std::find(held.begin(), held.end(), nodes[i]));
    queue->EnqueueAll(nodes[0], nodes[2]);
    for (size_t number : {3u, 0u, 1u, 2u})
    {
        AtomicNode* node = Dequeue();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(NumberOf(node), number);
    }
    EXPECT_EQ(Dequeue(), nullptr);
}
