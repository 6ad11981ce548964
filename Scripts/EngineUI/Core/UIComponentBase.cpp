/*
 * Registers the overridable engine messages under their names and gives the two state queries,
 * IsActive and IsDestroyed, their bodies.
 */
#include "Scripts/EngineUI/Core/UIComponentBase.h"

namespace OrvelEngine::UI
{
void UIComponentBase::Reflect(calvex::ClassBuilder<UIComponentBase>& r)
{
    constexpr uint16_t kHook = calvex::MA::Public | calvex::MA::Virtual;
    r.Method(".ctor", &UIComponentBase::Ctor);
    r.Method<&UIComponentBase::Awake>("Awake", kHook);
    r.Method<&UIComponentBase::OnEnable>("OnEnable", kHook);
    r.Method<&UIComponentBase::Start>("Start", kHook);
    r.Method<&UIComponentBase::OnDisable>("OnDisable", kHook);
    r.Method<&UIComponentBase::OnDestroy>("OnDestroy", kHook);
    r.Method("IsActive", &UIComponentBase::IsActive, kHook);
    r.Method<&UIComponentBase::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kHook);
    r.Method<&UIComponentBase::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kHook);
    r.Method<&UIComponentBase::OnTransformParentChanged>("OnTransformParentChanged", kHook);
    r.Method<&UIComponentBase::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kHook);
    r.Method<&UIComponentBase::OnCanvasGroupChanged>("OnCanvasGroupChanged", kHook);
    r.Method<&UIComponentBase::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kHook);
    // Registered without the virtual flag, as the method is not virtual in this class.
    r.Method("IsDestroyed", &UIComponentBase::IsDestroyed);
}

void UIComponentBase::Ctor()
{
    MonoBehaviour::Ctor();
}

// Toggle joins its group and applies the group's rules only while this is true, so an override
// also decides membership there.
bool UIComponentBase::IsActive()
{
    return get_isActiveAndEnabled();
}

bool UIComponentBase::IsDestroyed()
{
    // The comparison has to go through a Ref: it reports none once the native component is gone,
    // while the pointer itself is still non-null.
    return calvex::Ref<UIComponentBase>(this) == nullptr;
}
} // namespace OrvelEngine::UI
