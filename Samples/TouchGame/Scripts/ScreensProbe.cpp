/*
 * Runs a fixed session on the view manager and logs how the views answer. Update counts frames and
 * does one step at each chosen number, and LateUpdate logs what the steps lead to in the frames
 * after. The steps build on one another: the row tapped at frame 30 is the one removed at 40, and
 * the view hidden at 50 is revived at 60 and removed at 70. The members items, toast and clip
 * carry the views from step to step and tell LateUpdate what to watch.
 */
#include "ScreensProbe.h"

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <cstdio>

using calvex::Ref;
using TouchGame::ScreenView;
using TouchGame::ViewManager;

namespace TouchGameSample
{
namespace
{
// Six significant digits without trailing zeros: 1.0 is written "1" and -0.25 is "-0.25".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

Ref<calvex::String> Text(const std::string& text)
{
    return calvex::String::FromUtf8(text);
}

const char* Bool(bool value)
{
    return value ? "yes" : "no";
}
} // namespace

void ScreensProbe::Reflect(calvex::ClassBuilder<ScreensProbe>& r)
{
    using calvex::FA::Private;
    // The session creates these views as it runs, so they are marked as not serialized.
    r.Field("items", &ScreensProbe::items, Private | calvex::FA::NotSerialized);
    r.Field("toast", &ScreensProbe::toast, Private | calvex::FA::NotSerialized);
    r.Field("clip", &ScreensProbe::clip, Private | calvex::FA::NotSerialized);
    r.Native(&ScreensProbe::m_Frame);
    r.Native(&ScreensProbe::m_ToastShownAt);
    r.Native(&ScreensProbe::m_ItemsState);
    r.Native(&ScreensProbe::m_ClipState);
    r.Native(&ScreensProbe::m_ToastActive);
    r.Method<&ScreensProbe::Update>("Update");
    r.Method<&ScreensProbe::LateUpdate>("LateUpdate");
}

void ScreensProbe::Log(const std::string& line)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(Text("screens: " + line).Get()));
}

// Bound without an object in CreateItems, so it has no probe to read from. A null item means the
// selection was cleared.
void ScreensProbe::OnSelection(Ref<TouchGame::ListItem> item)
{
    Log(item.IsNull() ? "selection: none" : "selection: item " + std::to_string(item->id));
}

// Opens the view and fills it with new rows. Show comes before SetItems, the same order as in
// CreateItems.
Ref<ItemsView> ScreensProbe::ListedView(const char* path, int32_t rows, int32_t visible)
{
    Ref<ItemsView> view = ViewManager::Instance->GetOrCreate<ItemsView>(Text(path), 1);
    view->Show();
    Ref<TouchGame::ItemListView::Items> list = TouchGame::ItemListView::Items::New();
    // New gives a reference to a SampleRow, and the list holds its base ListItem, so each one is
    // converted.
    for (int32_t i = 0; i < rows; ++i)
        list->Add(Ref<TouchGame::ListItem>(calvex::New<SampleRow>().Get()));
    view->list->SetItems(list, visible);
    return view;
}

// Walks the items in list order. It runs after the list is filled and again after a row is
// removed, so the two sets of lines show how ids, places and active flags shift.
void ScreensProbe::LogRows()
{
    Ref<TouchGame::ItemListView::Items> rows = items->list->items;
    for (int32_t i = 0; i < rows->Count(); ++i)
    {
        Ref<OrvelEngine::Transform> row = rows->At(i)->view;
        Log(row->get_name()->ToUtf8() + " id " + std::to_string(rows->At(i)->id) + " y " +
            Number(row->get_localPosition().y) + " active " + Bool(row->get_gameObject()->get_activeSelf()));
    }
}

void ScreensProbe::CreateItems()
{
    items = ViewManager::Instance->GetOrCreate<ItemsView>(Text("Views/Items"), 1);
    Ref<OrvelEngine::Transform> transform = items->gameObject->get_transform();
    const OrvelEngine::Vector3 p = transform->get_localPosition();
    // Logged before Show, so it tells how the view comes out of its creation: its parent, place,
    // scale and active flag, with the number of its effects and colliders.
    Log("items under " + transform->get_parent()->get_name()->ToUtf8() + " at " + Number(p.x) + " " +
        Number(p.y) + " " + Number(p.z) + " scale " + Number(transform->get_localScale().x) + " active " +
        Bool(items->gameObject->get_activeSelf()) + " effects " + std::to_string(items->effects->Count()) +
        " colliders " + std::to_string(items->colliders->Count()));
    // Added before the rows, so a selection made while the list fills is logged too.
    items->list->AddSelectionHandler(
        TouchGame::ItemListView::SelectionHandler::Bind<&ScreensProbe::OnSelection>());
    items->Show();
    Log("items shown: state " + std::to_string(items->state));
    Ref<TouchGame::ItemListView::Items> list = TouchGame::ItemListView::Items::New();
    // Nine rows are handed over with 5 as the second argument, so that there are more rows than
    // that number; LogRows then tells which are active.
    for (int32_t i = 0; i < 9; ++i)
        list->Add(Ref<TouchGame::ListItem>(calvex::New<SampleRow>().Get()));
    items->list->SetItems(list, 5);
    LogRows();
}

