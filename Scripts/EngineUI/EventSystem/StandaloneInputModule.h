#pragma once

#include "Scripts/EngineUI/EventSystem/PointerModuleBase.h"

// The input module for mouse, touch, keys and controllers at once. Each frame it sends the selected object
// its selection update, then (with navigation events on) a move with key repeat and submit and cancel,
// and then turns this frame's touches, or the mouse when there are none, into pointer events. A held
// direction moves at once, again after repeatDelay, then every 1 / actionsPerSecond.
namespace OrvelEngine::UI
{
class StandaloneInputModule : public PointerModuleBase
{
    CALVEX_CLASS(StandaloneInputModule, PointerModuleBase);

public:
    void Ctor();

    void Tick() override;
    bool IsSupported() override;
    bool ShouldActivate() override;
    void Activate() override;
    void Deactivate() override;
    void Process() override;

    bool SendSelectionUpdate();
    bool SendMove();
    bool SendSubmitCancel();
    Vector2 RawMoveVector();
    void ProcessMouse() { ProcessMouse(0); }
    void ProcessMouse(int32_t id);
    void ProcessMousePress(const calvex::Ref<ButtonFrameState>& state);

    calvex::Ref<calvex::String> get_horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(calvex::Ref<calvex::String> value) { m_HorizontalAxis = std::move(value); }
    calvex::Ref<calvex::String> get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(calvex::Ref<calvex::String> value) { m_VerticalAxis = std::move(value); }
    calvex::Ref<calvex::String> get_submitButton() { return m_SubmitButton; }
    void set_submitButton(calvex::Ref<calvex::String> value) { m_SubmitButton = std::move(value); }
    calvex::Ref<calvex::String> get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(calvex::Ref<calvex::String> value) { m_CancelButton = std::move(value); }
    float get_actionsPerSecond() { return m_ActionsPerSecond; }
    void set_actionsPerSecond(float value) { m_ActionsPerSecond = value; }
    float get_repeatDelay() { return m_RepeatDelay; }
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    [[deprecated("allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead "
                 "(OrvelUpgradable) -> forceModuleActive")]] bool
    get_allowActivationOnMobileDevice()
    {
        return m_ForceModuleActive;
    }
    [[deprecated("Mode is no longer needed on input module as it handles both mouse and keyboard "
                 "simultaneously.")]] int32_t
    get_inputMode()
    {
        return 0;
    }

    float m_PreviousActionTime;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    calvex::Ref<calvex::String> m_HorizontalAxis;
    calvex::Ref<calvex::String> m_VerticalAxis;
    calvex::Ref<calvex::String> m_SubmitButton;
    calvex::Ref<calvex::String> m_CancelButton;
    float m_ActionsPerSecond;
    float m_RepeatDelay;
    bool m_ForceModuleActive;
};

// Touch only, and retired: "TouchInputModule is no longer required as Touch input is now handled in
// StandaloneInputModule." (the engine registers it for stored scenes). Where touch input is not supported
// the left mouse button stands in for a finger.

class TouchInputModule : public PointerModuleBase
{
    CALVEX_CLASS(TouchInputModule, PointerModuleBase);

public:
    void Tick() override;
    bool IsSupported() override;
    bool ShouldActivate() override;
    void Deactivate() override;
    void Process() override;
    calvex::Ref<calvex::String> ToString() override;
    bool UsesMouseAsTouch();
    void MouseAsTouch();

    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }

    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_ForceModuleActive;
};

// Whether one of this frame's touches began, moved or stayed.
bool AnyTouchHeld();
} // namespace OrvelEngine::UI
