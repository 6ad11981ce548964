/*
 * Builds item stats, looks up their display texts and orders them for sorting. The two public
 * comparers differ only in which identifier they favour: both pass through Compare, which reduces
 * a stat to one integer with Key and orders by that integer alone.
 */
#include "Scripts/WidgetKit/Examples/ItemStat.h"

#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

#include <string>

namespace WidgetKit
{
namespace
{
int32_t Key(const ItemStat& stat, int32_t firstId, int32_t secondId)
{
    // For CompareArmor, added armour (6) becomes -9994 and added damage (4) -4996; a negative
    // percent armour is -9994 + 1000 + 100 = -8894, still ahead of damage. Among the other
    // identifiers sign and modifier outweigh the identifier: percent Strength (100) comes after
    // added Mana (8). An amount of 0 counts as positive.
    int32_t key = static_cast<int32_t>(stat.id);
    if (key == firstId)
        key = -10000 + firstId;
    else if (key == secondId)
        key = -5000 + secondId;
    if (stat.amount < 0)
        key += 1000;
    if (stat.modifier == ItemStat::Modifier::Percent)
        key += 100;
    return key;
}

int32_t Compare(const calvex::Ref<ItemStat>& a, const calvex::Ref<ItemStat>& b, int32_t first, int32_t second)
{
    const int32_t ka = Key(*a, first, second);
    const int32_t kb = Key(*b, first, second);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}
} // namespace

void ItemStat::Reflect(calvex::ClassBuilder<ItemStat>& r)
{
    using calvex::FA::Public;
    r.Field("id", &ItemStat::id, Public);
    r.Field("modifier", &ItemStat::modifier, Public);
    r.Field("amount", &ItemStat::amount, Public);
    r.Method("GetName", &ItemStat::GetName);
    r.Method("GetDescription", &ItemStat::GetDescription);
}

calvex::Ref<ItemStat> ItemStat::Make(Identifier id, Modifier modifier, int32_t amount)
{
    calvex::Ref<ItemStat> stat = calvex::New<ItemStat>();
    stat->id = id;
    stat->modifier = modifier;
    stat->amount = amount;
    return stat;
}

calvex::Ref<calvex::String> ItemStat::GetName(Identifier id)
{
    // The unsigned cast turns a negative identifier into a huge index, so one comparison rejects
    // both ends of the range.
    const auto index = static_cast<uint32_t>(id);
    if (index < kStatNames.size())
        return calvex::NewString(kStatNames[index]);
    return calvex::NewString(std::to_string(static_cast<int32_t>(id)));
}

calvex::Ref<calvex::String> ItemStat::GetDescription(Identifier id)
{
    const auto index = static_cast<uint32_t>(id);
    return index < kStatDescriptions.size() ? calvex::NewString(kStatDescriptions[index])
                                            : calvex::Ref<calvex::String>();
}

int32_t ItemStat::CompareArmor(const calvex::Ref<ItemStat>& a, const calvex::Ref<ItemStat>& b)
{
    return Compare(a, b, static_cast<int32_t>(Identifier::Armor), static_cast<int32_t>(Identifier::Damage));
}

int32_t ItemStat::CompareWeapon(const calvex::Ref<ItemStat>& a, const calvex::Ref<ItemStat>& b)
{
    return Compare(a, b, static_cast<int32_t>(Identifier::Damage), static_cast<int32_t>(Identifier::Armor));
}
} // namespace WidgetKit
