/*
 * Puts selectable controls through pointer, selection, group and navigation events and checks the
 * look they store, what they show and which neighbour they move to. Events are made by hand and
 * passed straight to the handlers; these update flags, the flags give a state, and the transition
 * shows it as a tint, a sprite or a trigger. Tints fade over frame time, so a test has to run
 * frames before reading a finished colour, except where a change is meant to be instant. Button
 * tests count clicks through the same announcements as the other controls.
 */
#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/Image.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;

class SelectableTests : public ControlsFixture
{
protected:
    Ref<Selectable> Plain(const char* name, float x, float y)
    {
        return Control<Selectable>("Selectable", name, x, y);
    }
};

// The default pressed tint in one channel. The test quads show 1 in their normal look, so the tint
// can be read off directly.
constexpr float kPressed = 200.0f / 255.0f;

// Flags and the record an event came with decide the stored look.
TEST_F(SelectableTests, StateFollowsTheFlagsAndTheKindOfRecord)
{
    Ref<Selectable> s = Plain("S", 10, 10);
    Ref<GameObject> self = s->get_gameObject();
    Ref<GameObject> other = UIObject("Other");
    // The records differ in the object they name as pressed: the control itself, another object or
    // none. The last kind is not a pointer record at all and so carries no pressed object.
    enum class Rec
    {
        PressedSelf,
        PressedOther,
        PressedNone,
        System,
    };
    struct Case
    {
        bool inside, down, selected;
        Rec record;
        SelectionState expected;
        const char* why;
    } cases[] = {
        {true, true, false, Rec::PressedSelf, SelectionState::Pressed, "inside and down"},
        {false, true, false, Rec::PressedSelf, SelectionState::Highlighted, "dragged out of its own press"},
        {false, true, false, Rec::PressedOther, SelectionState::Normal, "someone else's press"},
        {true, false, false, Rec::PressedNone, SelectionState::Highlighted, "hovered, nothing pressed"},
        {true, false, false, Rec::PressedOther, SelectionState::Normal, "hovered while another is pressed"},
        {true, false, false, Rec::PressedSelf, SelectionState::Highlighted, "released inside"},
        {false, false, false, Rec::PressedNone, SelectionState::Normal, "outside"},
        {false, false, true, Rec::PressedNone, SelectionState::Highlighted, "selected"},
        {true, false, false, Rec::System, SelectionState::Highlighted, "another event: inside highlights"},
        {false, false, false, Rec::System, SelectionState::Normal, "another event, outside"},
    };
    for (const Case& c : cases)
    {
        // The flags are written directly instead of through events, so each row tests the state
        // rule alone and nothing carries over from the row before.
        s->pointerInside = c.inside;
        s->pointerDown = c.down;
        s->selected = c.selected;
        Ref<SystemEventRecord> record;
        switch (c.record)
        {
        case Rec::PressedSelf:
            record = PointerAt(0, 0, self);
            break;
        case Rec::PressedOther:
            record = PointerAt(0, 0, other);
            break;
        case Rec::PressedNone:
            record = PointerAt(0, 0);
            break;
        case Rec::System:
            record = calvex::New<SystemEventRecord>(m_System);
            break;
        }
        // The same flags can give different states: hovering without a press of its own highlights
        // when nothing or the control itself is pressed, but not while another object is.
        s->RecomputeState(record);
        EXPECT_EQ(s->get_storedState(), c.expected) << c.why;
    }
}

// Events move the flags; the right button changes nothing; a selectable that cannot be navigated to does
// not take the selection but still shows its press.
TEST_F(SelectableTests, PointerEventsTintThroughTheLooks)
{
    Ref<Selectable> s = Plain("S", 10, 10);
    Ref<GameObject> self = s->get_gameObject();
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f);
    // The right button must leave pointerDown unset; otherwise the next presses would start from a
    // control that is already down.
    s->OnPointerPressed(PointerAt(15, 15, self, PointerButton::Right));
    EXPECT_FALSE(s->pointerDown);
    s->OnPointerEntered(PointerAt(15, 15));
    s->OnPointerPressed(PointerAt(15, 15, self));
    EXPECT_EQ(s->get_storedState(), SelectionState::Pressed);
    EXPECT_EQ(m_System->get_currentSelection(), self);
    // Five frames of 0.05 s make 0.25 s, well over the fade.
    for (int i = 0; i < 5; ++i)
        Frame(0.05);
    EXPECT_NEAR(Shown(self).r, kPressed, 1e-4f) << "the fade of 0.1 s is done";
    s->OnPointerReleased(PointerAt(15, 15, self));
    EXPECT_EQ(s->get_storedState(), SelectionState::Highlighted) << "selected by the press";

    Ref<Selectable> none = Plain("None", 50, 10);
    // The settings are changed in a local copy and have no effect until they are written back.
    Navigation navigation = none->get_navigation();
    navigation.m_Mode = NavigationMode::None;
    none->set_navigation(navigation);
    none->OnPointerEntered(PointerAt(55, 15));
    // The press still sets the flags, so the look becomes Pressed even though the selection stays
    // with the first control.
    none->OnPointerPressed(PointerAt(55, 15, none->get_gameObject()));
    EXPECT_EQ(m_System->get_currentSelection(), self) << "not navigable: the selection stays";
    EXPECT_EQ(none->get_storedState(), SelectionState::Pressed);
}

