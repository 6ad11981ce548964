/*
 * Checks the 2D physics module from its settings and components up to the manager's stepping and
 * queries. Settings, collider and body tests push bad values or old stored forms through the
 * setters, CheckConsistency or a tolerant read, then look at the value kept or at the Box2D object
 * made from it. Manager tests run fixed steps by hand and compare the Box2D body with the
 * transform written from it. Query tests lay boxes out along x and z so that order, depth range
 * and buffer room can be told from the hits. Every expected number assumes the fixture's default
 * settings and its 0.02 step.
 */
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The polygon of a collider's only fixture, in body space.
const b2PolygonShape& PolygonOf(BoxCollider2D* box)
{
    // The returned reference belongs to the fixture, so it holds until the collider rebuilds its
    // fixtures, as a changed size or scale makes it do.
    EXPECT_EQ(box->GetFixtures().size(), 1u);
    return *static_cast<const b2PolygonShape*>(box->GetFixtures()[0]->GetShape());
}

// Runs the manager's fixed step directly. The time manager's clock is not advanced, so tests that
// need time to pass between steps call BeginFrame themselves.
void Step(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
        GetPhysics2DManager()->FixedUpdate();
}

// Reads what stored writes, under its own type tree, into target (an object or a stored-form struct).
template <typename Target, typename Stored>
void ReadStored(Target& target, Stored& stored, const char* typeName)
{
    // The tree describes the writer's layout, not the target's, so the read has to match fields
    // between the two. Giving both sides the same type name lets a small struct stand for an old
    // form of the real class, or receive what the real class writes.
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, typeName, tree, 0);
    EXPECT_TRUE(ReadTolerantFromBytes(target, typeName, tree, WriteToBytes(stored)));
}

// An object read from a stored form alone, outside the registry (DestroyObjectInstance frees it).
Object* Unregistered(int32_t classID)
{
    return Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
}

// The first stored forms: the query switches under their old names, the callbacks switch under
// its first name; a rigid body's fixed angle as a switch; a box's offset as its centre.
struct StoredSettingsV1
{
    // The two query switches are false where the reset settings have them true, so a name that
    // failed to match would leave true behind and show.
    bool m_RaycastsHitTriggers = false;
    bool m_RaycastsStartInColliders = false;
    bool m_DeleteStopsCallbacks = true;
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
        transfer.Transfer(m_DeleteStopsCallbacks, "m_DeleteStopsCallbacks");
        transfer.Align();
    }
};
// The three mode values, 7, 9 and 3, lie outside their enums, and the constraint bit 1 is the x
// freeze, so the rotation bit that the switch adds can be told from it. The four one-byte fields
// come first and fill four bytes, which leaves the integer aligned without an Align call. The
// struct also serves as a read target for what a body writes.
struct StoredRigidbody2DV1
{
    bool m_FixedAngle = true;
    uint8_t m_Interpolate = 7;
    uint8_t m_SleepingMode = 9;
    uint8_t m_CollisionDetection = 3;
    int32_t m_Constraints = 1;
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_FixedAngle, "m_FixedAngle");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Transfer(m_Constraints, "m_Constraints");
    }
};
// A rigid body's settings as stored, each outside the range the body keeps it in.
struct StoredRigidbody2DOutOfRange
{
    float m_Mass = 0.0f;
    float m_LinearDrag = -1.0f;
    float m_AngularDrag = -3.0f;
    float m_GravityScale = -1e9f;
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
    }
};
// One component is NaN and the other finite, which shows that a single bad component drops the
// whole centre: the offset becomes (0, 0), not (0, 2).
struct StoredBoxCollider2DV1
{
    Vector2f m_Center{std::numeric_limits<float>::quiet_NaN(), 2.0f};
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Center, "m_Center");
    }
};
} // namespace

// The library must call the engine's routines, or the module would silently run the library's rules.
TEST(Physics2DModule, EveryEngineRoutineTakesOverTheLibrarysCalls)
{
    // Null means that no routine was left unrun.
    EXPECT_EQ(FindBox2DRoutineNotRun(), nullptr);
}

using Physics2DSettingsTest = Physics2DFixture;

// A finite value outside its range moves to the nearest limit: 0 iterations become 1, a
// penetration of 5 becomes 1 and a rotation speed of 1e9 becomes 1e6. A value that is not finite
// has no nearest limit to trust and is replaced by the default.
TEST_F(Physics2DSettingsTest, ConsistencyKeepsEveryValueInItsRangeAndTakesNoNaN)
{
    m_Settings->velocityIterations = 0;
    m_Settings->positionIterations = -3;
    m_Settings->minPenetrationForPenalty = 5.0f;
    m_Settings->linearSleepTolerance = 0.0f;
    m_Settings->timeToSleep = kNaN;
    m_Settings->maxRotationSpeed = 1e9f;
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->velocityIterations, 1);
    EXPECT_EQ(m_Settings->positionIterations, 1);
    EXPECT_EQ(m_Settings->minPenetrationForPenalty, 1.0f);
    EXPECT_EQ(m_Settings->linearSleepTolerance, 1e-4f);
    EXPECT_EQ(m_Settings->timeToSleep, 0.5f) << "NaN takes the default";
    EXPECT_EQ(m_Settings->maxRotationSpeed, 1e6f);
    // The result is 360 and not the upper limit of 1e6, so an infinity is replaced by the default
    // before any clamping could turn it into a limit.
    m_Settings->maxRotationSpeed = kInfinity;
    m_Settings->minPenetrationForPenalty = -kInfinity;
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->maxRotationSpeed, 360.0f) << "so does an infinity";
    EXPECT_EQ(m_Settings->minPenetrationForPenalty, 0.01f);
}

// Every step runs the counts as they are: the read itself keeps them in 1 to 100, whether or not the
// load goes on to CheckConsistency.
TEST_F(Physics2DSettingsTest, TheReadKeepsTheIterationCountsInOneToAHundred)
{
    // The cases sit on both sides of each limit and at the ends of the integer range. The smallest
    // integer is written as a subtraction because 2147483648 does not fit an int, so negating that
    // literal would give a wider type.
    const struct
    {
        int32_t stored;
        int32_t kept;
    } cases[] = {{2147483647, 100}, {101, 100}, {100, 100}, {8, 8}, {1, 1}, {0, 1}, {-2147483647 - 1, 1}};
    auto* stored = static_cast<Physics2DSettings*>(Unregistered(Physics2DSettings::kClassID));
    auto* settings = static_cast<Physics2DSettings*>(Unregistered(Physics2DSettings::kClassID));
    stored->Reset();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        stored->velocityIterations = c.stored;
        stored->positionIterations = c.stored;
        ReadStored(*settings, *stored, "Physics2DSettings");
        EXPECT_EQ(settings->velocityIterations, c.kept);
        EXPECT_EQ(settings->positionIterations, c.kept);
        // The raw value is now written straight into the field, past the read, to show that
        // CheckConsistency applies the same limits on its own.
        settings->velocityIterations = c.stored;
        settings->CheckConsistency();
        EXPECT_EQ(settings->velocityIterations, c.kept);
    }
    DestroyObjectInstance(stored);
    DestroyObjectInstance(settings);
}

