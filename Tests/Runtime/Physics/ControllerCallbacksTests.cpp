/*
 * Moves capsule controllers into each other and into a box to test the filter callback and the hit
 * report. MakeController ties a controller to a game object's transform and to the shared report,
 * and Move passes the filter callback along with the displacement. Whether two controllers block
 * each other then depends on the layer matrix, and whether a hit is recorded depends on the moving
 * game object having a handler for it.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/Controller.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics/ControllerCallbacks.h"

#include <cmath>

namespace
{
// A component class whose instances handle "OnControllerColliderHit", as a
// script of the moving game object would.
class HitListener : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 296;
    HitListener(int32_t label, CreationMode mode) : Orvel::Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    static void Register()
    {
        // The name and the factory given here are what let a game object be created with a
        // "HitListener" component.
        Object::RegisterClass(kClassID, Orvel::Component::kClassID, "HitListener", sizeof(HitListener),
                              &ProduceObject<HitListener>, false);
    }
};

// The stored layer matrix alone; the tolerant read keeps every other setting's default.
struct StoredLayerMatrix
{
    dynamic_array<uint32_t> m_LayerCollisionMatrix{kMemTempAlloc};
    // All 32 rows start with all their bits set, so all layers collide until a test clears a bit.
    StoredLayerMatrix() { m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu); }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

class ControllerCallbacksTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        Object::AddClassRegistration(HitListener::kClassID, &HitListener::Register, nullptr, nullptr,
                                     nullptr);
        PhysicsSceneFixture::SetUp();
        // The hit report outlives a single test, so its records are emptied both before and after
        // each one.
        GetControllerHitReport().GetRecords().clear();
    }
    void TearDown() override
    {
        for (pkit::Controller* controller : m_Controllers)
            controller->release();
        GetControllerHitReport().GetRecords().clear();
        PhysicsSceneFixture::TearDown();
    }
    void InstallMessageHandlers() override
    {
        // The handler does nothing; its presence is enough to make the game object count as one
        // that handles hits.
        RegisterClassMessageHandler(
            HitListener::kClassID, kControllerColliderHit, [](Object*, int32_t, const MessageData&) {},
            kMessageParameterScriptingObject);
    }
    // A capsule controller (radius 0.5, height 1) standing at position for a
    // new game object on the layer; listening: the game object handles hits.
    pkit::Controller* MakeController(const char* name, const Vector3f& position, int32_t layer,
                                     bool listening)
    {
        Orvel::GameObject* gameObject = listening ? CreateGameObject(name, {"Transform", "HitListener"})
                                                  : CreateGameObject(name, {"Transform"});
        gameObject->SetLayer(layer);
        pkit::CapsuleControllerDesc desc;
        desc.position = pkit::ExtendedVec3{position.x, position.y, position.z};
        desc.material = GetDefaultPhysicsMaterial();
        desc.reportCallback = &GetControllerHitReport();
        desc.userData = gameObject->GetTransform();
        pkit::Controller* controller =
            GetPhysicsControllerManager()->createController(*GetPhysicsSDK(), desc);
        controller->userData = gameObject->GetTransform();
        m_Controllers.push_back(controller);
        return controller;
    }
    static void Move(pkit::Controller& controller, const Vector3f& displacement)
    {
        pkit::ControllerFilters filters;
        filters.cctFilterCallback = &GetControllerFilterCallback();
        controller.move(pkit::Vec3{displacement.x, displacement.y, displacement.z}, 0.001f, 0.02f, filters);
    }
    static float X(const pkit::Controller& controller) { return float(controller.getPosition().x); }
    void ClearMatrixBit(int32_t row, int32_t layer)
    {
        // Row and layer must lie in 0 to 31. For (8, 9), row 8 becomes 0xFFFFFDFF, while row 9
        // keeps its bit for layer 8. The matrix is read into a new manager, so it takes effect
        // once that manager is in the slot, and later cases in the same test keep it.
        StoredLayerMatrix stored;
        stored.m_LayerCollisionMatrix[size_t(row)] &= ~(1u << layer);
        PhysicsManager* manager = ReadTolerantly<PhysicsManager>(stored, "PhysicsManager");
        GetManagerTable().SetManager(kPhysicsManagerSlot, manager);
    }

    // Controllers that TearDown still has to release. A test that releases one itself must also
    // empty this list, or it would be released twice.
    std::vector<pkit::Controller*> m_Controllers;
};

TEST_F(ControllerCallbacksTest, ControllersCollideOnlyWhereTheLayerMatrixSaysSo)
{
    const struct
    {
        const char* what;
        bool clearBit;
        bool blocked;
    } cases[] = {{"colliding layers", false, true}, {"matrix bit clear", true, false}};
    for (const auto& c : cases)
    {
        if (c.clearBit)
            ClearMatrixBit(8, 9);
        pkit::Controller* mover = MakeController("Mover", Vector3f(0, 1, 0), 8, false);
        MakeController("Standing", Vector3f(3, 1, 0), 9, false);
        // Two capsules of radius 0.5 touch when their centres are 1 apart, so a blocked mover
        // stops near 3 - 1 = 2. An unhindered one covers the full 6.
        Move(*mover, Vector3f(6, 0, 0));
        if (c.blocked)
            EXPECT_LT(X(*mover), 2.1f) << c.what;
        else
            EXPECT_NEAR(X(*mover), 6.0f, 1e-3f) << c.what;
        for (pkit::Controller* controller : m_Controllers)
            controller->release();
        m_Controllers.clear();
    }
}

TEST_F(ControllerCallbacksTest, AHitOnABoxIsRecordedOnlyForAGameObjectThatHandlesIt)
{
    BoxCollider* box = MakeBox("Wall");
    TransformOf(*box).SetLocalPosition(Vector3f(3, 1, 0));
    for (bool listening : {false, true})
    {
        pkit::Controller* mover =
            MakeController(listening ? "Listening" : "Deaf", Vector3f(0, 1, 0), 0, listening);
        Move(*mover, Vector3f(4, 0, 0));
        EXPECT_LT(X(*mover), 2.0f);
        dynamic_array<ControllerHitRecord>& records = GetControllerHitReport().GetRecords();
        if (!listening)
        {
            EXPECT_TRUE(records.empty());
            // Both movers start at the same place, so the first has to go before the second is
            // made.
            mover->release();
            m_Controllers.clear();
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        const ControllerHitRecord& hit = records[0];
        EXPECT_EQ(hit.other, box);
        // The box is 1 wide around x = 3, which puts its near face at 2.5; the normal points back
        // at the mover.
        EXPECT_NEAR(hit.point.x, 2.5f, 0.02f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
        EXPECT_NEAR(hit.moveDirection.x, 1.0f, 1e-5f);
        // The recorded length is the one asked for, 4, and not the distance covered, which stays
        // under 2.
        EXPECT_NEAR(hit.moveLength, 4.0f, 1e-5f);
    }
}
} // namespace
