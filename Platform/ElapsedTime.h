#pragma once

// Monotonic seconds since the first call; never goes backwards. Safe from any thread.
double GetElapsedSeconds();

// A replacement for the machine clock, for tests and deterministic runs that
// feed the engine a virtual time: while one is set, GetElapsedSeconds answers it.
// Null restores the machine clock. Set it while no other thread reads the clock
// through it in a way that must not change mid-way.
using ElapsedTimeSource = double (*)();
void SetElapsedTimeSource(ElapsedTimeSource source);

// The clock of durations the engine prints (load and unload times): the
// machine's monotonic clock, or GetElapsedSeconds while deterministic
// measuring is on, so that two identical runs over a virtual clock print
// identical logs.
double GetMeasuringSeconds();
void SetDeterministicMeasuring(bool deterministic);
// Whether the run is deterministic (its logs must repeat exactly).
bool IsDeterministicMeasuring();
