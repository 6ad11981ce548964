/*
 * Compares one glyph in a rendered frame with FreeType's own bitmap of it. CheckGlyph reads the
 * frame, has RenderReference draw the character, recovers coverage from the colour channel
 * TextChannel picks, and finds the inked Box on both sides. The boxes are laid corner on corner,
 * so the glyph's place in the region does not matter, only its size and coverage. Unreadable input
 * ends the check at once, while mismatches are collected in failures.
 */
#include "Samples/Check/GlyphCheck.h"

#include "Samples/Check/PixelCheck.h"

#include <algorithm>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Both ends are inclusive, so the width is x1 - x0 + 1; x1 below x0 marks a box that has no pixel
// yet.
struct Box
{
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0; }
    void Add(int32_t x, int32_t y)
    {
        if (Empty())
        {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

// The channel the text colour differs most from the background in.
int32_t TextChannel(const GlyphCheckRequest& r)
{
    // The widest difference gives the finest coverage steps. Text 10, 200, 90 on black picks
    // channel 1; a tie keeps the lower channel.
    int32_t best = 0;
    for (int32_t c = 1; c < 3; ++c)
        if (std::abs(r.text[c] - r.background[c]) > std::abs(r.text[best] - r.background[best]))
            best = c;
    return best;
}

bool RenderReference(const GlyphCheckRequest& r, std::vector<uint8_t>& bitmap, int32_t& width, int32_t& rows,
                     std::string& error)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return error = "FreeType does not start", false;
    // The chain stops at the first failure, so no later call sees a null face or an unloaded
    // glyph.
    bool ok = FT_New_Face(library, r.fontFile.c_str(), 0, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, 0, FT_UInt(r.size)) == 0 &&
              FT_Load_Glyph(face, FT_Get_Char_Index(face, r.code), FT_LOAD_NO_HINTING) == 0 &&
              FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    if (ok)
    {
        const FT_Bitmap& b = face->glyph->bitmap;
        width = int32_t(b.width);
        rows = int32_t(b.rows);
        // The copy is packed to exactly width bytes a row, without the padding pitch may include,
        // and outlives the face freed below.
        bitmap.resize(size_t(width) * size_t(rows));
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x)
                bitmap[size_t(y) * size_t(width) + size_t(x)] = b.buffer[y * b.pitch + x];
    }
    else
        error = "FreeType cannot render the character from " + r.fontFile;
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
} // namespace

bool CheckGlyph(const GlyphCheckRequest& r, int32_t tolerance, int32_t& maxDifference,
                std::vector<std::string>& failures)
{
    maxDifference = 0;
    RgbImage image;
    std::string error;
    if (!ReadRgbImage(r.frame, image, error))
        return failures.push_back(error), false;
    std::vector<uint8_t> reference;
    int32_t width = 0, rows = 0;
    if (!RenderReference(r, reference, width, rows, error))
        return failures.push_back(error), false;

    const int32_t channel = TextChannel(r);
    // Negative for dark text on a light background; coverage relies on that sign.
    const int32_t span = int32_t(r.text[channel]) - int32_t(r.background[channel]);
    if (span == 0)
        return failures.push_back("the text colour equals the background"), false;
    const int32_t x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
    const int32_t x1 = std::min(r.x1, int32_t(image.width)), y1 = std::min(r.y1, int32_t(image.height));
    auto coverage = [&](int32_t x, int32_t y)
    {
        const int32_t value = image.At(uint32_t(x), uint32_t(y))[channel];
        // Rounds to the nearest step for either sign of span. Background 0, text 200, value 100:
        // (25500 + 100) / 200 = 128. Background 200, text 0, value 150: (-12750 - 100) / -200 =
        // 64.
        return std::clamp(((value - int32_t(r.background[channel])) * 255 + span / 2) / span, 0, 255);
    };
    Box found;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
        {
            const uint8_t* p = image.At(uint32_t(x), uint32_t(y));
            // Where text and background agree in a channel, blending cannot change it, so any
            // other value there is a failure.
            for (int32_t c = 0; c < 3; ++c)
                if (r.text[c] == r.background[c] && p[c] != r.background[c])
                    failures.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                                       std::to_string(c) + " is " + std::to_string(p[c]) + ", not " +
                                       std::to_string(r.background[c]));
            if (coverage(x, y) > 0)
                found.Add(x, y);
        }
    // FreeType's bitmap can have empty edges, so its box is measured from its covered pixels too.
    Box ink;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (reference[size_t(y) * size_t(width) + size_t(x)] > 0)
                ink.Add(x, y);
    if (found.Empty() || ink.Empty())
        return failures.push_back(found.Empty() ? "no glyph in the region" : "the reference glyph is empty"),
               false;
    // A difference in size is recorded, but the pixels are still compared.
    if (found.x1 - found.x0 != ink.x1 - ink.x0 || found.y1 - found.y0 != ink.y1 - ink.y0)
        failures.push_back("the glyph in the frame is " + std::to_string(found.x1 - found.x0 + 1) + "x" +
                           std::to_string(found.y1 - found.y0 + 1) + ", FreeType's " +
                           std::to_string(ink.x1 - ink.x0 + 1) + "x" + std::to_string(ink.y1 - ink.y0 + 1));
    for (int32_t y = ink.y0; y <= ink.y1; ++y)
        for (int32_t x = ink.x0; x <= ink.x1; ++x)
        {
            // With found.x0 = 40 and ink.x0 = 1, the reference's column 3 is compared with the
            // frame's column 42.
            const int32_t fx = found.x0 + (x - ink.x0), fy = found.y0 + (y - ink.y0);
            if (fx >= x1 || fy >= y1)
                continue;
            const int32_t difference =
                std::abs(coverage(fx, fy) - int32_t(reference[size_t(y) * size_t(width) + size_t(x)]));
            // Taken before the tolerance test, so differences within the tolerance are reported to
            // the caller as well.
            maxDifference = std::max(maxDifference, difference);
            if (difference > tolerance)
                failures.push_back("pixel " + std::to_string(fx) + "," + std::to_string(fy) + ": coverage " +
                                   std::to_string(coverage(fx, fy)) + ", FreeType " +
                                   std::to_string(reference[size_t(y) * size_t(width) + size_t(x)]));
        }
    return failures.empty();
}
