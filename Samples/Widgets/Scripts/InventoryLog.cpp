/*
 * Fills the inventory scene's storage and then watches it, writing each observation through
 * WriteSessionLine. Awake fixes the frame that later lines count from, Start puts the items in,
 * and Update compares the equipment with what it saw last and takes a full snapshot at the
 * configured frames. Missing items and stats are turned into words, so a line keeps its shape when
 * slots are empty.
 */
#include "InventoryLog.h"
#include "SessionLog.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Examples/Equipment.h"
#include "Scripts/WidgetKit/Examples/UICursor.h"
#include "Scripts/WidgetKit/Examples/UIItemSlot.h"
#include "Scripts/WidgetKit/Examples/UIItemStorage.h"

#include <string_view>

using calvex::Ref;
using WidgetKit::GameItem;

namespace Widgets
{
namespace
{
// The frame count the log's frames count from: the inventory scene's first.
int32_t s_StartFrame = 0;

void Log(int32_t frame, const std::string& line)
{
    WriteSessionLine("inventory", frame, line);
}

std::string NameOf(const Ref<GameItem>& item)
{
    return item.IsNull() ? std::string("none") : item->GetName()->ToUtf8();
}

std::string Stats(const Ref<GameItem>& item)
{
    const Ref<calvex::List<Ref<WidgetKit::ItemStat>>> stats = item->CalculateStats();
    std::string line;
    // The null test sits in the loop condition, so a missing list and an empty one both end as "no
    // stats". Two entries read as "name amount, name amount%", the percent sign marking a Percent
    // modifier.
    for (int32_t i = 0; stats && i < stats->Count(); ++i)
    {
        const Ref<WidgetKit::ItemStat> stat = stats->At(i);
        line += (i == 0 ? "" : ", ") + WidgetKit::ItemStat::GetName(stat->id)->ToUtf8() + " " +
                std::to_string(stat->amount) +
                (stat->modifier == WidgetKit::ItemStat::Modifier::Percent ? "%" : "");
    }
    return line.empty() ? std::string("no stats") : line;
}
} // namespace

void InventoryLog::Reflect(calvex::ClassBuilder<InventoryLog>& r)
{
    using calvex::FA::Public;
    r.Field("storage", &InventoryLog::storage, Public);
    r.Field("equipment", &InventoryLog::equipment, Public);
    r.Field("storedItems", &InventoryLog::storedItems, Public);
    r.Field("probeFrames", &InventoryLog::probeFrames, Public);
    r.Field("lastFrame", &InventoryLog::lastFrame, Public);
    r.Field("nextScene", &InventoryLog::nextScene, Public);
    r.Method(".ctor", &InventoryLog::Ctor);
    r.Method<&InventoryLog::Awake>("Awake");
    r.Method<&InventoryLog::Start>("Start");
    r.Method<&InventoryLog::Update>("Update");
}

void InventoryLog::Ctor()
{
    lastFrame = 0;
    // -1 stands for empty, so an item already in a slot at the first Update is logged as coming
    // in, and an empty slot is not.
    for (int32_t& id : m_Equipped)
        id = -1;
    OrvelEngine::MonoBehaviour::Ctor();
}

void InventoryLog::Awake()
{
    s_StartFrame = OrvelEngine::Time::get_frameCount();
    Log(0, "session starts");
}

void InventoryLog::Start()
{
    for (uint32_t i = 0; storage && storedItems && i < storedItems->Length(); ++i)
    {
        const Ref<GameItem> item = GameItem::Make((*storedItems)[i]);
        item->itemLevel = 50;
        // Entry i goes to slot i, so the array's order decides where an item lies.
        storage->Replace(static_cast<int32_t>(i), item);
    }
}

void InventoryLog::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount() - s_StartFrame;
    // This runs before the probes, so in a shared frame the equip lines come ahead of the
    // snapshot.
    LogEquipped(frame);
    for (uint32_t i = 0; probeFrames && i < probeFrames->Length(); ++i)
        if ((*probeFrames)[i] == frame)
            Probe(frame);
    if (frame == lastFrame)
        OrvelEngine::Application::LoadScene(nextScene);
}

void InventoryLog::LogEquipped(int32_t frame)
{
    const Ref<calvex::Array<Ref<GameItem>>> items = equipment ? equipment->GetEquippedItems() : nullptr;
    // The bound of 8 is the size of m_Equipped; Probe has no such bound and lists further slots
    // too.
    for (uint32_t slot = 0; items && slot < items->Length() && slot < 8; ++slot)
    {
        const Ref<GameItem> item = (*items)[slot];
        // Items are told apart by base identifier, so swapping in another item with the same one
        // logs nothing. Taking an item out stores -1 silently, and putting it back later is logged
        // again.
        const int32_t id = item.IsNull() ? -1 : item->baseItemID;
        if (id == m_Equipped[slot])
            continue;
        m_Equipped[slot] = id;
        if (!item.IsNull())
            Log(frame, NameOf(item) + " equipped in slot " + std::to_string(slot + 1) + ": " + Stats(item));
    }
}

void InventoryLog::Probe(int32_t frame)
{
    std::string line = "storage";
    for (int32_t slot = 0; storage && slot < storage->ItemCount(); ++slot)
        line += " " + NameOf(storage->GetItem(slot));
    line += "; equipment";
    const Ref<calvex::Array<Ref<GameItem>>> items = equipment ? equipment->GetEquippedItems() : nullptr;
    for (uint32_t slot = 0; items && slot < items->Length(); ++slot)
        line += " " + NameOf((*items)[slot]);
    const Ref<WidgetKit::UICursor> cursor = WidgetKit::UICursor::instance;
    // Order matters: the sprite is read only once the cursor is known to exist, and its name below
    // only when both do.
    const bool shown = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(cursor.Get())) &&
                       OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(cursor->sprite.Get()));
    Log(frame, line + "; in hand " + NameOf(WidgetKit::UIItemSlot::draggedItem) + ", the cursor shows " +
                   (shown ? cursor->sprite->GetSpriteName()->ToUtf8() : std::string("nothing")));
}
} // namespace Widgets
