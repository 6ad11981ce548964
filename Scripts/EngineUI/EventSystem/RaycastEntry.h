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

    RaycastEntry() = default;
    RaycastEntry(const RaycastEntry&) = default;
    RaycastEntry(RaycastEntry&&) noexcept = default;
    RaycastEntry& operator=(RaycastEntry&&) noexcept = default;
    // Member by member, but a reference stored over the object it already holds is left alone, so that a
    // list refilled with the hits it held changes no reference count.
    RaycastEntry& operator=(const RaycastEntry& other) noexcept
    {
        if (m_HitObject.Object() != other.m_HitObject.Object())
            m_HitObject = other.m_HitObject;
        if (raycaster.Object() != other.raycaster.Object())
            raycaster = other.raycaster;
        distance = other.distance;
        index = other.index;
        depth = other.depth;
        sortingLayer = other.sortingLayer;
        sortingOrder = other.sortingOrder;
        worldPosition = other.worldPosition;
        worldNormal = other.worldNormal;
        screenPosition = other.screenPosition;
        return *this;
    }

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

static_assert(sizeof(RaycastEntry) == 72, "a member added to RaycastEntry is copied in its operator= too");

void ReflectRaycastEntry(calvex::ClassBuilder<RaycastEntry>& r);
} // namespace OrvelEngine::UI
