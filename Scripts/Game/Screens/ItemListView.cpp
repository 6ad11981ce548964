/*
 * Turns a list of items into grid rows and keeps item, row and list in step. The constructor finds
 * the grid and hides its template row; SetItems and AddItem then go through MakeRow, which clones
 * the template and ties the clone to the item, while RemoveItem and Clear go through DestroyRowOf.
 * Ids come from the view's own counter and serve twice: as the items' identity and as part of the
 * row names by which rows are found again.
 */
#include "Scripts/Game/Screens/ItemListView.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Interlocked.h"
#include "Platform/Calvex/Monitor.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <string>

using calvex::Ref;

namespace TouchGame
{
void ListItem::Reflect(calvex::ClassBuilder<ListItem>& r)
{
    using calvex::FA::Private;
    r.Field("owner", &ListItem::owner, Private);
    r.Field("id", &ListItem::id, Private);
    r.Field("data", &ListItem::data, Private);
    r.Field("view", &ListItem::view, Private);
    r.Method("Equals", &ListItem::Equals);
    r.Method("GetHashCode", &ListItem::GetHashCode);
    r.Property("Id", &ListItem::get_Id, &ListItem::set_Id);
}

bool ListItem::Equals(Ref<calvex::MObject> other)
{
    // The class check has to come before the cast; null or an object of another kind is simply
    // unequal.
    return !other.IsNull() && calvex::IsInstanceOf(other.Get(), calvex::ClassOf<ListItem>()) &&
           static_cast<ListItem*>(other.Get())->id == id;
}

bool ListItem::Same(const Ref<ListItem>& a, const Ref<ListItem>& b)
{
    // Two nulls are not the same item, so with nothing selected no item matches the selection.
    return !a.IsNull() && a->Equals(Ref<calvex::MObject>(b.Get()));
}

bool ListItem::SetClickHandler(const Ref<OrvelEngine::Component>& component,
                               const WidgetKit::EventDelegate::Handler& callback)
{
    if (callback.IsEmpty())
        return false;
    return ObjectTools::SetClickHandler(component->get_gameObject(), callback);
}

void ItemListView::Reflect(calvex::ClassBuilder<ItemListView>& r)
{
    using calvex::FA::Private;
    r.Field("nextId", &ItemListView::nextId, Private);
    r.Field("items", &ItemListView::items, Private);
    r.Field("syncRoot", &ItemListView::syncRoot, Private);
    r.Field("grid", &ItemListView::grid, Private);
    r.Field("template", &ItemListView::template_, Private);
    r.Field("selected", &ItemListView::selected, Private);
    r.Field("SelectionChanged", &ItemListView::SelectionChanged, Private);
    r.Field("visibleCount", &ItemListView::visibleCount, Private);
    r.Field("extra", &ItemListView::extra, Private);
    r.Field("tag", &ItemListView::tag, Private);
    r.Method(".ctor", &ItemListView::Ctor);
    r.Method("SetItems", &ItemListView::SetItems);
    r.Method("AddItem", &ItemListView::AddItem);
    r.Method("RemoveItem", &ItemListView::RemoveItem);
    r.Method("Clear", &ItemListView::Clear);
    r.Property("Selected", &ItemListView::get_Selected, &ItemListView::set_Selected);
}

void ItemListView::Ctor(Ref<ScreenView> view, Ref<calvex::String> gridName, Ref<calvex::String> templateName)
{
    syncRoot = calvex::New<calvex::MObject>();
    grid = view->FindChild<WidgetKit::UIGrid>(gridName);
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(grid.Get())))
        calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), "%s%s%s", kNoGridBefore,
                               gridName.IsNull() ? "" : gridName->ToUtf8().c_str(), kNoGridAfter);
    template_ = grid->get_transform()->FindChildByName(templateName);
    if (template_.IsNull())
        calvex::RaiseNullReference("The grid has no template row");
    // Hiding the template does not hide its clones, as MakeRow sets each row's active state
    // itself.
    template_->get_gameObject()->SetActive(false);
}

void ItemListView::set_Selected(const Ref<ListItem>& item)
{
    // Stored before the handlers run, so a handler reading the selection sees the new item.
    // Clearing the selection calls them with null.
    selected = item;
    if (!SelectionChanged.IsNull())
        SelectionHandler::FromList(SelectionChanged)(item);
}

