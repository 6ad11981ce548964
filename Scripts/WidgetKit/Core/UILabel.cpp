/*
 * Lays out and measures a label's text for drawing. Setters store a value and mark the label
 * through changed and needsLayout; some lay out at once, while others leave it to the next getter
 * that needs the result. LayOutText picks box and size, ApplyLayoutSettings copies the label's
 * settings into the static WidgetText state, and FitText wraps, then shrinks the text or grows the
 * widget as the overflow method says. WidgetText is shared by all labels, so a layout must load
 * its own settings before it wraps. Labels also sit in a static list, through which static
 * functions refresh them when a font changes.
 */
#include "Scripts/WidgetKit/Core/UILabel.h"

#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace WidgetKit
{
using OrvelEngine::Color;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace
{
// Stands for an unbounded size throughout the text layout.
constexpr int32_t kUnbounded = 1000000;
// The size snapping and natural sizing lay out in.
constexpr int32_t kLargeBox = 100000;
// Upper bound both for the size setter and for the size a layout starts from, so the shrinking
// loop in FitText has a bounded number of steps.
constexpr int32_t kMaxRequestedSize = 256;

bool IsEmpty(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// Two nulls are equal; null and the empty text are not.
bool SameText(const calvex::Ref<calvex::String>& a, const calvex::Ref<calvex::String>& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    return a->View() == b->View();
}

// Gives the wrapper an empty view for a null text, so FitText need not treat null as a case of its
// own.
std::u16string_view ViewOf(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? std::u16string_view() : text->View();
}

calvex::Ref<calvex::String> EmptyText()
{
    return calvex::String::FromUtf16(u"");
}

// The size processing starts from, as a whole number of pixels: stored sizes (a requested size, a
// font's default size, an old object's scale) may be anything, and shrinking steps down from there
// by 2, so a size past the largest the setter and the font builder allow would take for ever.
int32_t StartingSize(int32_t size)
{
    // Widened to 64 bits before abs, because the lowest int32_t has no positive counterpart in 32
    // bits. A stored -20 gives 20, 5000 gives 256, and 0 stays 0, which LayOutText handles apart.
    return static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{size}), kMaxRequestedSize));
}

int32_t RaiseToEven(int32_t n)
{
    // Odd values go up by one: 33 becomes 34, 34 stays. Rounding up rather than down keeps the box
    // from getting narrower than the measured text.
    return (n & 1) != 0 ? n + 1 : n;
}

// Entries of the label list may have been destroyed since they were added.
bool IsLive(const calvex::Ref<UILabel>& label)
{
    return !label.IsNull() && OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(label.Get()));
}

int32_t PivotColumn(UIWidget::Pivot pivot)
{
    const auto code = static_cast<int32_t>(pivot);
    // The nine pivots are numbered row by row, so the remainder by 3 is the column: 0 left, 1
    // centre, 2 right. Pivot 5 gives 2. A code outside 0 to 8 counts as centre.
    return code >= 0 && code <= 8 ? code % 3 : 1;
}
} // namespace

// Filled in InitializeRect and emptied in OnDisable. It is created by the first constructor, so
// static functions that may run before any label exists must test it for null.
calvex::Ref<BufferList<calvex::Ref<UILabel>>> UILabel::allLabels;
// One static handler serves every label through allLabels, so this flag keeps a second label from
// registering it again.
bool UILabel::rebuildHandlerRegistered = false;
calvex::Ref<BufferList<Vector3>> UILabel::scratchVerts;
calvex::Ref<BufferList<int32_t>> UILabel::scratchIndices;

void UILabel::Ctor()
{
    crispMode = CrispMode::DesktopOnly;
    content = EmptyText();
    requestedSize = 16;
    encodingEnabled = true;
    effectTint = Color{0, 0, 0, 1};
    symbolMode = SymbolMode::Plain;
    effectOffset = Vector2{1, 1};
    gradientUpper = Color{1, 1, 1, 1};
    gradientLower = Color{0.7f, 0.7f, 0.7f, 1};
    legacyMultiline = true;
    density = 1.0f;
    needsLayout = true;
    layoutScale = 1.0f;
    // The static lists are made with the first label and then shared; a later constructor must not
    // replace them, or labels already registered would drop out of allLabels.
    if (allLabels.IsNull())
        allLabels = NewBufferList<calvex::Ref<UILabel>>();
    if (scratchVerts.IsNull())
        scratchVerts = NewBufferList<Vector3>();
    if (scratchIndices.IsNull())
        scratchIndices = NewBufferList<int32_t>();
    // Runs last, so the defaults above are already in place when the base constructor runs.
    UIWidget::Ctor();
}

