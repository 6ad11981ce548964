/*
 * Calls key handlers directly on a selected stop named "Here" and checks which object the camera
 * has selected afterwards. Other stops are placed around it at chosen offsets, so the expected
 * neighbour follows from plain geometry, from explicit links or from a constraint. The last tests
 * cover what happens when a component is enabled: taking a missing selection, and moving legacy
 * targets into the newer fields. Enabled stops are kept in a static list, so a stop left over from
 * one case could win the search of the next.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/WidgetKit/Controls/ButtonRegistration.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIButtonKeys.h"
#include "Scripts/WidgetKit/Controls/UIKeyNavigation.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UICamera;
using WidgetKit::UIKeyNavigation;

constexpr int32_t kTab = 9, kUp = 273, kDown = 274, kRight = 275, kLeft = 276, kLeftShift = 304;

// Checks that the object exists before asking for its name, so a null or destroyed reference gives
// "none" instead of a failing call.
std::string NameOf(const Ref<GameObject>& object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())) ? object->get_name()->ToUtf8()
                                                                               : "none";
}

// Navigation stops on 20 x 20 widgets, "Here" at the middle of the screen and selected.
class KeyNavigation : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        WidgetKit::InstallTweenHooks();
        m_Here = Stop("Here", 0, 0);
        Select(m_Here);
    }
    // The position is measured from the middle of the screen, where "Here" stands, so x and y are
    // also the offset the search sees from "Here".
    Ref<UIKeyNavigation> Stop(const char* name, float x, float y)
    {
        Ref<GameObject> object = Widget(name, x, y, 20, 20, 1)->get_gameObject();
        return AddKit<UIKeyNavigation>(object, "UIKeyNavigation");
    }
    static void Select(const Ref<UIKeyNavigation>& stop)
    {
        UICamera::SetSelectedObject(stop->get_gameObject());
    }
    // The selection after the key reached "Here".
    std::string After(int32_t key)
    {
        // Selecting "Here" anew makes each call independent of the last. A result of "Here"
        // therefore means that the key moved nothing.
        Select(m_Here);
        m_Here->OnKey(key);
        return NameOf(UICamera::GetSelectedObject());
    }

    Ref<UIKeyNavigation> m_Here;
};

TEST_F(KeyNavigation, ACandidateCountsWithin45DegreesAndTheCrossOffsetCountsDouble)
{
    const struct Case
    {
        // Each candidate is named after its index in this list, so the expected "1" means the
        // second pair. In the fourth row, (60, 45) is nearer than (100, 0) in a straight line, 75
        // against 100, but loses because its cross offset is doubled.
        std::vector<std::pair<float, float>> candidates;
        std::string chosen;
    } cases[] = {
        {{{10, 9}}, "0"},            // about 42 degrees off
        {{{10, 11}}, "Here"},        // about 48 degrees off: nothing, the selection stays
        {{{100, 0}, {70, 30}}, "1"}, // 70² + (2 × 30)² = 8500 against 10000
        {{{100, 0}, {60, 45}}, "0"}, // 3600 + 8100 = 11700
        {{{-50, 0}}, "Here"},        // behind
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        std::vector<Ref<UIKeyNavigation>> made;
        for (size_t i = 0; i < c.candidates.size(); ++i)
            made.push_back(Stop(std::to_string(i).c_str(), c.candidates[i].first, c.candidates[i].second));
        EXPECT_EQ(After(kRight), c.chosen);
        // Destroyed at once rather than at the end of a frame, because no frame runs between the
        // cases and the next search would still find these stops.
        for (const Ref<UIKeyNavigation>& stop : made)
            WidgetKit::WidgetTools::DestroyNow(Ref<OrvelEngine::Object>(stop->get_gameObject().Get()));
    }
}

TEST_F(KeyNavigation, TabTriesRightDownUpLeftAndShiftTabTheOtherWay)
{
    // Nothing stands to the right, so Tab falls through to "Down". Disabling the stops one at a
    // time then uncovers the next direction in the order.
    Ref<UIKeyNavigation> down = Stop("Down", 0, -50);
    Ref<UIKeyNavigation> up = Stop("Up", 0, 50);
    Stop("Left", -50, 0);
    EXPECT_EQ(After(kTab), "Down");
    down->set_enabled(false);
    EXPECT_EQ(After(kTab), "Up");
    up->set_enabled(false);
    EXPECT_EQ(After(kTab), "Left");
    // With "Up" enabled again, plain Tab would choose it before "Left". Getting "Left" under Shift
    // thus shows that the order is reversed, not merely that one stop remains.
    up->set_enabled(true);
    Key(kLeftShift, true);
    Frame();
    EXPECT_EQ(After(kTab), "Left");
    Key(kLeftShift, false);
    Frame();
    EXPECT_EQ(After(kUp), "Up");
    EXPECT_EQ(After(kDown), "Here") << "a disabled stop is no longer in the list";
}

TEST_F(KeyNavigation, StopsOfUnusableButtonsAreSkipped)
{
    // Both stops lie straight to the right, so the nearer one wins with 50² = 2500 against 100² =
    // 10000.
    Ref<UIKeyNavigation> near = Stop("Near", 50, 0);
    Stop("Far", 100, 0);
    AddKit<WidgetKit::UIButton>(near->get_gameObject(), "UIButton");
    EXPECT_EQ(After(kRight), "Near");
    // The navigation stop itself stays enabled. Losing the collider makes the button on it
    // unusable, and that alone takes "Near" out of the search.
    near->get_gameObject()->GetComponent<OrvelEngine::Collider>()->set_enabled(false);
    EXPECT_EQ(After(kRight), "Far");
}

TEST_F(KeyNavigation, ExplicitNeighboursWinAndConstraintsStopTheSearch)
{
    Ref<UIKeyNavigation> right = Stop("Right", 50, 0);
    Ref<UIKeyNavigation> above = Stop("Above", 0, 50);
    // A bare object without a navigation component. The search cannot find it, so it is reached
    // through the explicit link alone.
    Ref<GameObject> far = Object("Far", m_RootObject);
    m_Here->onRight = far;
    EXPECT_EQ(After(kRight), "Far");
    far->SetActive(false);
    EXPECT_EQ(After(kRight), "Right") << "an inactive neighbour falls back to the search";
    // "Far" is still inactive and "Right" was just found by the search, so staying on "Here" comes
    // from the constraint. Horizontal does the same below to "Above", which Vertical had let
    // through.
    m_Here->constraint = UIKeyNavigation::Constraint::Vertical;
    EXPECT_EQ(After(kRight), "Here");
    EXPECT_EQ(After(kUp), "Above");
    m_Here->constraint = UIKeyNavigation::Constraint::Horizontal;
    EXPECT_EQ(After(kUp), "Here");
    m_Here->constraint = UIKeyNavigation::Constraint::Explicit;
    EXPECT_EQ(After(kLeft), "Here");
    // The Explicit constraint is still set and does not hold back a link given for the click.
    m_Here->onClick = right->get_gameObject();
    m_Here->OnClick();
    EXPECT_EQ(NameOf(UICamera::GetSelectedObject()), "Right");
}

TEST_F(KeyNavigation, StartsSelectedTakesOnlyAMissingSelection)
{
    Ref<GameObject> other = Widget("Other", 100, 100, 20, 20, 1)->get_gameObject();
    Ref<GameObject> first = Object("First", m_RootObject);
    // The object is inactive while the component is added and set up, so startsSelected is already
    // true when the component is first enabled.
    first->SetActive(false);
    Ref<UIKeyNavigation> stop = AddKit<UIKeyNavigation>(first, "UIKeyNavigation");
    stop->startsSelected = true;
    UICamera::SetSelectedObject(other);
    first->SetActive(true);
    EXPECT_EQ(NameOf(UICamera::GetSelectedObject()), "Other");
    first->SetActive(false);
    // "Other" was the selection, and switching it off leaves no usable one, so enabling "First"
    // now takes it. The scheme is set to Touch so that the change to Controller can be seen.
    other->SetActive(false);
    UICamera::currentScheme = UICamera::ControlScheme::Touch;
    first->SetActive(true);
    EXPECT_EQ(NameOf(UICamera::GetSelectedObject()), "First");
    EXPECT_EQ(UICamera::currentScheme, UICamera::ControlScheme::Controller);
}

TEST_F(KeyNavigation, LegacyButtonKeysMoveIntoEmptyNeighboursWhenEnabled)
{
    Ref<GameObject> object = Object("Legacy", m_RootObject);
    // The legacy targets are moved on enabling, so the object stays inactive until its fields are
    // filled. The right side has an empty neighbour and takes the target's object, while the up
    // side already has "Kept" and is left alone.
    object->SetActive(false);
    Ref<WidgetKit::UIButtonKeys> legacy = AddKit<WidgetKit::UIButtonKeys>(object, "UIButtonKeys");
    Ref<WidgetKit::UIButtonKeys> target =
        AddKit<WidgetKit::UIButtonKeys>(Object("Target", m_RootObject), "UIButtonKeys");
    Ref<GameObject> kept = Object("Kept", m_RootObject);
    legacy->rightTarget = target;
    legacy->upTarget = target;
    legacy->onUp = kept;
    object->SetActive(true);
    EXPECT_EQ(NameOf(legacy->onRight), "Target");
    EXPECT_TRUE(legacy->rightTarget.IsNull());
    EXPECT_EQ(NameOf(legacy->onUp), "Kept");
    EXPECT_FALSE(legacy->upTarget.IsNull()) << "a set neighbour keeps its legacy reference";
    // The legacy component is itself a navigation stop, and enabling it also put it in the shared
    // list.
    EXPECT_GE(UIKeyNavigation::list->IndexOf(Ref<UIKeyNavigation>(legacy.Get())), 0);
}

TEST_F(KeyNavigation, TheTextInputsTabTargetBecomesAStopGoingDown)
{
    // Fills in the addKeyNavigationDown hook, which must be set before the call below goes through
    // the hook table.
    WidgetKit::InstallButtonHooks();
    Ref<GameObject> field = Object("Field", m_RootObject);
    Ref<GameObject> next = Object("Next", m_RootObject);
    WidgetKit::GetControlHooks().addKeyNavigationDown(field, next);
    Ref<UIKeyNavigation> stop = field->GetComponent<UIKeyNavigation>();
    ASSERT_FALSE(stop.IsNull());
    EXPECT_EQ(NameOf(stop->onDown), "Next");
    // Offers the field itself as a second target. The stop made by the first call already has a
    // downward neighbour, so that one is kept.
    WidgetKit::GetControlHooks().addKeyNavigationDown(field, field);
    EXPECT_EQ(NameOf(field->GetComponent<UIKeyNavigation>()->onDown), "Next") << "one it has stays";
}
} // namespace