void ItemListView::AddSelectionHandler(const SelectionHandler& handler)
{
    SelectionChanged =
        SelectionHandler::Combine(SelectionHandler::FromList(SelectionChanged), handler).List();
}

void ItemListView::RemoveSelectionHandler(const SelectionHandler& handler)
{
    SelectionChanged = SelectionHandler::Remove(SelectionHandler::FromList(SelectionChanged), handler).List();
}

void ItemListView::MakeRow(const Ref<ListItem>& item, bool active)
{
    // Held from reading nextId until it is counted up, so another thread making a row cannot take
    // the same id.
    calvex::MonitorScope lock(syncRoot.Get());
    item->id = nextId;
    item->SetOwner(Ref<ItemListView>(this));
    Ref<OrvelEngine::GameObject> row = OrvelEngine::Object::CloneSingle(template_->get_gameObject());
    // A template named Row and an id of 3 give Row_3. The id keeps names apart, which matters
    // because DestroyRowOf looks rows up by name.
    row->set_name(
        calvex::String::FromUtf8(template_->get_name()->ToUtf8() + kRowSeparator + std::to_string(item->id)));
    Ref<OrvelEngine::Transform> transform = row->get_transform();
    // The parent is set first because local scale and position are relative to it.
    transform->set_parent(template_->get_parent());
    transform->set_localScale(template_->get_localScale());
    transform->set_localPosition(template_->get_localPosition());
    row->SetActive(active);
    item->AttachView(transform);
    // Called once the id, owner and view are set, so an override can use all three.
    item->OnViewCreated();
    calvex::InterlockedIncrement(nextId);
}

void ItemListView::SetItems(const Ref<Items>& list, int32_t visible)
{
    if (list.IsNull() || list->Count() == 0)
        return;
    // The list object is shared with the caller, so a later AddItem, RemoveItem or Clear changes
    // the caller's list too.
    items = list;
    visibleCount = visible;
    // With a visible count of 3, rows 0 to 2 start active and the others inactive; 0 or less shows
    // all.
    for (int32_t i = 0; i < list->Count(); ++i)
        MakeRow(list->At(i), visible < 1 || i < visible);
    Reposition();
}

void ItemListView::AddItem(const Ref<ListItem>& item)
{
    if (items.IsNull())
        items = Items::New();
    // Active whatever visibleCount says. The row is made first, so if that raises, the item does
    // not join the list.
    MakeRow(item, true);
    items->Add(item);
    Reposition();
}

void ItemListView::DestroyRowOf(const Ref<ListItem>& item)
{
    if (item->view.IsNull())
        calvex::RaiseNullReference("The item has no row");
    // Looked up by name under the grid instead of taken from the item, so a row no longer there is
    // passed over.
    Ref<OrvelEngine::Transform> row = grid->get_transform()->FindChildByName(item->view->get_name());
    // Detached before it goes, so the grid's layout right after no longer counts it.
    if (!row.IsNull())
        WidgetKit::WidgetTools::Destroy(Ref<OrvelEngine::Object>(row->get_gameObject().Get()));
}

void ItemListView::RemoveItem(const Ref<ListItem>& item)
{
    if (item.IsNull())
        return;
    // Goes through the setter so that handlers hear of it, at a time when the row and the list
    // entry still exist.
    if (ListItem::Same(item, selected))
        set_Selected(Ref<ListItem>());
    if (ListItem::Same(item, tag))
        tag = Ref<ListItem>();
    DestroyRowOf(item);
    // Runs backwards so that a removal does not shift entries still to be checked.
    if (!items.IsNull())
        for (int32_t i = items->Count(); i-- > 0;)
            if (ListItem::Same(item, items->At(i)))
                items->RemoveAt(i);
    // By now the item has left the list, but its view field still refers to the old row.
    item->OnRemoved();
    Reposition();
}

void ItemListView::Clear()
{
    if (items.IsNull())
        return;
    // The list is emptied only after the loop, so OnRemoved still sees all items in it, unlike in
    // RemoveItem.
    for (int32_t i = 0; i < items->Count(); ++i)
    {
        DestroyRowOf(items->At(i));
        items->At(i)->OnRemoved();
    }
    items->Clear();
    Reposition();
}

void ItemListView::Reposition()
{
    grid->Reposition();
}

void ItemListView::SetVisible(const Ref<ListItem>& item, bool visible)
{
    // Only switches the row; the grid is not laid out again until Reposition is called.
    item->GetGameObject()->SetActive(visible);
}
} // namespace TouchGame
