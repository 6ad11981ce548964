/*
 * Checks a list that shows its items as rows cloned from a hidden template inside a grid. SetItems
 * and AddItem give every item the next id and a row named after it, RemoveItem and Clear take the
 * rows away again, and the grid closes the gaps. Selection, tag and removal compare items by id,
 * so the ids must not repeat during the life of a list. The tests read the result from the grid's
 * children, their positions and the count of selection notices.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"

namespace
{
using calvex::Ref;
using TouchGame::ItemListView;
using TouchGame::ListItem;

int s_Notified = 0;
// A static reference would keep the item alive between tests, so it is dropped in both SetUp and
// TearDown.
Ref<ListItem> s_LastSelection;
void Selection(Ref<ListItem> item)
{
    ++s_Notified;
    s_LastSelection = item;
}
void Clicked()
{
}

// A view whose object holds the grid "Grid" (one column of 60-unit cells, inactive rows left out of the
// layout) with its template row "Row".
class ItemLists : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        s_Notified = 0;
        s_LastSelection = nullptr;
        m_View = calvex::New<RecordingView>();
        m_View->name = S("Items");
        m_View->gameObject = Object("Items");
        Ref<OrvelEngine::GameObject> gridObject = Object("Grid", m_View->gameObject);
        m_Grid = AddKit<WidgetKit::UIGrid>(gridObject, "UIGrid");
        m_Grid->arrangement = WidgetKit::UIGrid::Arrangement::Vertical;
        m_Grid->cellHeight = 60.0f;
        m_Grid->hideInactive = true;
        Object("Row", gridObject);
    }
    void TearDown() override
    {
        s_LastSelection = nullptr;
        ScreensFixture::TearDown();
    }
    Ref<ItemListView> List()
    {
        return calvex::New<ItemListView>(Ref<TouchGame::ScreenView>(m_View.Get()), S("Grid"), S("Row"));
    }
    // Makes items without id or row; the list fills in both when it takes them over.
    template <class T = FruitItem> static Ref<ItemListView::Items> Items(int count)
    {
        Ref<ItemListView::Items> items = ItemListView::Items::New();
        for (int i = 0; i < count; ++i)
            items->Add(Ref<ListItem>(calvex::New<T>().Get()));
        return items;
    }
    // Looks a row up by its object name, so a null result means the row is gone from the grid.
    Ref<OrvelEngine::Transform> Row(const char* name)
    {
        return m_Grid->get_transform()->FindChildByName(S(name));
    }

    Ref<RecordingView> m_View;
    Ref<WidgetKit::UIGrid> m_Grid;
};

TEST_F(ItemLists, RowsFollowTheVisibleCountAndIdsContinue)
{
    Ref<ItemListView> list = List();
    EXPECT_FALSE(Row("Row")->get_gameObject()->get_activeSelf()) << "the template is kept hidden";
    struct Case
    {
        int count;
        int visible;
        int firstId;
        std::vector<bool> active;
    };
    // The second field limits the rows shown: 3 of 5 leaves the last two inactive, and 0 means no
    // limit. The second case starts at id 5 because Clear empties the list but keeps the id
    // counter.
    const Case cases[] = {{5, 3, 0, {true, true, true, false, false}},
                          {5, 0, 5, {true, true, true, true, true}}};
    for (const Case& c : cases)
    {
        list->Clear();
        Ref<ItemListView::Items> items = Items(c.count);
        list->SetItems(items, c.visible);
        EXPECT_EQ(list->get_VisibleCount(), c.visible);
        for (int i = 0; i < c.count; ++i)
        {
            const std::string name = "Row_" + std::to_string(c.firstId + i);
            Ref<OrvelEngine::Transform> row = Row(name.c_str());
            ASSERT_FALSE(row.IsNull()) << name;
            EXPECT_EQ(items->At(i)->id, c.firstId + i);
            EXPECT_EQ(items->At(i)->view.Get(), row.Get());
            EXPECT_EQ(row->get_gameObject()->get_activeSelf(), c.active[static_cast<size_t>(i)]) << name;
            if (c.active[static_cast<size_t>(i)])
            {
                // Rows stack downwards in 60-unit cells, so the third one sits at -120. Hidden
                // rows take no part in the layout and are not checked.
                EXPECT_EQ(row->get_localPosition().y, -60.0f * static_cast<float>(i)) << name;
            }
        }
    }
    // Two rounds of five items used the ids 0 to 9.
    EXPECT_EQ(list->nextId, 10);
    list->SetItems(ItemListView::Items::New(), 2);
    EXPECT_EQ(list->get_VisibleCount(), 0) << "an empty list changes nothing";
}

TEST_F(ItemLists, RemovingTheSelectedItemNotifiesOnceAndTheRowsCloseUp)
{
    Ref<ItemListView> list = List();
    list->AddSelectionHandler(ItemListView::SelectionHandler::Bind<&Selection>());
    Ref<ItemListView::Items> items = Items(4);
    list->SetItems(items, 0);
    list->set_Selected(items->At(2));
    // The tag refers to the same item as the selection, so the removal below has to clear both.
    list->set_Tag(items->At(2));
    EXPECT_EQ(s_Notified, 1);
    // Another class of the same id is the same item.
    Ref<StoneItem> stone = calvex::New<StoneItem>();
    // The stone takes the id and row of the fruit at index 2 without ever having been in the list.
    stone->id = 2;
    stone->view = items->At(2)->view;
    list->RemoveItem(Ref<ListItem>(stone.Get()));
    EXPECT_EQ(s_Notified, 2);
    EXPECT_TRUE(s_LastSelection.IsNull());
    EXPECT_TRUE(list->get_Tag().IsNull());
    // The fruit left although the stone was passed in: the rows for ids 0, 1 and 3 remain, and
    // Row_3 is now third at 2 * -60 = -120.
    EXPECT_EQ(list->items->Count(), 3);
    EXPECT_TRUE(Row("Row_2").IsNull());
    EXPECT_EQ(Row("Row_3")->get_localPosition().y, -120.0f) << "moved up one cell";
    list->RemoveItem(items->At(0));
    EXPECT_EQ(s_Notified, 2) << "not the selection: no notice";
    // The list holds the ids 1 and 3 here. The new item gets 4 rather than a freed id and lands
    // third, again at -120.
    list->AddItem(Ref<ListItem>(calvex::New<FruitItem>().Get()));
    EXPECT_EQ(list->items->At(2)->id, 4);
    EXPECT_EQ(Row("Row_4")->get_localPosition().y, -120.0f);
    list->Clear();
    // The fruit with id 2 is not in this sum, since it was removed through the stone.
    EXPECT_EQ(FruitItem::removed, 1 + 3) << "the fruit removed alone, then the three cleared";
    EXPECT_EQ(m_Grid->get_transform()->get_childCount(), 1) << "only the template is left";
}

TEST_F(ItemLists, EqualityIsByIdAcrossClassesAndRowButtonsNeedACallback)
{
    Ref<FruitItem> fruit = calvex::New<FruitItem>();
    Ref<StoneItem> stone = calvex::New<StoneItem>();
    // Ids are set by hand because these items never join a list. The id also serves as the hash
    // code, which keeps equal items equal in hash.
    fruit->id = stone->id = 7;
    EXPECT_TRUE(fruit->Equals(Ref<calvex::MObject>(stone.Get())));
    EXPECT_EQ(fruit->GetHashCode(), 7);
    stone->id = 8;
    EXPECT_FALSE(fruit->Equals(Ref<calvex::MObject>(stone.Get())));
    // An object that is no list item is unequal, even when its text looks like an id.
    EXPECT_FALSE(fruit->Equals(Ref<calvex::MObject>(calvex::String::FromUtf8("7").Get())));

    Ref<WidgetKit::UIButton> button = AddKit<WidgetKit::UIButton>(Object("Buy"), "UIButton");
    const int32_t before = button->onClick->Count();
    // An empty handler is refused with false before anything on the button changes.
    EXPECT_FALSE(ListItem::SetClickHandler(Ref<OrvelEngine::Component>(button.Get()),
                                           WidgetKit::EventDelegate::Handler()));
    EXPECT_EQ(button->onClick->Count(), before) << "the button untouched";
    EXPECT_TRUE(ListItem::SetClickHandler(Ref<OrvelEngine::Component>(button.Get()),
                                          WidgetKit::EventDelegate::Handler::Bind<&Clicked>()));
    // With a real callback the button ends up with exactly one click entry.
    EXPECT_EQ(button->onClick->Count(), 1);
}

TEST_F(ItemLists, AViewWithoutTheGridIsRefusedByName)
{
    // The missing grid's name is placed between two fixed texts, so the message tells which grid
    // the view lacks.
    EXPECT_EQ(
        Raised(
            [&]
            { calvex::New<ItemListView>(Ref<TouchGame::ScreenView>(m_View.Get()), S("Table"), S("Row")); }),
        std::string("System.Exception: ") + TouchGame::kNoGridBefore + "Table" + TouchGame::kNoGridAfter);
    // A grid that exists but lacks the named template fails separately, with another exception
    // type.
    EXPECT_EQ(
        Raised(
            [&]
            { calvex::New<ItemListView>(Ref<TouchGame::ScreenView>(m_View.Get()), S("Grid"), S("Line")); }),
        "System.NullReferenceException: The grid has no template row");
}
} // namespace
