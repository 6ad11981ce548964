/*
 * Keeps one static list that ties each owner to its camera and event type. Enter and Leave change
 * the list, and the look-ups by layer scan it from the front, so where several cameras draw a
 * layer the one entered first wins. A separate factory pointer lets other code build event cameras
 * without this code knowing their class.
 */
#include "Scripts/WidgetKit/Core/EventCameraRegistry.h"

using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Object;

namespace WidgetKit
{
Ref<calvex::List<Ref<EventCameraEntry>>> EventCameraRegistry::s_Entries;
EventCameraRegistry::Factory EventCameraRegistry::s_Factory = nullptr;

void EventCameraEntry::Reflect(calvex::ClassBuilder<EventCameraEntry>& r)
{
    r.Field("owner", &EventCameraEntry::owner, calvex::FA::Public);
    r.Field("camera", &EventCameraEntry::camera, calvex::FA::Public);
    r.Field("eventType", &EventCameraEntry::eventType, calvex::FA::Public);
}

void EventCameraRegistry::Reflect(calvex::ClassBuilder<EventCameraRegistry>& r)
{
    r.StaticField("s_Entries", &EventCameraRegistry::s_Entries, calvex::FA::Private);
}

calvex::List<Ref<EventCameraEntry>>& EventCameraRegistry::Entries()
{
    // Made on first use: native callers reach the list before any managed code runs the class.
    if (s_Entries.IsNull())
        s_Entries = calvex::List<Ref<EventCameraEntry>>::New();
    return *s_Entries;
}

// Owners are compared by pointer, so an owner that the engine already counts as destroyed can
// still be found and removed.
int32_t EventCameraRegistry::IndexOf(const Ref<Object>& owner)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Entries().At(i)->owner.Get() == owner.Get())
            return i;
    return -1;
}

void EventCameraRegistry::Enter(const Ref<Object>& owner, const Ref<Camera>& camera, int32_t eventType)
{
    const int32_t index = IndexOf(owner);
    // A known owner's entry is rewritten where it stands, which keeps its place in the look-up
    // order.
    Ref<EventCameraEntry> entry = index >= 0 ? Entries().At(index) : calvex::New<EventCameraEntry>();
    entry->owner = owner;
    entry->camera = camera;
    entry->eventType = eventType;
    if (index < 0)
        Entries().Add(entry);
}

void EventCameraRegistry::Leave(const Ref<Object>& owner)
{
    const int32_t index = IndexOf(owner);
    if (index < 0)
        return;
    // The list has no removal; the rare leave copies the others in order.
    auto kept = calvex::List<Ref<EventCameraEntry>>::New();
    // With entries A, B, C and index 1, the new list is A, C.
    for (int32_t i = 0; i < Count(); ++i)
        if (i != index)
            kept->Add(Entries().At(i));
    // The list object itself is replaced, so a reference taken from Entries() or an index found
    // before this point must not be used afterwards.
    s_Entries = kept;
}

int32_t EventCameraRegistry::Count()
{
    return Entries().Count();
}

Ref<Object> EventCameraRegistry::OwnerAt(int32_t index)
{
    return Entries().At(index)->owner;
}

Ref<Camera> EventCameraRegistry::CameraAt(int32_t index)
{
    return Entries().At(index)->camera;
}

int32_t EventCameraRegistry::EventTypeAt(int32_t index)
{
    return Entries().At(index)->eventType;
}

int32_t EventCameraRegistry::FindForLayer(int32_t layer)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
    // are turned away first.
    if (layer < 0 || layer > 31)
        return -1;
    // Layer 5 gives the mask 32; the unsigned type keeps layer 31 well defined too.
    const uint32_t bit = 1u << layer;
    for (int32_t i = 0; i < Count(); ++i)
    {
        const Ref<Camera>& camera = Entries().At(i)->camera;
        if (Object::Exists(Ref<Object>(camera.Get())) &&
            (static_cast<uint32_t>(camera->get_cullingMask()) & bit) != 0)
            return i;
    }
    return -1;
}

bool EventCameraRegistry::UsesTwoDimensionalEvents(int32_t layer)
{
    const int32_t index = FindForLayer(layer);
    if (index < 0)
        return false;
    const int32_t type = EventTypeAt(index);
    return type == 2 || type == 3;
}

void EventCameraRegistry::InstallFactory(Factory factory)
{
    s_Factory = factory;
}

void EventCameraRegistry::AddEventCamera(const Ref<OrvelEngine::GameObject>& cameraObject)
{
    if (s_Factory != nullptr)
        s_Factory(cameraObject);
}
} // namespace WidgetKit
