#pragma once

#include "Platform/AppKitLinux/LocalNotification.h"
#include "Platform/AppKitLinux/PropertyList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Local and remote notifications as the engine keeps them: the wrapper a
// script's local notification holds, remote payloads parsed into a record,
// and the process-wide store of what the application controller received.
// Main thread only.

// What a script's local notification points at. A wrapper may hold no
// notification (the platform has none); every operation on it then does
// nothing and reads answer 0, false or nothing.
struct LocalNotificationWrapper
{
    std::unique_ptr<appkit::LocalNotification> notification;
};

struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badgeNumber = 0;
    std::string soundName;
    // Every top-level key but "aps"; none until the first such key.
    std::optional<appkit::PropertyList> userInfo;
};

// Fills the record from a payload: "aps" gives alert (a string, or a
// dictionary with "body" and "show-view"), badge and sound; every other key
// goes into the user info unchanged. A payload that is not a dictionary, and
// "aps" entries of the wrong kind, leave the fields alone.
void ParseRemoteNotification(RemoteNotificationRecord& record, const appkit::PropertyList& payload);

struct ReceivedNotifications
{
    std::vector<LocalNotificationWrapper> local;
    std::vector<RemoteNotificationRecord> remote;
    std::optional<std::vector<uint8_t>> deviceToken;
    std::string registrationError;
};

// What was stored so far; lives to process exit.
const ReceivedNotifications& GetReceivedNotifications();
// Empties the store (for a fresh start of the engine in tests).
void ClearReceivedNotifications();
void StoreReceivedLocalNotification(const appkit::LocalNotification& notification);
void StoreReceivedRemoteNotification(const appkit::PropertyList& payload);
void StoreDeviceToken(const std::vector<uint8_t>& token);
// No description gives "unknown error".
void StoreRemoteRegistrationError(const std::optional<std::string>& description);

// The scripting interface's calendar numbers: 0..10 for the identifiers of
// appkit::kCalendarIdentifiers. An unknown identifier gives 0; an index
// outside 0..10 gives null.
int32_t CalendarIndexOfIdentifier(std::string_view identifier);
const char* CalendarIdentifierAtIndex(int32_t index);

// The local-notification operations scripts reach. A null wrapper or one
// holding no notification makes each do nothing.
LocalNotificationWrapper* LocalNotificationInitWrapper();
void LocalNotificationDestroy(LocalNotificationWrapper*& wrapper);
double LocalNotificationGetFireDate(const LocalNotificationWrapper* w);
void LocalNotificationSetFireDate(LocalNotificationWrapper* w, double secondsSinceReference);
std::optional<std::string> LocalNotificationGetTimeZone(const LocalNotificationWrapper* w);
// No name, or one the zone list does not know, clears the time zone.
void LocalNotificationSetTimeZone(LocalNotificationWrapper* w, const std::optional<std::string>& name);
int32_t LocalNotificationGetRepeatInterval(const LocalNotificationWrapper* w);
void LocalNotificationSetRepeatInterval(LocalNotificationWrapper* w, int32_t units);
// The index of the repeat calendar, of the current calendar when none is set.
int32_t LocalNotificationGetRepeatCalendar(const LocalNotificationWrapper* w);
// An index outside 0..10 changes nothing.
void LocalNotificationSetRepeatCalendar(LocalNotificationWrapper* w, int32_t index);
int32_t LocalNotificationGetBadgeNumber(const LocalNotificationWrapper* w);
void LocalNotificationSetBadgeNumber(LocalNotificationWrapper* w, int32_t number);
bool LocalNotificationGetHasAction(const LocalNotificationWrapper* w);
void LocalNotificationSetHasAction(LocalNotificationWrapper* w, bool hasAction);
// The text properties, by member.
using LocalNotificationText = std::optional<std::string> appkit::LocalNotification::*;
std::optional<std::string> LocalNotificationGetText(const LocalNotificationWrapper* w,
                                                    LocalNotificationText member);
void LocalNotificationSetText(LocalNotificationWrapper* w, LocalNotificationText member,
                              const std::optional<std::string>& text);
// Nothing without a notification; an empty dictionary when it has no user info.
std::optional<appkit::PropertyList> LocalNotificationGetUserInfo(const LocalNotificationWrapper* w);
void LocalNotificationSetUserInfo(LocalNotificationWrapper* w, appkit::PropertyList userInfo);

// The shell's dictionary entry points: a new empty dictionary (capacity is a
// hint), and a string pair set in it; null arguments do nothing.
std::unique_ptr<appkit::PropertyList> IPhoneCreateDictionary(int32_t capacity);
void IPhoneDictionarySetString(appkit::PropertyList* dictionary, const char* key, const char* value);
