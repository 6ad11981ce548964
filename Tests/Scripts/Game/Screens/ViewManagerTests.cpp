/*
 * Runs the view manager over a small layer tree with two prefabs and follows views from creation
 * to removal. GetOrCreate clones a prefab under a layer and registers the view by name, Show and
 * Hide move its state, and Update finishes hides and removals that were left pending. The states
 * seen here are 0 when hidden, 1 while showing, 2 when shown and 3 while hiding. The recorded hook
 * calls reveal the order inside a single call, which the states alone can't show.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"

namespace
{
using calvex::Ref;
using TouchGame::ScreenView;
using TouchGame::ViewManager;

// A manager over the layer roots, a loader, and prefabs: "Plain" without effects (a collider on a child),
// "Effect" with an effect that plays until told to stop.
class Views : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        // The layers and their UIRoot must exist before the manager is made, because it takes its
        // root component from them.
        Ref<OrvelEngine::GameObject> root = MakeLayers();
        m_Root = AddKit<WidgetKit::UIRoot>(root, "UIRoot");
        m_Loader = calvex::New<TouchGame::AssetLoader>();
        m_Manager = calvex::New<ViewManager>();
        Ref<OrvelEngine::GameObject> plain = Object("Plain");
        Object("Button", plain)->AddComponent<OrvelEngine::BoxCollider>();
        // An offset on every axis shows what cloning resets: x returns to 0 while z stays 3.
        plain->get_transform()->set_localPosition(OrvelEngine::Vector3{40.0f, 50.0f, 3.0f});
        plain->SetActive(false);
        AddResource("Views/Plain", plain);
        Ref<OrvelEngine::GameObject> effect = Object("Effect");
        effect->AddComponent<TouchGame::ShowHideEffect>();
        effect->SetActive(false);
        AddResource("Views/Effect", effect);
    }

    template <class T = RecordingView> Ref<T> View(const char* name, int32_t layer = 0)
    {
        return m_Manager->GetOrCreate<T>(S(name), layer);
    }

    Ref<WidgetKit::UIRoot> m_Root;
    Ref<TouchGame::AssetLoader> m_Loader;
    Ref<ViewManager> m_Manager;
};

TEST_F(Views, AViewIsClonedUnderItsLayerInactiveAndASecondManagerIsRefused)
{
    EXPECT_EQ(m_Manager->rootComponent.Get(), static_cast<calvex::MObject*>(m_Root.Get()));
    Ref<RecordingView> view = View("Views/Plain", 1);
    ASSERT_FALSE(view->gameObject.IsNull());
    Ref<OrvelEngine::Transform> transform = view->gameObject->get_transform();
    EXPECT_EQ(transform->get_parent()->get_name()->ToUtf8(), "1_Layer");
    EXPECT_EQ(transform->get_localPosition().x, 0.0f);
    EXPECT_EQ(transform->get_localPosition().z, 3.0f) << "its own z kept";
    EXPECT_FALSE(view->gameObject->get_activeSelf());
    EXPECT_EQ(view->colliders->Count(), 1);
    // The name alone is the key. This call asks for layer 0 and still gets the view made on layer
    // 1.
    EXPECT_EQ(View("Views/Plain").Get(), view.Get()) << "one view a name";
    EXPECT_TRUE(View<OtherView>("Views/Plain").IsNull()) << "registered with another class";
    EXPECT_EQ(Raised([] { calvex::New<ViewManager>(); }), "System.Exception: ");
    // The refused manager must not have replaced the first one as the instance.
    EXPECT_EQ(ViewManager::Instance.Get(), m_Manager.Get());

    Ref<RecordingView> missing = View("Views/None");
    // A missing prefab still yields a registered view, so callers have to check its object; Show
    // on such a view raises.
    EXPECT_TRUE(missing->gameObject.IsNull());
    EXPECT_EQ(LogsContaining(std::string(TouchGame::kMissingViewPrefab) + "Views/None").size(), 1u);
    EXPECT_EQ(m_Manager->Find(S("Views/None")).Get(), missing.Get()) << "registered without an object";
    EXPECT_EQ(Raised([&] { missing->Show(); }), "System.NullReferenceException: The view has no object");
}

TEST_F(Views, WithoutEffectsShowAndHideCompleteInTheCall)
{
    Ref<RecordingView> view = View("Views/Plain");
    // Drops what creation logged, so the list below holds only Show and Hide.
    m_Calls.clear();
    view->Show();
    EXPECT_EQ(view->state, 2);
    EXPECT_TRUE(view->gameObject->get_activeSelf());
    view->Hide();
    EXPECT_EQ(view->state, 0);
    EXPECT_FALSE(view->gameObject->get_activeSelf());
    // The first three entries come from Show, which runs the hidden hook before the refresh. A
    // view's OnHidden must therefore cope with a view that has not been shown yet.
    const std::vector<std::string> expected = {"Views/Plain hidden", "Views/Plain refresh",
                                               "Views/Plain shown", "Views/Plain hidden"};
    EXPECT_EQ(m_Calls, expected);
    EXPECT_TRUE(view->colliders->At(0)->get_enabled()) << "on again once hidden";
}

TEST_F(Views, HidingWhileShowingCompletesTheShowFirstAndTheUpdateFinishesTheHide)
{
    Ref<RecordingView> view = View("Views/Effect");
    ScreenView::Callback none;
    view->Show();
    EXPECT_EQ(view->state, 1) << "an effect is playing";
    m_Calls.clear();
    view->Hide();
    EXPECT_EQ(view->state, 3);
    // Nothing updated the view between Show and Hide, so Hide itself completed the show; each
    // started show gets its shown hook before the hide begins.
    EXPECT_EQ(m_Calls, std::vector<std::string>{"Views/Effect shown"});
    m_Manager->Update();
    EXPECT_EQ(view->state, 0) << "the base effect never plays: hidden at the next update";
    EXPECT_FALSE(view->gameObject->get_activeSelf());
}

TEST_F(Views, AViewScheduledForRemovalIsRevivedWhenAskedForAgain)
{
    Ref<RecordingView> view = View("Views/Plain");
    Ref<OrvelEngine::GameObject> object = view->gameObject;
    // With false the removal waits for the next Update, and asking for the view by name before
    // then cancels it.
    m_Manager->Remove(Ref<ScreenView>(view.Get()), false);
    EXPECT_EQ(View("Views/Plain").Get(), view.Get());
    m_Manager->Update();
    EXPECT_EQ(view->gameObject.Get(), object.Get());
    EXPECT_TRUE(LogsContaining(TouchGame::kViewRemoved).empty());
    m_Manager->Remove(Ref<ScreenView>(view.Get()), false);
    // Scheduling the same view twice must remove it once, hence the single log line expected
    // below.
    m_Manager->Remove(Ref<ScreenView>(view.Get()), false);
    m_Manager->Update();
    EXPECT_TRUE(view->gameObject.IsNull());
    EXPECT_TRUE(m_Manager->Find(S("Views/Plain")).IsNull());
    EXPECT_EQ(LogsContaining(std::string(TouchGame::kViewRemoved) + "Views/Plain").size(), 1u);
}

TEST_F(Views, GroupsHideTheirVisibleViewsAndMaskZeroHidesNone)
{
    Ref<RecordingView> a = View("Views/Plain");
    Ref<RecordingView> b = View("Views/Effect");
    // The masks are bit sets: a is in group 2 only, b in groups 1 and 2. HideGroup(1) therefore
    // finds b alone, and HideGroup(2) finds both.
    a->groupMask = 2;
    b->groupMask = 3;
    a->Show();
    b->Show();
    EXPECT_EQ(m_Manager->HideGroup(0), 0);
    EXPECT_EQ(m_Manager->HideGroup(1), 1);
    EXPECT_EQ(m_Manager->HideGroup(2), 2) << "b is still hiding, so still visible";
    EXPECT_EQ(a->state, 0);
    m_Manager->Update();
    // A mask of -1 has every bit set and matches both views, but neither is visible any more, so
    // the count is 0.
    EXPECT_EQ(m_Manager->HideGroup(-1), 0);
}

// A view's hooks may create and remove views while the manager walks them.
TEST_F(Views, HooksThatCreateAndRemoveViewsDuringAWalkAreSafe)
{
    Ref<RecordingView> a = View("Views/Plain");
    Ref<RecordingView> b = View("Views/Effect");
    a->Show();
    b->Show();
    // Runs inside a's refresh, as a was created first and is walked first. It removes b, which the
    // walk has not reached yet, and adds a view to the collection being walked.
    std::function<void()> step = [&]
    {
        // With true the removal happens within the call, so b's remove hook is logged in the
        // middle of the walk.
        m_Manager->Remove(Ref<ScreenView>(b.Get()), true);
        View("Views/Created")->groupMask = 1;
    };
    RecordingView::nextHookStep = &step;
    m_Calls.clear();
    m_Manager->RefreshAll();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"Views/Plain refresh", "Views/Effect remove"}))
        << "the removed view is skipped, the created one waits for the next walk";
    // Here the view removes itself from its own frame hook. The removal is deferred, so the object
    // goes in Update, after the walk has ended.
    std::function<void()> again = [&] { m_Manager->Remove(Ref<ScreenView>(a.Get()), false); };
    RecordingView::nextHookStep = &again;
    m_Manager->FrameAll();
    m_Manager->Update();
    EXPECT_TRUE(a->gameObject.IsNull());
}

TEST_F(Views, LookupsSkipParkedViewsAndFindChildrenOfVisibleOnes)
{
    Ref<RecordingView> parked = View("Views/Plain");
    // There is no prefab under this name, so the view is registered without an object and the
    // lookups below have to step over it.
    Ref<RecordingView> shown = View<RecordingView>("Views/Other");
    EXPECT_TRUE(shown->gameObject.IsNull());
    parked->Show();
    // Far off to the left counts as parked: the view is still active and in its shown state, yet
    // its children are not found.
    parked->gameObject->get_transform()->set_localPosition(OrvelEngine::Vector3{-2000.0f, 0.0f, 0.0f});
    EXPECT_TRUE(m_Manager->FindVisibleChild(S("Button")).IsNull());
    // Filled with ones so that the check for 0 proves a failed lookup clears the rectangle.
    OrvelEngine::Rect rect{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(m_Manager->GetVisibleChildScreenRect(S("Button"), rect));
    EXPECT_EQ(rect.width, 0.0f);
    parked->gameObject->get_transform()->set_localPosition(OrvelEngine::Vector3{0.0f, 0.0f, 0.0f});
    Ref<ScreenView> owner;
    Ref<OrvelEngine::GameObject> button = m_Manager->FindVisibleChild(S("Button"), owner);
    ASSERT_FALSE(button.IsNull());
    EXPECT_EQ(owner.Get(), static_cast<ScreenView*>(parked.Get()));
    parked->Hide();
    EXPECT_TRUE(m_Manager->FindVisibleChild(S("Button")).IsNull()) << "hidden views count as absent";
}
} // namespace
