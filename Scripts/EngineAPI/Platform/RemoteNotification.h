#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Collections.h"

#include <cstdint>

struct RemoteNotificationRecord;

// A received remote notification as scripts read it: a handle on a parsed
// payload record, which the handle owns. Once Destroy ran (or the handle was
// finalised) the getters read as a record with nothing set would.
namespace OrvelEngine
{
class RemoteNotification : public calvex::MObject
{
    CALVEX_CLASS(RemoteNotification, calvex::MObject);
    // A handle owning a copy of the record.
    static calvex::Ref<RemoteNotification> Wrap(const RemoteNotificationRecord& record);

    calvex::Ref<calvex::String> get_alertBody();
    bool get_hasAction();
    int32_t get_applicationIconBadgeNumber();
    calvex::Ref<calvex::String> get_soundName();
    calvex::Ref<calvex::Hashtable> get_userInfo();
    void Destroy();
    void Finalize() { Destroy(); }

    void* m_Record;
};
} // namespace OrvelEngine
