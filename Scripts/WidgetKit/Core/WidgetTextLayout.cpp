#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace WidgetKit
{
namespace
{
constexpr char16_t kThinSpace = 0x2009;
// Wrapping an empty text wraps this in its place, so a label keeps one line's height.
constexpr char16_t kEmptyTextPlaceholder[] = u" ";

WidgetText::PrintedGlyph s_Glyph;

calvex::Ref<BitmapGlyph> BitmapGlyphOf(int32_t ch)
{
    if (WidgetText::bitmapFont.IsNull() || WidgetText::bitmapFont->fontData.IsNull())
        return nullptr;
    return WidgetText::bitmapFont->fontData->GetGlyph(ch == kThinSpace ? 0x20 : ch);
}

// A thin space is half a space.
int32_t AdvanceOf(const BitmapGlyph& glyph, int32_t ch)
{
    return ch == kThinSpace ? glyph.advance >> 1 : glyph.advance;
}

// Ends the line in the builder: a trailing space becomes the line feed; otherwise one is appended,
// unless the text keeps its length.
void BreakLine(std::u16string& builder, bool keepLength)
{
    if (builder.size() > 1 && WidgetText::IsSpaceCharacter(builder.back()))
        builder.back() = u'\n';
    else if (!keepLength)
        builder.push_back(u'\n');
}

// The widths of a text's characters, reused so that fitting allocates nothing once grown.
std::vector<float>& Widths()
{
    static std::vector<float> widths;
    return widths;
}
} // namespace

calvex::Ref<UIFont> WidgetText::bitmapFont;
int32_t WidgetText::textSize = 16;
float WidgetText::sizeScale = 1.0f;
float WidgetText::densityFactor = 1.0f;
int32_t WidgetText::lineAlignment = 1;
int32_t WidgetText::boxWidth = 1000000;
int32_t WidgetText::boxHeight = 1000000;
int32_t WidgetText::wrapWidth = 1000000;
int32_t WidgetText::wrapHeight = 1000000;
int32_t WidgetText::lineLimit = 0;
bool WidgetText::parseCodes = false;
float WidgetText::extraAdvance = 0.0f;
float WidgetText::extraLineGap = 0.0f;
int32_t WidgetText::pixelSize = 16;
float WidgetText::scaledAdvanceGap = 0.0f;
float WidgetText::lineStep = 16.0f;

void WidgetText::Update()
{
    Update(true);
}

void WidgetText::Update(bool)
{
    pixelSize = WidgetMath::RoundToInt(static_cast<float>(textSize) / densityFactor);
    scaledAdvanceGap = extraAdvance * sizeScale;
    lineStep = (static_cast<float>(textSize) + extraLineGap) * sizeScale;
}

bool WidgetText::IsSpaceCharacter(char16_t ch)
{
    return ch == u' ' || ch == 0x2009 || ch == 0x200A || ch == 0x200B;
}

float WidgetText::MeasureGlyph(int32_t ch, int32_t prev)
{
    const calvex::Ref<BitmapGlyph> glyph = BitmapGlyphOf(ch);
    if (glyph.IsNull())
        return 0.0f;
    const int32_t advance = AdvanceOf(*glyph, ch);
    return sizeScale * static_cast<float>(prev != 0 ? advance + glyph->GetKerning(prev) : advance);
}

WidgetText::PrintedGlyph* WidgetText::FillGlyph(int32_t ch, int32_t prev)
{
    const calvex::Ref<BitmapGlyph> glyph = BitmapGlyphOf(ch);
    if (glyph.IsNull())
        return nullptr;
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    const int32_t kern = prev != 0 ? glyph->GetKerning(prev) : 0;
    PrintedGlyph& g = s_Glyph;
    g.vertMin.x = f(glyph->offsetX + kern);
    g.vertMax.y = f(-glyph->offsetY);
    g.vertMax.x = g.vertMin.x + f(glyph->width);
    g.vertMin.y = g.vertMax.y - f(glyph->height);
    g.uv0 = {f(glyph->x), f(glyph->y + glyph->height)};
    g.uv1 = {f(glyph->x), f(glyph->y)};
    g.uv2 = {f(glyph->x + glyph->width), f(glyph->y)};
    g.uv3 = {f(glyph->x + glyph->width), f(glyph->y + glyph->height)};
    g.advance = f(kern + AdvanceOf(*glyph, ch));
    g.channelMask = glyph->channel;
    if (sizeScale != 1.0f)
    {
        g.vertMin = {g.vertMin.x * sizeScale, g.vertMin.y * sizeScale};
        g.vertMax = {g.vertMax.x * sizeScale, g.vertMax.y * sizeScale};
        g.advance *= sizeScale;
    }
    return &g;
}

OrvelEngine::Vector2 WidgetText::CalculatePrintedSize(std::u16string_view source)
{
    if (source.empty())
        return {0.0f, 0.0f};
    std::u16string stripped;
    if (parseCodes)
        stripped = StripCodes(source);
    const std::u16string_view text = parseCodes ? std::u16string_view(stripped) : source;
    float x = 0.0f, y = 0.0f, maxX = 0.0f;
    int32_t prev = 0;
    for (const char16_t c : text)
    {
        if (c == u'\n')
        {
            maxX = std::max(maxX, x);
            x = 0.0f;
            y += lineStep;
            continue;
        }
        if (c < 0x20)
            continue;
        float w = MeasureGlyph(c, prev);
        if (w == 0.0f)
            continue;
        w += scaledAdvanceGap;
        if (WidgetMath::RoundToInt(x + w) > wrapWidth)
        {
            if (x > maxX)
                maxX = x - scaledAdvanceGap;
            x = w;
            y += lineStep;
        }
        else
            x += w;
        prev = c;
    }
    if (x > maxX)
        maxX = x - scaledAdvanceGap;
    return {maxX, y + lineStep};
}

int32_t WidgetText::CalculateOffsetToFit(std::u16string_view text)
{
    if (text.empty() || wrapWidth < 1)
        return 0;
    std::vector<float>& widths = Widths();
    int32_t prev = 0;
    for (const char16_t c : text)
    {
        const float w = MeasureGlyph(c, prev);
        widths.push_back(w != 0.0f ? w + scaledAdvanceGap : 0.0f);
        prev = c;
    }
    float remaining = static_cast<float>(wrapWidth);
    int32_t k = static_cast<int32_t>(widths.size());
    if (k > 0)
    {
        --k;
        for (;;)
        {
            remaining -= widths[static_cast<size_t>(k)];
            if (k > 0 && remaining > 0.0f)
                --k;
            else
                break;
        }
    }
    widths.clear();
    return remaining < 0.0f ? k + 1 : k;
}

bool WidgetText::WrapText(std::u16string_view source, std::u16string& wrapped, bool keepLength)
{
    wrapped.clear();
    if (wrapWidth < 1 || wrapHeight < 1 || lineStep < 1.0f)
        return false;
    const float height =
        lineLimit > 0 ? std::min(static_cast<float>(wrapHeight), lineStep * static_cast<float>(lineLimit))
                      : static_cast<float>(wrapHeight);
    const float lineCap = lineLimit > 0 ? static_cast<float>(lineLimit) : 1000000.0f;
    const int32_t maxLines = static_cast<int32_t>(std::floor(std::min(lineCap, height / lineStep) + 0.01f));
    if (maxLines == 0)
        return false;
    const std::u16string_view text = source.empty() ? std::u16string_view(kEmptyTextPlaceholder) : source;
    const int32_t length = static_cast<int32_t>(text.size());
    const auto copy = [&](int32_t from, int32_t count)
    { wrapped.append(text.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(0, count)))); };

    float remaining = static_cast<float>(wrapWidth);
    int32_t start = 0, lineCount = 1, prev = 0, offset = 0;
    bool lineIsEmpty = true, fits = true, eastern = false;
    for (; offset < length; ++offset)
    {
        const char16_t c = text[static_cast<size_t>(offset)];
        eastern |= c >= 0x3000;
        if (c == u'\n')
        {
            if (lineCount == maxLines)
                break;
            remaining = static_cast<float>(wrapWidth);
            if (start < offset)
                copy(start, offset - start + 1);
            else
                wrapped.push_back(u'\n');
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            prev = 0;
            continue;
        }
        int32_t codeEnd = offset;
        if (parseCodes && ParseCode(text, codeEnd))
        {
            offset = codeEnd - 1;
            continue;
        }
        float w = MeasureGlyph(c, prev);
        if (w == 0.0f)
            continue;
        w += scaledAdvanceGap;
        remaining -= w;
        if (IsSpaceCharacter(c) && !eastern && start < offset)
        {
            int32_t count = offset - start + 1;
            if (lineCount == maxLines && remaining <= 0.0f)
                --count; // the last line keeps no trailing space
            copy(start, count);
            lineIsEmpty = false;
            start = offset + 1;
        }
        if (WidgetMath::RoundToInt(remaining) >= 0)
        {
            prev = c;
            continue;
        }
        if (!lineIsEmpty && lineCount < maxLines)
        {
            // The pending word moves to the next line.
            lineIsEmpty = true;
            remaining = static_cast<float>(wrapWidth);
            offset = start - 1;
            prev = 0;
            BreakLine(wrapped, keepLength);
            ++lineCount;
            continue;
        }
        copy(start, offset - start);
        if (!IsSpaceCharacter(c) && !eastern)
            fits = false;
        if (lineCount == maxLines)
            return false;
        BreakLine(wrapped, keepLength);
        start = IsSpaceCharacter(c) ? offset + 1 : offset;
        remaining = static_cast<float>(wrapWidth) - (IsSpaceCharacter(c) ? 0.0f : w);
        lineIsEmpty = true;
        ++lineCount;
        prev = 0;
    }
    if (start < offset)
        copy(start, offset - start);
    return fits && (offset == length || lineCount <= std::min(lineLimit, maxLines));
}
} // namespace WidgetKit
