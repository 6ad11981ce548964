/*
 * Turns the value, caret and selection into what the label shows. UpdateLabel is the entry point:
 * it picks the colour, has ShownText compose the text and set the scroll offset drawStart, then
 * draws the overlays with indices shifted by that offset. Scrolling works by cutting characters
 * off the front and switching the label's pivot, and the original pivot is restored when no
 * scrolling is needed. Pointer input takes the way back, from a screen position to an index in the
 * value.
 */
#include "Scripts/WidgetKit/Core/UIInput.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/WidgetKit/Core/BitmapFontData.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>

using calvex::Ref;
using calvex::String;
using OrvelEngine::Vector3;

// What the field shows through its label: the text, the default text or the
// mask, a cut single-line label scrolled around the caret, and the caret and
// selection overlays.
namespace WidgetKit
{
namespace
{
// The caret shows this long, then hides as long.
constexpr float kBlinkSeconds = 0.5f;
// The overlays' texture: 2 x 2 white pixels, 32-bit ARGB, no mipmaps.
constexpr int32_t kBlankSize = 2;
constexpr int32_t kBlankFormat = 5;
constexpr int32_t kMaskGlyph = '*';
constexpr int32_t kLeftShiftKey = 304;
constexpr int32_t kRightShiftKey = 303;

std::u16string_view View(const Ref<String>& text)
{
    return text.IsNull() ? std::u16string_view() : text->View();
}

bool PointerScheme()
{
    return UICamera::currentScheme == UICamera::ControlScheme::Mouse ||
           UICamera::currentScheme == UICamera::ControlScheme::Touch;
}
} // namespace

// Takes the label's own text and colour as the defaults, once. Without a label it stays pending
// and is tried again on the next call.
void UIInput::Init()
{
    if (!needsInit || label.IsNull())
        return;
    // Cleared first because UpdateLabel below calls Init again.
    needsInit = false;
    // Must be read before the first UpdateLabel, which overwrites the label's text.
    defaultText = label->GetText();
    defaultColor = label->GetColor();
    // Codes the user types show as typed.
    label->SetEncodingEnabled(false);
    if (label->GetTextAlignment() == UILabel::TextAlignment::Justify)
    {
        label->SetTextAlignment(UILabel::TextAlignment::Left);
        label->Reprocess();
        OrvelEngine::Debug::LogWarning(Ref<calvex::MObject>(String::FromUtf8(kInputJustifiedWarning).Get()),
                                       Ref<OrvelEngine::Object>(this));
    }
    // ShownText restores the pivot from this field, so it has to be stored before UpdateLabel
    // runs.
    labelPivot = static_cast<int32_t>(label->GetPivot());
    UpdateLabel();
}

// Composes the text in value indices: a composition "xy" with the caret at 2 of "abcd" gives
// "abxycd". An unselected field shows neither a composition nor a scrolled window.
std::u16string UIInput::ShownText(bool selected)
{
    const std::u16string_view composition = View(OrvelEngine::Input::get_compositionString());
    if (View(value).empty() && composition.empty())
    {
        RestoreLabelPivot();
        return selected ? std::u16string() : std::u16string(View(defaultText));
    }
    std::u16string base(View(value));
    if (inputType == InputType::Password)
    {
        const Ref<UIFont> font = label->GetBitmapFont();
        const Ref<BitmapFontData> data = font.IsNull() ? nullptr : font->GetFontData();
        const bool noStar = !data.IsNull() && data->GetGlyph(kMaskGlyph).IsNull();
        const std::u16string_view mask = noStar ? kInputFallbackMask : kInputMask;
        std::u16string masked;
        // The mask is repeated once per character, so that with a one-character mask caret
        // positions in the value also fit the masked text.
        for (size_t i = 0; i < base.size(); ++i)
            masked += mask;
        base = masked;
    }
    const int32_t caretPos =
        selected ? std::clamp(GetCursorPosition(), 0, static_cast<int32_t>(base.size())) : 0;
    std::u16string shown = base.substr(0, static_cast<size_t>(caretPos));
    if (selected)
        shown += composition;
    shown += base.substr(static_cast<size_t>(caretPos));
    if (selected && label->GetOverflowMethod() == UILabel::Overflow::TruncateContent &&
        label->GetLineLimit() == 1)
        ScrollToCaret(shown, caretPos);
    else
    {
        drawStart = 0;
        RestoreLabelPivot();
    }
    return shown;
}

// The window moves only when the caret leaves it: left-aligned while the
// caret moves back, right-aligned once the text before it no longer fits.
void UIInput::ScrollToCaret(std::u16string& shown, int32_t caretPos)
{
    // Suppose OffsetToFit gives 12 for a text of 20 characters with the caret at 20 and drawStart
    // 0: the window then starts at 12, right-aligned. Moving the caret to 15 changes nothing;
    // moving it to 10 starts the window there, left-aligned.
    const int32_t off = label->OffsetToFit(String::FromUtf16(shown));
    if (off == 0)
    {
        drawStart = 0;
        RestoreLabelPivot();
    }
    else if (caretPos < drawStart)
    {
        drawStart = caretPos;
        SetPivotToLeft();
    }
    else if (off < drawStart)
    {
        drawStart = off;
        SetPivotToLeft();
    }
    else
    {
        const int32_t before =
            label->OffsetToFit(String::FromUtf16(shown.substr(0, static_cast<size_t>(caretPos))));
        if (before > drawStart)
        {
            drawStart = before;
            SetPivotToRight();
        }
    }
    if (drawStart != 0)
        shown.erase(0, std::min(shown.size(), static_cast<size_t>(drawStart)));
}

void UIInput::UpdateLabel()
{
    if (label.IsNull())
        return;
    Init();
    const bool selected = IsSelected();
    const bool empty = View(value).empty() && View(OrvelEngine::Input::get_compositionString()).empty();
    label->SetColor(empty && !selected ? defaultColor : activeTextColor);
    // ShownText also sets drawStart and the pivot, so it has to run before DrawOverlays uses them.
    label->SetText(String::FromUtf16(ShownText(selected)));
    if (!selected || (!keyboard.IsNull() && !ShouldHideInput()))
    {
        Cleanup(); // the keyboard's own box shows the text
        return;
    }
    DrawOverlays();
}

// Creates the overlay when there is none or its object was destroyed, and otherwise reuses it. On
// reuse the pivot is copied again because scrolling may have changed it, and the texture because
// Cleanup may have destroyed the previous one.
Ref<UITexture> UIInput::PrepareOverlay(const Ref<UITexture>& overlay, const char* name)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(overlay.Get())))
    {
        Ref<UITexture> made = WidgetTools::CreateChildWidget<UITexture>(label->get_gameObject());
        made->get_gameObject()->set_name(String::FromUtf8(name));
        made->SetMainTexture(Ref<OrvelEngine::Texture>(blankTexture.Get()));
        made->fillEnabled = false; // the label's caret builder writes the geometry
        made->SetPivot(label->GetPivot());
        made->AnchorTo(label->GetCachedTransform());
        return made;
    }
    overlay->SetPivot(label->GetPivot());
    overlay->SetMainTexture(Ref<OrvelEngine::Texture>(blankTexture.Get()));
    overlay->MarkChanged();
    overlay->set_enabled(true);
    return overlay;
}

