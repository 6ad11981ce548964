/*
 * Registers the item data for reflection and turns a record's type into its display name. The name
 * is looked up in the text table at each call and is not cached in the record.
 */
#include "Scripts/Game/ItemRecord.h"

#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"

namespace TouchGame
{
void ItemRecord::Reflect(calvex::ClassBuilder<ItemRecord>& r)
{
    using calvex::FA::Public;
    r.Field("label", &ItemRecord::label, Public);
    r.Field("type", &ItemRecord::type, Public);
    r.Field("spriteName", &ItemRecord::spriteName, Public);
    r.Field("note", &ItemRecord::note, Public);
    r.Field("priceText", &ItemRecord::priceText, Public);
    r.Field("description", &ItemRecord::description, Public);
    r.Field("key", &ItemRecord::key, Public);
}

calvex::Ref<calvex::String> ItemRecord::GetName() const
{
    // The lower bound is tested before the cast below, since a negative type converted to size_t
    // would become a huge index.
    if (type < 0 || type >= static_cast<int32_t>(kItemNameKeys.size()))
        return calvex::NewString(std::u16string_view());
    return TextTable::GetInstance()->GetText(
        calvex::String::FromUtf8(kItemNameKeys[static_cast<size_t>(type)]));
}

void ItemCatalog::Reflect(calvex::ClassBuilder<ItemCatalog>& r)
{
    r.Field("records", &ItemCatalog::records, calvex::FA::Public);
}
} // namespace TouchGame
