#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <algorithm>
#include <array>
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

// Requested before the baseline is measured: the first holds ')', the second 'A'.
constexpr char16_t kBaselineProbe[] = u")_-";
constexpr char16_t kBaselineFallbackProbe[] = u"A";

WidgetText::PrintedGlyph s_Glyph;
OrvelEngine::CharacterInfo s_Info;

// An engine font's answer for a character below 128, good while its stamp is the current one, and
// the glyph printing made of it for the lift and scale it was placed with.
struct ReusedGlyph
{
    uint32_t stamp = 0;
    bool found = false;
    bool placed = false;
    float advance = 0.0f; // unscaled, as measuring takes it
    float placedLift = 0.0f, placedScale = 0.0f;
    OrvelEngine::CharacterInfo info{};
    WidgetText::PrintedGlyph glyph{};
};
std::array<ReusedGlyph, 128> s_Reused;
uint32_t s_ReuseStamp = 0;
bool s_Reusing = false;
// What the reused answers were asked of: another font, size or style drops them.
calvex::Ref<OrvelEngine::Font> s_ReusedFont;
int32_t s_ReusedSize = 0, s_ReusedStyle = 0;

void DropReusedAnswers()
{
    // Stamp 0 marks an answer never asked for: past it, every answer is dropped.
    if (++s_ReuseStamp == 0)
    {
        s_Reused.fill(ReusedGlyph{});
        s_ReuseStamp = 1;
    }
}

bool AskEngineGlyph(char16_t ch)
{
    return WidgetText::engineFont->GetCharacterInfo(
        ch, s_Info, WidgetText::pixelSize, static_cast<OrvelEngine::FontStyle>(WidgetText::engineStyle));
}

// Answers asked of another font, size or style are dropped. Checked where those settings take
// effect (an operation's start and Update), so not per character.
void MatchReusedSettings()
{
    if (!s_Reusing || (s_ReusedFont.Get() == WidgetText::engineFont.Get() &&
                       s_ReusedSize == WidgetText::pixelSize && s_ReusedStyle == WidgetText::engineStyle))
        return;
    DropReusedAnswers();
    s_ReusedFont = WidgetText::engineFont;
    s_ReusedSize = WidgetText::pixelSize;
    s_ReusedStyle = WidgetText::engineStyle;
}

// The reused record of ch, asked for when stale; null when not reusing or ch is past the table.
ReusedGlyph* ReusedGlyphOf(char16_t ch)
{
    if (!s_Reusing || ch >= s_Reused.size())
        return nullptr;
    ReusedGlyph& reused = s_Reused[ch];
    if (reused.stamp != s_ReuseStamp)
    {
        reused.stamp = s_ReuseStamp;
        reused.placed = false;
        reused.found = AskEngineGlyph(ch);
        if (reused.found)
        {
            reused.info = s_Info;
            reused.advance = static_cast<float>(OrvelEngine::CharacterInfoAdvance(s_Info));
        }
    }
    return &reused;
}

// The engine font's record of ch, or null when it lacks the character.
const OrvelEngine::CharacterInfo* EngineGlyph(char16_t ch)
{
    if (const ReusedGlyph* reused = ReusedGlyphOf(ch))
        return reused->found ? &reused->info : nullptr;
    return AskEngineGlyph(ch) ? &s_Info : nullptr;
}

void Request(std::u16string_view text)
{
    // A static font holds every glyph it has: no string to build for it.
    if (!WidgetText::engineFont->get_dynamic())
        return;
    WidgetText::engineFont->RequestCharactersInTexture(
        calvex::String::FromUtf16(text), WidgetText::pixelSize,
        static_cast<OrvelEngine::FontStyle>(WidgetText::engineStyle));
    // Rendering characters may have rebuilt the texture and moved every glyph.
    DropReusedAnswers();
}

// The width a symbol at the pen takes.
float SymbolWidth(FontSymbol& symbol)
{
    return WidgetText::scaledAdvanceGap + static_cast<float>(symbol.advance) * WidgetText::sizeScale;
}

