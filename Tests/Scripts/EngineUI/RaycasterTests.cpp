#include "Tests/Scripts/EngineUI/EventSystemFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"
#include "Scripts/EngineUI/EventSystem/PhysicsRaycaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using namespace OrvelEngine::UI;

// A camera at (0, 0, -10) looking along +z with a 3D raycaster, and unit boxes on its axis. The ray of a
// pointer starts on the near plane, 0.3 in front of the camera.
class RaycasterTests : public EventSystemFixture
{
protected:
    void SetUp() override
    {
        EventSystemFixture::SetUp();
        m_CameraObject = UIObject("Camera");
        m_CameraObject->get_transform()->set_position(Vector3{0.0f, 0.0f, -10.0f});
        m_Camera = AddEngine<OrvelEngine::Camera>(m_CameraObject, "Camera");
        m_Camera->set_nearClipPlane(0.3f);
        m_Camera->set_farClipPlane(1000.0f);
        m_Raycaster = AddUI<PhysicsRaycaster>(m_CameraObject, "PhysicsRaycaster");
    }
    void TearDown() override
    {
        for (int32_t id : m_Boxes)
            if (::Object* box = Find(id))
                DestroyObjectImmediate(box, true);
        EventSystemFixture::TearDown();
    }
    Ref<GameObject> Box(const char* name, float z)
    {
        Ref<GameObject> object = UIObject(name);
        m_Boxes.push_back(Native(object)->GetInstanceID());
        AddEngine<OrvelEngine::Component>(object, "BoxCollider");
        object->get_transform()->set_position(Vector3{0.0f, 0.0f, z});
        return object;
    }
    // The casts of a pointer at the middle of the camera's view, after one entry already in the list.
    Ref<EventSystem::Results> Cast()
    {
        Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
        const Vector3 middle = m_Camera->ViewportToScreenPoint(Vector3{0.5f, 0.5f, 0.0f});
        record->position = Vector2{middle.x, middle.y};
        Ref<EventSystem::Results> results = EventSystem::Results::New();
        results->Add(RaycastEntry{});
        m_Raycaster->Raycast(record, results);
        return results;
    }

    Ref<GameObject> m_CameraObject;
    Ref<OrvelEngine::Camera> m_Camera;
    Ref<PhysicsRaycaster> m_Raycaster;
    std::vector<int32_t> m_Boxes;
};

TEST_F(RaycasterTests, HitsComeNearestFirstWithTheirIndexInTheSharedList)
{
    Box("Five", -5.0f);
    Box("Two", -8.0f);
    Box("Nine", -1.0f);
    const Ref<EventSystem::Results> results = Cast();
    ASSERT_EQ(results->Count(), 4);
    const char* names[] = {"Two", "Five", "Nine"};
    for (int32_t i = 0; i < 3; ++i)
    {
        const RaycastEntry& e = results->At(i + 1);
        EXPECT_EQ(e.m_HitObject->get_name()->ToUtf8(), names[i]);
        EXPECT_EQ(e.index, static_cast<float>(i + 1));
        EXPECT_EQ(e.depth, 0);
        EXPECT_EQ(e.raycaster, Ref<RaycasterBase>(m_Raycaster));
    }
    EXPECT_NEAR(results->At(1).distance, 1.2f, 1e-4f) << "from the near plane, where the ray starts";
    EXPECT_NEAR(results->At(1).worldPosition.z, -8.5f, 1e-4f);
}

TEST_F(RaycasterTests, TheRayIsAsLongAsTheClipRangeAndAnEmptyRangeCastsNothing)
{
    struct Case
    {
        float near, far, boxZ;
        bool hit;
    };
    for (const Case& c : {Case{0.3f, 1000.0f, 989.1f, true}, Case{0.3f, 1000.0f, 990.6f, false},
                          Case{5.0f, 5.0f, -8.0f, false}, Case{5.0f, 1.0f, -8.0f, false},
                          Case{0.3f, std::numeric_limits<float>::infinity(), -8.0f, false}})
    {
        m_Camera->set_nearClipPlane(c.near);
        m_Camera->set_farClipPlane(c.far);
        Ref<GameObject> box = Box("Box", c.boxZ);
        EXPECT_EQ(Cast()->Count(), c.hit ? 2 : 1) << c.near << " " << c.far << " " << c.boxZ;
        SetActive(box, false);
    }
}

