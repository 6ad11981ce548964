/*
 * Adds clicks, usability and a picture for each state to the colour button it derives from. Init
 * remembers the picture the widget shows as the normal one, and SetState swaps pictures through
 * ShowSprite or ShowImage after the base class has done its part. Usability is not stored: it is
 * worked out from the component's enabled flag and its colliders, and enabling, dragging and
 * clicking all ask for it.
 */
#include "Scripts/WidgetKit/Controls/UIButton.h"

#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
// The component and image tests below go through the engine's Exists, not a plain null test of the
// reference.
bool Alive(const calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}

bool IsEmpty(const Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}
} // namespace

Ref<UIButton> UIButton::current;

void UIButton::Reflect(calvex::ClassBuilder<UIButton>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("highlightOnDragOver", &UIButton::highlightOnDragOver, Public);
    r.Field("hoverSprite", &UIButton::hoverSprite, Public);
    r.Field("pressedSprite", &UIButton::pressedSprite, Public);
    r.Field("disabledSprite", &UIButton::disabledSprite, Public);
    r.Field("hoverImage", &UIButton::hoverImage, Public);
    r.Field("pressedImage", &UIButton::pressedImage, Public);
    r.Field("disabledImage", &UIButton::disabledImage, Public);
    r.Field("snapPixelSize", &UIButton::snapPixelSize, Public);
    r.Field("onClick", &UIButton::onClick, Public);
    r.Field("sprite", &UIButton::sprite, runTime);
    r.Field("image", &UIButton::image, runTime);
    // The field is registered under another name because normalSprite is taken by the property
    // below; the image has the same arrangement.
    r.Field("normalSpriteName", &UIButton::normalSprite, runTime);
    r.Field("normalImageValue", &UIButton::normalImage, runTime);
    r.StaticField("current", &UIButton::current, Public);
    r.Method(".ctor", &UIButton::Ctor);
    r.Property("normalSprite", &UIButton::GetNormalSprite, &UIButton::SetNormalSprite);
    r.Property("normalImage", &UIButton::GetNormalImage, &UIButton::SetNormalImage);
    r.Method<&UIButton::OnClick>(kClickMessage);
}

void UIButton::Ctor()
{
    onClick = EventDelegate::List::New();
    UIButtonColor::Ctor();
}

// Needs the component enabled and one enabled collider, 3D or 2D; a disabled 3D collider still
// lets the 2D one decide. With no collider at all the answer is false.
bool UIButton::GetUsable()
{
    if (!get_enabled())
        return false;
    Ref<OrvelEngine::Collider> collider = GetComponent<OrvelEngine::Collider>();
    if (Alive(collider.Get()) && collider->get_enabled())
        return true;
    Ref<OrvelEngine::Collider2D> collider2D = GetComponent<OrvelEngine::Collider2D>();
    return Alive(collider2D.Get()) && collider2D->get_enabled();
}

void UIButton::SetUsable(bool usable)
{
    if (GetUsable() == usable)
        return;
    Ref<OrvelEngine::Collider> collider = GetComponent<OrvelEngine::Collider>();
    Ref<OrvelEngine::Collider2D> collider2D = GetComponent<OrvelEngine::Collider2D>();
    if (Alive(collider.Get()))
        collider->set_enabled(usable);
    else if (Alive(collider2D.Get()))
        collider2D->set_enabled(usable);
    else
    {
        set_enabled(usable);
        return;
    }
    // Buttons on the same object share its collider, so each of them has to show the new state,
    // not just this one.
    OrvelEngine::ArrayOf<UIButton> buttons = get_gameObject()->GetComponents<UIButton>();
    for (uint32_t i = 0; i < buttons->Length(); ++i)
        if (Alive((*buttons)[i].Get()))
            (*buttons)[i]->SetState(usable ? ButtonState::Normal : ButtonState::Disabled, false);
}

void UIButton::Init()
{
    // Runs first because the checks below depend on widget.
    UIButtonColor::Init();
    if (!Alive(widget.Get()))
        return;
    if (calvex::IsInstanceOf(widget.Get(), calvex::ClassOf<UISprite>()))
    {
        sprite = Ref<UISprite>(static_cast<UISprite*>(widget.Get()));
        // Whatever the sprite shows at this moment becomes the normal picture, so Init has to come
        // before any state change swaps it.
        normalSprite = sprite->GetSpriteName();
    }
    if (calvex::IsInstanceOf(widget.Get(), calvex::ClassOf<UI2DSprite>()))
    {
        image = Ref<UI2DSprite>(static_cast<UI2DSprite*>(widget.Get()));
        normalImage = image->GetSprite();
    }
}

