#pragma once

#include "Platform/AppKitLinux/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace appkit
{
// A notification the application schedules for itself: a plain record of
// its properties (this layer delivers none by itself; the input script fires
// received ones). Copies are independent.
struct LocalNotification
{
    // Seconds since 2001-01-01 00:00 UTC.
    std::optional<double> fireDate;
    // A name of the system's zone list.
    std::optional<std::string> timeZone;
    uint64_t repeatInterval = 0;
    // A calendar identifier of CalendarIdentifiers().
    std::optional<std::string> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    int64_t applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    std::optional<PropertyList> userInfo;
};

// The sound name that stands for the system's default sound.
inline constexpr const char* kLocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

// The calendar identifiers the platform knows, and the current calendar's.
inline constexpr const char* kCalendarIdentifiers[] = {
    "NSGregorianCalendar", "NSBuddhistCalendar",     "NSChineseCalendar",  "NSHebrewCalendar",
    "NSIslamicCalendar",   "NSIslamicCivilCalendar", "NSJapaneseCalendar", "NSRepublicOfChinaCalendar",
    "NSPersianCalendar",   "NSIndianCalendar",       "NSISO8601Calendar"};
inline constexpr const char* kCurrentCalendarIdentifier = "NSGregorianCalendar";

// A notification from a dictionary of its properties by name ("alertBody",
// "alertAction", "hasAction", "alertLaunchImage", "applicationIconBadgeNumber",
// "soundName", "fireDate" in seconds since the reference date, "timeZone",
// "userInfo"); entries of other names or of the wrong kind are left out.
LocalNotification LocalNotificationFromProperties(const PropertyList& properties);

// True when the system's zone list names a zone or a link of that name. The
// name is only compared with the list's entries, never used as a path.
bool IsKnownTimeZoneName(std::string_view name);
} // namespace appkit
