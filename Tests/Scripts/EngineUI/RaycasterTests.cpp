/*
 * Casts pointer rays from a camera into small 3D and 2D scenes and checks which objects or
 * graphics are reported, at what distance and in what order. The fixtures build on one another:
 * the base makes the camera and its 3D raycaster, one layer adds a 2D physics world, and others
 * put a world canvas in front of the same camera. A test places its boxes, fills a pointer record
 * with a screen position and hands it to a raycaster together with a result list. The expected
 * distances follow from the camera at z -10 and its near plane at 0.3, which put the start of a
 * central ray at z -9.7.
 */
#include "Tests/Scripts/EngineUI/EventSystemFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"
#include "Scripts/EngineUI/EventSystem/PhysicsRaycaster.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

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
        // Boxes are kept by instance ID rather than by pointer, so one that is already gone is
        // simply not found. They are destroyed before the base fixture tears down.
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
        // The blank entry stands for the hits of an earlier raycaster. It shows that hits are
        // appended and that their index counts from the shared list, so the first box gets 1 and
        // not 0.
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
    // Created out of order on purpose: the expected order can then come from the distances alone,
    // not from the order of creation.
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
    // The unit box at z -8 has its front face at -8.5, and -8.5 minus the start at -9.7 is 1.2.
    // Measured from the camera itself it would be 1.5.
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
    // With planes at 0.3 and 1000 the ray runs 999.7 units from z -9.7 and ends at z 990. The box
    // at 989.1 has its face at 988.6 and is hit; the one at 990.6 has its face at 990.1, just out
    // of reach. The other rows give a length that is zero, negative or infinite, and for these no
    // hit is expected.
    for (const Case& c : {Case{0.3f, 1000.0f, 989.1f, true}, Case{0.3f, 1000.0f, 990.6f, false},
                          Case{5.0f, 5.0f, -8.0f, false}, Case{5.0f, 1.0f, -8.0f, false},
                          Case{0.3f, std::numeric_limits<float>::infinity(), -8.0f, false}})
    {
        m_Camera->set_nearClipPlane(c.near);
        m_Camera->set_farClipPlane(c.far);
        Ref<GameObject> box = Box("Box", c.boxZ);
        // The count includes the blank entry from Cast, so 2 means that the box was hit and 1 that
        // it was not.
        EXPECT_EQ(Cast()->Count(), c.hit ? 2 : 1) << c.near << " " << c.far << " " << c.boxZ;
        // The boxes live until TearDown, so this one is switched off to keep it out of the rays of
        // the next rows.
        SetActive(box, false);
    }
}

TEST_F(RaycasterTests, TheMaskIsTheCamerasCullingMaskAndTheEventMaskAndTheDepthSaturates)
{
    Ref<GameObject> box = Box("Box", -5.0f);
    m_Raycaster->set_eventMask(0);
    EXPECT_EQ(Cast()->Count(), 1);
    // An event mask of -1 has all bits set and leaves the culling mask to decide. ~1 clears bit 0,
    // the default layer, on which the box lies.
    m_Raycaster->set_eventMask(-1);
    m_Camera->set_cullingMask(~1);
    EXPECT_EQ(m_Raycaster->get_effectiveMask(), ~1);
    EXPECT_EQ(Cast()->Count(), 1) << "the default layer is culled";

    struct Case
    {
        float depth;
        int32_t expected;
    };
    // The float depth is cut toward zero. Converting NaN or a value beyond the int32 range with a
    // plain cast is undefined in C++, so the expected results for these rows are 0 and the nearest
    // limit.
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
        // A manager is created just when none is installed. m_OwnManager stays null otherwise,
        // which tells TearDown that there is nothing of its own to delete.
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
        // The boxes go first, while the 2D settings and manager they were made under still exist.
        // The list is then emptied because the base TearDown walks it again. The settings leave
        // the manager table before they are destroyed, and the interface pointer is cleared before
        // the manager is deleted, so neither is left pointing at freed memory.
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
    // The body is off the camera's axis: 5 across, 3 up and 10 ahead give 25 + 9 + 100 = 134 under
    // the root.
    EXPECT_NEAR(hit.distance, std::sqrt(134.0f), 1e-3f);
    EXPECT_EQ(hit.worldPosition.z, 0.0f);
    EXPECT_EQ(hit.worldNormal.z, 0.0f);
    EXPECT_EQ(hit.sortingLayer, 0) << "no renderer";
}
// A world canvas at z 0 seen by the camera (the scene's main camera), with a graphic raycaster.
class WorldCanvasTests : public RaycasterTests
{
protected:
    static constexpr uint16_t kMainCameraTag = 5;

