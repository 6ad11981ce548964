/*
 * Finds what lies under the mouse in three slots and turns the changes from one dispatch to the
 * next into messages. A dispatch refills the camera buffer, empties the current hits, lets the
 * cameras fill them in buffer order, then handles each slot on its own. Per slot, the button part
 * runs first and uses the remembered press; the hover part follows and compares the new hit with
 * the last one. SetMouseMoved makes the next dispatch skip the camera tests, so its hits stay
 * empty, but button and exit messages still go out.
 */
#include "Scripts/EngineAPI/Input/SendMouseEvents.h"

#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/MouseMessages.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Rendering/GUILayer.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
constexpr int32_t kGUISlot = 0;
constexpr int32_t kColliderSlot = 1;
constexpr int32_t kCollider2DSlot = 2;
constexpr int32_t kClearSkybox = 1;
constexpr int32_t kClearSolidColor = 2;

// Engine-object equality (Object::CompareObjects) on the references the
// hits already hold, without counting new references on every test.
bool SameObject(const Object* a, const Object* b)
{
    // Two nulls are equal. A null and a wrapper are equal when the wrapper has no native object
    // left, so a destroyed object passes for null. Two wrappers compare by instance ID, not by
    // address.
    if (a == nullptr && b == nullptr)
        return true;
    if (a == nullptr || b == nullptr)
        return (a == nullptr ? b : a)->GetNativePointer() == nullptr;
    return a->GetInstanceID() == b->GetInstanceID();
}

bool IsAlive(const Object* object)
{
    return !SameObject(object, nullptr);
}

// The message names as script strings, made once: a hovered object hears
// one message a frame.
Ref<calvex::String> MessageName(const char* name)
{
    struct Cached
    {
        const char* name;
        Ref<calvex::String> string;
    };
    // The entries pair the constants with strings made on first use. The array size is fixed at 7,
    // so a new message needs both a row and a larger count to be cached.
    static Cached s_Names[7] = {
        {MouseMessages::kPress, {}}, {MouseMessages::kReleaseOver, {}}, {MouseMessages::kRelease, {}},
        {MouseMessages::kDrag, {}},  {MouseMessages::kOver, {}},        {MouseMessages::kExit, {}},
        {MouseMessages::kEnter, {}},
    };
    // Compares pointers, not text: callers pass the MouseMessages constants themselves. Equal text
    // at another address falls through to a fresh string below, which works but is not cached.
    for (Cached& cached : s_Names)
        if (cached.name == name)
        {
            if (cached.string.IsNull())
                cached.string = calvex::NewString(std::string_view(name));
            return cached.string;
        }
    return calvex::NewString(std::string_view(name));
}

// A collider slot's try through one camera: a hit replaces the slot; no hit
// empties it when the camera clears colour, so what it covers is hidden.
void TakeColliderHit(MouseHit& slot, const Ref<GameObject>& hit, const Ref<Camera>& camera)
{
    if (IsAlive(hit.Get()))
    {
        // Later cameras overwrite earlier ones, so the last camera in the buffer with a hit wins.
        slot = MouseHit{hit, camera};
        return;
    }
    const int32_t clearFlags = camera->get_clearFlags();
    if (clearFlags == kClearSkybox || clearFlags == kClearSolidColor)
        slot = MouseHit{};
}
} // namespace

bool MouseHit::IsValid() const
{
    return IsAlive(target.Get()) && IsAlive(camera.Get());
}

bool MouseHit::Matches(const MouseHit& a, const MouseHit& b)
{
    return SameObject(a.target.Get(), b.target.Get()) && SameObject(a.camera.Get(), b.camera.Get());
}

