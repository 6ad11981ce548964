#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"

// The argument of a command run through GfxDevice::ExecuteAsyncCommand:
// counted, so the thread that made it and the thread that runs the device's
// commands may both hold it. Made under kMemTempJobAlloc, the label
// GfxDevice::ReleaseAsyncCommandArg releases it with.
struct GfxDeviceAsyncCommandArg : public ThreadSharedObject
{
};
