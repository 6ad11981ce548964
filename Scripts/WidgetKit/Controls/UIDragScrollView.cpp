/*
 * Forwards press, drag and wheel notifications to a scroll view and keeps track of which view that
 * is. autoFound tells a view found by searching upward from one that was assigned, and
 * rememberedView holds the last known choice, so a difference between it and scrollView reveals an
 * outside change.
 */
#include "Scripts/WidgetKit/Controls/UIDragScrollView.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
void UIDragScrollView::Reflect(calvex::ClassBuilder<UIDragScrollView>& r)
{
    using calvex::FA::Public;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("scrollView", &UIDragScrollView::scrollView, Public);
    // Older scenes stored the view here; private, so it needs the attribute to be read at all.
    r.Field("draggablePanel", &UIDragScrollView::legacyPanel, calvex::FA::Private)
        .Attr<OrvelEngine::SerializeField>();
    r.Field("mTrans", &UIDragScrollView::cachedTransform, state);
    r.Field("mScroll", &UIDragScrollView::rememberedView, state);
    r.Field("mAutoFind", &UIDragScrollView::autoFound, state);
    r.Field("mStarted", &UIDragScrollView::started, state);
    r.Method("OnEnable", &UIDragScrollView::OnEnable);
    r.Method("Start", &UIDragScrollView::Start);
    r.Method(kPressMessage, &UIDragScrollView::OnPress);
    r.Method(kDragMessage, &UIDragScrollView::OnDrag);
    r.Method(kScrollMessage, &UIDragScrollView::OnScroll);
}

void UIDragScrollView::OnEnable()
{
    cachedTransform = get_transform();
    // An assigned scrollView wins over the old field. Clearing the old one keeps it from coming
    // back if scrollView is emptied later.
    if (scrollView.IsNull() && !legacyPanel.IsNull())
    {
        scrollView = legacyPanel;
        legacyPanel = Ref<UIScrollView>();
    }
    // Before Start has run, the search is left to Start. A view chosen from outside is not
    // searched for again here.
    if (started && (autoFound || rememberedView.IsNull()))
        FindScrollView();
}

void UIDragScrollView::Start()
{
    started = true;
    FindScrollView();
}

// Adopts the nearest view if none is set or the current one was found automatically. An assigned
// view that happens to be the nearest also counts as found, so it follows the item later; any
// other assigned view stays.
void UIDragScrollView::FindScrollView()
{
    const Ref<UIScrollView> found = WidgetTools::FindUpward<UIScrollView>(cachedTransform);
    if (scrollView.IsNull() || (autoFound && found.Get() != scrollView.Get()))
    {
        scrollView = found;
        autoFound = true;
    }
    else if (found.Get() == scrollView.Get())
        autoFound = true;
    rememberedView = scrollView;
}

// Checked before every forwarded call, since the view can be destroyed or this object deactivated
// between two events.
bool UIDragScrollView::Drives()
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(scrollView.Get())) && get_enabled() &&
           WidgetTools::GetActive(get_gameObject());
}

void UIDragScrollView::OnPress(bool pressed)
{
    // A view set from outside since the last search is the caller's choice: keep it.
    if (autoFound && rememberedView.Get() != scrollView.Get())
    {
        rememberedView = scrollView;
        autoFound = false;
    }
    if (!Drives())
        return;
    // The release must reach the view that got the press, so the new search comes after this call.
    scrollView->Press(pressed);
    if (!pressed && autoFound)
    {
        scrollView = WidgetTools::FindUpward<UIScrollView>(cachedTransform);
        rememberedView = scrollView;
    }
}

void UIDragScrollView::OnDrag(OrvelEngine::Vector2)
{
    if (Drives())
        scrollView->Drag();
}

void UIDragScrollView::OnScroll(float delta)
{
    if (Drives())
        scrollView->Scroll(delta);
}
} // namespace WidgetKit
