#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Utilities/StringHash.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <cstdint>
#include <type_traits>

class InputManager;

// One named virtual input of the input manager: a pair of keys or buttons, a
// mouse movement or a joystick axis, giving a value from -1 to 1 each frame.
// Buttons are key codes in memory and key names in stored data.
class InputAxis
{
public:
    enum Type : int32_t
    {
        kKeyOrMouseButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() { SetName(""); }
    explicit InputAxis(const char* name) { SetName(name); }

    // Presets of the default axes.
    void SetKeyPairs(int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative);
    void SetButton(int32_t positive, int32_t altPositive);
    void SetMouseAxis(int32_t axis);
    void SetJoystickAxis(int32_t axis);

    // Once per frame, from the input manager's state and the frame's delta time.
    void Update(const InputManager& input, float deltaTime);

    void SetName(const char* name);
    const String& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }

    float GetValue() const { return m_Value; }
    // What GetAxisRaw reads: the keys alone for key axes, the value for the others.
    float GetValueRaw() const { return type == kKeyOrMouseButton ? m_RawValue : m_Value; }
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    static const char* GetTypeString() { return "InputAxis"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    String descriptiveName;
    String descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0; // 0 reads the merged row of all joysticks, 1..11 one joystick
    int32_t type = kKeyOrMouseButton;
    int32_t axis = 0; // mouse: 0 x, 1 y, 2 scroll y, 3 scroll x; joystick: column 0..27
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void UpdateKeys(const InputManager& input, float deltaTime);
    template <typename TransferFunction>
    void TransferButton(TransferFunction& transfer, int32_t& code, const char* name);

    String m_Name;
    uint32_t m_NameHash = 0;
    float m_Value = 0.0f;    // already inverted when invert is set
    float m_RawValue = 0.0f; // likewise
};

template <typename TransferFunction>
void InputAxis::TransferButton(TransferFunction& transfer, int32_t& code, const char* name)
{
    constexpr bool kTolerant = std::is_same_v<TransferFunction, TolerantBinaryReader>;
    constexpr bool kReading = kTolerant || std::is_same_v<TransferFunction, BinaryStreamReader> ||
                              std::is_same_v<TransferFunction, SwappedBinaryStreamReader>;
    if constexpr (kReading)
    {
        String keyName;
        transfer.Transfer(keyName, name, 0x800);
        if constexpr (kTolerant)
        {
            if (!transfer.DidReadLastField())
                return;
        }
        code = KeyNameToCode(keyName.c_str());
    }
    else
    {
        String keyName(KeyCodeToName(code));
        transfer.Transfer(keyName, name, 0x800);
    }
}

template <typename TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 0x800);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 0x800);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
    m_NameHash = HashCString(m_Name.c_str());
}
