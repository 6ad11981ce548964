#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <cstdint>

namespace WidgetKit
{
// The kit's event cameras as the classes below the event camera see them:
// each an engine camera with the kind of events it raises (0 world, 1 UI,
// 2 UI in 2D, 3 world in 2D; the 2D kinds hit 2D colliders), owned by the
// event camera component that entered it. The event camera component fills
// the list as it is enabled and disabled; the tools, the panel and the root
// only read it. Entries keep the order they were entered in; an owner has at
// most one entry.
class EventCameraEntry : public calvex::MObject
{
    CALVEX_CLASS(EventCameraEntry, calvex::MObject);

    calvex::Ref<OrvelEngine::Object> owner;
    calvex::Ref<OrvelEngine::Camera> camera;
    int32_t eventType;
};

class EventCameraRegistry : public calvex::MObject
{
    CALVEX_CLASS(EventCameraRegistry, calvex::MObject);

    // Enters the owner's camera and event type, or updates its entry in place.
    static void Enter(const calvex::Ref<OrvelEngine::Object>& owner,
                      const calvex::Ref<OrvelEngine::Camera>& camera, int32_t eventType);
    // Removes the owner's entry; nothing when it has none.
    static void Leave(const calvex::Ref<OrvelEngine::Object>& owner);
    static int32_t Count();
    static calvex::Ref<OrvelEngine::Object> OwnerAt(int32_t index);
    static calvex::Ref<OrvelEngine::Camera> CameraAt(int32_t index);
    static int32_t EventTypeAt(int32_t index);
    // The first entry whose camera exists and whose culling mask has the layer
    // (whether the camera is enabled does not matter), or -1; layers outside
    // 0 to 31 have no entry.
    static int32_t FindForLayer(int32_t layer);
    // Whether the layer's event camera raises 2D events (type 2 or 3).
    static bool UsesTwoDimensionalEvents(int32_t layer);

    // What builds an event camera where the kit makes a UI hierarchy; the event
    // camera's issue installs it at start-up. Without one nothing is added.
    using Factory = void (*)(const calvex::Ref<OrvelEngine::GameObject>& cameraObject);
    static void InstallFactory(Factory factory);
    static void AddEventCamera(const calvex::Ref<OrvelEngine::GameObject>& cameraObject);

private:
    static calvex::List<calvex::Ref<EventCameraEntry>>& Entries();
    static int32_t IndexOf(const calvex::Ref<OrvelEngine::Object>& owner);

    static calvex::Ref<calvex::List<calvex::Ref<EventCameraEntry>>> s_Entries;
    static Factory s_Factory;
};
} // namespace WidgetKit