TEST_F(Physics2DSettingsTest, AStoredMatrixOfAnotherLengthIsCutOrPaddedWithCollidingRows)
{
    for (size_t stored : {size_t(0), size_t(3), size_t(40)})
    {
        SCOPED_TRACE(stored);
        m_Settings->layerCollisionMatrix.clear();
        // Every stored row is zero, a value that padding does not use, so the origin of a row can
        // be read from its content.
        for (size_t i = 0; i < stored; ++i)
            m_Settings->layerCollisionMatrix.push_back(0u);
        m_Settings->CheckConsistency();
        ASSERT_EQ(m_Settings->layerCollisionMatrix.size(), 32u);
        // Row 31 tells the cases apart. With 0 or 3 stored rows it is padding, with all bits set,
        // so layer 31 collides with layer 0. With 40 stored rows it is a stored zero that survives
        // the cut to 32, so the pair is ignored.
        EXPECT_EQ(m_Settings->layerCollisionMatrix[31], stored > 31 ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(m_Settings->GetIgnoreLayerCollision(31, 0), stored > 31);
    }
}

TEST_F(Physics2DSettingsTest, LayersOutsideTheMatrixLogAndCollide)
{
    // A set bit means that two layers collide. This row is 0xFFFFFFDF, with bit 5 clear, so the
    // pair (2, 5) is ignored while (2, 4) still collides.
    m_Settings->layerCollisionMatrix[2] = ~(1u << 5);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(2, 5));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(2, 4));
    // One call breaks the upper limit with its first argument and the other the lower limit with
    // its second. Each answers false, meaning that the layers collide, and logs one error, hence
    // the two expected messages.
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(0, -1));
    const std::vector<std::string> expected(
        2, "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
    EXPECT_EQ(m_Log.Messages(kLogTypeError), expected);
}

TEST_F(Physics2DSettingsTest, LoadingSetsGravityTheSkinRadiusAndWarnsOfFixedTuning)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 5.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    b2Body* body = Body(box)->GetBody();
    // The body is put to sleep by hand so that the two loads below can be told apart: one with
    // zero gravity must leave it asleep, one with a real gravity must wake it.
    body->SetAwake(false);
    m_Settings->gravity = Vector2f(0.0f, 0.0f);
    m_Settings->AfterLoad(0);
    EXPECT_FALSE(body->IsAwake()) << "no gravity leaves sleepers asleep";
    m_Settings->gravity = Vector2f(1.0f, -2.0f);
    m_Settings->minPenetrationForPenalty = 0.02f;
    m_Settings->AfterLoad(0);
    EXPECT_TRUE(body->IsAwake());
    EXPECT_EQ(Physics2DManager::GetWorld()->GetGravity(), b2Vec2(1.0f, -2.0f));
    // Gravity and the penetration setting can both change at run time, so neither has caused a
    // warning up to here.
    EXPECT_TRUE(m_Log.Messages(kLogTypeWarning).empty());
    // The skin radius goes into a polygon when it is built, so the size is changed to force a
    // rebuild; the fixture from before the load could not show the new 0.02.
    Box(box)->SetSize(Vector2f(2.0f, 2.0f));
    EXPECT_EQ(PolygonOf(Box(box)).m_radius, 0.02f);

    // The time to sleep cannot be tuned at run time, so a load with another value than the default
    // warns and names the stored field.
    m_Settings->timeToSleep = 3.0f;
    m_Settings->AfterLoad(0);
    ASSERT_EQ(m_Log.Messages(kLogTypeWarning).size(), 1u);
    EXPECT_NE(m_Log.Messages(kLogTypeWarning)[0].find("m_TimeToSleep"), std::string::npos);
}

TEST_F(Physics2DSettingsTest, TheFirstStoredFormsNamesReadIntoTodaysFields)
{
    auto* settings = static_cast<Physics2DSettings*>(Unregistered(Physics2DSettings::kClassID));
    settings->Reset();
    StoredSettingsV1 stored;
    ReadStored(*settings, stored, "Physics2DSettings");
    EXPECT_FALSE(settings->queriesHitTriggers);
    EXPECT_FALSE(settings->queriesStartInColliders);
    EXPECT_TRUE(settings->changeStopsCallbacks) << "m_DeleteStopsCallbacks is its first name";
    // The first form stores no matrix, yet the settings must come out of the read with all 32
    // rows, since the layer lookups index it by layer number.
    EXPECT_EQ(settings->layerCollisionMatrix.size(), 32u);
    DestroyObjectInstance(settings);
}

using Collider2DTest = Physics2DFixture;

