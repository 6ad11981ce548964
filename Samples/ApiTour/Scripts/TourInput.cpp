/*
 * Logs camera conversions once and input changes frame by frame. Start uses the main camera for
 * the conversions and builds a GUI texture with a TourPointer, whose handlers log the pointer
 * messages it receives. Update compares the touches with the count kept in m_TouchCount and asks
 * for two keys. The log lines carry the frame number wherever timing matters, so a run can be
 * followed in order.
 */
#include "TourInput.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/MouseMessages.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/GUILayer.h"

#include <cstdarg>
#include <cstdio>
#include <string>

using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Debug;
using OrvelEngine::Input;
using OrvelEngine::Vector3;

namespace Tour
{
namespace
{
// These key codes equal the ASCII codes of the space and of the lower-case "a".
constexpr int32_t kSpace = 32;
constexpr int32_t kKeyA = 97;

// Declared apart from its definition because GCC does not accept the attribute there. It makes the
// compiler check the arguments against the format, counting the format as parameter 1 and the
// values from 2.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    // vsnprintf cuts a longer text to 255 characters and the terminator, so a long line is
    // shortened, not overrun.
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    Debug::Log(Ref<MObject>(calvex::NewString(std::string_view(line)).Get()));
}

void LogKey(const char* name, int32_t key)
{
    const bool down = Input::GetKeyDown(key);
    const bool held = Input::GetKey(key);
    const bool up = Input::GetKeyUp(key);
    // A key that is merely held logs nothing: pressed in frame 10 and released in frame 13, it
    // gives two lines, not four.
    if (down || up)
        Log("tour input: frame %d key %s down %d held %d up %d", OrvelEngine::Time::get_frameCount(), name,
            down, held, up);
}

const char* NameOf(const Ref<OrvelEngine::GameObject>& object)
{
    return object.IsNull() ? "null" : "an object";
}

void LogPointer(const char* message)
{
    Log("tour pointer: frame %d %s", OrvelEngine::Time::get_frameCount(), message);
}
} // namespace

void TourInput::Start()
{
    Ref<Camera> camera = Camera::get_main();
    if (camera.IsNull())
    {
        // Without a camera there is no button and no ray to log, but Update still reports touches
        // and keys, since it does not use the camera.
        Debug::LogError(
            Ref<MObject>(calvex::NewString(std::string_view("tour input: no main camera")).Get()));
        return;
    }
    camera->get_gameObject()->AddComponent<OrvelEngine::GUILayer>();
    Ref<OrvelEngine::GameObject> button =
        calvex::New<OrvelEngine::GameObject>(calvex::NewString(std::string_view("TourButton")));
    // The position is a fraction of the screen, so 0.5 is the middle. With a scale of 0 the size
    // comes from the pixel inset alone, -50 to 50 on both axes: on a 640 by 480 screen the button
    // covers x 270 to 370 and y 190 to 290.
    button->get_transform()->set_position(Vector3{0.5f, 0.5f, 0.0f});
    button->get_transform()->set_localScale(Vector3{0.0f, 0.0f, 1.0f});
    button->AddComponent<OrvelEngine::GUITexture>()->set_pixelInset(
        OrvelEngine::Rect{-50.0f, -50.0f, 100.0f, 100.0f});
    // Goes on the same object as the texture, because the pointer messages are sent to the object
    // that is hit.
    button->AddComponent<TourPointer>();

    const OrvelEngine::Rect pixels = camera->get_pixelRect();
    // Half the camera's pixel size: 640 by 480 gives (320, 240).
    const Vector3 centre{pixels.width / 2.0f, pixels.height / 2.0f, 0.0f};
    const OrvelEngine::Ray ray = camera->ScreenPointToRay(centre);
    Log("tour input: ScreenPointToRay(%.0f, %.0f) from (%.2f, %.2f, %.2f) along (%.2f, %.2f, %.2f)", centre.x,
        centre.y, ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x, ray.direction.y,
        ray.direction.z);
    const Vector3 screen = camera->WorldToScreenPoint(Vector3{1.0f, 0.0f, 10.0f});
    Log("tour input: WorldToScreenPoint(1, 0, 10) = (%.1f, %.1f, %.1f)", screen.x, screen.y, screen.z);
    // Only null or not null is logged, so the line does not depend on which object a ray meets.
    Log("tour input: RaycastTry %s, RaycastTry2D %s", NameOf(camera->RaycastTry(ray, 100.0f, -1)),
        NameOf(camera->RaycastTry2D(ray, 100.0f, -1)));
    Log("tour input: %d camera, mouse present %d", Camera::get_allCamerasCount(), Input::get_mousePresent());
}

void TourInput::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    const auto touches = Input::get_touches();
    for (int32_t i = 0; i < touches->GetLength(); ++i)
    {
        const OrvelEngine::Touch& touch = (*touches)[uint32_t(i)];
        // One line for each touch, each with the total: two fingers give two lines that both say
        // "touches 2".
        Log("tour input: frame %d touches %d finger %d phase %d taps %d", frame, touches->GetLength(),
            touch.get_fingerId(), int32_t(touch.get_phase()), touch.get_tapCount());
    }
    // The loop above is silent without touches, so this marks the one frame where the last finger
    // has gone. Counts of 1, 1, 0, 0 over four frames log in the first three and not in the
    // fourth.
    if (touches->GetLength() == 0 && m_TouchCount > 0)
        Log("tour input: frame %d touches 0", frame);
    // Stored after the comparison; any earlier, and the count of the frame before would be lost
    // and the "touches 0" line would never appear.
    m_TouchCount = touches->GetLength();
    LogKey("space", kSpace);
    LogKey("a", kKeyA);
}

void TourInput::Reflect(calvex::ClassBuilder<TourInput>& r)
{
    r.Field("m_TouchCount", &TourInput::m_TouchCount, calvex::FA::Private);
    r.Method("Start", &TourInput::Start);
    r.Method("Update", &TourInput::Update);
}

void TourPointer::Press()
{
    LogPointer(OrvelEngine::MouseMessages::kPress);
}

void TourPointer::ReleaseOver()
{
    LogPointer(OrvelEngine::MouseMessages::kReleaseOver);
}

void TourPointer::Release()
{
    LogPointer(OrvelEngine::MouseMessages::kRelease);
}

void TourPointer::Drag()
{
    LogPointer(OrvelEngine::MouseMessages::kDrag);
}

void TourPointer::Over()
{
    LogPointer(OrvelEngine::MouseMessages::kOver);
}

void TourPointer::Exit()
{
    LogPointer(OrvelEngine::MouseMessages::kExit);
}

void TourPointer::Enter()
{
    LogPointer(OrvelEngine::MouseMessages::kEnter);
}

void TourPointer::Reflect(calvex::ClassBuilder<TourPointer>& r)
{
    namespace M = OrvelEngine::MouseMessages;
    // The handlers log the same constants they are registered under, so a logged name is the name
    // of the message that arrived.
    r.Method(M::kPress, &TourPointer::Press);
    r.Method(M::kReleaseOver, &TourPointer::ReleaseOver);
    r.Method(M::kRelease, &TourPointer::Release);
    r.Method(M::kDrag, &TourPointer::Drag);
    r.Method(M::kOver, &TourPointer::Over);
    r.Method(M::kExit, &TourPointer::Exit);
    r.Method(M::kEnter, &TourPointer::Enter);
}
} // namespace Tour
