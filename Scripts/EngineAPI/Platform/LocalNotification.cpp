#include "Scripts/EngineAPI/Platform/LocalNotification.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::DateTime;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;
using ManagedString = calvex::String;

namespace OrvelEngine
{
namespace
{
#define LOCAL_NOTIFICATION "OrvelEngine.iOS.LocalNotification::"
InternalCall<void(MObject*)> s_InitWrapper{LOCAL_NOTIFICATION "InitWrapper()"};
InternalCall<void(MObject*)> s_Destroy{LOCAL_NOTIFICATION "Destroy()"};
InternalCall<double(MObject*)> s_GetFireDate{LOCAL_NOTIFICATION "GetFireDate()"};
InternalCall<void(MObject*, double)> s_SetFireDate{LOCAL_NOTIFICATION "SetFireDate(System.Double)"};
InternalCall<ManagedString*(MObject*)> s_GetTimeZone{LOCAL_NOTIFICATION "get_timeZone()"};
InternalCall<void(MObject*, ManagedString*)> s_SetTimeZone{LOCAL_NOTIFICATION "set_timeZone(System.String)"};
InternalCall<int32_t(MObject*)> s_GetRepeatInterval{LOCAL_NOTIFICATION "get_repeatInterval()"};
InternalCall<void(MObject*, int32_t)> s_SetRepeatInterval{LOCAL_NOTIFICATION
                                                          "set_repeatInterval(OrvelEngine.iOS.CalendarUnit)"};
InternalCall<int32_t(MObject*)> s_GetRepeatCalendar{LOCAL_NOTIFICATION "get_repeatCalendar()"};
InternalCall<void(MObject*, int32_t)> s_SetRepeatCalendar{
    LOCAL_NOTIFICATION "set_repeatCalendar(OrvelEngine.iOS.CalendarIdentifier)"};
InternalCall<ManagedString*(MObject*)> s_GetAlertBody{LOCAL_NOTIFICATION "get_alertBody()"};
InternalCall<void(MObject*, ManagedString*)> s_SetAlertBody{LOCAL_NOTIFICATION
                                                            "set_alertBody(System.String)"};
InternalCall<ManagedString*(MObject*)> s_GetAlertAction{LOCAL_NOTIFICATION "get_alertAction()"};
InternalCall<void(MObject*, ManagedString*)> s_SetAlertAction{LOCAL_NOTIFICATION
                                                              "set_alertAction(System.String)"};
InternalCall<bool(MObject*)> s_GetHasAction{LOCAL_NOTIFICATION "get_hasAction()"};
InternalCall<void(MObject*, bool)> s_SetHasAction{LOCAL_NOTIFICATION "set_hasAction(System.Boolean)"};
InternalCall<ManagedString*(MObject*)> s_GetAlertLaunchImage{LOCAL_NOTIFICATION "get_alertLaunchImage()"};
InternalCall<void(MObject*, ManagedString*)> s_SetAlertLaunchImage{LOCAL_NOTIFICATION
                                                                   "set_alertLaunchImage(System.String)"};
InternalCall<int32_t(MObject*)> s_GetBadgeNumber{LOCAL_NOTIFICATION "get_applicationIconBadgeNumber()"};
InternalCall<void(MObject*, int32_t)> s_SetBadgeNumber{LOCAL_NOTIFICATION
                                                       "set_applicationIconBadgeNumber(System.Int32)"};
InternalCall<ManagedString*(MObject*)> s_GetSoundName{LOCAL_NOTIFICATION "get_soundName()"};
InternalCall<void(MObject*, ManagedString*)> s_SetSoundName{LOCAL_NOTIFICATION
                                                            "set_soundName(System.String)"};
InternalCall<ManagedString*()> s_GetDefaultSoundName{LOCAL_NOTIFICATION "get_defaultSoundName()"};
InternalCall<MObject*(MObject*)> s_GetUserInfo{LOCAL_NOTIFICATION "get_userInfo()"};
InternalCall<void(MObject*, calvex::Hashtable*)> s_SetUserInfo{
    LOCAL_NOTIFICATION "set_userInfo(System.Collections.IDictionary)"};
#undef LOCAL_NOTIFICATION

// Ticks of 2001-01-01 00:00 UTC, the native side's reference date.
constexpr int64_t kReferenceDateTicks = 631139040000000000;
constexpr double kTicksPerSecond = 1e7;
} // namespace

void LocalNotification::Reflect(calvex::ClassBuilder<LocalNotification>& r)
{
    using L = LocalNotification;
    r.Native(&L::m_Wrapper);
    r.Method(".ctor", &L::Ctor);
    r.Property("fireDate", &L::get_fireDate, &L::set_fireDate);
    r.Property("timeZone", &L::get_timeZone, &L::set_timeZone);
    r.Property("repeatInterval", &L::get_repeatInterval, &L::set_repeatInterval);
    r.Property("repeatCalendar", &L::get_repeatCalendar, &L::set_repeatCalendar);
    r.Property("alertBody", &L::get_alertBody, &L::set_alertBody);
    r.Property("alertAction", &L::get_alertAction, &L::set_alertAction);
    r.Property("hasAction", &L::get_hasAction, &L::set_hasAction);
    r.Property("alertLaunchImage", &L::get_alertLaunchImage, &L::set_alertLaunchImage);
    r.Property("applicationIconBadgeNumber", &L::get_applicationIconBadgeNumber,
               &L::set_applicationIconBadgeNumber);
    r.Property("soundName", &L::get_soundName, &L::set_soundName);
    r.Method("get_defaultSoundName", &L::get_defaultSoundName, Public | Static);
    r.Property("userInfo", &L::get_userInfo, &L::set_userInfo);
    r.Method("Destroy", &L::Destroy);
    r.Finalizer(&L::Finalize);
}

void LocalNotification::Ctor()
{
    m_Wrapper = nullptr;
    s_InitWrapper(this);
}

DateTime LocalNotification::get_fireDate()
{
    double ticks = s_GetFireDate(this) * kTicksPerSecond + double(kReferenceDateTicks);
    // Seconds as a double round the last date a script can set to just past
    // it; that still reads as the last date.
    if (ticks >= double(DateTime::kMaxTicks) && ticks < double(DateTime::kMaxTicks) + kTicksPerSecond)
        return DateTime{DateTime::kMaxTicks};
    // A date past DateTime's range raises as any such DateTime does, before
    // the conversion to an integer could overflow.
    if (!(ticks >= 0.0 && ticks < double(DateTime::kMaxTicks)))
        return DateTime::FromTicks(-1);
    return DateTime::FromTicks(static_cast<int64_t>(ticks));
}

void LocalNotification::set_fireDate(DateTime value)
{
    s_SetFireDate(this, double(value.ToUniversalTime().get_Ticks() - kReferenceDateTicks) / kTicksPerSecond);
}

Ref<ManagedString> LocalNotification::get_timeZone()
{
    return Ref<ManagedString>(s_GetTimeZone(this));
}

void LocalNotification::set_timeZone(Ref<ManagedString> name)
{
    s_SetTimeZone(this, name.Get());
}

int32_t LocalNotification::get_repeatInterval()
{
    return s_GetRepeatInterval(this);
}

void LocalNotification::set_repeatInterval(int32_t units)
{
    s_SetRepeatInterval(this, units);
}

int32_t LocalNotification::get_repeatCalendar()
{
    return s_GetRepeatCalendar(this);
}

void LocalNotification::set_repeatCalendar(int32_t index)
{
    s_SetRepeatCalendar(this, index);
}

Ref<ManagedString> LocalNotification::get_alertBody()
{
    return Ref<ManagedString>(s_GetAlertBody(this));
}

void LocalNotification::set_alertBody(Ref<ManagedString> text)
{
    s_SetAlertBody(this, text.Get());
}

Ref<ManagedString> LocalNotification::get_alertAction()
{
    return Ref<ManagedString>(s_GetAlertAction(this));
}

void LocalNotification::set_alertAction(Ref<ManagedString> text)
{
    s_SetAlertAction(this, text.Get());
}

bool LocalNotification::get_hasAction()
{
    return s_GetHasAction(this);
}

void LocalNotification::set_hasAction(bool hasAction)
{
    s_SetHasAction(this, hasAction);
}

Ref<ManagedString> LocalNotification::get_alertLaunchImage()
{
    return Ref<ManagedString>(s_GetAlertLaunchImage(this));
}

void LocalNotification::set_alertLaunchImage(Ref<ManagedString> text)
{
    s_SetAlertLaunchImage(this, text.Get());
}

int32_t LocalNotification::get_applicationIconBadgeNumber()
{
    return s_GetBadgeNumber(this);
}

void LocalNotification::set_applicationIconBadgeNumber(int32_t number)
{
    s_SetBadgeNumber(this, number);
}

Ref<ManagedString> LocalNotification::get_soundName()
{
    return Ref<ManagedString>(s_GetSoundName(this));
}

void LocalNotification::set_soundName(Ref<ManagedString> text)
{
    s_SetSoundName(this, text.Get());
}

Ref<ManagedString> LocalNotification::get_defaultSoundName()
{
    return Ref<ManagedString>(s_GetDefaultSoundName());
}

Ref<calvex::Hashtable> LocalNotification::get_userInfo()
{
    return Ref<calvex::Hashtable>(static_cast<calvex::Hashtable*>(s_GetUserInfo(this)));
}

void LocalNotification::set_userInfo(Ref<calvex::Hashtable> table)
{
    s_SetUserInfo(this, table.Get());
}

void LocalNotification::Destroy()
{
    s_Destroy(this);
}
} // namespace OrvelEngine
