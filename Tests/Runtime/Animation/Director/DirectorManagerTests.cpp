/*
 * Drives the director manager phase by phase and compares the trace that recording playables leave
 * behind. Play binds a playable tree to a graph and registers it, RunPhase prepares and processes
 * the graphs that belong to that phase, and a stopped graph stays registered until the next phase
 * run. Play itself already writes trace lines, so tests take the trace after it to keep those
 * lines out of the phases they check. The remaining tests cover topology reports, null arguments,
 * the frame record and unique ids.
 */
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"

namespace
{
using Trace = std::vector<std::string>;

class DirectorRules : public DirectorFixture
{
protected:
    // Runs phases 0 to 6 and returns what happened, each phase's lines after its marker.
    Trace RunAllPhases()
    {
        Trace trace;
        for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
        {
            Manager().RunPhase(phase);
            // Taking the trace empties it, so these lines belong to this phase alone. Anything
            // left over from before the call would show up under phase 0.
            Trace lines = TakeDirectorTrace();
            // A silent phase gets no marker, so an empty result means that no phase did anything.
            if (lines.empty())
                continue;
            trace.push_back("phase " + std::to_string(phase));
            trace.insert(trace.end(), lines.begin(), lines.end());
        }
        return trace;
    }
};

// The prepare walk and the process walk by the weight and play state of the root's input.
TEST_F(DirectorRules, PrepareAndProcessFollowWeightsAndPlayStates)
{
    struct Case
    {
        const char* what;
        float weight;
        int32_t state;
        Trace expected;
        bool onWorker; // the grandchild cannot be prepared on a worker: only a walked one counts
    };
    // Two rules differ here. The frame walk enters an input only if its weight is above 0,
    // whatever its play state. The choice of worker also counts an input that is playing at weight
    // 0: that case has the same trace as the paused one, but its grandchild keeps the graph off
    // the workers.
    const Case kCases[] = {
        {"paused at weight 0", 0.0f, 0, {"phase 2", "prepare root", "process root"}, true},
        {"paused at weight 0.5",
         0.5f,
         0,
         {"phase 2", "prepare root", "prepare child", "prepare grandchild", "process root", "process child",
          "process grandchild"},
         false},
        {"playing at weight 0", 0.0f, 1, {"phase 2", "prepare root", "process root"}, false},
        {"playing at weight 1",
         1.0f,
         1,
         {"phase 2", "prepare root", "prepare child", "prepare grandchild", "process root", "process child",
          "process grandchild"},
         false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        RecordingPlayable root("root");
        RecordingPlayable child("child");
        RecordingPlayable grandchild("grandchild", false);
        ASSERT_TRUE(Playable::Connect(&grandchild, &child, -1, -1));
        // The child lands on the root's input 0, the one whose weight is set next.
        ASSERT_TRUE(Playable::Connect(&child, &root, -1, -1));
        Playable::SetInputWeight(&root, 0, c.weight);
        child.SetPlayState(c.state);
        // Declared after the playables, so it is destroyed before them.
        TestDirectorPlayer player;
        player.Play(&root, nullptr);
        TakeDirectorTrace(); // the bind walk
        // The graph has one prepare entry, either in the worker list or in the other one, so the
        // two counts always add up to 1.
        EXPECT_EQ(Manager().GetPrepareEntryCount(2, true), c.onWorker ? 1u : 0u);
        EXPECT_EQ(Manager().GetPrepareEntryCount(2, false), c.onWorker ? 0u : 1u);
        EXPECT_EQ(RunAllPhases(), c.expected);
        player.Stop();
        Manager().RunPhase(2);
    }
}

TEST_F(DirectorRules, EachPlayerPreparesAndCallsBackInItsOwnPhases)
{
    struct Case
    {
        int32_t preparePhase;
        int32_t callbackPhase;
        Trace expected;
    };
    // The two phases are independent. With prepare in 6 and callbacks in 3, a single run processes
    // the root before it prepares it, because phases run in rising order.
    const Case kCases[] = {
        {2, 2, {"phase 2", "prepare root", "process root"}},
        {1, 5, {"phase 1", "prepare root", "phase 5", "process root"}},
        {6, 3, {"phase 3", "process root", "phase 6", "prepare root"}},
        {0, 4, {"phase 0", "prepare root", "phase 4", "process root"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.preparePhase);
        RecordingPlayable root("root");
        TestDirectorPlayer player;
        player.preparePhase = c.preparePhase;
        player.callbackPhase = c.callbackPhase;
        player.Play(&root, nullptr);
        // The root is prepared once during Play, before any phase has run.
        EXPECT_EQ(TakeDirectorTrace(), (Trace{"prepare root", "batch callbacks"}))
            << "bind walk, then registration";
        EXPECT_EQ(RunAllPhases(), c.expected);
        player.Stop();
        // Stop alone leaves the graph registered. A run of phase 0 drops it, even when the player
        // uses other phases.
        Manager().RunPhase(0);
        EXPECT_EQ(Manager().GetRegisteredGraphCount(), 0u);
    }
}

// A root with two inputs: port 0 is paused at weight 0 and has a node below it, port 1 is the one
// the tests rewire. SetUp plays the root and runs all phases once, so that a test sees only the
// changes it makes itself.
class DirectorTopology : public DirectorRules
{
protected:
    void SetUp() override
    {
        DirectorRules::SetUp();
        // The order of these calls fixes the ports: the paused node gets 0, the playing one 1.
        ASSERT_TRUE(Playable::Connect(&m_Paused, &m_Root, -1, -1));
        ASSERT_TRUE(Playable::Connect(&m_Playing, &m_Root, -1, -1));
        ASSERT_TRUE(Playable::Connect(&m_Below, &m_Paused, -1, -1));
        Playable::SetInputWeight(&m_Root, 0, 0.0f);
        m_Paused.SetPlayState(0);
        m_Player.Play(&m_Root, nullptr);
        RunAllPhases();
    }
    void TearDown() override
    {
        m_Player.Stop();
        DirectorRules::TearDown();
    }
    // Runs all phases and keeps only the lines that start with "topology". Each call is therefore
    // a full run, and a second call shows whether a change is reported again.
    std::vector<std::string> TopologyChanges()
    {
        std::vector<std::string> changes;
        for (const std::string& line : RunAllPhases())
            if (line.rfind("topology", 0) == 0)
                changes.push_back(line);
        return changes;
    }

    RecordingPlayable m_Root{"root"};
    RecordingPlayable m_Paused{"paused"};
    RecordingPlayable m_Playing{"playing"};
    RecordingPlayable m_Below{"below"};
    RecordingPlayable m_Other{"other"};
    TestDirectorPlayer m_Player;
};

TEST_F(DirectorTopology, ANodeBelowAPausedUnweightedInputIsNotPartOfTheTopology)
{
    // Replaces the node below the paused input. The walk does not go past that input, so the swap
    // leaves the topology hash as it was.
    Playable::Disconnect(&m_Paused, 0);
    ASSERT_TRUE(Playable::Connect(&m_Other, &m_Paused, -1, 0));
    EXPECT_TRUE(TopologyChanges().empty());
}

TEST_F(DirectorTopology, ChangingOrEmptyingASlotIsReportedOnceInTheNextPrepare)
{
    // Two edits before one run: only the state found at the next prepare counts, so they give a
    // single report.
    Playable::Disconnect(&m_Root, 1);
    ASSERT_TRUE(Playable::Connect(&m_Other, &m_Root, -1, 1));
    EXPECT_EQ(TopologyChanges(), (std::vector<std::string>{"topology changed 0 port 0"}));
    EXPECT_TRUE(TopologyChanges().empty()) << "the new hash is kept";

    // An emptied slot counts as a change just like a replaced node.
    Playable::Disconnect(&m_Root, 1);
    EXPECT_EQ(TopologyChanges(), (std::vector<std::string>{"topology changed 0 port 0"}));
    EXPECT_TRUE(TopologyChanges().empty());
    // Two runs have passed since the slot was emptied and the flag is still set, so running phases
    // does not clear it.
    EXPECT_NE(m_Player.GetGraph()->frame.flags & kDirectorTopologyChanged, 0u) << "until the next advance";
    Manager().AdvanceFrameTime();
    EXPECT_EQ(m_Player.GetGraph()->frame.flags, 0u);
}

TEST_F(DirectorRules, StopAndPlayInOneFrameReleaseTheOldGraphAtTheNextPhaseRun)
{
    RecordingPlayable first("first");
    RecordingPlayable second("second");
    TestDirectorPlayer player;
    player.Play(&first, nullptr);
    RunAllPhases();
    player.Stop();
    player.Play(&second, nullptr);
    EXPECT_EQ(Manager().GetRegisteredGraphCount(), 2u) << "the new graph is registered at once";
    TakeDirectorTrace();
    // The stopped graph was still registered when this run began, yet it is neither prepared nor
    // processed.
    EXPECT_EQ(RunAllPhases(), (Trace{"phase 2", "prepare second", "process second"}));
    EXPECT_EQ(Manager().GetRegisteredGraphCount(), 1u);
}

TEST_F(DirectorRules, ADestroyedPlayerLeavesTheManagerAtOnce)
{
    RecordingPlayable root("root");
    auto player = std::make_unique<TestDirectorPlayer>();
    player->Play(&root, nullptr);
    // Unlike Stop, this takes the graph and its prepare entry out without waiting for a phase run,
    // since the player is about to be deleted.
    player->PrepareForDestroy();
    EXPECT_EQ(Manager().GetRegisteredGraphCount(), 0u);
    EXPECT_EQ(Manager().GetPrepareEntryCount(2, true), 0u);
    player.reset();
    TakeDirectorTrace();
    EXPECT_TRUE(RunAllPhases().empty());
}

TEST_F(DirectorRules, BindingANullPlayableOrPlayerIsReportedAndLeavesTheGraphUnbound)
{
    DirectorLogCapture log;
    TestDirectorPlayer player;
    // A null playable still gives the player a graph, but nothing is bound to it.
    player.Play(nullptr, nullptr);
    ASSERT_NE(player.GetGraph(), nullptr) << "the graph is made";
    EXPECT_TRUE(player.GetGraph()->players.empty());

    RecordingPlayable root("root");
    DirectorGraph* graph = NewDirectorGraph();
    // The opposite case: the playable is valid and the player is null. The root must not be added,
    // and the second error comes from here.
    BindDirectorGraph(*graph, &root, nullptr, -1, nullptr);
    EXPECT_TRUE(graph->roots.empty());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"The playable you are trying to bind is null.",
                                                      "The player you are trying to bind is null."}));
    ReleaseDirectorGraph(graph);
    player.Stop();
    EXPECT_TRUE(RunAllPhases().empty());
}

TEST_F(DirectorRules, AnAdvanceStepsTheFrameRecord)
{
    DirectorGraph* graph = NewDirectorGraph();
    graph->frame.time = 1.5;
    graph->frame.flags = kDirectorTopologyChanged;
    // The step is added as given, 1.5 + 0.25 = 1.75. The scale 0.5 is only stored in the record
    // and does not shrink the step.
    AdvanceDirectorFrame(*graph, 0.25, 0.5f);
    EXPECT_EQ(graph->frame.frameID, 1u);
    EXPECT_DOUBLE_EQ(graph->frame.previousTime, 1.5);
    EXPECT_DOUBLE_EQ(graph->frame.time, 1.75);
    EXPECT_FLOAT_EQ(graph->frame.timeScale, 0.5f);
    EXPECT_EQ(graph->frame.flags, 0u);
    DeleteDirectorGraph(graph);
}

TEST_F(DirectorRules, TheFirstUniqueIdOfARunIsOne)
{
    // The exact numbers hold only while nothing has drawn an id earlier in the run, so nothing
    // that takes one may be created before this line.
    EXPECT_EQ(GenerateDirectorUniqueId(), 1);
    EXPECT_EQ(GenerateDirectorUniqueId(), 2);
}
} // namespace
