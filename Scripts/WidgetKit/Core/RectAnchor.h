#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <cstdint>

// One edge anchor of a rect: ties its left, right, bottom or top edge to a
// point across another object (relativeOffset 0 its left or bottom side, 1
// its right or top side, outside 0..1 allowed) plus whole pixels. The rect
// base caches the target's rect and camera; a destroyed target counts as none.
namespace WidgetKit
{
class UIRectBase;

class RectAnchor : public calvex::MObject
{
    CALVEX_CLASS(RectAnchor, calvex::MObject);

    using Transform = OrvelEngine::Transform;
    using Vector3 = OrvelEngine::Vector3;

    calvex::Ref<Transform> target;
    float relativeOffset;
    int32_t absoluteOffset;
    calvex::Ref<UIRectBase> targetRect;
    calvex::Ref<OrvelEngine::Camera> targetCamera;

    void Ctor() {}
    void CtorWithRelative(float relative) { relativeOffset = relative; }

    // Inline: a moved rect asks this of all four anchors on every write.
    bool HasTarget() const { return static_cast<bool>(target); }

    // The absolute offset is rounded by floor(absolute + 0.5).
    void Set(float relative, float absolute);
    void Set(const calvex::Ref<Transform>& newTarget, float relative, float absolute);
    // The candidate with the smallest absolute offset, ties to the later one;
    // the first form offers the relative offsets 0, 0.5 and 1.
    void SetToNearest(float a0, float a1, float a2);
    void SetToNearest(float r0, float r1, float r2, float a0, float a1, float a2);

    // The target's left, top, right and bottom edge midpoints in relativeTo's
    // space (a rect's own or a camera's, in an array the next query
    // overwrites), or null when the target is neither.
    Vector3* GetSides(const calvex::Ref<Transform>& relativeTo);

    // Choose the absolute offset that puts the edge at the given position in
    // the parent's space; the target rect's sides are interpolated clamped.
    void SetHorizontal(const calvex::Ref<Transform>& parent, float localX);
    void SetVertical(const calvex::Ref<Transform>& parent, float localY);

private:
    float TargetPositionIn(const calvex::Ref<Transform>& parent, bool horizontal);
};
} // namespace WidgetKit
