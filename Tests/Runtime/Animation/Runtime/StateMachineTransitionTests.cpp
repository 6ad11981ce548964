/*
 * Checks when a state machine transition fires and how its states and transition lists are looked
 * up. The tests set parameter values through the fixture, build conditions and transitions with
 * the ControllerBuilder, and evaluate them against that one value record, so within a test later
 * steps see the values left by earlier ones. Firing is covered in layers: single conditions, then
 * exit times alone, then both together. The remaining tests cover which triggers are marked as
 * consumed and how identifiers and indices resolve to states, lists and interruption positions.
 */
#include "Runtime/Animation/Runtime/StateMachineConstant.h"

#include "Tests/Runtime/Animation/Runtime/ControllerBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"

#include <gtest/gtest.h>

namespace
{

using namespace trovant;

// These are identifiers, not positions: conditions name a parameter by them, while the tests write
// values by position within a kind. The trigger shares the bool section, so kFlag is
// m_BoolValues[0] and kTrigger is m_BoolValues[1].
constexpr uint32_t kFlag = 1, kTrigger = 2, kCount = 3, kSpeed = 4;

// Parameters: a bool, a trigger, an int and a float.
class TransitionTests : public AnimationRuntimeTest
{
protected:
    void SetUp() override
    {
        constant = build.Parameters(
            {{kFlag, kBoolType}, {kTrigger, kTriggerType}, {kCount, kIntType}, {kSpeed, kFloatType}});
        values = CreateValueArray(*constant, allocator);
    }
    void TearDown() override
    {
        DestroyValueArray(values, allocator);
        AnimationRuntimeTest::TearDown();
    }
    TransitionResult Evaluate(const TransitionConstant& t, float before, float now)
    {
        TransitionResult result;
        // The input lists now first, the reverse of this helper's parameters. Both are floats, so
        // swapping them would still compile and make time run backwards.
        EvaluateTransition(t, {constant, values, now, before}, result);
        return result;
    }

    ControllerBuilder build;
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;
};

TEST_F(TransitionTests, ConditionsHoldOnlyForTheirKinds)
{
    values->m_BoolValues[0] = true;  // flag
    values->m_BoolValues[1] = false; // trigger
    values->m_IntValues[0] = 3;
    values->m_FloatValues[0] = 2.5f;
    struct Case
    {
        uint32_t mode, parameter;
        float threshold;
        bool holds;
    };
    // With the values above, each row tests one condition alone. The modes written as bare numbers
    // and the unknown identifier 99 must give false rather than fail.
    const Case kCases[] = {
        {kConditionIf, kFlag, 0, true},
        {kConditionIfNot, kFlag, 0, false},
        {kConditionIfNot, kTrigger, 0, true},
        {kConditionGreater, kCount, 3, false}, // 3 > 3 does not hold
        {kConditionGreater, kCount, 2, true},
        {kConditionLess, kSpeed, 3, true},
        {kConditionEquals, kCount, 3, true},
        {kConditionNotEqual, kCount, 3, false},
        {kConditionEquals, kSpeed, 2.5f, false}, // Equals never holds for a float
        {kConditionIf, kCount, 0, false},        // a mode on a kind it does not apply to
        {kConditionGreater, kFlag, 0, false},
        {5, kCount, 0, false},
        {0, kFlag, 0, false},
        {8, kFlag, 0, false},
        {kConditionIf, 99, 0, false}, // no such parameter
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " on " << c.parameter);
        EXPECT_EQ(EvaluateCondition(*build.Condition(c.mode, c.parameter, c.threshold), *constant, *values),
                  c.holds);
    }
}

TEST_F(TransitionTests, ExitTimesFireWhenCrossedWithTheirRemainder)
{
    struct Case
    {
        float exitAt, before, now;
        bool fires;
        float remainder;
    };
    // The remainder is now minus the moment crossed. For 0.05 from 0.9 to 1.1 that moment is 1.05,
    // in the second loop, leaving 0.05; for 0.95 it lies in the first loop, leaving 0.15. The
    // start of the interval does not count: 2.5 from 2.5 to 2.7 does not fire.
    const Case kCases[] = {
        {0.5f, 0.4f, 0.6f, true, 0.1f},   {0.5f, 0.6f, 0.7f, false, 0.0f},
        {0.05f, 0.9f, 1.1f, true, 0.05f},                                 // the state looped during the frame
        {0.95f, 0.9f, 1.1f, true, 0.15f}, {0.5f, 1.4f, 1.6f, true, 0.1f}, // at most 1: every loop
        {2.5f, 2.4f, 2.6f, true, 0.1f},                                   // above 1: once, when crossed
        {2.5f, 0.4f, 0.6f, false, 0.0f},  {2.5f, 3.4f, 3.6f, false, 0.0f},
        {2.5f, 2.5f, 2.7f, false, 0.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.exitAt << " from " << c.before << " to " << c.now);
        TransitionResult r = Evaluate(*build.ExitTransition(0, 0.1f, c.exitAt), c.before, c.now);
        EXPECT_EQ(r.m_Fire != 0, c.fires);
        // Differences such as 1.1 - 1.05 are not exact in floats, hence the tolerance. A
        // transition that does not fire must report a remainder of 0.
        EXPECT_NEAR(r.m_Remainder, c.remainder, 1e-5f);
    }
}

