#include "Samples/Check/LitCheck.h"

#include <cstdlib>
#include <map>

namespace
{
// How far llvmpipe may be from the double-precision result, per channel.
// Measured at both GL ES levels (largest difference seen in brackets, GL ES
// 3 / GL ES 2), not chosen:
// - the clear colour alone (0 / 0): one rounding, the expectation's own;
// - opaque quads, their base pass and additive passes (1 / 1): the source of
//   an additive pass reaches the 8-bit target rounded, then the sum is
//   rounded again, so the two roundings can land one step off the exact sum;
// - pixels under the half-transparent quad (1 / 2): llvmpipe blends 8-bit
//   targets in fixed point, alpha 0.5 as 128/255 and each pass's source
//   colour rounded to 8 bits before it is weighted, then the result; over
//   the four passes of "Glass over Both" that adds up to two steps at GL ES
//   2 (worked through by hand for (166, 46): 193,230,138 where the exact
//   passes give 191,231,137). At GL ES 3, whose screen is multisampled here,
//   the same passes stayed within one step.
// - on the light pre-pass (camera path 2), opaque quads (3 / 3): the Lit
//   sample's light shader keeps 2^-light in the 8-bit light buffer, each light
//   multiplied in and rounded; half a step there is 0.5 / (255 x ln 2 x 2^-L)
//   of light, about 1.1 steps of the 0.8 red at L = 1, so the two lights on
//   "Both" reach three steps with the final rounding (one light: "Point" 2,
//   "Directional" 1). Under the glass the blend halves it (2 / 2);
// - on deferred shading (path 3, GL ES 3 only), opaque quads (2 / -): the
//   same 2^-light encoding, but in a light target of 10 bits a channel
//   (render-texture format 8, which llvmpipe offers), four times finer; the
//   ambient (0.4 to 0.5) starts the target and each light is multiplied in
//   and rounded, so on "Both" (L near 2 in red, where a step of the target
//   is 0.006 of light) three roundings reach two steps of the 0.3 red.
// - textured opaque quads lit by more than one pass, the Builtin sample's
//   (2 / 2): the texels spread the passes' values over every fraction of a
//   step, and where the base and the additive pass both lie near half a step
//   the device and the expectation round each the other way (worked through
//   for "Diffuse" at (110, 14): green 131.5 + 29.5 exactly, 131 + 29 drawn,
//   132 + 30 in the expectation's own rounding). Its light pre-pass variant
//   stays within the light buffer's 3 (2 / 2); on the vertex-lit path every
//   quad is one pass, within the opaque 1 (1 / 1).
constexpr int32_t kClearTolerance = 1;
constexpr int32_t kOpaqueTolerance = 1;
constexpr int32_t kTranslucentTolerance = 2;
constexpr int32_t kLightBufferOpaqueTolerance = 3;
constexpr int32_t kLightTargetOpaqueTolerance = 2;
constexpr int32_t kTexturedMultiPassTolerance = 2;

int32_t ToleranceFor(const LitScene& scene, const LitPixel& pixel)
{
    if (pixel.translucent)
        return kTranslucentTolerance;
    if (pixel.passes == 0)
        return kClearTolerance;
    if (scene.camera.renderingPath == 2)
        return kLightBufferOpaqueTolerance;
    if (scene.camera.renderingPath == 3)
        return kLightTargetOpaqueTolerance;
    return pixel.textured && pixel.passes > 1 ? kTexturedMultiPassTolerance : kOpaqueTolerance;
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
        if (difference <= ToleranceFor(scene, pixel))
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
