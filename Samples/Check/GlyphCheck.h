#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One glyph of a frame against FreeType's own rendering of it (same font
// file and size, no hinting): the glyph's bounding box found in a region of
// the frame (pixels whose text channel is above the background) is aligned
// with that of FreeType's bitmap, and each pixel's coverage, recovered from
// the background and text colours, must be within the tolerance; the other
// channels of the text colour's zero channels stay at the background.
struct GlyphCheckRequest
{
    std::string frame;
    std::string fontFile;
    uint32_t code = 0;
    int32_t size = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // region, from the top left, exclusive ends
    uint8_t text[3] = {};
    uint8_t background[3] = {};
};

// True when the glyph matches; otherwise false with the reasons in failures. maxDifference
// receives the largest coverage difference found.
bool CheckGlyph(const GlyphCheckRequest& request, int32_t tolerance, int32_t& maxDifference,
                std::vector<std::string>& failures);
