#include "Tests/Scripts/Samples/TourPlayback.h"

#include <gtest/gtest.h>

namespace
{
// The math script in the API tour's scene, whose manifest sets each of its
// math fields by stored names, built by orvel-build and run by the player:
// every line it logs, the stored fields included.
TEST(TourMathScript, LogsTheMathAndTheFieldsItsManifestSet)
{
    std::string log;
    ASSERT_NO_FATAL_FAILURE(
        TourPlayback::BuildAndPlay(ORVEL_API_TOUR_DIR "/ApiTour.toml", 10, "tourmath", log));
    TourPlayback::ExpectLinesInOrder(
        log, {
                 "math: vector equal at 1e-5 = false",
                 "math: normalized 2e-5 = (1.0, 0.0, 0.0)",
                 "math: angle to zero = 90.0000",
                 "math: colour32 = RGBA(127, 255, 255, 0)",
                 "math: rect contains far corner = false",
                 "math: quarter turn = (0.0, 0.7, 0.0, 0.7)",
                 "math: round 2.5 3.5 -2.5 = 2 4 -2",
                 "math: wrap -1 by 3 = 2.0000",
                 "math: gamma 0.5 = 0.2140",
                 "math: curve at 0, 0.5, 1, 2 = 0.0000 5.0000 10.0000 10.0000",
                 "math: gradient set = true",
                 "math: layers = 261",
                 "math: tint = RGBA(255, 128, 0, 255)",
                 "math: padding = RectOffset (l:5 r:7 t:1 b:2), horizontal 12, vertical 3",
             });
}
} // namespace
