/*
 * Stores the process-wide recorder that CallUnbuilt reads; null, the initial value, disables
 * recording.
 */
#include "Runtime/Player/UnbuiltSubsystemCalls.h"

namespace
{
UnbuiltCallRecorder s_Recorder = nullptr;
} // namespace

void SetUnbuiltCallRecorder(UnbuiltCallRecorder recorder)
{
    s_Recorder = recorder;
}

UnbuiltCallRecorder GetUnbuiltCallRecorder()
{
    return s_Recorder;
}
