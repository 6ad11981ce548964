/*
 * Finds, shifts and renumbers the depths that order widgets and panels. BringToFront and
 * SendToBack push an object's depths far up or down through ShiftDepth, whose result tells them
 * whether panels or widgets moved, and then renumber that kind. Renumbering sorts by the current
 * depths and closes the gaps, which keeps the numbers small enough for the next jump to clear
 * them.
 */
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <algorithm>
#include <limits>
#include <vector>

using calvex::Ref;
using OrvelEngine::GameObject;

// The tools that compute, shift and renumber widget and panel depths.
namespace WidgetKit
{
namespace
{
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
// Bringing to front or sending to back moves by this much before renumbering.
constexpr int32_t kDepthJump = 1000;

// Depths near the int limits stay at them instead of wrapping around.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 2147483000 + 1000
    // gives 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, kIntMin, kIntMax));
}

// Copies the array without its null entries, and a null array gives an empty vector, so callers
// can use each element unchecked.
template <class T> std::vector<Ref<T>> Elements(const OrvelEngine::ArrayOf<T>& array)
{
    std::vector<Ref<T>> elements;
    for (uint32_t i = 0; !array.IsNull() && i < array->Length(); ++i)
        if (!(*array)[i].IsNull())
            elements.push_back((*array)[i]);
    return elements;
}

bool HasAnyCollider(const Ref<GameObject>& object)
{
    return !object->GetComponent<OrvelEngine::Collider>().IsNull() ||
           !object->GetComponent<OrvelEngine::Collider2D>().IsNull();
}
} // namespace

// The object's own widget decides alone, enabled or not. Otherwise the lowest hit depth among the
// enabled widgets below counts, and 0 is returned when there are no widgets.
int32_t WidgetTools::CalculateRaycastDepth(const Ref<GameObject>& object)
{
    Ref<UIWidget> own = object->GetComponent<UIWidget>();
    if (!own.IsNull())
        return own->GetHitDepth();
    const std::vector<Ref<UIWidget>> widgets = Elements(object->GetComponentsInChildren<UIWidget>());
    if (widgets.empty())
        return 0;
    int32_t lowest = kIntMax;
    for (const Ref<UIWidget>& widget : widgets)
        if (widget->get_enabled())
            lowest = std::min(lowest, widget->GetHitDepth());
    return lowest;
}

int32_t WidgetTools::NextDepth(const Ref<GameObject>& object, bool ignoreCollidedChildren)
{
    // Tells "no widget counted", which gives 0, from a highest depth that happens to be kIntMin.
    bool found = false;
    int32_t highest = kIntMin;
    for (const Ref<UIWidget>& widget : Elements(object->GetComponentsInChildren<UIWidget>()))
    {
        Ref<GameObject> owner = widget->get_gameObject();
        // Only the widget's own object is checked for a collider, and the starting object is
        // exempt. With depths 2, 5 and 7, the 7 on a child with a collider, the result is 6 when
        // such children are ignored and 8 otherwise.
        if (ignoreCollidedChildren && owner.Get() != object.Get() && HasAnyCollider(owner))
            continue;
        found = true;
        highest = std::max(highest, widget->GetDepth());
    }
    return found ? SaturatingAdd(highest, 1) : 0;
}

// Returns 1 when panels moved, 2 when the widget branch ran and 0 when there was nothing to shift;
// BringToFront and SendToBack choose their renumbering by it.
int32_t WidgetTools::ShiftDepth(const Ref<GameObject>& object, int32_t amount)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())))
        return 0;
    if (!object->GetComponent<UIPanel>().IsNull())
    {
        // Nested panels move by the same amount, so their order among themselves holds unless a
        // depth reaches the int limit. Widget depths stay as they are.
        for (const Ref<UIPanel>& panel : Elements(object->GetComponentsInChildren<UIPanel>(true)))
            panel->SetDepth(SaturatingAdd(panel->GetDepth(), amount));
        return 1;
    }
    Ref<UIPanel> panel = FindUpward<UIPanel>(object);
    if (panel.IsNull())
        return 0;
    // Widgets that belong to another panel nested below are left alone, since only those of the
    // nearest panel upward are being reordered.
    for (const Ref<UIWidget>& widget : Elements(object->GetComponentsInChildren<UIWidget>(true)))
        if (widget->panel.Get() == panel.Get())
            widget->SetDepth(SaturatingAdd(widget->GetDepth(), amount));
    return 2;
}

void WidgetTools::BringToFront(const Ref<GameObject>& object)
{
    // With depths 0, 1 and 2, raising the first gives 1000, and renumbering turns 1, 2, 1000 into
    // 0, 1, 2 with the raised one last.
    const int32_t shifted = ShiftDepth(object, kDepthJump);
    if (shifted == 1)
        RenumberPanelDepths();
    else if (shifted == 2)
        RenumberWidgetDepths();
}

void WidgetTools::SendToBack(const Ref<GameObject>& object)
{
    // Depths may go negative here for a moment; renumbering starts again from 0.
    const int32_t shifted = ShiftDepth(object, -kDepthJump);
    if (shifted == 1)
        RenumberPanelDepths();
    else if (shifted == 2)
        RenumberWidgetDepths();
}

void WidgetTools::RenumberDepths()
{
    RenumberWidgetDepths();
    RenumberPanelDepths();
}

void WidgetTools::RenumberWidgetDepths()
{
    RenumberWidgetDepths(FindAllOfType<UIWidget>());
}

void WidgetTools::RenumberWidgetDepths(const Ref<GameObject>& object)
{
    // Numbers this subtree from 0 by itself, without regard to the depths of widgets outside it.
    RenumberWidgetDepths(object->GetComponentsInChildren<UIWidget>());
}

void WidgetTools::RenumberWidgetDepths(const OrvelEngine::ArrayOf<UIWidget>& widgets)
{
    std::vector<Ref<UIWidget>> sorted = Elements(widgets);
    if (sorted.empty())
        return;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<UIWidget>& a, const Ref<UIWidget>& b)
                     { return UIWidget::CompareForDrawOrder(a, b) < 0; });
    // Widgets that shared a depth keep sharing one; the depths close up to 0, 1, 2, ...
    int32_t next = 0;
    int32_t current = sorted.front()->GetDepth();
    for (const Ref<UIWidget>& widget : sorted)
    {
        // Here current holds an old depth, so it must be compared before SetDepth overwrites this
        // widget's: 3, 3, 7, 1004 become 0, 0, 1, 2.
        if (widget->GetDepth() != current)
        {
            current = widget->GetDepth();
            ++next;
        }
        widget->SetDepth(next);
    }
}

void WidgetTools::RenumberPanelDepths()
{
    std::vector<Ref<UIPanel>> sorted = Elements(FindAllOfType<UIPanel>());
    if (sorted.empty())
        return;
    // Same scheme as for widgets: panels with equal depths end up with equal numbers, and the
    // stable sort keeps their found order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<UIPanel>& a, const Ref<UIPanel>& b)
                     { return UIPanel::CompareDepth(a, b) < 0; });
    int32_t next = 0;
    int32_t current = sorted.front()->GetDepth();
    for (const Ref<UIPanel>& panel : sorted)
    {
        if (panel->GetDepth() != current)
        {
            current = panel->GetDepth();
            ++next;
        }
        panel->SetDepth(next);
    }
}
} // namespace WidgetKit
