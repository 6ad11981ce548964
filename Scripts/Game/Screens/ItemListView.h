#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/Screens/ScreenView.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace TouchGame
{
class ItemListView;

// One item of an item list: its id (unique within its list, given when added), its row, its owner list
// and free data. Items equal each other by id alone, whatever their classes (a ListItem of another
// subclass with the same id is the same item); the hash is the id's.
class ListItem : public calvex::MObject
{
    CALVEX_CLASS(ListItem, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;

    Ref<ItemListView> owner;
    int32_t id;
    Ref<calvex::MObject> data;
    Ref<OrvelEngine::Transform> view;

    virtual void OnViewCreated() {}
    virtual void OnRemoved() {}

    int32_t get_Id() const { return id; }
    void set_Id(int32_t value) { id = value; }
    Ref<calvex::MObject> get_Data() const { return data; }
    void set_Data(const Ref<calvex::MObject>& value) { data = value; }
    Ref<OrvelEngine::Transform> get_View() const { return view; }
    void set_View(const Ref<OrvelEngine::Transform>& value) { view = value; }
    void AttachView(const Ref<OrvelEngine::Transform>& value) { view = value; }
    Ref<OrvelEngine::GameObject> GetGameObject() { return view->get_gameObject(); }
    void SetOwner(const Ref<ItemListView>& list) { owner = list; }
    template <class U> Ref<U> GetOwner() const
    {
        if (owner.IsNull() || !calvex::IsInstanceOf(owner.Get(), calvex::ClassOf<U>()))
            return Ref<U>();
        return Ref<U>(static_cast<U*>(owner.Get()));
    }

    bool Equals(Ref<calvex::MObject> other);
    int32_t GetHashCode() const { return id; }
    static bool Same(const Ref<ListItem>& a, const Ref<ListItem>& b);

    // Wires a row's button: false without a callback (the button untouched), else the object tools' result.
    static bool SetClickHandler(const Ref<OrvelEngine::Component>& component,
                                const WidgetKit::EventDelegate::Handler& callback);
};

// Rows of a kit grid for a list of items: each item gets a clone of the grid's hidden template row, named
// "<template>_<id>", and the grid lays them out. Tracks a selected item (every assignment notified) and a
// second remembered one, both cleared when their item is removed. Rows are made under the list's lock and
// ids counted up atomically. Main thread only.
class ItemListView : public calvex::MObject
{
    CALVEX_CLASS(ItemListView, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Items = calvex::List<Ref<ListItem>>;
    using SelectionHandler = calvex::Delegate<void(Ref<ListItem>)>;

    int32_t nextId;
    Ref<Items> items;
    Ref<calvex::MObject> syncRoot;
    Ref<WidgetKit::UIGrid> grid;
    Ref<OrvelEngine::Transform> template_;
    Ref<ListItem> selected;
    Ref<calvex::DelegateList> SelectionChanged;
    int32_t visibleCount;
    int32_t extra;
    Ref<ListItem> tag;

    // Raises when the view has no grid of that name; a grid without the template child raises a null
    // reference.
    void Ctor(Ref<ScreenView> view, Ref<calvex::String> gridName, Ref<calvex::String> templateName);

    Ref<ListItem> get_Selected() const { return selected; }
    void set_Selected(const Ref<ListItem>& item);
    void AddSelectionHandler(const SelectionHandler& handler);
    void RemoveSelectionHandler(const SelectionHandler& handler);
    int32_t get_VisibleCount() const { return visibleCount; }
    int32_t get_Extra() const { return extra; }
    void set_Extra(int32_t value) { extra = value; }
    Ref<ListItem> get_Tag() const { return tag; }
    void set_Tag(const Ref<ListItem>& item) { tag = item; }

    // The caller's list becomes the items (not copied); with a visible count of 1 or more the rows from
    // that index on start inactive. Earlier rows stay: Clear first. Nothing for a missing or empty list.
    void SetItems(const Ref<Items>& list, int32_t visible);
    void AddItem(const Ref<ListItem>& item);
    void RemoveItem(const Ref<ListItem>& item);
    void Clear();
    void Reposition();
    static void SetVisible(const Ref<ListItem>& item, bool visible);

private:
    void MakeRow(const Ref<ListItem>& item, bool active);
    void DestroyRowOf(const Ref<ListItem>& item);
};
} // namespace TouchGame
