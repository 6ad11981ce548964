/*
 * Drives the behaviour managers by hand and compares the log of update calls with the expected
 * order. Behaviours attach to a manager when they are enabled on an active game object, and the
 * tests then enable, disable, destroy or throw from inside an update to see what the running pass
 * does. A behaviour removed during a pass is skipped if its turn has not come, and one added
 * during a pass waits for the next. The log is shared, so it is drained before each pass that is
 * checked.
 */
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

using Orvel::GameObject;

namespace
{
using StringList = std::vector<std::string>;

class BehaviourUpdates : public SceneFixture
{
protected:
    SceneProbeBehaviour* MakeBehaviour(const char* name, int32_t order = 0)
    {
        GameObject* object = MakeObject(name);
        auto* behaviour = static_cast<SceneProbeBehaviour*>(
            Object::Produce(SceneProbeBehaviour::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Set before the attach, because adding the component already places the behaviour in its
        // manager by this order.
        behaviour->executionOrder = order;
        object->AddComponentInternal(behaviour);
        return behaviour;
    }

    static StringList Frame()
    {
        // Drops entries left from earlier steps, so the result holds this pass alone.
        TakeLog();
        GetBehaviourManager().Update();
        return TakeLog();
    }
};
} // namespace

TEST_F(BehaviourUpdates, ExecutionOrderThenAttachOrder)
{
    MakeBehaviour("late", 100);
    SceneProbeBehaviour* a = MakeBehaviour("a");
    MakeBehaviour("early", -100);
    SceneProbeBehaviour* b = MakeBehaviour("b");
    EXPECT_EQ(Frame(), (StringList{"early:update", "a:update", "b:update", "late:update"}));
    // Enabling again puts a behaviour at the end of its own order. For b, already last among those
    // of order 0, nothing changes; for a, the same step below moves it behind b.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(Frame(), (StringList{"early:update", "a:update", "b:update", "late:update"}));
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(Frame(), (StringList{"early:update", "b:update", "a:update", "late:update"}));
    EXPECT_EQ(GetBehaviourManager().GetOrderCount(), 3u);
}

TEST_F(BehaviourUpdates, DisablingDuringTheUpdateSkipsTheCall)
{
    SceneProbeBehaviour* a = MakeBehaviour("a");
    SceneProbeBehaviour* b = MakeBehaviour("b");
    SceneProbeBehaviour* c = MakeBehaviour("c");
    // Two cases in one pass: c is detached before its turn and never logs, while b detaches itself
    // during its own call, which has already been logged.
    a->onUpdate = [&] { c->SetEnabled(false); };
    b->onUpdate = [&] { b->SetEnabled(false); };
    EXPECT_EQ(Frame(), (StringList{"a:update", "b:update"}));
    EXPECT_EQ(Frame(), (StringList{"a:update"}));
    EXPECT_FALSE(b->IsAddedToManager());
}

TEST_F(BehaviourUpdates, DestroyingDuringTheUpdateSkipsTheCall)
{
    SceneProbeBehaviour* a = MakeBehaviour("a");
    SceneProbeBehaviour* doomed = MakeBehaviour("doomed");
    MakeBehaviour("c");
    a->onUpdate = [&]
    {
        DestroyObjectImmediate(doomed, false);
        // The hook removes itself, or the second frame would destroy the same pointer again.
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (StringList{"a:update", "c:update"}));
    EXPECT_EQ(Frame(), (StringList{"a:update", "c:update"}));

    // A whole game object destroyed by an earlier behaviour of the pass.
    SceneProbeBehaviour* victim = MakeBehaviour("victim");
    a->onUpdate = [&]
    {
        DestroyObjectImmediate(victim->GetGameObject(), false);
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (StringList{"a:update", "c:update"}));
}

TEST_F(BehaviourUpdates, EnabledDuringTheUpdateRunsNextFrame)
{
    SceneProbeBehaviour* a = MakeBehaviour("a");
    SceneProbeBehaviour* later = MakeBehaviour("later", 50);
    later->SetEnabled(false);
    a->onUpdate = [&]
    {
        later->SetEnabled(true);
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (StringList{"a:update"})) << "its order comes later, yet it waits";
    EXPECT_EQ(Frame(), (StringList{"a:update", "later:update"}));
}

TEST_F(BehaviourUpdates, AttachmentFollowsEnabledAndActive)
{
    SceneProbeBehaviour* behaviour = MakeBehaviour("x");
    GameObject* owner = behaviour->GetGameObject();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->IsAddedToManager());

