/*
 * Exposes the layout values of a native RectTransform to scripts. Two templates, one reading and
 * one writing, are instantiated with member function pointers, so the Vector2 properties share the
 * same lookup and copying code. Values cross the boundary through pointers to script structs, and
 * the native object is looked up afresh on each call.
 */
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include "Runtime/Mono/EngineValueTypes.h"

namespace
{
using Layout = UI::RectTransform;
using Getter = const Vector2f& (Layout::*)() const;
using Setter = void (Layout::*)(const Vector2f&);

// The rectangle is returned by value and has no setter among the bindings: scripts change it
// through the anchors, position, size and pivot.
void GetRect(ScriptingObjectPtr self, OrvelEngine::Rect* out)
{
    const Rectf rect = GetNativeObjectOrThrow<Layout>(self)->GetRect();
    *out = OrvelEngine::Rect{rect.x, rect.y, rect.width, rect.height};
}

template <Getter Get> void GetValue(ScriptingObjectPtr self, OrvelEngine::Vector2* out)
{
    // The getter returns a reference, so the components are copied out at once and no reference
    // into the native object outlives the call.
    const Vector2f& value = (GetNativeObjectOrThrow<Layout>(self)->*Get)();
    *out = OrvelEngine::Vector2{value.x, value.y};
}

// The setters themselves ignore approximately equal values.
template <Setter Set> void SetValue(ScriptingObjectPtr self, OrvelEngine::Vector2* value)
{
    (GetNativeObjectOrThrow<Layout>(self)->*Set)(Vector2f(value->x, value->y));
}
} // namespace

void RegisterRectTransformBindings()
{
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_get_rect", &GetRect);
    // The getters share one signature and so do the setters, so the compiler cannot catch a
    // mismatch: GetPivot registered under a sizeDelta name would still build. When adding a
    // property, check that the name and the member agree.
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_get_anchorMin", &GetValue<&Layout::GetAnchorMin>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_set_anchorMin", &SetValue<&Layout::SetAnchorMin>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_get_anchorMax", &GetValue<&Layout::GetAnchorMax>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_set_anchorMax", &SetValue<&Layout::SetAnchorMax>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_get_anchoredPosition",
                    &GetValue<&Layout::GetAnchoredPosition>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_set_anchoredPosition",
                    &SetValue<&Layout::SetAnchoredPosition>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_get_sizeDelta", &GetValue<&Layout::GetSizeDelta>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_set_sizeDelta", &SetValue<&Layout::SetSizeDelta>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_get_pivot", &GetValue<&Layout::GetPivot>);
    RegisterBinding("OrvelEngine.RectTransform::INTERNAL_set_pivot", &SetValue<&Layout::SetPivot>);
}
