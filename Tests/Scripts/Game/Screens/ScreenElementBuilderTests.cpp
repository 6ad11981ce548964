/*
 * Checks a builder whose screen elements exist for as long as they are named: a call such as
 * SetLabel creates or updates the element of that name and marks it touched, and Sweep clears the
 * marks and retires what was not named since the last sweep. An element with an effect first hides
 * through it and is removed once the effect ends, and one without goes at once. The tests play the
 * part of frames by alternating set calls with sweeps, and the last one lets the host component do
 * the sweeping. The builder is reachable through a static Instance, which must be empty before
 * another is made.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/ScreenElementBuilder.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/Screens/ViewManagerHost.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using TouchGame::ScreenElement;
using TouchGame::ScreenElementBuilder;

// A builder over a view manager's layer roots with three prefabs: 0 a label with an effect that plays
// while held, 1 a sprite without effect, 2 a digits root whose first child is a sprite template.
class ScreenElements : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        // The prefabs' test effect is cloned with them: its assembly is one the scripts manager opens.
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        TouchGame::kAssemblyFileName, "ScreensTests.dll"});
        // The constructor raises when an Instance is already set, so a leftover is cleared before
        // a builder is made.
        ScreenElementBuilder::Instance = nullptr;
        AddKit<WidgetKit::UIRoot>(MakeLayers(), "UIRoot");
        m_Loader = calvex::New<TouchGame::AssetLoader>();
        m_Manager = calvex::New<TouchGame::ViewManager>();
        m_Builder = calvex::New<ScreenElementBuilder>();
        Ref<OrvelEngine::GameObject> label = Object("LabelPrefab");
        AddKit<WidgetKit::UILabel>(label, "UILabel");
        // This effect sits on the prefab. Each label element carries its own clone, so changing
        // this one later does not reach elements already made.
        m_Effect = label->AddComponent<HeldEffect>();
        Ref<OrvelEngine::GameObject> sprite = Object("SpritePrefab");
        AddKit<WidgetKit::UISprite>(sprite, "UISprite");
        Ref<OrvelEngine::GameObject> digits = Object("DigitsPrefab");
        // The digits root has no sprite itself. The child serves as the first slot, and further
        // slots are copies of it.
        AddKit<WidgetKit::UISprite>(Object("Digit", digits), "UISprite");
        // The returned indices are checked because the two defaults below refer to them by number.
        // Labels come from slot 0 without any setting here.
        EXPECT_EQ(m_Builder->RegisterPrefab(label), 0);
        EXPECT_EQ(m_Builder->RegisterPrefab(sprite), 1);
        EXPECT_EQ(m_Builder->RegisterPrefab(digits), 2);
        m_Builder->defaultSpritePrefab = 1;
        m_Builder->defaultDigitsPrefab = 2;
        // Distinct values for z and depth, so that the tests can tell which of them reaches a
        // label, a sprite or a digit.
        m_Builder->z = 4.0f;
        m_Builder->depth = 7;
    }
    void TearDown() override
    {
        // The static would otherwise keep pointing at this test's builder after the test.
        ScreenElementBuilder::Instance = nullptr;
        ScreensFixture::TearDown();
    }
    Ref<ScreenElement> Element(const char* name) const { return m_Builder->Find(S(name)); }
    // Each slot's sprite name, "-" before it when hidden.
    std::vector<std::string> Slots(const char* name) const
    {
        // Hidden slots are listed too, because they keep a sprite name: the number 7 in three
        // slots reads "-digit_0", "-digit_0", "digit_7".
        std::vector<std::string> out;
        Ref<ScreenElement> element = Element(name);
        for (int32_t i = 0; i < element->digitSlots->Count(); ++i)
        {
            Ref<OrvelEngine::Transform> slot = element->digitSlots->At(i);
            Ref<WidgetKit::UISprite> sprite = slot->get_gameObject()->GetComponent<WidgetKit::UISprite>();
            out.push_back((slot->get_gameObject()->get_activeSelf() ? "" : "-") +
                          sprite->GetSpriteName()->ToUtf8());
        }
        return out;
    }
    // All calls go to the one element "timer", so a second call updates the slots the first one
    // made.
    void Number(float value, int32_t digits = 3, int32_t decimals = 0)
    {
        m_Builder->SetNumber(S("timer"), 10, 20, S("digit_"), digits, decimals, value, 24.0f);
    }

    Ref<TouchGame::AssetLoader> m_Loader;
    Ref<TouchGame::ViewManager> m_Manager;
    Ref<ScreenElementBuilder> m_Builder;
    Ref<HeldEffect> m_Effect;
};

TEST_F(ScreenElements, ALabelNamedEachFrameIsMadeOnceUnderItsLayerAndOnlyTouchedAfterwards)
{
    m_Builder->SetLabel(S("score"), 20, 30, S("Score 10"));
    Ref<ScreenElement> score = Element("score");
    ASSERT_FALSE(score.IsNull());
    EXPECT_EQ(score->root->get_parent()->get_name()->ToUtf8(), "1_Layer");
    const OrvelEngine::Vector3 at = score->root->get_localPosition();
    EXPECT_EQ(at.x, 20.0f);
    EXPECT_EQ(at.y, -30.0f) << "y grows downward";
    EXPECT_EQ(at.z, 4.0f);
    EXPECT_EQ(score->state, 1) << "shown through its effect";
    Ref<WidgetKit::UILabel> label(static_cast<WidgetKit::UILabel*>(score->widget.Get()));
    // The string's address is kept, since comparing the text alone could not tell a skipped set
    // from setting an equal text again.
    const calvex::String* text = label->GetText().Get();
    // Each round is one frame: naming the element marks it, and the sweep clears the mark but
    // keeps the element because it was marked.
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Builder->SetLabel(S("score"), 20, 30, S("Score 10"));
        EXPECT_TRUE(score->touched);
        m_Builder->Sweep();
        EXPECT_FALSE(score->touched);
    }
    EXPECT_EQ(Element("score").Get(), score.Get());
    EXPECT_EQ(label->GetText().Get(), text) << "the same text is not set again";
    EXPECT_EQ(m_Builder->Count(), 1);

    // A changed text and position reach the same label object, so the handles taken above still
    // show the result.
    m_Builder->SetLabel(S("score"), 25, 35, S("Score 11"));
    EXPECT_EQ(label->GetText()->ToUtf8(), "Score 11");
    EXPECT_EQ(score->root->get_localPosition().y, -35.0f);
    EXPECT_EQ(score->x, 25);
}

TEST_F(ScreenElements, AnUnnamedElementHidesThroughItsEffectAndGoesAfterTheHide)
{
    // The flag is set on the prefab before the first label is made, so the clone starts with its
    // effect held.
    m_Effect->playing = true;
    m_Builder->SetLabel(S("score"), 0, 0, S("a"));
    m_Builder->SetSprite(S("icon"), 200, 30, S("item_0"));
    Ref<ScreenElement> score = Element("score");
    Ref<ScreenElement> icon = Element("icon");
    EXPECT_EQ(icon->state, 0) << "no effect: idle from the start";
    EXPECT_EQ(icon->root->get_localPosition().z, 0.0f) << "a new sprite sits at z 0";
    EXPECT_EQ(static_cast<WidgetKit::UISprite*>(icon->widget.Get())->GetSpriteName()->ToUtf8(), "item_0");
    EXPECT_EQ(icon->widget->GetDepth(), 7);
    // Both elements were named before this sweep, so it just clears their marks.
    m_Builder->Sweep();
    EXPECT_EQ(score->state, 1) << "still showing";

    Ref<OrvelEngine::GameObject> iconObject = icon->root->get_gameObject();
    // Nothing was named since the last sweep. The sprite has state 0 and goes, while the label
    // moves from state 1 to 3 and waits for its effect.
    m_Builder->Sweep();
    EXPECT_TRUE(Element("icon").IsNull()) << "without an effect: gone in the first sweep without its name";
    EXPECT_EQ(score->state, 3) << "hidden in that sweep";
    // Naming it now marks it touched, but the hide goes on. The sweep after the next one can
    // therefore still remove it.
    m_Builder->SetLabel(S("score"), 0, 0, S("a"));
    m_Builder->Sweep();
    EXPECT_EQ(score->state, 3) << "named again while hiding: not shown again";
    m_Builder->Sweep();
    EXPECT_FALSE(Element("score").IsNull()) << "the hide still plays";
    Ref<HeldEffect> clone(static_cast<HeldEffect*>(score->effect.Get()));
    ASSERT_NE(clone.Get(), m_Effect.Get()) << "the clone's own effect";
    // Releasing the clone's effect ends the hide. The next sweep takes the state from 3 to 0 and
    // removes the element in one pass.
    clone->playing = false;
    m_Builder->Sweep();
    EXPECT_EQ(score->state, 0);
    EXPECT_TRUE(Element("score").IsNull()) << "idle and unnamed: removed in the same sweep";
    // Removing a name that is already gone is logged once and does not raise.
    m_Builder->RemoveElement(S("score"));
    EXPECT_EQ(LogsContaining(std::string(TouchGame::kNoElementToRemove) + "score").size(), 1u);
}

TEST_F(ScreenElements, NumberSlotsShowDigitsFromTheFirstNonZeroOne)
{
    // The value fills three slots from the right as 007, and the two leading zeros are hidden.
    Number(7);
    Ref<ScreenElement> timer = Element("timer");
    ASSERT_EQ(timer->digitSlots->Count(), 3);
    EXPECT_EQ(timer->digitSlots->At(0)->get_name()->ToUtf8(), "Digit") << "the template is the first slot";
    // Slots stand one spacing apart, so the third is at 2 x 24 = 48.
    EXPECT_EQ(timer->digitSlots->At(2)->get_localPosition().x, 48.0f);
    EXPECT_EQ(Slots("timer"), (std::vector<std::string>{"-digit_0", "-digit_0", "digit_7"}));
    Number(123);
    EXPECT_EQ(Slots("timer"), (std::vector<std::string>{"digit_1", "digit_2", "digit_3"}));
    // After 123 all three slots are shown, and a shorter number does not hide them again: 5 reads
    // 005.
    Number(5);
    EXPECT_EQ(Slots("timer"), (std::vector<std::string>{"digit_0", "digit_0", "digit_5"}))
        << "a longer number's slots stay shown";
    // With three slots 1234 keeps its last three digits, and the leading 1 has no slot.
    Number(1234);
    EXPECT_EQ(Slots("timer"), (std::vector<std::string>{"digit_2", "digit_3", "digit_4"}))
        << "digits beyond dropped";

    // Two digits, the dot and one decimal make four slots: 3.25 reads 03.2 with the leading zero
    // hidden. The spacing 24.6 counts as 24, so the last slot is at 3 x 24 = 72 and not at 73.8.
    m_Builder->SetNumber(S("time"), 0, 0, S("digit_"), 2, 1, 3.25f, 24.6f);
    EXPECT_EQ(Slots("time"), (std::vector<std::string>{"-digit_0", "digit_3", "digit_dot", "digit_2"}));
    EXPECT_EQ(Element("time")->digitSlots->At(3)->get_localPosition().x, 72.0f) << "the spacing truncated";
    Ref<WidgetKit::UISprite> last =
        Element("time")->digitSlots->At(3)->get_gameObject()->GetComponent<WidgetKit::UISprite>();
    EXPECT_EQ(last->GetDepth(), 7);
}

TEST_F(ScreenElements, TheSameValueTwiceTouchesNoSprite)
{
    Number(42);
    Ref<WidgetKit::UISprite> ones =
        Element("timer")->digitSlots->At(2)->get_gameObject()->GetComponent<WidgetKit::UISprite>();
    // The foreign name is written straight to the sprite. It survives the next call only if an
    // unchanged value skips the slots.
    ones->SetSpriteName(S("marked"));
    Number(42);
    EXPECT_EQ(ones->GetSpriteName()->ToUtf8(), "marked");
    // Even a skipped update has to mark the element, or the sweeps would remove a number that
    // stands still.
    EXPECT_TRUE(Element("timer")->touched);
    Number(43);
    EXPECT_EQ(ones->GetSpriteName()->ToUtf8(), "digit_3");
}

TEST_F(ScreenElements, CountsAndValuesBeyondTheSlotsAreHeldToWhatFits)
{
    // Digit counts below 1 become 1, and decimals are held between 0 and 6, so 9 decimals of 0.5
    // give eight slots: 0, the dot and 500000. A value too large ends at the greatest signed
    // 64-bit integer, 9223372036854775807, whose last ten digits are shown. A value that is not a
    // number counts as 0.
    struct Case
    {
        int32_t digits, decimals;
        float value;
        std::vector<std::string> slots;
    };
    // In the last case the whole part is taken from 3e9 itself and ends in 0, while the decimal is
    // the last digit of the rounded product, 4.
    const Case cases[] = {
        {0, 0, 7.0f, {"digit_7"}},
        {3, -2, 7.0f, {"-digit_0", "-digit_0", "digit_7"}},
        {1,
         9,
         0.5f,
         {"digit_0", "digit_dot", "digit_5", "digit_0", "digit_0", "digit_0", "digit_0", "digit_0"}},
        {10,
         0,
         1e30f,
         {"digit_6", "digit_8", "digit_5", "digit_4", "digit_7", "digit_7", "digit_5", "digit_8", "digit_0",
          "digit_7"}},
        {2, 1, std::nanf(""), {"-digit_0", "digit_0", "digit_dot", "digit_0"}},
        // The decimal's product is in single precision: 3e9 x 10 is 30000001024 there.
        {1, 1, 3e9f, {"digit_0", "digit_dot", "digit_4"}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Each case needs its own name, because slots shown by an earlier number would stay shown.
        const std::string name = "n" + std::to_string(index++);
        m_Builder->SetNumber(S(name.c_str()), 0, 0, S("digit_"), c.digits, c.decimals, c.value, 10.0f);
        EXPECT_EQ(Slots(name.c_str()), c.slots) << name;
    }
    // The clamped counts are 0 digits, -2 decimals and 9 decimals. Ten digits fit, and an
    // oversized value gives no such warning.
    EXPECT_EQ(LogsContaining("held to").size(), 3u) << "one warning a clamped count";
}

TEST_F(ScreenElements, AnEmptySlotIsOneErrorAndAWrongWidgetRaises)
{
    // Slot 5 lies within the table but holds no prefab, which is logged. Slot 10, further down,
    // lies outside it and raises.
    m_Builder->SetLabel(S("lost"), 0, 0, S("x"), 5);
    EXPECT_TRUE(Element("lost").IsNull());
    EXPECT_EQ(LogsContaining(std::string(TouchGame::kNoElementPrefab) + "5" + TouchGame::kNoElementPrefabFor +
                             "lost")
                  .size(),
              1u);
    // Slot 1 holds a sprite where a label is needed. The comparison is cut to the exception's type
    // name, so the message text does not matter.
    EXPECT_EQ(Raised([&] { m_Builder->SetLabel(S("wrong"), 0, 0, S("x"), 1); }).substr(0, 27),
              "System.InvalidCastException");
    EXPECT_TRUE(Element("wrong").IsNull()) << "nothing kept, so the next call raises again";
    EXPECT_EQ(Raised([&] { m_Builder->SetLabel(S("wrong"), 0, 0, S("x"), 1); }).substr(0, 27),
              "System.InvalidCastException");
    EXPECT_EQ(m_Builder->Count(), 0);
    EXPECT_EQ(Raised([&] { m_Builder->SetLabel(S("outside"), 0, 0, S("x"), 10); }).substr(0, 33),
              "System.IndexOutOfRangeException: ");
    // Null prefabs take up slots as well, so this fills the table and the next registration has no
    // room.
    for (int i = m_Builder->prefabCount; i < ScreenElementBuilder::kPrefabSlots; ++i)
        m_Builder->RegisterPrefab(nullptr);
    EXPECT_EQ(Raised([&] { m_Builder->RegisterPrefab(nullptr); }).substr(0, 31),
              "System.IndexOutOfRangeException");
    // A second builder raises while the first one stands, and the static must still point at the
    // first.
    EXPECT_EQ(Raised([] { calvex::New<ScreenElementBuilder>(); }), "System.Exception: ");
    EXPECT_EQ(ScreenElementBuilder::Instance.Get(), m_Builder.Get());
}

TEST_F(ScreenElements, ASweepRemovesAtMostAHundredElements)
{
    // The first sweep clears 101 marks, the second removes the first hundred elements made, and
    // the third takes the one left over.
    for (int i = 0; i < 101; ++i)
        m_Builder->SetSprite(S(("s" + std::to_string(i)).c_str()), i, 0, S("item_0"));
    m_Builder->Sweep();
    EXPECT_EQ(m_Builder->Count(), 101);
    m_Builder->Sweep();
    EXPECT_EQ(m_Builder->Count(), 1);
    EXPECT_FALSE(Element("s100").IsNull()) << "the last made waits";
    m_Builder->Sweep();
    EXPECT_EQ(m_Builder->Count(), 0);
}

TEST_F(ScreenElements, NamesInAnotherOrderOrAfterARemovalFindTheirOwnElements)
{
    const char* names[] = {"a", "b", "c"};
    for (const char* name : names)
        m_Builder->SetSprite(S(name), 0, 0, S("item_0"));
    // These handles outlive the removals below, so a later element can be compared with the one
    // first made under that name.
    const Ref<ScreenElement> a = Element("a"), b = Element("b"), c = Element("c");
    m_Builder->Sweep();
    for (const char* name : {"c", "a", "b"})
        m_Builder->SetSprite(S(name), 1, 0, S("item_0"));
    EXPECT_EQ(m_Builder->Count(), 3);
    // The sum is 3 only when each element was set to 1. If two names had moved the same element,
    // another would still be at 0.
    EXPECT_EQ(a->x + b->x + c->x, 3) << "each name moved its own element";
    m_Builder->Sweep();
    // "b" is left out of this frame, so the sweep removes it from between the other two. The next
    // frame then names all three in the old order.
    m_Builder->SetSprite(S("a"), 2, 0, S("item_0"));
    m_Builder->SetSprite(S("c"), 2, 0, S("item_0"));
    m_Builder->Sweep();
    EXPECT_TRUE(Element("b").IsNull());
    m_Builder->SetSprite(S("a"), 3, 0, S("item_0"));
    m_Builder->SetSprite(S("b"), 3, 0, S("item_0"));
    m_Builder->SetSprite(S("c"), 3, 0, S("item_0"));
    EXPECT_EQ(m_Builder->Count(), 3);
    EXPECT_EQ(Element("a").Get(), a.Get());
    EXPECT_EQ(Element("c").Get(), c.Get());
    EXPECT_NE(Element("b").Get(), b.Get()) << "made again";
    EXPECT_EQ(a->x + c->x + Element("b")->x, 9);
}

TEST_F(ScreenElements, TheHostMakesTheBuilderAndSweepsAfterTheFramesUpdates)
{
    // The host is to make its own objects, so the statics left by SetUp are cleared first.
    ScreenElementBuilder::Instance = nullptr;
    TouchGame::ViewManager::Instance = nullptr;
    TouchGame::AssetLoader::Instance = nullptr;
    Ref<TouchGame::ViewManagerHost> host = Object("Host")->AddComponent<TouchGame::ViewManagerHost>();
    ClockFrame(0.02);
    Ref<ScreenElementBuilder> built = ScreenElementBuilder::Instance;
    ASSERT_FALSE(built.IsNull());
    // The sprite prefab is borrowed from the fixture's builder. As the first one registered it
    // takes slot 0, which the new builder uses for sprites without further setting.
    built->RegisterPrefab((*m_Builder->prefabs)[1]);
    built->SetSprite(S("icon"), 0, 0, S("item_0"));
    // The set call came before this frame, so this frame's sweep clears the mark, and the next
    // frame's sweep finds the element unnamed.
    ClockFrame(0.02);
    EXPECT_FALSE(built->Find(S("icon")).IsNull()) << "named before the frame's sweep";
    ClockFrame(0.02);
    EXPECT_TRUE(built->Find(S("icon")).IsNull()) << "not named in the frame";
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(host.Get()));
    EXPECT_TRUE(ScreenElementBuilder::Instance.IsNull());
}
} // namespace
