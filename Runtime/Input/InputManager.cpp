/*
 * Keeps the frame's key, mouse and joystick state and answers queries by key code or by axis name.
 * Setters record raw state, MergeJoystickAxes then updates the axes from it, and NewFrame clears
 * what belongs to one frame only. Hence state must be set before the merge, and the merge must
 * come before the next NewFrame, or the axes miss that frame's mouse movement and short key
 * presses.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Utilities/StringHash.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include <cstring>

InputManager::InputManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
    AddDefaultAxes();
}

void InputManager::Reset()
{
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

namespace
{
InputAxis& AddAxis(dynamic_array<InputAxis>& axes, const char* name)
{
    axes.push_back(InputAxis(name));
    // Callers finish with the reference before adding another axis, since growing the array may
    // move its elements.
    return axes.back();
}

void AddButton(dynamic_array<InputAxis>& axes, const char* name, const char* positive,
               const char* altPositive)
{
    AddAxis(axes, name).SetButton(KeyNameToCode(positive), KeyNameToCode(altPositive));
}
} // namespace

void InputManager::AddDefaultAxes()
{
    AddAxis(m_Axes, "Horizontal")
        .SetKeyPairs(KeyNameToCode("right"), KeyNameToCode("left"), KeyNameToCode("d"), KeyNameToCode("a"));
    AddAxis(m_Axes, "Vertical")
        .SetKeyPairs(KeyNameToCode("up"), KeyNameToCode("down"), KeyNameToCode("w"), KeyNameToCode("s"));
    AddButton(m_Axes, "Fire1", "left ctrl", "mouse 0");
    AddButton(m_Axes, "Fire2", "left alt", "mouse 1");
    AddButton(m_Axes, "Fire3", "left shift", "mouse 2");
    AddButton(m_Axes, "Jump", "space", "");
    AddAxis(m_Axes, "Mouse X").SetMouseAxis(0);
    AddAxis(m_Axes, "Mouse Y").SetMouseAxis(1);
    AddAxis(m_Axes, "Mouse ScrollWheel").SetMouseAxis(2);
    // Names may repeat. This entry shares its name with the key axis above, and a query takes
    // whichever has the larger magnitude.
    AddAxis(m_Axes, "Horizontal").SetJoystickAxis(0);
    InputAxis& vertical = AddAxis(m_Axes, "Vertical");
    vertical.SetJoystickAxis(1);
    // Set after the preset, which resets invert to false.
    vertical.invert = true;
    AddButton(m_Axes, "Fire1", "joystick button 0", "");
    AddButton(m_Axes, "Fire2", "joystick button 1", "");
    AddButton(m_Axes, "Fire3", "joystick button 2", "");
    AddButton(m_Axes, "Jump", "joystick button 3", "");
}

void InputManager::AddSubmitAndCancelAxes()
{
    // Reset clears these entries and restores only the default axes.
    AddButton(m_Axes, "Submit", "return", "joystick button 0");
    AddButton(m_Axes, "Submit", "enter", "space");
    AddButton(m_Axes, "Cancel", "escape", "joystick button 1");
}

void InputManager::MergeJoystickAxes()
{
    // Row 0 is rebuilt on each merge, so a value set there directly does not last.
    float* merged = m_Joysticks[0];
    std::fill(merged, merged + kJoystickAxes, 0.0f);
    for (int32_t row = 1; row < kJoystickRows; ++row)
    {
        for (int32_t column = 0; column < kJoystickAxes; ++column)
        {
            // Compares magnitudes but keeps the sign: readings of 0.3 and -0.8 merge to -0.8. On a
            // tie the lower row wins.
            if (std::fabs(m_Joysticks[row][column]) > std::fabs(merged[column]))
                merged[column] = m_Joysticks[row][column];
        }
    }
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager key axes do not ramp, though their raw values still follow the keys.
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Must follow the merge, because an axis with joyNum 0 reads row 0.
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::NewFrame()
{
    // Held keys and joystick positions carry over, as they change only when a new state is set.
    m_KeysDown.reset();
    m_KeysUp.reset();
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
    m_InputString.clear();
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    // Held keys are dropped without an up event, and a release arriving later finds the key not
    // held and reports none either.
    m_HeldKeys.reset();
    m_KeysDown.reset();
    m_KeysUp.reset();
    std::memset(m_Joysticks, 0, sizeof(m_Joysticks));
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    if (!IsValidKeyCode(code))
        return;
    // Down and up are recorded only on a change, so a repeated press while held does not count as
    // a new one.
    const bool held = m_HeldKeys[size_t(code)];
    if (down && !held)
        m_KeysDown.set(size_t(code));
    else if (!down && held)
        m_KeysUp.set(size_t(code));
    m_HeldKeys.set(size_t(code), down);
}

void InputManager::SetJoystickAxisValue(int32_t row, int32_t column, float value)
{
    if (row >= 0 && row < kJoystickRows && column >= 0 && column < kJoystickAxes)
        m_Joysticks[row][column] = value;
}

float InputManager::GetJoystickAxisValue(int32_t row, int32_t column) const
{
    if (row >= 0 && row < kJoystickRows && column >= 0 && column < kJoystickAxes)
        return m_Joysticks[row][column];
    // An axis set up with a row or column outside the table reads as at rest.
    return 0.0f;
}

bool InputManager::GetKey(int32_t code) const
{
    // The down bit keeps a quick tap visible: pressed and released within one frame, the key is no
    // longer held, yet it still reads as pressed until NewFrame.
    return IsValidKeyCode(code) && (m_HeldKeys[size_t(code)] || m_KeysDown[size_t(code)]);
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return IsValidKeyCode(code) && m_KeysDown[size_t(code)];
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return IsValidKeyCode(code) && m_KeysUp[size_t(code)];
}

template <typename Query> float InputManager::BestOfAxes(const char* name, Query query) const
{
    const uint32_t hash = HashCString(name);
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The hash rejects most other names cheaply; the string comparison settles the case of two
        // names sharing one hash.
        if (axis.GetNameHash() != hash || std::strcmp(axis.GetName().c_str(), name) != 0)
            continue;
        const float value = query(axis);
        // Strictly greater, so the first of equal magnitudes wins: 0.4 from keys and -0.7 from a
        // stick give -0.7. An unknown name gives 0, the same as an axis at rest.
        if (std::fabs(value) > std::fabs(best))
            best = value;
    }
    return best;
}

float InputManager::GetAxis(const char* name) const
{
    return BestOfAxes(name, [](const InputAxis& axis) { return axis.GetValue(); });
}

float InputManager::GetAxisRaw(const char* name) const
{
    return BestOfAxes(name, [](const InputAxis& axis) { return axis.GetValueRaw(); });
}

bool InputManager::AnyButtonKey(const char* name, const KeyBits& bits) const
{
    const uint32_t hash = HashCString(name);
    for (const InputAxis& axis : m_Axes)
    {
        // Mouse and joystick axes are skipped even when the name matches, so a button query sees
        // keys alone.
        if (axis.type != InputAxis::kKeyOrMouseButton || axis.GetNameHash() != hash ||
            std::strcmp(axis.GetName().c_str(), name) != 0)
            continue;
        for (int32_t code :
             {axis.positiveButton, axis.negativeButton, axis.altPositiveButton, axis.altNegativeButton})
        {
            // The code is checked before it indexes the bits; an invalid one counts as not
            // pressed.
            if (IsValidKeyCode(code) && bits[size_t(code)])
                return true;
        }
    }
    return false;
}

bool InputManager::GetButton(const char* name) const
{
    // Combines the same two sets as GetKey, so a tap within one frame counts here too.
    return AnyButtonKey(name, m_HeldKeys | m_KeysDown);
}

bool InputManager::GetButtonDown(const char* name) const
{
    return AnyButtonKey(name, m_KeysDown);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager* GetInputManagerPtr()
{
    // The cast is unchecked and relies on this slot holding an InputManager.
    return static_cast<InputManager*>(GetManagerTable().GetManagerIfExists(kInputManagerSlot));
}

InputManager& GetInputManager()
{
    // Requires the manager to exist; code that may run without one should test GetInputManagerPtr.
    return *GetInputManagerPtr();
}

void RegisterClass_InputManager()
{
    // The base class has to be known before a class deriving from it is registered, and the check
    // avoids registering it twice.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(InputManager::kClassID, GlobalGameManager::kClassID, "InputManager",
                          sizeof(InputManager), &ProduceObject<InputManager>, false);
}
