/*
 * Checks how AnimationManager walks its frame and fixed lists, and how the legacy animation
 * start-up connects it to the player loop. Recorder members append their name and the time they
 * receive to the shared s_Calls, so one comparison covers who ran, in what order and on which
 * clock. The fixture puts a fresh TimeManager in the manager table, and tests move its clock
 * before calling Update or the animator hook. The last test counts the network provider hooks
 * instead.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Shared by the recorders of a test. SetUp empties it, and tests clear it again between updates to
// look at the later calls alone.
std::vector<std::string> s_Calls;

struct Recorder : AnimationManagerMember
{
    explicit Recorder(std::string inName) : name(std::move(inName)) {}
    void UpdateAnimation(double time) override
    {
        // The time is logged in whole hundredths, so 1.25 reads "@125". The cast truncates, and
        // the tests use times that binary floating point holds exactly.
        s_Calls.push_back(name + "@" + std::to_string(int(time * 100.0)));
        // Runs after the entry is logged, so a member that leaves or moves itself here has still
        // been recorded.
        if (during)
            during();
    }
    std::string name;
    std::function<void()> during;
};

class AnimationManagerTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        // The base registry comes first, then the classes, then the class registry, since
        // Object::Produce below creates the TimeManager from its class ID.
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        s_Calls.clear();
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so the table does not keep a pointer
        // to a dead manager.
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        FreshObjectRegistry::TearDown();
    }

    TimeManager* m_Time = nullptr;
};

// The frame list runs outside fixed steps and the fixed list inside them, at the active clock's time.
TEST_F(AnimationManagerTest, EachClockAdvancesItsOwnList)
{
    AnimationManager manager;
    Recorder frame("frame"), fixed("fixed");
    manager.AddToFrameList(frame);
    manager.AddToFixedList(fixed);
    m_Time->BeginFrame(1.5);
    manager.Update();
    m_Time->BeginFixedStep(1.25);
    manager.Update();
    m_Time->EndFixedSteps();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"frame@150", "fixed@125"}));
    // The frame update after this calls nobody, which shows that joining the fixed list also took
    // the member off the frame list.
    manager.AddToFixedList(frame); // moves
    s_Calls.clear();
    m_Time->BeginFrame(2.0);
    manager.Update();
    EXPECT_TRUE(s_Calls.empty());
}

// Members may leave, move or let others join during the walk; each is called at most once, in order.
TEST_F(AnimationManagerTest, MembersMayLeaveOrMoveDuringTheWalk)
{
    AnimationManager manager;
    Recorder a("a"), b("b"), c("c"), late("late");
    for (Recorder* member : {&a, &b, &c})
        manager.AddToFrameList(*member);
    // The first member removes the one due next, so the walk has to carry on with c. In turn c
    // moves itself away and appends late, which must wait for the next update.
    a.during = [&] { b.Leave(); };
    c.during = [&]
    {
        manager.AddToFixedList(c);
        manager.AddToFrameList(late);
    };
    m_Time->BeginFrame(1.0);
    manager.Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a@100", "c@100"}));
    EXPECT_FALSE(b.IsInList());
    s_Calls.clear();
    // Only a and late remain on the frame list now, b having left and c having moved to the fixed
    // one.
    a.during = nullptr;
    manager.Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a@100", "late@100"}));
}

// The class initialisation fills the animator hook; the clean-up empties it, and members outlive the manager.
TEST_F(AnimationManagerTest, InitialisationFillsTheAnimatorHook)
{
    // Declared outside the manager's lifetime: the clean-up destroys the manager while this member
    // is alive, and must leave it unlinked.
    Recorder member("m");
    InitializeLegacyAnimation();
    ASSERT_NE(GetAnimationManagerPtr(), nullptr);
    GetAnimationManagerPtr()->AddToFrameList(member);
    m_Time->BeginFrame(0.5);
    CallPlayerLoopHook(kHookAnimatorUpdate);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"m@50"}));
    CleanupLegacyAnimation();
    EXPECT_EQ(GetAnimationManagerPtr(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks[kHookAnimatorUpdate], nullptr);
    EXPECT_FALSE(member.IsInList());
}
// The module's start and stop run the network provider's hooks once each, when they are installed.
TEST_F(AnimationManagerTest, StartAndStopRunTheNetworkProviderHooks)
{
    // Static storage lets the lambdas below reach the counters without capturing. The separate
    // reset matters when the test is repeated in one process, as the initialisers run once.
    static int created = 0, destroyed = 0;
    created = destroyed = 0;
    AnimationModuleHooks hooks;
    hooks.createNetworkProvider = [] { ++created; };
    hooks.destroyNetworkProvider = [] { ++destroyed; };
    SetAnimationModuleHooks(hooks);
    InitializeLegacyAnimation();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 0);
    CleanupLegacyAnimation();
    EXPECT_EQ(destroyed, 1);
    // Empty hooks make the second start and stop a control run, and leave nothing installed for
    // later tests.
    SetAnimationModuleHooks(AnimationModuleHooks{});
    InitializeLegacyAnimation();
    CleanupLegacyAnimation();
    EXPECT_EQ(created, 1) << "none installed: nothing runs";
}
} // namespace