// With a scale of (2, 3), the unit box at (1, 2) has half sizes of 1 and 1.5, so it spans 0 to 2
// in x and 0.5 to 3.5 in y. Having no rigid body, it is built on the ground body with its world
// position in the vertices, which is why an identity transform gives world bounds.
TEST_F(Collider2DTest, ABoxTakesItsTransformsScaleAndNeedsAnArea)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(1.0f, 2.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    box->GetTransform()->SetLocalScale(Vector3f(2.0f, 3.0f, 1.0f));
    const b2PolygonShape& polygon = PolygonOf(Box(box));
    EXPECT_EQ(Box(box)->GetFixtures()[0]->GetBody(), Physics2DManager::GetGroundBody());
    ASSERT_EQ(polygon.m_count, 4);
    b2AABB bounds;
    polygon.ComputeAABB(&bounds, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    // Box2D widens a polygon's bounds by its skin radius on each side, so the radius is taken off
    // again before comparing.
    const float skin = polygon.m_radius;
    EXPECT_NEAR(bounds.lowerBound.x + skin, 0.0f, 1e-6f) << "on the ground body with its world matrix";
    EXPECT_NEAR(bounds.lowerBound.y + skin, 0.5f, 1e-6f);
    EXPECT_NEAR(bounds.upperBound.x - skin, 2.0f, 1e-6f);
    EXPECT_NEAR(bounds.upperBound.y - skin, 3.5f, 1e-6f);
    EXPECT_EQ(Box(box)->GetFixtures()[0]->GetFriction(), 0.4f);
    EXPECT_EQ(Box(box)->GetFixtures()[0]->GetRestitution(), 0.0f);

    // A zero scale leaves the box without area. Such a collider keeps no fixture at all, and a
    // point at its very centre then misses it.
    box->GetTransform()->SetLocalScale(Vector3f(0.0f, 3.0f, 1.0f));
    EXPECT_TRUE(Box(box)->GetFixtures().empty());
    EXPECT_FALSE(Box(box)->OverlapPoint(Vector2f(1.0f, 2.0f)));
}

TEST_F(Collider2DTest, UnchangedValuesDoNotRebuildAndTinySizesAreRaised)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(), Vector2f(1.0f, 1.0f), false);
    const b2Fixture* fixture = Box(box)->GetFixtures()[0];
    // The offset differs from zero by less than the setter counts as a change, and the trigger
    // flag already has this value. Keeping the same fixture matters because a rebuild also
    // discards its contacts.
    Box(box)->SetOffset(Vector2f(1e-6f, 0.0f));
    Box(box)->SetIsTrigger(false);
    EXPECT_EQ(Box(box)->GetFixtures()[0], fixture) << "no rebuild";
    // Only x is below the smallest size: 0.00001 becomes 1e-4 while the 2 passes unchanged.
    Box(box)->SetSize(Vector2f(0.00001f, 2.0f));
    EXPECT_EQ(Box(box)->GetSize(), Vector2f(1e-4f, 2.0f));

    Box(box)->SetDensity(kNaN);
    Box(box)->CheckConsistency();
    EXPECT_EQ(Box(box)->GetDensity(), 1.0f);
}

TEST_F(Collider2DTest, AFullResetWithoutARendererKeepsTheBox)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(), Vector2f(3.0f, 2.0f), false);
    Box(box)->SetOffset(Vector2f(0.5f, -1.0f));
    // The game object has just a transform and the collider, so there is no renderer whose bounds
    // the full reset could take.
    Box(box)->ResetFull();
    EXPECT_EQ(Box(box)->GetSize(), Vector2f(3.0f, 2.0f));
    EXPECT_EQ(Box(box)->GetOffset(), Vector2f(0.5f, -1.0f));
}

// Each SetSize differs from the size before it, so it rebuilds the fixture, and the rebuild picks
// the density. Without auto mass the fixture gets 1, whatever the collider says, and the body
// keeps its own mass. With auto mass the collider's density counts: 2 by 1 at density 3 gives a
// mass of 6.
TEST_F(Collider2DTest, DensityCountsOnlyUnderAnAutoMassBody)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(), Vector2f(2.0f, 2.0f), true);
    Box(box)->SetDensity(3.0f);
    Box(box)->SetSize(Vector2f(1.0f, 1.0f));
    EXPECT_EQ(Box(box)->GetFixtures()[0]->GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ(Body(box)->GetBody()->GetMass(), 1.0f);
    Body(box)->SetUseAutoMass(true);
    Box(box)->SetSize(Vector2f(2.0f, 1.0f));
    EXPECT_EQ(Box(box)->GetFixtures()[0]->GetDensity(), 3.0f);
    EXPECT_FLOAT_EQ(Body(box)->GetBody()->GetMass(), 6.0f);
    EXPECT_FLOAT_EQ(Body(box)->GetMass(), 6.0f) << "m_Mass follows the auto mass";
}

TEST_F(Collider2DTest, AFirstFormCentreThatIsNotFiniteLoadsAsNoOffset)
{
    auto* box = static_cast<BoxCollider2D*>(Unregistered(BoxCollider2D::kClassID));
    box->Reset();
    StoredBoxCollider2DV1 stored;
    ReadStored(*box, stored, "BoxCollider2D");
    EXPECT_EQ(box->GetOffset(), Vector2f(0.0f, 0.0f));

    // The same object is read into again, this time with both components finite, so the first-form
    // centre is carried over to the offset.
    stored.m_Center = Vector2f(1.0f, 2.0f);
    ReadStored(*box, stored, "BoxCollider2D");
    EXPECT_EQ(box->GetOffset(), Vector2f(1.0f, 2.0f)) << "a finite centre is the offset";
    DestroyObjectInstance(box);
}

TEST(IsValidPolygon, AcceptsOnlyWhatBox2DTakes)
{
    // Points that nearly coincide are merged before the rest is judged, so four points can pass
    // with three left or fail with two. Nine points are one more than the eight vertices a Box2D
    // polygon holds. The collinear and the very thin shape have enough points but too little area.
    const struct
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    } cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"a close point is dropped", {{0, 0}, {1, 0}, {1, 1}, {1.001f, 1.001f}}, true},
        {"close points leave two", {{0, 0}, {0.001f, 0}, {1, 1}, {1.001f, 1}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"tiny area", {{0, 0}, {1, 0}, {1, 1e-7f}, {0, 1e-7f}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0.5f}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}}, false},
        {"non-finite", {{0, 0}, {kInfinity, 0}, {1, 1}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidPolygon(c.points.data(), int32_t(c.points.size())), c.valid) << c.name;
}

using Rigidbody2DTest = Physics2DFixture;

TEST_F(Rigidbody2DTest, TheBodysMassIsItsOwnAndTheInertiaTheShapesScaled)
{
    // For a solid box the inertia is mass * (w * w + h * h) / 12, so mass 5 and size 2 by 2 give 5
    // * 8 / 12, about 3.33. A trigger adds no mass, which leaves the inertia at 1 and the auto
    // mass at 1. The last case would weigh 0.00001 * 0.01 * 0.01 = 1e-9 and is raised to 1e-4; its
    // inertia of -1 marks it as not checked.
    const struct
    {
        const char* name;
        bool autoMass;
        bool trigger;
        float density;
        Vector2f size;
        float mass;
        float inertia;
    } cases[] = {
        {"fixed mass", false, false, 1.0f, {2, 2}, 5.0f, 5.0f * 8.0f / 12.0f},
        {"only a trigger", false, true, 1.0f, {1, 1}, 5.0f, 1.0f},
        {"auto mass, trigger", true, true, 1.0f, {1, 1}, 1.0f, 1.0f},
        {"auto mass clamps", true, false, 0.00001f, {0.01f, 0.01f}, 1e-4f, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvel::GameObject* box = MakeBox(c.name, Vector3f(), c.size, true);
        Rigidbody2D& body = *Body(box);
        // The mass is set before auto mass is switched on, because under auto mass the setter
        // refuses it with a warning.
        body.SetMass(5.0f);
        body.SetUseAutoMass(c.autoMass);
        Box(box)->SetDensity(c.density);
        // Setting an unchanged flag does not rebuild, so the flag goes to the opposite value
        // first. The second call is then a real change that rebuilds the fixture with the density
        // and recomputes the mass.
        Box(box)->SetIsTrigger(!c.trigger);
        Box(box)->SetIsTrigger(c.trigger);
        EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), c.mass);
        EXPECT_FLOAT_EQ(body.GetMass(), c.mass);
        if (c.inertia > 0.0f)
        {
            EXPECT_NEAR(body.GetBody()->GetInertia(), c.inertia, 1e-5f);
        }
    }
}

