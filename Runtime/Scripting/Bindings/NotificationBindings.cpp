/*
 * Backs the script classes for local and remote notifications with plain functions that
 * RegisterNotificationBindings ties to managed names. A handle keeps one native pointer right
 * after its object header: a RemoteNotificationRecord for remote notifications, a
 * LocalNotificationWrapper for local ones. Remote members are only read here, through Record.
 * LocalInitWrapper builds the local wrapper, and the local accessors fetch it and pass it to the
 * LocalNotification operations.
 */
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
    // Hands back the slot itself by reference, so Destroy can clear it as well as read it. The
    // offset is added to self without a null check, so the caller has to rule out a null handle
    // first.
    return *reinterpret_cast<RemoteNotificationRecord**>(reinterpret_cast<uint8_t*>(self) +
                                                         calvex::kObjectHeaderSize);
}

// A handle without a record reads as a record with nothing set.
const RemoteNotificationRecord& Record(ScriptingObjectPtr self)
{
    // Shared by the handles without a record and returned by reference, so it has to be static: an
    // ordinary local would be gone before the getter read it.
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
    // An unset optional goes to the converter as a null pointer, so the converter decides what
    // script sees, unlike LocalGetUserInfo, which answers null itself.
    const auto& userInfo = Record(self).userInfo;
    return ManagedDictionaryFromNSDictionary(userInfo ? &*userInfo : nullptr).Get();
}

void Destroy(ScriptingObjectPtr self)
{
    // Turns away a handle that holds no record, which covers a second Destroy on the same handle.
    if (GetHandleAddress<RemoteNotificationRecord>(self) == nullptr)
        return;
    delete RecordField(self);
    // Cleared after the delete so that later getters fall back to the empty record instead of
    // reading freed memory.
    RecordField(self) = nullptr;
}
} // namespace

// Local notifications: thin bodies over the native operations, which treat a
// handle without a wrapper as one holding no notification.
namespace
{
LocalNotificationWrapper*& WrapperField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<LocalNotificationWrapper**>(reinterpret_cast<uint8_t*>(self) +
                                                         calvex::kObjectHeaderSize);
}

LocalNotificationWrapper* Wrapper(ScriptingObjectPtr self)
{
    return GetHandleAddress<LocalNotificationWrapper>(self);
}

// Keeps absent and empty apart: no value becomes a null managed string, while a present value of
// no characters still goes through NewScriptingString.
ScriptingStringPtr ManagedText(const std::optional<std::string>& text)
{
    return text ? NewScriptingString(text->c_str()) : nullptr;
}

// The reverse of ManagedText: null from script means the value is unset, which differs from
// setting empty text.
std::optional<std::string> NativeText(ScriptingStringPtr text)
{
    if (text == nullptr)
        return std::nullopt;
    // The UTF-8 conversion is a temporary that ends with this statement, so its characters are
    // copied into a string of their own before returning.
    return std::string(ScriptingStringToUtf8(text).c_str());
}

// A second construction of one handle frees the wrapper it held.
void LocalInitWrapper(ScriptingObjectPtr self)
{
    // Runs on the slot's current value, before the next line overwrites the handle's pointer to
    // the old wrapper.
    LocalNotificationDestroy(WrapperField(self));
    WrapperField(self) = LocalNotificationInitWrapper();
}

void LocalDestroy(ScriptingObjectPtr self)
{
    if (self != nullptr)
        LocalNotificationDestroy(WrapperField(self));
}

double LocalGetFireDate(ScriptingObjectPtr self)
{
    return LocalNotificationGetFireDate(Wrapper(self));
}

void LocalSetFireDate(ScriptingObjectPtr self, double seconds)
{
    LocalNotificationSetFireDate(Wrapper(self), seconds);
}

ScriptingStringPtr LocalGetTimeZone(ScriptingObjectPtr self)
{
    return ManagedText(LocalNotificationGetTimeZone(Wrapper(self)));
}

void LocalSetTimeZone(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    LocalNotificationSetTimeZone(Wrapper(self), NativeText(name));
}

int32_t LocalGetRepeatInterval(ScriptingObjectPtr self)
{
    return LocalNotificationGetRepeatInterval(Wrapper(self));
}

void LocalSetRepeatInterval(ScriptingObjectPtr self, int32_t units)
{
    LocalNotificationSetRepeatInterval(Wrapper(self), units);
}

int32_t LocalGetRepeatCalendar(ScriptingObjectPtr self)
{
    return LocalNotificationGetRepeatCalendar(Wrapper(self));
}

void LocalSetRepeatCalendar(ScriptingObjectPtr self, int32_t index)
{
    LocalNotificationSetRepeatCalendar(Wrapper(self), index);
}

bool LocalGetHasAction(ScriptingObjectPtr self)
{
    return LocalNotificationGetHasAction(Wrapper(self));
}

void LocalSetHasAction(ScriptingObjectPtr self, bool hasAction)
{
    LocalNotificationSetHasAction(Wrapper(self), hasAction);
}

int32_t LocalGetBadgeNumber(ScriptingObjectPtr self)
{
    return LocalNotificationGetBadgeNumber(Wrapper(self));
}

void LocalSetBadgeNumber(ScriptingObjectPtr self, int32_t number)
{
    LocalNotificationSetBadgeNumber(Wrapper(self), number);
}

