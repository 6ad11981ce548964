#include "Samples/Check/LitCheck.h"

#include <cstdlib>
#include <map>

namespace
{
// How far llvmpipe may be from the double-precision result, per channel, by
// the number of passes blended into the pixel. Measured, not chosen: each
// pass ends in one rounding into the 8-bit target, which the expectation
// makes too, so one step per pixel covers where the two round differently.
struct Tolerance
{
    int32_t passes;
    int32_t bound;
};
constexpr Tolerance kTolerances[] = {
    {0, 1}, // the background: the clear colour, rounded once
    {1, 1}, // one base pass
    {2, 1}, // a base pass and one additive pass
    {3, 1}, // a transparent quad's passes over an opaque one
    {4, 1},
};

int32_t ToleranceFor(int32_t passes)
{
    for (const Tolerance& row : kTolerances)
        if (row.passes == passes)
            return row.bound;
    return kTolerances[std::size(kTolerances) - 1].bound;
}

struct CaseSummary
{
    int32_t pixels = 0;
    int32_t largest = 0;
};
} // namespace

bool CheckLitFrame(const LitScene& scene, const LitFrame& frame, const RgbImage& image,
                   std::vector<std::string>& report)
{
    if (image.width != uint32_t(frame.width) || image.height != uint32_t(frame.height))
    {
        report.push_back("the frame is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                         ", not " + std::to_string(frame.width) + "x" + std::to_string(frame.height));
        return false;
    }
    std::map<std::string, CaseSummary> cases;
    bool close = true;
    for (LitPixel pixel : ChooseLitPixels(scene, frame, 4))
    {
        // The inverting filter reads the 8-bit frame and writes 255 minus it, exactly.
        if (scene.inverted)
            for (auto& channel : pixel.rgb)
                channel = uint8_t(255 - channel);
        const uint8_t* got = image.At(uint32_t(pixel.x), uint32_t(pixel.y));
        int32_t difference = 0;
        for (int i = 0; i < 3; ++i)
            difference = std::max(difference, std::abs(int32_t(got[i]) - int32_t(pixel.rgb[i])));
        CaseSummary& summary = cases[pixel.what];
        ++summary.pixels;
        summary.largest = std::max(summary.largest, difference);
        if (difference <= ToleranceFor(pixel.passes))
            continue;
        close = false;
        report.push_back("(" + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + ") " + pixel.what +
                         ": " + std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                         std::to_string(got[2]) + ", expected " + std::to_string(pixel.rgb[0]) + "," +
                         std::to_string(pixel.rgb[1]) + "," + std::to_string(pixel.rgb[2]));
    }
    for (const auto& [what, summary] : cases)
        report.push_back(what + ": " + std::to_string(summary.pixels) + " pixels, largest difference " +
                         std::to_string(summary.largest));
    return close && !cases.empty();
}
