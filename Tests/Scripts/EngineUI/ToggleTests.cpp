/*
 * Checks how toggles behave alone, in a group, under animation and when the group vanishes, by
 * comparing both their state and the exact order of their change events. SetUp puts three toggles
 * in one group and turns the first on. Each toggle gets a listener that logs its number and then
 * the new value, and TakeAnnounced hands over that log and empties it. A test that expects an
 * exact list must therefore drain the events of its own preparation first. Fade checks rely on the
 * frame lengths passed to Frame.
 */
#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Scripts/EngineUI/Core/Toggle.h"
#include "Scripts/EngineUI/Core/ToggleGroup.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using namespace OrvelEngine::UI;
using Values = std::vector<std::string>;

// The event delivers only the new value, so the number is baked into the function: toggle 2 going
// on logs "2", "true".
template <int N> void Log(bool value)
{
    ControlsFixture::AnnounceFloat(static_cast<float>(N));
    ControlsFixture::AnnounceBool(value);
}

class ToggleTests : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_GroupObject = UIObject("Group", m_Canvas);
        m_Group = AddUI<ToggleGroup>(m_GroupObject, "ToggleGroup");
        t[0] = Make<1>("T1", 0);
        t[1] = Make<2>("T2", 40);
        t[2] = Make<3>("T3", 80);
        // Comes after all three have joined, and is the only toggle turned on here, so the group
        // starts with exactly one on.
        t[0]->set_isOn(true);
        // Drops the event of turning T1 on, so each test starts with an empty log.
        TakeAnnounced();
    }
    template <int N> Ref<Toggle> Make(const char* name, float x)
    {
        Ref<Toggle> toggle = Control<Toggle>("Toggle", name, x, 0);
        Ref<GameObject> check = Placed("Check", x + 5, 5, 10, 10, toggle->get_gameObject());
        toggle->m_CheckGraphic = QuadOf(check);
        toggle->set_group(m_Group);
        toggle->get_onValueChanged()->AddListener(ToggleStateEvent::Callback::Bind<&Log<N>>());
        return toggle;
    }
    // Reads the alpha the check mark shows, which lags behind get_isOn while a fade runs.
    float CheckAlpha(int i) { return Shown(t[i]->m_CheckGraphic->get_gameObject()).a; }

    Ref<GameObject> m_GroupObject;
    Ref<ToggleGroup> m_Group;
    Ref<Toggle> t[3];
};

TEST_F(ToggleTests, GroupsKeepOneOnUnlessAllOffIsAllowed)
{
    t[1]->OnPointerClicked(PointerAt(0, 0, t[1]->get_gameObject()));
    EXPECT_EQ(TakeAnnounced(), (Values{"1", "false", "2", "true"}))
        << "the other goes off first, each its event";
    EXPECT_FALSE(t[0]->get_isOn());

    // T2 is now the only one on, so the group refuses to let it go off.
    t[1]->OnSubmitted(calvex::New<SystemEventRecord>(m_System));
    EXPECT_EQ(TakeAnnounced(), (Values{"2", "true"})) << "turned off, forced back on, event with true";
    EXPECT_TRUE(t[1]->get_isOn());

    t[1]->set_isOn(true);
    t[1]->OnPointerClicked(PointerAt(0, 0, t[1]->get_gameObject(), PointerButton::Right));
    EXPECT_TRUE(TakeAnnounced().empty()) << "no change, and the right button flips nothing";

    m_Group->set_allowAllOff(true);
    t[1]->OnPointerClicked(PointerAt(0, 0, t[1]->get_gameObject()));
    EXPECT_EQ(TakeAnnounced(), (Values{"2", "false"}));
    EXPECT_FALSE(m_Group->AnyOn());

    t[0]->set_isOn(true);
    // Also turns T1 off: a group that allows all off still allows no more than one on. That is why
    // TurnAllOff below announces only toggle 3.
    t[2]->set_isOn(true);
    m_Group->set_allowAllOff(false);
    TakeAnnounced();
    // Works although all-off is forbidden at this point, unlike the submit above that was forced
    // back on.
    m_Group->TurnAllOff();
    EXPECT_EQ(TakeAnnounced(), (Values{"3", "false"}));
    EXPECT_FALSE(m_Group->AnyOn());
    EXPECT_FALSE(m_Group->get_allowAllOff()) << "the setting is put back";
}

