/*
 * Writes pointer and touch input to the log by two routes: pointer messages arrive through the
 * handlers bound in Reflect, while Update polls the touches itself.
 */
#include "Clickable.h"
#include "GuideLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/MouseMessages.h"

using namespace OrvelEngine;

namespace Guide
{
void Clickable::Press()
{
    Log("pressed");
}
void Clickable::Release()
{
    Log("released");
}
void Clickable::Enter()
{
    Log("pointer over");
}
void Clickable::Exit()
{
    Log("pointer gone");
}

void Clickable::Update()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const Touch touch = Input::GetTouch(i);
        // A finger stays in the touch list while it is held, so testing for Began logs it once per
        // press.
        if (touch.get_phase() == TouchPhase::Began)
            Log(Format("finger %d down at %.0f %.0f", touch.get_fingerId(), touch.get_position().x,
                       touch.get_position().y));
    }
}

void Clickable::Reflect(calvex::ClassBuilder<Clickable>& r)
{
    // The MouseMessages constants supply the registered names, so these methods can be named
    // freely.
    r.Method(MouseMessages::kPress, &Clickable::Press);
    r.Method(MouseMessages::kRelease, &Clickable::Release);
    r.Method(MouseMessages::kEnter, &Clickable::Enter);
    r.Method(MouseMessages::kExit, &Clickable::Exit);
    r.Method<&Clickable::Update>("Update");
}
} // namespace Guide