    void SetUp() override
    {
        RaycasterTests::SetUp();
        // No test assigns a camera to the canvas. The tag makes this one the main camera, and the
        // graphic raycaster is expected to pick it as its event camera.
        Native(m_CameraObject)->SetTag(kMainCameraTag);
        m_Raycaster->set_enabled(false);
        m_CanvasObject = CanvasObject("World");
        m_Graphics = AddUI<GraphicRaycaster>(m_CanvasObject, "GraphicRaycaster");
        m_Quad = AddUI<UITest::TestQuad>(ElementObject("Quad", m_CanvasObject), "TestQuad", true);
        m_Quad->get_rectTransform()->set_sizeDelta(Vector2{4.0f, 4.0f});
    }
    // The graphics hit at the middle of the screen.
    int32_t Hits()
    {
        // The pass and the batch update run in each call, so a test can change the scene between
        // two calls without refreshing the canvas itself.
        RunCanvasPass();
        static_cast<::UI::Canvas*>(
            GetCachedPtrFromScriptingObject(m_CanvasObject->GetComponent<OrvelEngine::Canvas>().Get()))
            ->UpdateBatches(true);
        Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
        record->position = Vector2{kScreenWidth / 2.0f, kScreenHeight / 2.0f};
        Ref<EventSystem::Results> results = EventSystem::Results::New();
        m_Graphics->Raycast(record, results);
        // The canvas at z 0 is 9.7 from the ray's start at z -9.7. The distance is checked just
        // when there is a hit, since some callers expect none.
        if (results->Count() == 1)
        {
            EXPECT_NEAR(results->At(0).distance, 9.7f, 1e-3f) << "from the ray's origin on the near plane";
        }
        return results->Count();
    }

    Ref<GameObject> m_CanvasObject;
    Ref<GraphicRaycaster> m_Graphics;
    Ref<UITest::TestQuad> m_Quad;
};

TEST_F(WorldCanvasTests, CollidersInFrontHideGraphicsOnlyWhenTheyBlock)
{
    ASSERT_EQ(m_Graphics->get_eventCamera(), m_Camera);
    EXPECT_EQ(Hits(), 1);
    // The box's face at z -5.5 is 4.2 along the ray, well before the canvas at 9.7, so it hides
    // the quad as soon as 3D objects block.
    Box("Blocker", -5.0f);
    EXPECT_EQ(Hits(), 1) << "nothing blocks by default";
    m_Graphics->set_blockingObjects(BlockingObjects::ThreeD);
    EXPECT_EQ(Hits(), 0);
    m_Graphics->set_blockingObjects(BlockingObjects::TwoD);
    EXPECT_EQ(Hits(), 1) << "a 3D collider does not block 2D blocking";
}

TEST_F(WorldCanvasTests, AGraphicBehindTheCameraIsSkipped)
{
    // With the filter for reversed graphics off, the miss can't be put down to the way the quad
    // faces; what remains is its place at z -20, behind the camera at -10.
    m_Graphics->set_ignoreReversedGraphics(false);
    m_CanvasObject->get_transform()->set_position(Vector3{0.0f, 0.0f, -20.0f});
    EXPECT_EQ(Hits(), 0);
}
// A world canvas over a 2D world: a 2D hit sets the blocking distance even when a 3D hit was nearer.
class WorldCanvas2DTests : public Raycaster2DTests
{
};

TEST_F(WorldCanvas2DTests, A2DHitReplacesANearer3DOneWhenBothBlock)
{
    Native(m_CameraObject)->SetTag(5); // the main camera's tag
    m_Raycaster2D->set_enabled(false);
    Ref<GameObject> canvas = CanvasObject("World");
    Ref<GraphicRaycaster> graphics = AddUI<GraphicRaycaster>(canvas, "GraphicRaycaster");
    Ref<UITest::TestQuad> quad = AddUI<UITest::TestQuad>(ElementObject("Quad", canvas), "TestQuad", true);
    quad->get_rectTransform()->set_sizeDelta(Vector2{40.0f, 40.0f});
    // The pointer must lie off the middle of the screen. Along the camera's axis x and y stay the
    // same, so a flat body could not be placed farther along the ray than the canvas.
    const Vector3 pointer{240.0f, 120.0f, 0.0f};
    const OrvelEngine::Ray ray = m_Camera->ScreenPointToRay(pointer);
    // A 3D box on the ray in front of the canvas, and a 2D box on the ray's line in the plane, farther on
    // along it than the canvas is.
    Ref<GameObject> blocker = Box("Blocker", 0.0f);
    blocker->get_transform()->set_position(ray.GetPoint(4.0f));
    Ref<GameObject> flat = UIObject("Flat");
    m_Boxes.push_back(Native(flat)->GetInstanceID());
    const Vector3 far = ray.GetPoint(60.0f);
    flat->get_transform()->set_position(Vector3{far.x, far.y, 0.0f});
    AddEngine<OrvelEngine::Component>(flat, "BoxCollider2D");
    // This fixture derives from the 2D one and has no Hits, so the same steps are repeated here
    // for the local canvas and pointer.
    auto hits = [&]
    {
        RunCanvasPass();
        static_cast<::UI::Canvas*>(
            GetCachedPtrFromScriptingObject(canvas->GetComponent<OrvelEngine::Canvas>().Get()))
            ->UpdateBatches(true);
        Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
        record->position = Vector2{pointer.x, pointer.y};
        Ref<EventSystem::Results> results = EventSystem::Results::New();
        graphics->Raycast(record, results);
        return results->Count();
    };
    EXPECT_EQ(hits(), 1);
    graphics->set_blockingObjects(BlockingObjects::ThreeD);
    EXPECT_EQ(hits(), 0) << "the 3D box is in front";
    // The 3D box first brings the blocking distance in front of the canvas, then the 2D hit
    // overwrites it with a larger one. Taking the smaller of the two would give 0 here.
    graphics->set_blockingObjects(BlockingObjects::All);
    EXPECT_EQ(hits(), 1) << "the 2D hit, farther than the canvas, replaces the nearer 3D one";
}
} // namespace
