#pragma once

#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/WidgetKit/Controls/UIButtonColor.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace WidgetKit
{
class UISprite;
class UI2DSprite;

// The kit's button: a tinting button whose usable flag is its object's
// collider (3D first, then 2D; the component's enabled flag without one),
// which swaps its target's atlas sprite or engine sprite by state (an empty
// hover sprite keeps the normal one, a missing pressed or disabled one keeps
// what was shown), and runs its click list on a click while usable. Only one
// button's click list runs at a time: `current` is that button, and a click
// arriving while it is set is ignored.
class UIButton : public UIButtonColor
{
    CALVEX_CLASS(UIButton, UIButtonColor);

    bool highlightOnDragOver;
    Ref<calvex::String> hoverSprite;
    Ref<calvex::String> pressedSprite;
    Ref<calvex::String> disabledSprite;
    Ref<OrvelEngine::Sprite> hoverImage;
    Ref<OrvelEngine::Sprite> pressedImage;
    Ref<OrvelEngine::Sprite> disabledImage;
    bool snapPixelSize;
    Ref<EventDelegate::List> onClick;
    Ref<UISprite> sprite;  // run-time: the target's widget when it is an atlas sprite
    Ref<UI2DSprite> image; // run-time: the target's widget when it draws an engine sprite
    Ref<calvex::String> normalSprite;
    Ref<OrvelEngine::Sprite> normalImage;

    // The button whose click list is running, null otherwise.
    static Ref<UIButton> current;

    void Ctor();

    Ref<calvex::String> GetNormalSprite();
    // Shown at once when the sprite shows the old normal name (or in the normal state).
    void SetNormalSprite(const Ref<calvex::String>& name);
    Ref<OrvelEngine::Sprite> GetNormalImage();
    void SetNormalImage(const Ref<OrvelEngine::Sprite>& value);

    bool GetUsable() override;
    // Switches the collider and puts every button of the object into Normal or Disabled.
    void SetUsable(bool usable) override;
    void Init() override;
    void OnEnable() override;
    void OnDragOver() override;
    void OnDragOut() override;
    void SetState(ButtonState next, bool immediate) override;
    void OnClick();

private:
    void ShowSprite(const Ref<calvex::String>& name);
    void ShowImage(const Ref<OrvelEngine::Sprite>& value);
    bool PassesDrag();
};
} // namespace WidgetKit
