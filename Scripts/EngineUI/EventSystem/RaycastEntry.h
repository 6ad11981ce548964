#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"

#include <string>

// One hit under a pointer, as a raycaster appends it and the event system orders it: the object hit, the
// raycaster that found it, its distance, the order in which it was appended across all raycasters of the
// cast (`index`), the canvas drawing depth and the sorting layer and order. A value: copied freely.
namespace OrvelEngine::UI
{
class RaycasterBase;

struct RaycastEntry
{
    calvex::Ref<GameObject> m_HitObject;
    calvex::Ref<RaycasterBase> raycaster;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    calvex::Ref<GameObject> get_hitObject() const { return m_HitObject; }
    void set_hitObject(calvex::Ref<GameObject> value) { m_HitObject = std::move(value); }
    // Both the raycaster and the object hit exist.
    bool IsValid() const;
    // Nothing hit: no object or raycaster, every number 0, the normal (0, 1, 0).
    void Reset();
    // One labelled line per member; empty when not valid.
    std::string Text() const;
    calvex::Ref<calvex::String> ToString() const;
};

void ReflectRaycastEntry(calvex::ClassBuilder<RaycastEntry>& r);
} // namespace OrvelEngine::UI
