/*
 * Forwards the scripts' input queries to engine functions, each through a file-local slot built
 * from that function's full signature string. Scalars and strings come back as return values,
 * vectors are written through a pointer to a local, and a touch arrives as a whole record that is
 * reinterpreted bit for bit. get_touches is the one method that builds its answer from others, by
 * combining get_touchCount and GetTouch. Nothing is cached between calls, and the reflection
 * functions publish the methods and the touch fields under their script names.
 */
#include "Scripts/EngineAPI/Input/Input.h"

#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <bit>

using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The engine's names for the three key queries end in Int, while scripts see them without it; the
// strings here must keep the engine's spelling.
InternalCall<bool(int32_t)> s_GetKey{"OrvelEngine.Input::GetKeyInt(System.Int32)"};
InternalCall<bool(int32_t)> s_GetKeyDown{"OrvelEngine.Input::GetKeyDownInt(System.Int32)"};
InternalCall<bool(int32_t)> s_GetKeyUp{"OrvelEngine.Input::GetKeyUpInt(System.Int32)"};
InternalCall<float(String*)> s_GetAxis{"OrvelEngine.Input::GetAxis(System.String)"};
InternalCall<float(String*)> s_GetAxisRaw{"OrvelEngine.Input::GetAxisRaw(System.String)"};
InternalCall<bool(String*)> s_GetButtonDown{"OrvelEngine.Input::GetButtonDown(System.String)"};
InternalCall<bool(int32_t)> s_GetMouseButton{"OrvelEngine.Input::GetMouseButton(System.Int32)"};
InternalCall<bool(int32_t)> s_GetMouseButtonDown{"OrvelEngine.Input::GetMouseButtonDown(System.Int32)"};
InternalCall<bool(int32_t)> s_GetMouseButtonUp{"OrvelEngine.Input::GetMouseButtonUp(System.Int32)"};
// The INTERNAL_ entries return void and take the vector by address, as the & in the signature
// shows; the template type has to agree with the string.
InternalCall<void(Vector3*)> s_GetMousePosition{
    "OrvelEngine.Input::INTERNAL_get_mousePosition(OrvelEngine.Vector3&)"};
InternalCall<void(Vector2*)> s_GetMouseScrollDelta{
    "OrvelEngine.Input::INTERNAL_get_mouseScrollDelta(OrvelEngine.Vector2&)"};
InternalCall<bool()> s_GetMousePresent{"OrvelEngine.Input::get_mousePresent()"};
InternalCall<String*()> s_GetInputString{"OrvelEngine.Input::get_inputString()"};
InternalCall<void(Vector3*)> s_GetAcceleration{
    "OrvelEngine.Input::INTERNAL_get_acceleration(OrvelEngine.Vector3&)"};
InternalCall<int32_t()> s_GetTouchCount{"OrvelEngine.Input::get_touchCount()"};
InternalCall<TouchRecord(int32_t)> s_GetTouch{"OrvelEngine.Input::GetTouch(System.Int32)"};
// The signature names an enum, yet the value travels as a plain int32_t, the same type the public
// setter takes.
InternalCall<void(int32_t)> s_SetIMECompositionMode{
    "OrvelEngine.Input::set_imeCompositionMode(OrvelEngine.IMECompositionMode)"};
InternalCall<String*()> s_GetCompositionString{"OrvelEngine.Input::get_compositionString()"};
InternalCall<void(Vector2*)> s_SetCompositionCursorPos{
    "OrvelEngine.Input::INTERNAL_set_compositionCursorPos(OrvelEngine.Vector2&)"};
} // namespace

// Registers the touch fields as private, in the order they are declared in the struct; scripts
// read them through the getters.
void ReflectTouch(calvex::ClassBuilder<Touch>& r)
{
    r.Field("m_FingerId", &Touch::m_FingerId, calvex::FA::Private);
    r.Field("m_Position", &Touch::m_Position, calvex::FA::Private);
    r.Field("m_RawPosition", &Touch::m_RawPosition, calvex::FA::Private);
    r.Field("m_PositionDelta", &Touch::m_PositionDelta, calvex::FA::Private);
    r.Field("m_TimeDelta", &Touch::m_TimeDelta, calvex::FA::Private);
    r.Field("m_TapCount", &Touch::m_TapCount, calvex::FA::Private);
    r.Field("m_Phase", &Touch::m_Phase, calvex::FA::Private);
    r.Field("m_Type", &Touch::m_Type, calvex::FA::Private);
    r.Field("m_Pressure", &Touch::m_Pressure, calvex::FA::Private);
    // The registered name has a small m after the underscore, unlike the C++ member. A lookup by
    // name has to use this spelling.
    r.Field("m_maximumPossiblePressure", &Touch::m_MaximumPossiblePressure, calvex::FA::Private);
    r.Field("m_Radius", &Touch::m_Radius, calvex::FA::Private);
    r.Field("m_RadiusVariance", &Touch::m_RadiusVariance, calvex::FA::Private);
    r.Field("m_AltitudeAngle", &Touch::m_AltitudeAngle, calvex::FA::Private);
    r.Field("m_AzimuthAngle", &Touch::m_AzimuthAngle, calvex::FA::Private);
}

