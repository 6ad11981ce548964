/*
 * Drives a character's touch controller with presses, moves and releases and reads back the quad
 * point, the canvas point, the gestures and the values that reach the owner. The helpers turn quad
 * coordinates into screen points for the character's plane, so the cases can be stated in units of
 * the quad. Anything that moves over time is stepped by overriding the model clock and then
 * calling UpdateAcceleration, in that order. The touch method is a setting on the shared
 * ModelManager, so the tests that depend on it choose it before they press.
 */
#include "Tests/Scripts/CharacterModel/CharacterInputFixture.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/EngineAPI/Core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using Puppet::ModelDebugFlags;
using Puppet::ModelManager;
using Puppet::ModelTouchController;

class CharacterTouches : public CharacterInputFixture
{
protected:
    // The controller is the character's own, so what it passes to its owner can be read from the
    // character member.
    void SetUp() override
    {
        CharacterInputFixture::SetUp();
        character = Character();
        touch = character->touchController;
    }
    void Press(float s, float t)
    {
        const Vector3 at = ScreenOf(character, s, t);
        touch->TouchBegan(at.x, at.y, at.z);
    }
    void Move(float s, float t)
    {
        const Vector3 at = ScreenOf(character, s, t);
        touch->TouchMoved(at.x, at.y, at.z);
    }
    void Release(float s, float t)
    {
        const Vector3 at = ScreenOf(character, s, t);
        touch->TouchEnded(at.x, at.y, at.z);
    }

    Ref<RecordingCharacter> character;
    Ref<ModelTouchController> touch;
};

// The two ways of locating a touch agree on an orthographic view, whose rays
// all run along the camera's axis; the canvas point follows from the model matrix.
TEST_F(CharacterTouches, TheRayAndTheScreenMethodFindTheSameQuadPoint)
{
    struct Case
    {
        float s, t;
    };
    // The setting is switched before the press, and the same points go through both methods with
    // the same expected values.
    for (const bool screenSpace : {false, true})
        for (const Case& c : {Case{0.5f, 0.5f}, Case{0.25f, 0.75f}, Case{0.9f, 0.1f}, Case{0.0f, 1.0f}})
        {
            SCOPED_TRACE(testing::Message() << screenSpace << " " << c.s << " " << c.t);
            ModelManager::GetInstance()->SetScreenSpaceTouch(screenSpace);
            Press(c.s, c.t);
            EXPECT_NEAR(touch->quadS, c.s, 1e-4f);
            EXPECT_NEAR(touch->quadT, c.t, 1e-4f);
            // 800 × 600 maps its width to -1..1: x = 400 (2s - 1) + 400, y = 300 - 400 (1 - 2t).
            EXPECT_NEAR(touch->canvasX, 400.0f * (2.0f * c.s - 1.0f) + 400.0f, 0.05f);
            // For (0.25, 0.75) the canvas point is (200, 500). The quad is as high as it is wide,
            // so t of 0 and 1 lie outside the 600 units of height, at -100 and 700.
            EXPECT_NEAR(touch->canvasY, 300.0f - 400.0f * (1.0f - 2.0f * c.t), 0.05f);
        }
}

// With the plane turned edge-on to the camera, the rays run along it and its
// corners project onto one line: neither method has a point, so the last stays.
TEST_F(CharacterTouches, AViewAlongThePlaneKeepsTheLastPoint)
{
    for (const bool screenSpace : {false, true})
    {
        SCOPED_TRACE(screenSpace);
        ModelManager::GetInstance()->SetScreenSpaceTouch(screenSpace);
        // This rotation turns the plane to face the camera, so the press finds a point that can
        // later be kept.
        touch->placement->set_rotation(OrvelEngine::Quaternion{-0.70710678f, 0.0f, 0.0f, 0.70710678f});
        Press(0.3f, 0.6f);
        // The screen point is taken while the plane still faces the camera. The identity rotation
        // set next is the edge-on one, and the move to this point must then leave the quad point
        // at (0.3, 0.6).
        const Vector3 elsewhere = ScreenOf(character, 0.8f, 0.2f);
        touch->placement->set_rotation(OrvelEngine::Quaternion::Identity());
        touch->TouchMoved(elsewhere.x, elsewhere.y, elsewhere.z);
        EXPECT_NEAR(touch->quadS, 0.3f, 1e-4f);
        EXPECT_NEAR(touch->quadT, 0.6f, 1e-4f);
        touch->TouchEnded(elsewhere.x, elsewhere.y, elsewhere.z);
    }
}