// The index of the symbol's last character; never past the text, however stale its cached length.
int32_t SymbolLast(FontSymbol& symbol, std::u16string_view text, int32_t index)
{
    return std::clamp(index + symbol.GetLength() - 1, index, static_cast<int32_t>(text.size()) - 1);
}

// The symbol at index when symbols are on.
FontSymbol* ActiveSymbolAt(std::u16string_view text, int32_t index)
{
    return WidgetText::symbolsActive ? WidgetText::ParseSymbol(text, index) : nullptr;
}

BitmapGlyph* BitmapGlyphOf(int32_t ch)
{
    if (WidgetText::bitmapFont.IsNull())
        return nullptr;
    BitmapFontData* data = WidgetText::bitmapFont->End()->fontData.Get();
    return data == nullptr ? nullptr : data->FindGlyph(ch == kThinSpace ? 0x20 : ch);
}

// A thin space is half a space.
int32_t AdvanceOf(const BitmapGlyph& glyph, int32_t ch)
{
    return ch == kThinSpace ? glyph.advance >> 1 : glyph.advance;
}

// A bitmap font's glyph of a character below 128 as this operation first found it, with its
// numbers as floats: kept from an operation's start to its end, when the font's glyphs stand still.
struct OperationGlyph
{
    uint32_t stamp = 0;
    const BitmapGlyph* glyph = nullptr; // null: the font lacks the character
    bool kerned = false;
    float advance = 0.0f;
    float offsetX = 0.0f, top = 0.0f, bottom = 0.0f, width = 0.0f;
    OrvelEngine::Vector2 uv0{}, uv1{}, uv2{}, uv3{};
    int32_t channel = 0;
};
std::array<OperationGlyph, 128> s_OperationGlyphs;
uint32_t s_OperationStamp = 0;

void DropOperationGlyphs()
{
    if (++s_OperationStamp == 0)
    {
        s_OperationGlyphs.fill(OperationGlyph{});
        s_OperationStamp = 1;
    }
}

// Kept out of line, so that the look-up that finds the record kept inlines where it is called.
[[gnu::noinline]] void ReadOperationGlyph(OperationGlyph& e, int32_t ch)
{
    e.stamp = s_OperationStamp;
    const BitmapGlyph* glyph = BitmapGlyphOf(ch);
    e.glyph = glyph;
    if (glyph == nullptr)
        return;
    // Stored glyphs may hold any numbers: sums are taken in floats.
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    e.kerned = !glyph->kerning.IsNull() && glyph->kerning->Count() >= 2;
    e.advance = f(glyph->advance);
    e.offsetX = f(glyph->offsetX);
    e.top = -f(glyph->offsetY);
    e.bottom = e.top - f(glyph->height);
    e.width = f(glyph->width);
    const float x = f(glyph->x), y = f(glyph->y), height = f(glyph->height);
    e.uv0 = {x, y + height};
    e.uv1 = {x, y};
    e.uv2 = {x + e.width, y};
    e.uv3 = {x + e.width, y + height};
    e.channel = glyph->channel;
}

