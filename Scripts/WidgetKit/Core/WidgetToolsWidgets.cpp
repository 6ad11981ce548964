/*
 * Applies an operation to a widget or to a whole hierarchy: attaching to panels, first sizing,
 * sprite creation, lifecycle calls, parent notices and pixel snapping. The transform walks recurse
 * from parent to child, while the others collect components or invoke a named message across the
 * hierarchy. Each call works directly on the live objects and keeps no state between calls.
 */
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIAnchor.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;

// The tools that reach into widgets, panels and rects of a hierarchy.
namespace WidgetKit
{
namespace
{
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}
} // namespace

void WidgetTools::CreatePanelsBelow(const Ref<Transform>& transform)
{
    Ref<UIWidget> widget = transform->GetComponent<UIWidget>();
    // The parent is attached before its children are visited; an object without a widget is passed
    // over but its children are still walked.
    if (!widget.IsNull())
        widget->AttachToPanel();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        CreatePanelsBelow(transform->GetChild(i));
}

void WidgetTools::SizeNewWidget(const Ref<UIWidget>& widget, int32_t depth)
{
    widget->SetWidth(100);
    widget->SetHeight(100);
    widget->SetDepth(depth);
}

Ref<UISprite> WidgetTools::CreateChildSprite(const Ref<GameObject>& parent, const Ref<UIAtlas>& atlas,
                                             const Ref<calvex::String>& spriteName)
{
    // A null atlas gives a null record. The sprite is still created, with the Simple draw type.
    Ref<UISpriteData> record = atlas ? atlas->FindSprite(spriteName) : nullptr;
    Ref<UISprite> sprite = CreateChildWidget<UISprite>(parent);
    // Sliced is chosen only for a sprite whose record has a border, as slicing needs border sizes
    // to keep the edges unstretched.
    sprite->SetDrawType(record && record->HasBorder() ? UISpriteBase::DrawType::Sliced
                                                      : UISpriteBase::DrawType::Simple);
    sprite->SetAtlas(atlas);
    sprite->SetSpriteName(spriteName);
    return sprite;
}

// The order matters: every start call comes before any update, widgets go before panels in both
// phases, and the panels' late update runs last, once all updates are done.
void WidgetTools::RunLifecycleNow(const Ref<GameObject>& object)
{
    InvokeOnHierarchy<UIWidget>(object, Text(kLifecycleStart));
    InvokeOnHierarchy<UIPanel>(object, Text(kLifecycleStart));
    InvokeOnHierarchy<UIWidget>(object, Text(kLifecycleUpdate));
    InvokeOnHierarchy<UIPanel>(object, Text(kLifecycleUpdate));
    InvokeOnHierarchy<UIPanel>(object, Text(kLifecycleLateUpdate));
}

// Reaches every kind of rect through their shared base, on the object itself as well as below it.
void WidgetTools::NotifyParentChanged(const Ref<GameObject>& object)
{
    OrvelEngine::ArrayOf<UIRectBase> rects = object->GetComponentsInChildren<UIRectBase>();
    for (uint32_t i = 0; i < rects->Length(); ++i)
        (*rects)[i]->OnParentChanged();
}

void WidgetTools::SnapToPixels(const Ref<Transform>& transform)
{
    Ref<UIWidget> widget = transform->GetComponent<UIWidget>();
    if (!widget.IsNull())
        widget->SnapToPixels();
    // A root's scale is far below one pixel: rounding it would make it 0; a
    // screen anchor places its object itself.
    if (transform->GetComponent<UIRoot>().IsNull() && transform->GetComponent<UIAnchor>().IsNull())
    {
        transform->set_localPosition(RoundVector(transform->get_localPosition()));
        transform->set_localScale(RoundVector(transform->get_localScale()));
    }
    // Children are walked even when this transform was exempt from rounding, so everything under a
    // root is still snapped.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SnapToPixels(transform->GetChild(i));
}
} // namespace WidgetKit