void UILabel::SetText(const Ref<String>& value)
{
    if (SameText(content, value))
        return;
    if (IsEmpty(value))
    {
        // SameText tells null from the empty text, so a change between the two gets this far. It
        // alters nothing visible and needs no new layout; null is stored as the empty text when
        // real content is replaced.
        if (!IsEmpty(content))
        {
            content = EmptyText();
            MarkChanged();
            Reprocess();
        }
    }
    else
    {
        content = value;
        MarkChanged();
        Reprocess();
    }
    // Comes after Reprocess, because an expanding overflow method changes width and height during
    // the layout and the collider should follow the new size.
    if (autoFitCollider)
        FitCollider();
}

calvex::Ref<calvex::MObject> UILabel::GetFont()
{
    if (bitmapFont)
        return Ref<calvex::MObject>(bitmapFont.Get());
    return Ref<calvex::MObject>(engineFont.Get());
}

void UILabel::SetFont(const Ref<calvex::MObject>& value)
{
    calvex::MObject* object = value.Get();
    // A bitmap font may be of a derived class, while the engine font below has to be exactly of
    // class Font. Any other object, and null, reaches SetEngineFont as a null font.
    if (object != nullptr && calvex::IsInstanceOf(object, calvex::ClassOf<UIFont>()))
    {
        SetBitmapFont(Ref<UIFont>(static_cast<UIFont*>(object)));
        return;
    }
    const bool isFont = object != nullptr && object->GetClass() == calvex::ClassOf<Font>();
    SetEngineFont(isFont ? Ref<Font>(static_cast<Font*>(object)) : Ref<Font>());
}

void UILabel::SetBitmapFont(const Ref<UIFont>& value)
{
    if (bitmapFont == value)
        return;
    // GetMaterial can take its answer from the font, so the label leaves its panel while the old
    // font is still set. Setting the fields first would change the material under a label that is
    // still attached.
    DetachFromPanel();
    engineFont = nullptr;
    bitmapFont = value;
    MarkChanged();
}

void UILabel::SetEngineFont(const Ref<Font>& value)
{
    if (engineFont == value)
        return;
    // The old font is unbound before anything changes, and the new one is bound before Reprocess,
    // so boundEngineFont already matches engineFont when the text is laid out.
    BindEngineFont(nullptr);
    DetachFromPanel();
    engineFont = value;
    changed = true;
    needsLayout = true;
    bitmapFont = nullptr;
    BindEngineFont(value);
    Reprocess();
    // With a null font nothing is bound, and the base class gets no change notice from here; the
    // label was already detached above.
    if (boundEngineFont)
        UIWidget::MarkChanged();
}

void UILabel::BindEngineFont(const Ref<Font>& value)
{
    if (boundEngineFont != value)
        boundEngineFont = value;
}

// The size a layout starts from. A bitmap font is laid out at its own default size, and the
// requested size comes in later as a ratio in FontScale; an engine font is asked for the requested
// size directly.
int32_t UILabel::GetBaseSize()
{
    if (engineFont)
        return requestedSize;
    if (bitmapFont)
        return bitmapFont->GetDefaultSize();
    return 16;
}

// An explicit override wins over the material of either font. The result is null when there is
// neither an override nor a font.
calvex::Ref<OrvelEngine::Material> UILabel::GetMaterial()
{
    if (materialOverride)
        return materialOverride;
    if (bitmapFont)
        return bitmapFont->GetMaterial();
    if (engineFont)
        return engineFont->get_material();
    return nullptr;
}

void UILabel::SetMaterial(const Ref<Material>& value)
{
    if (materialOverride == value)
        return;
    DetachFromPanel();
    materialOverride = value;
    MarkChanged();
}

// The reactions of the settings table: layout at once, or on the next read.
void UILabel::ChangeAndReprocess()
{
    // Differs from MarkChanged in that the base class is not notified; only this label's own flags
    // are set before the layout.
    changed = true;
    needsLayout = true;
    Reprocess();
}

// Leaves the layout to the next getter that finds needsLayout set, so several settings changed in
// a row cost one layout.
void UILabel::ChangeLayout()
{
    changed = true;
    needsLayout = true;
}

void UILabel::SetRequestedSize(int32_t value)
{
    // Out-of-range requests are clamped before the comparison, so asking for 300 on a label
    // already at 256 does nothing.
    const int32_t size = std::clamp(value, 0, kMaxRequestedSize);
    if (size == requestedSize)
        return;
    requestedSize = size;
    ChangeAndReprocess();
}

void UILabel::SetRequestedStyle(int32_t value)
{
    if (value == requestedStyle)
        return;
    requestedStyle = value;
    ChangeAndReprocess();
}

void UILabel::SetTextAlignment(TextAlignment value)
{
    if (value == textAlignment)
        return;
    textAlignment = value;
    ChangeAndReprocess();
}

void UILabel::SetGradientEnabled(bool value)
{
    if (value == gradientEnabled)
        return;
    gradientEnabled = value;
    MarkChanged();
}

void UILabel::SetGradientUpper(Color value)
{
    if (!Color::NotEqual(gradientUpper, value))
        return;
    gradientUpper = value;
    // The colour plays no part while the gradient is off. It is stored all the same, and
    // SetGradientEnabled marks the label when it comes into use.
    if (gradientEnabled)
        MarkChanged();
}

