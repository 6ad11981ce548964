// Feeds arbitrary bytes to the remote-notification path as the notification
// service hands a payload over: JSON read into a property list, then parsed
// into the record scripts read.
#include "Platform/AppKitLinux/PropertyList.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    appkit::PropertyList payload;
    std::string error;
    if (!appkit::ReadJsonPropertyList(json, payload, error))
    {
        if (error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    RemoteNotificationRecord record;
    ParseRemoteNotification(record, payload);
    size_t others = 0;
    for (const appkit::PropertyList::Pair& pair : payload.Pairs())
        others += pair.first.Text() != "aps";
    const size_t kept = record.userInfo ? record.userInfo->Pairs().size() : 0;
    if (kept != others || (record.userInfo && others == 0))
        std::abort(); // every key but "aps" goes into the user info, nothing else does
    return 0;
}