// A group that forbids interaction shows the disabled look; one between that ignores its parents stops
// the walk; disabling snaps to white and enabling shows the look again, at once.
TEST_F(SelectableTests, CanvasGroupsAndEnablingDecideTheDisabledLook)
{
    Ref<GameObject> outer = Placed("Outer", 0, 0, 200, 200);
    Ref<GameObject> inner = Placed("Inner", 0, 0, 200, 200, outer);
    Ref<Selectable> s = AddUI<Selectable>(Placed("S", 10, 10, 20, 20, inner), "Selectable");
    Ref<GameObject> self = s->get_gameObject();
    Group(outer, false, false);
    // The handler is called by hand after each change to a group, as it is what makes the control
    // walk its parents again and refresh whether it may interact.
    s->OnCanvasGroupChanged();
    EXPECT_FALSE(s->CanInteract());
    // 0.2 s is twice the default fade, so the disabled tint with its alpha of 128 / 255 is fully
    // shown.
    Frame(0.2);
    EXPECT_NEAR(Shown(self).a, 128.0f / 255.0f, 1e-4f);
    EXPECT_EQ(s->get_storedState(), SelectionState::Normal) << "the disabled look is never stored";

    // The outer group still forbids interaction here. The control becomes usable just because the
    // walk ends at the inner group and does not reach the outer one.
    Group(inner, true, true);
    s->OnCanvasGroupChanged();
    EXPECT_TRUE(s->CanInteract()) << "the walk stops at the group ignoring its parents";

    s->set_colors(
        []
        {
            TransitionColors c = TransitionColors::get_defaultColors();
            // Half grey times a multiplier of 2 gives 1 in the colour channels, and alpha 1
            // becomes 2 because the product is not clamped.
            c.m_NormalColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
            c.m_ColorMultiplier = 2.0f;
            return c;
        }());
    Frame(0.2);
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f) << "0.5 times the multiplier";
    EXPECT_FLOAT_EQ(Shown(self).a, 2.0f) << "the multiplier scales alpha too";
    // No frame runs between this call and the checks, so the reset to white can't be a fade.
    s->set_enabled(false);
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f);
    EXPECT_FLOAT_EQ(Shown(self).a, 1.0f) << "white, not the normal colour";
    // The control is made non-interactable while disabled, so the look shown on enabling is the
    // disabled one: alpha 128 / 255 times the multiplier of 2, again without a frame in between.
    s->set_interactable(false);
    s->set_enabled(true);
    EXPECT_NEAR(Shown(self).a, 2.0f * 128.0f / 255.0f, 1e-4f) << "enabling applies the look instantly";
}

