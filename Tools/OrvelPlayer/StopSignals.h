#pragma once

// SIGINT and SIGTERM as requests to stop. The first one of either is only
// recorded; the run loop looks at it once a frame and quits the normal way
// (the scripts hear that the application quits, preferences are written, the
// summary is printed). A second one ends the process at once with status
// 128 + its number, for a run that no longer reaches its frames.
void InstallStopSignals();
// Puts back the default actions and forgets a recorded signal.
void RemoveStopSignals();
// The first signal received since InstallStopSignals, 0 for none.
int StopSignalReceived();
