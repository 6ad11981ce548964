/*
 * Keeps received notifications in one process-wide store and gives scripts access to their local
 * ones. A remote payload is split by ParseRemoteNotification, which sends "aps" through ParseAps
 * into the record's fields and gathers the other keys as user info. The local getters and setters
 * reach their object through NotificationOf, so its one test covers both a null wrapper and an
 * empty one.
 */
#include "Runtime/Platform/iOS/Notifications.h"

#include <iterator>

using appkit::LocalNotification;
using appkit::PropertyList;

namespace
{
ReceivedNotifications& Store()
{
    // Allocated on first use and never deleted, so no destructor runs at exit and the reference
    // stays valid.
    static ReceivedNotifications* s_Store = new ReceivedNotifications();
    return *s_Store;
}

// The platform's number-to-text rule for a value that is not a string.
std::string TextOf(const PropertyList& value)
{
    if (value.IsString())
        return value.Text();
    if (value.GetKind() == PropertyList::Kind::kNumber)
    {
        // std::to_string prints six decimals for floating point: 1.5 becomes "1.500000", while an
        // integer 3 becomes "3".
        if (value.TypeCode() == "d" || value.TypeCode() == "f")
            return std::to_string(value.DoubleValue());
        return std::to_string(value.Int64Value());
    }
    return std::string();
}

bool IsNumber(const PropertyList& value)
{
    return value.GetKind() == PropertyList::Kind::kNumber;
}

void ParseAps(RemoteNotificationRecord& record, const PropertyList& aps)
{
    if (const PropertyList* alert = aps.Find("alert"))
    {
        if (alert->IsDictionary())
        {
            if (const PropertyList* body = alert->Find("body"))
                record.alertBody = TextOf(*body);
            // In a fresh record hasAction keeps its default of true unless show-view is a number.
            if (const PropertyList* showView = alert->Find("show-view"); showView && IsNumber(*showView))
                record.hasAction = showView->BoolValue();
        }
        else
            record.alertBody = TextOf(*alert);
    }
    // A badge sent as the string "3" is not a number here and leaves badgeNumber unchanged.
    if (const PropertyList* badge = aps.Find("badge"); badge && IsNumber(*badge))
        record.badgeNumber = badge->IntValue();
    if (const PropertyList* sound = aps.Find("sound"))
        record.soundName = TextOf(*sound);
}

LocalNotification* NotificationOf(const LocalNotificationWrapper* w)
{
    return w != nullptr ? w->notification.get() : nullptr;
}
} // namespace

// For {"aps": {"alert": "Hi", "badge": 3}, "level": 5} the record gets alertBody "Hi", badgeNumber
// 3 and a userInfo holding only level. Fields the payload does not mention keep what they had, so
// pass a fresh record to get just this payload.
void ParseRemoteNotification(RemoteNotificationRecord& record, const PropertyList& payload)
{
    for (const PropertyList::Pair& pair : payload.Pairs())
    {
        if (pair.first.IsString() && pair.first.Text() == "aps")
        {
            if (pair.second.IsDictionary())
                ParseAps(record, pair.second);
            // Reached for an "aps" that is not a dictionary too, so that key never lands in
            // userInfo.
            continue;
        }
        if (!record.userInfo)
            record.userInfo = PropertyList::Dictionary();
        record.userInfo->Set(pair.first, pair.second);
    }
}

const ReceivedNotifications& GetReceivedNotifications()
{
    return Store();
}

void ClearReceivedNotifications()
{
    // Assigns over the same object: references to the store stay valid, but those to its records
    // do not.
    Store() = ReceivedNotifications();
}

void StoreReceivedLocalNotification(const LocalNotification& notification)
{
    // The wrapper owns a new copy-constructed notification; the caller keeps its own.
    Store().local.push_back({std::make_unique<LocalNotification>(notification)});
}

void StoreReceivedRemoteNotification(const PropertyList& payload)
{
    RemoteNotificationRecord record;
    ParseRemoteNotification(record, payload);
    Store().remote.push_back(std::move(record));
}

void StoreDeviceToken(const std::vector<uint8_t>& token)
{
    Store().deviceToken = token;
}

void StoreRemoteRegistrationError(const std::optional<std::string>& description)
{
    // The error does not clear a stored token, and a present but empty description stays empty.
    Store().registrationError = description.value_or("unknown error");
}

int32_t CalendarIndexOfIdentifier(std::string_view identifier)
{
    for (size_t i = 0; i < std::size(appkit::kCalendarIdentifiers); ++i)
        if (identifier == appkit::kCalendarIdentifiers[i])
            return static_cast<int32_t>(i);
    // The same answer as for the first identifier, so 0 alone does not prove a match.
    return 0;
}

const char* CalendarIdentifierAtIndex(int32_t index)
{
    if (index < 0 || size_t(index) >= std::size(appkit::kCalendarIdentifiers))
        return nullptr;
    return appkit::kCalendarIdentifiers[index];
}