// One getter and one setter body per text member.
template <LocalNotificationText kMember> ScriptingStringPtr LocalGetText(ScriptingObjectPtr self)
{
    // The member is a template argument, so it is fixed at compile time and each instantiation
    // keeps the plain one-handle signature that gets registered.
    return ManagedText(LocalNotificationGetText(Wrapper(self), kMember));
}

template <LocalNotificationText kMember> void LocalSetText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    LocalNotificationSetText(Wrapper(self), kMember, NativeText(text));
}

ScriptingStringPtr LocalGetDefaultSoundName()
{
    return NewScriptingString(appkit::kLocalNotificationDefaultSoundName);
}

// Valid until the caller's next safe point, like every fresh object.
ScriptingObjectPtr LocalGetUserInfo(ScriptingObjectPtr self)
{
    // Held in a local because the converter is given a pointer into it, which must stay valid for
    // the whole call.
    const std::optional<appkit::PropertyList> userInfo = LocalNotificationGetUserInfo(Wrapper(self));
    return userInfo ? ManagedDictionaryFromNSDictionary(&*userInfo).Get() : nullptr;
}

// The table is converted before the notification changes, so a refused
// table raises and leaves the user info as it was.
void LocalSetUserInfo(ScriptingObjectPtr self, calvex::Hashtable* table)
{
    // Argument evaluation gives that order: the conversion finishes, or raises, before the setter
    // is entered.
    LocalNotificationSetUserInfo(Wrapper(self), NSDictionaryFromManagedDictionary(table));
}
} // namespace

void RegisterNotificationBindings()
{
    using N = appkit::LocalNotification;
// Joined to the literal that follows it at compile time, so the entry for Destroy becomes the
// single string OrvelEngine.iOS.LocalNotification::Destroy.
#define LOCAL_NOTIFICATION "OrvelEngine.iOS.LocalNotification::"
    RegisterBinding(LOCAL_NOTIFICATION "InitWrapper", &LocalInitWrapper);
    RegisterBinding(LOCAL_NOTIFICATION "Destroy", &LocalDestroy);
    RegisterBinding(LOCAL_NOTIFICATION "GetFireDate", &LocalGetFireDate);
    RegisterBinding(LOCAL_NOTIFICATION "SetFireDate", &LocalSetFireDate);
    RegisterBinding(LOCAL_NOTIFICATION "get_timeZone", &LocalGetTimeZone);
    RegisterBinding(LOCAL_NOTIFICATION "set_timeZone", &LocalSetTimeZone);
    RegisterBinding(LOCAL_NOTIFICATION "get_repeatInterval", &LocalGetRepeatInterval);
    RegisterBinding(LOCAL_NOTIFICATION "set_repeatInterval", &LocalSetRepeatInterval);
    RegisterBinding(LOCAL_NOTIFICATION "get_repeatCalendar", &LocalGetRepeatCalendar);
    RegisterBinding(LOCAL_NOTIFICATION "set_repeatCalendar", &LocalSetRepeatCalendar);
    // For text members the getter and the setter must name the same member pointer. A mismatch
    // would still compile, because the pointers share one type, and script would then write one
    // text and read another.
    RegisterBinding(LOCAL_NOTIFICATION "get_alertBody", &LocalGetText<&N::alertBody>);
    RegisterBinding(LOCAL_NOTIFICATION "set_alertBody", &LocalSetText<&N::alertBody>);
    RegisterBinding(LOCAL_NOTIFICATION "get_alertAction", &LocalGetText<&N::alertAction>);
    RegisterBinding(LOCAL_NOTIFICATION "set_alertAction", &LocalSetText<&N::alertAction>);
    RegisterBinding(LOCAL_NOTIFICATION "get_hasAction", &LocalGetHasAction);
    RegisterBinding(LOCAL_NOTIFICATION "set_hasAction", &LocalSetHasAction);
    RegisterBinding(LOCAL_NOTIFICATION "get_alertLaunchImage", &LocalGetText<&N::alertLaunchImage>);
    RegisterBinding(LOCAL_NOTIFICATION "set_alertLaunchImage", &LocalSetText<&N::alertLaunchImage>);
    RegisterBinding(LOCAL_NOTIFICATION "get_applicationIconBadgeNumber", &LocalGetBadgeNumber);
    RegisterBinding(LOCAL_NOTIFICATION "set_applicationIconBadgeNumber", &LocalSetBadgeNumber);
    RegisterBinding(LOCAL_NOTIFICATION "get_soundName", &LocalGetText<&N::soundName>);
    RegisterBinding(LOCAL_NOTIFICATION "set_soundName", &LocalSetText<&N::soundName>);
    RegisterBinding(LOCAL_NOTIFICATION "get_defaultSoundName", &LocalGetDefaultSoundName);
    RegisterBinding(LOCAL_NOTIFICATION "get_userInfo", &LocalGetUserInfo);
    RegisterBinding(LOCAL_NOTIFICATION "set_userInfo", &LocalSetUserInfo);
#undef LOCAL_NOTIFICATION
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_alertBody", &GetAlertBody);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_hasAction", &GetHasAction);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber", &GetBadgeNumber);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_soundName", &GetSoundName);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::get_userInfo", &GetUserInfo);
    RegisterBinding("OrvelEngine.iOS.RemoteNotification::Destroy", &Destroy);
}
