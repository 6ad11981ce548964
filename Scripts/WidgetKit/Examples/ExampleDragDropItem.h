#pragma once

#include "Scripts/WidgetKit/Controls/UIDragDropItem.h"

namespace WidgetKit
{
// A carried item that, dropped on an ExampleDragDropSurface, is consumed: a copy of prefab
// appears under the surface at the event camera's last hit point, and the item is destroyed.
// Dropped anywhere else it behaves as any drag-and-drop item.
class ExampleDragDropItem : public UIDragDropItem
{
    CALVEX_CLASS(ExampleDragDropItem, UIDragDropItem);

public:
    Ref<OrvelEngine::GameObject> prefab;

protected:
    void OnDragDropRelease(const Ref<OrvelEngine::GameObject>& surface) override;
};
} // namespace WidgetKit
