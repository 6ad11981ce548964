/*
 * Checks the links between playables: how ports are appended, emptied, refused and restored, what
 * happens to weights, and how port blocks are drawn from and returned to the pool. Typically a
 * test builds a small graph with Playable::Connect, changes or destroys one node, then reads the
 * ports around it, since a link is held both on the source's output and on the target's input and
 * the two must agree. NewNode hands out owning pointers, so a node ends when its pointer is reset
 * or leaves scope.
 */
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"

#include <cmath>

namespace
{
PlayablePtr NewNode()
{
    return PlayablePtr(new Playable(static_cast<ScriptingObjectPtr>(nullptr)));
}

using PlayableNodes = DirectorFixture;

TEST_F(PlayableNodes, ANewNodePlaysWithOneEmptyOutputAndNoInputs)
{
    PlayablePtr node = NewNode();
    EXPECT_EQ(node->GetPlayState(), Playable::kPlaying);
    EXPECT_EQ(node->GetInputCount(), 0);
    EXPECT_EQ(node->GetOutputCount(), 1);
    EXPECT_EQ(node->GetOutput(0), nullptr);
    EXPECT_EQ(node->GetCallbackIndex(), -1);
    EXPECT_TRUE(node->CanPrepareOnWorker());
    EXPECT_EQ(node->GetConnections().sizeClass, 0);
}

// Each class holds 4 << c ports; an append that would fill them moves the
// node up a class, so it moves at 3, 7, 15 and 31 inputs.
TEST_F(PlayableNodes, AppendingInputsMovesTheNodeUpAClassWithPortsIntact)
{
    PlayablePtr node = NewNode();
    PlayablePtr target = NewNode();
    // Arguments are source, target, source output and target input; -1 means output 0 for the
    // source and a newly appended input for the target.
    ASSERT_TRUE(Playable::Connect(node.get(), target.get(), -1, -1));
    std::vector<PlayablePtr> sources;
    struct Step
    {
        int32_t inputsBefore;
        int32_t classAfter;
    };
    // The steps run on one growing node: {7, 2} appends the eighth input and expects class 2. The
    // last row reaches 71 inputs, more than 4 << 4 = 64 ports, and still expects class 4, so the
    // class number alone does not bound the port count.
    const Step kSteps[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {15, 3}, {31, 4}, {70, 4}};
    int32_t count = 0;
    for (const Step& step : kSteps)
    {
        while (count < step.inputsBefore)
        {
            sources.push_back(NewNode());
            ASSERT_TRUE(Playable::Connect(sources.back().get(), node.get(), -1, -1));
            // A different weight per port, such as 0.03 for input 3, reveals weights that a move
            // shuffled or lost.
            Playable::SetInputWeight(node.get(), count, 0.01f * float(count));
            ++count;
        }
        sources.push_back(NewNode());
        ASSERT_TRUE(Playable::Connect(sources.back().get(), node.get(), -1, -1));
        Playable::SetInputWeight(node.get(), count, 0.01f * float(count));
        ++count;
        EXPECT_EQ(node->GetConnections().sizeClass, step.classAfter) << "after input " << count;
        ASSERT_EQ(node->GetInputCount(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(node->GetInput(i), sources[size_t(i)].get()) << i;
            EXPECT_FLOAT_EQ(Playable::GetInputWeight(node.get(), i), 0.01f * float(i)) << i;
        }
        EXPECT_EQ(node->GetOutput(0), target.get()) << "the output survives the move";
    }
}

TEST_F(PlayableNodes, PortErrorsAreReportedAndLeaveThePortsAsTheyWere)
{
    DirectorLogCapture log;
    // Ports set one side at a time: the node naming others ends first.
    PlayablePtr a = NewNode();
    PlayablePtr b = NewNode();
    PlayablePtr node = NewNode();

    EXPECT_TRUE(node->SetOutput(a.get(), -1)) << "-1 is output 0";
    EXPECT_FALSE(node->SetOutput(b.get(), -1));
    EXPECT_EQ(node->GetOutput(0), a.get());
    EXPECT_FALSE(node->SetOutput(b.get(), 1));

    PlayablePtr cleared = NewNode();
    Playable::ClearInputs(cleared.get());
    EXPECT_EQ(cleared->GetOutputCount(), 0) << "a cleared node starts over without outputs";
    EXPECT_FALSE(Playable::Connect(cleared.get(), b.get(), -1, -1));
    EXPECT_EQ(b->GetInputCount(), 0) << "the target keeps no link the source refused";

    PlayablePtr two = NewNode();
    EXPECT_TRUE(two->SetInput(a.get(), -1));
    EXPECT_TRUE(two->SetInput(b.get(), -1));
    EXPECT_FALSE(two->SetInput(b.get(), 2)) << "only -1 appends";
    Playable::Disconnect(two.get(), 2);
    EXPECT_EQ(two->GetInputCount(), 2);

    // In order: the taken output, output 1 that does not exist, the cleared node inside Connect,
    // and the Disconnect. The refused SetInput at port 2 logs nothing.
    const std::vector<std::string> expected = {
        "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it "
        "first",
        "attempting to explicitely set an output connection to a non-existing port",
        "attempting to explicitely set an output connection to a non-existing port",
        "Attempt to disconnect invalid input (2)",
    };
    EXPECT_EQ(log.Errors(), expected);
}

TEST_F(PlayableNodes, WeightsBelowZeroAndMissingInputsAreIgnored)
{
    PlayablePtr node = NewNode();
    PlayablePtr source = NewNode();
    ASSERT_TRUE(Playable::Connect(source.get(), node.get(), -1, -1));
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(node.get(), 0), 1.0f) << "appended inputs weigh 1";
    struct Case
    {
        int32_t port;
        float weight;
        float after;
    };
    // The rows build on one another: 0 is accepted, so the NAN row expects the 0 stored before it,
    // and the rows for ports 1 and -1 expect the 0.25 of input 0 untouched.
    const Case kCases[] = {
        {0, -0.5f, 1.0f},  {0, 0.0f, 0.0f},  {0, NAN, 0.0f},
        {0, 0.25f, 0.25f}, {1, 0.5f, 0.25f}, {-1, 0.5f, 0.25f},
    };
    for (const Case& c : kCases)
    {
        Playable::SetInputWeight(node.get(), c.port, c.weight);
        EXPECT_FLOAT_EQ(Playable::GetInputWeight(node.get(), 0), c.after) << c.port << " " << c.weight;
    }
    // -1 marks a missing input; it cannot be mistaken for a weight set here, since negative
    // weights are ignored.
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(node.get(), 1), -1.0f);
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(node.get(), -1), -1.0f);
}