TEST_F(ToggleTests, ChecksFadeOrSnap)
{
    Frame(0.2);
    EXPECT_FLOAT_EQ(CheckAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(CheckAlpha(1), 0.0f) << "shown at once when enabled";
    // Sets the delta used by the first fade step, which runs inside set_isOn: 0.02 s of 0.1 s
    // gives alpha 0.2.
    Frame(0.02);
    t[1]->set_isOn(true);
    EXPECT_NEAR(CheckAlpha(1), 0.2f, 1e-4f) << "the first step of a 0.1 s fade, with the last frame's 0.02 s";
    // The steps add up to 0.02 + 0.05 + 0.05 = 0.12 s, past the 0.1 s fade, so T2's mark is full
    // and T1's, turned off by the group, is gone.
    Frame(0.05);
    Frame(0.05);
    EXPECT_FLOAT_EQ(CheckAlpha(1), 1.0f);
    EXPECT_FLOAT_EQ(CheckAlpha(0), 0.0f);
    t[2]->m_GraphicTransition = ToggleTransition::None;
    t[2]->set_isOn(true);
    EXPECT_FLOAT_EQ(CheckAlpha(2), 1.0f) << "no transition: snapped";
}

TEST_F(ToggleTests, JoiningAndLeavingGroups)
{
    t[1]->set_enabled(false);
    EXPECT_EQ(m_Group->get_members()->Count(), 2);
    // Writes the field directly, which skips the group rule and the event that set_isOn would run.
    // T1 and T2 are both on from here.
    t[1]->m_IsOn = true;
    t[1]->set_enabled(true);
    EXPECT_TRUE(t[0]->get_isOn()) << "re-enabling an on toggle turns no other off";
    EXPECT_TRUE(TakeAnnounced().empty());

    Ref<ToggleGroup> other = AddUI<ToggleGroup>(UIObject("Other", m_Canvas), "ToggleGroup");
    Ref<Toggle> lone = Make<4>("Lone", 120);
    // Make has put the new toggle into m_Group, so it moves out before it is turned on; otherwise
    // T1 and T2 would go off too early.
    lone->set_group(other);
    lone->set_isOn(true);
    TakeAnnounced();
    lone->set_group(m_Group);
    EXPECT_EQ(TakeAnnounced(), (Values{"1", "false", "2", "false"}))
        << "an on toggle joining turns the others off";
    EXPECT_EQ(other->get_members()->Count(), 0);

    // The toggle has left this group, and a group raises for a toggle that is not its member, as
    // it does for null.
    EXPECT_NE(Raised([&] { other->TurnOthersOff(lone); }).find("ArgumentException: Toggle"),
              std::string::npos);
    EXPECT_NE(Raised([&] { other->TurnOthersOff(nullptr); }).find("ArgumentException"), std::string::npos);
}

// A toggle whose group is destroyed by a listener: the rest of the set runs without the group.
void DestroyGroup(bool)
{
    Ref<GameObject> group = GameObject::Find(calvex::NewString("Group"));
    // The lookup finds nothing once the group is gone, so a repeated event does no harm.
    if (group != nullptr)
        OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(group.Get()));
}

TEST_F(ToggleTests, AGroupDestroyedMidEventIsNone)
{
    t[0]->get_onValueChanged()->AddListener(ToggleStateEvent::Callback::Bind<&DestroyGroup>());
    // The group turns T1 off first, and T1's event destroys the group while T2's own change is
    // still under way.
    t[1]->set_isOn(true);
    EXPECT_TRUE(m_Group == nullptr);
    // With no group left, T2 stays on beside T3.
    t[2]->set_isOn(true);
    t[2]->set_isOn(false);
    EXPECT_FALSE(t[2]->get_isOn()) << "no group any more: it may go off";
    EXPECT_TRUE(t[1]->get_isOn());
}

// Decided: after an animation the toggle puts its own state back, running the whole set with the negation
// of what the animation shows (group rules, fade and event).
TEST_F(ToggleTests, AnimationAppliedPutsTheToggleStateBack)
{
    Frame(0.2);
    Ref<OrvelEngine::CanvasRenderer> check = t[0]->m_CheckGraphic->get_canvasRenderer();
    // Alpha 0 makes the mark look off while the toggle is stored as on, as an animation could
    // leave it.
    check->SetColor(OrvelEngine::Color{1, 1, 1, 0});
    t[0]->OnDidApplyAnimationProperties();
    EXPECT_EQ(TakeAnnounced(), (Values{"1", "true"}));
    EXPECT_TRUE(t[0]->get_isOn());
    Frame(0.2);
    EXPECT_FLOAT_EQ(check->GetColor().a, 1.0f) << "faded back to on";
    t[0]->OnDidApplyAnimationProperties();
    EXPECT_TRUE(TakeAnnounced().empty()) << "shown as stored: nothing";
}
} // namespace