TEST_F(Rigidbody2DTest, SetMassUnderAutoMassWarnsAndKeepsTheMass)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(), Vector2f(1.0f, 1.0f), true);
    Body(box)->SetUseAutoMass(true);
    Body(box)->SetMass(7.0f);
    EXPECT_EQ(m_Log.Messages(kLogTypeWarning),
              std::vector<std::string>{"Mass cannot be set on the rigid-body when it is using auto-mass."});
    EXPECT_NE(Body(box)->GetMass(), 7.0f);
}

TEST_F(Rigidbody2DTest, ConsistencyRepairsOutOfRangeAndNonFiniteValues)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    // No CheckConsistency call follows, so the setters themselves do the repair: values that are
    // not finite take the default of 1, and 1e9 is cut to the limit of 1e6.
    body.SetMass(kNaN);
    EXPECT_EQ(body.GetMass(), 1.0f);
    body.SetGravityScale(kInfinity);
    EXPECT_EQ(body.GetGravityScale(), 1.0f);
    body.SetMass(1e9f);
    EXPECT_EQ(body.GetMass(), 1e6f);
}

// A body is made from the stored settings as soon as the component joins an active game object, whether or
// not the load ran CheckConsistency: it is made from them kept in range (Box2D refuses a negative damping).
TEST_F(Rigidbody2DTest, ABodyIsMadeOnlyFromSettingsInRange)
{
    // The game object starts with a transform alone, and the rigid body is read while it belongs
    // to no game object, so the out-of-range values are already in place when AddComponentInternal
    // makes the Box2D body.
    Orvel::GameObject* gameObject = CreateGameObject("Box", {"Transform"});
    auto* body = static_cast<Rigidbody2D*>(Make(Rigidbody2D::kClassID));
    body->Reset();
    StoredRigidbody2DOutOfRange stored;
    ReadStored(*body, stored, "Rigidbody2D");
    gameObject->AddComponentInternal(body);
    ASSERT_NE(body->GetBody(), nullptr);
    // Both negative drags become 0, the gravity scale of -1e9 is cut to -1e6 and the zero mass is
    // raised to 1e-4. The component must report the same mass as its Box2D body.
    EXPECT_EQ(body->GetBody()->GetLinearDamping(), 0.0f);
    EXPECT_EQ(body->GetBody()->GetAngularDamping(), 0.0f);
    EXPECT_EQ(body->GetBody()->GetGravityScale(), -1e6f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1e-4f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1e-4f);
}

TEST_F(Rigidbody2DTest, AFirstFormFixedAngleFreezesRotationAndBadEnumsTakeTheirDefaults)
{
    auto* body = static_cast<Rigidbody2D*>(Unregistered(Rigidbody2D::kClassID));
    body->Reset();
    StoredRigidbody2DV1 stored;
    ReadStored(*body, stored, "Rigidbody2D");
    // The stored constraints hold the x freeze alone; the rotation freeze comes from the old
    // switch, so the read joins the two.
    EXPECT_EQ(body->GetConstraints(), Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezeRotation);
    body->CheckConsistency();
    EXPECT_EQ(body->GetInterpolation(), Rigidbody2D::kInterpolateNone) << "7 is no mode";
    // The sleeping and collision modes are checked by writing the body out and reading them back
    // under their stored names. The struct starts with 9 and 3, so the 1 and 0 found afterwards
    // must come from the body.
    StoredRigidbody2DV1 written;
    ReadStored(written, *body, "Rigidbody2D");
    EXPECT_EQ(written.m_SleepingMode, 1) << "9 is no mode";
    EXPECT_EQ(written.m_CollisionDetection, 0) << "3 is no mode";

    // The switch decides the rotation bit both ways: when false, it removes a bit that the stored
    // constraints had set.
    stored.m_FixedAngle = false;
    stored.m_Constraints = Rigidbody2D::kFreezeRotation;
    ReadStored(*body, stored, "Rigidbody2D");
    EXPECT_EQ(body->GetConstraints(), 0) << "a false switch clears the stored bit";
    DestroyObjectInstance(body);
}

TEST_F(Rigidbody2DTest, FrozenAxesPinTheCentreOfMassAndFollowIt)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 3.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    // Each frozen axis has a joint of its own, index 0 for x and 1 for y.
    body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY);
    ASSERT_NE(body.GetConstraintJoint(0), nullptr);
    ASSERT_NE(body.GetConstraintJoint(1), nullptr);
    // Fifty steps are one second, in which a free body would fall about 5 units, so staying within
    // 0.001 of y = 3 shows that the joint holds.
    Step(50);
    EXPECT_NEAR(body.GetBody()->GetWorldCenter().y, 3.0f, 1e-3f);
    // Moving the box by 1 within its body shifts the centre of mass. The joint has to be anchored
    // there anew, or it would pin a point beside the centre and let the body swing about it.
    Box(box)->SetOffset(Vector2f(1.0f, 0.0f));
    EXPECT_NEAR(body.GetConstraintJoint(0)->GetAnchorB().x, body.GetBody()->GetWorldCenter().x, 1e-5f);
}

