#pragma once

#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

#include <cstdint>

// Components that size their own rect transform. ContentSizeFitter, in the layout passes, sets the width
// and height to the min (fit 1) or preferred (fit 2) size the object's sources report (0 leaves the axis
// alone). AspectRatioFitter keeps width / height at its ratio whenever it is enabled, a field changes or
// its rectangle does: mode 1 derives the height from the width, 2 the width from the height, 3 fits
// inside the parent, 4 covers it (anchors stretched). A ratio that is not a positive finite number
// applies nothing, as mode 0.
namespace OrvelEngine::UI
{
class ContentSizeFitter : public UIComponentBase, public ILayoutDriver, public ILayoutSelfDriver
{
    CALVEX_CLASS(ContentSizeFitter, UIComponentBase);

public:
    int32_t get_horizontalFit() const { return m_HorizontalFit; }
    void set_horizontalFit(int32_t value);
    int32_t get_verticalFit() const { return m_VerticalFit; }
    void set_verticalFit(int32_t value);

    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

private:
    calvex::Ref<RectTransform> OwnRect();
    void MarkDirty();
    void FitAxis(int32_t axis);

    int32_t m_HorizontalFit = 0;
    int32_t m_VerticalFit = 0;
    calvex::Ref<RectTransform> m_Rect;
    LayoutDriveTracker m_Tracker;
};

class AspectRatioFitter : public UIComponentBase, public ILayoutDriver, public ILayoutSelfDriver
{
    CALVEX_CLASS(AspectRatioFitter, UIComponentBase);

public:
    void Ctor();
    int32_t get_aspectMode() const { return m_AspectMode; }
    void set_aspectMode(int32_t value);
    float get_aspectRatio() const { return m_AspectRatio; }
    void set_aspectRatio(float value);

    void ApplyHorizontalLayout() override {}
    void ApplyVerticalLayout() override {}
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

private:
    calvex::Ref<RectTransform> OwnRect();
    void ApplyRatio();
    Vector2 ParentSize();
    float SizeDeltaFor(float size, int32_t axis);

    int32_t m_AspectMode = 0;
    float m_AspectRatio = 1;
    calvex::Ref<RectTransform> m_Rect;
    LayoutDriveTracker m_Tracker;
};
} // namespace OrvelEngine::UI