void UILabel::SetGradientLower(Color value)
{
    if (!Color::NotEqual(gradientLower, value))
        return;
    gradientLower = value;
    if (gradientEnabled)
        MarkChanged();
}

void UILabel::SetCharSpacingInt(int32_t value)
{
    if (value == charSpacing)
        return;
    charSpacing = value;
    MarkChanged();
}

void UILabel::SetLineSpacingInt(int32_t value)
{
    if (value == lineSpacing)
        return;
    lineSpacing = value;
    MarkChanged();
}

void UILabel::SetFineSpacingEnabled(bool value)
{
    if (value == fineSpacingEnabled)
        return;
    fineSpacingEnabled = value;
    ChangeLayout();
}

// Compared approximately, so tiny float differences do not set off a new layout. The value takes
// effect only while fine spacing is enabled, as GetCharSpacing chooses between the two.
void UILabel::SetCharSpacingFine(float value)
{
    if (OrvelEngine::Mathf::Approximately(value, charSpacingFine))
        return;
    charSpacingFine = value;
    MarkChanged();
}

void UILabel::SetLineSpacingFine(float value)
{
    if (OrvelEngine::Mathf::Approximately(value, lineSpacingFine))
        return;
    lineSpacingFine = value;
    MarkChanged();
}

float UILabel::GetCharSpacing() const
{
    return fineSpacingEnabled ? charSpacingFine : static_cast<float>(charSpacing);
}

float UILabel::GetLineSpacing() const
{
    return fineSpacingEnabled ? lineSpacingFine : static_cast<float>(lineSpacing);
}

void UILabel::SetEncodingEnabled(bool value)
{
    if (value == encodingEnabled)
        return;
    encodingEnabled = value;
    ChangeLayout();
}

void UILabel::SetSymbolMode(SymbolMode value)
{
    if (value == symbolMode)
        return;
    symbolMode = value;
    ChangeLayout();
}

void UILabel::SetOverflowMethod(Overflow value)
{
    if (value == overflowMethod)
        return;
    overflowMethod = value;
    ChangeLayout();
}

void UILabel::SetEffectMode(EffectMode value)
{
    if (value == effectMode)
        return;
    effectMode = value;
    ChangeLayout();
}

void UILabel::SetEffectTint(Color value)
{
    if (!Color::NotEqual(effectTint, value))
        return;
    effectTint = value;
    // Without an effect the tint is not drawn, so storing it is enough; SetEffectMode asks for a
    // layout when an effect is switched on.
    if (effectMode != EffectMode::None)
        ChangeLayout();
}

void UILabel::SetEffectOffset(Vector2 value)
{
    if (!Vector2::NotEqual(effectOffset, value))
        return;
    effectOffset = value;
    ChangeLayout();
}

// Negative limits become 0, which stands for no limit, as SetMultiLine also uses it. A shrinking
// label is snapped at once, since a new limit changes the size at which the text fits.
void UILabel::SetLineLimit(int32_t value)
{
    const int32_t lines = std::max(value, 0);
    if (lines == lineLimit)
        return;
    lineLimit = lines;
    ChangeLayout();
    if (overflowMethod == Overflow::ShrinkContent)
        SnapToPixels();
}

void UILabel::SetMultiLine(bool value)
{
    // A call that changes nothing returns here and keeps the present limit; a real change
    // overwrites it with 0 or 1.
    if (GetMultiLine() == value)
        return;
    lineLimit = value ? 0 : 1;
    ChangeLayout();
}

// Works one way: true selects ShrinkContent, and false leaves the overflow method as it is.
void UILabel::SetShrinkToFit(bool value)
{
    if (value && overflowMethod != Overflow::ShrinkContent)
    {
        overflowMethod = Overflow::ShrinkContent;
        ChangeLayout();
    }
}

calvex::Ref<calvex::String> UILabel::GetLaidOutText()
{
    // Catches sizes that were changed without setting needsLayout. The sizes are noted before the
    // layout, so an expanding label that grows during it is laid out once more at the next read.
    if (width != lastLaidOutWidth || height != lastLaidOutHeight)
    {
        lastLaidOutWidth = width;
        lastLaidOutHeight = height;
        needsLayout = true;
    }
    if (needsLayout)
        LayOutText();
    return laidOutText;
}

Vector2 UILabel::GetTextExtent()
{
    if (needsLayout)
        LayOutText();
    return printedExtent;
}

// This and the geometry getters below lay out first, because an expanding label writes its width
// and height during layout. Asking the base class earlier would return the old box.
Vector2 UILabel::GetLocalDimensions()
{
    if (needsLayout)
        LayOutText();
    return UIWidget::GetLocalDimensions();
}

Vector3* UILabel::GetLocalCorners()
{
    if (needsLayout)
        LayOutText();
    return UIWidget::GetLocalCorners();
}

