/*
 * Works out two numbers for a canvas, its scale factor and its reference pixels per unit, and
 * writes them when they change. OnEnable finds the canvas and calls UpdateScale at once, and
 * Update calls it again later. UpdateScale picks one of the ScaleFor methods, and each of these
 * hands its results to ApplyScaleFactor and ApplyReferencePixelsPerUnit. Those two compare them
 * with the m_Applied fields, so an unchanged result does not touch the canvas. OnDisable sends its
 * resting values along the same path.
 */
#include "Scripts/EngineUI/Layout/CanvasScaler.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"

#include <algorithm>
#include <cmath>

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
constexpr int32_t kWorldSpace = 2;
// Serves both as the limit and as the replacement in AwayFromZero.
constexpr float kMinDesignSize = 0.00001f;

// Units per inch of the physical units; values outside the table count as inches.
float UnitsPerInch(int32_t unit)
{
    constexpr float kUnits[] = {2.54f, 25.4f, 1.0f, 72.0f, 6.0f};
    return unit >= 0 && unit < 5 ? kUnits[unit] : 1.0f;
}

// Keeps the divisors in ScaleForScreenSize away from 0. A width of 0.000001 becomes 0.00001, and
// 800 passes unchanged, as does a value exactly at the limit. The sign bit is read instead of
// comparing with 0, so -0.0 becomes -0.00001.
float AwayFromZero(float value)
{
    if (value > -kMinDesignSize && value < kMinDesignSize)
        return std::signbit(value) ? -kMinDesignSize : kMinDesignSize;
    return value;
}
} // namespace

void CanvasScaler::Reflect(calvex::ClassBuilder<CanvasScaler>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    RequireComponent<Canvas>(r);
    r.Field("m_ScaleMode", &CanvasScaler::m_ScaleMode, Private).Attr<SerializeField>();
    r.Field("m_ReferencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit, Private)
        .Attr<SerializeField>();
    r.Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor, Private).Attr<SerializeField>();
    r.Field("m_DesignResolution", &CanvasScaler::m_DesignResolution, Private).Attr<SerializeField>();
    r.Field("m_MismatchMode", &CanvasScaler::m_MismatchMode, Private).Attr<SerializeField>();
    r.Field("m_WidthHeightBlend", &CanvasScaler::m_WidthHeightBlend, Private).Attr<SerializeField>();
    r.Field("m_PhysicalUnit", &CanvasScaler::m_PhysicalUnit, Private).Attr<SerializeField>();
    r.Field("m_FallbackDpi", &CanvasScaler::m_FallbackDpi, Private).Attr<SerializeField>();
    r.Field("m_SpriteDpi", &CanvasScaler::m_SpriteDpi, Private).Attr<SerializeField>();
    r.Field("m_BitmapPixelsPerUnit", &CanvasScaler::m_BitmapPixelsPerUnit, Private).Attr<SerializeField>();
    // Not stored: the canvas is looked up in each OnEnable, and the applied values describe only
    // what this run has set.
    r.Field("m_Canvas", &CanvasScaler::m_Canvas, Private | NotSerialized);
    r.Field("m_AppliedScaleFactor", &CanvasScaler::m_AppliedScaleFactor, Private | NotSerialized);
    r.Field("m_AppliedReferencePixelsPerUnit", &CanvasScaler::m_AppliedReferencePixelsPerUnit,
            Private | NotSerialized);
    r.Method(".ctor", &CanvasScaler::Ctor);
    r.Property("scaleMode", &CanvasScaler::get_scaleMode, &CanvasScaler::set_scaleMode);
    r.Property("referencePixelsPerUnit", &CanvasScaler::get_referencePixelsPerUnit,
               &CanvasScaler::set_referencePixelsPerUnit);
    r.Property("scaleFactor", &CanvasScaler::get_scaleFactor, &CanvasScaler::set_scaleFactor);
    r.Property("designResolution", &CanvasScaler::get_designResolution, &CanvasScaler::set_designResolution);
    r.Property("mismatchMode", &CanvasScaler::get_mismatchMode, &CanvasScaler::set_mismatchMode);
    r.Property("widthHeightBlend", &CanvasScaler::get_widthHeightBlend, &CanvasScaler::set_widthHeightBlend);
    r.Property("physicalUnit", &CanvasScaler::get_physicalUnit, &CanvasScaler::set_physicalUnit);
    r.Property("fallbackDpi", &CanvasScaler::get_fallbackDpi, &CanvasScaler::set_fallbackDpi);
    r.Property("spriteDpi", &CanvasScaler::get_spriteDpi, &CanvasScaler::set_spriteDpi);
    r.Property("bitmapPixelsPerUnit", &CanvasScaler::get_bitmapPixelsPerUnit,
               &CanvasScaler::set_bitmapPixelsPerUnit);
    r.Method<&CanvasScaler::Update>("Update", calvex::MA::Private);
    r.Method("UpdateScale", &CanvasScaler::UpdateScale, kVirtual);
    r.Method("ScaleForWorldCanvas", &CanvasScaler::ScaleForWorldCanvas, kVirtual);
    r.Method("ScaleForPixelSize", &CanvasScaler::ScaleForPixelSize, kVirtual);
    r.Method("ScaleForScreenSize", &CanvasScaler::ScaleForScreenSize, kVirtual);
    r.Method("ScaleForPhysicalSize", &CanvasScaler::ScaleForPhysicalSize, kVirtual);
    r.Method("ApplyScaleFactor", &CanvasScaler::ApplyScaleFactor, calvex::MA::Public);
    r.Method("ApplyReferencePixelsPerUnit", &CanvasScaler::ApplyReferencePixelsPerUnit, calvex::MA::Public);
}

