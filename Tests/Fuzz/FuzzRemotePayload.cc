// Feeds arbitrary bytes to the remote-notification path as the notification
// service hands a payload over: JSON read into a property list, then parsed
// into the record scripts read, and its user info converted to the managed
// table scripts get.
#include "Platform/AppKitLinux/PropertyList.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/String.h"
#include "Runtime/Platform/iOS/ManagedUserInfo.h"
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
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    return 0;
}

namespace
{
// The user info as a script reads it: a table of at most as many pairs, or
// the one refusal the conversion raises; converted back, the same again.
void ConvertUserInfo(const RemoteNotificationRecord& record)
{
    const appkit::PropertyList* userInfo = record.userInfo ? &*record.userInfo : nullptr;
    calvex::InvocationScope invocation;
    try
    {
        calvex::Ref<calvex::Hashtable> table = ManagedDictionaryFromNSDictionary(userInfo);
        const size_t pairs = userInfo ? userInfo->Pairs().size() : 0;
        if (size_t(table->get_Count()) > pairs)
            std::abort();
        const appkit::PropertyList back = NSDictionaryFromManagedDictionary(table.Get());
        if (ManagedDictionaryFromNSDictionary(&back)->get_Count() != table->get_Count())
            std::abort();
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        if (thrown.exception->_message->ToUtf8() != "Invalid key/value type.")
            std::abort();
    }
}
} // namespace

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
    ConvertUserInfo(record);
    calvex::Heap::Drain();
    return 0;
}
