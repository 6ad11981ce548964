/*
 * Registers the hand-set layout sizes with the runtime and asks for a layout rebuild whenever they
 * may count differently. A setter that changes its field goes through Set to MarkDirty, which
 * passes the object's own rectangle to LayoutRebuildTask while the component is active. Enabling,
 * animation and both parent notifications take the same path; OnDisable makes the request itself.
 */
#include "Scripts/EngineUI/Layout/LayoutElement.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"

namespace OrvelEngine::UI
{
using calvex::Ref;

void LayoutElement::Reflect(calvex::ClassBuilder<LayoutElement>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ILayoutSizeSource>();
    r.Implements<ILayoutExclusion>();
    RequireComponent<RectTransform>(r);
    r.Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout, Private).Attr<SerializeField>();
    r.Field("m_MinWidth", &LayoutElement::m_MinWidth, Private).Attr<SerializeField>();
    r.Field("m_MinHeight", &LayoutElement::m_MinHeight, Private).Attr<SerializeField>();
    r.Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth, Private).Attr<SerializeField>();
    r.Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight, Private).Attr<SerializeField>();
    r.Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth, Private).Attr<SerializeField>();
    r.Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight, Private).Attr<SerializeField>();
    r.Method(".ctor", &LayoutElement::Ctor);
    r.Method("get_excludeFromLayout", &LayoutElement::get_excludeFromLayout, kVirtual);
    r.Method("set_excludeFromLayout", &LayoutElement::set_excludeFromLayout, kVirtual);
    r.Method("get_minWidth", &LayoutElement::get_minWidth, kVirtual);
    r.Method("set_minWidth", &LayoutElement::set_minWidth, kVirtual);
    r.Method("get_preferredWidth", &LayoutElement::get_preferredWidth, kVirtual);
    r.Method("set_preferredWidth", &LayoutElement::set_preferredWidth, kVirtual);
    r.Method("get_flexibleWidth", &LayoutElement::get_flexibleWidth, kVirtual);
    r.Method("set_flexibleWidth", &LayoutElement::set_flexibleWidth, kVirtual);
    r.Method("get_minHeight", &LayoutElement::get_minHeight, kVirtual);
    r.Method("set_minHeight", &LayoutElement::set_minHeight, kVirtual);
    r.Method("get_preferredHeight", &LayoutElement::get_preferredHeight, kVirtual);
    r.Method("set_preferredHeight", &LayoutElement::set_preferredHeight, kVirtual);
    r.Method("get_flexibleHeight", &LayoutElement::get_flexibleHeight, kVirtual);
    r.Method("set_flexibleHeight", &LayoutElement::set_flexibleHeight, kVirtual);
    r.Method("get_layoutPriority", &LayoutElement::get_layoutPriority, kVirtual);
    // Both size passes have empty bodies here, since the getters return the stored values
    // directly.
    r.Method("ComputeHorizontalSizes", &LayoutElement::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &LayoutElement::ComputeVerticalSizes, kVirtual);
}

void LayoutElement::Ctor()
{
    m_IgnoreLayout = false;
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1;
    UIComponentBase::Ctor();
}

// The type is checked first because static_cast checks nothing at run time. Without a
// RectTransform the result is null, and callers hand that on to the rebuild request as it is.
Ref<RectTransform> LayoutElement::OwnRect()
{
    const Ref<Transform> t = get_transform();
    if (t == nullptr || !calvex::IsInstanceOf(t.Get(), calvex::ClassOf<RectTransform>()))
        return nullptr;
    return Ref<RectTransform>(static_cast<RectTransform*>(t.Get()));
}

// While inactive, a changed value is stored but requests nothing; the request in OnEnable then
// covers all such changes at once.
void LayoutElement::MarkDirty()
{
    if (IsActive())
        LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
}

void LayoutElement::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkDirty();
}

void LayoutElement::OnDisable()
{
    // No longer active here, so MarkDirty would ask nothing and the sizes would stay in the layout.
    LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
    UIComponentBase::OnDisable();
}

// There is no old value to compare with here, as Set has, so every call requests a rebuild while
// active.
void LayoutElement::OnDidApplyAnimationProperties()
{
    MarkDirty();
}

// The object is still under its old parent, so this request concerns the layout it is leaving.
// OnTransformParentChanged makes the second one for the layout it joins; with only one of them,
// the other layout would keep its old arrangement.
void LayoutElement::OnBeforeTransformParentChanged()
{
    MarkDirty();
}

void LayoutElement::OnTransformParentChanged()
{
    MarkDirty();
}
} // namespace OrvelEngine::UI
