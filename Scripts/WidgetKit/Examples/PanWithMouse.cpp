/*
 * Tilts an object towards the mouse pointer. Start stores the resting local rotation; Update turns
 * the pointer's distance from the screen centre into an offset from -1 to 1 on both axes, eases
 * the stored offset towards it and rebuilds the rotation from the resting one, so that errors do
 * not build up over time.
 */
#include "Scripts/WidgetKit/Examples/PanWithMouse.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Screen.h"

#include <algorithm>

using OrvelEngine::Quaternion;
using OrvelEngine::Vector2;

namespace WidgetKit
{
void PanWithMouse::Reflect(calvex::ClassBuilder<PanWithMouse>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("degrees", &PanWithMouse::degrees, Public);
    r.Field("range", &PanWithMouse::range, Public);
    r.Field("mTrans", &PanWithMouse::cachedTransform, runTime);
    r.Field("mStart", &PanWithMouse::startRotation, runTime);
    r.Field("mRot", &PanWithMouse::offset, runTime);
    r.Method(".ctor", &PanWithMouse::Ctor);
    r.Method<&PanWithMouse::Start>("Start");
    r.Method<&PanWithMouse::Update>("Update");
}

void PanWithMouse::Ctor()
{
    degrees = Vector2{5.0f, 3.0f};
    range = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void PanWithMouse::Start()
{
    cachedTransform = get_transform();
    startRotation = cachedTransform->get_localRotation();
}

void PanWithMouse::Update()
{
    // Unscaled time keeps the tilt responding while the game is paused or slowed.
    const float dt = OrvelEngine::Time::get_unscaledDeltaTime();
    const OrvelEngine::Vector3 pointer = OrvelEngine::Input::get_mousePosition();
    const float halfWidth = static_cast<float>(OrvelEngine::Screen::get_width()) * 0.5f;
    const float halfHeight = static_cast<float>(OrvelEngine::Screen::get_height()) * 0.5f;
    // The floor keeps the divisions below away from zero; it is written back to the public field.
    if (range < 0.1f)
        range = 0.1f;
    // On a screen 1000 wide, a pointer at 750 gives (750 - 500) / 500 = 0.5 with range 1, and the
    // full 1 with range 0.5.
    const float x = std::clamp((pointer.x - halfWidth) / halfWidth / range, -1.0f, 1.0f);
    const float y = std::clamp((pointer.y - halfHeight) / halfHeight / range, -1.0f, 1.0f);
    offset = Vector2::Lerp(offset, Vector2{x, y}, dt * 5.0f);
    if (cachedTransform.IsNull())
        return;
    // Vertical movement becomes pitch with its sign reversed. With the default degrees, an offset
    // of (1, 1) gives -3 about x and 5 about y.
    cachedTransform->set_localRotation(Quaternion::Multiply(
        startRotation, Quaternion::FromEulerDegrees(-offset.y * degrees.y, offset.x * degrees.x, 0.0f)));
}
} // namespace WidgetKit
