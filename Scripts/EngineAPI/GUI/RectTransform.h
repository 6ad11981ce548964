#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/EngineAPI.h"

// The two-dimensional layout transform as scripts see it: a rectangle placed
// in its parent's by anchors, an anchored position, a size delta and a pivot.
// Setters ignore values approximately equal to the stored ones. The engine
// calls SendReapplyDrivenProperties by name when layout code should apply the
// values it drives again; handlers run in the order they were added.
namespace OrvelEngine
{
class RectTransform : public Transform
{
    CALVEX_CLASS(RectTransform, Transform);
    using ReapplyDrivenPropertiesHandler = calvex::Delegate<void(calvex::Ref<RectTransform>)>;

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    void SetLowerCornerOffset(Vector2 value);
    void SetUpperCornerOffset(Vector2 value);
    // The four corners clockwise from the lower left; fewer than four elements log an error.
    void GetLocalCornerPoints(calvex::Ref<calvex::Array<Vector3>> corners);
    void GetWorldCornerPoints(calvex::Ref<calvex::Array<Vector3>> corners);
    // Edges 0 left, 1 right, 2 top, 3 bottom (others act as 0).
    void SetEdgeInsetAndSize(int32_t edge, float inset, float size);
    // An axis other than 0 or 1 raises IndexOutOfRangeException before anything changes.
    void SetAxisSize(int32_t axis, float size);
    // (0, 0) unless the parent is a rect transform that exists.
    Vector2 GetParentSize();

    static void SendReapplyDrivenProperties(calvex::Ref<RectTransform> driven);
    static void AddReapplyDrivenPropertiesHandler(const ReapplyDrivenPropertiesHandler& handler);
    static void RemoveReapplyDrivenPropertiesHandler(const ReapplyDrivenPropertiesHandler& handler);
    static inline ReapplyDrivenPropertiesHandler ReapplyDrivenPropertiesHandlers;
};

// What layout components record of the properties they drive: nothing yet.
struct LayoutDriveTracker
{
    void Add(calvex::Ref<calvex::MObject> /*driver*/, calvex::Ref<RectTransform> /*target*/,
             int32_t /*properties*/)
    {
    }
    void Clear() {}
};
} // namespace OrvelEngine
