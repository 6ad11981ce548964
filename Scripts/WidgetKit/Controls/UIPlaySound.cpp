/*
 * Matches notifications against the trigger and plays the clip when they fit. Pointer and
 * selection handlers pass through get_canPlay first, while OnEnable and OnDisable call Play
 * directly. mIsOver remembers the last hover or press state, whichever the trigger asks for.
 */
#include "Scripts/WidgetKit/Controls/UIPlaySound.h"

#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
void UIPlaySound::Reflect(calvex::ClassBuilder<UIPlaySound>& r)
{
    r.Field("audioClip", &UIPlaySound::audioClip, calvex::FA::Public);
    r.Field("trigger", &UIPlaySound::trigger, calvex::FA::Public);
    r.Field("volume", &UIPlaySound::volume, calvex::FA::Public);
    r.Field("pitch", &UIPlaySound::pitch, calvex::FA::Public);
    r.Field("mIsOver", &UIPlaySound::mIsOver, calvex::FA::Private);
    r.Method(".ctor", &UIPlaySound::Ctor);
    r.Method("get_canPlay", &UIPlaySound::get_canPlay);
    r.Method("Play", &UIPlaySound::Play);
    r.Method<&UIPlaySound::OnEnable>("OnEnable");
    r.Method<&UIPlaySound::OnDisable>("OnDisable");
    r.Method(kHoverMessage, &UIPlaySound::OnHover);
    r.Method(kPressMessage, &UIPlaySound::OnPress);
    r.Method(kClickMessage, &UIPlaySound::OnClick);
    r.Method(kSelectMessage, &UIPlaySound::OnSelect);
}

void UIPlaySound::Ctor()
{
    trigger = Trigger::Click;
    volume = 1.0f;
    pitch = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

bool UIPlaySound::get_canPlay()
{
    if (!get_enabled())
        return false;
    const calvex::Ref<UIButton> button = GetComponent<UIButton>();
    return button.IsNull() || button->GetUsable();
}

void UIPlaySound::Play()
{
    WidgetTools::PlaySound(audioClip, WidgetTools::GetSoundVolume(), pitch);
}

void UIPlaySound::OnEnable()
{
    if (trigger == Trigger::Enable)
        Play();
}

void UIPlaySound::OnDisable()
{
    // Skips get_canPlay, which refuses a component that is not enabled; an unusable button does
    // not silence this sound either.
    if (trigger == Trigger::Disable)
        Play();
}

void UIPlaySound::OnHover(bool isOver)
{
    // The state is stored before get_canPlay is asked. A hover-in over an unusable button is
    // therefore silent and stays so until a hover-out and a new hover-in. MouseOut is not filtered
    // for repeats.
    if (trigger == Trigger::MouseOver)
    {
        if (mIsOver == isOver)
            return;
        mIsOver = isOver;
    }
    if (get_canPlay() &&
        ((isOver && trigger == Trigger::MouseOver) || (!isOver && trigger == Trigger::MouseOut)))
        Play();
}

void UIPlaySound::OnPress(bool isPressed)
{
    // mIsOver holds the pressed state here; hovering does not touch it while the trigger is Press.
    if (trigger == Trigger::Press)
    {
        if (mIsOver == isPressed)
            return;
        mIsOver = isPressed;
    }
    if (get_canPlay() &&
        ((isPressed && trigger == Trigger::Press) || (!isPressed && trigger == Trigger::Release)))
        Play();
}

void UIPlaySound::OnClick()
{
    if (get_canPlay() && trigger == Trigger::Click)
        Play();
}

// A deselection is passed on under any control scheme, so it resets mIsOver for MouseOver and
// sounds for MouseOut.
void UIPlaySound::OnSelect(bool isSelected)
{
    // A mouse or touch selection is silent; a controller's sounds like a hover.
    if (get_canPlay() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}
} // namespace WidgetKit
