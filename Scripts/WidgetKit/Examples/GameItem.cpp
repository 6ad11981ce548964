/*
 * Builds items from templates and derives their name, colour and stats from quality and level. An
 * item is described by its template's id, a quality and a level; GetBaseItem resolves the id
 * through ItemDatabase and keeps the result, from which GetName and CalculateStats work. Without a
 * template the first returns null and the second an empty list. QualityIndex screens the quality
 * before a table is read, so values outside 0 to 11 get a fallback.
 */
#include "Scripts/WidgetKit/Examples/GameItem.h"

#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using calvex::Ref;
using OrvelEngine::Color;

namespace WidgetKit
{
namespace
{
// Indexed by quality. Factor 0 (Broken) brings each amount to 0, so CalculateStats returns an
// empty list; -1 (Cursed) flips the sign of the amounts.
constexpr std::array<float, GameItem::kQualityCount> kQualityFactors = {
    0.0f, -1.0f, 0.25f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f};

// Unpacks 0xRRGGBB with alpha 1: 0xFF9000 gives 1.0, 144 / 255 = 0.565 and 0.0.
Color Hex(uint32_t rgb)
{
    return Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                 1.0f};
}

// The enum can hold any int32, so 12 or a negative value becomes -1, which callers must test
// before indexing.
int32_t QualityIndex(GameItem::Quality quality)
{
    const auto index = static_cast<int32_t>(quality);
    return index >= 0 && index < GameItem::kQualityCount ? index : -1;
}
} // namespace

void GameItem::Reflect(calvex::ClassBuilder<GameItem>& r)
{
    using calvex::FA::Public;
    r.Field("baseItemID", &GameItem::baseItemID, Public);
    r.Field("quality", &GameItem::quality, Public);
    r.Field("itemLevel", &GameItem::itemLevel, Public);
    r.Field("mBaseItem", &GameItem::cachedBaseItem, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &GameItem::CtorWithId);
    r.Method(".ctor", &GameItem::CtorWithTemplate);
    r.Method<&GameItem::GetBaseItem>("get_baseItem");
    r.Method<&GameItem::GetName>("get_name");
    r.Method<&GameItem::CalculateStats>("CalculateStats");
}

void GameItem::Ctor()
{
    quality = Quality::Sturdy;
    itemLevel = 1;
}

void GameItem::CtorWithId(int32_t id)
{
    Ctor();
    baseItemID = id;
}

void GameItem::CtorWithTemplate(int32_t id, Ref<BaseItem> template_)
{
    CtorWithId(id);
    // A null template leaves the cache empty, and GetBaseItem then looks it up by id.
    cachedBaseItem = template_;
}

Ref<GameItem> GameItem::Make(int32_t id, const Ref<BaseItem>& template_)
{
    Ref<GameItem> item = calvex::New<GameItem>();
    item->CtorWithTemplate(id, template_);
    return item;
}

// template_ must not be null, as its level range is read here. The random bounds are inclusive,
// hence kQualityCount - 1 = 11 as the top quality.
Ref<GameItem> GameItem::MakeRandom(int32_t id, const Ref<BaseItem>& template_)
{
    Ref<GameItem> item = Make(id, template_);
    item->quality = static_cast<Quality>(WidgetTools::RandomInclusive(0, kQualityCount - 1));
    item->itemLevel = WidgetTools::RandomInclusive(template_->minItemLevel, template_->maxItemLevel);
    return item;
}

Ref<BaseItem> GameItem::GetBaseItem()
{
    // Only a found template is kept; a failed lookup is tried again at the next call. Once kept,
    // the template is no longer checked against baseItemID.
    if (cachedBaseItem.IsNull())
        cachedBaseItem = ItemDatabase::FindByID(baseItemID);
    return cachedBaseItem;
}

Ref<calvex::String> GameItem::GetName()
{
    Ref<BaseItem> base = GetBaseItem();
    if (base.IsNull())
        return {};
    const int32_t index = QualityIndex(quality);
    // Quality 3 with a template named Sword gives "Worn Sword"; an unknown quality shows its
    // number, as in "12 Sword".
    std::string text = index < 0 ? std::to_string(static_cast<int32_t>(quality)) : kQualityNames[index];
    text += kItemSeparator;
    if (!base->name.IsNull())
        text += base->name->ToUtf8();
    return calvex::NewString(text);
}

float GameItem::GetStatMultiplier() const
{
    const int32_t index = QualityIndex(quality);
    if (index < 0)
        return 0.0f;
    // Level 50 is the neutral point, giving 1 before the quality factor. Level 25 gives 0.5 +
    // (0.25 - 0.5) x 0.5 = 0.375, and level 100 gives 2 + (4 - 2) x 0.5 = 3.
    const float level = static_cast<float>(itemLevel) / 50.0f;
    const float lerped = level + (level * level - level) * 0.5f;
    return kQualityFactors[index] * lerped;
}

Color GameItem::GetColor() const
{
    static const std::array<Color, kQualityCount> colours = {Color{0.4f, 0.2f, 0.2f, 1.0f},
                                                             Color{1.0f, 0.0f, 0.0f, 1.0f},
                                                             Color{0.4f, 0.4f, 0.4f, 1.0f},
                                                             Color{0.7f, 0.7f, 0.7f, 1.0f},
                                                             Color{1.0f, 1.0f, 1.0f, 1.0f},
                                                             Hex(0xE0FFBE),
                                                             Hex(0x93D749),
                                                             Hex(0x4EFF00),
                                                             Hex(0x00BAFF),
                                                             Hex(0x7376FD),
                                                             Hex(0x9600FF),
                                                             Hex(0xFF9000)};
    const int32_t index = QualityIndex(quality);
    return index < 0 ? Color{1.0f, 1.0f, 1.0f, 1.0f} : colours[index];
}

Ref<calvex::List<Ref<ItemStat>>> GameItem::CalculateStats()
{
    Ref<calvex::List<Ref<ItemStat>>> result = calvex::List<Ref<ItemStat>>::New();
    Ref<BaseItem> base = GetBaseItem();
    if (base.IsNull() || base->stats.IsNull())
        return result;
    const float multiplier = GetStatMultiplier();
    // Holds stats made for this result, so adding amounts together does not change the template's
    // own.
    std::vector<Ref<ItemStat>> merged;
    for (int32_t i = 0; i < base->stats->Count(); ++i)
    {
        const Ref<ItemStat>& stat = base->stats->At(i);
        if (stat.IsNull())
            continue;
        // Halves to even, saturating at the int range.
        const int32_t amount = OrvelEngine::Mathf::RoundToInt(multiplier * static_cast<float>(stat->amount));
        // Rounding comes before merging: at multiplier 0.375 two stats of amount 1 each round to 0
        // and vanish, though their sum of 0.75 would round to 1.
        if (amount == 0)
            continue;
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const Ref<ItemStat>& s)
                                 { return s->id == stat->id && s->modifier == stat->modifier; });
        if (same != merged.end())
            // Wraps as the runtime's integer addition does.
            (*same)->amount =
                static_cast<int32_t>(static_cast<uint32_t>((*same)->amount) + static_cast<uint32_t>(amount));
        else
            merged.push_back(ItemStat::Make(stat->id, stat->modifier, amount));
    }
    // The stable sort keeps stats that compare equal in the order the template first lists them.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Ref<ItemStat>& a, const Ref<ItemStat>& b)
                     { return ItemStat::CompareArmor(a, b) < 0; });
    for (const Ref<ItemStat>& stat : merged)
        result->Add(stat);
    return result;
}
} // namespace WidgetKit