// Each string is the name scripts bind to, so renaming a C++ method must leave its string alone.
// Everything here is static; no Input object is needed.
void Input::Reflect(calvex::ClassBuilder<Input>& r)
{
    r.Method("GetKey", &Input::GetKey, Public | Static);
    r.Method("GetKeyDown", &Input::GetKeyDown, Public | Static);
    r.Method("GetKeyUp", &Input::GetKeyUp, Public | Static);
    r.Method("GetMouseButton", &Input::GetMouseButton, Public | Static);
    r.Method("GetMouseButtonDown", &Input::GetMouseButtonDown, Public | Static);
    r.Method("GetMouseButtonUp", &Input::GetMouseButtonUp, Public | Static);
    r.Method("get_mousePosition", &Input::get_mousePosition, Public | Static);
    r.Method("get_mouseScrollDelta", &Input::get_mouseScrollDelta, Public | Static);
    r.Method("get_mousePresent", &Input::get_mousePresent, Public | Static);
    r.Method("get_inputString", &Input::get_inputString, Public | Static);
    r.Method("get_acceleration", &Input::get_acceleration, Public | Static);
    r.Method("GetAxis", &Input::GetAxis, Public | Static);
    r.Method("GetAxisRaw", &Input::GetAxisRaw, Public | Static);
    r.Method("GetButtonDown", &Input::GetButtonDown, Public | Static);
    r.Method("get_touchCount", &Input::get_touchCount, Public | Static);
    r.Method("GetTouch", &Input::GetTouch, Public | Static);
    r.Method("get_touches", &Input::get_touches, Public | Static);
    r.Method("get_touchSupported", &Input::get_touchSupported, Public | Static);
    r.Method("set_imeCompositionMode", &Input::set_imeCompositionMode, Public | Static);
    r.Method("get_compositionString", &Input::get_compositionString, Public | Static);
    r.Method("set_compositionCursorPos", &Input::set_compositionCursorPos, Public | Static);
}

bool Input::GetKey(int32_t key)
{
    return s_GetKey(key);
}

bool Input::GetKeyDown(int32_t key)
{
    return s_GetKeyDown(key);
}

bool Input::GetKeyUp(int32_t key)
{
    return s_GetKeyUp(key);
}

bool Input::GetMouseButton(int32_t button)
{
    return s_GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return s_GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return s_GetMouseButtonUp(button);
}

Vector3 Input::get_mousePosition()
{
    // Starts at zero, so the result is defined even in a component the engine call leaves
    // unwritten.
    Vector3 position{};
    s_GetMousePosition(&position);
    return position;
}

Vector2 Input::get_mouseScrollDelta()
{
    Vector2 delta{};
    s_GetMouseScrollDelta(&delta);
    return delta;
}

bool Input::get_mousePresent()
{
    return s_GetMousePresent();
}

Ref<String> Input::get_inputString()
{
    // The engine hands back a raw string pointer; wrapping it in a Ref here gives the caller a
    // counted reference instead of a bare pointer.
    return Ref<String>(s_GetInputString());
}

Vector3 Input::get_acceleration()
{
    Vector3 acceleration{};
    s_GetAcceleration(&acceleration);
    return acceleration;
}

float Input::GetAxis(Ref<String> axisName)
{
    // Get() lends the raw pointer for the call. The by-value parameter keeps its own reference
    // until the method returns, so the string outlives the engine's use of it here.
    return s_GetAxis(axisName.Get());
}

float Input::GetAxisRaw(Ref<String> axisName)
{
    return s_GetAxisRaw(axisName.Get());
}

bool Input::GetButtonDown(Ref<String> buttonName)
{
    return s_GetButtonDown(buttonName.Get());
}

int32_t Input::get_touchCount()
{
    return s_GetTouchCount();
}

Touch Input::GetTouch(int32_t index)
{
    // Copies the record's bits into the script type without converting any field. The compiler
    // rejects the cast if the sizes differ, but it does not notice two swapped fields of equal
    // size, so both layouts must change together.
    return std::bit_cast<Touch>(s_GetTouch(index));
}

// Takes a snapshot in a new array on each call, so a caller that loops over touches does better to
// keep the result than to call this per element.
Ref<calvex::Array<Touch>> Input::get_touches()
{
    // The count is read once and sets both the array length and the loop bound. With two touches
    // the array has length 2 and indices 0 and 1 are filled; with none the loop is skipped and an
    // array of length 0 is returned, not null.
    const int32_t count = get_touchCount();
    Ref<calvex::Array<Touch>> touches = calvex::Array<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i)
        touches->At(uint32_t(i)) = GetTouch(i);
    return touches;
}

void Input::set_imeCompositionMode(int32_t mode)
{
    s_SetIMECompositionMode(mode);
}

Ref<String> Input::get_compositionString()
{
    return Ref<String>(s_GetCompositionString());
}

void Input::set_compositionCursorPos(Vector2 position)
{
    // The address is that of this method's own copy, which is gone after the return; the call may
    // read it only while it runs.
    s_SetCompositionCursorPos(&position);
}
} // namespace OrvelEngine
