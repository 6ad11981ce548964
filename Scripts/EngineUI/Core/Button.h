#pragma once

#include "Scripts/EngineAPI/Core/ScriptEvent.h"
#include "Scripts/EngineUI/Core/Selectable.h"

// The push button: a selectable whose click event fires on a left click, or on a submit while it is
// selected. A submit also shows the pressed look, then returns to the current look once the unscaled
// frame times since the submit (its own frame included) reach the fade duration; every submit runs its own
// return. Nothing fires while the button is inactive or not interactable.
namespace OrvelEngine::UI
{
class ButtonClickedEvent : public ScriptEvent
{
    CALVEX_CLASS(ButtonClickedEvent, ScriptEvent);

public:
    void Ctor() { ScriptEvent::Ctor(); }
};

class Button : public Selectable, public IPointerClickedHandler, public ISubmittedHandler
{
    CALVEX_CLASS(Button, Selectable);

public:
    void Ctor();

    calvex::Ref<ButtonClickedEvent> get_onClick() { return m_OnClick; }
    void set_onClick(calvex::Ref<ButtonClickedEvent> value) { m_OnClick = std::move(value); }

    void OnPointerClicked(calvex::Ref<PointerEventRecord> record) override;
    void OnSubmitted(calvex::Ref<SystemEventRecord> record) override;

    calvex::Ref<ButtonClickedEvent> m_OnClick;

private:
    void Press();
};
} // namespace OrvelEngine::UI