// This operation's record of ch, or null outside an operation or past the table.
const OperationGlyph* OperationGlyphOf(int32_t ch)
{
    if (!s_Reusing || static_cast<uint32_t>(ch) >= s_OperationGlyphs.size())
        return nullptr;
    OperationGlyph& e = s_OperationGlyphs[static_cast<size_t>(ch)];
    if (e.stamp != s_OperationStamp)
        ReadOperationGlyph(e, ch);
    return &e;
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

WidgetText::GlyphReuse::GlyphReuse() : m_WasReusing(s_Reusing)
{
    // An inner operation keeps the outer one's answers: only requests and setting changes drop them.
    if (!s_Reusing)
        DropReusedAnswers();
    s_Reusing = true;
    MatchReusedSettings();
    DropOperationGlyphs();
}

WidgetText::GlyphReuse::~GlyphReuse()
{
    // An operation that ends inside another may have had other settings: the outer one looks again.
    DropOperationGlyphs();
    s_Reusing = m_WasReusing;
    if (!s_Reusing)
        s_ReusedFont = nullptr;
}

calvex::Ref<UIFont> WidgetText::bitmapFont;
calvex::Ref<OrvelEngine::Font> WidgetText::engineFont;
int32_t WidgetText::engineStyle = 0;
int32_t WidgetText::symbolStyle = 0;
bool WidgetText::symbolsActive = false;
float WidgetText::baselineOffset = 0.0f;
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

void WidgetText::Update(bool probeBaseline)
{
    pixelSize = WidgetMath::RoundToInt(static_cast<float>(textSize) / densityFactor);
    MatchReusedSettings();
    scaledAdvanceGap = extraAdvance * sizeScale;
    lineStep = (static_cast<float>(textSize) + extraLineGap) * sizeScale;
    symbolsActive = !bitmapFont.IsNull() && bitmapFont->HasSymbolList() && parseCodes && symbolStyle != 0;
    if (!probeBaseline || engineFont.IsNull())
        return;
    Request(kBaselineProbe);
    const OrvelEngine::CharacterInfo* probe = EngineGlyph(u')');
    // A glyph standing on the base line (y 0) says nothing of where the line's top is.
    if (probe == nullptr || static_cast<int32_t>(probe->m_Vert.y) == 0)
    {
        Request(kBaselineFallbackProbe);
        probe = EngineGlyph(u'A');
        if (probe == nullptr)
        {
            baselineOffset = 0.0f;
            return;
        }
    }
    const float y0 = static_cast<float>(static_cast<int32_t>(probe->m_Vert.y));
    const float y1 = static_cast<float>(static_cast<int32_t>(probe->m_Vert.y + probe->m_Vert.height));
    baselineOffset = WidgetMath::Round(y0 + (y1 + (static_cast<float>(pixelSize) - y0)) * 0.5f);
}

void WidgetText::RequestCharacters(std::u16string_view text)
{
    if (!engineFont.IsNull() && !text.empty())
        Request(text);
}

FontSymbol* WidgetText::ParseSymbol(std::u16string_view text, int32_t index)
{
    return bitmapFont.IsNull() ? nullptr : bitmapFont->End()->FindSymbolAt(text, index).Get();
}

bool WidgetText::IsSpaceCharacter(char16_t ch)
{
    return ch == u' ' || ch == 0x2009 || ch == 0x200A || ch == 0x200B;
}

float WidgetText::MeasureGlyph(int32_t ch, int32_t prev)
{
    if (bitmapFont.IsNull())
    {
        if (engineFont.IsNull())
            return 0.0f;
        float advance = 0.0f;
        if (const ReusedGlyph* reused = ReusedGlyphOf(static_cast<char16_t>(ch)))
            advance = reused->found ? reused->advance : 0.0f;
        else if (AskEngineGlyph(static_cast<char16_t>(ch)))
            advance = static_cast<float>(OrvelEngine::CharacterInfoAdvance(s_Info));
        return advance * sizeScale * densityFactor;
    }
    if (const OperationGlyph* e = OperationGlyphOf(ch))
    {
        if (e->glyph == nullptr)
            return 0.0f;
        const float kern = e->kerned ? static_cast<float>(e->glyph->GetKerning(prev)) : 0.0f;
        return sizeScale * (prev != 0 ? e->advance + kern : e->advance);
    }
    const BitmapGlyph* glyph = BitmapGlyphOf(ch);
    if (glyph == nullptr)
        return 0.0f;
    // Stored glyphs may hold any numbers: sums are taken in floats.
    const float advance = static_cast<float>(AdvanceOf(*glyph, ch));
    return sizeScale * (prev != 0 ? advance + static_cast<float>(glyph->GetKerning(prev)) : advance);
}

namespace
{
void PlaceEngineGlyph(const OrvelEngine::CharacterInfo& info, float scale, WidgetText::PrintedGlyph& g)
{
    const OrvelEngine::Rect& v = info.m_Vert;
    const OrvelEngine::Rect& t = info.m_UV;
    const auto whole = [](float value) { return static_cast<float>(static_cast<int32_t>(value)); };
    const float x = whole(v.x), y = whole(v.y), w = whole(v.width), h = whole(v.height);
    const float base = WidgetText::baselineOffset;
    g.vertMin = {WidgetMath::Round(x), WidgetMath::Round(y - base)};
    g.vertMax = {WidgetMath::Round(x + w), WidgetMath::Round(y + h - base)};
    g.uv1 = {t.x, t.y};
    g.uv3 = {t.x + t.width, t.y + t.height};
    g.uv0 =
        info.m_Flipped ? OrvelEngine::Vector2{t.x + t.width, t.y} : OrvelEngine::Vector2{t.x, t.y + t.height};
    g.uv2 =
        info.m_Flipped ? OrvelEngine::Vector2{t.x, t.y + t.height} : OrvelEngine::Vector2{t.x + t.width, t.y};
    g.advance = static_cast<float>(OrvelEngine::CharacterInfoAdvance(info));
    g.channelMask = 0;
    if (scale != 1.0f)
    {
        g.vertMin = {g.vertMin.x * scale, g.vertMin.y * scale};
        g.vertMax = {g.vertMax.x * scale, g.vertMax.y * scale};
        g.advance *= scale;
    }
}

const WidgetText::PrintedGlyph* FillEngineGlyph(char16_t ch)
{
    if (WidgetText::engineFont.IsNull())
        return nullptr;
    const float scale = WidgetText::sizeScale * WidgetText::densityFactor;
    const float lift = WidgetText::baselineOffset;
    ReusedGlyph* reused = ReusedGlyphOf(ch);
    if (reused == nullptr)
    {
        if (!AskEngineGlyph(ch))
            return nullptr;
        PlaceEngineGlyph(s_Info, scale, s_Glyph);
        return &s_Glyph;
    }
    if (!reused->found)
        return nullptr;
    // Placing is the same for every use of the glyph in a layout: done once per lift and scale.
    if (!reused->placed || reused->placedLift != lift || reused->placedScale != scale)
    {
        PlaceEngineGlyph(reused->info, scale, reused->glyph);
        reused->placed = true;
        reused->placedLift = lift;
        reused->placedScale = scale;
    }
    return &reused->glyph;
}
// As FillGlyph below makes it, from the numbers the operation keeps.
const WidgetText::PrintedGlyph* FillOperationGlyph(const OperationGlyph& e, int32_t prev)
{
    const float kern = prev != 0 && e.kerned ? static_cast<float>(e.glyph->GetKerning(prev)) : 0.0f;
    WidgetText::PrintedGlyph& g = s_Glyph;
    g.vertMin.x = e.offsetX + kern;
    g.vertMax.y = e.top;
    g.vertMax.x = g.vertMin.x + e.width;
    g.vertMin.y = e.bottom;
    g.uv0 = e.uv0;
    g.uv1 = e.uv1;
    g.uv2 = e.uv2;
    g.uv3 = e.uv3;
    g.advance = kern + e.advance;
    g.channelMask = e.channel;
    const float scale = WidgetText::sizeScale;
    if (scale != 1.0f)
    {
        g.vertMin = {g.vertMin.x * scale, g.vertMin.y * scale};
        g.vertMax = {g.vertMax.x * scale, g.vertMax.y * scale};
        g.advance *= scale;
    }
    return &g;
}
} // namespace

const WidgetText::PrintedGlyph* WidgetText::FillGlyph(int32_t ch, int32_t prev)
{
    if (bitmapFont.IsNull())
        return FillEngineGlyph(static_cast<char16_t>(ch));
    if (const OperationGlyph* e = OperationGlyphOf(ch))
        return e->glyph != nullptr ? FillOperationGlyph(*e, prev) : nullptr;
    const BitmapGlyph* glyph = BitmapGlyphOf(ch);
    if (glyph == nullptr)
        return nullptr;
    // Stored glyphs may hold any numbers: sums are taken in floats.
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    const float kern = prev != 0 ? f(glyph->GetKerning(prev)) : 0.0f;
    const float x = f(glyph->x), y = f(glyph->y), width = f(glyph->width), height = f(glyph->height);
    PrintedGlyph& g = s_Glyph;
    g.vertMin.x = f(glyph->offsetX) + kern;
    g.vertMax.y = -f(glyph->offsetY);
    g.vertMax.x = g.vertMin.x + width;
    g.vertMin.y = g.vertMax.y - height;
    g.uv0 = {x, y + height};
    g.uv1 = {x, y};
    g.uv2 = {x + width, y};
    g.uv3 = {x + width, y + height};
    g.advance = kern + f(AdvanceOf(*glyph, ch));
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
    // Every code opens with a bracket: a text without one has nothing to strip.
    const bool strip = parseCodes && source.find(u'[') != std::u16string_view::npos;
    std::u16string stripped;
    if (strip)
        stripped = StripCodes(source);
    const std::u16string_view text = strip ? std::u16string_view(stripped) : source;
    RequestCharacters(text);
    const GlyphReuse reuse;
    float x = 0.0f, y = 0.0f, maxX = 0.0f;
    int32_t prev = 0;
    const auto place = [&](float w)
    {
        if (WidgetMath::RoundToInt(x + w) > wrapWidth)
        {
            if (x > maxX)
                maxX = x - scaledAdvanceGap;
            x = w;
            y += lineStep;
        }
        else
            x += w;
    };
    for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u'\n')
        {
            maxX = std::max(maxX, x);
            x = 0.0f;
            y += lineStep;
            continue;
        }
        if (c < 0x20)
            continue;
        if (FontSymbol* symbol = ActiveSymbolAt(text, i))
        {
            place(SymbolWidth(*symbol));
            i = SymbolLast(*symbol, text, i);
            prev = 0;
            continue;
        }
        const float w = MeasureGlyph(c, prev);
        if (w == 0.0f)
            continue;
        place(w + scaledAdvanceGap);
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
    RequestCharacters(text);
    const GlyphReuse reuse;
    std::vector<float>& widths = Widths();
    int32_t prev = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size()); ++i)
    {
        const char16_t c = text[static_cast<size_t>(i)];
        if (FontSymbol* symbol = ActiveSymbolAt(text, i))
        {
            // The symbol's width on its first character; its other characters take none.
            widths.push_back(SymbolWidth(*symbol));
            for (const int32_t last = SymbolLast(*symbol, text, i); i < last; ++i)
                widths.push_back(0.0f);
            prev = 0;
            continue;
        }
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
    RequestCharacters(text);
    const GlyphReuse reuse;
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
        if (parseCodes && c == u'[' && ParseCode(text, codeEnd))
        {
            offset = codeEnd - 1;
            continue;
        }
        FontSymbol* symbol = ActiveSymbolAt(text, offset);
        float w = symbol != nullptr ? SymbolWidth(*symbol) : MeasureGlyph(c, prev);
        if (w == 0.0f)
            continue;
        if (symbol == nullptr)
            w += scaledAdvanceGap;
        remaining -= w;
        // A symbol's characters are passed over once it is placed; the line starts afresh after it.
        const auto passSymbol = [&]
        {
            if (symbol != nullptr)
            {
                offset = SymbolLast(*symbol, text, offset);
                prev = 0;
            }
        };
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
            passSymbol();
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
        passSymbol();
    }
    if (start < offset)
        copy(start, offset - start);
    return fits && (offset == length || lineCount <= std::min(lineLimit, maxLines));
}
} // namespace WidgetKit
