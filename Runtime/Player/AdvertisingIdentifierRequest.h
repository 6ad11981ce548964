#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The scripts' request for the advertising identifier, answered at once from
// the platform: every waiting script delegate is called with the identifier,
// the tracking flag and an error text (empty here). One record per engine
// run, made and freed with the engine's registered initialisers. Main thread.
struct AdvertisingIdentifierRequest
{
    String advertisingIdentifier;
    bool trackingEnabled = false;
    String errorMessage;
    // Strong handles of the script delegates that wait.
    dynamic_array<uint32_t> waitingDelegates = dynamic_array<uint32_t>(kMemScriptManager);
};

// What the scripting layer does for the request: calls the delegate behind a
// handle with its "Invoke" (false when it raised, the exception already
// logged; also false when the delegate is gone) and frees handles.
struct AdvertisingDelegateCalls
{
    bool (*invoke)(uint32_t delegateHandle, const char* identifier, bool trackingEnabled,
                   const char* errorMessage) = nullptr;
    void (*freeHandle)(uint32_t delegateHandle) = nullptr;
};
void SetAdvertisingDelegateCalls(const AdvertisingDelegateCalls& calls);

// Takes over the delegate's handle, refreshes the record from the platform
// and calls every waiting delegate in order, each once, even when an earlier
// one raised; every handle is freed and the list emptied. Always true.
bool RequestAdvertisingIdentifierAsync(uint32_t delegateHandle);
// Null outside an engine run.
AdvertisingIdentifierRequest* GetAdvertisingIdentifierRequest();
