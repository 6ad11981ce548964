#pragma once

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

#include <cstdint>

// Sets the scale factor and the reference pixels per unit of the root canvas on its object, every frame
// while enabled: a fixed scale (mode 0), the screen against a design resolution (mode 1, the width and
// height ratios blended geometrically, or the smaller or larger one) or the screen's density in a
// physical unit (mode 2); a world-space canvas takes bitmapPixelsPerUnit whatever the mode. The canvas
// is set only when a value changed, and goes back to 1 and 100 on disable. Nested canvases are left alone.
namespace OrvelEngine::UI
{
class CanvasScaler : public UIComponentBase
{
    CALVEX_CLASS(CanvasScaler, UIComponentBase);

public:
    void Ctor();

    int32_t get_scaleMode() const { return m_ScaleMode; }
    void set_scaleMode(int32_t value) { m_ScaleMode = value; }
    float get_referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() const { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 get_designResolution() const { return m_DesignResolution; }
    // Components nearer 0 than 0.00001 become 0.00001 with their sign (0 counts as positive).
    void set_designResolution(Vector2 value);
    int32_t get_mismatchMode() const { return m_MismatchMode; }
    void set_mismatchMode(int32_t value) { m_MismatchMode = value; }
    float get_widthHeightBlend() const { return m_WidthHeightBlend; }
    void set_widthHeightBlend(float value) { m_WidthHeightBlend = value; }
    int32_t get_physicalUnit() const { return m_PhysicalUnit; }
    void set_physicalUnit(int32_t value) { m_PhysicalUnit = value; }
    float get_fallbackDpi() const { return m_FallbackDpi; }
    void set_fallbackDpi(float value) { m_FallbackDpi = value; }
    float get_spriteDpi() const { return m_SpriteDpi; }
    void set_spriteDpi(float value) { m_SpriteDpi = value; }
    float get_bitmapPixelsPerUnit() const { return m_BitmapPixelsPerUnit; }
    void set_bitmapPixelsPerUnit(float value) { m_BitmapPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() { UpdateScale(); }

    virtual void UpdateScale();
    virtual void ScaleForWorldCanvas();
    virtual void ScaleForPixelSize();
    virtual void ScaleForScreenSize();
    virtual void ScaleForPhysicalSize();

protected:
    void ApplyScaleFactor(float value);
    void ApplyReferencePixelsPerUnit(float value);

private:
    // The screen's size, or in full screen that of the canvas's display when it knows its size.
    Vector2 ScreenSize();

    int32_t m_ScaleMode = 0;
    float m_ReferencePixelsPerUnit = 100;
    float m_ScaleFactor = 1;
    Vector2 m_DesignResolution{800, 600};
    int32_t m_MismatchMode = 0;
    float m_WidthHeightBlend = 0;
    int32_t m_PhysicalUnit = 3;
    float m_FallbackDpi = 96;
    float m_SpriteDpi = 96;
    float m_BitmapPixelsPerUnit = 1;
    calvex::Ref<Canvas> m_Canvas;
    float m_AppliedScaleFactor = 1;
    float m_AppliedReferencePixelsPerUnit = 100;
};
} // namespace OrvelEngine::UI