TEST_F(RaycasterTests, TheMaskIsTheCamerasCullingMaskAndTheEventMaskAndTheDepthSaturates)
{
    Ref<GameObject> box = Box("Box", -5.0f);
    m_Raycaster->set_eventMask(0);
    EXPECT_EQ(Cast()->Count(), 1);
    m_Raycaster->set_eventMask(-1);
    m_Camera->set_cullingMask(~1);
    EXPECT_EQ(m_Raycaster->get_effectiveMask(), ~1);
    EXPECT_EQ(Cast()->Count(), 1) << "the default layer is culled";

    struct Case
    {
        float depth;
        int32_t expected;
    };
    for (const Case& c : {Case{2.9f, 2}, Case{-2.9f, -2}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                          Case{1e20f, INT32_MAX}, Case{-1e20f, INT32_MIN}})
    {
        m_Camera->set_depth(c.depth);
        EXPECT_EQ(m_Raycaster->get_depth(), c.expected) << c.depth;
    }
}
// The same camera with a 2D raycaster over a 2D world of the fixture's own.
class Raycaster2DTests : public RaycasterTests
{
protected:
    void SetUp() override
    {
        RaycasterTests::SetUp();
        if (GetPhysics2DManager() == nullptr)
        {
            m_OwnManager = new Physics2DManager();
            SetIPhysics2D(m_OwnManager);
        }
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        GetManagerTable().SetManager(kPhysics2DSettingsSlot, m_Settings);
        m_Raycaster->set_enabled(false);
        m_Raycaster2D = AddUI<Physics2DRaycaster>(m_CameraObject, "Physics2DRaycaster");
    }
    void TearDown() override
    {
        for (int32_t id : m_Boxes)
            if (::Object* box = Find(id))
                DestroyObjectImmediate(box, true);
        m_Boxes.clear();
        GetManagerTable().SetManager(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectInstance(m_Settings);
        if (m_OwnManager != nullptr)
        {
            SetIPhysics2D(nullptr);
            delete m_OwnManager;
        }
        RaycasterTests::TearDown();
    }

    Physics2DSettings* m_Settings = nullptr;
    Physics2DManager* m_OwnManager = nullptr;
    Ref<Physics2DRaycaster> m_Raycaster2D;
};

TEST_F(Raycaster2DTests, A2DHitLiesAtZ0AtTheDistanceOfItsBodyFromTheCamera)
{
    Ref<GameObject> box = UIObject("Box2D");
    m_Boxes.push_back(Native(box)->GetInstanceID());
    box->get_transform()->set_position(Vector3{-5.0f, 3.0f, 0.0f});
    AddEngine<OrvelEngine::Component>(box, "BoxCollider2D");
    const Vector3 over = m_Camera->WorldToScreenPoint(Vector3{-5.0f, 3.0f, 0.0f});
    Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
    record->position = Vector2{over.x, over.y};
    Ref<EventSystem::Results> results = EventSystem::Results::New();
    m_Raycaster2D->Raycast(record, results);
    ASSERT_EQ(results->Count(), 1);
    const RaycastEntry& hit = results->At(0);
    EXPECT_EQ(hit.m_HitObject, box);
    EXPECT_NEAR(hit.distance, std::sqrt(134.0f), 1e-3f);
    EXPECT_EQ(hit.worldPosition.z, 0.0f);
    EXPECT_EQ(hit.worldNormal.z, 0.0f);
    EXPECT_EQ(hit.sortingLayer, 0) << "no renderer";
}
} // namespace