Vector3* UILabel::GetWorldCorners()
{
    if (needsLayout)
        LayOutText();
    return UIWidget::GetWorldCorners();
}

Vector4 UILabel::GetDrawRect()
{
    if (needsLayout)
        LayOutText();
    return UIWidget::GetDrawRect();
}

Vector3* UILabel::GetEdgeMidpoints(const Ref<Transform>& relativeTo)
{
    if (needsLayout)
        LayOutText();
    return UIWidget::GetEdgeMidpoints(relativeTo);
}

bool UILabel::ShrinksCrisply() const
{
    // Crisp shrinking asks the engine font for real smaller glyphs instead of scaling them down.
    // It needs CrispMode::Always; the constructor's default, DesktopOnly, does not count here.
    return engineFont && crispMode == CrispMode::Always;
}

// Passing false clears only needsLayout and leaves changed alone, so a pending redraw is not lost.
void UILabel::SetNeedsLayout(bool value)
{
    needsLayout = value;
    if (value)
        changed = true;
}

// An expanding label gets its width from its text, so that width is reported as already decided,
// as if an anchor held it. HasVerticalAnchor does the same for height, which ExpandHeight decides
// too.
bool UILabel::HasHorizontalAnchor()
{
    return UIWidget::HasHorizontalAnchor() || overflowMethod == Overflow::ExpandBoth;
}

bool UILabel::HasVerticalAnchor()
{
    return UIWidget::HasVerticalAnchor() || overflowMethod == Overflow::ExpandBoth ||
           overflowMethod == Overflow::ExpandHeight;
}

void UILabel::LayOutText()
{
    LayOutText(false, true);
}

void UILabel::Reprocess()
{
    if (HasFont())
        LayOutText(false, true);
}

// The strongest of the marking helpers: it sets both flags and also notifies the base class. It
// does not lay out by itself.
void UILabel::MarkChanged()
{
    needsLayout = true;
    changed = true;
    UIWidget::MarkChanged();
}

// A stored default size below 1 would divide by 0 (or turn the glyphs over): it scales by 1.
float UILabel::FontScale() const
{
    if (!bitmapFont)
        return layoutScale;
    const int32_t base = bitmapFont->GetDefaultSize();
    // Scales glyphs from the font's default size to the requested one. With a default of 32, a
    // request of 24 and a layoutScale of 0.875, the result is 0.875 * 24 / 32, about 0.656.
    return base < 1 ? layoutScale
                    : layoutScale * static_cast<float>(requestedSize) / static_cast<float>(base);
}

bool UILabel::UsesPackedFont()
{
    return bitmapFont && bitmapFont->IsPackedFontShader();
}

bool UILabel::UsesPremultipliedFont()
{
    return bitmapFont && bitmapFont->IsPremultipliedAlphaShader();
}

void UILabel::ApplyLayoutSettings()
{
    const Vector4 region = drawRegion;
    // A lambda because the sizes may have to be set twice, see below. The wrap size is the part of
    // the box covered by drawRegion: a width of 200 with a region from 0.25 to 0.75 wraps at 100.
    const auto setSizes = [&]
    {
        WidgetText::boxWidth = width;
        WidgetText::boxHeight = height;
        WidgetText::wrapWidth = WidgetMath::RoundToInt(static_cast<float>(width) * (region.z - region.x));
        WidgetText::wrapHeight = WidgetMath::RoundToInt(static_cast<float>(height) * (region.w - region.y));
    };
    WidgetText::textSize = printedFontSize;
    WidgetText::engineStyle = requestedStyle;
    setSizes();
    WidgetText::useGradient = gradientEnabled && !UsesPackedFont();
    WidgetText::gradientHigh = gradientUpper;
    WidgetText::gradientLow = gradientLower;
    WidgetText::parseCodes = encodingEnabled;
    WidgetText::premultiplied = premultipliedShader;
    WidgetText::symbolStyle = static_cast<int32_t>(symbolMode);
    WidgetText::lineLimit = lineLimit;
    WidgetText::extraAdvance = GetCharSpacing();
    WidgetText::extraLineGap = GetLineSpacing();
    WidgetText::sizeScale = FontScale();
    // Exactly one source is chosen, and the other WidgetText font is set to null each time, so no
    // font from another label's layout is left behind. A bitmap font that wraps an engine font is
    // laid out as an engine font.
    UIFont* end = bitmapFont ? bitmapFont->End() : nullptr;
    if (end != nullptr && end->WrapsEngineFont())
    {
        WidgetText::engineFont = end->GetEngineFont();
        WidgetText::bitmapFont = nullptr;
    }
    else if (end != nullptr)
    {
        WidgetText::bitmapFont = Ref<UIFont>(end);
        WidgetText::engineFont = nullptr;
    }
    else
    {
        WidgetText::engineFont = engineFont;
        WidgetText::bitmapFont = nullptr;
    }
    if (ShrinksCrisply())
    {
        // Without a root the shared factor keeps the value of an earlier layout, which may differ
        // from this label's density.
        const Ref<UIRoot> root = GetRootComponent();
        if (root)
            WidgetText::densityFactor = root->GetScreenPixelAdjustment();
    }
    else
        WidgetText::densityFactor = 1.0f;
    // The nested layout passes false for applySettings, so it cannot come back here and the
    // recursion stops after one level. It may set the wrap sizes to kUnbounded or change width and
    // height, hence the second setSizes.
    if (density != WidgetText::densityFactor)
    {
        LayOutText(false, false);
        setSizes();
    }
    // Auto follows the pivot, so text sits against the side the widget is placed by: pivot 3 is in
    // column 0 and aligns left.
    if (textAlignment == TextAlignment::Auto)
    {
        const int32_t column = PivotColumn(pivot);
        WidgetText::lineAlignment = column == 0   ? static_cast<int32_t>(TextAlignment::Left)
                                    : column == 2 ? static_cast<int32_t>(TextAlignment::Right)
                                                  : static_cast<int32_t>(TextAlignment::Center);
    }
    else
        WidgetText::lineAlignment = static_cast<int32_t>(textAlignment);
    WidgetText::Update();
}