// The sprite swap shows the look's sprite on the image in place of its own; none restores its own.
TEST_F(SelectableTests, SpriteSwapSetsTheImagesSubstituteSprite)
{
    // The native sprites are collected here because the test made them and has to destroy them
    // itself at the end.
    std::vector<Sprite*> natives;
    auto sprite = [&natives]
    {
        auto* native =
            static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        natives.push_back(native);
        return Ref<OrvelEngine::Sprite>(
            static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(native)));
    };
    Ref<GameObject> object = ElementObject("Swapped", m_Canvas);
    Ref<Image> image = AddUI<Image>(object, "Image");
    Ref<OrvelEngine::Sprite> own = sprite();
    image->set_sourceSprite(own);
    Ref<Selectable> s = AddUI<Selectable>(object, "Selectable");
    // The image shares its object with the selectable, which takes it as its target without being
    // told.
    EXPECT_EQ(s->get_targetImage().Get(), image.Get());
    // Three separate sprites, so the pointer on the image tells which look is being shown.
    SpriteState state{sprite(), sprite(), sprite()};
    s->set_spriteState(state);
    s->set_transition(SelectableTransition::SpriteSwap);
    // The steps build on one another and their order matters. After lock, unlock returns to the
    // pressed sprite because the pointer is still down; after release the pointer is still inside,
    // so the look is the highlighted one. A null entry means that the image is back to its own
    // sprite.
    struct Step
    {
        const char* event;
        OrvelEngine::Sprite* shown;
    } steps[] = {
        {"enter", state.m_HighlightedSprite.Get()},
        {"press", state.m_PressedSprite.Get()},
        {"lock", state.m_DisabledSprite.Get()},
        {"unlock", state.m_PressedSprite.Get()},
        {"release", state.m_HighlightedSprite.Get()},
        {"exit", nullptr},
        {"disable", nullptr},
    };
    for (const Step& step : steps)
    {
        const std::string e = step.event;
        if (e == "enter")
            s->OnPointerEntered(PointerAt(0, 0));
        else if (e == "press")
            s->OnPointerPressed(PointerAt(0, 0, object));
        else if (e == "lock" || e == "unlock")
            s->set_interactable(e == "unlock");
        else if (e == "release")
            s->OnPointerReleased(PointerAt(0, 0, object));
        else if (e == "exit")
        {
            // The press also selected the control, and a selected control stays highlighted after
            // the pointer leaves. Clearing the selection first lets the exit reach the normal
            // look.
            m_System->SetSelection(nullptr);
            s->OnPointerExited(PointerAt(0, 0));
        }
        else
            s->set_enabled(false);
        EXPECT_EQ(image->get_substituteSprite().Get(), step.shown == nullptr ? own.Get() : step.shown) << e;
    }
    for (Sprite* native : natives)
        DestroyObjectInstance(native);
}

// The trigger transition asks nothing of a missing animator or an empty name; no transition shows nothing.
TEST_F(SelectableTests, TransitionsWithoutTheirTargetsDoNothing)
{
    Ref<Selectable> s = Plain("S", 10, 10);
    Ref<GameObject> self = s->get_gameObject();
    s->set_transition(SelectableTransition::AnimationTrigger);
    // The pressed trigger gets an empty name before any animator exists, so the enter meets a
    // missing animator and the later press meets an animator with no name to trigger.
    s->get_animationTriggers()->set_pressedTrigger(calvex::NewString(""));
    s->OnPointerEntered(PointerAt(15, 15));
    Ref<OrvelEngine::Animator> animator = AddEngine<OrvelEngine::Animator>(self, "Animator");
    ASSERT_FALSE(animator.IsNull());
    EXPECT_EQ(s->get_ownAnimator().Get(), animator.Get());
    s->OnPointerPressed(PointerAt(15, 15, self)) /* an animator without a controller */;
    s->set_transition(SelectableTransition::None);
    // Being non-interactable would tint the graphic under the colour transition. With the
    // transition set to None the quad has to stay white even after the time of a fade.
    s->set_interactable(false);
    Frame(0.2);
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f);
    // Now the colour transition is back but has no graphic to act on, so the change of state must
    // pass without touching the quad.
    s->set_transitionGraphic(nullptr);
    s->set_transition(SelectableTransition::ColorTint);
    s->set_interactable(true);
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f) << "no graphic: nothing tinted";
    Ref<AnimationTriggerNames> names = calvex::New<AnimationTriggerNames>();
    EXPECT_EQ(names->get_normalTrigger()->ToUtf8(), "ToNormal");
    EXPECT_EQ(names->get_highlightedTrigger()->ToUtf8(), "ToHighlighted");
    EXPECT_EQ(names->get_pressedTrigger()->ToUtf8(), "ToPressed");
    EXPECT_EQ(names->get_disabledTrigger()->ToUtf8(), "ToDisabled");
}

