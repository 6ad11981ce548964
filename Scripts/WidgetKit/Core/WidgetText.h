#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UIFont.h"

#include <cstdint>
#include <string>
#include <string_view>

// The kit's static text engine. A caller sets the settings, calls Update and
// then measures, wraps or prints one text; the settings keep their values
// from one operation to the next. Glyphs come from a bitmap font's glyph
// table, in pixels scaled by sizeScale, or, without a bitmap font, from an
// engine font rendered at pixelSize on request. Inline codes (colour, alpha,
// style, script and link codes in square brackets, their characters in
// KitTexts.h) are skipped by measuring and wrapping when parseCodes is on;
// with codes on and a symbol style, a bitmap font's symbols replace their
// sequences. Main thread only and not reentrant: the settings, the glyph
// records and the code alpha are shared state.
namespace WidgetKit
{
class WidgetText : public calvex::MObject
{
    CALVEX_CLASS(WidgetText, calvex::MObject);

    using Color = OrvelEngine::Color;
    template <class T> using Ref = calvex::Ref<T>;

    // The style a text's codes switch on and off; all off at the start of a print.
    struct Style
    {
        int32_t scriptShift = 0; // 0 normal, 1 subscript, 2 superscript
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool ignoreTint = false;
    };

    // The alpha factor of the last alpha code.
    static float codeAlpha;

    // A glyph as printing places it: corners from the pen (y up, the line's
    // top at 0), texture corners bottom-left, top-left, top-right,
    // bottom-right in font pixels, the advance and the packed channel.
    struct PrintedGlyph
    {
        OrvelEngine::Vector2 vertMin, vertMax;
        OrvelEngine::Vector2 uv0, uv1, uv2, uv3;
        float advance = 0;
        int32_t channelMask = 0;
    };

    // Settings.
    static Ref<UIFont> bitmapFont;
    static Ref<OrvelEngine::Font> engineFont; // used only without a bitmap font
    static int32_t engineStyle;               // an OrvelEngine::FontStyle
    static int32_t textSize;
    static float sizeScale;
    static float densityFactor;
    static int32_t lineAlignment; // 1 left, 2 centre, 3 right, 4 justified
    static int32_t boxWidth, boxHeight;
    static int32_t wrapWidth, wrapHeight;
    static int32_t lineLimit; // 0 or less: no limit
    static bool parseCodes;
    static float extraAdvance;
    static float extraLineGap;
    static Color baseColor;
    static bool useGradient;
    static Color gradientLow, gradientHigh; // at a glyph's bottom and top
    static bool premultiplied;              // colour codes are premultiplied by their alpha
    static int32_t symbolStyle; // 0 no symbols, 1 white with the text's alpha, 2 the text's colour
    // Derived by Update.
    static int32_t pixelSize;
    static float scaledAdvanceGap;
    static float lineStep;
    static bool symbolsActive;
    // Lifts an engine font's glyphs so that a line's top lies at 0; measured by Update when asked.
    static float baselineOffset;

    // Each text operation holds one. While one lives, the engine font is asked once for each
    // character below 128 and its answer, and the glyph placed from it, reused: a static font's
    // glyphs stand still, so one around a label's layout and print spans its operations. A request
    // on a dynamic font, or another font, pixel size or style, drops the answers. A bitmap font's
    // glyphs below 128 are looked up once per operation (their numbers are read when first met).
    class GlyphReuse
    {
    public:
        GlyphReuse();
        ~GlyphReuse();
        GlyphReuse(const GlyphReuse&) = delete;
        GlyphReuse& operator=(const GlyphReuse&) = delete;

    private:
        bool m_WasReusing;
    };

    static void Update();
    static void Update(bool probeBaseline);
    // Has the engine font render the text's characters at pixelSize; nothing without an engine font.
    static void RequestCharacters(std::u16string_view text);
    // The bitmap font's symbol whose sequence starts at index, or null; symbolsActive is not checked.
    static FontSymbol* ParseSymbol(std::u16string_view text, int32_t index);
    static bool IsSpaceCharacter(char16_t ch);
    // The advance after prev (0: none), kerning included; 0 without a glyph.
    static float MeasureGlyph(int32_t ch, int32_t prev);
    // The glyph record for ch after prev, or null without a glyph; good until the next call.
    static const PrintedGlyph* FillGlyph(int32_t ch, int32_t prev);
    // Width and height of the text as printed, wrapped at wrapWidth.
    static OrvelEngine::Vector2 CalculatePrintedSize(std::u16string_view text);
    // The number of leading characters to skip so that the rest fits on one line of wrapWidth.
    static int32_t CalculateOffsetToFit(std::u16string_view text);
    // Wraps into wrapWidth x wrapHeight and lineLimit; true when all of it fitted. With keepLength a
    // break on a space replaces it, so the text keeps its length.
    static bool WrapText(std::u16string_view text, std::u16string& wrapped, bool keepLength = false);

