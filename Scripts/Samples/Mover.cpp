/*
 * Each Update reads the local position once, adds the axis step and then the first touch's step to
 * x, and writes the result back once. The log lines come after the write, so the x they print
 * includes this frame's movement. m_AxisMoving carries the axis state from one Update to the next.
 */
#include "Scripts/Samples/Mover.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/Samples/SampleLog.h"

using OrvelEngine::Input;
using OrvelEngine::TouchPhase;
using SampleLog::Log;

void Mover::Ctor()
{
    speed = 2.0f;
    metersPerPixel = 0.01f;
    m_AxisMoving = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Mover::Update()
{
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    OrvelEngine::Vector3 position = transform->get_localPosition();
    const float axis = Input::GetAxis(calvex::NewString(std::string_view("Horizontal")));
    // Scaled by frame time: axis 1 at speed 2 over 0.02 s adds 0.04.
    position.x += axis * speed * OrvelEngine::Time::get_deltaTime();

    const bool touched = Input::get_touchCount() > 0;
    const OrvelEngine::Touch touch = touched ? Input::GetTouch(0) : OrvelEngine::Touch{};
    // A touch delta is already a distance, so frame time stays out: 10 pixels at 0.01 add 0.1.
    if (touched)
        position.x += touch.get_deltaPosition().x * metersPerPixel;
    transform->set_localPosition(position);

    if (touched && touch.get_phase() == TouchPhase::Began)
        Log(Format("touch %d began at %.1f %.1f", touch.get_fingerId(), touch.get_position().x,
                   touch.get_position().y));
    if (touched && touch.get_phase() == TouchPhase::Ended)
        Log(Format("touch %d ended; mover at x %.3f", touch.get_fingerId(), position.x));
    const bool axisMoving = axis != 0.0f;
    // m_AxisMoving still holds the previous Update's state here, so this logs only on the change
    // from moving to rest.
    if (m_AxisMoving && !axisMoving)
        Log(Format("axis at rest; mover at x %.3f", position.x));
    m_AxisMoving = axisMoving;
}

void Mover::Reflect(calvex::ClassBuilder<Mover>& r)
{
    r.Field("speed", &Mover::speed, calvex::FA::Public);
    r.Field("metersPerPixel", &Mover::metersPerPixel, calvex::FA::Public);
    r.Field("m_AxisMoving", &Mover::m_AxisMoving, calvex::FA::Private);
    r.Method(".ctor", &Mover::Ctor);
    r.Method<&Mover::Update>("Update");
}
