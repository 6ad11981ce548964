#pragma once

#include "Scripts/WidgetKit/Examples/BaseItem.h"

namespace WidgetKit
{
// An item made from a template (by full id: database id << 16 | id within it), with a quality
// grade and a level that scale the template's stats. The template is looked up once found.
class GameItem : public calvex::MObject
{
    CALVEX_CLASS(GameItem, calvex::MObject);

public:
    // 0 to 11, worst first; 1 turns every stat negative.
    enum class Quality : int32_t
    {
        Broken = 0,
        Cursed = 1,
        Damaged = 2,
        Worn = 3,
        Sturdy = 4,
        Polished = 5,
        Improved = 6,
        Crafted = 7,
        Superior = 8,
        Enchanted = 9,
        Epic = 10,
        Legendary = 11,
    };
    static constexpr int32_t kQualityCount = 12;

    int32_t baseItemID;
    Quality quality;
    int32_t itemLevel;
    calvex::Ref<BaseItem> cachedBaseItem;

    void Ctor();
    void CtorWithId(int32_t id);
    void CtorWithTemplate(int32_t id, calvex::Ref<BaseItem> template_);
    static calvex::Ref<GameItem> Make(int32_t id, const calvex::Ref<BaseItem>& template_ = {});
    // An item of the template with a random quality and a level in its range.
    static calvex::Ref<GameItem> MakeRandom(int32_t id, const calvex::Ref<BaseItem>& template_);

    calvex::Ref<BaseItem> GetBaseItem();
    // Null without a template: else the quality's name, a separator and the template's name.
    calvex::Ref<calvex::String> GetName();
    // q(quality) x lerp(L, L^2, 0.5), L = level / 50; 0 for an unknown quality.
    float GetStatMultiplier() const;
    OrvelEngine::Color GetColor() const;
    // The template's stats scaled and rounded (halves to even), zero amounts left out, equal
    // identifier and modifier merged, armour first.
    calvex::Ref<calvex::List<calvex::Ref<ItemStat>>> CalculateStats();
};
} // namespace WidgetKit