void UIButton::OnEnable()
{
    if (!GetUsable())
    {
        SetState(ButtonState::Disabled, true);
        return;
    }
    if (!initDone)
        return;
    // Takes up the right look at once: under a controller it is highlighted if selected, under a
    // mouse if hovered, with no wait for the next event.
    const Ref<OrvelEngine::GameObject> self = get_gameObject();
    switch (UICamera::currentScheme)
    {
    case UICamera::ControlScheme::Controller:
        OnHover(UICamera::GetSelectedObject().Get() == self.Get());
        break;
    case UICamera::ControlScheme::Mouse:
        OnHover(UICamera::hoveredObject.Get() == self.Get());
        break;
    default:
        SetState(ButtonState::Normal, false);
        break;
    }
}

// A drag affects a usable button if highlightOnDragOver is set or if the current touch was pressed
// on this very object.
bool UIButton::PassesDrag()
{
    return GetUsable() &&
           (highlightOnDragOver || (!UICamera::currentTouch.IsNull() &&
                                    UICamera::currentTouch->pressed.Get() == get_gameObject().Get()));
}

void UIButton::OnDragOver()
{
    if (PassesDrag())
        UIButtonColor::OnDragOver();
}

void UIButton::OnDragOut()
{
    if (PassesDrag())
        UIButtonColor::OnDragOut();
}

void UIButton::OnClick()
{
    // A click is dropped while any button's callbacks are running, this one's included, so clicks
    // do not nest and current stays right throughout.
    if (!current.IsNull() || !GetUsable())
        return;
    current = Ref<UIButton>(this);
    EventDelegate::Execute(onClick);
    current = Ref<UIButton>();
}

void UIButton::SetState(ButtonState next, bool immediate)
{
    UIButtonColor::SetState(next, immediate);
    // The sprite comes first; the image is used only when there is no sprite.
    if (Alive(sprite.Get()))
    {
        switch (next)
        {
        case ButtonState::Normal:
            ShowSprite(normalSprite);
            break;
        case ButtonState::Hover:
            // Only hover falls back to the normal picture. An empty pressed or disabled name is
            // ignored by ShowSprite, so going from hover to pressed without a pressed sprite keeps
            // the hover one.
            ShowSprite(IsEmpty(hoverSprite) ? normalSprite : hoverSprite);
            break;
        case ButtonState::Pressed:
            ShowSprite(pressedSprite);
            break;
        case ButtonState::Disabled:
            ShowSprite(disabledSprite);
            break;
        }
    }
    else if (Alive(image.Get()))
    {
        switch (next)
        {
        case ButtonState::Normal:
            ShowImage(normalImage);
            break;
        case ButtonState::Hover:
            ShowImage(Alive(hoverImage.Get()) ? hoverImage : normalImage);
            break;
        case ButtonState::Pressed:
            ShowImage(pressedImage);
            break;
        case ButtonState::Disabled:
            ShowImage(disabledImage);
            break;
        }
    }
}

Ref<calvex::String> UIButton::GetNormalSprite()
{
    EnsureInit();
    return normalSprite;
}

void UIButton::SetNormalSprite(const Ref<calvex::String>& name)
{
    // Init overwrites normalSprite with the widget's own name, so it has to be done before the new
    // name is stored.
    EnsureInit();
    if (!Alive(sprite.Get()))
    {
        normalSprite = name;
        return;
    }
    // Worked out before the old name is replaced. It catches a hovered button without a hover
    // sprite, which shows the normal picture although its state is not Normal.
    const bool showingNormal = !IsEmpty(normalSprite) && normalSprite == sprite->GetSpriteName();
    normalSprite = name;
    if (showingNormal || state == ButtonState::Normal)
        ShowSprite(name);
}

Ref<OrvelEngine::Sprite> UIButton::GetNormalImage()
{
    EnsureInit();
    return normalImage;
}

void UIButton::SetNormalImage(const Ref<OrvelEngine::Sprite>& value)
{
    EnsureInit();
    if (!Alive(image.Get()))
    {
        normalImage = value;
        return;
    }
    const bool showingNormal = Alive(normalImage.Get()) && normalImage.Get() == image->GetSprite().Get();
    normalImage = value;
    if (showingNormal || state == ButtonState::Normal)
        ShowImage(value);
}

// Callers check that the sprite exists. An empty name or the one already shown changes nothing, so
// snapping happens only after a real change of picture.
void UIButton::ShowSprite(const Ref<calvex::String>& name)
{
    if (IsEmpty(name) || name == sprite->GetSpriteName())
        return;
    sprite->SetSpriteName(name);
    if (snapPixelSize)
        sprite->SnapToPixels();
}

void UIButton::ShowImage(const Ref<OrvelEngine::Sprite>& value)
{
    // The image counterpart of ShowSprite: a missing picture keeps the one on show.
    if (!Alive(value.Get()) || value.Get() == image->GetSprite().Get())
        return;
    image->SetSprite(value);
    if (snapPixelSize)
        image->SnapToPixels();
}
} // namespace WidgetKit
