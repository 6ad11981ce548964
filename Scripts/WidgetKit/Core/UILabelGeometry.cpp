/*
 * Turns a label's laid-out text into vertices and answers questions about the same text: the
 * character, word or link at a point, caret movement, and how text wraps or fits. Drawing and
 * point queries follow one sequence: fetch the laid-out text, copy the label's settings into the
 * shared WidgetText state, print, then move the result by the pivot offset so that both agree.
 * Font references and scratch buffers are cleared before returning, because that state is static
 * and serves the next label too. The last methods fill the text from the control hooks.
 */
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Rendering/QualitySettings.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <cstdio>
#include <string>

namespace WidgetKit
{
using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace
{
constexpr int32_t kLinearColorSpace = 1;
// Stands for no height limit when WrapInto is called without one.
constexpr int32_t kUnbounded = 1000000;
constexpr int32_t kKeyUp = 273;
constexpr int32_t kKeyDown = 274;
constexpr int32_t kKeyHome = 278;
constexpr int32_t kKeyEnd = 279;
// How far home and end look along the line.
constexpr float kLineReach = 1000.0f;
// The link code's parts: its opener ("[url="), the end of its address and the code that ends the link.
constexpr std::u16string_view kLinkOpen = kLinkOpener;
constexpr std::u16string_view kLinkClose = kLinkAddressEnd;
constexpr std::u16string_view kLinkEnd = kEndCodes[2];

// Scales the colour by its own alpha: red 0.8 at alpha 0.5 becomes 0.4, and alpha stays 0.5.
Color Premultiplied(Color c)
{
    return Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// A null string reads as empty, so callers need no null test. The view borrows the string's
// storage, so the reference must outlive it.
std::u16string_view ViewOf(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? std::u16string_view() : text->View();
}

calvex::Ref<calvex::String> TextOf(std::u16string_view text)
{
    return calvex::String::FromUtf16(std::u16string(text));
}

// These fields are static references; left set, they would go on referring to this label's fonts
// after the call.
void ClearFontReferences()
{
    WidgetText::bitmapFont = nullptr;
    WidgetText::engineFont = nullptr;
}

// The effect passes in order: each takes the range the previous one produced.
struct EffectPass
{
    float x, y;
};
// Each mode uses a prefix of the table: the shadow takes the first entry, the four-way outline the
// four diagonals, and the eight-way outline adds the four straight moves. Reordering the entries
// changes what the smaller modes draw.
constexpr EffectPass kPasses[8] = {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};

// None and any unknown stored value give 0, so no effect pass runs.
int32_t PassCount(UILabel::EffectMode mode)
{
    switch (mode)
    {
    case UILabel::EffectMode::DropShadow:
        return 1;
    case UILabel::EffectMode::FourWayOutline:
        return 4;
    case UILabel::EffectMode::EightWayOutline:
        return 8;
    default:
        return 0;
    }
}
} // namespace

void UILabel::FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    if (!HasFont())
        return;
    // The lists may already hold vertices; the pivot move and the effects start from this index.
    const int32_t start = verts.count;
    Color tint{color.r, color.g, color.b, finalAlpha};
    if (UsesPremultipliedFont() && tint.a != 1.0f)
        tint = Premultiplied(tint);
    if (OrvelEngine::QualitySettings::get_activeColorSpace() == kLinearColorSpace)
    {
        tint.r = OrvelEngine::Mathf::GammaToLinearSpace(tint.r);
        tint.g = OrvelEngine::Mathf::GammaToLinearSpace(tint.g);
        tint.b = OrvelEngine::Mathf::GammaToLinearSpace(tint.b);
    }
    {
        // Laying out and printing meet the same glyphs: the engine font is asked once for each.
        const WidgetText::GlyphReuse reuse;
        // The text is fetched first, because a pending layout works in the same shared state that
        // the next call fills for printing.
        const Ref<String> text = GetLaidOutText();
        ApplyLayoutSettings();
        WidgetText::baseColor = tint;
        WidgetText::Print(ViewOf(text), verts, &uvs, &cols);
        ClearFontReferences();
    }
    ApplyPivotOffset(verts, start);
    // A packed font ends here, without effect copies and without the post-fill callback.
    if (UsesPackedFont())
        return;
    // With 40 glyph vertices and a four-way outline, the first pass recolours 0 to 39 and appends
    // the text at 40 to 79; the second recolours 40 to 79 and appends 80 to 119. After four passes
    // there are 200 vertices and the last 40 are the text itself.
    int32_t from = start, to = verts.count;
    for (int32_t pass = 0; pass < PassCount(effectMode); ++pass)
    {
        if (pass > 0)
        {
            const int32_t previousEnd = to;
            to = verts.count;
            from = previousEnd;
        }
        AddEffectPass(verts, uvs, cols, from, to, kPasses[pass].x * effectOffset.x,
                      kPasses[pass].y * effectOffset.y);
    }
    if (onPostFill)
        PostFillHandler::CallList(onPostFill.Get(), Ref<UIWidget>(this), from,
                                  Ref<BufferList<Vector3>>(&verts), Ref<BufferList<Vector2>>(&uvs),
                                  Ref<BufferList<Color32>>(&cols));
}

// The widget's height cancels out of the vertical part, which leaves the printed height times one
// minus the pivot. With height 40, printed height 30 and pivot 0.5 it is 20 - 5 = 15.
Vector2 UILabel::ApplyPivotOffset(BufferList<Vector3>& verts, int32_t first)
{
    const Vector2 po = GetPivotOffset();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float fx = WidgetMath::Round(WidgetMath::Lerp(0.0f, -w, po.x));
    const float fy = WidgetMath::Round(WidgetMath::Lerp(h, 0.0f, po.y) +
                                       WidgetMath::Lerp(printedExtent.y - h, 0.0f, po.y));
    // Taking the address of the first vertex needs one to exist, so an empty range is skipped.
    if ((fx != 0.0f || fy != 0.0f) && first < verts.count)
    {
        // One pass over the storage: a label's text may be thousands of vertices.
        Vector3* v = &verts.Get(first);
        for (int32_t i = 0, n = verts.count - first; i < n; ++i)
        {
            v[i].x += fx;
            v[i].y += fy;
        }
    }
    return Vector2{fx, fy};
}

// The vertices in the range become the effect and the appended ones the text, so the text comes
// later in the list and is drawn on top. The end is passed in because the list grows during the
// loop.
void UILabel::AddEffectPass(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                            int32_t start, int32_t end, float x, float y)
{
    const bool premultiplied = UsesPremultipliedFont();
    Color c = effectTint;
    c.a *= finalAlpha;
    const Color32 opaque = Color32::FromColor(premultiplied ? Premultiplied(c) : c);
    for (int32_t i = start; i < end; ++i)
    {
        // Copies first: growing the lists moves their storage.
        const Vector3 v = verts.Get(i);
        const Vector2 uv = uvs.Get(i);
        const Color32 glyph = cols.Get(i);
        verts.Add(v);
        uvs.Add(uv);
        cols.Add(glyph);
        verts.Set(i, Vector3{v.x + x, v.y + y, v.z});
        if (glyph.a == 255)
        {
            cols.Set(i, opaque);
            continue;
        }
        // A partly transparent glyph gets an equally faded copy: glyph alpha 51 is 0.2, which with
        // an effect alpha of 0.5 gives 0.1.
        Color faded{c.r, c.g, c.b, static_cast<float>(glyph.a) / 255.0f * c.a};
        cols.Set(i, Color32::FromColor(premultiplied ? Premultiplied(faded) : faded));
    }
}

void UILabel::BuildCaretAndSelection(int32_t start, int32_t end, const Ref<WidgetGeometry>& caret,
                                     const Ref<WidgetGeometry>& highlight, Color caretColor,
                                     Color highlightColor)
{
    // Cleared before the font test, so that a label without a font keeps no old caret or
    // selection.
    caret->Clear();
    if (highlight)
        highlight->Clear();
    if (!HasFont())
        return;
    const Ref<String> text = GetLaidOutText();
    ApplyLayoutSettings();
    const int32_t caretStart = caret->verts->count;
    const Vector2 centre{0.5f, 0.5f};
    // Printing yields positions only. Each vertex also needs a texture coordinate and a colour, or
    // the three lists would differ in length.
    const auto colour = [&](const Ref<WidgetGeometry>& geometry, int32_t first, Color c)
    {
        c.a *= finalAlpha;
        const Color32 packed = Color32::FromColor(c);
        ApplyPivotOffset(*geometry->verts, first);
        for (int32_t i = first; i < geometry->verts->count; ++i)
        {
            geometry->uvs->Add(centre);
            geometry->cols->Add(packed);
        }
    };
    // With start equal to end only the caret is printed, and the highlight stays cleared.
    if (highlight && start != end)
    {
        const int32_t highStart = highlight->verts->count;
        WidgetText::PrintCaretAndSelection(ViewOf(text), start, end, *caret->verts, highlight->verts.Get());
        colour(highlight, highStart, highlightColor);
    }
    else
        WidgetText::PrintCaretAndSelection(ViewOf(text), start, end, *caret->verts, nullptr);
    colour(caret, caretStart, caretColor);
    ClearFontReferences();
}

void UILabel::ClearScratch()
{
    scratchVerts->Clear();
    scratchIndices->Clear();
}

// Reads laidOutText directly, so GetLaidOutText must have run before.
void UILabel::PrintPositions(bool precise)
{
    const std::u16string_view text = ViewOf(laidOutText);
    if (precise)
        WidgetText::PrintExactCharacterPositions(text, *scratchVerts, *scratchIndices);
    else
        WidgetText::PrintApproximateCharacterPositions(text, *scratchVerts, *scratchIndices);
}

int32_t UILabel::GetCharacterAtPosition(Vector3 world, bool precise)
{
    const Vector3 local = GetCachedTransform()->InverseTransformPoint(world);
    return GetCharacterAtPosition(Vector2{local.x, local.y}, precise);
}

// Returns 0 without a font, text or printed positions, which is also the index of the first
// character; callers cannot tell these apart.
int32_t UILabel::GetCharacterAtPosition(Vector2 local, bool precise)
{
    if (!HasFont() || ViewOf(GetLaidOutText()).empty())
        return 0;
    ApplyLayoutSettings();
    PrintPositions(precise);
    int32_t index = 0;
    if (scratchVerts->count > 0)
    {
        // The positions need the same move as the drawn glyphs, or the point would be compared
        // with text lying elsewhere.
        ApplyPivotOffset(*scratchVerts, 0);
        index = precise ? WidgetText::GetExactCharacterIndex(*scratchVerts, *scratchIndices, local)
                        : WidgetText::GetApproximateCharacterIndex(*scratchVerts, *scratchIndices, local);
    }
    ClearScratch();
    ClearFontReferences();
    return index;
}

calvex::Ref<calvex::String> UILabel::WordAtPosition(Vector3 world)
{
    return WordAtIndex(GetCharacterAtPosition(world, true));
}

calvex::Ref<calvex::String> UILabel::WordAtPosition(Vector2 local)
{
    return WordAtIndex(GetCharacterAtPosition(local, true));
}

// Takes the text between the last space or line break at or before the index and the next word-end
// character. For "go home" and index 4 the space at 2 makes the word start at 3. The codes are
// stripped from the result.
calvex::Ref<calvex::String> UILabel::WordAtIndex(int32_t index)
{
    const std::u16string_view text = ViewOf(content);
    if (index < 0 || index >= static_cast<int32_t>(text.size()))
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    const size_t before = text.find_last_of(u" \n", at);
    const size_t first = before == std::u16string_view::npos ? 0 : before + 1;
    const size_t after = text.find_first_of(kWordEndCharacters, at);
    const size_t last = after == std::u16string_view::npos ? text.size() : after;
    // An index on a space puts the start one past it; an end found at or before that leaves no
    // word.
    if (last <= first)
        return nullptr;
    return TextOf(WidgetText::StripCodes(text.substr(first, last - first)));
}

calvex::Ref<calvex::String> UILabel::LinkAtPosition(Vector3 world)
{
    return LinkAtIndex(GetCharacterAtPosition(world, true));
}

calvex::Ref<calvex::String> UILabel::LinkAtPosition(Vector2 local)
{
    return LinkAtIndex(GetCharacterAtPosition(local, true));
}

calvex::Ref<calvex::String> UILabel::LinkAtIndex(int32_t index)
{
    const std::u16string_view text = ViewOf(content);
    // Too near the end for a link code's address to follow.
    if (index < 0 || index >= static_cast<int32_t>(text.size()) - 6)
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    // The link that matters is the last one opened at or before the index. With its opener at 0
    // and the address end at 9, the address starts at 5 and has 4 characters.
    const size_t tag = text.substr(at, kLinkOpen.size()) == kLinkOpen ? at : text.rfind(kLinkOpen, at);
    if (tag == std::u16string_view::npos)
        return nullptr;
    const size_t address = tag + kLinkOpen.size();
    const size_t close = text.find(kLinkClose, address);
    if (close == std::u16string_view::npos)
        return nullptr;
    // An end code before the index means that the link was already closed there. A link without an
    // end code runs to the end of the text.
    const size_t linkEnd = text.find(kLinkEnd, close);
    if (linkEnd != std::u16string_view::npos && linkEnd < at)
        return nullptr;
    return TextOf(text.substr(address, close - address));
}

// Moves the character's printed position by a line or far sideways and takes the character nearest
// to the new point.
int32_t UILabel::NavigateIndex(int32_t index, int32_t key)
{
    if (!HasFont())
        return index;
    const std::u16string_view text = ViewOf(GetLaidOutText());
    if (text.empty())
        return 0;
    const float step = static_cast<float>(GetBaseSize()) + GetLineSpacing();
    ApplyLayoutSettings();
    WidgetText::PrintApproximateCharacterPositions(text, *scratchVerts, *scratchIndices);
    ApplyPivotOffset(*scratchVerts, 0);
    for (int32_t i = 0; i < scratchIndices->count; ++i)
    {
        if (scratchIndices->Get(i) != index)
            continue;
        Vector3 p = scratchVerts->Get(i);
        if (key == kKeyUp)
            p.y += step;
        else if (key == kKeyDown)
            p.y -= step;
        else if (key == kKeyHome)
            p.x -= kLineReach;
        else if (key == kKeyEnd)
            p.x += kLineReach;
        const int32_t found =
            WidgetText::GetApproximateCharacterIndex(*scratchVerts, *scratchIndices, Vector2{p.x, p.y});
        // Finding the same character means that there is nothing further that way, so the
        // fallbacks after the loop decide: up on the first line gives 0, down on the last gives
        // the text's length.
        if (found != index)
        {
            ClearScratch();
            ClearFontReferences();
            return found;
        }
        break;
    }
    ClearScratch();
    ClearFontReferences();
    if (key == kKeyUp || key == kKeyHome)
        return 0;
    if (key == kKeyDown || key == kKeyEnd)
        return static_cast<int32_t>(text.size());
    return index;
}

int32_t UILabel::OffsetToFit(const Ref<String>& text)
{
    // The overrides follow the label's own settings, which would otherwise replace them. With code
    // parsing and symbols off, each character counts as itself.
    ApplyLayoutSettings();
    WidgetText::parseCodes = false;
    WidgetText::symbolStyle = static_cast<int32_t>(SymbolMode::None);
    WidgetText::Update(false);
    const int32_t offset = WidgetText::CalculateOffsetToFit(ViewOf(text));
    ClearFontReferences();
    return offset;
}

bool UILabel::WrapInto(const Ref<String>& text, Ref<String>& wrapped)
{
    return WrapInto(text, wrapped, kUnbounded);
}

bool UILabel::WrapInto(const Ref<String>& text, Ref<String>& wrapped, int32_t maxHeight)
{
    ApplyLayoutSettings();
    // Both heights are replaced after the label's settings are applied, so the caller's limit
    // holds instead of the label's.
    WidgetText::boxHeight = maxHeight;
    WidgetText::wrapHeight = maxHeight;
    std::u16string result;
    const bool fits = WidgetText::WrapText(ViewOf(text), result);
    // The wrapped text is handed back even when it did not fit; the return value tells which.
    wrapped = TextOf(result);
    ClearFontReferences();
    return fits;
}

void UILabel::ShowCurrentProgress()
{
    float value = 0.0f;
    const ControlHooks& hooks = GetControlHooks();
    // Without a hook, or when the hook reports no value, the label keeps its text.
    if (hooks.currentProgressValue == nullptr || !hooks.currentProgressValue(value))
        return;
    char text[64];
    std::snprintf(text, sizeof text, kProgressFormat, static_cast<double>(value));
    SetText(calvex::String::FromUtf8(text));
}

void UILabel::ShowCurrentPercent()
{
    float value = 0.0f;
    const ControlHooks& hooks = GetControlHooks();
    if (hooks.currentProgressValue == nullptr || !hooks.currentProgressValue(value))
        return;
    std::u16string text;
    // Digits and a minus sign are plain ASCII, so each char widens directly. A value of 0.256
    // gives 26 before the suffix.
    for (const char ch : std::to_string(WidgetMath::RoundToInt(value * 100.0f)))
        text.push_back(static_cast<char16_t>(ch));
    text += kPercentSuffix;
    SetText(TextOf(text));
}

void UILabel::ShowCurrentSelection()
{
    Ref<String> value;
    bool localized = false;
    const ControlHooks& hooks = GetControlHooks();
    if (hooks.currentPopupSelection == nullptr || !hooks.currentPopupSelection(value, localized))
        return;
    // A localized selection is a key, so it is looked up before it is shown.
    SetText(localized ? Localization::Get(value) : value);
}
} // namespace WidgetKit