TEST_F(PlayableNodes, DisconnectEmptiesTheSlotAndFreesTheSourcesOutput)
{
    PlayablePtr node = NewNode();
    PlayablePtr source = NewNode();
    ASSERT_TRUE(Playable::Connect(source.get(), node.get(), -1, -1));
    Playable::SetInputWeight(node.get(), 0, 0.5f);
    Playable::Disconnect(node.get(), 0);
    EXPECT_EQ(node->GetInputCount(), 1) << "the slot stays";
    EXPECT_EQ(node->GetInput(0), nullptr);
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(node.get(), 0), 0.5f) << "its weight stays";
    EXPECT_EQ(source->GetOutput(0), nullptr);
    // The fourth argument, 0, reuses the emptied slot; -1 would append a second input.
    EXPECT_TRUE(Playable::Connect(source.get(), node.get(), -1, 0))
        << "the slot and the output take a new link";
    EXPECT_EQ(node->GetInput(0), source.get());
}

// A connection that closed a cycle would make every walk of the graph recurse without end.
TEST_F(PlayableNodes, ConnectRefusesACycle)
{
    DirectorLogCapture log;
    PlayablePtr a = NewNode();
    PlayablePtr b = NewNode();
    PlayablePtr c = NewNode();
    ASSERT_TRUE(Playable::Connect(b.get(), a.get(), -1, -1)); // a <- b
    ASSERT_TRUE(Playable::Connect(c.get(), b.get(), -1, -1)); // b <- c
    struct Case
    {
        Playable* source;
        Playable* target;
        const char* what;
    };
    PlayablePtr d = NewNode();
    // c feeds b and b feeds a, so a feeding c would close a loop of three and a feeding b a loop
    // of two.
    const Case kCases[] = {
        {d.get(), d.get(), "itself"},
        {a.get(), c.get(), "through two others"},
        {a.get(), b.get(), "through one other"},
    };
    for (const Case& k : kCases)
    {
        // Emptied per case so that each refusal is held to exactly one error.
        log.entries.clear();
        const int32_t inputs = k.target->GetInputCount();
        EXPECT_FALSE(Playable::Connect(k.source, k.target, -1, -1)) << k.what;
        EXPECT_EQ(k.target->GetInputCount(), inputs) << k.what;
        EXPECT_EQ(log.Errors().size(), 1u) << k.what;
    }
    EXPECT_TRUE(Playable::Connect(d.get(), c.get(), -1, -1)) << "a new leaf is no cycle";
    a->SetTime(1.0); // ends: every walk below a is finite
    // The state set on a must reach d, three links below.
    a->SetPlayState(0);
    EXPECT_EQ(d->GetPlayState(), 0);
}

