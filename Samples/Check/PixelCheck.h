#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Chosen pixels of a PNG frame against the colours expected there, each
// channel within a tolerance (the frames come from a software rasteriser,
// which may round differently from the colours scripts set).
struct PixelExpectation
{
    int32_t x = 0;
    int32_t y = 0; // from the top row
    uint8_t rgb[3] = {};
};

// "X,Y=R,G,B" with decimal values; false for anything else.
bool ParsePixelExpectation(const std::string& text, PixelExpectation& out);

// True when every pixel is within tolerance; otherwise false with one line
// per pixel off (or why the file could not be read) in failures.
bool CheckPixels(const std::string& file, const std::vector<PixelExpectation>& pixels, int32_t tolerance,
                 std::vector<std::string>& failures);
