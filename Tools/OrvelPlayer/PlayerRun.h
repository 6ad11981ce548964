#pragma once

#include "Tools/OrvelPlayer/PlayerOptions.h"

#include <cstdio>

// What a run leaves for its summary.
struct PlayerSummary
{
    uint64_t frames = 0;
    double meanFrameSeconds = 0.0;
    double worstFrameSeconds = 0.0;
    uint64_t objectsAlive = 0; // after the last frame the engine ran
    uint64_t objectsLeft = 0;  // still registered once the engine has shut down; a clean run leaves none
    // Errors, assertions and exceptions logged, Metal validation reports, a device log not written.
    uint64_t logErrors = 0;
    bool quitByScripts = false;
    // On Metal: what the layer saw, and its objects still alive after the
    // shell let go of the device (a clean run leaves none).
    bool metal = false;
    uint64_t metalDraws = 0;
    uint64_t metalPresents = 0;
    int64_t metalReports = 0;
    int64_t metalObjectsLeft = 0;
};

// Runs the shell and the engine on the bundle until the scripts quit, a
// limit is reached or a first SIGINT/SIGTERM comes, then shuts the engine
// down. Answers the exit status: 1 for a folder that is no bundle, a back end
// that cannot open or an engine that fails to start (shut down in order, its
// log on standard error), 2 for an input script, log file or frame folder it
// cannot use. The --log and --gfx-log files and the --png-dir folder are
// emptied or made only for a run whose engine started; after any other run
// they are as they were. A terminal on standard error shows a status line
// unless options.quiet.
int RunPlayer(const PlayerOptions& options, int argc, char** argv, PlayerSummary& summary);
void PrintPlayerSummary(const PlayerSummary& summary, FILE* out);
