#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/ManagedUserInfo.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The handle's one field after the header holds the record; zero when none.
RemoteNotificationRecord*& RecordField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<RemoteNotificationRecord**>(reinterpret_cast<uint8_t*>(self) +
                                                         calvex::kObjectHeaderSize);
}

// A handle without a record reads as a record with nothing set.
const RemoteNotificationRecord& Record(ScriptingObjectPtr self)
{
    static const RemoteNotificationRecord s_Empty;
    const RemoteNotificationRecord* record = GetHandleAddress<RemoteNotificationRecord>(self);
    return record != nullptr ? *record : s_Empty;
}

ScriptingStringPtr GetAlertBody(ScriptingObjectPtr self)
{
    return NewScriptingString(Record(self).alertBody.c_str());
}

bool GetHasAction(ScriptingObjectPtr self)
{
    return Record(self).hasAction;
}

int32_t GetBadgeNumber(ScriptingObjectPtr self)
{
    return Record(self).badgeNumber;
}

ScriptingStringPtr GetSoundName(ScriptingObjectPtr self)
{
    return NewScriptingString(Record(self).soundName.c_str());
}

// Valid until the caller's next safe point, like every fresh object.
ScriptingObjectPtr GetUserInfo(ScriptingObjectPtr self)
{
    const auto& userInfo = Record(self).userInfo;
    return ManagedDictionaryFromNSDictionary(userInfo ? &*userInfo : nullptr).Get();
}

void Destroy(ScriptingObjectPtr self)
{
    if (GetHandleAddress<RemoteNotificationRecord>(self) == nullptr)
        return;
    delete RecordField(self);
    RecordField(self) = nullptr;
}
} // namespace

void RegisterNotificationBindings()
{
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_alertBody", &GetAlertBody);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_hasAction", &GetHasAction);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber", &GetBadgeNumber);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_soundName", &GetSoundName);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_userInfo", &GetUserInfo);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::Destroy", &Destroy);
}
