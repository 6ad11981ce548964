#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

// Player input as scripts read it: named axes and this frame's touches.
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

class Input : public calvex::MObject
{
    CALVEX_CLASS(Input, calvex::MObject);
    // The named axis; of several with the name the one of largest magnitude; 0 for none.
    static float GetAxis(calvex::Ref<calvex::String> axisName);
    static int32_t get_touchCount();
    // ArgumentException "Index out of bounds." outside 0 .. touchCount - 1.
    static Touch GetTouch(int32_t index);
};
} // namespace OrvelEngine
