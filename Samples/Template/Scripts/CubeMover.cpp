/*
 * Turns the horizontal axis into movement along the local x axis, on a copy of the position that
 * Update writes back once at its end. The x that Start finds is kept for the reset by touch.
 * m_Moving carries the last frame's key state over, so that letting go is told from standing
 * still.
 */
#include "CubeMover.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"

using OrvelEngine::Input;

namespace
{
void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(text))));
}
} // namespace

void CubeMover::Ctor()
{
    speed = 1.0f;
    m_StartX = 0.0f;
    m_Moving = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void CubeMover::Start()
{
    m_StartX = get_transform()->get_localPosition().x;
}

void CubeMover::Update()
{
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    OrvelEngine::Vector3 position = transform->get_localPosition();
    const float axis = Input::GetAxis(calvex::NewString(std::string_view("Horizontal")));
    // Scaled by the frame's time, so the pace does not depend on the frame rate: axis 1, speed 2
    // and 0.02 s add 0.04.
    position.x += axis * speed * OrvelEngine::Time::get_deltaTime();

    const bool moving = axis != 0.0f;
    if (m_Moving && !moving)
        Log(Format("keys let go; cube at x %.3f", position.x));
    m_Moving = moving;

    if (Input::get_touchCount() > 0 && Input::GetTouch(0).get_phase() == OrvelEngine::TouchPhase::Began)
    {
        const OrvelEngine::Vector2 at = Input::GetTouch(0).get_position();
        // Replaces the movement added above, so a touch wins over held keys in its frame.
        position.x = m_StartX;
        Log(Format("touch at %.0f %.0f; cube back at x %.3f", at.x, at.y, position.x));
    }
    transform->set_localPosition(position);
}

void CubeMover::Reflect(calvex::ClassBuilder<CubeMover>& r)
{
    r.Field("speed", &CubeMover::speed, calvex::FA::Public);
    r.Field("m_StartX", &CubeMover::m_StartX, calvex::FA::Private);
    r.Field("m_Moving", &CubeMover::m_Moving, calvex::FA::Private);
    r.Method(".ctor", &CubeMover::Ctor);
    r.Method("Start", &CubeMover::Start);
    r.Method<&CubeMover::Update>("Update");
}
