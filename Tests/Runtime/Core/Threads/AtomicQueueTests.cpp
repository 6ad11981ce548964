#include "Runtime/Core/Threads/AtomicQueue.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

namespace
{
constexpr int kThreads = 8;

// A lost node would leave the workers waiting for ever; they give up at this
// point and the checks report what went missing.
struct Deadline
{
    bool Passed() const { return std::chrono::steady_clock::now() > end; }
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

template <typename Body> void RunOnThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (std::thread& thread : threads)
        thread.join();
}
} // namespace

// Every node hops on and off the stack many times through Pop/Push and
// PopAll/PushAll from all threads at once, the pattern that breaks an untagged
// head. Each node must retire exactly once, after exactly its hop count.
TEST(AtomicStackThreaded, EveryNodeRetiresExactlyOnceUnderChurn)
{
    constexpr size_t kNodes = 256;
    constexpr size_t kHops = 200;
    AtomicStack* stack = CreateAtomicStack();
    std::vector<AtomicNode*> nodes;
    for (size_t i = 0; i < kNodes; ++i)
    {
        nodes.push_back(NewNode(0));
        stack->Push(nodes.back());
    }
    std::vector<std::vector<AtomicNode*>> retired(kThreads);
    std::atomic<size_t> retiredCount{0};
    std::atomic<bool> cycleFound{false};
    Deadline deadline;

    RunOnThreads(kThreads,
                 [&](int thread)
                 {
                     for (size_t round = 0;
                          retiredCount.load() < kNodes && !deadline.Passed() && !cycleFound.load(); ++round)
                     {
                         if (round % 16 == 0)
                         {
                             // Take the whole chain and put it back as one.
                             AtomicNode* first = stack->PopAll();
                             if (first == nullptr)
                                 continue;
                             // A corrupted stack can hold a cycle: the walk stops after every node.
                             AtomicNode* last = first;
                             for (size_t steps = 0; last->Next() != nullptr && steps < kNodes; ++steps)
                                 last = last->Next();
                             if (last->Next() != nullptr)
                             {
                                 cycleFound.store(true);
                                 return;
                             }
                             stack->PushAll(first, last);
                             continue;
                         }
                         AtomicNode* node = stack->Pop();
                         if (node == nullptr)
                             continue;
                         size_t hops = NumberOf(node) + 1;
                         node->SetData(0, reinterpret_cast<void*>(hops));
                         if (hops < kHops)
                             stack->Push(node);
                         else
                         {
                             retired[thread].push_back(node);
                             retiredCount.fetch_add(1);
                         }
                     }
                 });

    ASSERT_FALSE(cycleFound.load());
    std::vector<AtomicNode*> seen;
    for (const std::vector<AtomicNode*>& list : retired)
        seen.insert(seen.end(), list.begin(), list.end());
    std::sort(seen.begin(), seen.end());
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(seen, nodes);
    for (AtomicNode* node : seen)
        EXPECT_EQ(NumberOf(node), kHops);
    EXPECT_TRUE(stack->IsEmpty());
    DestroyAtomicStack(stack);
    for (AtomicNode* node : nodes)
        ORVEL_FREE(kMemThread, node);
}

