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

// An RGB frame read from a PNG file, rows from the top.
struct RgbImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// False with the reason when the file is no readable PNG file.
bool ReadRgbImage(const std::string& file, RgbImage& image, std::string& error);

// "X,Y=R,G,B" with decimal values; false for anything else.
bool ParsePixelExpectation(const std::string& text, PixelExpectation& out);

// True when every pixel is within tolerance; otherwise false with one line
// per pixel off (or why the file could not be read) in failures.
bool CheckPixels(const std::string& file, const std::vector<PixelExpectation>& pixels, int32_t tolerance,
                 std::vector<std::string>& failures);