void UILabel::LayOutText(bool legacy, bool applySettings)
{
    if (!HasFont())
        return;
    // Cleared before the work starts, so getters called meanwhile do not begin another layout. The
    // early exits below also count as laid out, until something marks the label again.
    needsLayout = false;
    changed = true;
    const float regionX = drawRegion.z - drawRegion.x;
    const float regionY = drawRegion.w - drawRegion.y;
    const auto legacySize = [](int32_t stored) { return stored != 0 ? stored : kUnbounded; };
    const int32_t boxW = legacy ? legacySize(legacyMaxLineWidth) : width;
    const int32_t boxH = legacy ? legacySize(legacyMaxLineHeight) : height;
    WidgetText::boxWidth = boxW;
    WidgetText::boxHeight = boxH;
    WidgetText::wrapWidth =
        regionX == 1.0f ? boxW : WidgetMath::RoundToInt(static_cast<float>(boxW) * regionX);
    WidgetText::wrapHeight =
        regionY == 1.0f ? boxH : WidgetMath::RoundToInt(static_cast<float>(boxH) * regionY);
    printedFontSize = StartingSize(legacy ? WidgetMath::RoundToInt(GetCachedTransform()->get_localScale().x)
                                          : GetBaseSize());
    // Reset before ApplyLayoutSettings, because FontScale multiplies by it; a shrink factor left
    // from the last layout would otherwise be applied again.
    layoutScale = 1.0f;
    // With no width there is nothing to wrap into. The text becomes empty, but printedExtent keeps
    // its last value.
    if (WidgetText::wrapWidth < 1 || WidgetText::wrapHeight < 0)
    {
        laidOutText = EmptyText();
        return;
    }
    if (ShrinksCrisply())
    {
        const Ref<UIRoot> root = GetRootComponent();
        if (root)
            density = root->GetScreenPixelAdjustment();
    }
    else
        density = 1.0f;
    // Wrapping and measuring the wrapped text meet the same glyphs.
    const WidgetText::GlyphReuse reuse;
    if (applySettings)
        ApplyLayoutSettings();
    // Has to follow ApplyLayoutSettings, which writes the real box into the same fields. Unbounded
    // sizes let the text take the room it needs, and FitText then copies the measured size back.
    if (overflowMethod == Overflow::ExpandBoth)
        WidgetText::boxWidth = WidgetText::wrapWidth = kUnbounded;
    if (overflowMethod == Overflow::ExpandBoth || overflowMethod == Overflow::ExpandHeight)
        WidgetText::boxHeight = WidgetText::wrapHeight = kUnbounded;
    // Only 0 gets here, since StartingSize is never negative: a requested size of 0, or a legacy
    // scale such as 0.3 that rounds to 0. Going on would make FitText divide by zero.
    if (printedFontSize < 1)
    {
        GetCachedTransform()->set_localScale(Vector3{1, 1, 1});
        laidOutText = EmptyText();
        layoutScale = 1.0f;
    }
    else
        FitText(legacy, regionX, regionY);
    // Releases the static references, so the fonts are not held between layouts. A nested call
    // skips this, because the outer layout still needs them.
    if (applySettings)
    {
        WidgetText::bitmapFont = nullptr;
        WidgetText::engineFont = nullptr;
    }
}

