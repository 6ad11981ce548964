/*
 * Checks when DelayedCallManager runs queued calls, in which order, and when their user data is
 * cleaned up. A call is queued with an object ID, a mode, a delay and a repeat rate; Frame sets
 * the clock and runs one pass, and the callbacks write to s_DelayedEvents. TakeEvents reads that
 * list and empties it, so an expected list covers what happened since it was last taken.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_DelayedEvents;

// User data of the test calls: a label that the callback and clean-up record.
// Tests keep their tags static: calls still queued when the fixture destroys
// the manager run their clean-ups then, after the test body has returned.
struct Tag
{
    const char* name;
};

void RecordCall(Object*, void* userData)
{
    s_DelayedEvents.push_back(std::string("call ") + static_cast<Tag*>(userData)->name);
}

void RecordCleanup(void* userData)
{
    s_DelayedEvents.push_back(std::string("cleanup ") + static_cast<Tag*>(userData)->name);
}

void OtherCall(Object*, void* userData)
{
    s_DelayedEvents.push_back(std::string("other ") + static_cast<Tag*>(userData)->name);
}

class DelayedCallTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        // The test class is added before the class registry is set up, and objects are produced
        // after that. Both managers go into their slots before a test schedules anything.
        Object::AddClassRegistration(TestThing::kClassID, &RegisterClass_TestThing, nullptr, nullptr,
                                     nullptr);
        Object::SetUpClassRegistry();
        m_Time = static_cast<TimeManager*>(Produce(TimeManager::kClassID));
        m_Calls = static_cast<DelayedCallManager*>(Produce(DelayedCallManager::kClassID));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        GetManagerTable().SetManager(kDelayedCallManagerSlot, m_Calls);
        m_Target = Produce(TestThing::kClassID);
        s_DelayedEvents.clear();
    }

    void TearDown() override
    {
        // The call manager goes first, while the target and the time manager still exist: its
        // destruction runs clean-ups and pending object destructions. It is null when a test has
        // already destroyed it.
        if (m_Calls != nullptr)
            DestroyObjectInstance(m_Calls);
        for (Object* object : {m_Target, static_cast<Object*>(m_Time)})
            if (object != nullptr && Find(object->GetInstanceID()) == object)
                DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }

    static Object* Produce(int32_t classID)
    {
        return Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
    }

    // An instanceID of -1 stands for the fixture's target. Zero is passed on as it is, which lets
    // a test queue a call without an object.
    void Schedule(Tag& tag, uint32_t mode, float delay, float repeatRate = 0.0f, int32_t instanceID = -1)
    {
        m_Calls->CallDelayed(&RecordCall, instanceID == -1 ? m_Target->GetInstanceID() : instanceID, &tag,
                             &RecordCleanup, mode, delay, repeatRate);
    }

    // A frame at the given time, then the after-update pass.
    void Frame(double time)
    {
        m_Time->BeginFrame(time);
        m_Calls->Update(kRunDynamicFrameRate);
    }

    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(s_DelayedEvents);
        return events;
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    Object* m_Target = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(DelayedCallTest, DueCallsRunOnceInTimeOrderAndEqualTimesInSchedulingOrder)
{
    static Tag late{"late"}, first{"first"}, second{"second"};
    Schedule(late, 3, 0.5f);
    Schedule(first, 3, 0.2f);
    Schedule(second, 3, 0.2f);
    Frame(0.1);
    EXPECT_EQ(TakeEvents(), Events{});
    Frame(0.3);
    EXPECT_EQ(TakeEvents(), (Events{"call first", "cleanup first", "call second", "cleanup second"}));
    // The call queued first runs last because its time is 0.5. The further frame at 2.0 would show
    // a call that ran twice.
    Frame(1.0);
    Frame(2.0);
    EXPECT_EQ(TakeEvents(), (Events{"call late", "cleanup late"}));
    EXPECT_EQ(m_Calls->GetQueuedCount(), 0u);
}

TEST_F(DelayedCallTest, RecordsRunOnlyInPassesSharingAModeBit)
{
    const struct
    {
        uint32_t mode;
        uint32_t pass;
        bool runs;
    } cases[] = {
        {kRunFixedFrameRate, kRunFixedFrameRate, true},
        {kRunFixedFrameRate, kRunDynamicFrameRate, false},
        {kEndOfFrame, kEndOfFrame, true},
        {kEndOfFrame, kRunDynamicFrameRate, false},
        {7, kRunStartupFrame, true},
        {kAfterLoadingCompleted, kRunStartupFrame, false},
        {kAfterLoadingCompleted, kAfterLoadingCompleted, true},
    };
    for (const auto& c : cases)
    {
        static Tag tag{"t"};
        m_Time->BeginFrame(1.0);
        // The negative delay puts the due time in the past, so that the mode bits alone decide
        // whether the call runs.
        Schedule(tag, c.mode, -1.0f);
        m_Calls->Update(c.pass);
        EXPECT_EQ(!TakeEvents().empty(), c.runs) << "mode " << c.mode << " pass " << c.pass;
        // A record that did not run would still be queued in the next case, and its clean-up may
        // be logged, so both are emptied.
        m_Calls->ClearAll();
        TakeEvents();
    }
}

// Each mode waits on its own clock: fixed steps on the fixed time, the rest on the frame time.
TEST_F(DelayedCallTest, FixedStepRecordsAreDueOnTheFixedClock)
{
    static Tag fixed{"fixed"};
    m_Time->BeginFrame(10.0);
    m_Time->BeginFixedStep(2.0);
    // Due at 2.0 + 1.0 = 3.0 on the fixed clock, although the frame clock already reads 10. At 2.5
    // it waits; at exactly 3.0 it runs, so a time equal to the clock counts as due.
    Schedule(fixed, kRunFixedFrameRate, 1.0f);
    m_Time->BeginFixedStep(2.5);
    m_Calls->Update(kRunFixedFrameRate);
    EXPECT_EQ(TakeEvents(), Events{});
    m_Time->BeginFixedStep(3.0);
    m_Calls->Update(kRunFixedFrameRate);
    EXPECT_EQ(TakeEvents(), (Events{"call fixed", "cleanup fixed"}));
}

void ScheduleFromCallback(Object* object, void* userData);

struct Rescheduler
{
    DelayedCallManager* calls;
    // Static, because the inner call stays queued after the callback returns and still needs its
    // user data.
    static inline Tag inner{"inner"};
};

// Schedules a call due at once on the frame clock.
void ScheduleFromCallback(Object* object, void* userData)
{
    auto* rescheduler = static_cast<Rescheduler*>(userData);
    s_DelayedEvents.push_back("outer");
    rescheduler->calls->CallDelayed(&RecordCall, object->GetInstanceID(), &rescheduler->inner, nullptr,
                                    kRunDynamicFrameRate, 0.0f, 0.0f);
}

// The new call is due and queued behind one the pass has still to run, so the walk reaches it
// in the same pass: only the pass it was scheduled in holds it back.
TEST_F(DelayedCallTest, CallScheduledByACallbackWaitsForTheNextPass)
{
    static Tag later{"later"};
    Rescheduler rescheduler{m_Calls};
    m_Calls->CallDelayed(&ScheduleFromCallback, m_Target->GetInstanceID(), &rescheduler, nullptr, 3, 0.0f,
                         0.0f);
    Schedule(later, 3, 0.5f);
    Frame(1.0);
    EXPECT_EQ(TakeEvents(), (Events{"outer", "call later", "cleanup later"}));
    m_Calls->Update(kRunDynamicFrameRate);
    // No clean-up entry follows, since the inner call was queued with a null clean-up.
    EXPECT_EQ(TakeEvents(), Events{"call inner"});
}

struct Canceller
{
    DelayedCallManager* calls;
    int32_t instanceID;
};

void CancelOthers(Object*, void* userData)
{
    auto* canceller = static_cast<Canceller*>(userData);
    s_DelayedEvents.push_back("cancel");
    // Removes a record while the manager is in the middle of its pass. The cancelled call's
    // clean-up still runs, so its user data is released without the call.
    canceller->calls->CancelCallDelayed(canceller->instanceID, &OtherCall);
}

TEST_F(DelayedCallTest, CancellingTheNextRecordFromACallbackContinuesWithTheOneAfter)
{
    Canceller canceller{m_Calls, m_Target->GetInstanceID()};
    static Tag next{"next"}, after{"after"};
    m_Calls->CallDelayed(&CancelOthers, m_Target->GetInstanceID(), &canceller, nullptr, 3, 0.1f, 0.0f);
    m_Calls->CallDelayed(&OtherCall, m_Target->GetInstanceID(), &next, &RecordCleanup, 3, 0.2f, 0.0f);
    Schedule(after, 3, 0.3f);
    Frame(1.0);
    EXPECT_EQ(TakeEvents(), (Events{"cancel", "cleanup next", "call after", "cleanup after"}));
}

TEST_F(DelayedCallTest, OverdueRepeatingCallCatchesUpOneRepetitionPerPass)
{
    static Tag tick{"tick"};
    Schedule(tick, 3, 0.0f, 0.1f);
    Frame(0.35);
    // No clean-up is logged here: a repeating record goes back into the queue with its user data,
    // which must stay valid.
    EXPECT_EQ(TakeEvents(), Events{"call tick"});
    // Queued again at 0.1, 0.2, 0.3: each pass runs one, then it is ahead of 0.35.
    for (int pass = 0; pass < 3; ++pass)
        m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), (Events{"call tick", "call tick", "call tick"}));
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), Events{});
    ASSERT_EQ(m_Calls->GetQueuedCount(), 1u);
    m_Calls->CancelCallDelayed(m_Target->GetInstanceID(), &RecordCall);
    EXPECT_EQ(TakeEvents(), Events{"cleanup tick"}) << "the repeated copy owns the user data";
}

TEST_F(DelayedCallTest, NextFrameCallsSkipTheFrameTheyWereScheduledIn)
{
    static Tag wait{"wait"}, poll{"poll"};
    Frame(1.0);
    Schedule(wait, 10, 0.0f);
    // The negative repeat rate makes this call run once in each later frame, while the zero rate
    // of the one before makes it run once.
    Schedule(poll, 10, 0.0f, -1.0f);
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), Events{}) << "frame n";
    Frame(1.1);
    EXPECT_EQ(TakeEvents(), (Events{"call wait", "cleanup wait", "call poll"}));
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), Events{}) << "the poll repeats once per frame";
    Frame(1.2);
    Frame(1.3);
    EXPECT_EQ(TakeEvents(), (Events{"call poll", "call poll"}));
}

TEST_F(DelayedCallTest, CallsOfAMissingObjectOnlyCleanUpWhenTheyFallDue)
{
    static Tag gone{"gone"}, none{"none"};
    Schedule(gone, 3, 0.5f);
    // Neither call has a living object when it falls due: one target is destroyed below and the
    // other ID is 0. Both stay queued until 0.5, then their clean-ups run without the calls.
    Schedule(none, 3, 0.5f, 0.0f, 0);
    DestroyObjectInstance(m_Target);
    m_Target = nullptr;
    Frame(0.2);
    EXPECT_EQ(TakeEvents(), Events{});
    Frame(0.6);
    EXPECT_EQ(TakeEvents(), (Events{"cleanup gone", "cleanup none"}));
    EXPECT_EQ(m_Calls->GetQueuedCount(), 0u);
}

bool MatchesName(void* userData, void* predicateData)
{
    return std::string(static_cast<Tag*>(userData)->name) == static_cast<const char*>(predicateData);
}

TEST_F(DelayedCallTest, LookupAndCancellationMatchObjectCallbackAndPredicate)
{
    static Tag a{"a"}, b{"b"}, c{"c"};
    const int32_t id = m_Target->GetInstanceID();
    Schedule(a, 3, 1.0f);
    Schedule(b, 3, 2.0f);
    m_Calls->CallDelayed(&OtherCall, id, &c, &RecordCleanup, 3, 3.0f, 0.0f);
    char nameB[] = "b";
    char nameX[] = "x";
    EXPECT_TRUE(m_Calls->HasDelayedCall(id, &RecordCall, &MatchesName, nameB));
    EXPECT_FALSE(m_Calls->HasDelayedCall(id, &RecordCall, &MatchesName, nameX));
    EXPECT_FALSE(m_Calls->HasDelayedCall(id + 2, &RecordCall));
    // Call a has the same object and callback but fails the predicate, so it stays. The
    // cancellation with two callbacks then removes a and c in one go, in order of their times.
    m_Calls->CancelCallDelayed(id, &RecordCall, &MatchesName, nameB);
    EXPECT_EQ(TakeEvents(), Events{"cleanup b"});
    m_Calls->CancelCallDelayedEither(id, &OtherCall, &RecordCall);
    EXPECT_EQ(TakeEvents(), (Events{"cleanup a", "cleanup c"}));
    EXPECT_EQ(m_Calls->GetQueuedCount(), 0u);
}

TEST_F(DelayedCallTest, DelayedDestructionRunsInTheFirstFixedOrAfterUpdatePass)
{
    const int32_t id = m_Target->GetInstanceID();
    m_Time->BeginFrame(1.0);
    DestroyObjectDelayed(m_Target, 0.0f);
    // Neither of these passes may destroy the target although its delay is 0; the fixed pass below
    // does.
    m_Calls->Update(kRunStartupFrame);
    m_Calls->Update(kEndOfFrame);
    EXPECT_EQ(Find(id), m_Target);
    m_Time->BeginFixedStep(1.0);
    m_Calls->Update(kRunFixedFrameRate);
    EXPECT_EQ(Find(id), nullptr);
    m_Target = nullptr;
}

TEST_F(DelayedCallTest, ShutdownRunsPendingDestructionsAndOnlyCleansUpOtherCalls)
{
    static Tag invoke{"invoke"};
    const int32_t id = m_Target->GetInstanceID();
    Schedule(invoke, 3, 5.0f);
    DestroyObjectDelayed(m_Target, 10.0f);
    // With delays of 5 and 10 neither call is due yet. Destroying the manager still carries out
    // the pending destruction, but gives the ordinary call its clean-up alone, and it empties the
    // manager's slot.
    DestroyObjectInstance(m_Calls);
    // Cleared so that TearDown does not destroy the manager a second time.
    m_Calls = nullptr;
    EXPECT_EQ(TakeEvents(), Events{"cleanup invoke"});
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(GetManagerTable().GetManagerIfExists(kDelayedCallManagerSlot), nullptr);
    m_Target = nullptr;
}
} // namespace