TEST_F(Rigidbody2DTest, AScriptMoveTeleportsAndKinematicClearsVelocities)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 3.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    // A few steps of falling give the body a linear velocity, so the zero checked at the end is
    // not the one it started with.
    Step(5);
    box->GetTransform()->SetPosition(Vector3f(4.0f, 8.0f, 0.0f));
    // No step runs in between: the transform change reaches the body at once and lands exactly on
    // the new position.
    EXPECT_EQ(body.GetBody()->GetPosition(), b2Vec2(4.0f, 8.0f));
    body.GetBody()->SetAngularVelocity(2.0f);
    body.SetIsKinematic(true);
    EXPECT_EQ(body.GetBody()->GetType(), b2_kinematicBody);
    EXPECT_EQ(body.GetBody()->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f);
}

using Physics2DManagerTest = Physics2DFixture;

// Free fall with the engine's step: y = y0 - g dt^2 n(n+1)/2 after n steps.
TEST_F(Physics2DManagerTest, AFallingBodyFollowsTheSolversIntegration)
{
    // The solver updates the velocity before the position, so the first step already falls by g
    // dt^2 = 9.81 * 0.0004 = 0.003924, and step n adds n times that. After 30 steps the sum is 465
    // times as much, about 1.82. Box2D knows no z, so the transform's own 3 must survive each
    // write.
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 10.0f, 3.0f), Vector2f(1.0f, 1.0f), true);
    for (int32_t n = 1; n <= 30; ++n)
    {
        Step(1);
        const Vector3f position = box->GetTransform()->GetPosition();
        EXPECT_NEAR(position.y, 10.0f - 9.81f * 0.0004f * float(n * (n + 1)) / 2.0f, 1e-4f) << n;
        EXPECT_EQ(position.z, 3.0f);
    }
}

// The step a body falls asleep in still moves it (position correction): that pose is written,
// later ones are not.
TEST_F(Physics2DManagerTest, TheStepABodyFallsAsleepInIsWrittenAndNoLaterOne)
{
    // The ground's top is at y = 0. Five boxes drop from growing heights into one stack, and the
    // loop leaves box pointing at the highest, which other bodies settling below it can still move
    // late.
    MakeBox("Ground", Vector3f(0.0f, -0.5f, 0.0f), Vector2f(20.0f, 1.0f), false);
    Orvel::GameObject* box = nullptr;
    for (float y : {2.0f, 4.0f, 6.0f, 8.0f, 10.0f})
        box = MakeBox("Box", Vector3f(0.0f, y, 0.0f), Vector2f(1.0f, 1.0f), true);
    b2Body& body = *Body(box)->GetBody();
    int32_t steps = 0;
    for (; body.IsAwake() && steps < 500; ++steps)
        Step(1);
    ASSERT_FALSE(body.IsAwake());
    const Vector3f resting = box->GetTransform()->GetPosition();
    // The comparison is exact, because a transform left one step behind would differ by just a
    // tiny correction.
    EXPECT_EQ(resting.x, body.GetPosition().x);
    EXPECT_EQ(resting.y, body.GetPosition().y) << "asleep after " << steps << " steps";

    // SetTransform moves a Box2D body without waking it. The body now differs from its transform
    // while asleep, so a write of sleeping bodies would carry the box to (3, 3).
    body.SetTransform(b2Vec2(3.0f, 3.0f), 0.0f);
    ASSERT_FALSE(body.IsAwake());
    Step(2);
    EXPECT_EQ(box->GetTransform()->GetPosition(), resting) << "a sleeping body is not written";
}

TEST_F(Physics2DManagerTest, ATiltAboutXStaysAndOnlyTheTwistFollowsTheBody)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    // The tilt of half a radian about x is something a 2D body cannot represent, so writing back
    // the body's angle alone would flatten it.
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.5f);
    box->GetTransform()->SetRotation(tilt);
    Body(box)->GetBody()->SetAngularVelocity(1.0f);
    Step(10);
    const Quaternionf rotation = box->GetTransform()->GetRotation();
    EXPECT_NEAR(ZAngleOf(rotation), Body(box)->GetBody()->GetAngle(), 1e-4f);
    // A turn about z leaves the z component of a rotated z axis unchanged, so that component
    // depends on the tilt alone and must stay at cos(0.5), about 0.878.
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(up.z, std::cos(0.5f), 1e-4f) << "the tilt about x is kept";
}

TEST_F(Physics2DManagerTest, DeepBodiesShareTheLastListAndParentsComeFirst)
{
    Orvel::GameObject* parent = MakeBox("Parent", Vector3f(), Vector2f(1.0f, 1.0f), true);
    Orvel::GameObject* child = MakeBox("Child", Vector3f(), Vector2f(1.0f, 1.0f), true);
    // Parenting alone has to move the child's body from list 0 to list 1; no step runs before the
    // lists are read.
    child->GetTransform()->SetParentWithFlags(parent->GetTransform(), kKeepLocalValues);
    EXPECT_EQ(Manager().GetDepthList(0), std::vector<Rigidbody2D*>{Body(parent)});
    EXPECT_EQ(Manager().GetDepthList(1), std::vector<Rigidbody2D*>{Body(child)});

    Orvel::GameObject* chain = CreateGameObject("Chain", {"Transform"});
    // The root has depth 0 and each link adds one, so chain ends at depth 63. First hangs below it
    // at depth 64, while Second hangs below its parent and has depth 63. Both land on list 63,
    // which takes every depth from 63 up and keeps the bodies in the order they joined.
    for (int32_t depth = 1; depth < 64; ++depth)
    {
        Orvel::GameObject* link = CreateGameObject("Link", {"Transform"});
        link->GetTransform()->SetParentWithFlags(chain->GetTransform(), kKeepLocalValues);
        chain = link;
    }
    Orvel::GameObject* first = MakeBox("First", Vector3f(), Vector2f(1.0f, 1.0f), true);
    first->GetTransform()->SetParentWithFlags(chain->GetTransform(), kKeepLocalValues);
    Orvel::GameObject* second = MakeBox("Second", Vector3f(), Vector2f(1.0f, 1.0f), true);
    second->GetTransform()->SetParentWithFlags(chain->GetTransform()->GetParent(), kKeepLocalValues);
    EXPECT_EQ(Manager().GetDepthList(63), (std::vector<Rigidbody2D*>{Body(first), Body(second)}));
}

