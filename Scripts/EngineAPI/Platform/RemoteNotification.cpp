#include "Scripts/EngineAPI/Platform/RemoteNotification.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine
{
namespace
{
InternalCall<calvex::String*(MObject*)> s_GetAlertBody{"OrvelEngine.iOS.RemoteNotification::get_alertBody()"};
InternalCall<bool(MObject*)> s_GetHasAction{"OrvelEngine.iOS.RemoteNotification::get_hasAction()"};
InternalCall<int32_t(MObject*)> s_GetBadgeNumber{
    "OrvelEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber()"};
InternalCall<calvex::String*(MObject*)> s_GetSoundName{"OrvelEngine.iOS.RemoteNotification::get_soundName()"};
InternalCall<MObject*(MObject*)> s_GetUserInfo{"OrvelEngine.iOS.RemoteNotification::get_userInfo()"};
InternalCall<void(MObject*)> s_Destroy{"OrvelEngine.iOS.RemoteNotification::Destroy()"};
} // namespace

void RemoteNotification::Reflect(calvex::ClassBuilder<RemoteNotification>& r)
{
    r.Native(&RemoteNotification::m_Record);
    r.Property("alertBody", &RemoteNotification::get_alertBody);
    r.Property("hasAction", &RemoteNotification::get_hasAction);
    r.Property("applicationIconBadgeNumber", &RemoteNotification::get_applicationIconBadgeNumber);
    r.Property("soundName", &RemoteNotification::get_soundName);
    r.Property("userInfo", &RemoteNotification::get_userInfo);
    r.Method("Destroy", &RemoteNotification::Destroy);
    r.Finalizer(&RemoteNotification::Finalize);
}

Ref<RemoteNotification> RemoteNotification::Wrap(const RemoteNotificationRecord& record)
{
    Ref<RemoteNotification> handle(
        static_cast<RemoteNotification*>(calvex::Heap::NewObject(calvex::ClassOf<RemoteNotification>())));
    if (handle.IsNull())
        calvex::RaiseOutOfMemory();
    handle->m_Record = new RemoteNotificationRecord(record);
    return handle;
}

Ref<calvex::String> RemoteNotification::get_alertBody()
{
    return Ref<calvex::String>(s_GetAlertBody(this));
}

bool RemoteNotification::get_hasAction()
{
    return s_GetHasAction(this);
}

int32_t RemoteNotification::get_applicationIconBadgeNumber()
{
    return s_GetBadgeNumber(this);
}

Ref<calvex::String> RemoteNotification::get_soundName()
{
    return Ref<calvex::String>(s_GetSoundName(this));
}

Ref<calvex::Hashtable> RemoteNotification::get_userInfo()
{
    return Ref<calvex::Hashtable>(static_cast<calvex::Hashtable*>(s_GetUserInfo(this)));
}

void RemoteNotification::Destroy()
{
    s_Destroy(this);
}
} // namespace OrvelEngine