LocalNotificationWrapper* LocalNotificationInitWrapper()
{
    // The caller owns the result and hands it to LocalNotificationDestroy when done.
    return new LocalNotificationWrapper{std::make_unique<LocalNotification>()};
}

void LocalNotificationDestroy(LocalNotificationWrapper*& wrapper)
{
    delete wrapper;
    // Nulled through the reference, so a second call with the same variable deletes null, which
    // does nothing.
    wrapper = nullptr;
}

double LocalNotificationGetFireDate(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    // An unset fire date and one of exactly 0 seconds read the same.
    return n != nullptr ? n->fireDate.value_or(0.0) : 0.0;
}

void LocalNotificationSetFireDate(LocalNotificationWrapper* w, double secondsSinceReference)
{
    if (LocalNotification* n = NotificationOf(w))
        n->fireDate = secondsSinceReference;
}

std::optional<std::string> LocalNotificationGetTimeZone(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    return n != nullptr ? n->timeZone : std::nullopt;
}

void LocalNotificationSetTimeZone(LocalNotificationWrapper* w, const std::optional<std::string>& name)
{
    LocalNotification* n = NotificationOf(w);
    if (n == nullptr)
        return;
    if (name && appkit::IsKnownTimeZoneName(*name))
        n->timeZone = name;
    else
        n->timeZone.reset();
}

int32_t LocalNotificationGetRepeatInterval(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    return n != nullptr ? static_cast<int32_t>(n->repeatInterval) : 0;
}

void LocalNotificationSetRepeatInterval(LocalNotificationWrapper* w, int32_t units)
{
    // The casts here and in the getter keep the bits, so -1 stored is read back as -1.
    if (LocalNotification* n = NotificationOf(w))
        n->repeatInterval = static_cast<uint32_t>(units);
}

int32_t LocalNotificationGetRepeatCalendar(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    if (n != nullptr && n->repeatCalendar)
        return CalendarIndexOfIdentifier(*n->repeatCalendar);
    return CalendarIndexOfIdentifier(appkit::kCurrentCalendarIdentifier);
}

void LocalNotificationSetRepeatCalendar(LocalNotificationWrapper* w, int32_t index)
{
    LocalNotification* n = NotificationOf(w);
    // No index clears repeatCalendar: once set, this setter can only replace it.
    if (const char* identifier = CalendarIdentifierAtIndex(index); n != nullptr && identifier != nullptr)
        n->repeatCalendar = identifier;
}

int32_t LocalNotificationGetBadgeNumber(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    return n != nullptr ? static_cast<int32_t>(n->applicationIconBadgeNumber) : 0;
}

void LocalNotificationSetBadgeNumber(LocalNotificationWrapper* w, int32_t number)
{
    if (LocalNotification* n = NotificationOf(w))
        n->applicationIconBadgeNumber = number;
}

bool LocalNotificationGetHasAction(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    return n != nullptr && n->hasAction;
}

void LocalNotificationSetHasAction(LocalNotificationWrapper* w, bool hasAction)
{
    if (LocalNotification* n = NotificationOf(w))
        n->hasAction = hasAction;
}

std::optional<std::string> LocalNotificationGetText(const LocalNotificationWrapper* w,
                                                    LocalNotificationText member)
{
    const LocalNotification* n = NotificationOf(w);
    // The pointer to member picks the field, so this one getter serves each optional text
    // property.
    return n != nullptr ? n->*member : std::nullopt;
}

void LocalNotificationSetText(LocalNotificationWrapper* w, LocalNotificationText member,
                              const std::optional<std::string>& text)
{
    if (LocalNotification* n = NotificationOf(w))
        n->*member = text;
}

std::optional<PropertyList> LocalNotificationGetUserInfo(const LocalNotificationWrapper* w)
{
    const LocalNotification* n = NotificationOf(w);
    if (n == nullptr)
        return std::nullopt;
    // Returned by value: the empty dictionary is not stored in the notification, which still has
    // no user info.
    return n->userInfo.value_or(PropertyList::Dictionary());
}

void LocalNotificationSetUserInfo(LocalNotificationWrapper* w, PropertyList userInfo)
{
    if (LocalNotification* n = NotificationOf(w))
        n->userInfo = std::move(userInfo);
}

std::unique_ptr<PropertyList> IPhoneCreateDictionary(int32_t /*capacity*/)
{
    // The capacity is ignored, and the caller owns the result.
    return std::make_unique<PropertyList>(PropertyList::Dictionary());
}

void IPhoneDictionarySetString(PropertyList* dictionary, const char* key, const char* value)
{
    // A null value leaves an existing entry for the key in place; it does not remove it.
    if (dictionary != nullptr && key != nullptr && value != nullptr)
        dictionary->Set(key, PropertyList::String(value));
}