// Wraps at the starting size and, for ShrinkContent, at every second smaller size until the text fits.
void UILabel::FitText(bool legacy, float regionX, float regionY)
{
    const bool crisp = ShrinksCrisply();
    std::u16string wrapped;
    // Steps by 2 from the starting size: 16, 14 and so on down to 2, or 15, 13 down to 1. Methods
    // other than ShrinkContent leave in the first round.
    for (int32_t size = printedFontSize;; size -= 2)
    {
        if (crisp)
        {
            // Glyphs are requested at the smaller size itself, so layoutScale stays 1 and
            // printedFontSize ends as the size that fitted.
            printedFontSize = size;
            WidgetText::textSize = size;
        }
        else
        {
            // Here printedFontSize stays at the starting size and the glyphs are scaled: size 14
            // from 16 gives 0.875. The ratio must use the unchanged start, or the factors would no
            // longer match the steps.
            layoutScale = static_cast<float>(size) / static_cast<float>(printedFontSize);
            WidgetText::sizeScale = FontScale();
        }
        WidgetText::Update(false);
        const bool fits = WidgetText::WrapText(ViewOf(content), wrapped, true);
        // A label laid out again mostly wraps as before: keep the string it has then.
        if (laidOutText.IsNull() || laidOutText->View() != std::u16string_view(wrapped))
            laidOutText = calvex::String::FromUtf16(wrapped);
        if (!fits && overflowMethod == Overflow::ShrinkContent)
        {
            // Sizes 2 and 1 are the last tries, so size never reaches 0. If even that does not
            // fit, the last wrapped text is kept and printedExtent is left as it was.
            if (size >= 3)
                continue;
            return;
        }
        printedExtent = WidgetText::CalculatePrintedSize(wrapped);
        // The text covers only the region, so the box is scaled up to match: an extent of 100.3
        // rounds to 100, and a region of 0.5 makes the box 200. The minimum applies before that
        // division.
        const auto grown = [](float extent, int32_t minimum, float region)
        {
            int32_t size = std::max(minimum, WidgetMath::RoundToInt(extent));
            if (region != 1.0f)
                size = WidgetMath::RoundToInt(static_cast<float>(size) / region);
            return RaiseToEven(size);
        };
        if (overflowMethod == Overflow::ExpandBoth)
        {
            width = grown(printedExtent.x, GetMinWidth(), regionX);
            height = grown(printedExtent.y, GetMinHeight(), regionY);
        }
        else if (overflowMethod == Overflow::ExpandHeight)
            height = grown(printedExtent.y, GetMinHeight(), regionY);
        // The old scale has served as the font size, so the size now moves to the widget and the
        // transform goes back to 1; otherwise the text would be enlarged twice.
        if (legacy)
        {
            SetWidth(WidgetMath::RoundToInt(printedExtent.x));
            SetHeight(WidgetMath::RoundToInt(printedExtent.y));
            GetCachedTransform()->set_localScale(Vector3{1, 1, 1});
        }
        return;
    }
}

void UILabel::SnapToPixels()
{
    if (!HasFont())
    {
        UIWidget::SnapToPixels();
        return;
    }
    Ref<Transform> t = GetCachedTransform();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3{WidgetMath::Round(p.x), WidgetMath::Round(p.y), WidgetMath::Round(p.z)});
    t->set_localScale(Vector3{1, 1, 1});
    // An expanding label takes exactly the size of its text, while the other methods below keep at
    // least their present size.
    if (overflowMethod == Overflow::ExpandBoth)
    {
        FitToText();
        return;
    }
    const int32_t w = width;
    const int32_t h = height;
    const Overflow method = overflowMethod;
    // ExpandHeight keeps its width, as that is where its lines wrap; only the height is opened up
    // for measuring.
    if (method != Overflow::ExpandHeight)
        width = kLargeBox;
    height = kLargeBox;
    // Set just for the measurement: ShrinkContent does not write width or height, and in the large
    // box the text normally fits at its starting size, which gives its natural extent.
    overflowMethod = Overflow::ShrinkContent;
    LayOutText(false, true);
    overflowMethod = method;
    const int32_t minX = RaiseToEven(std::max(WidgetMath::RoundToInt(printedExtent.x), 2));
    const int32_t minY = RaiseToEven(std::max(WidgetMath::RoundToInt(printedExtent.y), 2));
    // The box grows if needed but never shrinks: a width of 100 with an extent of 123.2 becomes
    // 124, while a width of 200 stays. MarkChanged then asks for a layout in this final box.
    width = std::max(w, minX);
    height = std::max(h, minY);
    MarkChanged();
}

void UILabel::FitToText()
{
    if (!HasFont())
        return;
    width = kLargeBox;
    height = kLargeBox;
    LayOutText(false, true);
    width = RaiseToEven(WidgetMath::RoundToInt(printedExtent.x));
    height = RaiseToEven(WidgetMath::RoundToInt(printedExtent.y));
    MarkChanged();
}

