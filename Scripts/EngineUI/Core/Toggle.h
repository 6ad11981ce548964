#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineUI/Core/Selectable.h"

// A selectable with an on/off state: a left click or a submit flips it, its check graphic fades in or out
// over 0.1 s (or snaps, with no transition), and listeners receive the new state. A set to the current
// state does nothing. In a group the group's rules apply while the toggle is active: turning one on turns
// the others off, and one that may not go off is forced back on, its event still firing (with true).
namespace OrvelEngine::UI
{
class ToggleGroup;

enum class ToggleTransition : int32_t
{
    None = 0,
    Fade = 1,
};

class ToggleStateEvent : public ScriptEventOf<bool>
{
    CALVEX_CLASS(ToggleStateEvent, ScriptEventOf<bool>);

public:
    void Ctor() { ScriptEventOf<bool>::Ctor(); }
};

class Toggle : public Selectable,
               public IPointerClickedHandler,
               public ISubmittedHandler,
               public ICanvasElement
{
    CALVEX_CLASS(Toggle, Selectable);

public:
    void Ctor();

    calvex::Ref<ToggleGroup> get_group() { return m_Group; }
    void set_group(calvex::Ref<ToggleGroup> value);
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);
    calvex::Ref<ToggleStateEvent> get_onValueChanged() { return m_OnValueChanged; }

    void Rebuild(CanvasUpdateStage) override {}
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    calvex::Ref<Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnPointerClicked(calvex::Ref<PointerEventRecord> record) override;
    void OnSubmitted(calvex::Ref<SystemEventRecord> record) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDidApplyAnimationProperties() override;

    ToggleTransition m_GraphicTransition;
    calvex::Ref<Graphic> m_CheckGraphic;
    calvex::Ref<ToggleGroup> m_Group;
    calvex::Ref<ToggleStateEvent> m_OnValueChanged;
    bool m_IsOn;

private:
    void ShowState(bool instant);
    void Flip();
    void JoinGroup(const calvex::Ref<ToggleGroup>& newGroup, bool setMemberValue);
};
} // namespace OrvelEngine::UI
