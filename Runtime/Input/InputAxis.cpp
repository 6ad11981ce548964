/*
 * Turns keys, mouse movement or a joystick column into one axis value per frame. Update picks the
 * source by type; mouse and joystick values are computed afresh, while key axes ramp from the
 * previous frame's value, so m_Value is state that must survive between updates. Inversion is
 * applied last and undone first.
 */
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"

#include <algorithm>

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    // GetNameHash must follow the name, since the input manager compares hashes before strings.
    m_NameHash = HashCString(m_Name.c_str());
}

void InputAxis::SetKeyPairs(int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative)
{
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    type = kKeyOrMouseButton;
    sensitivity = 3.0f;
    gravity = 3.0f;
    snap = true;
}

void InputAxis::SetButton(int32_t positive, int32_t altPositive)
{
    positiveButton = positive;
    altPositiveButton = altPositive;
    negativeButton = 0;
    altNegativeButton = 0;
    type = kKeyOrMouseButton;
    // High enough to act as a switch: a frame of 0.016 s adds 16, which is clamped to 1.
    sensitivity = 1000.0f;
    gravity = 1000.0f;
    snap = false;
}

void InputAxis::SetMouseAxis(int32_t mouseAxis)
{
    axis = mouseAxis;
    type = kMouseMovement;
    dead = 0.0f;
    sensitivity = 0.1f;
}

void InputAxis::SetJoystickAxis(int32_t joystickAxis)
{
    axis = joystickAxis;
    type = kJoystickAxis;
    gravity = 0.0f;
    dead = 0.19f;
    sensitivity = 1.0f;
    snap = false;
    invert = false;
}

namespace
{
// A joystick reading past the dead zone, rescaled so the live range still
// spans 0 to 1. A dead zone of 1 or more leaves no live range: everything
// inside it reads 0, and 1 itself reads 0 rather than 0 / 0.
float ApplyDeadZone(float v, float dead)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < -1.0f)
        return -1.0f;
    if (v > -dead && v < dead)
        return 0.0f;
    const float live = 1.0f - dead;
    if (live == 0.0f)
        return 0.0f;
    // With dead 0.19 a reading of 0.595 gives 0.405 / 0.81 = 0.5, and -0.595 gives -0.5.
    return v >= dead ? (v - dead) / live : -((-v - dead) / live);
}

float MouseReading(const InputManager& input, int32_t axis)
{
    switch (axis)
    {
    case 0:
        return input.GetMouseDelta().x;
    case 1:
        return input.GetMouseDelta().y;
    case 3:
        return input.GetScrollDelta().x;
    default:
        return input.GetScrollDelta().y;
    }
}
} // namespace

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is already inverted, so it is flipped back before the ramp continues. A
    // stored -0.4 becomes 0.4, grows to 0.46 and is stored as -0.46.
    if (invert)
        m_Value = -m_Value;
    switch (type)
    {
    case kJoystickAxis:
        m_RawValue = input.GetJoystickAxisValue(joyNum, axis);
        // Sensitivity comes before the dead zone, so raising it also lets smaller stick movements
        // through.
        m_Value = ApplyDeadZone(sensitivity * m_RawValue, dead);
        break;
    case kMouseMovement:
        m_RawValue = MouseReading(input, axis);
        // Neither scaled by frame time nor clamped, so a fast movement can exceed 1.
        m_Value = sensitivity * m_RawValue;
        break;
    case kKeyOrMouseButton:
        UpdateKeys(input, deltaTime);
        break;
    default:
        break;
    }
    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

void InputAxis::UpdateKeys(const InputManager& input, float deltaTime)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    m_RawValue = 0.0f;
    // Opposite keys cancel in the raw value, while the smoothed value stays where it was.
    if (positive && negative)
        return;
    if (positive)
    {
        // Snapping spends this frame at 0; the ramp towards 1 starts with the next one.
        if (snap && m_Value < 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value += sensitivity * deltaTime;
            // Gravity helps only while the value is still on the wrong side: from -0.5 with both
            // rates 3 and 0.1 s, it goes to -0.2, then to 0.1.
            if (m_Value < 0.0f)
                m_Value += gravity * deltaTime;
        }
        m_Value = std::min(m_Value, 1.0f);
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && m_Value > 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value -= sensitivity * deltaTime;
            if (m_Value > 0.0f)
                m_Value -= gravity * deltaTime;
        }
        m_Value = std::max(m_Value, -1.0f);
        m_RawValue = -1.0f;
    }
    else if (gravity != 0.0f)
    {
        // Clamped at 0 so that a long frame cannot carry the value past rest to the other sign.
        if (m_Value > 0.0f)
            m_Value = std::max(m_Value - gravity * deltaTime, 0.0f);
        else if (m_Value < 0.0f)
            m_Value = std::min(m_Value + gravity * deltaTime, 0.0f);
    }
}
