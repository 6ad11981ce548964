#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Framework/PriorityMotionQueue.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <cstring>

namespace
{
using calvex::Ref;
using namespace Puppet;

// A queue on a model without data, under a clock the test sets.
class PriorityQueue : public CharacterModelFixture
{
protected:
    void SetUp() override
    {
        CharacterModelFixture::SetUp();
        m_SavedClock = ModelClock::GetOverride();
        ModelClock::SetOverride(0);
        queue = calvex::New<PriorityMotionQueue>();
        model = calvex::New<PuppetModel>();
    }
    void TearDown() override
    {
        ModelClock::SetOverride(m_SavedClock);
        CharacterModelFixture::TearDown();
    }
    // Three frames at 30 fps: 100 ms, with no fades.
    static Ref<PuppetMotion> ShortMotion()
    {
        const char* text = "PARAM_A=0,0.5,1\n";
        Ref<calvex::Array<uint8_t>> bytes =
            calvex::Array<uint8_t>::New(static_cast<int64_t>(std::strlen(text)));
        std::memcpy(bytes->Data(), text, std::strlen(text));
        Ref<KeyframeMotion> motion = KeyframeMotion::Load(bytes);
        motion->SetFadeIn(0);
        motion->SetFadeOut(0);
        return motion;
    }

    Ref<PriorityMotionQueue> queue;
    Ref<PuppetModel> model;

private:
    int64_t m_SavedClock = ModelClock::kNoOverride;
};

TEST_F(PriorityQueue, ReservationsHoldOnlyAboveTheReservedAndTheRunningPriority)
{
    enum Action
    {
        Reserve,
        Force,
        Start,
        Update,
    };
    struct Step
    {
        Action action;
        int32_t priority; // or the clock for Update
        bool result;      // of Reserve and Update
        int32_t current;
        int32_t reserved;
    } steps[] = {
        {Reserve, 1, true, 0, 1},   // from idle
        {Reserve, 1, false, 0, 1},  // already reserved
        {Start, 1, false, 1, 0},    // the start clears its reservation
        {Reserve, 1, false, 1, 0},  // a motion of that priority runs
        {Update, 50, true, 1, 0},   // its 100 ms start now
        {Reserve, 1, false, 1, 0},  // until it ends
        {Reserve, 2, true, 1, 2},   // a higher priority may wait
        {Start, 1, false, 1, 2},    // another priority's start keeps the reservation
        {Update, 200, true, 1, 2},  // the first one faded out; the second starts
        {Update, 350, true, 0, 2},  // and ends: idle again
        {Update, 360, false, 0, 2}, // nothing left to apply
        {Reserve, 1, false, 0, 2},  // the waiting reservation still blocks lower ones
        {Start, 2, false, 2, 0},    {Force, 3, false, 2, 3}, // forced: no test
        {Reserve, 3, false, 2, 3},  {Start, 3, false, 3, 0},  {Update, 400, true, 3, 0},
        {Update, 600, true, 0, 0},  {Reserve, 1, true, 0, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "action " << step.action << " " << step.priority);
        switch (step.action)
        {
        case Reserve:
            EXPECT_EQ(queue->ReserveMotion(step.priority), step.result);
            break;
        case Force:
            queue->SetReservePriority(step.priority);
            break;
        case Start:
            EXPECT_GE(queue->StartMotionPrio(ShortMotion(), step.priority), 0);
            break;
        case Update:
            ModelClock::SetOverride(step.priority);
            EXPECT_EQ(queue->UpdateParam(model), step.result);
            break;
        }
        EXPECT_EQ(queue->GetCurrentPriority(), step.current);
        EXPECT_EQ(queue->GetReservePriority(), step.reserved);
    }
}

TEST_F(PriorityQueue, StartsWithoutPrioritiesLeaveBothAtZero)
{
    // The expression queue's use: plain starts, updates through the priority queue.
    const Ref<PuppetMotion> motion = ShortMotion();
    EXPECT_GE(queue->StartMotion(motion, false), 0);
    EXPECT_TRUE(queue->UpdateParam(model));
    EXPECT_EQ(queue->GetCurrentPriority(), 0);
    EXPECT_EQ(queue->GetReservePriority(), 0);
    EXPECT_EQ(queue->StartMotionPrio(nullptr, 2), -1) << "a null motion gives no entry";
}
} // namespace
