#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
// A handle that resizes a target widget while it is dragged: the pivot picks
// the edges that move (top-left moves the left and top edges, bottom only the
// bottom one), and the size stays within the limits. Every drag event sizes
// the target from its state at drag start by the whole movement so far, so
// lost or repeated events never accumulate. A ray that misses the target's
// plane leaves the target as it is for that event.
class UIDragResize : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragResize, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector3 = OrvelEngine::Vector3;

    Ref<UIWidget> target;
    UIWidget::Pivot pivot;
    int32_t minWidth;
    int32_t minHeight;
    int32_t maxWidth;
    int32_t maxHeight;

    void Ctor();
    void OnDragStart();
    void OnDrag(OrvelEngine::Vector2 ignored);
    void OnDragEnd();

private:
    OrvelEngine::Plane dragPlane;
    Vector3 startHit;
    Vector3 startLocalPosition;
    int32_t startWidth;
    int32_t startHeight;
    bool dragging;

    bool HitDragPlane(Vector3& point) const;
};
} // namespace WidgetKit