void MouseHit::SendMessage(const char* name) const
{
    // Reads target without a check, so callers test IsValid first.
    target->SendMessage(MessageName(name), Ref<calvex::MObject>(), SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::Reflect(calvex::ClassBuilder<SendMouseEvents>& r)
{
    r.StaticCtor(&SendMouseEvents::StaticInit);
    r.Method("DoSendMouseEvents", &SendMouseEvents::DoSendMouseEvents, Public | Static);
    r.Method("SetMouseMoved", &SendMouseEvents::SetMouseMoved, Public | Static);
}

void SendMouseEvents::StaticInit()
{
    s_MouseUsed = false;
    s_LastHits = {};
    s_PressHits = {};
    s_CurrentHits = {};
    s_CameraBuffer = nullptr;
}

void SendMouseEvents::SetMouseMoved()
{
    calvex::EnsureInitialized<SendMouseEvents>();
    s_MouseUsed = true;
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras)
{
    calvex::EnsureInitialized<SendMouseEvents>();
    const Vector3 mouse = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // Reallocates only when the number of cameras changes; otherwise the same array is refilled on
    // each dispatch.
    if (s_CameraBuffer.IsNull() || s_CameraBuffer->GetLength() != cameraCount)
        s_CameraBuffer = calvex::Array<Ref<Camera>>::New(cameraCount);
    Camera::GetAllCameras(s_CameraBuffer);
    s_CurrentHits = {};

    if (!s_MouseUsed)
    {
        // A second reference to the buffer, held for the loop, keeps this array alive even if the
        // static is replaced meanwhile.
        const ArrayOf<Camera> cameras = s_CameraBuffer;
        for (uint32_t i = 0; i < cameras->Length(); ++i)
        {
            const Ref<Camera>& camera = (*cameras)[i];
            if (!IsAlive(camera.Get()))
                continue;
            if (skipRTCameras != 0 && !camera->get_targetTexture().IsNull())
                continue;
            if (!camera->get_pixelRect().Contains(mouse))
                continue;

            const Ref<GUILayer> layer = camera->GetComponent<GUILayer>();
            // A camera without a live GUI layer leaves the GUI slot as earlier cameras set it; one
            // with a layer but no element under the mouse empties it.
            if (IsAlive(layer.Get()))
            {
                const Ref<GUIElement> element = layer->HitTest(mouse);
                if (IsAlive(element.Get()))
                    s_CurrentHits[kGUISlot] = MouseHit{element->get_gameObject(), camera};
                else
                    s_CurrentHits[kGUISlot] = MouseHit{};
            }

            const int32_t eventMask = camera->get_eventMask();
            // A zero mask skips both collider tests, so such a camera neither adds a collider hit
            // nor hides one, even if it clears colour. Its GUI layer has already been tested.
            if (eventMask == 0)
                continue;
            const Ray ray = camera->ScreenPointToRay(mouse);
            const float z = ray.direction.z;
            // Stretches the clip depth to the slant of the ray. With near 1, far 101 and z 0.5 the
            // distance is 100 / 0.5 = 200. A z near 0 would divide by almost nothing, so infinity
            // is used instead.
            const float distance =
                Mathf::Approximately(0.0f, z)
                    ? std::numeric_limits<float>::infinity()
                    : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
            // A layer must be both drawn and open to events: culling mask 0b0110 with event mask
            // 0b0011 leaves 0b0010.
            const int32_t mask = camera->get_cullingMask() & eventMask;
            TakeColliderHit(s_CurrentHits[kColliderSlot], camera->RaycastTry(ray, distance, mask), camera);
            TakeColliderHit(s_CurrentHits[kCollider2DSlot], camera->RaycastTry2D(ray, distance, mask),
                            camera);
        }
    }

    // The button is read once: no message changes it within the dispatch.
    const ButtonState button{Input::GetMouseButtonDown(0), Input::GetMouseButton(0)};
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        SendHitEvents(slot, s_CurrentHits[size_t(slot)], button);
    s_MouseUsed = false;
}

void SendMouseEvents::SendHitEvents(int32_t slot, const MouseHit& hit, ButtonState button)
{
    const bool down = button.down;
    const bool held = button.held;
    MouseHit& press = s_PressHits[size_t(slot)];
    MouseHit& last = s_LastHits[size_t(slot)];
    // Down is tested before held, so the frame of the press sends no drag. A press over nothing
    // sends no message and stores nothing.
    if (down)
    {
        if (hit.IsValid())
        {
            press = hit;
            press.SendMessage(MouseMessages::kPress);
        }
    }
    else if (!held)
    {
        // Copied: a receiver may start a dispatch of its own. A press whose
        // target is gone is let go too, so no dead wrapper outlives it.
        const MouseHit released = press;
        // The slot is emptied before any message goes out, so a nested dispatch cannot release the
        // same press twice.
        press = MouseHit{};
        if (released.IsValid())
        {
            if (MouseHit::Matches(hit, released))
                released.SendMessage(MouseMessages::kReleaseOver);
            released.SendMessage(MouseMessages::kRelease);
        }
    }
    else if (press.IsValid())
    {
        press.SendMessage(MouseMessages::kDrag);
    }

    // Moving from object A to B sends exit to A, then enter and over to B. Two empty hits also
    // match, and the validity test keeps them silent. The same target seen through another camera
    // counts as a change.
    if (MouseHit::Matches(hit, last))
    {
        if (hit.IsValid())
            hit.SendMessage(MouseMessages::kOver);
    }
    else
    {
        if (last.IsValid())
            last.SendMessage(MouseMessages::kExit);
        if (hit.IsValid())
        {
            hit.SendMessage(MouseMessages::kEnter);
            hit.SendMessage(MouseMessages::kOver);
        }
    }
    last = hit;
}
} // namespace OrvelEngine