// An asset bundle unloading its scene objects deletes them without deactivating them: their bodies and
// fixtures leave the world on the main thread, whichever of a game object's components goes first.
TEST_F(Physics2DManagerTest, ObjectsDeletedWithoutDeactivationLeaveTheWorld)
{
    // Each round builds the same scene and deletes it in the opposite order, as the fixtures can
    // go either before the body that holds them or together with it.
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "colliders before bodies" : "bodies before colliders");
        Orvel::GameObject* ground =
            MakeBox("Ground", Vector3f(0.0f, -0.5f, 0.0f), Vector2f(20.0f, 1.0f), false);
        Orvel::GameObject* doomed =
            MakeBox("Doomed", Vector3f(-3.0f, 0.5f, 0.0f), Vector2f(1.0f, 1.0f), true);
        Orvel::GameObject* part = MakeBox("Part", Vector3f(-2.0f, 0.5f, 0.0f), Vector2f(1.0f, 1.0f), false);
        part->GetTransform()->SetParentWithFlags(doomed->GetTransform(), 0);
        Orvel::GameObject* survivor =
            MakeBox("Survivor", Vector3f(3.0f, 0.5f, 0.0f), Vector2f(1.0f, 1.0f), true);
        Step(25);
        // Part has a collider but no rigid body, so its fixture sits on Doomed's Box2D body.
        // Deleting Doomed therefore also affects a collider of another game object.
        ASSERT_EQ(Box(part)->GetAttachedRigidbody(false), Body(doomed));
        const float resting = survivor->GetTransform()->GetPosition().y;

        std::vector<int32_t> ids;
        // Each game object's ID is followed by those of its components, with the rigid body ahead
        // of the collider. Reversing the whole list puts the colliders first.
        for (Orvel::GameObject* gameObject : {ground, doomed, part})
        {
            ids.push_back(gameObject->GetInstanceID());
            for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                ids.push_back(gameObject->GetComponentAtIndex(i)->GetInstanceID());
        }
        if (reversed)
            std::reverse(ids.begin(), ids.end());
        DeleteObjectsByInstanceID(ids.data(), ids.size());

        b2World& world = *Physics2DManager::GetWorld();
        ASSERT_EQ(world.GetBodyCount(), 2) << "the ground body and the survivor's";
        // Ground has no rigid body, so its fixture was on the shared ground body, which outlives
        // it; the fixture must have been removed by itself.
        ASSERT_EQ(Physics2DManager::GetGroundBody()->GetFixtureList(), nullptr);
        ASSERT_EQ(Manager().GetDepthList(0), std::vector<Rigidbody2D*>{Body(survivor)});
        // Ten steps of free fall cover 0.003924 * 55, about 0.22, well past the 0.1 asked for. A
        // ground fixture left behind, or a survivor left asleep on nothing, would fail here.
        Step(10);
        EXPECT_LT(survivor->GetTransform()->GetPosition().y, resting - 0.1f) << "nothing holds it up";
        // The survivor goes too, so the next round starts from the ground body alone and its count
        // of two holds again.
        DestroyObjectImmediate(survivor, false);
    }
}

TEST_F(Physics2DManagerTest, InterpolationClampsToTheTwoStepPoses)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    box->GetTransform()->SetPosition(Vector3f(0.0f, 10.0f, 0.0f)); // joins the list on the next step
    Step(3);
    Step(1);
    ASSERT_TRUE(body.IsInterpolationValid());
    const float previous = body.previousStepPose.position.y;
    const float last = body.lastStepPose.position.y;
    // The step poses must differ, or the check below would pass whichever of them was written.
    ASSERT_NE(previous, last);
    // The clocks stand still here: no time since the step, so the pose is the previous one.
    Manager().DynamicUpdate();
    EXPECT_FLOAT_EQ(box->GetTransform()->GetPosition().y, previous);
}

TEST_F(Physics2DManagerTest, AnInactiveBodyIsSkippedAndKeepsItsPendingVelocities)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 5.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    // Turning by 0.5 within one step of 0.02 is done as an angular velocity of 25 with the damping
    // at zero, so that the solver reaches the angle undiminished. The body's own velocity and
    // damping are put back after the step that carries out the turn.
    body.MoveRotation(0.5f);
    // A disabled body is not moved by the solver. Putting its velocities back after this step
    // would lose the turn, so it has to stay pending until the body takes part again.
    body.GetBody()->SetEnabled(false);
    Step(1);
    EXPECT_EQ(box->GetTransform()->GetPosition(), Vector3f(0.0f, 5.0f, 0.0f)) << "not written";
    EXPECT_FLOAT_EQ(body.GetBody()->GetAngularVelocity(), 0.5f / 0.02f) << "the turn is still pending";
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.0f);

    body.GetBody()->SetEnabled(true);
    Step(1);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 0.5f, 1e-5f);
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f) << "the velocity before the turn is back";
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.05f);
}

TEST_F(Physics2DManagerTest, ExtrapolationMovesByTheVelocityAndTurnsOnlyWithAnAngularOne)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    // Without gravity the velocity stays at 2, so 0.01 s beyond the last step adds exactly 0.02 to
    // x.
    body.SetGravityScale(0.0f);
    body.SetInterpolation(Rigidbody2D::kExtrapolate);
    box->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.3f));
    body.GetBody()->SetLinearVelocity(b2Vec2(2.0f, 0.0f));
    Step(2);
    m_Time->BeginFrame(0.01); // 0.01 s past the last fixed step
    Manager().DynamicUpdate();
    EXPECT_FLOAT_EQ(box->GetTransform()->GetPosition().x, body.lastStepPose.position.x + 0.02f);
    // The rotation is compared exactly: with no angular velocity it must be the step's own
    // rotation and not one rebuilt from an angle, which would pick up rounding.
    EXPECT_EQ(box->GetTransform()->GetRotation(), body.lastStepPose.rotation) << "no angular velocity";

    // The clock still stands at 0.01 s and no step follows, so the last step pose is the same as
    // before. The second update starts from that pose, not from the transform the first one wrote,
    // and therefore turns by 1 * 0.01 in total.
    body.GetBody()->SetAngularVelocity(1.0f);
    Manager().DynamicUpdate();
    EXPECT_NEAR(ZAngleOf(box->GetTransform()->GetRotation()), ZAngleOf(body.lastStepPose.rotation) + 0.01f,
                1e-5f);
}

