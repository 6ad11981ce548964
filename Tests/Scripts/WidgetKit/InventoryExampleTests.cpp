/*
 * Checks the inventory example on a small scene: item ids, scaled and merged stats, equipping,
 * drag and drop, and the layout and bounds of a storage. Before each test the fixture builds two
 * databases whose items the tests reach by full id, with the database number above the low 16
 * bits, or by position in the list. Items are mostly compared by pointer, so a check passes for
 * that very instance and not for an equal one. The item being dragged is a static shared by the
 * slots, so it is cleared both before and after each test.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Examples/Equipment.h"
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"
#include "Scripts/WidgetKit/Examples/UIEquipmentSlot.h"
#include "Scripts/WidgetKit/Examples/UIItemStorage.h"
#include "Scripts/WidgetKit/Examples/UIStorageSlot.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::BaseItem;
using WidgetKit::GameItem;
using WidgetKit::ItemDatabase;
using WidgetKit::ItemStat;
using Id = ItemStat::Identifier;
using Mod = ItemStat::Modifier;

// One stat as plain values, so that EXPECT_EQ can compare whole lists by content and order.
struct StatLine
{
    Id id;
    Mod modifier;
    int32_t amount;
    bool operator==(const StatLine& o) const
    {
        return id == o.id && modifier == o.modifier && amount == o.amount;
    }
};

// Keeps the order of the list, so comparing the result also checks how the stats were sorted.
std::vector<StatLine> Lines(const Ref<calvex::List<Ref<ItemStat>>>& stats)
{
    std::vector<StatLine> lines;
    for (int32_t i = 0; i < stats->Count(); ++i)
        lines.push_back({stats->At(i)->id, stats->At(i)->modifier, stats->At(i)->amount});
    return lines;
}

// The name follows from the id: 5 gives "Item 5", which the look-ups by name and the GetName check
// rely on. The template belongs to no database until it is added to one.
Ref<BaseItem> Template(int32_t id16, BaseItem::Slot slot, std::vector<StatLine> stats)
{
    Ref<BaseItem> item = calvex::New<BaseItem>();
    item->id16 = id16;
    item->name = calvex::NewString("Item " + std::to_string(id16));
    item->slot = slot;
    for (const StatLine& s : stats)
        item->stats->Add(ItemStat::Make(s.id, s.modifier, s.amount));
    return item;
}

// The template is passed in directly along with id 0, so it need not be held by a database; the
// templates with id 7 used below are in neither.
Ref<GameItem> Made(const Ref<BaseItem>& base, GameItem::Quality quality, int32_t level)
{
    Ref<GameItem> item = GameItem::Make(0, base);
    item->quality = quality;
    item->itemLevel = level;
    return item;
}

// Two databases in the scene (ids 0 and 1), each with a few templates.
class Inventory : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        // Tests index these lists with At(i), so the order of the templates matters here and in
        // the second database.
        m_First = Database("First", 0,
                           {Template(5, BaseItem::Slot::Weapon, {}), Template(1, BaseItem::Slot::Body, {})});
        // Two templates share id 5 on purpose: Boots comes first and must win over Trinket in a
        // look-up.
        m_Second = Database("Second", 1,
                            {Template(2, BaseItem::Slot::Shield, {}), Template(5, BaseItem::Slot::Boots, {}),
                             Template(5, BaseItem::Slot::Trinket, {})});
        // A static outlives the fixture, so an item left by an earlier test would otherwise still
        // be in hand.
        WidgetKit::UIItemSlot::draggedItem = Ref<GameItem>();
    }
    void TearDown() override
    {
        // Let go before the base tear-down, so the static does not keep an item beyond the scene
        // it came from.
        WidgetKit::UIItemSlot::draggedItem = Ref<GameItem>();
        KitSceneFixture::TearDown();
    }
    Ref<ItemDatabase> Database(const char* name, int32_t id, std::vector<Ref<BaseItem>> items)
    {
        Ref<ItemDatabase> database = AddKit<ItemDatabase>(Object(name), "ItemDatabase");
        database->databaseID = id;
        for (const Ref<BaseItem>& item : items)
            database->items->Add(item);
        return database;
    }

    Ref<ItemDatabase> m_First;
    Ref<ItemDatabase> m_Second;
};

TEST_F(Inventory, AFullIdSplitsIntoDatabaseAndItemAndTheFirstMatchWins)
{
    // 65541 is 1 x 65536 + 5, so the high part picks database 1 and the low part item 5.
    EXPECT_EQ(ItemDatabase::FindByID(65541).Get(), m_Second->items->At(1).Get()) << "database 1, item 5";
    EXPECT_EQ(ItemDatabase::FindByID(5).Get(), m_First->items->At(0).Get()) << "database 0, item 5";
    EXPECT_TRUE(ItemDatabase::FindByID(3 << 16 | 5).IsNull()) << "no database 3";
    EXPECT_TRUE(ItemDatabase::FindByID(65536 | 9).IsNull()) << "no item 9 in database 1";
    // The reverse direction: database 1 and item 2 give 1 x 65536 + 2 = 65538.
    EXPECT_EQ(ItemDatabase::FindItemID(m_Second->items->At(0)), 65538);
    // The search goes by instance: this template has the id and slot of one in the first database,
    // yet the answer is -1.
    EXPECT_EQ(ItemDatabase::FindItemID(Template(5, BaseItem::Slot::Weapon, {})), -1) << "equal but not held";
    EXPECT_EQ(ItemDatabase::FindByName(calvex::NewString("Item 1")).Get(), m_First->items->At(1).Get());
    EXPECT_TRUE(ItemDatabase::FindByName(calvex::NewString("item 1")).IsNull()) << "ordinal";
    // A disabled database drops out of every look-up.
    m_Second->set_enabled(false);
    EXPECT_TRUE(ItemDatabase::FindByID(65541).IsNull());
    m_Second->set_enabled(true);
    EXPECT_FALSE(ItemDatabase::FindByID(65541).IsNull());
}

TEST_F(Inventory, QualityAndLevelScaleEveryStat)
{
    const std::vector<StatLine> stats = {{Id::Strength, Mod::Added, 100}, {Id::Health, Mod::Percent, 40}};
    const Ref<BaseItem> base = Template(7, BaseItem::Slot::Body, stats);
    struct Case
    {
        GameItem::Quality quality;
        int32_t level;
        float multiplier;
        std::vector<StatLine> expected;
    };
    // At level 50 the level factor is 1, since L = 50 / 50 and (1 + 1) / 2 = 1, which leaves the
    // factor of the quality alone. A legendary item at level 1 gets 3 x 0.0102 = 0.0306, so 100
    // becomes 3 and 40 becomes 1. Stats that round to 0 are dropped, hence the empty lists where
    // the multiplier is 0, as it also is for the quality value 12.
    const Case cases[] = {
        {GameItem::Quality::Sturdy, 50, 1.0f, stats},
        {GameItem::Quality::Legendary,
         50,
         3.0f,
         {{Id::Strength, Mod::Added, 300}, {Id::Health, Mod::Percent, 120}}},
        {GameItem::Quality::Cursed,
         50,
         -1.0f,
         {{Id::Strength, Mod::Added, -100}, {Id::Health, Mod::Percent, -40}}},
        {GameItem::Quality::Broken, 50, 0.0f, {}},
        // Level 1: L = 0.02, (L + L^2) / 2 = 0.0102; 100 x 0.0102 rounds to 1, 40 x 0.0102 to 0 (left out).
        {GameItem::Quality::Sturdy, 1, 0.0102f, {{Id::Strength, Mod::Added, 1}}},
        {GameItem::Quality::Legendary,
         1,
         3.0f * 0.0102f,
         {{Id::Strength, Mod::Added, 3}, {Id::Health, Mod::Percent, 1}}},
        {static_cast<GameItem::Quality>(12), 50, 0.0f, {}},
    };
    for (const Case& c : cases)
    {
        Ref<GameItem> item = Made(base, c.quality, c.level);
        SCOPED_TRACE(std::to_string(static_cast<int32_t>(c.quality)) + " at level " +
                     std::to_string(c.level));
        EXPECT_NEAR(item->GetStatMultiplier(), c.multiplier, 1e-6f);
        EXPECT_EQ(Lines(item->CalculateStats()), c.expected);
    }
    EXPECT_EQ(Made(base, GameItem::Quality::Sturdy, 50)->GetName()->ToUtf8(), "Sturdy Item 7");
    // Id 12345 means item 12345 of database 0, which holds only items 5 and 1, so the name is null
    // instead of a quality with nothing after it.
    EXPECT_TRUE(GameItem::Make(12345)->GetName().IsNull()) << "no template";
    const OrvelEngine::Color crafted = Made(base, GameItem::Quality::Crafted, 1)->GetColor();
    EXPECT_FLOAT_EQ(crafted.r, 0x4E / 255.0f);
    EXPECT_FLOAT_EQ(crafted.g, 1.0f);
    EXPECT_FLOAT_EQ(crafted.b, 0.0f);
}

TEST_F(Inventory, StatsMergeByIdentifierAndModifierAndArmourComesFirst)
{
    const Ref<BaseItem> base = Template(7, BaseItem::Slot::Body,
                                        {{Id::Mana, Mod::Added, -4},
                                         {Id::Strength, Mod::Percent, 3},
                                         {Id::Damage, Mod::Added, 10},
                                         {Id::Strength, Mod::Added, 2},
                                         {Id::Strength, Mod::Added, 5},
                                         {Id::Armor, Mod::Percent, -1},
                                         {Id::Agility, Mod::Added, -6}});
    // The two added Strength stats sum to 2 + 5 = 7, while the percent one stays a line of its own
    // behind them. Armor leads even with a negative amount and Damage follows; the negative
    // Agility and Mana come after the positive Strength lines.
    const std::vector<StatLine> expected = {
        {Id::Armor, Mod::Percent, -1},   {Id::Damage, Mod::Added, 10},  {Id::Strength, Mod::Added, 7},
        {Id::Strength, Mod::Percent, 3}, {Id::Agility, Mod::Added, -6}, {Id::Mana, Mod::Added, -4},
    };
    // Sturdy at level 50 has multiplier 1, so the amounts show merging and sorting alone.
    EXPECT_EQ(Lines(Made(base, GameItem::Quality::Sturdy, 50)->CalculateStats()), expected);
}

TEST_F(Inventory, EquippingTakesOnlyItemsOfTheSlotAndGivesBackThePrevious)
{
    Ref<WidgetKit::Equipment> equipment = AddKit<WidgetKit::Equipment>(Object("Hero"), "Equipment");
    // Two instances of one template, so the pointer checks can tell which of them is worn.
    Ref<GameItem> sword = GameItem::Make(5);
    Ref<GameItem> otherSword = GameItem::Make(5);
    Ref<GameItem> boots = GameItem::Make(65541);
    // There is no database 9, so this item has no template and therefore no slot to go to.
    Ref<GameItem> unknown = GameItem::Make(9 << 16);
    EXPECT_TRUE(equipment->GetItem(BaseItem::Slot::Weapon).IsNull()) << "nothing before the first equip";
    // A null result means the item was placed and the slot had been empty.
    EXPECT_TRUE(equipment->Equip(sword).IsNull());
    EXPECT_EQ(equipment->Equip(otherSword).Get(), sword.Get()) << "the previous item comes back";
    // A refusal returns the very item that was passed in, so the caller still holds it and nothing
    // is lost.
    EXPECT_EQ(equipment->Replace(BaseItem::Slot::Weapon, boots).Get(), boots.Get())
        << "wrong slot is refused";
    EXPECT_EQ(equipment->Replace(BaseItem::Slot::None, boots).Get(), boots.Get());
    EXPECT_EQ(equipment->Equip(unknown).Get(), unknown.Get());
    // Each refused equip logs one message, which also carries the item's id, here 589824.
    EXPECT_EQ(LogsContaining("no body slot").size(), 1u);
    EXPECT_EQ(LogsContaining(std::to_string(9 << 16)).size(), 1u);
    // Still worn after the three refusals above, which shows that they left the slot alone.
    EXPECT_TRUE(equipment->HasEquipped(otherSword));
    EXPECT_FALSE(equipment->HasEquipped(sword));
    EXPECT_TRUE(equipment->HasEquippedSlot(BaseItem::Slot::Weapon));
    EXPECT_FALSE(equipment->HasEquippedSlot(BaseItem::Slot::Boots));
    EXPECT_TRUE(equipment->GetItem(static_cast<BaseItem::Slot>(9)).IsNull());
    EXPECT_EQ(equipment->Unequip(otherSword).Get(), otherSword.Get());
    EXPECT_TRUE(equipment->GetItem(BaseItem::Slot::Weapon).IsNull());
}

TEST_F(Inventory, ADropOnTheWrongEquipmentSlotKeepsTheItemInHand)
{
    Ref<WidgetKit::Equipment> equipment = AddKit<WidgetKit::Equipment>(Object("Hero"), "Equipment");
    Ref<WidgetKit::UIEquipmentSlot> weapon =
        AddKit<WidgetKit::UIEquipmentSlot>(Object("Weapon"), "UIEquipmentSlot");
    // The widget reaches the worn item through these two fields, so both are set before the first
    // drop.
    weapon->equipment = equipment;
    weapon->slot = BaseItem::Slot::Weapon;
    Ref<GameItem> boots = GameItem::Make(65541);
    Ref<GameItem> sword = GameItem::Make(5);
    WidgetKit::UIItemSlot::draggedItem = boots;
    // The dropped object is null because the slot takes the item from draggedItem, not from the
    // argument.
    weapon->OnDrop(Ref<GameObject>());
    EXPECT_EQ(WidgetKit::UIItemSlot::draggedItem.Get(), boots.Get());
    EXPECT_TRUE(equipment->GetItem(BaseItem::Slot::Weapon).IsNull());
    WidgetKit::UIItemSlot::draggedItem = sword;
    weapon->OnDrop(Ref<GameObject>());
    EXPECT_TRUE(WidgetKit::UIItemSlot::draggedItem.IsNull()) << "placed in the empty slot";
    EXPECT_EQ(equipment->GetItem(BaseItem::Slot::Weapon).Get(), sword.Get());
    RunFrame();
    // The hand is empty at this point, so the click moves the worn item into it and leaves the
    // slot empty.
    weapon->OnClick();
    EXPECT_EQ(WidgetKit::UIItemSlot::draggedItem.Get(), sword.Get()) << "a click takes it out again";
    EXPECT_TRUE(equipment->GetItem(BaseItem::Slot::Weapon).IsNull());
}

TEST_F(Inventory, AStorageLaysOutOneSlotPerItemRowByRow)
{
    struct Case
    {
        int32_t items, rows, columns;
        std::vector<std::pair<float, float>> positions;
        float width, height;
    };
    // Cells are 128 apart: column c lies at x = 74 + 128c and row r at y = -74 - 128r, so the
    // fourth column is at 74 + 384 = 458. The background measures 128 per used column and row plus
    // 20: 4 x 128 + 20 = 532 by 2 x 128 + 20 = 276, counting the two rows filled and not the four
    // allowed. In the second case 1 x 3 cells cut eight items down to three slots.
    const Case cases[] = {
        {8,
         4,
         4,
         {{74, -74}, {202, -74}, {330, -74}, {458, -74}, {74, -202}, {202, -202}, {330, -202}, {458, -202}},
         532,
         276},
        {8, 1, 3, {{74, -74}, {202, -74}, {330, -74}}, 404, 148},
        {0, 4, 4, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.items) + " items in " + std::to_string(c.rows) + " x " +
                     std::to_string(c.columns));
        Ref<GameObject> slotTemplate = Object("Slot Template");
        AddKit<WidgetKit::UIStorageSlot>(slotTemplate, "UIStorageSlot");
        Ref<GameObject> background = Object("Background");
        Ref<GameObject> root = Object("Storage");
        // Held inactive so that the component does not wake before its limits, template and
        // background are set; activating the root below starts it with the values of this case.
        root->SetActive(false);
        Ref<WidgetKit::UIItemStorage> storage = AddKit<WidgetKit::UIItemStorage>(root, "UIItemStorage");
        storage->maxItemCount = c.items;
        storage->maxRows = c.rows;
        storage->maxColumns = c.columns;
        storage->template_ = slotTemplate;
        storage->background = AddKit<WidgetKit::UIWidget>(background, "UIWidget");
        root->SetActive(true);
        RunFrame();
        Ref<OrvelEngine::Transform> transform = root->get_transform();
        // Must be an ASSERT, because the loop below uses the child index to read c.positions.
        ASSERT_EQ(transform->get_childCount(), static_cast<int32_t>(c.positions.size()));
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
        {
            Ref<OrvelEngine::Transform> child = transform->GetChild(i);
            EXPECT_EQ(child->get_localPosition().x, c.positions[i].first) << i;
            EXPECT_EQ(child->get_localPosition().y, c.positions[i].second) << i;
            Ref<WidgetKit::UIStorageSlot> slot = child->GetComponent<WidgetKit::UIStorageSlot>();
            // Each slot made from the template has to point back to this storage and carry its own
            // index, which matches the child order.
            EXPECT_EQ(slot->storage.Get(), storage.Get());
            EXPECT_EQ(slot->slot, i);
        }
        EXPECT_EQ(background->get_transform()->get_localScale().x, c.width);
        EXPECT_EQ(background->get_transform()->get_localScale().y, c.height);
    }
}

TEST_F(Inventory, AStorageKeepsItsEntriesWithinItsCount)
{
    Ref<WidgetKit::UIItemStorage> storage =
        AddKit<WidgetKit::UIItemStorage>(Object("Storage"), "UIItemStorage");
    Ref<GameItem> item = GameItem::Make(5);
    EXPECT_TRUE(storage->GetItem(3).IsNull());
    // Indexes run from 0 to 7 here, so 8 is the first one refused, and the item comes back as it
    // does for -1.
    EXPECT_EQ(storage->Replace(8, item).Get(), item.Get()) << "beyond maxItemCount";
    EXPECT_EQ(storage->Replace(-1, item).Get(), item.Get());
    EXPECT_TRUE(storage->Replace(3, item).IsNull());
    EXPECT_EQ(storage->GetItem(3).Get(), item.Get());
    // The list is filled up to the full count with empty entries, though only index 3 holds an
    // item.
    EXPECT_EQ(storage->GetItems()->Count(), 8);
    EXPECT_TRUE(storage->GetItem(100).IsNull());
    // A damaged count cannot make the list grow without end.
    storage->maxItemCount = 0x7FFFFFFF;
    // The list stops at kMaxItemCount whatever maxItemCount says, and index 5000 is past that
    // limit, so the item is handed back.
    EXPECT_EQ(storage->Replace(5000, item).Get(), item.Get());
    EXPECT_EQ(storage->GetItems()->Count(), WidgetKit::UIItemStorage::kMaxItemCount);
}
} // namespace
