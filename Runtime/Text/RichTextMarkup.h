#pragma once

#include "Runtime/Math/ColorRGBA32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
// One rich-text tag of a UTF-16 text. Tags stay in the text: the layout
// consumes a tag's characters where it starts, so character indices remain
// those of the input. Every record lies inside its text (start + length never
// passes the text's length), also for a tag cut off by the end of the text.
struct FormatChange
{
    enum Flags : int32_t
    {
        kBold = 1,
        kItalic = 2,
        kColor = 4,
        kSize = 8,
        kMaterial = 16,
        kQuad = 32,
        kClosing = 0x8000,
    };

    int32_t start = 0;
    int32_t length = 0; // '<' to '>' inclusive; 0 for the implicit end of a quad
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t flags = 0;
};

// The tag words, in search order; their index is what the matchers return.
enum RichTextWord : int32_t
{
    kWordBold,
    kWordItalic,
    kWordColor,
    kWordSize,
    kWordMaterial,
    kWordQuad,
    kWordX,
    kWordY,
    kWordWidth,
    kWordHeight,
    kRichTextWordCount
};

// Fills out with one record per tag, in text order; empty when the tags are not balanced (the
// text is then drawn as it stands, tags included).
void ParseRichTextFormatChanges(const uint16_t* text, int32_t length, std::vector<FormatChange>& out);
// At a '<': the word index (position moved past the word) or -1 (position kept).
int32_t MatchRichTextTag(const uint16_t* text, int32_t length, int32_t& position, bool& closing);
// A word followed by '=' at position: its index (position moved past the word) or -1.
int32_t MatchRichTextAttribute(const uint16_t* text, int32_t length, int32_t& position);
// At '=': the value's low bytes up to '>', the end or (attribute mode) a space, where the position
// stops; surrounding quotes of a value longer than 2 are dropped. Not at '=': empty, position kept.
std::string ReadRichTextValue(const uint16_t* text, int32_t length, int32_t& position, bool attributeMode);
// The attributes of a quad tag up to '>' or the end of the text.
void ParseQuadAttributes(const uint16_t* text, int32_t length, int32_t& position, FormatChange& change);
bool AreFormatChangesBalanced(const std::vector<FormatChange>& changes);
} // namespace TextRenderingPrivate
