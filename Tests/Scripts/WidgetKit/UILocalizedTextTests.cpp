#include "Tests/Scripts/WidgetKit/AtlasFixture.h"

#include "Platform/Services/UserDefaults.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UIInput.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UILocalizedText.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::Localization;
using WidgetKit::UILabel;
using WidgetKit::UILocalizedText;

constexpr const char* kTable = "KEY,English,Deutsch\n"
                               "menu.play,Play,Spielen\n"
                               "menu.quit,Quit,\n"
                               "icon,flag-en,flag-de\n";

// Localized widgets under a root, over a fresh preference folder and the table above.
class LocalizedTexts : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        char pattern[] = "/tmp/orvel-localized-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        Localization::Reset();
        const std::string table = kTable;
        Localization::SetLoadFunction(
            [table](const Ref<calvex::String>&)
            {
                Localization::Bytes bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(table.size()));
                for (size_t i = 0; i < table.size(); ++i)
                    bytes->At(static_cast<int64_t>(i)) = static_cast<uint8_t>(table[i]);
                return bytes;
            });
        root = AddKit<WidgetKit::UIRoot>(Object("Root"), "UIRoot")->get_gameObject();
    }
    void TearDown() override
    {
        Localization::Reset();
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        AtlasFixture::TearDown();
    }

    Ref<UILabel> LocalizedLabel(const char* text, const char* key)
    {
        Ref<OrvelEngine::GameObject> object = Object("Label", root);
        Ref<UILabel> label = AddKit<UILabel>(object, "UILabel");
        label->SetText(Text(text));
        Ref<UILocalizedText> localized = AddKit<UILocalizedText>(object, "UILocalizedText");
        if (key != nullptr)
            localized->key = Text(key);
        return label;
    }

    Ref<OrvelEngine::GameObject> root;
    std::string m_Folder;
};

// Labels show their key's text at start and again when the language changes; without a key the label's
// own text is the key, a missing second-language text falls back to the first and an unknown key
// shows itself.
TEST_F(LocalizedTexts, LabelsShowTheirKeysTextAndFollowTheLanguage)
{
    Ref<UILabel> byText = LocalizedLabel("menu.play", nullptr);
    Ref<UILabel> byKey = LocalizedLabel("", "menu.play");
    Ref<UILabel> fallback = LocalizedLabel("", "menu.quit");
    Ref<UILabel> unknown = LocalizedLabel("", "menu.none");
    RunFrame();
    EXPECT_EQ(Utf8(byText->GetText()), "Play");
    EXPECT_EQ(Utf8(byText->GetComponent<UILocalizedText>()->key), "menu.play");
    EXPECT_EQ(Utf8(byKey->GetText()), "Play");

    Localization::SetLanguage(Text("Deutsch"));
    EXPECT_EQ(Utf8(byText->GetText()), "Spielen");
    EXPECT_EQ(Utf8(byKey->GetText()), "Spielen");
    EXPECT_EQ(Utf8(fallback->GetText()), "Quit");
    EXPECT_EQ(Utf8(unknown->GetText()), "menu.none");

    // An enable after the start translates again.
    Ref<UILocalizedText> localized = byKey->GetComponent<UILocalizedText>();
    localized->set_enabled(false);
    localized->key = Text("menu.quit");
    localized->set_enabled(true);
    EXPECT_EQ(Utf8(byKey->GetText()), "Quit");
}

// On a text field's own label the text is the field's default text, which the label shows only while the
// field is empty; the field's value stays on the label.
TEST_F(LocalizedTexts, OnAFieldsOwnLabelTheTextBecomesTheFieldsDefaultText)
{
    Ref<OrvelEngine::GameObject> object = Object("Field", root);
    Ref<WidgetKit::UIInput> field = AddKit<WidgetKit::UIInput>(object, "UIInput");
    Ref<OrvelEngine::GameObject> labelObject = Object("Field Label", object);
    Ref<UILabel> label = AddKit<UILabel>(labelObject, "UILabel");
    label->SetText(Text("menu.play"));
    field->label = label;
    AddKit<UILocalizedText>(labelObject, "UILocalizedText");
    RunFrame();
    EXPECT_EQ(Utf8(field->GetDefaultText()), "Play");
    field->SetValue(Text("abc"));
    Localization::SetLanguage(Text("Deutsch"));
    EXPECT_EQ(Utf8(field->GetDefaultText()), "Spielen");
    EXPECT_EQ(Utf8(label->GetText()), "abc") << "the value is not replaced";
    EXPECT_EQ(Utf8(field->GetValue()), "abc");
}

// An atlas sprite takes the text as its sprite name, and the button that tweens it as its normal sprite.
TEST_F(LocalizedTexts, ASpriteTakesTheTextAsItsNameAndItsButtonsNormalSprite)
{
    Ref<WidgetKit::UIAtlas> atlas = Atlas("Flags");
    AddRecord(atlas, "flag-en", 30, 20);
    AddRecord(atlas, "flag-de", 30, 20);
    Ref<OrvelEngine::GameObject> object = Object("Flag", root);
    Ref<WidgetKit::UISprite> sprite = AddKit<WidgetKit::UISprite>(object, "UISprite");
    sprite->SetAtlas(atlas);
    Ref<WidgetKit::UIButton> button = AddKit<WidgetKit::UIButton>(Object("Button", root), "UIButton");
    button->target = object;
    object->get_transform()->SetParent(button->get_transform());
    AddKit<UILocalizedText>(object, "UILocalizedText")->key = Text("icon");
    RunFrame();
    EXPECT_EQ(Utf8(sprite->GetSpriteName()), "flag-en");
    EXPECT_EQ(Utf8(button->GetNormalSprite()), "flag-en");
    Localization::SetLanguage(Text("Deutsch"));
    EXPECT_EQ(Utf8(sprite->GetSpriteName()), "flag-de");
    EXPECT_EQ(Utf8(button->GetNormalSprite()), "flag-de");
}
} // namespace