TEST_F(Physics2DManagerTest, AMoveUnderATenThousandthDoesNotTeleportAnInterpolatingBody)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Rigidbody2D& body = *Body(box);
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    box->GetTransform()->SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    Step(4);
    ASSERT_TRUE(body.IsInterpolationValid());
    const b2Vec2 before = body.GetBody()->GetPosition();
    const Vector3f written = box->GetTransform()->GetPosition();
    // The shift of 0.00005 is below the limit of 0.0001, so the body stays where the solver put it
    // and both step poses remain usable.
    box->GetTransform()->SetPosition(written + Vector3f(5e-5f, 0.0f, 0.0f));
    EXPECT_EQ(body.GetBody()->GetPosition(), before) << "a small move is the interpolation's own";
    EXPECT_TRUE(body.IsInterpolationValid());

    // The shift of 0.001 is above the limit. The body takes the new position, and its step poses
    // are dropped, because blending from them would slide the box back across the jump.
    box->GetTransform()->SetPosition(written + Vector3f(1e-3f, 0.0f, 0.0f));
    EXPECT_EQ(body.GetBody()->GetPosition().x, written.x + 1e-3f) << "a larger one teleports";
    EXPECT_FALSE(body.IsInterpolationValid());
}

TEST_F(Physics2DManagerTest, AnEmptyWorldStartsAfreshWithTheSettingsGravity)
{
    // Writing the field alone does not reach the world, as no AfterLoad runs here, so the new
    // gravity can come just from the refresh.
    m_Settings->gravity = Vector2f(0.0f, -3.0f);
    b2Body* ground = Physics2DManager::GetGroundBody();
    RefreshEmptyPhysics2DWorld();
    EXPECT_EQ(Physics2DManager::GetWorld()->GetGravity(), b2Vec2(0.0f, -3.0f));
    EXPECT_EQ(Physics2DManager::GetWorld()->GetBodyCount(), 1);
    (void)ground;

    // This box has no rigid body, so its fixture hangs on the ground body and the world still
    // counts a single body. The refresh therefore cannot judge emptiness by the body count;
    // replacing the world would take the fixture away from a live collider.
    MakeBox("Survivor", Vector3f(), Vector2f(1.0f, 1.0f), false);
    b2World* world = Physics2DManager::GetWorld();
    m_Settings->gravity = Vector2f(0.0f, -1.0f);
    RefreshEmptyPhysics2DWorld();
    EXPECT_EQ(Physics2DManager::GetWorld(), world) << "a world that holds anything goes on";
}

using Physics2DQueriesTest = Physics2DFixture;

TEST_F(Physics2DQueriesTest, APointFindsTheNearestDepthFirstAndHonoursTriggersAndRanges)
{
    // The boxes cover the same area and differ in z alone. The lower z is the nearer one, so Front
    // at -1 wins over Back at 0 whenever both qualify.
    Orvel::GameObject* back = MakeBox("Back", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f), false);
    Orvel::GameObject* front = MakeBox("Front", Vector3f(0.0f, 0.0f, -1.0f), Vector2f(2.0f, 2.0f), false);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.5f, 0.5f), -1, -kInfinity, kInfinity), Box(front));
    // The limits are given the wrong way round and are put in order, so the range is -0.5 to 5,
    // which leaves out Front at -1.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.5f, 0.5f), -1, 5.0f, -0.5f), Box(back))
        << "(5, -0.5) is (-0.5, 5)";
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(3.0f, 0.5f), -1, -kInfinity, kInfinity), nullptr);

    Box(front)->SetIsTrigger(true);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.5f, 0.5f), -1, -kInfinity, kInfinity), Box(front));
    m_Settings->queriesHitTriggers = false;
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.5f, 0.5f), -1, -kInfinity, kInfinity), Box(back));
    // The mask has one bit per layer: -1 accepts all of them, while 2 stands for layer 1 alone and
    // misses both boxes on layer 0.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.5f, 0.5f), 2, -kInfinity, kInfinity), nullptr)
        << "layer 0 masked";
}

TEST_F(Physics2DQueriesTest, RaysReportStartingCollidersFirstAndInfiniteFractionsAsDistances)
{
    Orvel::GameObject* start = MakeBox("Start", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f), false);
    Orvel::GameObject* wall = MakeBox("Wall", Vector3f(10.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f), false);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The direction has length 2, yet distances come out in world units, so it is normalized
    // before use. The ray begins inside Start, which is therefore listed as well as the wall.
    ASSERT_EQ(
        Manager().RaycastAll(Vector2f(), Vector2f(2.0f, 0.0f), -1, 0, hits, kInfinity, -kInfinity, kInfinity),
        2);
    EXPECT_EQ(hits[0].collider, Box(start));
    // A collider that holds the origin has no entry point, so it reports zero for fraction and
    // distance and the reversed ray direction as its normal.
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1.0f, 0.0f));
    EXPECT_EQ(hits[1].collider, Box(wall));
    // The wall is centred at 10 with a half width of 1, so its near face is 9 away. An infinite
    // ray has no length to take a fraction of, so the fraction carries the distance.
    EXPECT_NEAR(hits[1].distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hits[1].fraction, hits[1].distance, 1e-2f);

    RaycastHit2D one[1];
    // With no room the query returns 0, although this ray of length 20 starts in one box and
    // reaches the other.
    EXPECT_EQ(
        Manager().Raycast(Vector2f(), Vector2f(1.0f, 0.0f), -1, 0, one, 0, 20.0f, -kInfinity, kInfinity), 0);
}

// Queries into the caller's buffer through one collider more than it holds: the nearest fill it and the
// record past it is left alone.
TEST_F(Physics2DQueriesTest, ABufferedQueryWritesNoMoreThanItsRoom)
{
    constexpr int32_t kRoom = 3;
    std::vector<Collider2D*> boxes;
    // The bound is inclusive, which makes four boxes, at x = 0, 3, 6 and 9, for a room of three.
    for (int32_t i = 0; i <= kRoom; ++i)
        boxes.push_back(
            Box(MakeBox("Box", Vector3f(3.0f * float(i), 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false)));
    const struct
    {
        const char* what;
        std::function<int32_t(RaycastHit2D*)> query;
    } queries[] = {
        {"ray",
         [](RaycastHit2D* hits)
         {
             return Manager().Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, 0, hits, kRoom, 100.0f,
                                      -kInfinity, kInfinity);
         }},
        {"circle",
         [](RaycastHit2D* hits)
         {
             return Manager().CircleCast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, hits, kRoom, 0.25f,
                                         100.0f, -kInfinity, kInfinity);
         }},
    };
    for (const auto& q : queries)
    {
        SCOPED_TRACE(q.what);
        RaycastHit2D hits[kRoom + 1];
        // The sevens and the null collider are values that no hit in this scene would give, so any
        // write into the fourth record shows.
        const RaycastHit2D untouched{Vector2f(7.0f, 7.0f), Vector2f(), Vector2f(), 7.0f, 7.0f, nullptr};
        hits[kRoom] = untouched;
        ASSERT_EQ(q.query(hits), kRoom);
        // The three records must be the boxes at 0, 3 and 6: with too little room the farthest hit
        // is the one left out, not whichever was found last.
        for (int32_t i = 0; i < kRoom; ++i)
            EXPECT_EQ(hits[i].collider, boxes[size_t(i)]) << i;
        EXPECT_EQ(hits[kRoom].collider, nullptr);
        EXPECT_EQ(hits[kRoom].distance, 7.0f) << "the record past the room";
    }
}

