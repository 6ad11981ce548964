#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::UI::CanvasUpdateRegistry;
using OrvelEngine::UI::ICanvasElement;
using testing::ElementsAre;
using UITest::ElementProbe;
using UITest::HookCalls;

class CanvasUpdateRegistryTests : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        m_PreviousCull = CanvasUpdateRegistry::SetClipperCull(&RecordCull);
    }
    void TearDown() override
    {
        CanvasUpdateRegistry::SetClipperCull(m_PreviousCull);
        EngineUIFixture::TearDown();
    }

    Ref<ElementProbe> Probe(const char* name, const Ref<OrvelEngine::GameObject>& parent = {})
    {
        Ref<ElementProbe> probe = calvex::New<ElementProbe>();
        probe->name = name;
        Ref<OrvelEngine::GameObject> object = UIObject(name, parent);
        probe->transform = object->get_transform();
        m_Objects.push_back(object);
        return probe;
    }
    static Ref<ICanvasElement> Element(const Ref<ElementProbe>& probe)
    {
        return Ref<ICanvasElement>::FromObject(probe.Get());
    }
    static void RecordCull() { HookCalls().push_back("clip"); }

    std::vector<Ref<OrvelEngine::GameObject>> m_Objects;
    CanvasUpdateRegistry::ClipperCull m_PreviousCull = nullptr;
};

// Queued child first, the parent still rebuilds first in every layout stage; a second registration adds
// nothing; the clipping step runs between the layout and the graphic stages.
TEST_F(CanvasUpdateRegistryTests, LayoutRunsParentsFirstThenClippingThenGraphics)
{
    Ref<ElementProbe> parent = Probe("parent");
    Ref<ElementProbe> child = Probe("child", m_Objects.back());
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterForLayoutRebuild(Element(child)));
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterForLayoutRebuild(Element(parent)));
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterForLayoutRebuild(Element(child)));
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterForGraphicRebuild(Element(child)));
    EXPECT_FALSE(CanvasUpdateRegistry::RegisterForGraphicRebuild(Element(child)));
    RunCanvasPass();
    EXPECT_THAT(HookCalls(), ElementsAre("parent:0", "child:0", "parent:1", "child:1", "parent:2", "child:2",
                                         "parent:layout done", "child:layout done", "clip", "child:3",
                                         "child:4", "child:graphic done"));
    HookCalls().clear();
    RunCanvasPass();
    EXPECT_THAT(HookCalls(), ElementsAre("clip")) << "both queues were emptied";
}

// A graphic queued during layout rebuilds in the same pass; one queued during the graphic stages is refused
// with an error and stays out.
TEST_F(CanvasUpdateRegistryTests, RegistrationDuringTheMatchingStagesIsRefused)
{
    Ref<ElementProbe> layout = Probe("layout");
    Ref<ElementProbe> graphic = Probe("graphic");
    Ref<ElementProbe> late = Probe("late");
    layout->queueStage = 1;
    layout->queued = graphic;
    graphic->queueStage = 3;
    graphic->queued = late;
    CanvasUpdateRegistry::RegisterForLayoutRebuild(Element(layout));
    RunCanvasPass();
    EXPECT_THAT(HookCalls(),
                ElementsAre("layout:0", "layout:1", "layout queued", "layout:2", "layout:layout done", "clip",
                            "graphic:3", "graphic refused", "graphic:4", "graphic:graphic done"));
    EXPECT_EQ(LogsContaining("for graphic rebuild while the graphics are being rebuilt").size(), 1u);
    EXPECT_EQ(LogsContaining("UITest.ElementProbe").size(), 1u) << "the error names the element";
}

// A raise in one stage is logged and the element goes on to its later stages and its completion; a
// destroyed element is dropped before the pass with its completion call; a never-queued element still
// hears both completions when unregistered.
TEST_F(CanvasUpdateRegistryTests, FailuresAndDeadElementsNeverStopThePass)
{
    Ref<ElementProbe> failing = Probe("failing");
    Ref<ElementProbe> dead = Probe("dead");
    Ref<ElementProbe> stranger = Probe("stranger");
    failing->failStage = 0;
    CanvasUpdateRegistry::RegisterForLayoutRebuild(Element(dead));
    CanvasUpdateRegistry::RegisterForLayoutRebuild(Element(failing));
    dead->destroyed = true;
    RunCanvasPass();
    EXPECT_THAT(HookCalls(), ElementsAre("dead:layout done", "failing:0", "failing:1", "failing:2",
                                         "failing:layout done", "clip"));
    EXPECT_EQ(Exceptions().size(), 1u);
    HookCalls().clear();
    CanvasUpdateRegistry::UnregisterFromRebuild(Element(stranger));
    EXPECT_THAT(HookCalls(), ElementsAre("stranger:layout done", "stranger:graphic done"));
}

// Running the pass from inside a rebuild (Canvas.UpdateCanvasesNow) does nothing: the outer pass walks its
// queue to the end with its flags intact.
TEST_F(CanvasUpdateRegistryTests, APassStartedInsideAPassDoesNothing)
{
    Ref<ElementProbe> first = Probe("first");
    Ref<ElementProbe> second = Probe("second");
    first->nestStage = 3;
    CanvasUpdateRegistry::RegisterForGraphicRebuild(Element(first));
    CanvasUpdateRegistry::RegisterForGraphicRebuild(Element(second));
    RunCanvasPass();
    EXPECT_THAT(HookCalls(), ElementsAre("clip", "first:3", "second:3", "first:4", "second:4",
                                         "first:graphic done", "second:graphic done"));
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
}
} // namespace