void CanvasScaler::Ctor()
{
    m_ScaleMode = 0;
    m_ReferencePixelsPerUnit = 100;
    m_ScaleFactor = 1;
    m_DesignResolution = Vector2{800, 600};
    m_MismatchMode = 0;
    m_WidthHeightBlend = 0;
    m_PhysicalUnit = 3;
    m_FallbackDpi = 96;
    m_SpriteDpi = 96;
    m_BitmapPixelsPerUnit = 1;
    // These match what OnDisable applies, so a first result of exactly 1 or 100 counts as no
    // change and is not written.
    m_AppliedScaleFactor = 1;
    m_AppliedReferencePixelsPerUnit = 100;
    UIComponentBase::Ctor();
}

void CanvasScaler::set_designResolution(Vector2 value)
{
    m_DesignResolution = Vector2{AwayFromZero(value.x), AwayFromZero(value.y)};
}

void CanvasScaler::OnEnable()
{
    UIComponentBase::OnEnable();
    // Has to come before UpdateScale, which returns without a canvas. Scaling here, not in the
    // next Update, puts the right size in place from the start.
    m_Canvas = GetComponent<Canvas>();
    UpdateScale();
}

void CanvasScaler::OnDisable()
{
    // Goes through the Apply methods so that the m_Applied fields are reset along with the canvas;
    // otherwise the next enable could find its result unchanged and skip the write. On a canvas
    // that was never scaled they still hold 1 and 100, and nothing is written.
    ApplyScaleFactor(1);
    ApplyReferencePixelsPerUnit(100);
    UIComponentBase::OnDisable();
}

void CanvasScaler::UpdateScale()
{
    if (m_Canvas == nullptr || !m_Canvas->get_isRootCanvas())
        return;
    // Tested before the mode, since a world-space canvas is not sized by the screen.
    if (m_Canvas->get_renderMode() == kWorldSpace)
    {
        ScaleForWorldCanvas();
        return;
    }
    switch (m_ScaleMode)
    {
    case 0:
        ScaleForPixelSize();
        break;
    case 1:
        ScaleForScreenSize();
        break;
    case 2:
        ScaleForPhysicalSize();
        break;
    // An unknown mode leaves the canvas with the values last applied.
    default:
        break;
    }
}