TEST_F(TransitionTests, ConditionsDecideAfterTheExitTime)
{
    // Neither an exit time nor conditions: never.
    EXPECT_EQ(Evaluate(*build.Transition(0, 0.1f), 0.0f, 0.5f).m_Fire, 0);
    TransitionConstant* guarded = build.Transition(0, 0.1f, {build.Condition(kConditionIf, kFlag)});
    // The flag is still false here, so the condition holds the transition back.
    EXPECT_EQ(Evaluate(*guarded, 0.0f, 0.1f).m_Fire, 0);
    values->m_BoolValues[0] = true;
    EXPECT_EQ(Evaluate(*guarded, 0.0f, 0.1f).m_Fire, 1);
    // With an exit time, the conditions count only on the frame it is crossed.
    guarded->m_UseExitTime = 1;
    // From 0.0 to 0.1 does not reach 0.5, so the true flag alone no longer fires; from 0.45 to
    // 0.55 crosses it.
    guarded->m_ExitAt = 0.5f;
    EXPECT_EQ(Evaluate(*guarded, 0.0f, 0.1f).m_Fire, 0);
    EXPECT_EQ(Evaluate(*guarded, 0.45f, 0.55f).m_Fire, 1);
    values->m_BoolValues[0] = false;
    EXPECT_EQ(Evaluate(*guarded, 0.45f, 0.55f).m_Fire, 0);
}

TEST_F(TransitionTests, OnlyTriggersTestedByIfAreConsumed)
{
    // One slot for each entry of the bool section: slot 0 is the flag, slot 1 the trigger.
    uint8_t consumed[2] = {};
    TransitionConstant* t =
        build.Transition(0, 0.1f,
                         {build.Condition(kConditionIf, kFlag), build.Condition(kConditionIf, kTrigger),
                          build.Condition(kConditionIfNot, kTrigger)});
    MarkConsumedTriggers(t->m_Conditions, 1, *constant, consumed);
    EXPECT_EQ(consumed[0] + consumed[1], 0); // a bool is never consumed
    // The trigger is tested by both If and IfNot; the If is enough to mark it.
    MarkConsumedTriggers(t->m_Conditions, 3, *constant, consumed);
    EXPECT_EQ(consumed[0], 0);
    EXPECT_EQ(consumed[1], 1);
    // A fresh array, because slot 1 of the first one is already set and would hide the result.
    uint8_t untouched[2] = {};
    TransitionConstant* ifNot = build.Transition(0, 0.1f, {build.Condition(kConditionIfNot, kTrigger)});
    MarkConsumedTriggers(ifNot->m_Conditions, 1, *constant, untouched);
    EXPECT_EQ(untouched[1], 0);
}

TEST_F(TransitionTests, LookupsOfStatesListsAndPlans)
{
    StateConstant* a = build.State(10, {nullptr});
    StateConstant* b = build.State(20, {nullptr}, {build.Transition(0, 0.1f), build.Transition(0, 0.1f)});
    b->m_NameID = 1010; // b's short name equals a's second identifier: a comes first
    StateMachineConstant* machine = build.Machine({a, b}, 1, {build.Transition(1, 0.1f)});
    EXPECT_EQ(FindStateIndexByID(*machine, 10), 0);
    EXPECT_EQ(FindStateIndexByID(*machine, 1010), 0);
    // 2020 still reaches b although its m_NameID was overwritten; 7 matches no state.
    EXPECT_EQ(FindStateIndexByID(*machine, 2020), 1);
    EXPECT_EQ(FindStateIndexByID(*machine, 7), -1);

    StateMachineMemory* memory = CreateStateMachineMemory(*machine, allocator);
    memory->m_CurrentStateIndex = 1;
    memory->m_NextStateIndex = 0;
    // List 0 holds the any-state transitions, list 1 those of the current state and list 2 those
    // of the next. With b current and a next, the counts are 1, 2 and 0.
    EXPECT_EQ(GetTransitionListCount(1, *machine, *memory), 2u);
    EXPECT_EQ(GetTransitionListCount(2, *machine, *memory), 0u);
    EXPECT_EQ(GetTransitionListCount(0, *machine, *memory), 1u);
    EXPECT_EQ(GetCurrentTransitionConstant(*machine, *memory), nullptr);
    memory->m_TransitionIndex = 1;
    // The source picks the list that m_TransitionIndex counts in: a state index means that state's
    // own transitions, -1 the any-state ones.
    memory->m_TransitionSourceStateIndex = 1;
    EXPECT_EQ(GetCurrentTransitionConstant(*machine, *memory), &b->Transition(1));
    memory->m_TransitionIndex = 0;
    memory->m_TransitionSourceStateIndex = -1;
    EXPECT_EQ(GetCurrentTransitionConstant(*machine, *memory), &machine->AnyStateTransition(0));
    DestroyStateMachineMemory(memory, allocator);

    struct Plan
    {
        uint32_t source, kind, position;
    };
    // Source 1 consults list 1 and source 2 list 2, while 3 takes 1 before 2 and 4 takes 2 before
    // 1. List 0 comes first in the rows that ask for it, and ~0u means the list is not consulted.
    const Plan kPlans[] = {{1, 0, 0}, {1, 1, 1}, {1, 2, ~0u}, {2, 2, 1},   {3, 1, 1}, {3, 2, 2},
                           {4, 2, 1}, {4, 1, 2}, {0, 1, ~0u}, {5, 1, ~0u}, {4, 0, 0}};
    for (const Plan& p : kPlans)
        EXPECT_EQ(InterruptionListPosition(p.source, p.kind), p.position) << p.source << " " << p.kind;
}

} // namespace
