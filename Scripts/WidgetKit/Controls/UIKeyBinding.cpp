/*
 * Polls one key each update and turns its edges into notifications or a selection. Start hooks
 * OnSubmit to an input on the same object, Update checks focus and modifier before it reads the
 * key, and keyPressed and ignoreUp carry what happened earlier over to the release. Key state
 * comes from the event camera's query delegates, not from the engine directly.
 */
#include "Scripts/WidgetKit/Controls/UIKeyBinding.h"

#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIInput.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
// IsModifierActive walks these as one range from kRightShift to kLeftAlt, so they must stay
// consecutive.
constexpr int32_t kRightShift = 303;
constexpr int32_t kLeftShift = 304;
constexpr int32_t kRightControl = 305;
constexpr int32_t kLeftControl = 306;
constexpr int32_t kRightAlt = 307;
constexpr int32_t kLeftAlt = 308;

bool Query(const UICamera::KeyQuery& query, int32_t key)
{
    // An unset query counts as a key that is not pressed.
    return !query.IsEmpty() && query(key);
}

bool Held(int32_t key)
{
    return Query(UICamera::keyHeldQuery, key);
}
} // namespace

void UIKeyBinding::Reflect(calvex::ClassBuilder<UIKeyBinding>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("keyCode", &UIKeyBinding::keyCode, Public);
    r.Field("modifier", &UIKeyBinding::modifier, Public);
    r.Field("action", &UIKeyBinding::action, Public);
    r.Field("ignoreUp", &UIKeyBinding::ignoreUp, runTime);
    r.Field("isInput", &UIKeyBinding::isInput, runTime);
    r.Field("keyPressed", &UIKeyBinding::keyPressed, runTime);
    r.Method<&UIKeyBinding::Start>("Start");
    r.Method<&UIKeyBinding::OnSubmit>(kSubmitMessage);
    r.Method("IsModifierActive", &UIKeyBinding::IsModifierActive);
    r.Method<&UIKeyBinding::Update>("Update");
    r.Method("OnBindingPress", &UIKeyBinding::OnBindingPress);
    r.Method("OnBindingClick", &UIKeyBinding::OnBindingClick);
}

void UIKeyBinding::Start()
{
    Ref<UIInput> input = GetComponent<UIInput>();
    isInput = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(input.Get()));
    if (isInput)
        EventDelegate::Add(input->onSubmit, EventDelegate::Handler::Bind<&UIKeyBinding::OnSubmit>(this));
}

void UIKeyBinding::OnSubmit()
{
    // The release of this same key would otherwise select the input just submitted; Update clears
    // the flag when it handles that release.
    if (UICamera::currentKey == keyCode && IsModifierActive())
        ignoreUp = true;
}

bool UIKeyBinding::IsModifierActive()
{
    switch (modifier)
    {
    case Modifier::Any:
        return true;
    case Modifier::Shift:
        return Held(kLeftShift) || Held(kRightShift);
    case Modifier::Control:
        return Held(kLeftControl) || Held(kRightControl);
    case Modifier::Alt:
        return Held(kLeftAlt) || Held(kRightAlt);
    case Modifier::NoModifier:
        // Any one of the six keys being held is enough to rule the binding out.
        for (int32_t key = kRightShift; key <= kLeftAlt; ++key)
            if (Held(key))
                return false;
        return true;
    }
    return false;
}

void UIKeyBinding::Update()
{
    if (UICamera::inputHasFocus || keyCode == 0 || !IsModifierActive())
        return;
    const bool down = Query(UICamera::keyDownQuery, keyCode);
    const bool up = Query(UICamera::keyUpQuery, keyCode);
    if (down)
        keyPressed = true;
    if (action == Action::PressAndClick || action == Action::All)
    {
        if (down)
        {
            PrepareEventCamera();
            OnBindingPress(true);
        }
        // The key going down sends a press alone; the key coming up sends the release and then the
        // click. keyPressed keeps out a release whose press went elsewhere, such as into a focused
        // input.
        if (keyPressed && up)
        {
            PrepareEventCamera();
            OnBindingPress(false);
            OnBindingClick();
        }
    }
    if ((action == Action::Select || action == Action::All) && up)
    {
        if (isInput)
        {
            // Focus is tested again because with All the release and click above may just have
            // run, and their handlers may have focused an input.
            if (!ignoreUp && !UICamera::inputHasFocus && keyPressed)
                UICamera::SetSelectedObject(get_gameObject());
            ignoreUp = false;
        }
        else if (keyPressed)
        {
            UICamera::SetSelectedObject(get_gameObject());
        }
    }
    // Cleared last, since both branches above read it.
    if (up)
        keyPressed = false;
}

void UIKeyBinding::PrepareEventCamera()
{
    // Set before each notification so that handlers find the controller as current touch and
    // scheme.
    UICamera::currentTouch = UICamera::controllerPointer;
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    if (!UICamera::currentTouch.IsNull())
        UICamera::currentTouch->current = get_gameObject();
}

void UIKeyBinding::OnBindingPress(bool pressed)
{
    UICamera::Notify(get_gameObject(), calvex::NewString(kPressMessage), calvex::Boxed<bool>::New(pressed));
}

void UIKeyBinding::OnBindingClick()
{
    UICamera::Notify(get_gameObject(), calvex::NewString(kClickMessage), calvex::Ref<calvex::MObject>());
}
} // namespace WidgetKit
