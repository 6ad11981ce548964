/*
 * Checks which sprite an image button shows as its collider, hover, press and selection change.
 * The fixture builds the button on an inactive object, so a test first decides whether to add a
 * collider and then activates the object. What the button did is read back from the child sprite's
 * name.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/WidgetKit/Controls/UIImageButton.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UICamera;
using WidgetKit::UIImageButton;
using WidgetKit::UISprite;

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(text);
}

// An image button on "Play" whose child sprite draws from an atlas of "idle", "hot", "down" and "off".
class ImageButtons : public EventCameraFixture
{
protected:
    // The object stays inactive until the sprite names and the atlas are in place, so the button
    // first becomes active with its fields filled.
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        m_Play = Object("Play", m_RootObject);
        m_Play->set_layer(5);
        m_Play->SetActive(false);
        Ref<WidgetKit::UIAtlas> atlas = AddKit<WidgetKit::UIAtlas>(Object("Atlas"), "UIAtlas");
        for (const char* name : {"idle", "hot", "down", "off"})
        {
            Ref<WidgetKit::UISpriteData> record = calvex::New<WidgetKit::UISpriteData>();
            record->name = Text(name);
            atlas->sprites->Add(record);
        }
        m_Sprite = AddKit<UISprite>(Object("Face", m_Play), "UISprite");
        m_Sprite->SetAtlas(atlas);
        m_Sprite->SetSpriteName(Text("idle"));
        m_Button = AddKit<UIImageButton>(m_Play, "UIImageButton");
        m_Button->normalSprite = Text("idle");
        m_Button->hoverSprite = Text("hot");
        m_Button->pressedSprite = Text("down");
        m_Button->disabledSprite = Text("off");
        m_Button->pixelSnap = false;
    }
    std::string Shown() { return m_Sprite->GetSpriteName()->ToUtf8(); }

    Ref<GameObject> m_Play;
    Ref<UISprite> m_Sprite;
    Ref<UIImageButton> m_Button;
};

TEST_F(ImageButtons, WithoutAColliderTheButtonIsDisabledAndShowsSo)
{
    // Activation finds the target sprite and shows the state at once. Without a collider the
    // button reads as disabled, and enabling it has nothing to act on.
    m_Play->SetActive(true);
    EXPECT_EQ(m_Button->target.Get(), m_Sprite.Get()) << "found among the children";
    EXPECT_FALSE(m_Button->get_isEnabled());
    EXPECT_EQ(Shown(), "off");
    m_Button->set_isEnabled(true);
    EXPECT_EQ(Shown(), "off") << "no collider to switch";
}

TEST_F(ImageButtons, TheColliderDecidesAndAnUnchangedValueTouchesNothing)
{
    m_Play->AddComponent<OrvelEngine::BoxCollider>();
    m_Play->SetActive(true);
    EXPECT_EQ(Shown(), "idle");
    // A name set behind the button's back serves as a marker: had the repeated true refreshed the
    // sprite, "idle" would show again.
    m_Sprite->SetSpriteName(Text("down"));
    m_Button->set_isEnabled(true);
    EXPECT_EQ(Shown(), "down");
    m_Button->set_isEnabled(false);
    EXPECT_FALSE(m_Play->GetComponent<OrvelEngine::Collider>()->get_enabled());
    EXPECT_EQ(Shown(), "off");
    m_Button->OnHover(true);
    EXPECT_EQ(Shown(), "off") << "a disabled button does not hover";
    // Under the controller scheme the selected object counts as highlighted, so enabling leads to
    // "hot" and not to "idle".
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    UICamera::SetSelectedObject(m_Play);
    m_Button->set_isEnabled(true);
    EXPECT_EQ(Shown(), "hot") << "highlighted when enabled";
    m_Button->OnPress(true);
    EXPECT_EQ(Shown(), "down");
    // Deselected before the release, so that the release goes back to "idle" and not to the
    // highlight.
    UICamera::SetSelectedObject(nullptr);
    m_Button->OnPress(false);
    EXPECT_EQ(Shown(), "idle");
}

TEST_F(ImageButtons, ANameTheAtlasLacksLeavesTheSpriteAndEmptyNamesTakeTheCurrentOne)
{
    m_Play->AddComponent<OrvelEngine::BoxCollider>();
    m_Play->SetActive(true);
    m_Button->hoverSprite = Text("missing");
    m_Button->OnHover(true);
    EXPECT_EQ(Shown(), "idle");
    m_Button->pressedSprite = Text("");
    m_Button->disabledSprite = Ref<calvex::String>();
    // Validation fills a null or empty name from the sprite being shown, "idle". The name
    // "missing" is not empty, so it stays although the atlas has no such sprite.
    m_Button->OnValidate();
    EXPECT_EQ(m_Button->pressedSprite->ToUtf8(), "idle");
    EXPECT_EQ(m_Button->disabledSprite->ToUtf8(), "idle");
    EXPECT_EQ(m_Button->hoverSprite->ToUtf8(), "missing");
}
} // namespace