void UILabel::UpgradeFromScale()
{
    // Must come first, since it reads the transform's scale as the font size and the legacy
    // limits, which are cleared at the end.
    LayOutText(true, true);
    const auto setMethod = [&](Overflow value)
    {
        if (overflowMethod != value)
        {
            overflowMethod = value;
            ChangeLayout();
        }
    };
    // Setting the line limit to 0 here also decides the next step: with a legacy width, a limit
    // below 1 picks ShrinkContent over ExpandHeight.
    if (legacyShrinkToFit)
    {
        setMethod(Overflow::ShrinkContent);
        lineLimit = 0;
    }
    if (legacyMaxLineWidth != 0)
    {
        // Replaces the measured width that the legacy layout has just set.
        SetWidth(legacyMaxLineWidth);
        setMethod(lineLimit < 1 ? Overflow::ShrinkContent : Overflow::ExpandHeight);
    }
    else
        setMethod(Overflow::ExpandBoth);
    if (legacyMaxLineHeight != 0)
        SetHeight(legacyMaxLineHeight);
    if (bitmapFont)
    {
        const int32_t size = bitmapFont->GetDefaultSize();
        if (height < size)
            SetHeight(size);
        // Requesting the font's own default size makes the ratio in FontScale 1, as long as the
        // size lies between 1 and kMaxRequestedSize.
        SetRequestedSize(size);
    }
    // Cleared so that the converted limits do not count a second time.
    legacyMaxLineWidth = 0;
    legacyMaxLineHeight = 0;
    legacyShrinkToFit = false;
    WidgetTools::FitCollider(GetCachedGameObject(), true);
}

void UILabel::StartRect()
{
    UIWidget::StartRect();
    // Moves an older field into the next one and zeroes it, so a second start does not overwrite
    // the limit again. The flag below is switched back to true for the same reason.
    if (legacyLineWidth > 0.0f)
    {
        legacyMaxLineWidth = WidgetMath::RoundToInt(legacyLineWidth);
        legacyLineWidth = 0.0f;
    }
    if (!legacyMultiline)
    {
        lineLimit = 1;
        legacyMultiline = true;
    }
    const Ref<Material> material = GetMaterial();
    const Ref<OrvelEngine::Shader> shader = material ? material->get_shader() : nullptr;
    const Ref<String> name = shader ? shader->get_name() : nullptr;
    // Found by looking for a marker in the shader's name, and set before Reprocess because
    // ApplyLayoutSettings passes it on. No material, shader or name means false.
    premultipliedShader = !name.IsNull() && name->ToUtf8().find(kPremultipliedMarker) != std::string::npos;
    Reprocess();
}

void UILabel::ResolveAnchors()
{
    // With both top and bottom anchored, the anchors and the text would each set the height, so
    // the text gives way and shrinks. This comes before the base class resolves the anchors, and
    // the former method is not restored.
    if (overflowMethod == Overflow::ExpandHeight && anchorTop->HasTarget() && anchorBottom->HasTarget())
        overflowMethod = Overflow::ShrinkContent;
    else if (overflowMethod == Overflow::ExpandBoth && HasAllAnchors())
        overflowMethod = Overflow::ShrinkContent;
    UIWidget::ResolveAnchors();
}

void UILabel::InitializeRect()
{
    UIWidget::InitializeRect();
    allLabels->Add(Ref<UILabel>(this));
    BindEngineFont(engineFont);
}

void UILabel::OnEnable()
{
    UIWidget::OnEnable();
    // Registered with the first label enabled. The handler is static, so it does not depend on
    // that label staying alive.
    if (!rebuildHandlerRegistered)
    {
        rebuildHandlerRegistered = true;
        Font::AddRebuildHandler(Font::RebuildHandler::Bind<&UILabel::OnFontTextureRebuilt>());
    }
}

void UILabel::OnDisable()
{
    BindEngineFont(nullptr);
    allLabels->Remove(Ref<UILabel>(this));
    UIWidget::OnDisable();
}

void UILabel::OnFontTextureRebuilt(Ref<Font> font)
{
    if (allLabels.IsNull())
        return;
    BufferList<Ref<UILabel>>& labels = *allLabels;
    // Every request first: a rebuild in between would lose the glyphs asked for so far.
    for (int32_t i = 0; i < labels.count; ++i)
    {
        const Ref<UILabel>& label = labels.Get(i);
        // Asks for the text at printedFontSize, the size of the last layout, which for crisp
        // shrinking is the reduced size and not the requested one.
        if (IsLive(label) && label->engineFont == font)
            font->RequestCharactersInTexture(label->content, label->printedFontSize,
                                             static_cast<OrvelEngine::FontStyle>(label->requestedStyle));
    }
    for (int32_t i = 0; i < labels.count; ++i)
    {
        // Takes a reference of its own, so the label stays referenced while it leaves and rejoins
        // its panel. Rejoining makes it pick up the rebuilt texture instead of its old glyph
        // positions.
        const Ref<UILabel> label = labels.Get(i);
        if (IsLive(label) && label->boundEngineFont == font)
        {
            label->DetachFromPanel();
            label->AttachToPanel();
        }
    }
}
} // namespace WidgetKit

