#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

namespace WidgetKit
{
// One stat of an item: what it raises, whether the amount adds or is a percent, and how much.
// Identifiers 0 to 8 have names and descriptions; others are named by their number.
class ItemStat : public calvex::MObject
{
    CALVEX_CLASS(ItemStat, calvex::MObject);

public:
    enum class Identifier : int32_t
    {
        Strength = 0,
        Constitution = 1,
        Agility = 2,
        Intelligence = 3,
        Damage = 4,
        Crit = 5,
        Armor = 6,
        Health = 7,
        Mana = 8,
        Other = 9,
    };
    enum class Modifier : int32_t
    {
        Added = 0,
        Percent = 1,
    };

    Identifier id;
    Modifier modifier;
    int32_t amount;

    static calvex::Ref<ItemStat> Make(Identifier id, Modifier modifier, int32_t amount);
    static calvex::Ref<calvex::String> GetName(Identifier id);
    // Null beyond the nine described identifiers.
    static calvex::Ref<calvex::String> GetDescription(Identifier id);
    // Sort orders, ascending: each puts its favoured identifier (armour, damage) first and the
    // other second; then by identifier, positive added, positive percent, negative added, negative
    // percent.
    static int32_t CompareArmor(const calvex::Ref<ItemStat>& a, const calvex::Ref<ItemStat>& b);
    static int32_t CompareWeapon(const calvex::Ref<ItemStat>& a, const calvex::Ref<ItemStat>& b);
};
} // namespace WidgetKit