    // Appends a quad (bottom-left, top-left, top-right, bottom-right) per
    // visible glyph, underline and strike-through: lines downward from y 0,
    // aligned in boxWidth, codes applied when parseCodes is on. Texture
    // coordinates and colours only into the lists given. A glyph wider than
    // an empty line stops printing.
    static void Print(std::u16string_view text, BufferList<OrvelEngine::Vector3>& vertices,
                      BufferList<OrvelEngine::Vector2>* texCoords, BufferList<OrvelEngine::Color32>* colors);
    // Aligns the vertices from first on, one line printedWidth wide.
    static void AlignLine(BufferList<OrvelEngine::Vector3>& vertices, int32_t first, float printedWidth);

    // Where characters lie, laid out as Print lays them out. Approximate
    // positions: a caret stop before each character (at mid-line height)
    // and after each glyph, each with the index of the character that
    // follows it. Exact positions: per glyph its index and two corners, the
    // bottom-left and the top-right of its line-high box.
    static void PrintApproximateCharacterPositions(std::u16string_view text,
                                                   BufferList<OrvelEngine::Vector3>& verts,
                                                   BufferList<int32_t>& indices);
    static void PrintExactCharacterPositions(std::u16string_view text,
                                             BufferList<OrvelEngine::Vector3>& verts,
                                             BufferList<int32_t>& indices);
    // The caret quad at index end and, with a list, the selection quads between start and end.
    static void PrintCaretAndSelection(std::u16string_view text, int32_t start, int32_t end,
                                       BufferList<OrvelEngine::Vector3>& caret,
                                       BufferList<OrvelEngine::Vector3>* highlight);
    // The index of the first box holding the point (edges included), 0 when none.
    static int32_t GetExactCharacterIndex(BufferList<OrvelEngine::Vector3>& verts,
                                          BufferList<int32_t>& indices, OrvelEngine::Vector2 point);
    // The index of the stop on the nearest line, nearest on it; 0 without stops.
    static int32_t GetApproximateCharacterIndex(BufferList<OrvelEngine::Vector3>& verts,
                                                BufferList<int32_t>& indices, OrvelEngine::Vector2 point);

    // When a code starts at index: applies it, moves index past it and
    // returns true; otherwise false with nothing changed. Without a stack,
    // colour codes and pops are recognised and skipped only. A colour code
    // takes the alpha of the top colour; premultiplied, a colour of alpha
    // below 1 has every channel scaled by it.
    static bool ParseCode(std::u16string_view text, int32_t& index, BufferList<Color>* colorStack,
                          bool premultiplied, Style& style);
    // Recognition only: no stack, scratch style.
    static bool ParseCode(std::u16string_view text, int32_t& index);
    // The text without its codes; null stays null.
    static Ref<calvex::String> StripSymbols(const Ref<calvex::String>& text);
    static std::u16string StripCodes(std::u16string_view text);

    static bool IsHexDigit(char16_t ch);
    // Two hexadecimal digits per channel from offset (a non-digit reads as 15); alpha 1 for RGB.
    static Color ParseColor(std::u16string_view text, int32_t offset);
    static Color ParseColorRGB(std::u16string_view text, int32_t offset);
    static Color ParseColorRGBA(std::u16string_view text, int32_t offset);
    // The two digits after the '[' at index, as 0 .. 1.
    static float ParseAlphaCode(std::u16string_view text, int32_t index);
    // Six, eight or two upper-case digits.
    static Ref<calvex::String> EncodeColor(Color color);
    static Ref<calvex::String> EncodeColorRGB(Color color);
    static Ref<calvex::String> EncodeColorRGBA(Color color);
    static Ref<calvex::String> EncodeAlphaCode(float alpha);
    // The text inside the colour's code and a pop.
    static Ref<calvex::String> EncodeColor(const Ref<calvex::String>& text, Color color);
};
} // namespace WidgetKit
