#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

// Player input as scripts read it: keys and mouse buttons by key code, the
// mouse position and scroll, named axes and buttons, typed and composed text,
// the accelerometer and this frame's touches. Key codes run from 1 to 569
// (0 reads false, others raise ArgumentException "Invalid KeyCode enum.");
// mouse button n (0 to 6) is key code 323 + n, others raise "Invalid mouse
// button index.". A key pressed and released within one frame reads down,
// up and held in that frame.
namespace OrvelEngine
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

// One touch of this frame, a copy of the platform's 68-byte touch record.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase;
    int32_t m_Type;
    float m_Pressure;
    float m_MaximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    // Movement since the touch's previous frame, in points.
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return static_cast<TouchPhase>(m_Phase); }
    int32_t get_type() const { return m_Type; }
};
static_assert(sizeof(Touch) == 68);
void ReflectTouch(calvex::ClassBuilder<Touch>& r);

class Input : public calvex::MObject
{
    CALVEX_CLASS(Input, calvex::MObject);
    static bool GetKey(int32_t key);
    static bool GetKeyDown(int32_t key);
    static bool GetKeyUp(int32_t key);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    // Screen pixels from the bottom left; z is 0.
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    // False: this platform has no mouse.
    static bool get_mousePresent();
    // The text typed this frame.
    static calvex::Ref<calvex::String> get_inputString();
    // The latest accelerometer sample, in g.
    static Vector3 get_acceleration();
    // The named axis; of several with the name the one of largest magnitude; 0 for none.
    static float GetAxis(calvex::Ref<calvex::String> axisName);
    static float GetAxisRaw(calvex::Ref<calvex::String> axisName);
    // Some key of a button axis of that name went down this frame.
    static bool GetButtonDown(calvex::Ref<calvex::String> buttonName);
    static int32_t get_touchCount();
    // ArgumentException "Index out of bounds." outside 0 .. touchCount - 1.
    static Touch GetTouch(int32_t index);
    // This frame's touches in slot order; empty without any.
    static calvex::Ref<calvex::Array<Touch>> get_touches();
    static bool get_touchSupported() { return true; }
    static void set_imeCompositionMode(int32_t mode);
    static calvex::Ref<calvex::String> get_compositionString();
    static void set_compositionCursorPos(Vector2 position);
};
} // namespace OrvelEngine
