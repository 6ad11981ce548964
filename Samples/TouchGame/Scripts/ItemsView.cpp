/*
 * A row finds the button in its own view and passes a click on to the list that owns it, and the
 * view builds that list once it is loaded.
 */
#include "ItemsView.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"

using calvex::Ref;

namespace TouchGameSample
{
void SampleRow::Reflect(calvex::ClassBuilder<SampleRow>& r)
{
    r.Method("Clicked", &SampleRow::Clicked);
}

void SampleRow::OnViewCreated()
{
    // The search starts at this row's view, so rows with a "Button" of the same name each get
    // their own.
    Ref<WidgetKit::UIButton> button = TouchGame::ObjectTools::FindDescendantComponent<WidgetKit::UIButton>(
        view, calvex::String::FromUtf8("Button"));
    TouchGame::ListItem::SetClickHandler(Ref<OrvelEngine::Component>(button.Get()),
                                         WidgetKit::EventDelegate::Handler::Bind<&SampleRow::Clicked>(this));
}

void SampleRow::Clicked()
{
    // The list keeps the selection, so a row without an owner ignores the click.
    if (Ref<TouchGame::ItemListView> owner = GetOwner<TouchGame::ItemListView>(); !owner.IsNull())
        owner->set_Selected(Ref<TouchGame::ListItem>(this));
}

void ItemsView::Reflect(calvex::ClassBuilder<ItemsView>& r)
{
    r.Field("list", &ItemsView::list, calvex::FA::Public);
}

void ItemsView::OnLoaded()
{
    // Code that gets this view uses list at once, so it has to be set here, before the first
    // SetItems.
    list = calvex::New<TouchGame::ItemListView>(
        Ref<TouchGame::ScreenView>(this), calvex::String::FromUtf8("Grid"), calvex::String::FromUtf8("Row"));
}

void ItemsView::OnRemove()
{
    OrvelEngine::Debug::Log(
        Ref<calvex::MObject>(calvex::String::FromUtf8("screens: removing " + name->ToUtf8()).Get()));
}
} // namespace TouchGameSample