    owner->Deactivate(0);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(Frame().empty());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager()) << "an inactive object only stores the flag";
    owner->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(Frame(), (StringList{"x:update"}));

    owner->Deactivate(0);
    // Attachment needs both flags, so activating the owner alone is not enough.
    behaviour->SetEnabled(false);
    owner->Activate();
    EXPECT_FALSE(behaviour->IsAddedToManager()) << "a disabled behaviour stays detached on activation";
}

TEST_F(BehaviourUpdates, OtherManagersAreSeparate)
{
    MakeBehaviour("a");
    TakeLog();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetUpdateManager().Update();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(GetUpdateManager().GetOrderCount(), 0u);
}

namespace
{
// The state is static because the handler table holds plain function pointers without a context
// argument. It therefore outlives a test, which has to clear raisedBy and put handles back. The
// value Raised returns decides whether the pass goes on or the exception leaves it.
struct RecordingPassHandler
{
    static inline int depth = 0;
    static inline std::vector<int32_t> raisedBy;
    static inline bool handles = true;
    static void Enter() { ++depth; }
    static void Leave() { --depth; }
    static bool Raised(int32_t instanceID)
    {
        raisedBy.push_back(instanceID);
        return handles;
    }
};
constexpr BehaviourPassHandler kRecordingHandler{&RecordingPassHandler::Enter, &RecordingPassHandler::Leave,
                                                 &RecordingPassHandler::Raised};

// A type of its own, so that EXPECT_THROW cannot be satisfied by some other exception.
struct Failure
{
};
} // namespace

// A call that raises: the handler learns the instance ID and the pass goes
// on; one it does not handle, or any without a handler, leaves the pass, and
// the behaviours not yet visited run in the next one, in their order.
TEST_F(BehaviourUpdates, ARaisingCallGoesToThePassHandlerAndNothingIsLost)
{
    const BehaviourPassHandler* previous = SetBehaviourPassHandler(&kRecordingHandler);
    SceneProbeBehaviour* a = MakeBehaviour("a");
    SceneProbeBehaviour* b = MakeBehaviour("b");
    MakeBehaviour("c");
    MakeBehaviour("early", -10);
    b->onUpdate = [] { throw Failure{}; };
    RecordingPassHandler::raisedBy.clear();
    EXPECT_EQ(Frame(), (StringList{"early:update", "a:update", "b:update", "c:update"}));
    EXPECT_EQ(RecordingPassHandler::raisedBy, std::vector<int32_t>{b->GetInstanceID()});
    EXPECT_EQ(RecordingPassHandler::depth, 0) << "entered and left once per pass";

    b->onUpdate = nullptr;
    int raises = 0;
    a->onUpdate = [&]
    {
        // With raises set to 1, the first call throws and leaves 0, so the frame that follows runs
        // through without throwing.
        if (raises-- > 0)
            throw Failure{};
    };
    RecordingPassHandler::handles = false;
    // Covers both ways out of a pass: a handler that declines the exception, and no handler at
    // all.
    const BehaviourPassHandler* handlers[] = {&kRecordingHandler, nullptr};
    for (const BehaviourPassHandler* handler : handlers)
    {
        SetBehaviourPassHandler(handler);
        raises = 1;
        // Update is called directly here, since Frame would be left by the exception before it
        // could return the log.
        TakeLog();
        EXPECT_THROW(GetBehaviourManager().Update(), Failure);
        EXPECT_EQ(TakeLog(), (StringList{"early:update", "a:update"}));
        EXPECT_EQ(RecordingPassHandler::depth, 0);
        EXPECT_EQ(Frame(), (StringList{"early:update", "a:update", "b:update", "c:update"}))
            << "the raise left the pass; b and c were kept, in order";
    }
    // Handler and flag are shared state, so both are put back for whatever runs next.
    RecordingPassHandler::handles = true;
    SetBehaviourPassHandler(previous);
}
