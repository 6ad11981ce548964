#pragma once

// The frame and the start-up call into subsystems this build does not have
// yet (the render manager, the renderer scene, web streams, native messages,
// the social platform, ...). Each such call is a named no-op here, so the
// order of the steps stays visible and testable until the subsystem arrives
// and replaces the call. Main thread only.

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