TEST_F(SelectableTests, DefaultsOfANewControl)
{
    const TransitionColors c = TransitionColors::get_defaultColors();
    // The defaults are bytes over 255: 245 gives 0.9607843, 200 gives 0.78431374 and 128 gives
    // 0.5019608.
    EXPECT_FLOAT_EQ(c.m_HighlightedColor.g, 0.9607843f);
    EXPECT_FLOAT_EQ(c.m_PressedColor.b, 0.78431374f);
    EXPECT_FLOAT_EQ(c.m_DisabledColor.r, 0.78431374f);
    EXPECT_FLOAT_EQ(c.m_DisabledColor.a, 0.5019608f);
    EXPECT_FLOAT_EQ(c.m_ColorMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(c.m_FadeDuration, 0.1f);
    Ref<Button> b = Control<Button>("Button", "B", 10, 10);
    EXPECT_EQ(b->get_transition(), SelectableTransition::ColorTint);
    EXPECT_TRUE(b->get_interactable());
    EXPECT_EQ(b->get_navigation().m_Mode, NavigationMode::Automatic);
    EXPECT_EQ(b->get_transitionGraphic().Get(), QuadOf(b->get_gameObject()).Get()) << "taken at Awake";
}

// Right of A at (0, 100) lie B, nearer and straight, and C, as near but off the line; below nothing.
TEST_F(SelectableTests, AutomaticNavigationScoresCosineOverDistance)
{
    Ref<Selectable> a = Plain("A", 0, 100);
    Ref<Selectable> far = Plain("Far", 200, 100);
    Ref<Selectable> b = Plain("B", 100, 100);
    Ref<Selectable> c = Plain("C", 100, 160);
    // From centre to centre, B scores 1 / 100 = 0.01. C is 100 across and 60 up, so its cosine
    // over distance is 100 / 13600, about 0.0074, and Far gets 1 / 200 = 0.005. That is why C
    // comes second once B is out.
    EXPECT_EQ(a->FindNeighbourRight().Get(), b.Get());
    EXPECT_EQ(a->FindNeighbourLeft().Get(), nullptr);
    // B and Far lie level with A, so their cosine upwards is 0 and C is the one candidate left.
    EXPECT_EQ(a->FindNeighbourUp().Get(), c.Get());
    EXPECT_EQ(b->FindNeighbourRight().Get(), far.Get());
    b->set_interactable(false);
    EXPECT_EQ(a->FindNeighbourRight().Get(), c.Get()) << "B skipped: C, off the line, is nearer than Far";
    b->set_interactable(true);

    // Two at the same score: the earlier enabled wins.
    Ref<Selectable> twinUp = Plain("TwinUp", 100, 40);
    // Same place and size as its twin, so the scores are equal and the order in the list of
    // enabled controls decides.
    Ref<Selectable> twinDown = Plain("TwinDown", 100, 40);
    EXPECT_EQ(a->FindNeighbourDown().Get(), twinUp.Get());
    // Disabling takes the control out of the enabled list and enabling puts it back behind its
    // twin.
    twinUp->set_enabled(false);
    twinUp->set_enabled(true);
    EXPECT_EQ(a->FindNeighbourDown().Get(), twinDown.Get()) << "re-enabled: now the later one";
}

TEST_F(SelectableTests, NavigationModesAndExplicitLinks)
{
    Ref<Selectable> a = Plain("A", 0, 100);
    Ref<Selectable> right = Plain("Right", 100, 100);
    Ref<Selectable> up = Plain("Up", 0, 200);
    Navigation n = a->get_navigation();
    // Horizontal answers left and right and gives none for up and down, although a control stands
    // right above A; Vertical is the reverse.
    n.m_Mode = NavigationMode::Horizontal;
    a->set_navigation(n);
    EXPECT_EQ(a->FindNeighbourRight().Get(), right.Get());
    EXPECT_EQ(a->FindNeighbourUp().Get(), nullptr);
    n.m_Mode = NavigationMode::Vertical;
    a->set_navigation(n);
    EXPECT_EQ(a->FindNeighbourRight().Get(), nullptr);
    EXPECT_EQ(a->FindNeighbourUp().Get(), up.Get());
    n.m_Mode = NavigationMode::Explicit;
    n.m_SelectOnLeft = up;
    a->set_navigation(n);
    // The link is looked up without regard to whether its target is usable. That check comes
    // later, in OnMoved, which leaves the selection alone below.
    up->set_enabled(false);
    EXPECT_EQ(a->FindNeighbourLeft().Get(), up.Get()) << "an explicit link is returned even disabled";
    EXPECT_EQ(a->FindNeighbourRight().Get(), nullptr) << "explicit without a link";

    // Moving to a disabled link changes nothing; to a live one selects it.
    m_System->SetSelection(a->get_gameObject());
    a->OnMoved(Move(NavigationDirection::Left));
    EXPECT_EQ(m_System->get_currentSelection(), a->get_gameObject());
    n.m_SelectOnDown = right;
    a->set_navigation(n);
    a->OnMoved(Move(NavigationDirection::Down));
    EXPECT_EQ(m_System->get_currentSelection(), right->get_gameObject());
    // The flags follow the selection on both controls: the new one is marked and the old one is
    // cleared.
    EXPECT_TRUE(right->selected);
    EXPECT_FALSE(a->selected);

    // A link to a destroyed object is none.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(up->get_gameObject().Get()));
    EXPECT_TRUE(a->FindNeighbourLeft() == nullptr);
    // Right was left in its default automatic mode, so it finds A by position and not through a
    // link.
    right->OnMoved(Move(NavigationDirection::Left));
    EXPECT_EQ(m_System->get_currentSelection(), a->get_gameObject());

    // The selected one destroyed: the selection is none and moves from elsewhere skip it.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(a->get_gameObject().Get()));
    // One frame runs after the object is destroyed and before the selection is read.
    Frame();
    EXPECT_TRUE(m_System->get_currentSelection() == nullptr);
    const Ref<Selectable::SelectableList>& enabled = Selectable::get_enabledSelectables();
    // Walks the whole list instead of asking for a neighbour, because navigation could skip a
    // stale entry and hide that it is still there.
    for (int32_t i = 0; i < enabled->Count(); ++i)
        EXPECT_NE(enabled->At(i).Get(), a.Get()) << "a destroyed selectable leaves the enabled list";
}

// The click event passes no argument, so this adapter announces a fixed true. The number of
// announcements is then the number of clicks.
void CountClick()
{
    ControlsFixture::AnnounceBool(true);
}

TEST_F(SelectableTests, ButtonClicksWithTheLeftButtonWhileInteractable)
{
    Ref<Button> b = Control<Button>("Button", "B", 10, 10);
    b->get_onClick()->AddListener(OrvelEngine::EventCallback::Bind<&CountClick>());
    b->OnPointerClicked(PointerAt(15, 15, b->get_gameObject()));
    b->OnPointerClicked(PointerAt(15, 15, b->get_gameObject(), PointerButton::Right));
    // Two clicks were sent, and the one by the right button is not counted.
    EXPECT_EQ(TakeAnnounced().size(), 1u);
    b->set_interactable(false);
    b->OnPointerClicked(PointerAt(15, 15, b->get_gameObject()));
    // A submit goes through another handler than a click, so both are tried while the button is
    // not interactable.
    b->OnSubmitted(calvex::New<SystemEventRecord>(m_System));
    EXPECT_TRUE(TakeAnnounced().empty());
    // The button's own flag is set again first, which leaves the group as the one reason for the
    // refused click below.
    b->set_interactable(true);
    Group(b->get_gameObject(), false, false);
    b->OnCanvasGroupChanged();
    b->OnPointerClicked(PointerAt(15, 15, b->get_gameObject()));
    EXPECT_TRUE(TakeAnnounced().empty()) << "a group forbidding interaction";
}

// A submit shows the pressed look, then the current one once the frame times since reach the fade.
TEST_F(SelectableTests, ButtonSubmitFadesBack)
{
    Ref<Button> b = Control<Button>("Button", "B", 10, 10);
    Ref<GameObject> self = b->get_gameObject();
    TransitionColors c = b->get_colors();
    c.m_FadeDuration = 0.0f;
    b->set_colors(c);
    b->OnSubmitted(calvex::New<SystemEventRecord>(m_System));
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f) << "a fade of 0 returns within the submit";

    c.m_FadeDuration = 0.1f;
    b->set_colors(c);
    // Sets the current frame time to 0.05 s, which the fade started by the submit uses up at once.
    Frame(0.05);
    b->OnSubmitted(calvex::New<SystemEventRecord>(m_System));
    // Half of the 0.1 s fade has passed, so the channel is midway between 1 and 200 / 255, about
    // 0.892.
    EXPECT_NEAR(Shown(self).r, (1.0f + kPressed) / 2.0f, 1e-4f) << "the submit frame's time counts";
    Frame(0.05);
    EXPECT_NEAR(Shown(self).r, kPressed, 1e-4f) << "pressed, the fade done: 0.1 s reached";
    Frame(0.05);
    // Checked just as brighter than pressed, since the fade back is under way here; two more
    // frames finish it.
    EXPECT_GT(Shown(self).r, kPressed) << "on the next frame it returns";
    Frame(0.05);
    Frame(0.05);
    EXPECT_FLOAT_EQ(Shown(self).r, 1.0f) << "back to normal";
    // The pressed look was shown for the submit alone and did not stay behind as the stored state.
    EXPECT_EQ(b->get_storedState(), SelectionState::Normal);
}
} // namespace