namespace WidgetKit
{
// Refreshes the enabled, active labels whose bitmap font the given test accepts; the others are
// passed over.
void UILabel::RebuildLabelsUsing(const LabelRebuilds::UsesFont& uses)
{
    if (allLabels.IsNull())
        return;
    BufferList<Ref<UILabel>>& labels = *allLabels;
    for (int32_t i = 0; i < labels.count; ++i)
    {
        const Ref<UILabel> label = labels.Get(i);
        if (!IsLive(label) || !label->get_enabled() || !label->GetCachedGameObject()->get_activeInHierarchy())
            continue;
        const Ref<UIFont> font = label->bitmapFont;
        if (!font || !uses(font))
            continue;
        // SetBitmapFont ignores a font that is already set, so the font is taken out first. The
        // local reference keeps it alive in between.
        label->SetBitmapFont(nullptr);
        label->SetBitmapFont(font);
    }
}

void UILabel::Reflect(calvex::ClassBuilder<UILabel>& r)
{
    // Settings are stored with the label; the fields marked kState are worked out again at run
    // time, boundEngineFont by BindEngineFont and laidOutText by the layout.
    constexpr uint16_t kStored = calvex::FA::Public;
    constexpr uint16_t kState = calvex::FA::Public | calvex::FA::NotSerialized;
    r.Field(kLabelFieldCrispMode, &UILabel::crispMode, kStored);
    r.Field(kLabelFieldEngineFont, &UILabel::engineFont, kStored);
    r.Field(kLabelFieldBitmapFont, &UILabel::bitmapFont, kStored);
    r.Field(kLabelFieldContent, &UILabel::content, kStored);
    r.Field(kLabelFieldRequestedSize, &UILabel::requestedSize, kStored);
    r.Field(kLabelFieldRequestedStyle, &UILabel::requestedStyle, kStored);
    r.Field(kLabelFieldTextAlignment, &UILabel::textAlignment, kStored);
    r.Field(kLabelFieldEncodingEnabled, &UILabel::encodingEnabled, kStored);
    r.Field(kLabelFieldLineLimit, &UILabel::lineLimit, kStored);
    r.Field(kLabelFieldEffectMode, &UILabel::effectMode, kStored);
    r.Field(kLabelFieldEffectTint, &UILabel::effectTint, kStored);
    r.Field(kLabelFieldSymbolMode, &UILabel::symbolMode, kStored);
    r.Field(kLabelFieldEffectOffset, &UILabel::effectOffset, kStored);
    r.Field(kLabelFieldOverflowMethod, &UILabel::overflowMethod, kStored);
    r.Field(kLabelFieldMaterialOverride, &UILabel::materialOverride, kStored);
    r.Field(kLabelFieldGradientEnabled, &UILabel::gradientEnabled, kStored);
    r.Field(kLabelFieldGradientUpper, &UILabel::gradientUpper, kStored);
    r.Field(kLabelFieldGradientLower, &UILabel::gradientLower, kStored);
    r.Field(kLabelFieldCharSpacing, &UILabel::charSpacing, kStored);
    r.Field(kLabelFieldLineSpacing, &UILabel::lineSpacing, kStored);
    r.Field(kLabelFieldFineSpacingEnabled, &UILabel::fineSpacingEnabled, kStored);
    r.Field(kLabelFieldCharSpacingFine, &UILabel::charSpacingFine, kStored);
    r.Field(kLabelFieldLineSpacingFine, &UILabel::lineSpacingFine, kStored);
    r.Field(kLabelFieldLegacyShrinkToFit, &UILabel::legacyShrinkToFit, kStored);
    r.Field(kLabelFieldLegacyMaxLineWidth, &UILabel::legacyMaxLineWidth, kStored);
    r.Field(kLabelFieldLegacyMaxLineHeight, &UILabel::legacyMaxLineHeight, kStored);
    r.Field(kLabelFieldLegacyLineWidth, &UILabel::legacyLineWidth, kStored);
    r.Field(kLabelFieldLegacyMultiline, &UILabel::legacyMultiline, kStored);
    r.Field("boundEngineFont", &UILabel::boundEngineFont, kState);
    r.Native(&UILabel::density);
    r.Native(&UILabel::needsLayout);
    r.Field("laidOutText", &UILabel::laidOutText, kState);
    r.Native(&UILabel::premultipliedShader);
    r.Native(&UILabel::printedExtent);
    r.Native(&UILabel::layoutScale);
    r.Native(&UILabel::printedFontSize);
    r.Native(&UILabel::lastLaidOutWidth);
    r.Native(&UILabel::lastLaidOutHeight);
    r.Method(".ctor", &UILabel::Ctor);
    r.Method("GetText", &UILabel::GetText);
    r.Method("SetText", &UILabel::SetText);
    r.Method("ShowCurrentProgress", &UILabel::ShowCurrentProgress);
    r.Method("ShowCurrentPercent", &UILabel::ShowCurrentPercent);
    r.Method("ShowCurrentSelection", &UILabel::ShowCurrentSelection);
    // A second name for the same method, so callers that look up either name reach
    // ShowCurrentSelection.
    r.Method("SetCurrentSelection", &UILabel::ShowCurrentSelection);
}
} // namespace WidgetKit
