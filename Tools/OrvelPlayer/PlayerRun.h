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
    uint64_t logErrors = 0;    // errors, assertions and exceptions logged
    bool quitByScripts = false;
};

// Runs the shell and the engine on the bundle until the scripts quit or a
// limit is reached, then shuts the engine down. Answers the exit status;
// start-up failures of the engine end the process with status 1.
int RunPlayer(const PlayerOptions& options, int argc, char** argv, PlayerSummary& summary);
void PrintPlayerSummary(const PlayerSummary& summary, FILE* out);
