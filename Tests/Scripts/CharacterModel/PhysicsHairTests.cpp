/*
 * Drives a pendulum with parameters of a model and checks what it writes back. An update moves the
 * suspension point from the source parameters, steps the weight by the time since the previous
 * update, and blends angle or angular velocity into the target parameters. The first update only
 * measures the rod and notes the time, so the tests make one before they expect any motion. Later
 * calls must pass the clock in milliseconds; a repeated time writes the targets without a step.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Runtime/PhysicsHair.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using calvex::Ref;

class PhysicsHairs : public CharacterModelFixture
{
protected:
    void SetUp() override
    {
        CharacterModelFixture::SetUp();
        model = calvex::New<PuppetModel>();
        hair = calvex::New<PhysicsHair>();
    }
    static Ref<calvex::String> Name(const char* text) { return calvex::NewString(std::string_view(text)); }
    float Param(const char* name) { return model->GetParamFloat(Name(name)); }
    void SetParam(const char* name, float value) { model->SetParamFloat(Name(name), value); }

    Ref<PuppetModel> model;
    Ref<PhysicsHair> hair;
};

TEST_F(PhysicsHairs, StepsAtFixedClocksFollowThePendulum)
{
    // Expected values from a double-precision reference of the same pendulum.
    struct Step
    {
        // An absolute clock in milliseconds, not a duration; the step length is the difference
        // from the row before, for example 33 − 16 = 17.
        int64_t time;
        float x, y; // source parameters, scaled by 0.1 onto the suspension point
        float angle, velocity;
    };
    hair->AddSrcParam(PhysicsSource::kX, Name("srcX"), 0.1f, 1.0f);
    hair->AddSrcParam(PhysicsSource::kY, Name("srcY"), 0.1f, 0.5f);
    hair->AddTargetParam(PhysicsTarget::kAngle, Name("angle"), 1.0f, 1.0f);
    hair->AddTargetParam(PhysicsTarget::kAngularVelocity, Name("velocity"), 0.01f, 1.0f);
    // This starts the clock at 0 and measures the rod, so that the first row below is a step of 16
    // ms.
    hair->Update(model, 0);
    for (const Step& s : {
             Step{16, 1, 0, -32.223126f, -2013.945366f},
             Step{33, 1, 0, -33.908886f, -99.162351f},
             Step{50, 0, 0, 4.616224f, 2266.182922f},
             Step{50, 0, 0, 4.616224f, 2266.182922f},
             Step{100, -1, 0, 20.172659f, 311.128705f},
             Step{116, -1, 2, 18.144478f, -126.761344f},
             Step{1100, 0, 0, 174.175782f, 158.568399f},
         })
    {
        // The row with time 50 stands twice: no time passes between the two, so angle and velocity
        // must stay as they were.
        SCOPED_TRACE(s.time);
        SetParam("srcX", s.x);
        SetParam("srcY", s.y);
        hair->Update(model, s.time);
        EXPECT_NEAR(hair->GetAngle(), s.angle, 2e-3f);
        // The velocities run from about 99 to 2266 in size, so the tolerance is relative: about
        // 0.2 for −2013.9 but 0.01 for −99.2.
        EXPECT_NEAR(hair->GetAngularVelocity(), s.velocity, std::abs(s.velocity) * 1e-4f);
        // Scale 1 and weight 1 replace the parameter with the angle itself, so exact equality
        // holds; the velocity below passes through a multiplication and gets a float tolerance.
        EXPECT_EQ(Param("angle"), hair->GetAngle());
        EXPECT_FLOAT_EQ(Param("velocity"), hair->GetAngularVelocity() * 0.01f);
    }
}

TEST_F(PhysicsHairs, TheFirstUpdateMeasuresTheRodAndLaterOnesInTheSameMillisecondOnlyWrite)
{
    hair->Setup(0.5f, 0.5f, 0.1f);
    EXPECT_EQ(hair->weight->x, 0.0f);
    EXPECT_EQ(hair->weight->y, 0.5f);
    // The suspension point moves to (0.3, 0.1) while the weight stays at (0, 0.5). The offsets 0.3
    // and 0.4 make a distance of 0.5, which is the rod length expected from the first update.
    hair->suspension->x = 0.3f;
    hair->suspension->y = 0.1f;
    hair->AddSrcParam(PhysicsSource::kX, Name("srcX"), 1.0f, 1.0f);
    hair->AddTargetParam(PhysicsTarget::kAngle, Name("angle"), 1.0f, 1.0f);
    SetParam("srcX", 0.7f);
    // 9 is a value the pendulum would not give, so it shows whether an update wrote the target.
    SetParam("angle", 9.0f);

    // Time 0 is a start like any other: the rod is measured and nothing written.
    hair->Update(model, 0);
    EXPECT_FLOAT_EQ(hair->length, 0.5f);
    EXPECT_EQ(Param("angle"), 9.0f);
    EXPECT_EQ(hair->suspension->x, 0.3f);

    // In the same millisecond the step is skipped, the targets still written.
    hair->Update(model, 0);
    EXPECT_EQ(hair->suspension->x, 0.3f);
    // The target now receives the angle, still 0 because no step has run yet.
    EXPECT_EQ(Param("angle"), 0.0f);

    hair->Update(model, 20);
    // With weight 1 the source replaces the old position outright: 0.3 becomes 0.7.
    EXPECT_EQ(hair->suspension->x, 0.7f);
    const float angle = hair->GetAngle();
    const float velocity = hair->GetAngularVelocity();
    EXPECT_NE(angle, 0.0f);
    // Both parameters are changed before the clock repeats: the 9 must be overwritten by the
    // stored angle, and the −5 must not reach the suspension point.
    SetParam("angle", 9.0f);
    SetParam("srcX", -5.0f);
    hair->Update(model, 20);
    EXPECT_EQ(hair->suspension->x, 0.7f);
    EXPECT_EQ(hair->GetAngle(), angle);
    EXPECT_EQ(hair->GetAngularVelocity(), velocity);
    EXPECT_EQ(Param("angle"), angle);
}

TEST_F(PhysicsHairs, AtRestStraightBelowTheAngleStaysZero)
{
    hair->AddTargetParam(PhysicsTarget::kAngle, Name("angle"), 1.0f, 1.0f);
    hair->AddTargetParam(PhysicsTarget::kAngularVelocity, Name("velocity"), 1.0f, 1.0f);
    // Starting the targets at 3 proves that the zeros below were written and not merely left
    // there.
    SetParam("angle", 3.0f);
    SetParam("velocity", 3.0f);
    // The times 0 to 2000 give 126 updates: one that measures the rod and 125 steps in which
    // rounding errors could build up.
    for (int64_t t = 0; t <= 2000; t += 16)
        hair->Update(model, t);
    EXPECT_NEAR(hair->GetAngle(), 0.0f, 1e-5f);
    EXPECT_NEAR(Param("angle"), 0.0f, 1e-5f);
    EXPECT_NEAR(Param("velocity"), 0.0f, 1e-4f);
    EXPECT_NEAR(hair->weight->x, 0.0f, 1e-6f);
    // Without a Setup call the weight hangs 0.3 below the suspension point; y grows downwards.
    EXPECT_NEAR(hair->weight->y, 0.3f, 1e-6f);
}

TEST_F(PhysicsHairs, SourcesApplyLastToFirstEachToItsQuantity)
{
    struct Case
    {
        int32_t kind;
        // One of the two member pointers is set in each row and the other is null; the non-null
        // one picks the quantity that the source must drive.
        float PhysicsHair::*field;
        float PhysicsPoint::*point;
    };
    for (const Case& c : {
             Case{PhysicsSource::kX, nullptr, &PhysicsPoint::x},
             Case{PhysicsSource::kY, nullptr, &PhysicsPoint::y},
             Case{PhysicsSource::kAngle, &PhysicsHair::angleOffset, nullptr},
             Case{7, nullptr, &PhysicsPoint::x},
         })
    {
        // The last row passes a plain 7 as its kind and expects x to move, as with kX.
        SCOPED_TRACE(c.kind);
        hair = calvex::New<PhysicsHair>();
        // The last added goes first: 0 + (2 − 0) · 0.5 = 1, then 1 + (1 − 1) · 0.5 = 1. The other way
        // round gives 1.25.
        hair->AddSrcParam(c.kind, Name("first"), 1.0f, 0.5f);
        hair->AddSrcParam(c.kind, Name("second"), 2.0f, 0.5f);
        SetParam("first", 1.0f);
        SetParam("second", 1.0f);
        // The update at 100 only measures the rod; the sources are applied by the one at 116.
        hair->Update(model, 100);
        hair->Update(model, 116);
        const float driven = c.point != nullptr ? (*hair->suspension).*(c.point) : (*hair).*(c.field);
        EXPECT_FLOAT_EQ(driven, 1.0f);
    }
}

TEST_F(PhysicsHairs, TargetsBlendByTheirWeightsLastToFirst)
{
    hair->AddSrcParam(PhysicsSource::kX, Name("srcX"), 1.0f, 1.0f);
    hair->AddTargetParam(PhysicsTarget::kAngle, Name("out"), 2.0f, 1.0f);
    hair->AddTargetParam(PhysicsTarget::kAngle, Name("out"), 1.0f, 0.5f);
    SetParam("srcX", 0.1f);
    // The parameter is set to 4 after this call, so the blend in the next update starts from a
    // known value.
    hair->Update(model, 0);
    SetParam("out", 4.0f);
    hair->Update(model, 16);
    // The second target first: 4 · 0.5 + angle · 0.5; then the first overwrites with 2 · angle.
    EXPECT_FLOAT_EQ(Param("out"), 2.0f * hair->GetAngle());

    Ref<PhysicsHair> blended = calvex::New<PhysicsHair>();
    blended->AddTargetParam(PhysicsTarget::kAngle, Name("blended"), 1.0f, 0.25f);
    SetParam("blended", 8.0f);
    blended->Update(model, 0);
    blended->Update(model, 16);
    // At rest the angle is 0, so the blend leaves 8 · 0.75 + 0 · 0.25 = 6.
    EXPECT_NEAR(Param("blended"), 6.0f, 1e-5f);
}

TEST_F(PhysicsHairs, ATableFilledAgainInAnotherOrderIsSearchedAgain)
{
    hair->AddSrcParam(PhysicsSource::kX, Name("srcX"), 1.0f, 1.0f);
    hair->AddTargetParam(PhysicsTarget::kAngle, Name("angle"), 1.0f, 1.0f);
    SetParam("srcX", 0.1f);
    hair->Update(model, 0);
    hair->Update(model, 16);
    // Clearing and refilling changes the positions: "srcX" was set first before and now comes
    // second, behind "other". A hair that kept using the old positions would read 5 as its source
    // or write over the wrong parameter.
    model->state->ClearParams();
    SetParam("other", 5.0f);
    SetParam("srcX", -0.1f);
    SetParam("angle", 0.0f);
    hair->Update(model, 32);
    EXPECT_EQ(Param("other"), 5.0f);
    EXPECT_EQ(Param("angle"), hair->GetAngle());
    EXPECT_FLOAT_EQ(hair->suspension->x, -0.1f);
}

TEST_F(PhysicsHairs, AWeightLandingOnTheSuspensionPointHangsStraightBelowIt)
{
    // Sources lift the suspension point onto the weight, and a velocity that cancels gravity over
    // one second keeps the weight there: the rod has no direction left.
    hair->Setup(0.3f, 0.0f, 1.0f);
    hair->AddSrcParam(PhysicsSource::kY, Name("lift"), 1.0f, 1.0f);
    SetParam("lift", 0.3f);
    hair->Update(model, 0);
    // Gravity adds 9.8 over the one second of the next update, so −9.8 brings the velocity to 0
    // and the weight stays at y = 0.3, just where the lift puts the suspension point.
    hair->weight->vy = -9.8f;
    hair->Update(model, 1000);
    EXPECT_EQ(hair->weight->x, 0.0f);
    // The suspension point at 0.3 plus the rod of 0.3 gives 0.6.
    EXPECT_FLOAT_EQ(hair->weight->y, 0.6f);
    EXPECT_EQ(hair->GetAngle(), 0.0f);
    // Dividing by the zero distance between the two points would give NaN or infinity, which would
    // then spread into later steps.
    EXPECT_TRUE(std::isfinite(hair->GetAngularVelocity()));
}
} // namespace
