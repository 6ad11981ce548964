/*
 * Runs the script-facing 3D physics members on real components and checks them against the native
 * side. The fixture makes boxes, with or without a rigid body, and remembers their IDs for the
 * clean-up. Ray tests query the scene directly. The collision tests run no simulation: they fill a
 * CollisionRecord by hand, choose the receiving side, and turn it into a script object or send it
 * as a message. The fixture makes no scene of its own, so tests that need one first assert that it
 * exists.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/Collision.h"
#include "Scripts/EngineAPI/Physics/ControllerColliderHit.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
using calvex::Ref;

// The rigid body and collider members of the engine API on real components.
class PhysicsScripts : public ScriptFixture
{
protected:
    // The cast is unchecked: T must be the script class of the native object or a base of it, as
    // when a box is wrapped as a plain Collider.
    template <class T> static Ref<T> Wrap(Object* native)
    {
        return Ref<T>(static_cast<T*>(GetOrCreateScriptingObject(native)));
    }
    // The boxes leave through the engine's destruction, which frees their physics actors;
    // the fixture's own clean-up deletes objects without it.
    void TearDown() override
    {
        // A box that a test has already destroyed is no longer found under its ID and is passed
        // over.
        for (int32_t id : m_Boxes)
            if (Object* box = Find(id))
                DestroyObjectImmediate(box, true);
        ScriptFixture::TearDown();
    }
    ::BoxCollider* Box(const char* name, bool withBody)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        m_Boxes.push_back(gameObject->GetInstanceID());
        std::string error;
        // The body goes on first, so the collider is added to an object that already has one.
        // Tests then reach that body through the collider's GetRigidbody.
        if (withBody)
            AddComponent(*gameObject, ::Rigidbody::kClassID, error);
        return static_cast<::BoxCollider*>(AddComponent(*gameObject, ::BoxCollider::kClassID, error));
    }
    ::BoxCollider* BoxAt(const char* name, bool withBody, const Vector3f& position)
    {
        ::BoxCollider* box = Box(name, withBody);
        // The move happens when the collider already exists, so its shape has to follow the
        // Transform before the next ray is cast.
        box->GetGameObject()->GetTransform()->SetPosition(position);
        return box;
    }
    std::vector<int32_t> m_Boxes;
};

using OrvelEngine::QueryTriggerInteraction;
using V3 = OrvelEngine::Vector3;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The offsets leave out the object header. In RaycastHit, two three-float vectors sit at 0 and 12,
// two four-byte values at 24 and 28, a two-float vector at 32 and the collider reference at 40, 48
// bytes in all. ContactPoint holds its colliders as four-byte instance IDs, not references, and so
// ends at 32.
TEST_F(PhysicsScripts, ManagedRecordsKeepTheNativeLayouts)
{
    const struct
    {
        const char* name;
        int32_t size;
        std::vector<std::pair<const char*, int32_t>> fields; // offsets without the box header
    } cases[] = {
        {"RaycastHit",
         48,
         {{"m_Point", 0},
          {"m_Normal", 12},
          {"m_FaceID", 24},
          {"m_Distance", 28},
          {"m_UV", 32},
          {"m_Collider", 40}}},
        {"ContactPoint",
         32,
         {{"m_Point", 0},
          {"m_Normal", 12},
          {"m_ThisColliderInstanceID", 24},
          {"m_OtherColliderInstanceID", 28}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const calvex::ClassInfo* klass = FindScriptingClass("OrvelEngine.dll", "OrvelEngine", c.name);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(klass->instanceSize - static_cast<int32_t>(calvex::kObjectHeaderSize), c.size);
        // The loop below uses one index for both lists, so a different field count has to end the
        // test here.
        ASSERT_EQ(klass->fields.size(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            EXPECT_EQ(klass->fields[i]->name, c.fields[i].first);
            EXPECT_EQ(klass->fields[i]->offset - static_cast<int32_t>(calvex::kObjectHeaderSize),
                      c.fields[i].second);
        }
    }
    // These two classes come from the physics module's own class table, so their lookup is checked
    // apart from the layouts.
    EXPECT_FALSE(GetPhysicsScriptingClasses().collision == nullptr);
    EXPECT_FALSE(GetPhysicsScriptingClasses().controllerColliderHit == nullptr);
}

// Low covers y from -0.5 to 0.5 and High from 4.5 to 5.5. A ray down from y 20 meets High's top
// first, at 5.5 after 20 - 5.5 = 14.5 units, with the normal pointing back up.
TEST_F(PhysicsScripts, RaycastsFindTheNearestAndEveryCollider)
{
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ::BoxCollider* low = BoxAt("Low", false, Vector3f(0, 0, 0));
    ::BoxCollider* high = BoxAt("High", false, Vector3f(0, 5, 0));
    Ref<OrvelEngine::Collider> lowScript = Wrap<OrvelEngine::Collider>(low);
    Ref<OrvelEngine::Collider> highScript = Wrap<OrvelEngine::Collider>(high);
    const OrvelEngine::Ray down{V3{0, 20, 0}, V3{0, -1, 0}};

    OrvelEngine::RaycastHit hit;
    ASSERT_TRUE(OrvelEngine::Physics::Raycast(down, hit, kInfinity, -1));
    EXPECT_EQ(hit.get_collider().Get(), highScript.Get());
    EXPECT_NEAR(hit.get_point().y, 5.5f, 1e-4f);
    EXPECT_NEAR(hit.get_normal().y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.get_distance(), 14.5f, 1e-4f);
    EXPECT_EQ(hit.m_FaceID, -1) << "a box has no triangles";

    // The distance runs along the normalised direction, not the given one.
    const struct
    {
        // A zero direction, or one as short as 1e-6, counts as having no direction: the ray misses
        // even with unlimited length.
        V3 direction;
        // High's top is 14.5 away, so 5 falls short and 14.6 just reaches it. If the length of the
        // direction (0, -10, 0) were multiplied in, 5 would stretch to 50 and hit.
        float distance;
        bool hits;
    } reaches[] = {
        {V3{0, -10, 0}, 5.0f, false},     {V3{0, -10, 0}, 14.6f, true},
        {V3{0, 0, 0}, kInfinity, false},  {V3{0, -1e-6f, 0}, kInfinity, false},
        {V3{0, -10, 0}, kInfinity, true},
    };
    for (const auto& r : reaches)
    {
        SCOPED_TRACE(r.distance);
        // Low is put in before each cast so that a miss has something to clear. A call that left
        // the record alone would still show Low below.
        hit.m_Collider = lowScript;
        EXPECT_EQ(OrvelEngine::Physics::Raycast(V3{0, 20, 0}, r.direction, hit, r.distance, -1,
                                                QueryTriggerInteraction::UseGlobal),
                  r.hits);
        if (!r.hits)
        {
            EXPECT_FALSE(hit.get_collider()) << "a miss leaves no collider";
        }
    }

    OrvelEngine::Physics::HitArray all = OrvelEngine::Physics::RaycastAll(down, kInfinity, -1);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->GetLength(), 2);
    // Only membership is checked, because the test promises no order for the hits.
    std::vector<OrvelEngine::Collider*> found{(*all)[0].get_collider().Get(), (*all)[1].get_collider().Get()};
    EXPECT_NE(std::find(found.begin(), found.end(), lowScript.Get()), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), highScript.Get()), found.end());
    // A direction that can't be used gives the same answer as a ray that hits nothing, so callers
    // may read the length without a null check.
    OrvelEngine::Physics::HitArray none = OrvelEngine::Physics::RaycastAll(
        V3{0, 20, 0}, V3{0, 0, 0}, kInfinity, -1, QueryTriggerInteraction::Collide);
    ASSERT_TRUE(none) << "an empty array, not null";
    EXPECT_EQ(none->GetLength(), 0);
    EXPECT_EQ(OrvelEngine::Physics::RaycastAll(down, kInfinity, 0)->GetLength(), 0) << "mask 0 hits nothing";
}

// One record serves both receivers, and its side says which of the two colliders is being told.
// Side 0 is Ground and must be shown Falling; side 1 is Falling and must be shown Ground.
TEST_F(PhysicsScripts, ACollisionDescribesTheOtherSideAsItsReceiverSeesIt)
{
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ::BoxCollider* ground = BoxAt("Ground", false, Vector3f(0, 0, 0));
    ::BoxCollider* falling = BoxAt("Falling", true, Vector3f(0, 1, 0));
    CollisionRecord record;
    record.events = 4;
    // Only index 1 is filled, since Ground has no body. Falling's view of the collision must
    // therefore report a null rigidbody but still name the collider.
    record.bodies[1] = falling->GetRigidbody();
    record.colliders[0] = ground;
    record.colliders[1] = falling;
    record.impulse = Vector3f(0, 3, 0);
    record.relativeVelocity = Vector3f(0, 2, 0);
    record.contacts.push_back(ContactPointRecord{ground, falling, Vector3f(0, 0.5f, 0), Vector3f(0, 1, 0)});
    record.contacts.push_back(
        ContactPointRecord{ground, falling, Vector3f(0.5f, 0.5f, 0), Vector3f(0, 1, 0)});

    const struct
    {
        uint8_t side;
        Object* rigidbody;
        Object* collider;
        // The stored velocity (0, 2, 0) is the one side 1 sees; side 0 gets it negated, as -2.
        float velocityY;
        // Normals run the other way from the velocity: the stored (0, 1, 0) is right for side 0,
        // and side 1 gets -1. Changing the sign rule for one must not touch the other.
        float normalY;
        ::BoxCollider* self;
        ::BoxCollider* other;
    } sides[] = {
        {0, falling->GetRigidbody(), falling, -2.0f, 1.0f, ground, falling},
        {1, nullptr, ground, 2.0f, -1.0f, falling, ground},
    };
    for (const auto& c : sides)
    {
        SCOPED_TRACE(static_cast<int>(c.side));
        record.side = c.side;
        Ref<OrvelEngine::Collision> collision(
            static_cast<OrvelEngine::Collision*>(CreateCollisionScriptObject(record)));
        ASSERT_TRUE(collision);
        EXPECT_EQ(GetCachedPtrFromScriptingObject(collision->get_collider().Get()), c.collider);
        // With no body there is no script object to read a native pointer from, so the empty
        // reference is handled first.
        EXPECT_EQ(collision->get_rigidbody()
                      ? GetCachedPtrFromScriptingObject(collision->get_rigidbody().Get())
                      : nullptr,
                  c.rigidbody);
        EXPECT_EQ(collision->get_impulse().y, 3.0f) << "the same for both";
        EXPECT_EQ(collision->get_relativeVelocity().y, c.velocityY);
        auto contacts = collision->get_contacts();
        ASSERT_EQ(contacts->GetLength(), 2);
        // The second contact is the one at x 0.5, which shows that the contacts keep the record's
        // order.
        EXPECT_EQ((*contacts)[1].m_Point.x, 0.5f);
        EXPECT_EQ((*contacts)[0].m_Normal.y, c.normalY);
        // This and other change places with the side, so a receiver finds its own collider under
        // m_ThisColliderInstanceID.
        EXPECT_EQ((*contacts)[0].m_ThisColliderInstanceID, c.self->GetInstanceID());
        EXPECT_EQ((*contacts)[0].m_OtherColliderInstanceID, c.other->GetInstanceID());
        // The transform is the body's while it lives, else the collider's.
        EXPECT_EQ(GetCachedPtrFromScriptingObject(collision->get_transform().Get()),
                  static_cast<::BoxCollider*>(c.collider)->GetGameObject()->GetTransform());
    }
    record.side = 0;
    Ref<OrvelEngine::Collision> collision(
        static_cast<OrvelEngine::Collision*>(CreateCollisionScriptObject(record)));
    // Only the body is destroyed, after the collision was made. Body and box share one game
    // object, so the transform is the same either way; what counts is that an existing collision
    // still answers it once its body is gone.
    DestroyObjectImmediate(falling->GetRigidbody(), true);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(collision->get_transform().Get()),
              falling->GetGameObject()->GetTransform())
        << "with the body gone, the collider's";
}

TEST_F(PhysicsScripts, ACollisionEnumeratesItsContactsInOrder)
{
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ::BoxCollider* ground = BoxAt("Ground", false, Vector3f(0, 0, 0));
    ::BoxCollider* falling = BoxAt("Falling", true, Vector3f(0, 1, 0));
    CollisionRecord record;
    record.events = 4;
    record.bodies[1] = falling->GetRigidbody();
    record.colliders[0] = ground;
    record.colliders[1] = falling;
    // Three different x values, not in sorted order, let the check below tell a wrong order from a
    // right one.
    for (float x : {0.25f, -0.5f, 0.75f})
        record.contacts.push_back(
            ContactPointRecord{ground, falling, Vector3f(x, 0.5f, 0), Vector3f(0, 1, 0)});

    // The count of 3 has to come first: resize cuts the shared record down, and 0 leaves no
    // contacts for a later round.
    for (const size_t count : {size_t(3), size_t(0)})
    {
        SCOPED_TRACE(count);
        record.contacts.resize(count);
        Ref<OrvelEngine::Collision> collision(
            static_cast<OrvelEngine::Collision*>(CreateCollisionScriptObject(record)));
        ASSERT_TRUE(collision);
        Ref<OrvelEngine::Collision::ContactEnumerator> contacts = collision->GetEnumerator();
        // The enumerator starts before the first contact, so reading it without a MoveNext raises.
        // The text is compared as a prefix, since a message may follow the type name.
        EXPECT_EQ(Raised([&] { (void)contacts->get_Current(); }).rfind("System.InvalidOperationException", 0),
                  0u)
            << "before the first step";
        for (int pass = 0; pass < 2; ++pass) // Reset starts over
        {
            std::vector<float> seen;
            // Each element comes out as a boxed ContactPoint, which is why it is cast and unpacked
            // before its point can be read.
            while (contacts->MoveNext())
                seen.push_back(
                    static_cast<calvex::Boxed<OrvelEngine::ContactPoint>*>(contacts->get_Current().Get())
                        ->Get()
                        .m_Point.x);
            EXPECT_EQ(seen, (count == 3 ? std::vector<float>{0.25f, -0.5f, 0.75f} : std::vector<float>{}));
            // The while loop has already run off the end once. A further MoveNext must neither
            // wrap round nor make the current element readable again.
            EXPECT_FALSE(contacts->MoveNext()) << "stays past the end";
            EXPECT_EQ(
                Raised([&] { (void)contacts->get_Current(); }).rfind("System.InvalidOperationException", 0),
                0u);
            // Goes back to the place before the first contact, so the second pass must see the
            // same values, and with no contacts again none.
            contacts->Reset();
        }
    }
}

TEST_F(PhysicsScripts, ACollisionMessageHandsTheScriptItsCollision)
{
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ::BoxCollider* ground = BoxAt("Ground", false, Vector3f(0, 0, 0));
    ::BoxCollider* falling = BoxAt("Falling", true, Vector3f(0, 1, 0));
    // Only Falling carries the script, so exactly one call is expected even though two colliders
    // take part.
    ASSERT_NE(AddScript(*falling->GetGameObject(), MakeScript("CollisionMessages")), nullptr);
    TakeCalls();
    // The player's module list makes the module; this fixture installs one of its own.
    struct InstalledModule
    {
        PhysicsModule module;
        // Initialised before the constructor's body runs, so it holds the interface that was there
        // before the test's own module replaced it.
        IPhysics* saved = GetIPhysics();
        InstalledModule() { SetIPhysics(&module); }
        // Puts the earlier interface back on every way out of the test, before the member module
        // is destroyed.
        ~InstalledModule() { SetIPhysics(saved); }
    } installed;
    CollisionRecord record;
    record.events = 4;
    record.bodies[1] = falling->GetRigidbody();
    record.colliders[0] = ground;
    record.colliders[1] = falling;
    record.contacts.push_back(ContactPointRecord{ground, falling, Vector3f(0, 0.5f, 0), Vector3f(0, 1, 0)});
    // Makes Falling the receiver, so the script is shown Ground as the other side, and Ground has
    // no body.
    record.side = 1;
    MessageData data;
    // The message carries only the address of the local record, which has to stay alive until the
    // send returns.
    data.SetPointer(&record, kMessageParameterCollision);
    falling->GetRigidbody()->SendNativeMessage(kCollisionEnter, data);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Falling:OnCollisionEnter contacts 1 without a body"}))
        << "the ground, a static collider, is the other side";
    EXPECT_TRUE(Exceptions().empty());
}

// The push flag is stored as an integer and read as "not zero", so 1 and -7 both count as true.
// The loop leaves -7 behind, which makes the 0 written by set_push(false) visible.
TEST_F(PhysicsScripts, AControllerHitPushesForAnyFlagButZero)
{
    Ref<OrvelEngine::ControllerColliderHit> hit = calvex::New<OrvelEngine::ControllerColliderHit>();
    for (const auto& [flag, push] : {std::pair{0, false}, std::pair{1, true}, std::pair{-7, true}})
    {
        hit->m_Push = flag;
        EXPECT_EQ(hit->get_push(), push) << flag;
    }
    hit->set_push(false);
    EXPECT_EQ(hit->m_Push, 0);
}

TEST_F(PhysicsScripts, CollidersAndBodiesReachTheirComponents)
{
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ::BoxCollider* still = Box("Still", false);
    ::BoxCollider* moving = Box("Moving", true);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(moving, nullptr);
    Ref<OrvelEngine::BoxCollider> stillScript = Wrap<OrvelEngine::BoxCollider>(still);
    Ref<OrvelEngine::BoxCollider> movingScript = Wrap<OrvelEngine::BoxCollider>(moving);
    EXPECT_FALSE(stillScript->get_attachedRigidbody()) << "a static collider has no body";
    Ref<OrvelEngine::Rigidbody> body = movingScript->get_attachedRigidbody();
    ASSERT_TRUE(body);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(body.Get()), moving->GetRigidbody());

    // Values are set through the script object and mostly read back from the native collider, so a
    // setter that changed only the script side would fail.
    stillScript->set_size(OrvelEngine::Vector3{2, 3, 4});
    stillScript->set_center(OrvelEngine::Vector3{0, 1, 0});
    EXPECT_EQ(still->GetSize(), Vector3f(2, 3, 4));
    EXPECT_EQ(stillScript->get_center().y, 1);
    stillScript->set_isTrigger(true);
    EXPECT_TRUE(still->GetIsTrigger());
    stillScript->set_enabled(false);
    EXPECT_FALSE(stillScript->get_enabled());
    // Disabling the collider takes its physics shape away, so GetShape may be null on a component
    // that still exists.
    EXPECT_EQ(still->GetShape(), nullptr);

    body->set_isKinematic(true);
    EXPECT_TRUE(moving->GetRigidbody()->GetIsKinematic());
    body->set_useGravity(false);
    EXPECT_FALSE(moving->GetRigidbody()->GetUseGravity());
    // A quaternion holds the sine and cosine of half the angle: for 45 degrees, sin 22.5 =
    // 0.38268343 and cos 22.5 = 0.92387953.
    const float half = 0.38268343f; // 45 degrees about y
    // The same move is made once on a kinematic and once on a dynamic body. No simulation step
    // runs in between, and the rotation is read only after the dynamic one.
    body->MoveRotation(OrvelEngine::Quaternion{0, half, 0, 0.92387953f});
    body->set_isKinematic(false);
    body->MoveRotation(OrvelEngine::Quaternion{0, half, 0, 0.92387953f});
    EXPECT_NEAR(body->get_rotation().y, half, 1e-5f);
}

TEST_F(PhysicsScripts, ADestroyedSelfRaisesBeforeAnyEffect)
{
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ::BoxCollider* box = Box("Gone", true);
    Ref<OrvelEngine::BoxCollider> script = Wrap<OrvelEngine::BoxCollider>(box);
    // Both script objects are fetched while the box lives, because the body is reached through the
    // collider. Destroying the game object then takes the native half of both.
    Ref<OrvelEngine::Rigidbody> body = script->get_attachedRigidbody();
    DestroyObjectImmediate(box->GetGameObject(), true);
    // Getters are in the list as well as setters: reading from a destroyed component has to raise
    // too, not return a default.
    for (const auto& call :
         std::initializer_list<std::function<void()>>{
             [&] { script->set_isTrigger(true); }, [&] { (void)script->get_enabled(); },
             [&] {
                 script->set_size(OrvelEngine::Vector3{1, 1, 1});
             },
             [&] { body->set_useGravity(false); }, [&] { (void)body->get_rotation(); }})
        EXPECT_EQ(Raised(call).rfind("System.NullReferenceException", 0), 0u);
}
} // namespace
