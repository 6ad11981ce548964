#pragma once

#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

// The sizes an object reports to layout, set by hand: each of the six values wins over the object's other
// sources (priority 1 over the groups' 0) while it is 0 or more, and -1 leaves it to them. With
// excludeFromLayout the object leaves its parent's group, even while the element is disabled. A change,
// an enable, a disable and a change of parent request a rebuild of the layout around the object.
namespace OrvelEngine::UI
{
class LayoutElement : public UIComponentBase, public ILayoutSizeSource, public ILayoutExclusion
{
    CALVEX_CLASS(LayoutElement, UIComponentBase);

public:
    void Ctor();

    bool get_excludeFromLayout() override { return m_IgnoreLayout; }
    void set_excludeFromLayout(bool value) { Set(m_IgnoreLayout, value); }
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value) { Set(m_MinWidth, value); }
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value) { Set(m_PreferredWidth, value); }
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value) { Set(m_FlexibleWidth, value); }
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value) { Set(m_MinHeight, value); }
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value) { Set(m_PreferredHeight, value); }
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value) { Set(m_FlexibleHeight, value); }
    int32_t get_layoutPriority() override { return 1; }
    void ComputeHorizontalSizes() override {}
    void ComputeVerticalSizes() override {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;

private:
    template <class T> void Set(T& field, T value)
    {
        if (PropertySetter::SetValue(field, value))
            MarkDirty();
    }
    void MarkDirty();
    calvex::Ref<RectTransform> OwnRect();

    bool m_IgnoreLayout = false;
    float m_MinWidth = -1;
    float m_MinHeight = -1;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
    float m_FlexibleWidth = -1;
    float m_FlexibleHeight = -1;
};
} // namespace OrvelEngine::UI
