#include "Tests/Scripts/EngineUI/ControlTestScripts.h"
#include "Tests/Scripts/EngineUI/UIStoredFieldsFixture.h"

#include "Scripts/EngineUI/Core/Toggle.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvelEngine::UI;

// The field passes over a toggle, with the test library's old data beside it.
class ControlStoredFields : public UIStoredFieldsFixture
{
};

// The transition, the toggle's state, and inside the colour and trigger records the selected colour and
// trigger, the fade and the normal colour.
TEST_F(ControlStoredFields, DataStoredUnderTheFormerNamesIsRead)
{
    auto* old = Instance<UITest::OldToggleData>("OldToggleData", true);
    ASSERT_NE(old, nullptr);
    old->transition = 2;
    old->colors.normalColor = OrvelEngine::Color{0.1f, 0.2f, 0.3f, 0.4f};
    old->colors.m_SelectedColor = OrvelEngine::Color{0.5f, 0.6f, 0.7f, 0.8f};
    old->colors.fadeDuration = 0.25f;
    old->animationTriggers = calvex::New<UITest::OldTriggerData>();
    old->animationTriggers->m_SelectedTrigger = calvex::NewString("Glow");
    old->m_IsActive = true;
    auto* toggle = Instance<Toggle>("Toggle", false);
    ASSERT_NE(toggle, nullptr);
    Carry(old, toggle);
    EXPECT_EQ(toggle->get_transition(), SelectableTransition::SpriteSwap);
    EXPECT_FLOAT_EQ(toggle->get_colors().m_NormalColor.g, 0.2f);
    EXPECT_FLOAT_EQ(toggle->get_colors().m_HighlightedColor.b, 0.7f);
    EXPECT_FLOAT_EQ(toggle->get_colors().m_FadeDuration, 0.25f);
    EXPECT_EQ(toggle->get_animationTriggers()->get_highlightedTrigger()->ToUtf8(), "Glow");
    EXPECT_TRUE(toggle->get_isOn());
}
} // namespace
