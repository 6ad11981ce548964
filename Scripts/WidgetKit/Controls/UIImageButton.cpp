/*
 * Picks one of four sprite names from the collider's state and the pointer's, and writes it to the
 * target. UpdateImage chooses the resting picture, OnHover and OnPress react to notifications, and
 * SetSprite is where all of them end, so the check that the atlas knows the name lives there.
 */
#include "Scripts/WidgetKit/Controls/UIImageButton.h"

#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
bool Alive(const calvex::MObject* object)
{
    // The cast is unchecked, so the argument must be an engine object or null.
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}

void FillEmpty(Ref<calvex::String>& name, const Ref<calvex::String>& current)
{
    if (name.IsNull() || name->Length() == 0)
        name = current;
}
} // namespace

void UIImageButton::Reflect(calvex::ClassBuilder<UIImageButton>& r)
{
    using calvex::FA::Public;
    r.Field("target", &UIImageButton::target, Public);
    r.Field("normalSprite", &UIImageButton::normalSprite, Public);
    r.Field("hoverSprite", &UIImageButton::hoverSprite, Public);
    r.Field("pressedSprite", &UIImageButton::pressedSprite, Public);
    r.Field("disabledSprite", &UIImageButton::disabledSprite, Public);
    r.Field("pixelSnap", &UIImageButton::pixelSnap, Public);
    r.Method(".ctor", &UIImageButton::Ctor);
    r.Property("isEnabled", &UIImageButton::get_isEnabled, &UIImageButton::set_isEnabled);
    r.Method<&UIImageButton::OnEnable>("OnEnable");
    r.Method<&UIImageButton::OnValidate>("OnValidate");
    r.Method<&UIImageButton::OnHover>(kHoverMessage);
    r.Method<&UIImageButton::OnPress>(kPressMessage);
}

void UIImageButton::Ctor()
{
    pixelSnap = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

bool UIImageButton::get_isEnabled()
{
    Ref<OrvelEngine::Collider> collider = GetComponent<OrvelEngine::Collider>();
    return Alive(collider.Get()) && collider->get_enabled();
}

void UIImageButton::set_isEnabled(bool value)
{
    Ref<OrvelEngine::Collider> collider = GetComponent<OrvelEngine::Collider>();
    // An unchanged state returns early, which leaves a hover or pressed picture in place.
    if (!Alive(collider.Get()) || collider->get_enabled() == value)
        return;
    // The collider must change first, because UpdateImage reads the enabled state back from it.
    collider->set_enabled(value);
    UpdateImage();
}

void UIImageButton::OnEnable()
{
    // Only a missing target is looked up, so one assigned beforehand stays.
    if (!Alive(target.Get()))
        target = get_gameObject()->GetComponentInChildren<UISprite>();
    UpdateImage();
}

void UIImageButton::OnValidate()
{
    if (!Alive(target.Get()))
        return;
    const Ref<calvex::String> current = target->GetSpriteName();
    FillEmpty(normalSprite, current);
    FillEmpty(hoverSprite, current);
    FillEmpty(pressedSprite, current);
    FillEmpty(disabledSprite, current);
}

void UIImageButton::OnHover(bool isOver)
{
    if (get_isEnabled() && Alive(target.Get()))
        SetSprite(isOver ? hoverSprite : normalSprite);
}

void UIImageButton::OnPress(bool pressed)
{
    // A release has no sprite of its own: UpdateImage picks hover, normal or disabled by how
    // things stand now.
    if (pressed)
        SetSprite(pressedSprite);
    else
        UpdateImage();
}

void UIImageButton::UpdateImage()
{
    if (!Alive(target.Get()))
        return;
    if (get_isEnabled())
        SetSprite(UICamera::IsHighlighted(get_gameObject()) ? hoverSprite : normalSprite);
    else
        SetSprite(disabledSprite);
}

void UIImageButton::SetSprite(const Ref<calvex::String>& name)
{
    if (!Alive(target.Get()))
        return;
    Ref<UIAtlas> atlas = target->GetAtlas();
    // Checked before anything is written, so an unknown name leaves the previous sprite showing.
    if (!Alive(atlas.Get()) || atlas->FindSprite(name).IsNull())
        return;
    target->SetSpriteName(name);
    // Snapping comes after the name so that it works on the new sprite.
    if (pixelSnap)
        target->SnapToPixels();
}
} // namespace WidgetKit
