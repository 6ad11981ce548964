/*
 * Answers identifier requests within the call that makes them: the handle joins the shared
 * record's list, the record is refreshed from the platform, and the list is then called and freed.
 * Registered callbacks create and delete that record; the installed delegate calls live apart from
 * it and are not reset with it.
 */
#include "Runtime/Player/AdvertisingIdentifierRequest.h"

#include "Platform/Services/DeviceInfo.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <utility>

namespace
{
AdvertisingIdentifierRequest* s_Request = nullptr;
AdvertisingDelegateCalls s_Calls;

InitializeAndCleanupRegistration
    s_Registration([](void*) { s_Request = OrvelNew<AdvertisingIdentifierRequest>(kMemScriptManager); },
                   [](void*)
                   {
                       if (s_Request == nullptr)
                           return;
                       // Handles still waiting are freed here without being invoked.
                       for (uint32_t handle : s_Request->waitingDelegates)
                       {
                           if (s_Calls.freeHandle != nullptr)
                               s_Calls.freeHandle(handle);
                       }
                       OrvelDelete(s_Request, kMemScriptManager);
                       s_Request = nullptr;
                   });
} // namespace

void SetAdvertisingDelegateCalls(const AdvertisingDelegateCalls& calls)
{
    s_Calls = calls;
}

bool RequestAdvertisingIdentifierAsync(uint32_t delegateHandle)
{
    if (s_Request == nullptr)
        return true;
    AdvertisingIdentifierRequest& request = *s_Request;
    request.waitingDelegates.push_back(delegateHandle);
    // A null identifier is stored as empty text.
    const char* identifier = OrvelAdvertisingIdentifier();
    request.advertisingIdentifier = String(identifier != nullptr ? identifier : "");
    request.trackingEnabled = OrvelAdvertisingTrackingEnabled();
    // Taken out first: a delegate may ask again, and its request is answered by the same rules.
    dynamic_array<uint32_t> waiting = std::move(request.waitingDelegates);
    request.waitingDelegates = dynamic_array<uint32_t>(kMemScriptManager);
    // If handle 7 asks again with handle 9, then 9 is called and freed inside 7's invoke, before 7
    // is freed, and this loop never meets it.
    for (uint32_t handle : waiting)
    {
        if (s_Calls.invoke != nullptr)
            s_Calls.invoke(handle, request.advertisingIdentifier.c_str(), request.trackingEnabled,
                           request.errorMessage.c_str());
        if (s_Calls.freeHandle != nullptr)
            s_Calls.freeHandle(handle);
    }
    return true;
}

AdvertisingIdentifierRequest* GetAdvertisingIdentifierRequest()
{
    return s_Request;
}
