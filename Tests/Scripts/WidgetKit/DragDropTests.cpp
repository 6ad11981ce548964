/*
 * Tests picking up, carrying and dropping items: what starts a drag, which parent the item hangs
 * under meanwhile, and where it ends up. Some tests call the item's handlers directly with a
 * hand-made touch, while others send finger positions through Frame so that the event camera finds
 * the item and the surface. A drop looks for a container at or above the surface and otherwise
 * returns the item to its former parent. The drag root is static state shared by all items, so the
 * fixture clears it after each test.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/WidgetKit/Controls/UIDragDropContainer.h"
#include "Scripts/WidgetKit/Controls/UIDragDropItem.h"
#include "Scripts/WidgetKit/Controls/UIDragDropRoot.h"
#include "Scripts/WidgetKit/Controls/UIDragScrollView.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UITable.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Examples/ExampleDragDropItem.h"
#include "Scripts/WidgetKit/Examples/ExampleDragDropSurface.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using WidgetKit::UICamera;
using WidgetKit::UIDragDropContainer;
using WidgetKit::UIDragDropItem;
using WidgetKit::UIDragDropRoot;
using Restriction = WidgetKit::UIDragDropItem::Restriction;

// The phase is the second value of each touch handed to Frame, between the finger's id and its
// position.
constexpr int32_t kBegan = 0, kMoved = 1, kEnded = 3;

// An item at (0, 0) under "Home", a container "Slot" at (200, 0) with a
// child "Slot Child", and a drag root "Carry" (disabled until a test enables it).
class DragDrop : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        m_Home = Object("Home", m_RootObject);
        m_Home->set_layer(5);
        m_Item = AddKit<UIDragDropItem>(Widget("Item", 0, 0, 40, 40, 2)->get_gameObject(), "UIDragDropItem");
        m_Item->get_transform()->set_parent(m_Home->get_transform());
        Ref<GameObject> slot = Widget("Slot", 200, 0, 100, 100, 1)->get_gameObject();
        m_Container = AddKit<UIDragDropContainer>(slot, "UIDragDropContainer");
        m_SlotChild = Widget("Slot Child", 200, 0, 20, 20, 3)->get_gameObject();
        m_SlotChild->get_transform()->set_parent(slot->get_transform());
        m_Carry = Object("Carry", m_RootObject);
        m_Carry->SetActive(false);
        Frame();
        TakeEvents();
    }
    void TearDown() override
    {
        // The remembered root is static and would otherwise point into this test's scene when the
        // next test begins.
        UIDragDropRoot::root = Ref<Transform>();
        EventCameraFixture::TearDown();
    }

    // The item pressed by a touch that moved so far, then told a drag started.
    void PressAndStart(Vector2 moved) { PressAndStart(m_Item, moved); }
    // Stands in for the event camera. The touch must be current before OnPress, because the item
    // ties itself to the touch that pressed it and ignores drags from others. The distance moved
    // must be set before OnDragStart, which weighs it against the restriction.
    static void PressAndStart(const Ref<UIDragDropItem>& item, Vector2 moved)
    {
        UICamera::currentTouch = calvex::New<UICamera::PointerState>();
        UICamera::currentTouch->totalDelta = moved;
        UICamera::currentTouch->pressed = item->get_gameObject();
        item->OnPress(true);
        item->OnDragStart();
    }
    // The object is inactive when the component is added, so it is the activation that makes Carry
    // the remembered drag root.
    void EnableCarry()
    {
        AddKit<UIDragDropRoot>(m_Carry, "UIDragDropRoot");
        m_Carry->SetActive(true);
    }
    // The item must have a parent, since the result of get_parent is used without a check.
    std::string ParentOf(const Ref<UIDragDropItem>& item)
    {
        return item->get_transform()->get_parent()->get_gameObject()->get_name()->ToUtf8();
    }

    Ref<GameObject> m_Home;
    Ref<UIDragDropItem> m_Item;
    Ref<UIDragDropContainer> m_Container;
    Ref<GameObject> m_SlotChild;
    Ref<GameObject> m_Carry;
};

TEST_F(DragDrop, RestrictionDecidesWhetherAGestureStarts)
{
    struct Case
    {
        Restriction restriction;
        Vector2 moved;
        bool starts;
    };
    // A restricted item starts when the movement along its axis is at least as large as the
    // movement across it. Signs do not count and a tie is enough: for Horizontal, (5, 5) and (-6,
    // 5) start, but (3, 5) does not. PressAndHold does not start on movement, however far.
    const std::vector<Case> cases = {
        {Restriction::None, {3, 5}, true},           {Restriction::Horizontal, {3, 5}, false},
        {Restriction::Horizontal, {5, 5}, true},     {Restriction::Horizontal, {-6, 5}, true},
        {Restriction::Vertical, {5, 3}, false},      {Restriction::Vertical, {5, 5}, true},
        {Restriction::PressAndHold, {50, 0}, false},
    };
    for (const Case& c : cases)
    {
        m_Item->restriction = c.restriction;
        PressAndStart(c.moved);
        EXPECT_EQ(m_Item->IsDragging(), c.starts)
            << int(c.restriction) << " moved " << c.moved.x << ", " << c.moved.y;
        // Ends the gesture whether or not it started, so that the next case begins with an item
        // that is at home and not pressed.
        m_Item->StopDragging(Ref<GameObject>());
        m_Item->OnPress(false);
    }
}

TEST_F(DragDrop, PressAndHoldStartsAfterTheDelayWithoutMovement)
{
    m_Item->restriction = Restriction::PressAndHold;
    PressAndStart(Vector2{0, 0});
    // The time adds up over frames: nothing has happened after 0.5 s, and the drag has begun by
    // 1.1 s.
    Frame({}, 0.5);
    EXPECT_FALSE(m_Item->IsDragging());
    Frame({}, 0.6);
    EXPECT_TRUE(m_Item->IsDragging());
    EXPECT_EQ(ParentOf(m_Item), "Home");
}

TEST_F(DragDrop, ReleaseParentsToTheContainerOrSendsTheItemHome)
{
    struct Case
    {
        const char* surface; // null: released over nothing
        bool withTarget;
        const char* parent;
    };
    // "Slot Child" has no container of its own, so those rows show that the search climbs to
    // "Slot". The row with a target shows that the item goes to reparentTarget and not to the
    // container. "Home" has no container at or above it, so it counts like empty space.
    const std::vector<Case> cases = {
        {"Slot Child", false, "Slot"}, {"Slot", false, "Slot"},  {"Slot Child", true, "Target"},
        {"Home", false, "Home"},       {nullptr, false, "Home"},
    };
    Ref<GameObject> target = Object("Target", m_RootObject);
    for (const Case& c : cases)
    {
        // The previous case may have left the item in the slot, and the parent it has when picked
        // up is the one it returns to.
        m_Item->get_transform()->set_parent(m_Home->get_transform());
        m_Container->reparentTarget = c.withTarget ? target->get_transform() : m_Container->get_transform();
        PressAndStart(Vector2{10, 0});
        ASSERT_TRUE(m_Item->IsDragging());
        // Without a drag root the carried item stays under its home parent.
        EXPECT_EQ(ParentOf(m_Item), "Home");
        Ref<GameObject> surface =
            c.surface == nullptr ? Ref<GameObject>()
            : std::string(c.surface) == "Slot Child"
                ? m_SlotChild
                : (std::string(c.surface) == "Slot" ? m_Container->get_gameObject() : m_Home);
        m_Item->StopDragging(surface);
        EXPECT_EQ(ParentOf(m_Item), c.parent) << (c.surface == nullptr ? "nothing" : c.surface);
        // A dropped item lies flat in its new parent, and its collider is on again so that it can
        // be picked up once more.
        EXPECT_EQ(m_Item->get_transform()->get_localPosition().z, 0.0f);
        EXPECT_TRUE(m_Item->GetComponent<OrvelEngine::Collider>()->get_enabled());
        m_Item->OnPress(false);
    }
}

TEST_F(DragDrop, AFingerCarriesTheItemOntoTheSlot)
{
    EnableCarry();
    Frame({{1, kBegan, 0, 0}});
    Frame({{1, kMoved, 60, 0}});
    ASSERT_TRUE(m_Item->IsDragging());
    // With a drag root enabled the carried item hangs under it, unlike in the tests without one,
    // where it stays under "Home".
    EXPECT_EQ(ParentOf(m_Item), "Carry");
    // The collider is off while carried. Otherwise the item under the finger would be hit in place
    // of the slot behind it.
    EXPECT_FALSE(m_Item->GetComponent<OrvelEngine::Collider>()->get_enabled());
    Frame({{1, kMoved, 200, 0}});
    Frame({{1, kEnded, 200, 0}});
    EXPECT_FALSE(m_Item->IsDragging());
    EXPECT_EQ(ParentOf(m_Item), "Slot");
    EXPECT_TRUE(m_Item->GetComponent<OrvelEngine::Collider>()->get_enabled());
}

TEST_F(DragDrop, DragMovementIsScaledByTheRootAboveHomeAndIsOneWithoutOne)
{
    PressAndStart(Vector2{10, 0});
    const float adjustment = m_RootObject->GetComponent<WidgetKit::UIRoot>()->GetScreenPixelAdjustment();
    // The drag is multiplied by the adjustment of the UI root above "Home", on both axes and with
    // the sign kept.
    m_Item->OnDrag(Vector2{10, -4});
    EXPECT_FLOAT_EQ(m_Item->get_transform()->get_localPosition().x, 10 * adjustment);
    EXPECT_FLOAT_EQ(m_Item->get_transform()->get_localPosition().y, -4 * adjustment);

    // "Loose" has no UI root above it, so the factor is 1 and a drag of (10, -4) moves the item by
    // exactly that.
    Ref<GameObject> loose = Object("Loose");
    // The drag has to end before the item is moved to "Loose", because ending it over nothing
    // sends the item back to its old parent.
    m_Item->StopDragging(Ref<GameObject>());
    m_Item->get_transform()->set_parent(loose->get_transform());
    m_Item->get_transform()->set_localPosition(OrvelEngine::Vector3{0, 0, 0});
    m_Item->OnPress(false);
    PressAndStart(Vector2{10, 0});
    m_Item->OnDrag(Vector2{10, -4});
    EXPECT_FLOAT_EQ(m_Item->get_transform()->get_localPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(m_Item->get_transform()->get_localPosition().y, -4.0f);
    // Another finger's drag is ignored.
    UICamera::currentTouch = calvex::New<UICamera::PointerState>();
    // The drag comes with a touch other than the one that pressed the item, so x stays at 10 and
    // does not become 20.
    m_Item->OnDrag(Vector2{10, -4});
    EXPECT_FLOAT_EQ(m_Item->get_transform()->get_localPosition().x, 10.0f);
}

TEST_F(DragDrop, CloneOnDragCarriesACopyThatIsDestroyedOnRelease)
{
    EnableCarry();
    m_Item->cloneOnDrag = true;
    Frame({{1, kBegan, 0, 0}});
    Frame({{1, kMoved, 60, 0}});
    // The original neither moves nor counts as dragged. The gesture passes to the copy, which is
    // the single child of the drag root.
    EXPECT_FALSE(m_Item->IsDragging());
    EXPECT_EQ(ParentOf(m_Item), "Home");
    ASSERT_EQ(m_Carry->get_transform()->get_childCount(), 1);
    Ref<UIDragDropItem> copy = m_Carry->get_transform()->GetChild(0)->GetComponent<UIDragDropItem>();
    ASSERT_FALSE(copy.IsNull());
    EXPECT_TRUE(copy->IsDragging());
    Frame({{1, kMoved, 200, 0}});
    Frame({{1, kEnded, 200, 0}});
    // The copy's destruction gets a frame to take effect before the children are counted.
    Frame();
    EXPECT_EQ(m_Carry->get_transform()->get_childCount(), 0);
    // The copy was released over a container and still must not be added to it.
    EXPECT_EQ(m_Container->get_transform()->get_childCount(), 1); // only "Slot Child"
    EXPECT_EQ(ParentOf(m_Item), "Home");
}

TEST_F(DragDrop, AGridOrTableClosesTheGapAndLaysOutAgainAfterTheDrop)
{
    EnableCarry();
    for (const bool useTable : {false, true})
    {
        Ref<GameObject> row = Object(useTable ? "Table" : "Grid", m_RootObject);
        row->set_layer(5);
        if (useTable)
            AddKit<WidgetKit::UITable>(row, "UITable");
        else
            AddKit<WidgetKit::UIGrid>(row, "UIGrid")->cellWidth = 50;
        std::vector<Ref<UIDragDropItem>> items;
        for (const char* name : {"A", "B", "C"})
        {
            // The three widgets are created at the same place, so the different positions asserted
            // below can only come from the layout.
            Ref<GameObject> object = Widget(name, 0, -100, 40, 40, 2)->get_gameObject();
            object->get_transform()->set_parent(row->get_transform());
            items.push_back(AddKit<UIDragDropItem>(object, "UIDragDropItem"));
        }
        Frame();
        Frame();
        // Reads the position at the time of each call, so the same expression serves before,
        // during and after the drag.
        auto at = [&](int i) { return items[i]->get_transform()->get_localPosition().x; };
        const float first = at(0), second = at(1), third = at(2);
        ASSERT_LT(first, second) << useTable;
        ASSERT_LT(second, third) << useTable;

        PressAndStart(items[0], Vector2{10, 0});
        ASSERT_EQ(ParentOf(items[0]), "Carry");
        Frame();
        // Once A hangs under the drag root, the layout holds two children: B moves to the first
        // place and C to the second.
        EXPECT_FLOAT_EQ(at(1), first) << useTable;
        EXPECT_FLOAT_EQ(at(2), second) << useTable;

        items[0]->StopDragging(Ref<GameObject>());
        items[0]->OnPress(false);
        Frame();
        EXPECT_EQ(ParentOf(items[0]), row->get_name()->ToUtf8());
        EXPECT_FLOAT_EQ(at(1), first) << useTable;
        EXPECT_FLOAT_EQ(at(2), second) << useTable;
        // Going home adds A behind its siblings, so the order becomes B, C, A and A takes the
        // third place, not its old one.
        EXPECT_FLOAT_EQ(at(0), third) << useTable;
    }
}

TEST_F(DragDrop, DisablingAnotherRootKeepsTheRememberedOne)
{
    EnableCarry();
    Ref<GameObject> other = Object("Other", m_RootObject);
    AddKit<UIDragDropRoot>(other, "UIDragDropRoot");
    // The root enabled last is the remembered one, even though "Carry" is still active.
    ASSERT_EQ(UIDragDropRoot::root.Get(), other->get_transform().Get());
    // A root being disabled clears the remembered one just when it is that one itself. Otherwise
    // closing "Carry" would leave items without the root that is still active.
    m_Carry->SetActive(false);
    EXPECT_EQ(UIDragDropRoot::root.Get(), other->get_transform().Get());
    other->SetActive(false);
    EXPECT_TRUE(UIDragDropRoot::root.IsNull());
}

TEST_F(DragDrop, TheItemsDragScrollViewIsOffWhileCarriedAndOnAgainAFrameAfterTheDrop)
{
    using OrvelEngine::Vector3;
    EnableCarry();
    // A vertical list left of the item, taller than its 300 x 100 window, with a row that both
    // carries and scrolls the list.
    Ref<WidgetKit::UIPanel> list = Panel("List", 4);
    list->SetClipping(WidgetKit::UIPanel::Clipping::SoftEdge);
    list->SetBaseClipRegion(OrvelEngine::Vector4{-300.0f, 0.0f, 300.0f, 100.0f});
    Ref<WidgetKit::UIScrollView> view =
        AddKit<WidgetKit::UIScrollView>(list->get_gameObject(), "UIScrollView");
    view->movement = WidgetKit::UIScrollView::Movement::Vertical;
    // 400 units of content in a window 100 high leave room to scroll, so the list staying put
    // further down is due to the carried row and not to a lack of range.
    Widget("Tall", -300, 0, 300, 400, 1, list);
    Ref<GameObject> row = Widget("Row", -300, 0, 40, 40, 3, list)->get_gameObject();
    Ref<UIDragDropItem> item = AddKit<UIDragDropItem>(row, "UIDragDropItem");
    Ref<WidgetKit::UIDragScrollView> forwarder = AddKit<WidgetKit::UIDragScrollView>(row, "UIDragScrollView");
    Frame();
    // The scroll view was not assigned by hand: the forwarder has found the one above it by
    // itself.
    ASSERT_EQ(forwarder->scrollView.Get(), view.Get());
    const Vector3 listAt = list->get_transform()->get_localPosition();

    Frame({{1, kBegan, -300, 0}});
    // Moving 60 units straight up would suit both the item and the vertical list, and the item
    // takes the gesture.
    Frame({{1, kMoved, -300, 60}});
    ASSERT_TRUE(item->IsDragging());
    EXPECT_FALSE(forwarder->get_enabled()) << "picked up";
    Frame({{1, kMoved, -300, 120}});
    EXPECT_FLOAT_EQ(list->get_transform()->get_localPosition().y, listAt.y)
        << "the list stays while the row is carried";
    EXPECT_GT(row->get_transform()->get_position().y, 0.0f);
    Frame({{1, kEnded, -300, 120}});
    EXPECT_FALSE(item->IsDragging());
    EXPECT_EQ(ParentOf(item), "List") << "released over no container: home";
    // The forwarder comes back a frame late, so the release that ends the drag does not reach the
    // scroll view through it.
    EXPECT_FALSE(forwarder->get_enabled()) << "still off in the frame of the drop";
    Frame();
    EXPECT_TRUE(forwarder->get_enabled()) << "a frame later";
    EXPECT_FLOAT_EQ(list->get_transform()->get_localPosition().y, listAt.y);

    // A drag scroll view destroyed while its row is carried is left alone at the drop.
    row->get_transform()->set_localPosition(Vector3{-300.0f, 0.0f, 0.0f});
    Frame();
    Frame({{1, kBegan, -300, 0}});
    Frame({{1, kMoved, -300, 60}});
    ASSERT_TRUE(item->IsDragging());
    // Destroyed at once and in the middle of the drag, so at the drop the item holds a reference
    // to a component that no longer exists.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(forwarder.Get()));
    Frame({{1, kEnded, -300, 60}});
    // The forwarder would be switched on again in the frame after the drop, so that frame is run
    // as well.
    Frame();
    EXPECT_EQ(ParentOf(item), "List");
}

TEST_F(DragDrop, AnItemThatIsNotInteractableIgnoresEverything)
{
    m_Item->interactable = false;
    // The switch is tried against each way into a drag: the press and drag start handlers, a
    // direct call to StartDragging, and a finger moving through the event camera.
    PressAndStart(Vector2{10, 0});
    EXPECT_FALSE(m_Item->IsPressed());
    m_Item->StartDragging();
    EXPECT_FALSE(m_Item->IsDragging());
    Frame({{1, kBegan, 0, 0}});
    Frame({{1, kMoved, 200, 0}});
    Frame({{1, kEnded, 200, 0}});
    EXPECT_EQ(ParentOf(m_Item), "Home");
    EXPECT_FLOAT_EQ(m_Item->get_transform()->get_localPosition().x, 0.0f);
}
TEST_F(DragDrop, TheExampleItemDroppedOnASurfaceLeavesACopyOfItsPrefabAtTheHitAndIsConsumed)
{
    using OrvelEngine::Vector3;
    Ref<GameObject> prefab = Object("Flag");
    Ref<GameObject> ground = Object("Ground");
    // A scale other than 1 makes it visible that the placed copy takes its scale from the surface.
    ground->get_transform()->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    AddKit<WidgetKit::ExampleDragDropSurface>(ground, "ExampleDragDropSurface")->rotatePlacedObject = true;
    Ref<WidgetKit::ExampleDragDropItem> item = AddKit<WidgetKit::ExampleDragDropItem>(
        Widget("Seed", 0, 0, 40, 40, 4)->get_gameObject(), "ExampleDragDropItem");
    item->prefab = prefab;
    // Sets the parent the item would return to, before the first pick-up records it.
    item->get_transform()->set_parent(m_Home->get_transform());
    Ref<GameObject> seed = item->get_gameObject();
    Frame();

    // Anywhere but a surface it is an ordinary item, which goes home.
    PressAndStart(item, Vector2{10, 0});
    // "Slot Child" has no example surface, so the ordinary drop applies and the container above it
    // receives the item.
    item->StopDragging(m_SlotChild);
    EXPECT_EQ(ParentOf(item), "Slot");
    PressAndStart(item, Vector2{10, 0});
    // The drop reads the hit from these static fields, so position and normal must be in place
    // before StopDragging. The normal along z gives a rotation that is easy to work out by hand.
    UICamera::lastWorldPosition = Vector3{3.0f, 0.0f, 7.0f};
    UICamera::lastHit = OrvelEngine::RaycastHit{};
    UICamera::lastHit.m_Normal = Vector3{0.0f, 0.0f, 1.0f};
    item->StopDragging(ground);
    // The dropped item is destroyed by the drop, and a frame is run before its object is checked.
    Frame();
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(seed.Get()))) << "consumed";
    ASSERT_EQ(ground->get_transform()->get_childCount(), 1);
    Ref<Transform> placed = ground->get_transform()->GetChild(0);
    EXPECT_EQ(placed->get_localScale().x, 2.0f) << "the surface's own scale";
    EXPECT_EQ(placed->get_position().x, 3.0f);
    EXPECT_EQ(placed->get_position().z, 7.0f);
    // Facing along +z is no rotation at all, so what remains is the quarter turn about x that
    // stands the object up on the surface. The absolute dot product below accepts either sign of
    // the quaternion.
    const OrvelEngine::Quaternion standing = OrvelEngine::Quaternion::FromEulerDegrees(90.0f, 0.0f, 0.0f);
    EXPECT_NEAR(std::abs(OrvelEngine::Quaternion::Dot(placed->get_rotation(), standing)), 1.0f, 1e-5f)
        << "on the normal, turned upright";
}
} // namespace