void ScreensProbe::TapRow()
{
    // Index 2 is the third row, counted from 0.
    Ref<WidgetKit::UIButton> button = TouchGame::ObjectTools::FindDescendantComponent<WidgetKit::UIButton>(
        items->list->items->At(2)->view, Text("Button"));
    Log("tap Row_2");
    // Calls the button's click directly, with no touch or camera involved. The click runs
    // SampleRow::Clicked, which selects the row in its list.
    button->OnClick();
}

void ScreensProbe::RemoveSelection()
{
    // Relies on TapRow's selection ten frames earlier, as the item's id is read straight away.
    Ref<TouchGame::ListItem> selected = items->list->get_Selected();
    Log("remove item " + std::to_string(selected->id));
    items->list->RemoveItem(selected);
    // Looks for the row in the same call as the removal, so "yes" means its object can still be
    // found at that moment.
    Log("Row_2 left: " + std::string(Bool(!TouchGame::ObjectTools::FindDescendant(
                                               items->gameObject->get_transform(), Text("Row_2"))
                                               .IsNull())));
    LogRows();
}

void ScreensProbe::Revive()
{
    // Held apart from the view, so the comparison below is with the object from before the
    // removal, whatever the view refers to by then.
    Ref<OrvelEngine::GameObject> object = items->gameObject;
    // Removed and asked for again within one frame; the two comparisons tell whether the manager
    // hands back the same view and the same object.
    ViewManager::Instance->Remove(Ref<ScreenView>(items.Get()), false);
    Ref<ItemsView> again = ViewManager::Instance->GetOrCreate<ItemsView>(Text("Views/Items"), 1);
    Log(std::string("revived: same view ") + Bool(again.Get() == items.Get()) + ", same object " +
        Bool(again->gameObject.Get() == object.Get()));
}

void ScreensProbe::FindAcrossViews()
{
    Ref<OrvelEngine::GameObject> camera = OrvelEngine::GameObject::Find(Text("ViewLayers/Camera"));
    // Set for the two lookups below and put back to null at the end, so the rest of the session
    // runs without it.
    WidgetKit::UICamera::currentCamera = camera->GetComponent<OrvelEngine::Camera>();
    Ref<ScreenView> owner;
    Ref<OrvelEngine::GameObject> row = ViewManager::Instance->FindVisibleChild(Text("Row_1"), owner);
    // Two views hold rows of the same names at this point, so the owner's name and the row's
    // parent are logged to tell which was found.
    Log("Row_1 of " + (owner.IsNull() ? std::string("none") : owner->name->ToUtf8()) + ": " +
        (row.IsNull()
             ? std::string("none")
             : row->get_transform()->get_parent()->get_name()->ToUtf8() + "/" + row->get_name()->ToUtf8()));
    // Starts at zero, so the line below has defined numbers to print when no button is found.
    OrvelEngine::Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    const bool found = ViewManager::Instance->GetVisibleChildScreenRect(Text("Button"), rect);
    Log(std::string("Button rectangle ") + Bool(found) + ": " + Number(rect.x) + " " + Number(rect.y) + " " +
        Number(rect.width) + " " + Number(rect.height));
    WidgetKit::UICamera::currentCamera = nullptr;
}

