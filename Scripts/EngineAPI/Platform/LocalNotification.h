#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Collections.h"

#include <cstdint>

// A notification a script schedules for itself: a handle on a native
// wrapper, which the handle creates when constructed and owns. Where the
// platform has no local notifications, and once Destroy ran (or the handle
// was finalised), every setter does nothing and the getters read 0, false
// or null. Fire dates are UTC.
namespace OrvelEngine
{
class LocalNotification : public calvex::MObject
{
    CALVEX_CLASS(LocalNotification, calvex::MObject);
    void Ctor();

    // No fire date reads as the reference date, 2001-01-01 00:00 UTC.
    calvex::DateTime get_fireDate();
    void set_fireDate(calvex::DateTime value);
    calvex::Ref<calvex::String> get_timeZone();
    void set_timeZone(calvex::Ref<calvex::String> name);
    // The platform's calendar-unit bits.
    int32_t get_repeatInterval();
    void set_repeatInterval(int32_t units);
    // Calendar numbers 0..10; other numbers change nothing.
    int32_t get_repeatCalendar();
    void set_repeatCalendar(int32_t index);
    calvex::Ref<calvex::String> get_alertBody();
    void set_alertBody(calvex::Ref<calvex::String> text);
    calvex::Ref<calvex::String> get_alertAction();
    void set_alertAction(calvex::Ref<calvex::String> text);
    bool get_hasAction();
    void set_hasAction(bool hasAction);
    calvex::Ref<calvex::String> get_alertLaunchImage();
    void set_alertLaunchImage(calvex::Ref<calvex::String> text);
    int32_t get_applicationIconBadgeNumber();
    void set_applicationIconBadgeNumber(int32_t number);
    calvex::Ref<calvex::String> get_soundName();
    void set_soundName(calvex::Ref<calvex::String> text);
    // The sound name that stands for the platform's default sound.
    static calvex::Ref<calvex::String> get_defaultSoundName();
    // A fresh table each read; setting converts the table at once.
    calvex::Ref<calvex::Hashtable> get_userInfo();
    void set_userInfo(calvex::Ref<calvex::Hashtable> table);
    void Destroy();
    void Finalize() { Destroy(); }

    void* m_Wrapper;
};
} // namespace OrvelEngine
