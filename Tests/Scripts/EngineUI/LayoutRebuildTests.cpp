#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/LayoutTestScripts.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using OrvelEngine::UI::LayoutRebuildTask;
using OrvelEngine::UI::LayoutSizeQuery;
using OrvelEngine::UI::VerticalLayoutGroup;
using testing::ElementsAre;
using UITest::GroupProbe;
using UITest::LayoutLog;
using UITest::SelfProbe;
using UITest::SizeProbe;

class LayoutRebuildTests : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        LayoutLog().clear();
    }
    static Ref<RectTransform> Rect(const Ref<GameObject>& object)
    {
        return object->GetComponent<RectTransform>();
    }
    Ref<SizeProbe> Source(const Ref<GameObject>& object)
    {
        return AddUI<SizeProbe>(object, "SizeProbe", true);
    }
    Ref<GroupProbe> Group(const Ref<GameObject>& object)
    {
        return AddUI<GroupProbe>(object, "GroupProbe", true);
    }
    // Gives the component a new managed instance of its class (another script asset of the class), as
    // the engine does when a component's script is set again: the old instance is let go.
    static void NewScriptInstance(const Ref<SizeProbe>& component)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", "SizeProbe", UITest::kNamespace, UITest::kAssembly, false);
        script->AfterLoad(4);
        auto* native = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(component.Object()));
        native->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
        ASSERT_NE(native->GetInstance(), component.Object());
    }
    static int32_t TasksOut()
    {
        return LayoutRebuildTask::createdTaskCount() - LayoutRebuildTask::idleTaskCount();
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ResolveCase
{
    const char* name;
    int32_t priorityA;
    float minA, preferredA;
    bool enabledA;
    int32_t priorityB;
    float minB, preferredB;
    float minWidth, preferredWidth;
    int sourceOfMin; // 0 none, 1 A, 2 B
};

// The highest priority with a value of 0 or more wins, the largest value among equals; a disabled source,
// a negative or NaN value gives nothing; the preferred size never falls below the min size.
TEST_F(LayoutRebuildTests, ResolveValueTakesPriorityThenTheLargestValue)
{
    const ResolveCase cases[] = {
        {"element unset, group 40", 1, -1, -1, true, 0, 40, -1, 40, 40, 2},
        {"element 10 over group 40", 1, 10, -1, true, 0, 40, -1, 10, 10, 1},
        {"equal priorities, larger wins", 0, -1, 50, true, 0, -1, 80, 0, 80, 0},
        {"preferred below min", 1, 100, 60, true, 0, -1, -1, 100, 100, 1},
        {"disabled source ignored", 1, 10, -1, false, 0, 40, -1, 40, 40, 2},
        {"NaN is no value", 1, kNaN, kNaN, true, 0, 5, 7, 5, 7, 2},
        {"nothing set", 1, -1, -1, true, 0, -1, -1, 0, 0, 0},
        {"zero is a value", 5, 0, -1, true, 0, 40, -1, 0, 0, 1},
    };
    for (const ResolveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> object = UIObject("object");
        Ref<SizeProbe> a = Source(object);
        Ref<SizeProbe> b = Source(object);
        a->layoutPriority = c.priorityA;
        a->minWidth = c.minA;
        a->preferredWidth = c.preferredA;
        a->set_enabled(c.enabledA);
        b->layoutPriority = c.priorityB;
        b->minWidth = c.minB;
        b->preferredWidth = c.preferredB;
        EXPECT_EQ(LayoutSizeQuery::MinWidth(Rect(object)), c.minWidth);
        EXPECT_EQ(LayoutSizeQuery::PreferredWidth(Rect(object)), c.preferredWidth);
        EXPECT_EQ(LayoutSizeQuery::MinSize(Rect(object), 0), c.minWidth);
        EXPECT_EQ(LayoutSizeQuery::MinHeight(Rect(object)), 0);
        Ref<OrvelEngine::Component> source;
        LayoutSizeQuery::ResolveValue(Rect(object), &LayoutSizeQuery::minWidthOf, 0, source);
        const OrvelEngine::Component* expected =
            c.sourceOfMin == 1
                ? static_cast<OrvelEngine::Component*>(a.Get())
                : (c.sourceOfMin == 2 ? static_cast<OrvelEngine::Component*>(b.Get()) : nullptr);
        EXPECT_EQ(source.Get(), expected);
        OrvelEngine::Object::DestroyImmediate(object);
    }
}

// A missing rect reports 0, not the caller's default; an object without sources the default.
TEST_F(LayoutRebuildTests, ResolveValueOfNoRectIsZero)
{
    EXPECT_EQ(LayoutSizeQuery::ResolveValue(nullptr, &LayoutSizeQuery::minWidthOf, 5), 0);
    Ref<GameObject> object = UIObject("plain");
    EXPECT_EQ(LayoutSizeQuery::ResolveValue(Rect(object), &LayoutSizeQuery::minWidthOf, 5), 5);
    EXPECT_EQ(LayoutSizeQuery::FlexibleSize(Rect(object), 1), 0);
}

// A request from a leaf climbs through the active groups above it; a disabled group stops the climb
// below itself, and the root queued is the one whose subtree the passes walk.
TEST_F(LayoutRebuildTests, RequestClimbsToTheOutermostActiveGroup)
{
    struct Case
    {
        int disabledGroup; // -1 none, else 0 outer .. 2 inner
        const char* root;
    } const cases[] = {{-1, "g0"}, {1, "g2"}, {0, "g1"}, {2, "leaf"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.root);
        LayoutLog().clear();
        Ref<GameObject> g0 = UIObject("g0");
        Ref<GameObject> g1 = UIObject("g1", g0);
        Ref<GameObject> g2 = UIObject("g2", g1);
        Ref<GameObject> leaf = UIObject("leaf", g2);
        Ref<GroupProbe> groups[] = {Group(g0), Group(g1), Group(g2)};
        Source(leaf);
        AddUI<SelfProbe>(leaf, "SelfProbe", true); // the leaf lays itself out, so it is a root of its own
        if (c.disabledGroup >= 0)
            groups[c.disabledGroup]->set_enabled(false);
        RunCanvasPass();
        LayoutLog().clear();
        LayoutRebuildTask::RequestLayoutRebuild(Rect(leaf));
        EXPECT_EQ(TasksOut(), 1);
        RunCanvasPass();
        EXPECT_EQ(TasksOut(), 0);
        ASSERT_FALSE(LayoutLog().empty());
        // Sizes go bottom-up: the root reports its horizontal size last before placement starts.
        std::string lastSize;
        for (const std::string& line : LayoutLog())
            if (line.rfind("sizeH ", 0) == 0)
                lastSize = line.substr(6);
        EXPECT_EQ(lastSize, c.root);
        OrvelEngine::Object::DestroyImmediate(g0);
    }
}

// Nothing on or above a rect lays it out: no task; two requests for one root make one task, the second
// going back to the pool at once.
TEST_F(LayoutRebuildTests, RequestsQueueOneTaskPerRoot)
{
    Ref<GameObject> lone = UIObject("lone");
    Source(lone);
    LayoutRebuildTask::RequestLayoutRebuild(Rect(lone));
    LayoutRebuildTask::RequestLayoutRebuild(nullptr);
    EXPECT_EQ(TasksOut(), 0);

    Ref<GameObject> root = UIObject("root");
    Ref<GameObject> child = UIObject("child", root);
    Group(root);
    RunCanvasPass();
    LayoutLog().clear();
    LayoutRebuildTask::RequestLayoutRebuild(Rect(child));
    LayoutRebuildTask::RequestLayoutRebuild(Rect(root));
    EXPECT_EQ(TasksOut(), 1);
    RunCanvasPass();
    EXPECT_EQ(TasksOut(), 0);
    EXPECT_THAT(LayoutLog(), ElementsAre("sizeH root", "placeH root", "sizeV root", "placeV root"));
    // In steady state requests and rebuilds make no new task.
    const int32_t created = LayoutRebuildTask::createdTaskCount();
    for (int i = 0; i < 3; ++i)
        LayoutRebuildTask::RequestLayoutRebuild(Rect(child));
    RunCanvasPass();
    EXPECT_EQ(LayoutRebuildTask::createdTaskCount(), created);
}

// The size passes stop at an object without an active size source, its subtree too; placement still
// reaches it under an active driver, and an object sizes itself before its groups place the children.
TEST_F(LayoutRebuildTests, PassesOrderSizesAndDrivers)
{
    Ref<GameObject> root = UIObject("root");
    Ref<GameObject> plain = UIObject("plain", root);
    Ref<GameObject> hidden = UIObject("hidden", plain);
    Ref<GameObject> sized = UIObject("sized", root);
    Group(root);
    AddUI<SelfProbe>(root, "SelfProbe", true); // added after the group, still runs first
    AddUI<SelfProbe>(plain, "SelfProbe", true);
    Source(hidden);
    Source(sized);
    RunCanvasPass();
    LayoutLog().clear();
    LayoutRebuildTask::RebuildLayoutNow(Rect(root));
    EXPECT_THAT(LayoutLog(),
                ElementsAre("sizeH sized", "sizeH root", "selfH root", "placeH root", "selfH plain",
                            "sizeV sized", "sizeV root", "selfV root", "placeV root", "selfV plain"));
    EXPECT_EQ(TasksOut(), 0);
}

// Rebuilding now takes the rect itself as the root, without the climb and without the canvas update.
TEST_F(LayoutRebuildTests, RebuildNowStaysBelowTheRect)
{
    Ref<GameObject> outer = UIObject("outer");
    Ref<GameObject> inner = UIObject("inner", outer);
    Group(outer);
    Group(inner);
    RunCanvasPass();
    LayoutLog().clear();
    LayoutRebuildTask::RebuildLayoutNow(Rect(inner));
    EXPECT_THAT(LayoutLog(), ElementsAre("sizeH inner", "placeH inner", "sizeV inner", "placeV inner"));
    LayoutRebuildTask::RebuildLayoutNow(nullptr);
}

// A task whose root is destroyed before the pass is dropped and still goes back to the pool; the
// engine's reapply of driven properties requests a rebuild.
TEST_F(LayoutRebuildTests, DestroyedRootAndReappliedProperties)
{
    Ref<GameObject> root = UIObject("root");
    Group(root);
    RunCanvasPass();
    LayoutRebuildTask::RequestLayoutRebuild(Rect(root));
    EXPECT_EQ(TasksOut(), 1);
    OrvelEngine::Object::DestroyImmediate(root);
    RunCanvasPass();
    EXPECT_EQ(TasksOut(), 0);

    Ref<GameObject> other = UIObject("other");
    Group(other);
    RunCanvasPass();
    LayoutLog().clear();
    RectTransform::SendReapplyDrivenProperties(Rect(other));
    EXPECT_EQ(TasksOut(), 1);
    RunCanvasPass();
    EXPECT_EQ(LayoutLog().size(), 4u);
}
// A graphic whose layout changes asks the rebuilder, which queues the group above it.
TEST_F(LayoutRebuildTests, GraphicLayoutChangesReachTheRebuilder)
{
    Ref<GameObject> canvas = CanvasObject("canvas");
    Group(canvas);
    Ref<GameObject> element = ElementObject("quad", canvas);
    Ref<UITest::TestQuad> quad = AddUI<UITest::TestQuad>(element, "TestQuad", true);
    RunCanvasPass();
    LayoutLog().clear();
    quad->SetLayoutDirty();
    EXPECT_EQ(TasksOut(), 1);
    RunCanvasPass();
    EXPECT_THAT(LayoutLog(), ElementsAre("sizeH canvas", "placeH canvas", "sizeV canvas", "placeV canvas"));
}

// What the passes know of an object's components is gathered once a rebuild, but a component added,
// destroyed or disabled by game code in the middle of the rebuild counts from the next look at the object:
// here a source on a sibling that the horizontal passes already looked at.
TEST_F(LayoutRebuildTests, ComponentsChangedDuringARebuildCountAtOnce)
{
    enum class Change
    {
        kAddSource,
        kDestroySource,
        kDisableSource,
        kEnableSource,
        kDeactivateObject,
        kAddAndDestroyElsewhere,
    };
    struct Case
    {
        const char* name;
        Change change;
        bool siblingStartsWithSource;
        bool siblingSizedHorizontally;
        bool siblingSizedVertically;
    };
    // Enabling and deactivating change no component list: only whether behaviours are active moves.
    const Case cases[] = {
        {"added", Change::kAddSource, false, false, true},
        {"destroyed", Change::kDestroySource, true, true, false},
        {"disabled", Change::kDisableSource, true, true, false},
        {"enabled", Change::kEnableSource, true, false, true},
        {"object deactivated", Change::kDeactivateObject, true, true, false},
        {"another object's change", Change::kAddAndDestroyElsewhere, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> root = UIObject("root");
        Ref<GameObject> first = UIObject("first", root);
        Ref<GameObject> sibling = UIObject("sibling", root);
        Ref<GameObject> elsewhere = UIObject("elsewhere");
        Group(root);
        Ref<UITest::ChangingProbe> hook = AddUI<UITest::ChangingProbe>(first, "ChangingProbe", true);
        Ref<SizeProbe> siblingSource = c.siblingStartsWithSource ? Source(sibling) : nullptr;
        if (c.change == Change::kEnableSource)
            siblingSource->set_enabled(false);
        hook->onComputeVertical = [&]
        {
            switch (c.change)
            {
            case Change::kAddSource:
                Source(sibling);
                break;
            case Change::kDestroySource:
                OrvelEngine::Object::DestroyImmediate(siblingSource);
                break;
            case Change::kDisableSource:
                siblingSource->set_enabled(false);
                break;
            case Change::kEnableSource:
                siblingSource->set_enabled(true);
                break;
            case Change::kDeactivateObject:
                SetActive(sibling, false);
                break;
            case Change::kAddAndDestroyElsewhere:
                OrvelEngine::Object::DestroyImmediate(Source(elsewhere));
                break;
            }
        };
        RunCanvasPass();
        LayoutLog().clear();
        LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        std::vector<std::string> expected = {"sizeH first"};
        if (c.siblingSizedHorizontally)
            expected.push_back("sizeH sibling");
        for (const char* line : {"sizeH root", "placeH root", "sizeV first"})
            expected.push_back(line);
        if (c.siblingSizedVertically)
            expected.push_back("sizeV sibling");
        for (const char* line : {"sizeV root", "placeV root"})
            expected.push_back(line);
        EXPECT_EQ(LayoutLog(), expected);
        hook->onComputeVertical = nullptr;
        OrvelEngine::Object::DestroyImmediate(root);
        OrvelEngine::Object::DestroyImmediate(elsewhere);
    }
}

// What the passes know of an object's components is kept from one rebuild to the next, but a change
// between them counts at the next rebuild: components added, destroyed, disabled or replaced, objects
// destroyed or deactivated. Some of these change no component list (the kept entry must notice by itself).
TEST_F(LayoutRebuildTests, ComponentsChangedBetweenRebuildsCount)
{
    enum class Change
    {
        kAddSource,
        kDestroySource,
        kDisableSource,
        kEnableSource,
        kDestroyObject,
        kDeactivateObject,
        kReplaceSource,
        kNewScriptInstance,
    };
    struct Case
    {
        const char* name;
        Change change;
        bool siblingStartsWithSource;
        bool siblingSizedAfter;
    };
    const Case cases[] = {
        {"added", Change::kAddSource, false, true},
        {"destroyed", Change::kDestroySource, true, false},
        {"disabled", Change::kDisableSource, true, false},
        {"enabled again", Change::kEnableSource, true, true},
        {"object destroyed", Change::kDestroyObject, true, false},
        {"object deactivated", Change::kDeactivateObject, true, false},
        {"replaced", Change::kReplaceSource, true, true},
        {"its script's instance made anew", Change::kNewScriptInstance, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> root = UIObject("root");
        Ref<GameObject> first = UIObject("first", root);
        Ref<GameObject> sibling = UIObject("sibling", root);
        Group(root);
        Source(first);
        Ref<SizeProbe> siblingSource = c.siblingStartsWithSource ? Source(sibling) : nullptr;
        if (c.change == Change::kEnableSource)
            siblingSource->set_enabled(false);
        RunCanvasPass();
        // Twice, so that the second rebuild runs on what the first one kept.
        for (int i = 0; i < 2; ++i)
            LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        switch (c.change)
        {
        case Change::kAddSource:
            Source(sibling);
            break;
        case Change::kDestroySource:
            OrvelEngine::Object::DestroyImmediate(siblingSource);
            break;
        case Change::kDisableSource:
            siblingSource->set_enabled(false);
            break;
        case Change::kEnableSource:
            siblingSource->set_enabled(true);
            break;
        case Change::kDestroyObject:
            OrvelEngine::Object::DestroyImmediate(sibling);
            break;
        case Change::kDeactivateObject:
            SetActive(sibling, false);
            break;
        case Change::kReplaceSource:
            OrvelEngine::Object::DestroyImmediate(siblingSource);
            Source(sibling);
            break;
        case Change::kNewScriptInstance:
            NewScriptInstance(siblingSource);
            break;
        }
        LayoutLog().clear();
        LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        std::vector<std::string> expected = {"sizeH first"};
        if (c.siblingSizedAfter)
            expected.push_back("sizeH sibling");
        for (const char* line : {"sizeH root", "placeH root", "sizeV first"})
            expected.push_back(line);
        if (c.siblingSizedAfter)
            expected.push_back("sizeV sibling");
        for (const char* line : {"sizeV root", "placeV root"})
            expected.push_back(line);
        EXPECT_EQ(LayoutLog(), expected);
        OrvelEngine::Object::DestroyImmediate(root);
    }
}

// A group places its children by the sizes its totals were summed from only in the placement pass right
// after that size pass: placed outside a rebuild, after another rebuild ran in between, or in a rebuild
// whose size passes stopped above it, it reads the children's sizes as they are then.
TEST_F(LayoutRebuildTests, AGroupPlacesByTheSizesOfItsTotalsOnlyRightAfterThem)
{
    enum class When
    {
        kOutsideARebuild,
        kAfterARebuildWithinTheSizePass,
        kInARebuildWhoseSizePassesStopAbove,
    };
    const When cases[] = {When::kOutsideARebuild, When::kAfterARebuildWithinTheSizePass,
                          When::kInARebuildWhoseSizePassesStopAbove};
    for (const When when : cases)
    {
        SCOPED_TRACE(static_cast<int>(when));
        Ref<GameObject> top = UIObject("top");
        Ref<GameObject> root = UIObject("root", top);
        Ref<GameObject> child = UIObject("child", root);
        AddUI<SelfProbe>(top, "SelfProbe", true); // places but reports no size: the size passes stop here
        Rect(root)->set_sizeDelta(Vector2{100, 100});
        Ref<VerticalLayoutGroup> group = AddUI<VerticalLayoutGroup>(root, "VerticalLayoutGroup");
        group->set_childForceExpandWidth(false);
        group->set_childForceExpandHeight(false);
        // After the group, so its vertical compute runs once the group's totals are made.
        Ref<UITest::ChangingProbe> hook = AddUI<UITest::ChangingProbe>(root, "ChangingProbe", true);
        Ref<SizeProbe> source = Source(child);
        source->preferredWidth = 30;
        source->preferredHeight = 20;
        RunCanvasPass();
        LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        ASSERT_EQ(Rect(child)->get_rect().width, 30.0f);
        ASSERT_EQ(Rect(child)->get_rect().height, 20.0f);
        switch (when)
        {
        case When::kOutsideARebuild:
            source->preferredWidth = 50;
            source->preferredHeight = 40;
            group->ApplyHorizontalLayout();
            group->ApplyVerticalLayout();
            break;
        case When::kAfterARebuildWithinTheSizePass:
        {
            bool first = true;
            hook->onComputeVertical = [&]
            {
                if (!first)
                    return;
                first = false;
                LayoutRebuildTask::RebuildLayoutNow(Rect(root));
                source->preferredWidth = 50;
                source->preferredHeight = 40;
            };
            LayoutRebuildTask::RebuildLayoutNow(Rect(root));
            // The widths were placed before the change.
            source->preferredWidth = 50;
            group->ApplyHorizontalLayout();
            break;
        }
        case When::kInARebuildWhoseSizePassesStopAbove:
            source->preferredWidth = 50;
            source->preferredHeight = 40;
            LayoutRebuildTask::RebuildLayoutNow(Rect(top));
            break;
        }
        EXPECT_EQ(Rect(child)->get_rect().width, 50.0f);
        EXPECT_EQ(Rect(child)->get_rect().height, 40.0f);
        hook->onComputeVertical = nullptr;
        OrvelEngine::Object::DestroyImmediate(top);
    }
}

// The runtime's shutdown lets go of what layout kept of the components it looked at and of its idle
// rebuild tasks, so nothing of it outlives the runtime; layout works the same after the runtime starts
// again, twice over.
TEST_F(LayoutRebuildTests, TheRuntimesShutdownLetsGoOfKeptComponents)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Ref<GameObject> root = UIObject("root");
        Ref<GameObject> child = UIObject("child", root);
        Rect(root)->set_sizeDelta(Vector2{100, 100});
        Ref<VerticalLayoutGroup> group = AddUI<VerticalLayoutGroup>(root, "VerticalLayoutGroup");
        group->set_childForceExpandWidth(false);
        group->set_childForceExpandHeight(false);
        Ref<SizeProbe> source = Source(child);
        source->preferredWidth = 30.0f + static_cast<float>(round);
        RunCanvasPass();
        LayoutRebuildTask::RebuildLayoutNow(Rect(root));
        EXPECT_EQ(Rect(child)->get_rect().width, 30.0f + static_cast<float>(round));
        OrvelEngine::Object::DestroyImmediate(root);
        // Only this test and what layout kept hold the source's managed object now.
        const uint32_t held = calvex::Heap::HeaderCount(source.Object()).load();
        ASSERT_GT(LayoutRebuildTask::idleTaskCount(), 0);
        calvex::ShutdownRuntime();
        EXPECT_EQ(calvex::Heap::HeaderCount(source.Object()).load(), held - 1);
        EXPECT_EQ(LayoutRebuildTask::idleTaskCount(), 0);
        EXPECT_EQ(TasksOut(), 0);
        calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    }
}
} // namespace
