#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <limits>

// The bounds of widget hierarchies, absolute or in another transform's space.
namespace WidgetKit
{
using calvex::Ref;
using OrvelEngine::Bounds;
using OrvelEngine::Matrix4x4;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

namespace
{
constexpr float kLargest = std::numeric_limits<float>::max();

// The box grown around the corners seen so far.
struct Extent
{
    Vector3 min{kLargest, kLargest, kLargest};
    Vector3 max{-kLargest, -kLargest, -kLargest};
    bool found = false;

    void Fold(const Vector3* corners, const Matrix4x4* toSpace)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 p = toSpace != nullptr ? toSpace->MultiplyPointAffine(corners[i]) : corners[i];
            min = Vector3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
            max = Vector3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        }
        found = true;
    }
    Bounds Box() const
    {
        Bounds box = Bounds::Make(min, Vector3{0, 0, 0});
        box.Encapsulate(max);
        return box;
    }
};

Bounds Empty(Vector3 centre)
{
    return Bounds::Make(centre, Vector3{0, 0, 0});
}

void Visit(const Ref<Transform>& content, const Matrix4x4& toSpace, bool considerInactive,
           bool considerChildren, bool isRoot, Extent& extent)
{
    if (!content)
        return;
    if (!considerInactive && !WidgetTools::GetActive(content->get_gameObject()))
        return;
    if (!isRoot)
    {
        Ref<UIPanel> panel = content->GetComponent<UIPanel>();
        if (panel && !panel->get_enabled())
            return;
        // A clipping panel stands for everything below it.
        if (panel && panel->GetClipping() != UIPanel::Clipping::None)
        {
            extent.Fold(panel->GetWorldCorners(), &toSpace);
            return;
        }
    }
    Ref<UIWidget> widget = content->GetComponent<UIWidget>();
    if (widget && widget->get_enabled())
    {
        extent.Fold(widget->GetWorldCorners(), &toSpace);
        if (!considerChildren)
            return;
    }
    const int32_t children = content->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        Visit(content->GetChild(i), toSpace, considerInactive, true, false, extent);
}
} // namespace

Bounds WidgetMath::CalculateAbsoluteWidgetBounds(const Ref<Transform>& transform)
{
    if (!transform)
        return Empty(Vector3{0, 0, 0});
    const OrvelEngine::ArrayOf<UIWidget> widgets = transform->GetComponentsInChildren<UIWidget>(false);
    Extent extent;
    if (widgets)
        for (uint32_t i = 0; i < widgets->Length(); ++i)
            if (const Ref<UIWidget>& widget = (*widgets)[i]; widget && widget->get_enabled())
                extent.Fold(widget->GetWorldCorners(), nullptr);
    return extent.found ? extent.Box() : Empty(transform->get_position());
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(const Ref<Transform>& transform)
{
    return CalculateRelativeWidgetBounds(transform, transform, false, true);
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(const Ref<Transform>& transform, bool considerInactive)
{
    return CalculateRelativeWidgetBounds(transform, transform, considerInactive, true);
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(const Ref<Transform>& relativeTo,
                                                 const Ref<Transform>& content)
{
    return CalculateRelativeWidgetBounds(relativeTo, content, false, true);
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(const Ref<Transform>& relativeTo,
                                                 const Ref<Transform>& content, bool considerInactive,
                                                 bool considerChildren)
{
    if (!content || !relativeTo)
        return Empty(Vector3{0, 0, 0});
    Extent extent;
    Visit(content, relativeTo->get_worldToLocalMatrix(), considerInactive, considerChildren, true, extent);
    return extent.found ? extent.Box() : Empty(Vector3{0, 0, 0});
}
} // namespace WidgetKit
