#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Math/Vector2f.h"

#include <bitset>
#include <cstdint>

// The global manager of input (manager slot 1): the project's axes and the
// current state of keys, mouse buttons, mouse movement and joystick axes. The
// platform layer writes raw input between frames; once per frame the player
// loop merges the joysticks and updates every axis (MergeJoystickAxes), scripts
// query, and NewFrame ends the frame. A key's went-down and went-up marks are
// therefore visible for exactly the frame after the change. Main thread only.
class InputManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 13;
    static constexpr int32_t kJoystickRows = 12; // row 0 merges joysticks 1..11
    static constexpr int32_t kJoystickAxes = 28;

    InputManager(int32_t label, CreationMode mode);
    ~InputManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Removes every axis and puts back the defaults.
    void Reset() override;
    // Loaded settings leave no stale input.
    void CheckConsistency() override { ResetInputState(); }

    // Per frame: joystick row 0 takes, per column, the value of largest magnitude
    // of joysticks 1..11 (the first wins ties); then every axis updates.
    void MergeJoystickAxes();
    // End of frame: edge marks, mouse and scroll deltas and the typed text go.
    void NewFrame();
    // Axis values, key states, joystick values and deltas become 0.
    void ResetInputState();

    // Written by the platform layer. Codes outside 0..569 are ignored.
    void SetKeyState(int32_t code, bool down);
    // Positions outside the table are ignored.
    void SetJoystickAxisValue(int32_t row, int32_t column, float value);
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    void SetScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }
    void AppendInputString(const char* text) { m_InputString.append(text); }

    // Key states; false for a code outside 0..569. Held includes a press and
    // release within one frame.
    bool GetKey(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;
    // 0 outside the table.
    float GetJoystickAxisValue(int32_t row, int32_t column) const;
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    const Vector2f& GetScrollDelta() const { return m_ScrollDelta; }
    const String& GetInputString() const { return m_InputString; }

    // Of the axes with that name, the value of largest magnitude (the earlier
    // wins a tie); 0 when none has the name.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    // Some key or button axis of that name has one of its keys held / gone down this frame.
    bool GetButton(const char* name) const;
    bool GetButtonDown(const char* name) const;

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    const String& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPosition() const { return m_CompositionCursorPosition; }
    void SetCompositionCursorPosition(const Vector2f& position) { m_CompositionCursorPosition = position; }
    int32_t GetCompositionMode() const { return m_CompositionMode; }
    void SetCompositionMode(int32_t mode) { m_CompositionMode = mode; }
    bool GetShouldQuit() const { return m_QuitRequested; }
    void SetShouldQuit(bool quit) { m_QuitRequested = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    using KeyBits = std::bitset<kKeyCodeCount>;

    void AddDefaultAxes();
    // The Submit and Cancel axes that settings of the first version lack.
    void AddSubmitAndCancelAxes();
    template <typename Query> float BestOfAxes(const char* name, Query query) const;
    bool AnyButtonKey(const char* name, const KeyBits& bits) const;

    dynamic_array<InputAxis> m_Axes;
    KeyBits m_HeldKeys;
    KeyBits m_KeysDown;
    KeyBits m_KeysUp;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_Joysticks[kJoystickRows][kJoystickAxes] = {};
    String m_InputString;
    String m_CompositionString;
    Vector2f m_CompositionCursorPosition;
    int32_t m_CompositionMode = 0;
    bool m_QuitRequested = false;
    bool m_SimulateMouseWithTouches = true;
};

template <typename TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", 0x800);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (transfer.IsStoredVersionAtMost(1))
            AddSubmitAndCancelAxes();
    }
}

// The manager of slot 1, or null before the global managers exist.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();

void RegisterClass_InputManager();
