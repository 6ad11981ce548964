#pragma once

#include "Scripts/WidgetKit/Examples/UIItemSlot.h"

namespace WidgetKit
{
class UIItemStorage;

// A slot showing one entry of a storage; the storage sets both fields when it lays its slots out.
class UIStorageSlot : public UIItemSlot
{
    CALVEX_CLASS(UIStorageSlot, UIItemSlot);

public:
    calvex::Ref<UIItemStorage> storage;
    int32_t slot;

    calvex::Ref<GameItem> GetObservedItem() override;
    calvex::Ref<GameItem> Replace(const calvex::Ref<GameItem>& item) override;
};
} // namespace WidgetKit
