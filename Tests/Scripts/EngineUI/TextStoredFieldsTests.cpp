#include "Tests/Scripts/EngineUI/UIStoredFieldsFixture.h"

#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvelEngine::UI;

// The field passes over a text and an input field, with the test library's old data beside them.
class TextStoredFields : public UIStoredFieldsFixture
{
};

// The font record's sizes under their former names, forced into 0..300 with min <= size <= max as the
// record is read.
TEST_F(TextStoredFields, FontDataUnderItsFormerNamesIsReadAndClamped)
{
    auto* old = Instance<UITest::OldTextData>("OldTextData", true);
    ASSERT_NE(old, nullptr);
    old->m_FontData = calvex::New<UITest::OldFontRecord>();
    old->m_FontData->fontSize = 500;
    old->m_FontData->fontStyle = 2;
    old->m_FontData->alignment = 4;
    old->m_FontData->richText = true;
    old->m_FontData->m_MinSize = 600;
    old->m_FontData->m_MaxSize = 5;
    old->m_Content = calvex::NewString("Hello");
    auto* text = Instance<Text>("Text");
    ASSERT_NE(text, nullptr);
    text->m_FontData->m_RichText = false;
    Carry(old, text);
    EXPECT_EQ(text->get_fontSize(), 300);
    EXPECT_EQ(text->get_autoSizeMin(), 300);
    EXPECT_EQ(text->get_autoSizeMax(), 300);
    EXPECT_EQ(text->get_fontStyle(), OrvelEngine::FontStyle::Italic);
    EXPECT_EQ(text->get_alignment(), OrvelEngine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(text->get_richText());
    EXPECT_EQ(text->get_text()->ToUtf8(), "Hello");
}

TEST_F(TextStoredFields, InputFieldDataUnderItsFormerNamesIsRead)
{
    auto* old = Instance<UITest::OldInputFieldData>("OldInputFieldData", true);
    ASSERT_NE(old, nullptr);
    old->characterLimit = 7;
    old->inputType = 2;
    old->hideMobileInput = true;
    old->mValue = calvex::NewString("stored");
    auto* field = Instance<InputField>("InputField");
    ASSERT_NE(field, nullptr);
    Carry(old, field);
    EXPECT_EQ(field->get_characterLimit(), 7);
    EXPECT_EQ(field->get_inputType(), InputKind::Masked);
    EXPECT_TRUE(field->m_HideMobileInput);
    EXPECT_EQ(field->m_Value->ToUtf8(), "stored");
}
} // namespace
