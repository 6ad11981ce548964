/*
 * Drives quad widgets through the frames of their panel and checks when geometry is filled, only
 * re-transformed, cleared or left alone. The geometry tests run frames first so that a quad can
 * fill, then change its state and call the rebuild steps by hand with a later frame number. The
 * changed and moved flags carry the work between those steps, and the result of a rebuild tells
 * whether anything has to be batched again.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"
#include "Tests/Scripts/WidgetKit/QuadWidget.h"

#include "Runtime/Shaders/Shader.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UIPanel;

// Quad widgets under a panel at the origin, driven by the panel's frames.
class WidgetRebuildTest : public KitSceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        KitSceneFixture::SetUpTestSuite();
        // Loads the assembly only when no image of that name is found, so a repeated suite setup
        // does not load it twice.
        if (calvex::FindImage("WidgetKitTests.dll") == nullptr)
            calvex::LoadAssembly(GetWidgetKitTestsAssemblyEntry());
    }
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        OpenAssemblies(
            {"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName, "WidgetKitTests.dll"});
        m_Panel = AddKit<UIPanel>(Object("Panel"), "UIPanel");
        auto* native = static_cast<Shader*>(
            Object::RegisterWithNewInstanceID(ProduceObject<Shader>(kMemBaseObject, kCreationModeNormal)));
        m_Shader =
            Ref<OrvelEngine::Shader>(static_cast<OrvelEngine::Shader*>(GetOrCreateScriptingObject(native)));
    }

    // Makes a script object for the QuadWidget class of the test assembly, adds it to the native
    // object behind the managed one and returns the managed instance. Without a parent the quad
    // goes under m_Panel. Every quad gets the shared shader, so a test that wants none has to
    // clear it afterwards.
    Ref<QuadWidget> Quad(const char* name, const Ref<OrvelEngine::GameObject>& parent = {})
    {
        Ref<OrvelEngine::GameObject> object = Object(name, parent ? parent : m_Panel->get_gameObject());
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", "QuadWidget", WidgetKit::kManagedNamespace, "WidgetKitTests.dll", false);
        script->AfterLoad(4);
        MonoBehaviour* behaviour = AddScript(*native, script);
        Ref<QuadWidget> quad(static_cast<QuadWidget*>(behaviour->GetInstance()));
        quad->shader = m_Shader;
        return quad;
    }
    // One past the engine's current frame, so that steps called by hand after RunFrame do not
    // repeat the number of a frame already run.
    static int32_t NextFrame() { return OrvelEngine::Time::get_frameCount() + 1; }

    Ref<UIPanel> m_Panel;
    Ref<OrvelEngine::Shader> m_Shader;
};

TEST_F(WidgetRebuildTest, AShownWidgetFillsAndAFadedOneClearsItsGeometry)
{
    Ref<QuadWidget> quad = Quad("Quad");
    RunFrame();
    RunFrame();
    ASSERT_TRUE(quad->HasGeometry());
    EXPECT_EQ(quad->geometry->verts->count, 4);
    EXPECT_TRUE(quad->geometry->HasTransformed());
    EXPECT_TRUE(quad->IsShown());
    // Own alpha 0.001: 0.001 is not above 0.001, so the widget is invisible by alpha.
    quad->SetAlpha(0.001f);
    EXPECT_FALSE(quad->visibleByAlpha);
    EXPECT_TRUE(quad->RebuildGeometry(NextFrame()));
    EXPECT_FALSE(quad->HasGeometry());
    // Nothing changed since: nothing to re-batch.
    EXPECT_FALSE(quad->RebuildGeometry(NextFrame()));
}

TEST_F(WidgetRebuildTest, WithoutAShaderOrWithFillingOffNothingIsFilled)
{
    Ref<QuadWidget> bare = Quad("Bare");
    bare->shader = nullptr;
    Ref<QuadWidget> frozen = Quad("Frozen");
    RunFrame();
    RunFrame();
    EXPECT_FALSE(bare->HasGeometry());
    ASSERT_TRUE(frozen->HasGeometry());
    // The quad already has geometry here. With filling on, alpha 0 would make the rebuild clear
    // it, as the fade test shows.
    frozen->fillEnabled = false;
    frozen->SetAlpha(0.0f);
    frozen->RebuildGeometry(NextFrame());
    EXPECT_TRUE(frozen->HasGeometry()); // kept: the widget does not touch its geometry
}

TEST_F(WidgetRebuildTest, AMoveReTransformsWithoutRefilling)
{
    Ref<QuadWidget> quad = Quad("Quad");
    RunFrame();
    RunFrame();
    ASSERT_TRUE(quad->HasGeometry());
    // Both flags start out false, so the move alone accounts for moved and for the rebuild that
    // follows.
    quad->changed = false;
    quad->moved = false;
    const int32_t frame = NextFrame();
    m_Panel->UpdateClipMatrix();
    quad->get_transform()->set_localPosition(Vector3{30, 0, 0});
    m_Panel->TakeTransformChanges();
    EXPECT_TRUE(quad->RefreshPanelMatrix(frame));
    EXPECT_TRUE(quad->moved);
    quad->geometry->verts->Get(0).x = 1000; // a refill would overwrite this
    EXPECT_TRUE(quad->RebuildGeometry(frame));
    EXPECT_FALSE(quad->moved);
    // The planted local x of 1000 plus the move of 30: the panel-space vertices were computed
    // again from the local ones, which were not refilled.
    EXPECT_EQ(quad->geometry->panelVerts->Get(0).x, 1030);
    // Unmoved and unchanged: the test costs nothing and reports nothing.
    EXPECT_FALSE(quad->RefreshPanelMatrix(frame));
    EXPECT_FALSE(quad->RebuildGeometry(frame));
}

TEST_F(WidgetRebuildTest, AnAnchorBehindTheCameraHidesAWidgetThatAsksForIt)
{
    Ref<OrvelEngine::GameObject> cameraObject = Object("Camera");
    Ref<OrvelEngine::Camera> camera = cameraObject->AddComponent<OrvelEngine::Camera>();
    cameraObject->get_transform()->set_position(Vector3{0, 0, -10});
    struct Case
    {
        float targetZ;
        bool hide, inFront;
    };
    // The camera at z = -10 looks along +z, so a target at -20 is behind it and one at 30 is in
    // front. The third target is behind too, but its widget does not ask to be hidden, so it
    // counts as in front and keeps an alpha above 0.
    for (const Case& c : {Case{-20, true, false}, Case{30, true, true}, Case{-20, false, true}})
    {
        Ref<OrvelEngine::GameObject> target = Object("Target");
        target->get_transform()->set_position(Vector3{0, 0, c.targetZ});
        Ref<QuadWidget> quad = Quad("Follower");
        quad->hideWhenOffScreen = c.hide;
        quad->AnchorTo(target);
        RunFrame();
        EXPECT_EQ(quad->inFront, c.inFront) << c.targetZ << " hide " << c.hide;
        EXPECT_EQ(quad->ComputeFinalAlpha(NextFrame()) > 0.0f, c.inFront) << c.targetZ << " hide " << c.hide;
    }
}
} // namespace