// Both axes are divided by the canvas width, so a view unit is 400 canvas units across and down.
// The value -300 gives -600 / 800 - 1 = -1.75 for x and (-600 + 600) / 800 = 0 for y.
TEST_F(CharacterTouches, ViewUnitsSpanTheCanvasWidth)
{
    struct Case
    {
        float value, x, y;
    };
    // x: 2x / 800 - 1; y: (2y + 600) / 800.
    for (const Case& c : {Case{0.0f, -1.0f, 0.75f}, Case{400.0f, 0.0f, 1.75f}, Case{800.0f, 1.0f, 2.75f},
                          Case{-300.0f, -1.75f, 0.0f}})
    {
        EXPECT_FLOAT_EQ(touch->TransformViewX(c.value), c.x) << c.value;
        EXPECT_FLOAT_EQ(touch->TransformViewY(c.value), c.y) << c.value;
    }
}

// Positions and flicks are in view units from the centre with y up: 0.2 of the quad is 160 canvas
// units, or 0.4. A touch that moved along one axis still ends in a tap, while one that moved along
// both gives none, even when it comes back to its start. The diagonal flick reports 0.2, the
// length of a 0.1 quad step, and not the 0.4 of the whole way.
TEST_F(CharacterTouches, GesturesByHowTheTouchMoved)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> moves; // quad points after the press at the centre
        std::vector<std::string> gestures;
    };
    // A quad unit is 800 canvas units across and down.
    const Case cases[] = {
        {"still", {}, {"tap 0.000 0.000"}},
        {"back to the start", {{0.52f, 0.52f}, {0.5f, 0.5f}}, {}},
        {"along one axis, past the flick distance",
         {{0.6f, 0.5f}, {0.7f, 0.5f}},
         {"flick 0.400 0.000", "tap 0.400 0.000"}},
        {"along one axis, short", {{0.55f, 0.5f}}, {"tap 0.100 0.000"}},
        {"diagonal flick", {{0.55f, 0.55f}, {0.6f, 0.6f}, {0.7f, 0.7f}}, {"flick 0.200 -0.200"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelManager::GetInstance()->SetScreenSpaceTouch(true);
        Press(0.5f, 0.5f);
        for (const auto& [s, t] : c.moves)
            Move(s, t);
        // The release is at the last point reached, so it adds no movement of its own. The
        // conditional yields a temporary pair, which the reference keeps alive until the end of
        // the loop body.
        const auto& [s, t] = c.moves.empty() ? std::pair{0.5f, 0.5f} : c.moves.back();
        Release(s, t);
        EXPECT_EQ(TakeGestures(), c.gestures);
        // The flag must be down after the release, or the next case would start as a touch that
        // has already moved.
        EXPECT_FALSE(touch->moved);
    }
}

TEST_F(CharacterTouches, TheFaceFollowsTheFingerAndReturnsAfterTheTouch)
{
    ModelManager::GetInstance()->SetScreenSpaceTouch(true);
    int64_t clock = 1000;
    Puppet::ModelClock::SetOverride(clock);
    // An update before the touch gives the later frames a clock value to measure from.
    touch->UpdateAcceleration(0.0f, 0.0f, 0.0f);
    Press(0.5f, 0.5f);
    Move(0.75f, 0.25f);
    // The target is the finger in view units, y up.
    EXPECT_FLOAT_EQ(touch->dragTarget->targetX, touch->TransformViewX(touch->canvasX));
    // Canvas y points down, so it is negated. The finger at (0.75, 0.25) is canvas (600, 100),
    // which makes the target 0.5 on both axes.
    EXPECT_FLOAT_EQ(touch->dragTarget->targetY, touch->TransformViewY(-touch->canvasY));
    // Thirty frames of 33 ms are 990 ms, enough for the drag to come within 0.01 of the target.
    for (int frame = 0; frame < 30; ++frame)
    {
        Puppet::ModelClock::SetOverride(clock += 33);
        touch->UpdateAcceleration(0.0f, 0.0f, 0.0f);
    }
    EXPECT_NEAR(character->dragX, touch->dragTarget->targetX, 1e-2f);
    EXPECT_NEAR(character->dragY, touch->dragTarget->targetY, 1e-2f);
    EXPECT_GT(character->dragX, 0.0f);
    Release(0.75f, 0.25f);
    // No new target is set here: the release alone must send the face back to the centre, within
    // the same 990 ms.
    for (int frame = 0; frame < 30; ++frame)
    {
        Puppet::ModelClock::SetOverride(clock += 33);
        touch->UpdateAcceleration(0.0f, 0.0f, 0.0f);
    }
    EXPECT_NEAR(character->dragX, 0.0f, 1e-2f);
    EXPECT_NEAR(character->dragY, 0.0f, 1e-2f);
}

// A jolt over the threshold is one shake, reported in that frame and then
// cleared; the owner gets the filtered tilt.
TEST_F(CharacterTouches, AJoltShakesOnceAndTheTiltReachesTheOwner)
{
    // Set before the jolt because the log line about the shake is counted below.
    ModelDebugFlags::LogEnabled = true;
    Puppet::ModelClock::SetOverride(0);
    // A reading at rest comes first, so the next one is a change of 2 on two axes.
    touch->UpdateAcceleration(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(TakeGestures().empty());
    touch->UpdateAcceleration(2.0f, 2.0f, 1.01f);
    EXPECT_EQ(TakeGestures(), std::vector<std::string>{"shake"});
    // The shake value is already back at 0 when the update returns, so the gesture list is the
    // place to see it.
    EXPECT_EQ(Puppet::AccelerationFilter::GetShake(), 0.0f);
    EXPECT_EQ(LogsContaining("shake detected: ").size(), 1u);
    Puppet::ModelClock::SetOverride(100);
    // The same reading 100 ms later is no new jolt, so no gesture follows although the tilt is
    // still large.
    touch->UpdateAcceleration(2.0f, 2.0f, 1.01f);
    EXPECT_TRUE(TakeGestures().empty());
    // The owner's value is compared with the filter's output and not with 2.0, since the tilt is
    // smoothed on the way.
    EXPECT_FLOAT_EQ(character->accelX, touch->accelerationFilter->GetX());
    EXPECT_GT(character->accelX, 0.0f);
}

// Corners of the screen, points far off the mesh and an edge-on plane give
// finite canvas points, view points and face directions.
TEST_F(CharacterTouches, ExtremePointsGiveFiniteParameters)
{
    const Vector3 points[] = {{0, 0, 0}, {1136, 640, 0}, {0, 640, 0}, {-1e6f, 1e6f, 0}, {1e7f, -1e7f, 0}};
    int64_t clock = 1000;
    for (const bool screenSpace : {false, true})
        for (const bool edgeOn : {false, true})
        {
            ModelManager::GetInstance()->SetScreenSpaceTouch(screenSpace);
            // The identity rotation is the edge-on view; the other one faces the camera.
            touch->placement->set_rotation(edgeOn ? OrvelEngine::Quaternion::Identity()
                                                  : OrvelEngine::Quaternion{-0.70710678f, 0, 0, 0.70710678f});
            for (const Vector3& p : points)
            {
                SCOPED_TRACE(testing::Message() << screenSpace << edgeOn << " " << p.x << " " << p.y);
                touch->TouchBegan(p.x, p.y, p.z);
                // Swapping the coordinates moves the touch to another extreme point, so the step
                // between two points is extreme as well.
                touch->TouchMoved(p.y, p.x, p.z);
                Puppet::ModelClock::SetOverride(clock += 33);
                // The point also serves as an acceleration, which sends values up to ten million
                // through the filter.
                touch->UpdateAcceleration(p.x, p.y, 0.0f);
                touch->TouchEnded(p.x, p.y, p.z);
                for (float value :
                     {touch->quadS, touch->quadT, touch->canvasX, touch->canvasY, touch->dragTarget->targetX,
                      character->dragX, character->dragY, character->accelX, character->accelY})
                    EXPECT_TRUE(std::isfinite(value)) << value;
            }
        }
    // Empties the gesture list, whose contents are not compared here.
    TakeGestures();
}
} // namespace
