#pragma once

#include "Platform/Calvex/Array.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>
#include <string>

namespace WidgetKit
{
class Equipment;
class UIItemStorage;
} // namespace WidgetKit

namespace Widgets
{
// The inventory scene's session (Samples/Widgets/input.txt): at Start it
// puts the database's items, by their identifiers in storedItems, into the
// storage's first slots (sturdy, level 50); it logs "inventory: frame: what"
// lines with frames counted from its Awake
// (Samples/Widgets/expected-inventory.txt): at each of probeFrames the
// storage's items, the equipment's, the item in hand and the cursor's sprite,
// and every item that
// comes into the equipment with its computed stats. At lastFrame it loads
// nextScene.
class InventoryLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(InventoryLog, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UIItemStorage> storage;
    calvex::Ref<WidgetKit::Equipment> equipment;
    calvex::Ref<calvex::Array<int32_t>> storedItems;
    calvex::Ref<calvex::Array<int32_t>> probeFrames;
    int32_t lastFrame;
    calvex::Ref<calvex::String> nextScene;

    void Ctor();
    void Awake();
    void Start();
    void Update();

private:
    // The base item of each equipment slot as last seen (-1: empty), to log what comes in.
    int32_t m_Equipped[8];

    void Probe(int32_t frame);
    void LogEquipped(int32_t frame);
};
} // namespace Widgets
