/*
 * Calls the script-facing 2D physics members from C++ on real components and compares the answers
 * with the native side. A test builds its scene through the fixture, which makes game objects in
 * the module's world and remembers their instance IDs. It then asks a question through the script
 * API and checks the answer against the same native query, a native component or a worked number.
 * The two message tests step the world with FixedUpdate instead and read back what the scripts
 * logged. SetUp puts the module and the settings in place before a test makes a component, and
 * TearDown removes the objects first, then the settings, then the module.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingClassForClassID.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Physics/Collision2D.h"
#include "Scripts/EngineAPI/Physics/Physics2D.h"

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
using OrvelEngine::Physics2D;
using V2 = OrvelEngine::Vector2;
// Used as an unlimited ray length and, together with its negative, as a range that shuts nothing
// out.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The 2D collider members and queries of the engine API on real components in
// the module's world, with a module and 2D settings of the fixture's own.
class Physics2DScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // A module that is already installed is used as it stands. In that case m_OwnManager stays
        // null, and TearDown reads that as a sign to leave the module alone.
        if (GetPhysics2DManager() == nullptr)
        {
            m_OwnManager = new Physics2DManager();
            SetIPhysics2D(m_OwnManager);
        }
        // Produce registers the object under a new ID itself.
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // The settings go through Reset before they enter the manager table, so nothing can fetch
        // them from the slot in their raw state.
        m_Settings->Reset();
        GetManagerTable().SetManager(kPhysics2DSettingsSlot, m_Settings);
    }
    // The boxes leave through the engine's destruction, which takes their fixtures out of the world.
    void TearDown() override
    {
        // Objects are looked up by ID because a test may have destroyed some already, as the one
        // with "Gone" does. A stored pointer would dangle there, while the lookup lets the loop
        // pass over them.
        for (int32_t id : m_Objects)
            if (Object* object = Find(id))
                DestroyObjectImmediate(object, true);
        // The slot is emptied before the settings are destroyed, so the table never points at a
        // deleted object. The module below follows the same order: interface to null first, then
        // delete.
        GetManagerTable().SetManager(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectInstance(m_Settings);
        if (m_OwnManager != nullptr)
        {
            SetIPhysics2D(nullptr);
            delete m_OwnManager;
        }
        ScriptFixture::TearDown();
    }

    // Gives the script object of a native one, making it if there is none yet. The cast is
    // unchecked, so T has to be the script class that belongs to the native object, or a base of
    // it.
    template <class T> static Ref<T> Wrap(Object* native)
    {
        return Ref<T>(static_cast<T*>(GetOrCreateScriptingObject(native)));
    }
    // The way back from Wrap. A null script reference becomes a null native pointer, so the result
    // of a query that found nothing can be compared directly.
    static Object* Native(calvex::MObject* managed)
    {
        return managed != nullptr ? GetCachedPtrFromScriptingObject(managed) : nullptr;
    }
    // The ID is stored straight after creation, so TearDown reaches the object whatever happens
    // later. The position is set last, when the body and the box already exist; the tests
    // therefore rely on a move of the Transform reaching the collider before the next query or
    // step.
    Orvel::GameObject* Make(const char* name, Vector3f position, bool body, bool box)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        std::string error;
        if (body)
            AddComponent(*gameObject, ::Rigidbody2D::kClassID, error);
        if (box)
            AddComponent(*gameObject, ::BoxCollider2D::kClassID, error);
        gameObject->GetTransform()->SetPosition(position);
        return gameObject;
    }
    // A unit box, with a rigid body when asked.
    ::BoxCollider2D* Box(const char* name, Vector3f position, bool body)
    {
        return BoxOf(Make(name, position, body, true));
    }
    // The lookup by class ID is what makes the downcast valid.
    static ::BoxCollider2D* BoxOf(Orvel::GameObject* gameObject)
    {
        return static_cast<::BoxCollider2D*>(gameObject->FindComponentOfClass(::BoxCollider2D::kClassID));
    }
    static ::Rigidbody2D* BodyOf(Orvel::GameObject* gameObject)
    {
        return static_cast<::Rigidbody2D*>(gameObject->FindComponentOfClass(::Rigidbody2D::kClassID));
    }
    // Dereferences without a check, which holds because SetUp leaves a module installed in either
    // case.
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }

    // Set only when this fixture made the module itself, and so also the mark of ownership.
    Physics2DManager* m_OwnManager = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    std::vector<int32_t> m_Objects;
};

// Compares the order, names and byte offsets of the script fields with a table. Offsets count from
// the end of the object header. In RaycastHit2D, three two-float vectors sit at 0, 8 and 16, two
// floats at 24 and 28, and a collider reference at 32, which makes 40 bytes. Moving or adding a
// field on the script side alone breaks this test.
TEST_F(Physics2DScripts, ManagedRecordsKeepTheNativeLayouts)
{
    const struct
    {
        const char* name;
        int32_t size; // without the box header; 0 for a class
        std::vector<std::pair<const char*, int32_t>> fields;
    } cases[] = {
        {"RaycastHit2D",
         40,
         {{"m_Centroid", 0},
          {"m_Point", 8},
          {"m_Normal", 16},
          {"m_Distance", 24},
          {"m_Fraction", 28},
          {"m_Collider", 32}}},
        {"ContactPoint2D",
         32,
         {{"m_Point", 0}, {"m_Normal", 8}, {"m_Collider", 16}, {"m_OtherCollider", 24}}},
        {"Collision2D",
         0,
         {{"m_Rigidbody", 0},
          {"m_Collider", 8},
          {"m_Contacts", 16},
          {"m_RelativeVelocity", 24},
          {"m_Enabled", 32}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const calvex::ClassInfo* klass = FindScriptingClass("OrvelEngine.dll", "OrvelEngine", c.name);
        ASSERT_NE(klass, nullptr);
        if (c.size != 0)
        {
            EXPECT_EQ(klass->instanceSize - static_cast<int32_t>(calvex::kObjectHeaderSize), c.size);
        }
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(klass->fields.size(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            EXPECT_EQ(klass->fields[i]->name, c.fields[i].first);
            EXPECT_EQ(klass->fields[i]->offset - static_cast<int32_t>(calvex::kObjectHeaderSize),
                      c.fields[i].second);
        }
    }
    // The engine's own class table must have found the 2D classes, and the class ID must lead to
    // the same class object as a lookup by name.
    const EngineScriptingClasses& classes = GetEngineScriptingClasses();
    EXPECT_NE(classes.collision2D, nullptr);
    EXPECT_NE(classes.contactPoint2D, nullptr);
    EXPECT_NE(classes.raycastHit2D, nullptr);
    EXPECT_EQ(GetScriptingClassForClassID(::Collider2D::kClassID),
              FindScriptingClass("OrvelEngine.dll", "OrvelEngine", "Collider2D"));
}

// Far covers x from -0.5 to 0.5 and Near from -0.25 to 0.75, so both lie under (0.1, 0.1), while
// Aside begins at 4.5. The query orders by z: Near at -1 comes before Far at 2, although Far was
// made first.
TEST_F(Physics2DScripts, PointOverlapsAnswerTheCollidersUnderThePointInTheQuerysOrder)
{
    ASSERT_NE(Physics2DManager::GetWorld(), nullptr);
    ::BoxCollider2D* far = Box("Far", Vector3f(0, 0, 2), false);
    ::BoxCollider2D* near = Box("Near", Vector3f(0.25f, 0, -1), true);
    Box("Aside", Vector3f(5, 0, 0), false);

    Ref<OrvelEngine::Collider2D> found = Physics2D::OverlapPoint(V2{0.1f, 0.1f});
    EXPECT_EQ(Native(found.Get()), near) << "the smaller z of two";
    // The native call spells out what the short script overload has to fill in by itself: the mask
    // -5 and an unbounded range.
    EXPECT_EQ(Native(found.Get()), Manager().OverlapPoint(Vector2f(0.1f, 0.1f), -5, -kInfinity, kInfinity));

    Physics2D::ColliderArray all = Physics2D::OverlapPointAll(V2{0.1f, 0.1f});
    dynamic_array<Collider2D*> native(kMemTempAlloc);
    Manager().OverlapPointAll(Vector2f(0.1f, 0.1f), -5, native, -kInfinity, kInfinity);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->GetLength(), 2);
    ASSERT_EQ(native.size(), 2u);
    // Comparing index by index shows that the script array keeps the native order as well as the
    // same colliders.
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(Native((*all)[i].Get()), native[i]) << i;
    EXPECT_EQ(Native((*all)[1].Get()), far);

    // Empty space and a mask without the boxes' layer find nothing: null, and an empty Collider2D array.
    const struct
    {
        V2 point;
        // The first row misses by position with every layer allowed. The other two points lie over
        // both boxes and miss by mask alone: 0 allows no layer, and ~1 has every bit but the
        // lowest, which is the boxes' layer.
        int32_t mask;
    } misses[] = {{V2{50, 50}, -1}, {V2{0.1f, 0.1f}, 0}, {V2{0.1f, 0.1f}, ~1}};
    for (const auto& miss : misses)
    {
        SCOPED_TRACE(miss.mask);
        EXPECT_FALSE(Physics2D::OverlapPoint(miss.point, miss.mask).Get());
        Physics2D::ColliderArray none = Physics2D::OverlapPointAll(miss.point, miss.mask);
        ASSERT_TRUE(none) << "an empty array, not null";
        EXPECT_EQ(none->GetLength(), 0);
        // An empty array still carries its element type, so a wrong class would go unseen if only
        // the length were checked.
        EXPECT_EQ(none->ElementClass(), GetScriptingClassForClassID(::Collider2D::kClassID));
    }
}

// Low covers y from -0.5 to 0.5 and High from 2.5 to 3.5. Rays that start at y 10 and go up leave
// both behind and miss; rays from y -10 going up pass through Low first and then High.
TEST_F(Physics2DScripts, RaycastsAnswerTheZeroRecordOrTheHitsInTheQuerysOrder)
{
    ASSERT_NE(Physics2DManager::GetWorld(), nullptr);
    ::BoxCollider2D* low = Box("Low", Vector3f(0, 0, 0), false);
    Box("High", Vector3f(0, 3, 0), false);

    const OrvelEngine::RaycastHit2D miss = Physics2D::Raycast(V2{0, 10}, V2{0, 1});
    EXPECT_FALSE(miss.get_collider().Get());
    EXPECT_EQ(miss.get_point().x, 0.0f);
    EXPECT_EQ(miss.get_point().y, 0.0f);
    EXPECT_EQ(miss.get_normal().y, 0.0f);
    EXPECT_EQ(miss.get_fraction(), 0.0f);
    EXPECT_EQ(miss.m_Distance, 0.0f);
    // Asking a missed record for its transform has to give null, not raise, although there is no
    // collider to ask.
    EXPECT_FALSE(miss.get_transform().Get());
    EXPECT_EQ(Physics2D::RaycastAll(V2{0, 10}, V2{0, 1})->GetLength(), 0) << "an empty array, not null";

    // The 7 is a marker that would show a write. The internal call reports a miss only through its
    // result of 0, so a caller that wants the zero record must pass in a zeroed one.
    OrvelEngine::RaycastHit2D kept{};
    kept.m_Distance = 7.0f;
    EXPECT_EQ(Physics2D::Internal_Raycast(V2{0, 10}, V2{0, 1}, kInfinity, -1, -kInfinity, kInfinity, kept),
              0);
    EXPECT_EQ(kept.m_Distance, 7.0f) << "a miss leaves the caller's record";

    // The ray meets Low's underside at y -0.5, so it has travelled 9.5 from y -10. The fraction is
    // that distance over the given length, 9.5 / 20 = 0.475, and the normal points back against
    // the ray.
    const OrvelEngine::RaycastHit2D hit = Physics2D::Raycast(V2{0, -10}, V2{0, 1}, 20.0f, -1);
    ASSERT_TRUE(hit.get_collider().Get());
    EXPECT_EQ(Native(hit.get_collider().Get()), low);
    EXPECT_NEAR(hit.get_point().y, -0.5f, 1e-5f);
    EXPECT_NEAR(hit.get_normal().y, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.m_Distance, 9.5f, 1e-5f);
    EXPECT_NEAR(hit.get_fraction(), 9.5f / 20.0f, 1e-5f);
    EXPECT_EQ(Native(hit.get_transform().Get()), low->GetGameObject()->GetTransform())
        << "without a body, the collider's";

    Physics2D::HitArray all = Physics2D::RaycastAll(V2{0, -10}, V2{0, 1}, kInfinity, -1);
    dynamic_array<RaycastHit2D> native(kMemTempAlloc);
    Manager().RaycastAll(Vector2f(0, -10), Vector2f(0, 1), -1, 0, native, kInfinity, -kInfinity, kInfinity);
    ASSERT_EQ(native.size(), 2u);
    ASSERT_EQ(all->GetLength(), 2);
    // Exact comparison of floats is meant here: both sides ask the same query, so even the last
    // bit should agree.
    for (uint32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Native((*all)[i].get_collider().Get()), native[i].collider);
        EXPECT_EQ((*all)[i].get_point().y, native[i].point.y);
        EXPECT_EQ((*all)[i].m_Distance, native[i].distance);
    }
}

// The body sits on the parent and the box on the child, so the collider has no body on its own
// object and must look further up. Alone has none anywhere and answers null.
TEST_F(Physics2DScripts, CollidersReachTheBodyUpTheirHierarchyAndTheirShapes)
{
    ASSERT_NE(Physics2DManager::GetWorld(), nullptr);
    Orvel::GameObject* parent = Make("Parent", Vector3f(0, 0, 0), true, false);
    Orvel::GameObject* child = Make("Child", Vector3f(0, 0, 0), false, true);
    // Parenting comes after both objects have their components, so the collider has to find a body
    // that came to be above it only later.
    Parent(child, parent);
    ::BoxCollider2D* alone = Box("Alone", Vector3f(8, 0, 0), false);

    Ref<OrvelEngine::BoxCollider2D> childScript = Wrap<OrvelEngine::BoxCollider2D>(BoxOf(child));
    Ref<OrvelEngine::Rigidbody2D> body = childScript->get_attachedRigidbody();
    EXPECT_EQ(Native(body.Get()), BodyOf(parent));
    Ref<OrvelEngine::BoxCollider2D> aloneScript = Wrap<OrvelEngine::BoxCollider2D>(alone);
    EXPECT_FALSE(aloneScript->get_attachedRigidbody().Get());

    // A hit's body and transform are those of the body up the collider's hierarchy.
    const OrvelEngine::RaycastHit2D hit = Physics2D::Raycast(V2{0, -10}, V2{0, 1});
    ASSERT_EQ(Native(hit.get_collider().Get()), BoxOf(child));
    EXPECT_EQ(Native(hit.get_rigidbody().Get()), BodyOf(parent));
    EXPECT_EQ(Native(hit.get_transform().Get()), parent->GetTransform());

    // Each setter is called on the script object and read back from the native component, which
    // proves that the value arrived there.
    aloneScript->set_isTrigger(true);
    EXPECT_TRUE(alone->GetIsTrigger());
    aloneScript->set_offset(V2{0.5f, -1.0f});
    EXPECT_EQ(alone->GetOffset(), Vector2f(0.5f, -1.0f));
    aloneScript->set_size(V2{2.0f, 3.0f});
    EXPECT_EQ(alone->GetSize(), Vector2f(2.0f, 3.0f));
    // The box is now centred at (8.5, -1) and 2 by 3 in size, so it covers y from -2.5 to 0.5. The
    // point at -2.4 is just inside the lower edge. With the new offset but the old unit size the
    // box would end at -1.5, so both changes must have reached the shape. The box is a trigger by
    // now, and the query still answers it.
    EXPECT_EQ(Native(Physics2D::OverlapPoint(V2{8.5f, -2.4f}).Get()), alone)
        << "the query sees the new shape";
}

TEST_F(Physics2DScripts, ADestroyedColliderRaisesBeforeAnyEffect)
{
    ::BoxCollider2D* box = Box("Gone", Vector3f(0, 0, 0), true);
    // The script object has to be fetched while the box is alive, because Wrap needs the native
    // object.
    Ref<OrvelEngine::BoxCollider2D> script = Wrap<OrvelEngine::BoxCollider2D>(box);
    DestroyObjectImmediate(box->GetGameObject(), true);
    Ref<OrvelEngine::BoxCollider2D> unbound = calvex::New<OrvelEngine::BoxCollider2D>();
    // A script object can lack its native half in two ways: it was destroyed, or the object was
    // made with New and never bound. Each member must raise for both. The rfind with position 0 is
    // a prefix test, so the exception's text may go on after the type name.
    for (OrvelEngine::BoxCollider2D* self : {script.Get(), unbound.Get()})
        for (const auto& call :
             std::initializer_list<std::function<void()>>{
                 [&] { self->set_isTrigger(true); },
                 [&] {
                     self->set_offset(V2{1, 1});
                 },
                 [&] {
                     self->set_size(V2{1, 1});
                 },
                 [&] { (void)self->get_attachedRigidbody(); },
             })
            EXPECT_EQ(Raised(call).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_FALSE(Physics2D::OverlapPoint(V2{0, 0}).Get()) << "the destroyed box left the world";
}

// Ground's top lies at y 0 and Falling's underside at 0.6 - 0.5 = 0.1, so the box has a short drop
// before the first contact.
TEST_F(Physics2DScripts, BothSidesOfALandingHearItsEnterWithOppositeNormals)
{
    ASSERT_NE(Physics2DManager::GetWorld(), nullptr);
    Orvel::GameObject* ground = Make("Ground", Vector3f(0, -0.5f, 0), false, true);
    BoxOf(ground)->SetSize(Vector2f(20, 1));
    Orvel::GameObject* falling = Make("Falling", Vector3f(0, 0.6f, 0), true, true);
    for (Orvel::GameObject* gameObject : {ground, falling})
        ASSERT_NE(AddScript(*gameObject, MakeScript("Collision2DMessages")), nullptr);
    // Throws away whatever the scripts logged while they were added, so that only calls from the
    // steps count.
    TakeCalls();

    std::vector<std::string> calls;
    // The loop ends with the first step that brings an Enter, so both sides must hear it in the
    // same step. The limit of 50 makes a missing message a failed comparison, not an endless loop.
    for (int step = 0; step < 50; ++step)
    {
        Manager().FixedUpdate();
        for (std::string& call : TakeCalls())
            if (call.find("OnCollisionEnter2D") != std::string::npos)
                calls.push_back(std::move(call));
        if (!calls.empty())
            break;
    }
    // Sorting leaves open which side is told first.
    std::sort(calls.begin(), calls.end());
    // Each line describes the other side as the receiver sees it. For Falling the normal points
    // up, away from the ground, and the ground has no body; for Ground the same contacts have the
    // normal turned round.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "Falling:OnCollisionEnter2D Ground contacts 2 normal y 1 without a body",
                         "Ground:OnCollisionEnter2D Falling contacts 2 normal y -1 with a body",
                     }));
    EXPECT_TRUE(Exceptions().empty());
}

// Strip reaches up to y 0.5 and Falling down to 0.7 - 0.5 = 0.2, so the two overlap from the start
// and the Enter doesn't depend on a drop.
TEST_F(Physics2DScripts, ATriggerHandsEachSideTheOtherCollider)
{
    ASSERT_NE(Physics2DManager::GetWorld(), nullptr);
    Orvel::GameObject* strip = Make("Strip", Vector3f(0, 0, 0), false, true);
    BoxOf(strip)->SetIsTrigger(true);
    Orvel::GameObject* falling = Make("Falling", Vector3f(0, 0.7f, 0), true, true);
    for (Orvel::GameObject* gameObject : {strip, falling})
        ASSERT_NE(AddScript(*gameObject, MakeScript("Collision2DMessages")), nullptr);
    TakeCalls();
    std::vector<std::string> calls;
    for (int step = 0; step < 50 && calls.empty(); ++step)
    {
        Manager().FixedUpdate();
        // Nothing is filtered here, unlike in the landing test: the first step that logs anything
        // must log exactly the two Enter calls.
        calls = TakeCalls();
    }
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Falling:OnTriggerEnter2D Strip", "Strip:OnTriggerEnter2D Falling"}));
}
} // namespace