// Producers enqueue numbered payloads through nodes taken from a shared free
// stack; consumers return every node they get to that stack. Each number must
// arrive exactly once, and each producer's numbers in the order it sent them.
TEST(AtomicQueueThreaded, EveryPayloadArrivesOnceAndInProducerOrder)
{
    constexpr int kProducers = 4;
    constexpr int kConsumers = 4;
    constexpr size_t kPerProducer = 20000;
    AtomicQueue* queue = CreateAtomicQueue();
    AtomicStack* freeNodes = CreateAtomicStack();
    std::vector<std::vector<size_t>> received(kConsumers);
    std::atomic<size_t> receivedCount{0};
    Deadline deadline;

    RunOnThreads(kProducers + kConsumers,
                 [&](int thread)
                 {
                     if (thread < kProducers)
                     {
                         for (size_t i = 0; i < kPerProducer; ++i)
                         {
                             AtomicNode* node = freeNodes->Pop();
                             if (node == nullptr)
                                 node = NewNode(0);
                             node->SetData(0, reinterpret_cast<void*>(thread * kPerProducer + i));
                             queue->Enqueue(node);
                         }
                         return;
                     }
                     std::vector<size_t>& mine = received[thread - kProducers];
                     while (receivedCount.load() < kProducers * kPerProducer && !deadline.Passed())
                     {
                         AtomicNode* node = queue->Dequeue();
                         if (node == nullptr)
                             continue;
                         mine.push_back(NumberOf(node));
                         receivedCount.fetch_add(1);
                         freeNodes->Push(node);
                     }
                 });

    std::vector<bool> seen(kProducers * kPerProducer, false);
    for (const std::vector<size_t>& mine : received)
    {
        std::vector<size_t> lastOfProducer(kProducers, 0);
        for (size_t number : mine)
        {
            ASSERT_LT(number, seen.size());
            EXPECT_FALSE(seen[number]) << number << " arrived twice";
            seen[number] = true;
            size_t producer = number / kPerProducer;
            EXPECT_GT(number + 1, lastOfProducer[producer]) << "out of order";
            lastOfProducer[producer] = number + 1;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(seen.size()));
    EXPECT_TRUE(queue->IsEmpty());
    DestroyAtomicQueue(queue);
    for (AtomicNode* node = freeNodes->PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        ORVEL_FREE(kMemThread, node);
        node = next;
    }
    DestroyAtomicStack(freeNodes);
}

// Threads prepend single nodes to a running group's chain while the main
// thread closes the group by moving the tag on. The nodes whose prepend
// succeeded must be exactly the chain taken at the close.
TEST(AtomicTaggedHeadThreaded, PrependsLandInTheChainOrFailAfterTheTagMoves)
{
    constexpr int kRounds = 50;
    constexpr size_t kPerThread = 64;
    for (int round = 0; round < kRounds; ++round)
    {
        AtomicTaggedHead head;
        const uint64_t runningTag = 2 * round + 1;
        head.Set(nullptr, runningTag);
        std::vector<AtomicNode> nodes(kThreads * kPerThread);
        std::vector<std::vector<AtomicNode*>> landed(kThreads);
        std::atomic<int> started{0};
        AtomicNode* chain = nullptr;

        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    started.fetch_add(1);
                    for (size_t i = 0; i < kPerThread; ++i)
                    {
                        AtomicNode* node = &nodes[t * kPerThread + i];
                        if (!head.PrependIfTag(node, node, runningTag))
                            break;
                        landed[t].push_back(node);
                    }
                });
        while (started.load() < kThreads / 2)
            std::this_thread::yield();
        chain = head.ExchangeForTag(runningTag + 1);
        for (std::thread& thread : threads)
            thread.join();

        std::vector<AtomicNode*> inChain;
        for (AtomicNode* node = chain; node != nullptr; node = node->Next())
            inChain.push_back(node);
        std::vector<AtomicNode*> expected;
        for (const std::vector<AtomicNode*>& list : landed)
            expected.insert(expected.end(), list.begin(), list.end());
        std::sort(inChain.begin(), inChain.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(inChain, expected) << "round " << round;
        EXPECT_EQ(head.Load().pointer, nullptr);
        EXPECT_EQ(head.GetTag(), runningTag + 1);
    }
}

// Of many threads racing to start the same group, exactly one wins it.
TEST(AtomicTaggedHeadThreaded, TakeIfUnchangedHasOneWinner)
{
    for (int round = 0; round < 100; ++round)
    {
        AtomicNode first;
        AtomicTaggedHead head;
        head.Set(&first, 2 * round);
        std::atomic<int> winners{0};
        RunOnThreads(kThreads,
                     [&](int)
                     {
                         if (head.TakeIfUnchanged(&first, 2 * round) == &first)
                             winners.fetch_add(1);
                     });
        ASSERT_EQ(winners.load(), 1);
        AtomicTaggedHead::Value value = head.Load();
        EXPECT_EQ(value.pointer, nullptr);
        EXPECT_EQ(value.tag, 2u * round + 1);
    }
}

TEST(AtomicTaggedHead, OperationsChangePointerAndTagTogether)
{
    AtomicNode a, b;
    AtomicTaggedHead head;
    head.Clear();
    EXPECT_EQ(head.GetPointer(), nullptr);
    EXPECT_EQ(head.GetTag(), 0u);

    head.Set(&a, 6);
    EXPECT_EQ(head.TakeIfUnchanged(&a, 5), nullptr); // stale tag
    EXPECT_EQ(head.TakeIfUnchanged(&b, 6), nullptr); // stale pointer
    EXPECT_EQ(head.GetPointer(), &a);

    EXPECT_TRUE(head.PrependIfTag(&b, &b, 6));
    EXPECT_EQ(b.Next(), &a);
    EXPECT_FALSE(head.PrependIfTag(&a, &a, 7));
    EXPECT_EQ(head.ExchangeForTag(8), &b);
    AtomicTaggedHead::Value value = head.Load();
    EXPECT_EQ(value.pointer, nullptr);
    EXPECT_EQ(value.tag, 8u);
    // Tags above 32 bits survive: the whole high word is the tag.
    head.Set(&a, uint64_t(1) << 40);
    EXPECT_EQ(head.TakeIfUnchanged(&a, uint64_t(1) << 40), &a);
    EXPECT_EQ(head.GetTag(), (uint64_t(1) << 40) + 1);
}
