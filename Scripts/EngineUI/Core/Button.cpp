/*
 * Turns left clicks and submits into the click event, and plays the pressed look for a submit.
 * Both routes go through Press, which tests the button's state before invoking listeners. Only the
 * submit route continues with a coroutine that restores the look.
 */
#include "Scripts/EngineUI/Core/Button.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Time.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// The return to the current look after a submit; the fade time is read when it starts.
calvex::Enumerator FadeBack(Ref<Button> button)
{
    const float fadeTime = button->m_Colors.m_FadeDuration;
    float elapsed = 0.0f;
    // Time is added before each yield: with a fade of 0.1 and frames of 0.04 the sum goes 0.04,
    // 0.08, 0.12, so the look returns after three yields. A fade of 0 skips the loop.
    while (elapsed < fadeTime)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    button->ApplySelectionState(false);
}
} // namespace

void ButtonClickedEvent::Reflect(calvex::ClassBuilder<ButtonClickedEvent>& r)
{
    r.Method(".ctor", &ButtonClickedEvent::Ctor);
}

void Button::Reflect(calvex::ClassBuilder<Button>& r)
{
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IPointerClickedHandler>();
    r.Implements<ISubmittedHandler>();
    r.Field("m_OnClick", &Button::m_OnClick, calvex::FA::Private).Attr<SerializeField>();
    calvex::FormerName(r, "onClick");
    r.Method(".ctor", &Button::Ctor);
    r.Property("onClick", &Button::get_onClick, &Button::set_onClick);
    r.Method("OnPointerClicked", &Button::OnPointerClicked, kVirtual);
    r.Method("OnSubmitted", &Button::OnSubmitted, kVirtual);
}

void Button::Ctor()
{
    m_OnClick = calvex::New<ButtonClickedEvent>();
    Selectable::Ctor();
}

void Button::Press()
{
    if (!IsActive() || !CanInteract())
        return;
    // Ctor makes an event, but set_onClick stores whatever it is given, so the reference can be
    // null here.
    if (!m_OnClick.IsNull())
        m_OnClick->Invoke();
}

void Button::OnPointerClicked(Ref<PointerEventRecord> record)
{
    if (record->pressedButton == PointerButton::Left)
        Press();
}

void Button::OnSubmitted(Ref<SystemEventRecord>)
{
    Press();
    // A listener may have switched the button off: then the submit ends with the press.
    if (!IsActive() || !CanInteract())
        return;
    ApplyTransition(SelectionState::Pressed, false);
    StartCoroutine(FadeBack(Ref<Button>(this)));
}
} // namespace OrvelEngine::UI
