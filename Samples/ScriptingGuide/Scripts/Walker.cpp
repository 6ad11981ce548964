/*
 * Update polls the input axes to move the game object in its parent's space, then checks for a
 * mouse click to log.
 */
#include "Walker.h"
#include "GuideLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"

using namespace OrvelEngine;

namespace Guide
{
void Walker::Update()
{
    const float x = Input::GetAxis(calvex::String::FromUtf8("Horizontal"));
    const float z = Input::GetAxis(calvex::String::FromUtf8("Vertical"));
    // Frame time makes speed a rate per second: speed 5 and a 0.02 s frame give a step of 0.1.
    const float step = speed * Time::get_deltaTime();
    const calvex::Ref<Transform> transform = get_transform();
    const Vector3 at = transform->get_localPosition();
    // y is carried over, so walking keeps the height.
    transform->set_localPosition(Vector3{at.x + x * step, at.y, at.z + z * step});

    if (Input::GetMouseButtonDown(0))
    {
        const Vector3 mouse = Input::get_mousePosition(); // pixels from the bottom left
        Log(Format("click at %.0f %.0f", mouse.x, mouse.y));
    }
}

void Walker::Reflect(calvex::ClassBuilder<Walker>& r)
{
    r.Field("speed", &Walker::speed, calvex::FA::Public);
    r.Method<&Walker::Update>("Update");
}
} // namespace Guide