// Each case does its step once, as m_Frame passes every number a single time. The gaps leave
// frames for animations and delayed work, which LateUpdate follows.
void ScreensProbe::Update()
{
    ++m_Frame;
    switch (m_Frame)
    {
    case 10:
        CreateItems();
        break;
    case 30:
        TapRow();
        break;
    case 40:
        RemoveSelection();
        break;
    case 50:
        items->Hide();
        // Read right after Hide, in the same frame, so it shows the state as hiding begins and
        // whether the collider is already off. The count is tested first because the view may have
        // no collider.
        Log("items hiding: state " + std::to_string(items->state) + ", collider on " +
            Bool(items->colliders->Count() > 0 && items->colliders->At(0)->get_enabled()));
        break;
    case 60:
        Revive();
        break;
    case 70:
        // The outcome is logged in frame 71, one frame later. The items reference is kept, as that
        // check still reads the view's object.
        ViewManager::Instance->Remove(Ref<ScreenView>(items.Get()), false);
        break;
    case 80:
        toast = ViewManager::Instance->GetOrCreate<ScreenView>(Text("Views/Toast"), 2);
        toast->Show();
        // Real time, not game time; LateUpdate measures the toast's delay from here.
        m_ToastShownAt = OrvelEngine::Time::get_realtimeSinceStartup();
        Log("toast shown: state " + std::to_string(toast->state) + ", active " +
            Bool(toast->gameObject->get_activeSelf()));
        break;
    case 100:
        clip = ViewManager::Instance->GetOrCreate<ScreenView>(Text("Views/Clip"), 3);
        // Set before Show, so the view already has its mask when it is shown.
        clip->groupMask = 2;
        clip->Show();
        Log(std::string("clip shown: \"Show\" playing ") +
            Bool(clip->gameObject->GetComponent<OrvelEngine::Animation>()->IsPlaying(Text("Show"))));
        break;
    case 110:
        ListedView("Views/ItemsParked", 3, 0);
        // Takes the place of the view removed at frame 70. LateUpdate stops watching items before
        // that frame, so this one logs no states.
        items = ListedView("Views/Items", 3, 0);
        break;
    case 120:
        // Moves one of the two equal lists 2000 units to the left just before the lookups, so the
        // rows of the other are the ones left in place.
        ViewManager::Instance->Find(Text("Views/ItemsParked"))
            ->gameObject->get_transform()
            ->set_localPosition(OrvelEngine::Vector3{-2000.0f, 0.0f, 0.0f});
        FindAcrossViews();
        break;
    case 140:
        // The return value of each call is logged, first for 2 and then for 0, so the second works
        // on what the first left.
        Log("hide group 2: " + std::to_string(ViewManager::Instance->HideGroup(2)));
        Log("hide group 0: " + std::to_string(ViewManager::Instance->HideGroup(0)));
        break;
    default:
        break;
    }
}

// Runs after the step that Update did in this frame, so a change made there is logged under the
// same frame number.
void ScreensProbe::LateUpdate()
{
    // From the creation at frame 10 up to the last frame before the removal at 70.
    if (m_Frame >= 10 && m_Frame < 70 && !items.IsNull())
    {
        // Follows the view's opening frame by frame, from 10 to 23, which makes 14 lines.
        if (m_Frame <= 23 && !items->gameObject.IsNull())
        {
            Ref<OrvelEngine::Transform> transform = items->gameObject->get_transform();
            Log("frame " + std::to_string(m_Frame) + ": y " + Number(transform->get_localPosition().y) +
                " scale " + Number(transform->get_localScale().x) + " alpha " +
                Number(items->gameObject->GetComponent<WidgetKit::UIPanel>()->GetAlpha()));
        }
        // Logs changes of state, not every frame, so a state that comes and goes between two
        // LateUpdates is not seen.
        if (items->state != m_ItemsState)
        {
            m_ItemsState = items->state;
            Log("frame " + std::to_string(m_Frame) + ": items state " + std::to_string(m_ItemsState) +
                ", active " + Bool(items->gameObject->get_activeSelf()));
        }
    }
    // One frame after the removal, so work put off to the end of frame 70 is done. It asks two
    // things: whether the manager still knows the path, and whether the object still exists.
    if (m_Frame == 71)
        Log(std::string("frame 71: items registered ") +
            Bool(!ViewManager::Instance->Find(Text("Views/Items")).IsNull()) + ", object left " +
            Bool(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(items->gameObject.Get()))));
    // m_ToastActive makes this a single line, for the first frame the toast's object is found
    // active.
    if (!toast.IsNull() && !m_ToastActive && toast->gameObject->get_activeSelf())
    {
        m_ToastActive = true;
        // Shown at 2.0 s and active at 2.6 s gives "yes"; active at 2.4 s gives "no".
        Log("frame " + std::to_string(m_Frame) + ": toast active after more than 0.5 s " +
            Bool(OrvelEngine::Time::get_realtimeSinceStartup() - m_ToastShownAt > 0.5f));
    }
    // Watched from frame 100 on with no upper limit, so the effect of hiding the groups at frame
    // 140 is logged too if it changes the clip's state.
    if (!clip.IsNull() && clip->state != m_ClipState)
    {
        m_ClipState = clip->state;
        Log("frame " + std::to_string(m_Frame) + ": clip state " + std::to_string(m_ClipState));
    }
}
} // namespace TouchGameSample