void UIInput::DrawOverlays()
{
    // Indices relative to the shown text: with drawStart 12, a caret at 15 is drawn at 3.
    const int32_t s = selectionStart - drawStart;
    const int32_t e = selectionEnd - drawStart;
    // Built on demand, since Cleanup destroys it each time the field stops showing its caret.
    if (blankTexture.IsNull())
    {
        blankTexture = calvex::New<OrvelEngine::Texture2D>(kBlankSize, kBlankSize, kBlankFormat, false);
        for (int32_t y = 0; y < kBlankSize; ++y)
            for (int32_t x = 0; x < kBlankSize; ++x)
                blankTexture->SetPixel(x, y, OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        blankTexture->Apply(true, false);
    }
    if (selectionStart != selectionEnd)
        highlight = PrepareOverlay(highlight, kInputHighlightName);
    caret = PrepareOverlay(caret, kInputCaretName);
    if (selectionStart == selectionEnd)
    {
        label->BuildCaretAndSelection(s, s, caret->geometry, nullptr, caretColor, selectionColor);
        if (!highlight.IsNull())
            highlight->set_enabled(false);
    }
    else
    {
        label->BuildCaretAndSelection(s, e, caret->geometry, highlight->geometry, caretColor, selectionColor);
        // A selection that yields no geometry, such as one outside the visible window, leaves
        // nothing to draw.
        highlight->set_enabled(highlight->geometry->HasVertices());
    }
    // Restarts the blink on each redraw, so the caret stays visible while the user types or moves
    // it.
    nextBlink = UnscaledClock::GetTime() + kBlinkSeconds;
    lastAlpha = label->finalAlpha;
}

void UIInput::UpdateBlinkAndAlpha()
{
    if (!caret.IsNull() && nextBlink < UnscaledClock::GetTime())
    {
        nextBlink = UnscaledClock::GetTime() + kBlinkSeconds;
        caret->set_enabled(!caret->get_enabled());
    }
    // The overlays follow fades of the label.
    if (IsSelected() && !label.IsNull() && label->finalAlpha != lastAlpha)
        UpdateLabel();
}

// The overlay widgets are disabled and kept for the next selection. The texture was created by
// this field and is destroyed by it.
void UIInput::Cleanup()
{
    if (!highlight.IsNull())
        highlight->set_enabled(false);
    if (!caret.IsNull())
        caret->set_enabled(false);
    if (!blankTexture.IsNull())
    {
        WidgetTools::Destroy(Ref<OrvelEngine::Object>(blankTexture.Get()));
        blankTexture = nullptr;
    }
}

void UIInput::RestoreLabelPivot()
{
    if (!label.IsNull() && static_cast<int32_t>(label->GetPivot()) != labelPivot)
        label->SetPivot(static_cast<UIWidget::Pivot>(labelPivot));
}

void UIInput::SetPivotToLeft()
{
    SetPivotColumn(0.0f);
}

void UIInput::SetPivotToRight()
{
    SetPivotColumn(1.0f);
}

void UIInput::SetPivotColumn(float column)
{
    // Starts from the saved pivot, not the current one, so the vertical part survives repeated
    // scrolling: offset (0.5, 1) with column 0 becomes (0, 1).
    OrvelEngine::Vector2 offset = WidgetMath::GetPivotOffset(labelPivot);
    offset.x = column;
    const auto pivot = static_cast<UIWidget::Pivot>(WidgetMath::GetPivot(offset));
    if (label->GetPivot() != pivot)
        label->SetPivot(pivot);
}

int32_t UIInput::GetCharUnderMouse()
{
    // Three corners span the label's plane, and the pointer's ray is cut with it. A ray that
    // misses gives index 0. The label must not be null; OnPress and OnDrag check that.
    const Vector3* corners = label->GetWorldCorners();
    const OrvelEngine::Ray ray = UICamera::GetCurrentRay();
    const OrvelEngine::Plane plane(corners[0], corners[1], corners[2]);
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return 0;
    // The label counts from the first shown character, so the scrolled-off part is added back.
    return drawStart + label->GetCharacterAtPosition(ray.GetPoint(distance), false);
}

void UIInput::OnPress(bool pressed)
{
    if (!pressed || !IsSelected() || label.IsNull() || !PointerScheme())
        return;
    // The end moves first and the start then follows it, leaving a bare caret. With Shift held the
    // start stays as the anchor, and the press extends the selection.
    SetSelectionEnd(GetCharUnderMouse());
    if (!OrvelEngine::Input::GetKey(kLeftShiftKey) && !OrvelEngine::Input::GetKey(kRightShiftKey))
        SetSelectionStart(GetSelectionEnd());
}

// Moves just the end, so the selection grows from where the press put the start. SetSelectionEnd
// ignores the call when the selection is not editable.
void UIInput::OnDrag(OrvelEngine::Vector2)
{
    if (!label.IsNull() && PointerScheme())
        SetSelectionEnd(GetCharUnderMouse());
}
} // namespace WidgetKit