// No port block is made in a steady frame: the pool refills once, at the
// start of the frame after a class ran dry.
TEST_F(PlayableNodes, AGraphBuiltAndTornDownEveryFrameMakesNoPortBlocksOnceRefilled)
{
    const auto frame = []
    {
        // The advance comes first because it is what refills the pool for the nodes built next.
        Manager().AdvanceFrameTime();
        std::vector<PlayablePtr> nodes;
        nodes.push_back(NewNode());
        // Node i feeds node (i - 1) / 10: nodes 1 to 10 feed node 0, 11 to 20 feed node 1, and 991
        // to 999 feed node 99. Ten inputs pass the move at 7 and so reach class 2, which is
        // checked at the end.
        for (int32_t i = 1; i < 1000; ++i)
        {
            nodes.push_back(NewNode());
            // Fan-in of ten, so the classes above 0 are used too.
            Playable::Connect(nodes.back().get(), nodes[size_t((i - 1) / 10)].get(), -1, -1);
        }
    };
    frame();
    frame(); // the refill after the first frame
    // Taken after two frames: the first runs the pool dry, the second starts with the refill, and
    // the later five must add nothing to created.
    const PlayableConnectionsPoolCounts settled = GetPlayableConnectionsPoolCounts();
    for (int32_t repeat = 0; repeat < 5; ++repeat)
        frame();
    const PlayableConnectionsPoolCounts after = GetPlayableConnectionsPoolCounts();
    for (int32_t c = 0; c < kPlayablePortClassCount; ++c)
    {
        EXPECT_EQ(after.created[c], settled.created[c]) << "class " << c;
        EXPECT_EQ(after.inUse[c], 0) << "class " << c;
    }
    EXPECT_GT(settled.created[0], 0);
    EXPECT_GT(settled.created[2], 0);
}
} // namespace

namespace
{
using PlayableLifetime = DirectorFixture;

TEST_F(PlayableLifetime, AnEndedNodeLeavesNoPortOnItsNeighbours)
{
    PlayablePtr target = NewNode();
    PlayablePtr source = NewNode();
    PlayablePtr middle = NewNode();
    ASSERT_TRUE(Playable::Connect(source.get(), middle.get(), -1, -1));
    ASSERT_TRUE(Playable::Connect(middle.get(), target.get(), -1, -1));
    // Destroying the middle node must clear the target's input and the source's output, or both
    // would keep a dangling pointer.
    middle.reset();
    EXPECT_EQ(target->GetInputCount(), 1);
    EXPECT_EQ(target->GetInput(0), nullptr);
    EXPECT_EQ(source->GetOutput(0), nullptr);
    EXPECT_TRUE(Playable::Connect(source.get(), target.get(), -1, 0));
}
} // namespace

namespace
{
TEST_F(PlayableLifetime, AConnectTheSourceRefusesLeavesTheTargetAsItWas)
{
    DirectorLogCapture log;
    PlayablePtr first = NewNode();
    PlayablePtr busy = NewNode();
    PlayablePtr elsewhere = NewNode();
    PlayablePtr target = NewNode();
    ASSERT_TRUE(Playable::Connect(first.get(), target.get(), -1, -1));
    ASSERT_TRUE(Playable::Connect(busy.get(), elsewhere.get(), -1, -1));
    // Input 0 already holds first, so this connect would replace it; busy's output still leads to
    // elsewhere, and the refusal has to put first back.
    EXPECT_FALSE(Playable::Connect(busy.get(), target.get(), -1, 0)) << "busy's output is taken";
    EXPECT_EQ(target->GetInput(0), first.get()) << "the replaced source is back";
    EXPECT_FALSE(Playable::Connect(busy.get(), target.get(), -1, -1));
    EXPECT_EQ(target->GetInputCount(), 1) << "the appended port is gone";
    EXPECT_EQ(log.Errors().size(), 2u);
    busy.reset(); // ends while target lives: nothing of target names it
    EXPECT_EQ(target->GetInput(0), first.get());
}
} // namespace
