/*
 * Casts rays and segments at small sets of boxes through the IRaycast interface and checks which
 * collider is hit and where. Tests place boxes on an axis, so each expected distance follows from
 * a box centre minus its half size of 0.5. Single rays give the closest hit, RaycastAll appends
 * every hit to an array, and RaycastSegments packs one result per segment that hit. Apart from the
 * falling box, scenes are queried without a simulation step, so moving or changing a collider must
 * show in the next cast.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/HeightField.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Rigidbody.h"

#include <limits>
#include <set>
#include <string>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsRaycastTest : public PhysicsSceneFixture
{
protected:
    // The position is the centre of the box, which reaches 0.5 to each side: a box at z 5 is first
    // met at z 4.5 by a ray going forward.
    static BoxCollider* At(const char* name, const Vector3f& position, bool trigger = false,
                           int32_t layer = 0)
    {
        BoxCollider* box = MakeBox(name);
        TransformOf(*box).SetLocalPosition(position);
        box->SetIsTrigger(trigger);
        box->GetGameObject()->SetLayer(layer);
        return box;
    }
    static Ray Along(const Vector3f& origin, const Vector3f& direction) { return Ray{origin, direction}; }
    static const char* NameOf(const RaycastHit& hit)
    {
        // A hit stores its collider as an untyped pointer, so it is cast back here; a hit without
        // one gives an empty name.
        return hit.collider != nullptr ? static_cast<Collider*>(hit.collider)->GetGameObject()->GetName()
                                       : "";
    }
    static IRaycast& Casts() { return *GetIRaycast(); }
};

TEST_F(PhysicsRaycastTest, RayCases)
{
    // Seen along +z, the near faces stand at -0.5, 4.5, 9.5 and 14.5. The expected distances in
    // the table are these less the origin's z: from 7.5 the trigger is 2 away and the box on layer
    // 31 is 7 away.
    At("A", Vector3f(0, 0, 0));
    At("B", Vector3f(0, 0, 5));
    At("Trigger", Vector3f(0, 0, 10), true);
    At("Layer31", Vector3f(0, 0, 15), false, 31);
    const Vector3f forward(0, 0, 1);
    const struct
    {
        const char* what;
        Vector3f origin;
        float distance;
        uint32_t mask;
        int32_t mode;
        bool queriesHitTriggers;
        const char* hit; // "" for none
        float at;
    } cases[] = {
        {"infinite distance", {0, 0, -1e6f}, kInfinity, ~0u, 0, true, "A", 1e6f - 0.5f},
        {"short of the first box", {0, 0, -10}, 9, ~0u, 0, true, "", 0},
        {"starting inside a box skips it", {0, 0, 0}, kInfinity, ~0u, 0, true, "B", 4.5f},
        {"mode 0 hits triggers as the settings say", {0, 0, 7.5f}, kInfinity, ~0u, 0, true, "Trigger", 2},
        {"mode 0 without trigger hits", {0, 0, 7.5f}, kInfinity, ~0u, 0, false, "Layer31", 7},
        {"mode 1 ignores triggers", {0, 0, 7.5f}, kInfinity, ~0u, 1, true, "Layer31", 7},
        {"mode 2 hits them", {0, 0, 7.5f}, kInfinity, ~0u, 2, false, "Trigger", 2},
        {"another mode acts as 0", {0, 0, 7.5f}, kInfinity, ~0u, 7, false, "Layer31", 7},
        {"layer 31 needs bit 31", {0, 0, 12}, kInfinity, 0x7FFFFFFFu, 0, true, "", 0},
        {"bit 31 set", {0, 0, 12}, kInfinity, 0x80000000u, 0, true, "Layer31", 2.5f},
        {"mask 0 hits nothing", {0, 0, -10}, kInfinity, 0, 0, true, "", 0},
    };
    // The boxes stay the same for all cases; only the manager's trigger setting changes, and it is
    // set anew each time so that no case depends on the one before. Modes 1 and 2 are paired with
    // the setting that says the opposite, which shows that they override it.
    for (const auto& c : cases)
    {
        GetPhysicsManager().SetQueriesHitTriggers(c.queriesHitTriggers);
        RaycastHit hit;
        const bool found = Casts().Raycast(Along(c.origin, forward), c.mask, c.mode, &hit, c.distance);
        // An empty expected name stands for a miss, so the first character tells whether a hit is
        // due.
        EXPECT_EQ(found, c.hit[0] != 0) << c.what;
        if (!found)
            continue;
        EXPECT_STREQ(NameOf(hit), c.hit) << c.what;
        // The tolerance grows with the distance because a float near 1e6 has steps of 0.0625. The
        // far case gets about 1 unit of room, while a hit at 2 has to be right to about 1e-4.
        EXPECT_NEAR(hit.distance, c.at, c.at * 1e-6f + 1e-4f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-5) << c.what;
        EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu) << "a box has no face: " << c.what;
    }
}

TEST_F(PhysicsRaycastTest, CollidersOfABodyThatDetectsNoCollisionsAreInvisible)
{
    BoxCollider* box = MakeBox("Body", {"Transform", "Rigidbody", "BoxCollider"});
    TransformOf(*box).SetLocalPosition(Vector3f(0, 5, 0));
    At("Ground", Vector3f(0, -1, 0));
    // The ray comes down through the body at y 5 and then the ground box at y -1, so whatever
    // hides the body uncovers the ground.
    const Ray down = Along(Vector3f(0, 20, 0), Vector3f(0, -1, 0));
    RaycastHit hit;
    ASSERT_TRUE(Casts().Raycast(down, ~0u, 0, &hit, kInfinity));
    EXPECT_STREQ(NameOf(hit), "Body");
    EXPECT_EQ(Casts().GetHitGameObject(hit), box->GetGameObject());
    static_cast<Rigidbody*>(box->GetGameObject()->FindComponentOfClass(Rigidbody::kClassID))
        ->SetDetectCollisions(false);
    // The same ray with no step in between: switching detection off has to reach the queries
    // immediately.
    ASSERT_TRUE(Casts().Raycast(down, ~0u, 0, &hit, kInfinity));
    EXPECT_STREQ(NameOf(hit), "Ground");
}

TEST_F(PhysicsRaycastTest, TheHitGameObjectIsTheBodysForAChildCollider)
{
    BoxCollider* body = MakeBox("Body", {"Transform", "Rigidbody", "BoxCollider"});
    // At x 3 the child is clear of the body's own box, which ends at x 0.5, so the downward ray
    // can meet only the child.
    BoxCollider* child = At("Child", Vector3f(3, 0, 0));
    TransformOf(*child).SetParentWithFlags(&TransformOf(*body), 0);
    RaycastHit hit;
    ASSERT_TRUE(Casts().Raycast(Along(Vector3f(3, 10, 0), Vector3f(0, -1, 0)), ~0u, 0, &hit, kInfinity));
    EXPECT_EQ(hit.collider, child);
    // The collider and the game object of one hit differ here: the collider is the one struck, the
    // game object is that of the rigidbody it belongs to. An empty hit gives null.
    EXPECT_EQ(Casts().GetHitGameObject(hit), body->GetGameObject());
    EXPECT_EQ(Casts().GetHitGameObject(RaycastHit{}), nullptr);
}

TEST_F(PhysicsRaycastTest, RaycastAllReturnsEveryHitPastTheTouchBuffer)
{
    for (int i = 0; i < 200; ++i)
        At(("Box" + std::to_string(i)).c_str(), Vector3f(0, 0, 2.0f * float(i)));
    // The array is never cleared by the cast itself, so a caller that reuses it has to clear it,
    // as done before the last cast.
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    Casts().RaycastAll(Along(Vector3f(0, 0, -5), Vector3f(0, 0, 1)), ~0u, 0, hits, kInfinity);
    ASSERT_EQ(hits.size(), 200u);
    // A count of 200 could hide one box reported twice and another left out; the set of distinct
    // colliders rules that out.
    std::set<void*> colliders;
    for (const RaycastHit& hit : hits)
        colliders.insert(hit.collider);
    EXPECT_EQ(colliders.size(), 200u) << "each box once";
    Casts().RaycastAll(Along(Vector3f(0, 0, -5), Vector3f(0, 0, 1)), ~0u, 0, hits, kInfinity);
    EXPECT_EQ(hits.size(), 400u) << "appended";
    hits.clear();
    // At y 50 the ray passes above all the boxes, and a miss must add nothing to the cleared
    // array.
    Casts().RaycastAll(Along(Vector3f(0, 50, -5), Vector3f(0, 0, 1)), ~0u, 0, hits, kInfinity);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsRaycastTest, SegmentsHitTheirClosestShape)
{
    BoxCollider* near = At("Near", Vector3f(0, 0, 2));
    At("Far", Vector3f(0, 0, 4));
    At("Trigger", Vector3f(0, 0, 1), true);
    const SegmentRaycast segments[] = {
        {0, Vector3f(0, 0, 0), Vector3f(0, 0, 6), 0},
        {0, Vector3f(0, 5, 0), Vector3f(0, 5, 6), 0},     // misses everything
        {0, Vector3f(0, 0, 0), Vector3f(0, 0, 1e-6f), 0}, // too short
        {0, Vector3f(0, 0, 6), Vector3f(0, 0, 3.2f), 0},  // from the far side
    };
    // One slot per segment is enough, since a segment gives at most its closest hit.
    SegmentRaycastHit results[4];
    // The return value counts the hits, and they are packed at the front: segments 1 and 2 give
    // nothing, so the second result belongs to segment 3. Match results to segments by
    // segmentIndex, not by position.
    ASSERT_EQ(Casts().RaycastSegments(segments, 4, results, ~0u, true, 16, 2, false), 2);
    EXPECT_EQ(results[0].segmentIndex, 0);
    EXPECT_EQ(results[0].colliderInstanceID, near->GetInstanceID()) << "the trigger is passed over";
    EXPECT_EQ(results[0].ownerInstanceID, near->GetInstanceID());
    EXPECT_NEAR(results[0].point.z, 1.5f, 1e-4);
    EXPECT_EQ(results[1].segmentIndex, 3);
    // Going backwards from z 6, the segment enters the far box through its rear face at 4 + 0.5.
    EXPECT_NEAR(results[1].point.z, 4.5f, 1e-4);
    EXPECT_EQ(Casts().RaycastSegments(segments, 4, results, ~0u, true, 0, 0, false), 0)
        << "no room for shapes";
    EXPECT_EQ(Casts().RaycastSegments(segments, 4, results, 0, true, 16, 0, false), 0) << "mask 0";
}

// A ray starting on a box's face meets it at distance 0: a ray passes it by, and so does a segment unless
// it takes hits at its start.
TEST_F(PhysicsRaycastTest, ARayStartingOnAFaceMeetsItAtDistanceZero)
{
    BoxCollider* face = At("Face", Vector3f(0, 0, 0));
    At("Beyond", Vector3f(0, 0, 5));
    const Vector3f onFace(0, 0, -0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Casts().Raycast(Along(onFace, Vector3f(0, 0, 1)), ~0u, 0, &hit, kInfinity));
    EXPECT_STREQ(NameOf(hit), "Beyond");
    // Beyond's near face is at 4.5 and the ray starts at -0.5, which makes 5.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);

    // Ends at z 3, short of the box beyond at 4.5, so Face is the one collider it could report and
    // the count alone tells whether the start hit was taken.
    const SegmentRaycast segment{0, onFace, Vector3f(0, 0, 3), 0};
    for (const bool acceptStartHits : {false, true})
    {
        SCOPED_TRACE(acceptStartHits ? "with start hits" : "without start hits");
        SegmentRaycastHit result{};
        ASSERT_EQ(Casts().RaycastSegments(&segment, 1, &result, ~0u, true, 8, 0, acceptStartHits),
                  acceptStartHits ? 1 : 0);
        if (!acceptStartHits)
            continue;
        EXPECT_EQ(result.colliderInstanceID, face->GetInstanceID());
        EXPECT_NEAR(result.point.z, -0.5f, 1e-4f);
    }
}

// A batch with room for three shapes among four collects three (a looser bound writes the fourth past its
// buffer, which ASan sees) and still finds a hit among them.
TEST_F(PhysicsRaycastTest, ASegmentBatchCollectsNoMoreShapesThanItHasRoomFor)
{
    std::set<int32_t> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.insert(
            At(("Box" + std::to_string(i)).c_str(), Vector3f(0, 0, 2.0f * float(i)))->GetInstanceID());
    // Runs from z -2 to 8 and so crosses all four boxes, centred at 0, 2, 4 and 6.
    const SegmentRaycast across{0, Vector3f(0, 0, -2), Vector3f(0, 0, 8), 0};
    SegmentRaycastHit result{};
    ASSERT_EQ(Casts().RaycastSegments(&across, 1, &result, ~0u, true, 3, 0, false), 1);
    // Which three shapes are collected is left open, so the closest box may be the one dropped;
    // the result only has to be one of the four.
    EXPECT_EQ(boxes.count(result.colliderInstanceID), 1u);
}

TEST_F(PhysicsRaycastTest, AHeightFieldIsCollectedForSegmentsWhateverTheMask)
{
    // Placed 50 below the ground so that its own box is out of the segment's way and a hit can
    // come only from the height field.
    BoxCollider* owner = At("Terrain", Vector3f(0, -50, 0));
    const int16_t samples[] = {0, 0, 0, 0};
    pkit::Physics& physics = *GetPhysicsSDK();
    // Four zero samples make a single flat cell at height 0; with a scale of 10 it reaches from 0
    // to 10 along x and z, and the segment goes through its middle at (5, 5).
    pkit::HeightField* field = physics.createHeightField(pkit::HeightFieldDesc{2, 2, samples});
    pkit::Geometry terrain;
    terrain.type = pkit::kGeometryHeightField;
    terrain.heightField = field;
    terrain.rowScale = terrain.columnScale = 10;
    pkit::Shape* shape = physics.createShape(terrain, GetDefaultPhysicsMaterial(), pkit::kShapeSceneQuery);
    // Gives up the test's own reference. The shape is still cast against below, so it has to keep
    // the field alive.
    field->release();
    shape->userData = owner; // stands for a terrain collider
    pkit::RigidStatic* ground = physics.createRigidStatic(pkit::Transform{});
    ground->attachShape(*shape);
    GetPhysicsScene()->addActor(*ground);
    const SegmentRaycast down{0, Vector3f(5, 3, 5), Vector3f(5, -3, 5), 0};
    SegmentRaycastHit result;
    // The mask is 0, which lets no box through in the segment test above, yet the field is hit.
    EXPECT_EQ(Casts().RaycastSegments(&down, 1, &result, 0, false, 8, 0, false), 1);
    EXPECT_NEAR(result.point.y, 0, 1e-4);
    EXPECT_NEAR(result.normal.y, 1, 1e-4);
    // No component owns this actor, so the test releases it itself.
    ground->release();
}
TEST_F(PhysicsRaycastTest, RaysSeeBodiesWhereTheLastStepLeftThem)
{
    BoxCollider* box = MakeBox("Falling", {"Transform", "Rigidbody", "BoxCollider"});
    TransformOf(*box).SetLocalPosition(Vector3f(0, 5, 0));
    for (int i = 0; i < 30; ++i)
        PhysicsManager::Simulate();
    // The expected surface is taken from the transform, which ties the ray's answer to the pose
    // that game code reads. The top started at 5.5, so the check for less than 4 makes sure that a
    // ray against the starting pose would fail.
    const float top = TransformOf(*box).GetPosition().y + 0.5f;
    ASSERT_LT(top, 4.0f);
    RaycastHit hit;
    ASSERT_TRUE(Casts().Raycast(Along(Vector3f(0, 20, 0), Vector3f(0, -1, 0)), ~0u, 0, &hit, kInfinity));
    EXPECT_STREQ(NameOf(hit), "Falling");
    EXPECT_NEAR(hit.point.y, top, 1e-3);
}
} // namespace
