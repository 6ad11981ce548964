#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Examples/BaseItem.h"

namespace WidgetKit
{
// A place on a character where the model of the item equipped in its slot is shown.
class ItemAttachmentPoint : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemAttachmentPoint, OrvelEngine::MonoBehaviour);

public:
    BaseItem::Slot slot;
    calvex::Ref<OrvelEngine::GameObject> prefab;
    calvex::Ref<OrvelEngine::GameObject> child;

    // Shows a copy of the prefab here (nothing for null) and returns it; the same prefab again
    // keeps the copy it has.
    calvex::Ref<OrvelEngine::GameObject> Attach(const calvex::Ref<OrvelEngine::GameObject>& newPrefab);
};
} // namespace WidgetKit
