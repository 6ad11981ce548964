#pragma once

// Where the frame or the shutdown must call into a subsystem this build
// does not have yet.
// Each such call is a named no-op here, so the order of the steps stays
// visible and testable until the subsystem arrives and replaces the call;
// a subsystem that exists is reached through its installed table instead.
// Main thread only.

using UnbuiltCallRecorder = void (*)(const char* name);

// While a recorder is installed, every call below hands it the step's name.
void SetUnbuiltCallRecorder(UnbuiltCallRecorder recorder);
UnbuiltCallRecorder GetUnbuiltCallRecorder();

// The call of a missing subsystem's step.
inline void CallUnbuilt(const char* name)
{
    if (UnbuiltCallRecorder recorder = GetUnbuiltCallRecorder())
        recorder(name);
}
