/*
 * Registers an item template's fields with the runtime, gives new templates their defaults and
 * turns a slot into display text. The registered strings are the names the runtime knows the
 * fields by, so they must stay in step with the data that uses them.
 */
#include "Scripts/WidgetKit/Examples/BaseItem.h"

#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

#include <string>

namespace WidgetKit
{
void BaseItem::Reflect(calvex::ClassBuilder<BaseItem>& r)
{
    using calvex::FA::Public;
    r.Field("id16", &BaseItem::id16, Public);
    r.Field("name", &BaseItem::name, Public);
    r.Field("description", &BaseItem::description, Public);
    r.Field("slot", &BaseItem::slot, Public);
    r.Field("minItemLevel", &BaseItem::minItemLevel, Public);
    r.Field("maxItemLevel", &BaseItem::maxItemLevel, Public);
    r.Field("stats", &BaseItem::stats, Public);
    r.Field("attachment", &BaseItem::attachment, Public);
    r.Field("color", &BaseItem::color, Public);
    r.Field("iconAtlas", &BaseItem::iconAtlas, Public);
    r.Field("iconName", &BaseItem::iconName, Public);
    r.Method(".ctor", &BaseItem::Ctor);
}

void BaseItem::Ctor()
{
    // A new template spans levels 1 to 50, has an opaque white tint and starts with an empty stats
    // list rather than a null one.
    minItemLevel = 1;
    maxItemLevel = 50;
    stats = calvex::List<calvex::Ref<ItemStat>>::New();
    color = OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    iconName = calvex::NewString(u"");
}

calvex::Ref<calvex::String> BaseItem::GetSlotName(Slot slot)
{
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, fails the
    // check and is returned as the text "-1". The name table must follow the order of the enum.
    const auto index = static_cast<uint32_t>(slot);
    if (index < kSlotNames.size())
        return calvex::NewString(kSlotNames[index]);
    return calvex::NewString(std::to_string(static_cast<int32_t>(slot)));
}
} // namespace WidgetKit