// A depth range takes colliders at either of its ends; one just outside an end is passed over.
TEST_F(Physics2DQueriesTest, CollidersAtEitherEndOfTheDepthRangeAreFound)
{
    // The range tested is -2 to 3. Two boxes lie exactly on its ends and two lie 0.001 outside.
    // They stand 4 apart in x, so a ray meets each of them and no box can hide another.
    Orvel::GameObject* low = MakeBox("Low", Vector3f(0.0f, 0.0f, -2.0f), Vector2f(1.0f, 1.0f), false);
    Orvel::GameObject* high = MakeBox("High", Vector3f(4.0f, 0.0f, 3.0f), Vector2f(1.0f, 1.0f), false);
    MakeBox("Below", Vector3f(8.0f, 0.0f, -2.001f), Vector2f(1.0f, 1.0f), false);
    MakeBox("Above", Vector3f(12.0f, 0.0f, 3.001f), Vector2f(1.0f, 1.0f), false);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(
        Manager().RaycastAll(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, 0, hits, 100.0f, -2.0f, 3.0f),
        2);
    // Hits are ordered along the ray and not by depth; Low comes first because it stands at x = 0
    // and High at x = 4.
    EXPECT_EQ(hits[0].collider, Box(low));
    EXPECT_EQ(hits[1].collider, Box(high));
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.0f, 0.0f), -1, -2.0f, 3.0f), Box(low));
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(4.0f, 0.0f), -1, -2.0f, 3.0f), Box(high));
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(8.0f, 0.0f), -1, -2.0f, 3.0f), nullptr);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(12.0f, 0.0f), -1, -2.0f, 3.0f), nullptr);
    RaycastHit2D circle[2];
    ASSERT_EQ(Manager().CircleCast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, circle, 2, 0.25f, 100.0f,
                                   -2.0f, 3.0f),
              2);
    EXPECT_EQ(circle[0].collider, Box(low));
    EXPECT_EQ(circle[1].collider, Box(high));
}

TEST_F(Physics2DQueriesTest, ARayAcrossTwoFixturesOfOneColliderHitsItOnceAtTheNearer)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(), Vector2f(1.0f, 1.0f), false);
    // The second shape spans 2.5 to 3.5 in x, apart from the collider's own -0.5 to 0.5.
    // CreateFixtures adds it to the existing fixture instead of replacing that one, which gives a
    // single collider with two places to hit.
    b2PolygonShape second;
    second.SetAsBox(0.5f, 0.5f, b2Vec2(3.0f, 0.0f), 0.0f);
    dynamic_array<const void*> shapes(kMemTempAlloc);
    shapes.push_back(&second);
    b2FixtureDef def;
    Box(box)->CreateFixtures(Matrix4x4f(), def, Physics2DManager::GetGroundBody(), &shapes);
    ASSERT_EQ(Box(box)->GetFixtures().size(), 2u);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // From x = -5 the ray meets the fixtures at 4.5 and 7.5. Both belong to one collider, so they
    // make one record with the smaller distance.
    ASSERT_EQ(Manager().RaycastAll(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, 0, hits, kInfinity,
                                   -kInfinity, kInfinity),
              1);
    EXPECT_EQ(hits[0].collider, Box(box));
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f) << "the nearer fixture's hit";
}

TEST_F(Physics2DQueriesTest, CameraRaysAndCircleCasts)
{
    Orvel::GameObject* box = MakeBox("Box", Vector3f(0.0f, 0.0f, 5.0f), Vector2f(2.0f, 2.0f), false);
    RaycastHit2D hit;
    // The ray travels along z from -10 and meets the box's plane at z = 5 after 15 units, at the
    // point (0.5, 0.5) inside the box.
    EXPECT_TRUE(Manager().GetRayIntersection(Ray{Vector3f(0.5f, 0.5f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)},
                                             -1, hit, kInfinity));
    EXPECT_EQ(hit.collider, Box(box));
    EXPECT_NEAR(hit.distance, 15.0f, 1e-4f);
    EXPECT_EQ(Manager().GetHitGameObject(hit), box);
    // This ray lies in the box's own plane and passes through its area, but it never crosses the
    // plane at a single point and so counts as a miss.
    EXPECT_FALSE(Manager().GetRayIntersection(Ray{Vector3f(-5.0f, 0.5f, 5.0f), Vector3f(1.0f, 0.0f, 0.0f)},
                                              -1, hit, kInfinity))
        << "parallel to the plane";

    RaycastHit2D circle[1];
    // A radius of 1e-4 is too small to cast: the query finds nothing, although the path leads
    // straight into the box.
    EXPECT_EQ(Manager().CircleCast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, circle, 1, 1e-4f, 10.0f,
                                   -kInfinity, kInfinity),
              0);
    ASSERT_EQ(Manager().CircleCast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, circle, 1, 0.5f, 10.0f,
                                   -kInfinity, kInfinity),
              1);
    // The box's left face is at x = -1, so a circle of radius 0.5 touches it with its centre at
    // -1.5. The tolerance of 0.02 leaves space for the skin around the shapes.
    EXPECT_NEAR(circle[0].centroid.x, -1.5f, 0.02f);
    EXPECT_NEAR(circle[0].normal.x, -1.0f, 1e-4f);

    // Room for one record: the batch stops there.
    const CircleCast2D casts[] = {{1, Vector3f(-5, 0, 0), Vector3f(5, 0, 0), 0.5f},
                                  {2, Vector3f(-5, 0.5f, 0), Vector3f(5, 0.5f, 0), 0.5f}};
    // Both casts would hit the box. The identifier is the caller's own number, copied into the
    // result to tell which cast it belongs to, and the owner is the collider's instance ID, not
    // the game object's.
    CircleCast2DResult results[1];
    EXPECT_EQ(Manager().CircleCastBatch(casts, 2, results, -1, 1), 1);
    EXPECT_EQ(results[0].identifier, 1);
    EXPECT_EQ(results[0].ownerInstanceID, Box(box)->GetInstanceID());
}
