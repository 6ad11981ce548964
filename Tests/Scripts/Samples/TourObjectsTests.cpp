#include "Tests/Scripts/Samples/TourPlayback.h"

#include <gtest/gtest.h>

namespace
{
// The objects script in the API tour's scene, built by orvel-build and run
// by the player until the tour quits: every line it logs, in order.
TEST(TourObjectsScript, BuildsAndChecksAHierarchyFromCode)
{
    std::string log;
    ASSERT_NO_FATAL_FAILURE(
        TourPlayback::BuildAndPlay(ORVEL_API_TOUR_DIR "/ApiTour.toml", 10, "tourobjects", log));
    TourPlayback::ExpectLinesInOrder(
        log,
        {
            "objects: found by path = TourChild",
            "objects: child world position = (3.0, 2.0, 3.0)",
            "objects: tag and layer = Player 5",
            "objects: marker by type, name, in children, in parent = true true true true",
            "objects: markers below the root = 2",
            "objects: markers in a list = 2",
            "objects: greetings root, child = 2 2",
            "objects: destroyed == null, != null, exists, equals null, id kept = true false false true true",
            "objects: coroutine = resumed",
            "objects: repeats by frame 3 = 1",
        });
}
} // namespace
