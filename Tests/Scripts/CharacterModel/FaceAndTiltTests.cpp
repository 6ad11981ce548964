#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"
#include "Tests/Scripts/CharacterModel/SharedTilt.h"

#include "Scripts/CharacterModel/Character/AccelerationFilter.h"
#include "Scripts/CharacterModel/Character/DragTargetPoint.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
using calvex::Ref;
using Puppet::AccelerationFilter;
using Puppet::DragTargetPoint;
using Puppet::ModelClock;

// The model clock driven through its override and the filters' shared state
// from start, both restored afterwards.
class FaceAndTilt : public CharacterModelFixture
{
protected:
    void SetUp() override
    {
        CharacterModelFixture::SetUp();
        m_SavedOverride = ModelClock::GetOverride();
        m_SavedTilt = SharedTilt::Take();
        AccelerationFilter::ResetShared();
    }
    void TearDown() override
    {
        m_SavedTilt.Put();
        ModelClock::SetOverride(m_SavedOverride);
        CharacterModelFixture::TearDown();
    }
    static void At(int64_t millis) { ModelClock::SetOverride(millis); }

private:
    int64_t m_SavedOverride = ModelClock::kNoOverride;
    SharedTilt m_SavedTilt{};
};

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

TEST_F(FaceAndTilt, TheFirstFaceUpdateOnlyRecordsTheTimeEvenAtClockZero)
{
    Ref<DragTargetPoint> face = calvex::New<DragTargetPoint>();
    face->SetPoint(1.0f, 0.0f);
    At(0);
    face->Update();
    EXPECT_EQ(face->GetX(), 0.0f);
    EXPECT_EQ(face->lastTimeMillis, 0);
    // 100 ms are three frames: from rest the face takes the largest step, 3 × 0.17777778 / 4.5.
    At(100);
    face->Update();
    EXPECT_NEAR(face->GetX(), 3.0f * DragTargetPoint::kMaxSpeed / DragTargetPoint::kFramesToMaxSpeed, 1e-6f);
    EXPECT_EQ(face->GetY(), 0.0f);
}

// Frame by frame at 30 frames a second: the speed grows by at most the
// limit, never exceeds the top speed, and the face stops on the target
// without passing it; after the target goes back to the front, so does the face.
TEST_F(FaceAndTilt, TheFaceAcceleratesWithinItsLimitsAndStopsOnTheTarget)
{
    Ref<DragTargetPoint> face = calvex::New<DragTargetPoint>();
    // In thirds of a millisecond: frames of 33 and 34 ms.
    int64_t clock = 3000;
    At(clock / 3);
    face->Update();
    const float maxA = DragTargetPoint::kMaxSpeed / DragTargetPoint::kFramesToMaxSpeed;
    for (const auto& [x, y] : {std::pair{0.6f, 0.8f}, std::pair{0.0f, 0.0f}})
    {
        SCOPED_TRACE(x);
        face->SetPoint(x, y);
        float lastVX = face->faceVX, lastVY = face->faceVY;
        float lastDistance = Length(x - face->GetX(), y - face->GetY());
        for (int frame = 0; frame < 90; ++frame)
        {
            clock += 100;
            At(clock / 3);
            face->Update();
            EXPECT_LE(Length(face->faceVX, face->faceVY) - Length(lastVX, lastVY), maxA * 1.03f) << frame;
            EXPECT_LE(Length(face->faceVX, face->faceVY), DragTargetPoint::kMaxSpeed * 1.0001f) << frame;
            const float distance = Length(x - face->GetX(), y - face->GetY());
            EXPECT_LE(distance, lastDistance + 1e-6f) << frame;
            lastVX = face->faceVX;
            lastVY = face->faceVY;
            lastDistance = distance;
        }
        EXPECT_LT(lastDistance, 2e-3f);
    }
}

TEST_F(FaceAndTilt, TheFirstFilterUpdateWeighsOneHalfThenTheTimeStepDecides)
{
    Ref<AccelerationFilter> filter = calvex::New<AccelerationFilter>();
    AccelerationFilter::SetAcceleration(0.02f, -0.04f, 0.01f);
    At(0);
    filter->Update();
    EXPECT_FLOAT_EQ(filter->GetX(), 0.01f);
    EXPECT_FLOAT_EQ(filter->GetY(), -0.02f);
    EXPECT_FLOAT_EQ(filter->GetZ(), 0.005f);
    // 10 ms weigh 10 × 0.2 × 60 / 1000 = 0.12; 100 ms would weigh 1.2, clamped to 0.5.
    At(10);
    filter->Update();
    EXPECT_FLOAT_EQ(filter->GetX(), 0.12f * 0.02f + 0.88f * 0.01f);
    At(110);
    filter->Update();
    EXPECT_FLOAT_EQ(filter->GetX(), 0.5f * 0.02f + 0.5f * (0.12f * 0.02f + 0.88f * 0.01f));
}

// The smoothing moves at most 0.04 per update and is shared: a second filter
// reads what the first one's updates made of the reading, and the time since
// either's last update.
TEST_F(FaceAndTilt, TheSmoothedTiltMovesAtMostOneStepPerUpdateAndIsShared)
{
    Ref<AccelerationFilter> first = calvex::New<AccelerationFilter>();
    Ref<AccelerationFilter> second = calvex::New<AccelerationFilter>();
    AccelerationFilter::SetAcceleration(1.0f, -1.0f, 0.0f);
    At(500);
    first->Update();
    EXPECT_FLOAT_EQ(AccelerationFilter::smoothedX, 0.04f);
    EXPECT_FLOAT_EQ(AccelerationFilter::smoothedY, -0.04f);
    At(510);
    second->Update();
    EXPECT_FLOAT_EQ(AccelerationFilter::smoothedX, 0.08f);
    EXPECT_FLOAT_EQ(second->GetX(), 0.12f * 0.08f);
    EXPECT_FLOAT_EQ(first->GetX(), 0.5f * 0.04f);
}

// The shake sum: the three axes' changes × 0.3 plus 0.7 of the last sum.
TEST_F(FaceAndTilt, JoltsAddUpToAShakeThroughTheCarryOver)
{
    struct Case
    {
        float x, y, z;
        float shake;
    };
    const Case cases[] = {
        {2.0f, 2.0f, 1.01f, 0.3f * 5.01f},                      // from rest, over 5: above 1.5 at once
        {0.0f, 0.0f, 0.0f, 0.3f * 5.01f + 0.7f * 0.3f * 5.01f}, // back: adds up
    };
    for (const Case& c : cases)
    {
        AccelerationFilter::SetAcceleration(c.x, c.y, c.z);
        EXPECT_NEAR(AccelerationFilter::GetShake(), c.shake, 1e-5f);
    }
    EXPECT_GT(cases[0].shake, AccelerationFilter::kShakeThreshold);
    AccelerationFilter::ResetShake();
    // A change of 3 stays below the threshold alone; the next one crosses it.
    AccelerationFilter::SetAcceleration(3.0f, 0.0f, 0.0f);
    EXPECT_NEAR(AccelerationFilter::GetShake(), 0.9f, 1e-5f);
    AccelerationFilter::SetAcceleration(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(AccelerationFilter::GetShake(), 0.9f + 0.7f * 0.9f, 1e-5f);
    EXPECT_GT(AccelerationFilter::GetShake(), AccelerationFilter::kShakeThreshold);
}
} // namespace