void CanvasScaler::ScaleForWorldCanvas()
{
    ApplyScaleFactor(m_BitmapPixelsPerUnit);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ScaleForPixelSize()
{
    ApplyScaleFactor(m_ScaleFactor);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

Vector2 CanvasScaler::ScreenSize()
{
    // Used as it is when not in full screen, whatever display the canvas targets.
    Vector2 size{static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height())};
    const int32_t index = m_Canvas->get_targetDisplay();
    const Display::Displays displays = Display::get_allDisplays();
    // Only an index of the list names a display; a negative one would read before it. A display that does
    // not know its size (0, as a headless one) would make the scale 0: the screen's size stands.
    if (!Screen::get_fullScreen() || displays.IsNull() || index < 0 ||
        static_cast<uint32_t>(index) >= displays->Length())
        return size;
    const Ref<Display>& display = (*displays)[index];
    if (display->get_renderingWidth() > 0 && display->get_renderingHeight() > 0)
        size = Vector2{static_cast<float>(display->get_renderingWidth()),
                       static_cast<float>(display->get_renderingHeight())};
    return size;
}

// Compares the screen with the design resolution per axis. A 1920 x 1080 screen against 800 x 600
// gives 2.4 and 1.8: mode 0 yields 2.4 at blend 0, 1.8 at blend 1 and about 2.08 at 0.5; mode 1
// yields 1.8 and mode 2 yields 2.4.
void CanvasScaler::ScaleForScreenSize()
{
    const Vector2 size = ScreenSize();
    const float rx = size.x / m_DesignResolution.x;
    const float ry = size.y / m_DesignResolution.y;
    float scale = 0;
    switch (m_MismatchMode)
    {
    case 0:
    {
        // Blending the logarithms treats doubling and halving as equal and opposite. Ratios of 2
        // and 0.5 become 1 and -1, which at blend 0.5 meet at 0 and give a scale of 1, where a
        // plain average would give 1.25.
        const float lx = std::log2(rx);
        const float ly = std::log2(ry);
        // Keeps the result between the two ratios even if the blend was set outside 0 to 1.
        const float t = std::clamp(m_WidthHeightBlend, 0.0f, 1.0f);
        scale = std::pow(2.0f, lx + (ly - lx) * t);
        break;
    }
    case 1:
        // The whole design area fits on the screen: 800 x 600 at 1.8 is 1440 x 1080.
        scale = std::min(rx, ry);
        break;
    case 2:
        // The design area covers the whole screen: 800 x 600 at 2.4 is 1920 x 1440, more than its
        // height.
        scale = std::max(rx, ry);
        break;
    default:
        break;
    }
    ApplyScaleFactor(scale);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

// Makes one canvas unit one physical unit long. At 96 dpi with unit 3, 72 to the inch, the scale
// is 96 / 72, about 1.33, and a reference of 100 with a sprite density of 96 becomes 100 * 72 / 96
// = 75.
void CanvasScaler::ScaleForPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // A density of 0 means the screen does not report one; used as it is, it would make the scale
    // 0.
    if (dpi == 0)
        dpi = m_FallbackDpi;
    const float units = UnitsPerInch(m_PhysicalUnit);
    ApplyScaleFactor(dpi / units);
    ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit * units / m_SpriteDpi);
}

void CanvasScaler::ApplyScaleFactor(float value)
{
    // The comparison is with this scaler's own last value, not with the canvas, so a scale set on
    // the canvas from elsewhere stays until the computed value changes.
    if (PropertySetter::SetValue(m_AppliedScaleFactor, value) && m_Canvas != nullptr)
        m_Canvas->set_scaleFactor(value);
}

void CanvasScaler::ApplyReferencePixelsPerUnit(float value)
{
    if (PropertySetter::SetValue(m_AppliedReferencePixelsPerUnit, value) && m_Canvas != nullptr)
        m_Canvas->set_referencePixelsPerUnit(value);
}
} // namespace OrvelEngine::UI
