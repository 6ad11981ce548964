#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>
#include <string_view>

// The kit's static text engine: inline codes (colour, alpha, style, script
// and link codes in square brackets, their characters in KitTexts.h) and the
// conversions between colours and their hexadecimal code digits. Main thread
// only: the code alpha is shared state, reset by every print.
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
