/*
 * Exercises the plain functions behind notifications: parsing remote payloads, storing what
 * arrives, numbering calendars, and getting and setting the properties of a local notification
 * through its wrapper. The store is shared by the whole process, so its tests run in a fixture
 * that empties it on both sides. Wrapper tests create a wrapper, work on it and destroy it, which
 * also resets the caller's pointer to null. The last test covers the string dictionary that is
 * filled through raw pointers.
 */
#include "Runtime/Platform/iOS/Notifications.h"

#include <gtest/gtest.h>

using appkit::PropertyList;

namespace
{
PropertyList Json(const std::string& text)
{
    PropertyList out;
    std::string error;
    // EXPECT is used because ASSERT macros cannot return from a function that has a result. On a
    // parse error the test is marked failed and continues with whatever is in out.
    EXPECT_TRUE(appkit::ReadJsonPropertyList(text, out, error)) << error;
    return out;
}

PropertyList UserInfo(std::initializer_list<std::pair<const char*, PropertyList>> pairs)
{
    PropertyList d = PropertyList::Dictionary();
    for (const auto& [key, value] : pairs)
        d.Set(key, value);
    return d;
}

class ReceivedNotificationsTest : public testing::Test
{
protected:
    void SetUp() override { ClearReceivedNotifications(); }
    void TearDown() override { ClearReceivedNotifications(); }
};
} // namespace

TEST(RemoteNotificationParse, PayloadTable)
{
    struct Case
    {
        const char* payload;
        const char* alertBody;
        bool hasAction;
        int32_t badge;
        const char* sound;
        // No value means the payload had nothing besides "aps", which is distinct from an empty
        // dictionary.
        std::optional<PropertyList> userInfo;
    };
    // The rows show the fallbacks: empty texts, an action and badge 0. A numeric alert turns into
    // text (12 gives "12") and a fractional badge is cut to 2, but a badge given as the string "3"
    // counts as 0. If "aps" is not a dictionary, its fields fall back while the other keys still
    // become user info. A payload that is an array yields nothing but fallbacks. Unknown keys
    // inside "aps" do not reach the user info.
    const Case cases[] = {
        {R"({"aps": {"alert": "Hi", "badge": 3}, "k": 5})", "Hi", true, 3, "",
         UserInfo({{"k", PropertyList::Integer(5)}})},
        {R"({"aps": {"alert": {"body": "Body", "show-view": false}}})", "Body", false, 0, "", std::nullopt},
        {R"({"aps": {"alert": {"show-view": true}, "sound": "ping.caf", "other": 1}})", "", true, 0,
         "ping.caf", std::nullopt},
        {R"({"aps": {"badge": 2.9, "alert": 12}})", "12", true, 2, "", std::nullopt},
        {R"({"aps": "not a dictionary", "a": [1], "b": {"c": true}})", "", true, 0, "",
         UserInfo({{"a", Json("[1]")}, {"b", Json(R"({"c": true})")}})},
        {R"({"aps": {"badge": "3"}})", "", true, 0, "", std::nullopt},
        {R"({})", "", true, 0, "", std::nullopt},
        {R"([1, 2])", "", true, 0, "", std::nullopt},
    };
    for (const Case& c : cases)
    {
        // A new record for each row keeps values of an earlier payload from hiding a field the
        // parser left alone.
        RemoteNotificationRecord record;
        ParseRemoteNotification(record, Json(c.payload));
        EXPECT_EQ(record.alertBody, c.alertBody) << c.payload;
        EXPECT_EQ(record.hasAction, c.hasAction) << c.payload;
        EXPECT_EQ(record.badgeNumber, c.badge) << c.payload;
        EXPECT_EQ(record.soundName, c.sound) << c.payload;
        EXPECT_EQ(record.userInfo, c.userInfo) << c.payload;
    }
}

TEST_F(ReceivedNotificationsTest, StoresWhatTheControllerHandsOver)
{
    appkit::LocalNotification local;
    local.alertBody = "wake";
    StoreReceivedLocalNotification(local);
    // Changing the caller's object after the hand-over must not show in the store, which therefore
    // needs a copy of its own.
    local.alertBody = "changed later";
    StoreReceivedRemoteNotification(Json(R"({"aps": {"alert": "Hi"}})"));
    StoreDeviceToken({1, 2, 3});
    // A second token replaces the first instead of being added to it, so the store ends up with
    // {4}.
    StoreDeviceToken({4});
    StoreRemoteRegistrationError(std::nullopt);

    // This is a reference to the live store, so the error set further down is visible through it
    // without fetching it again.
    const ReceivedNotifications& store = GetReceivedNotifications();
    ASSERT_EQ(store.local.size(), 1u);
    EXPECT_EQ(store.local[0].notification->alertBody, "wake");
    ASSERT_EQ(store.remote.size(), 1u);
    EXPECT_EQ(store.remote[0].alertBody, "Hi");
    EXPECT_EQ(store.deviceToken, std::vector<uint8_t>{4});
    EXPECT_EQ(store.registrationError, "unknown error");
    StoreRemoteRegistrationError(std::string("no network"));
    EXPECT_EQ(store.registrationError, "no network");
}

TEST(CalendarNumbers, IndicesAndIdentifiersBothWays)
{
    for (int32_t i = 0; i <= 10; ++i)
        EXPECT_EQ(CalendarIndexOfIdentifier(CalendarIdentifierAtIndex(i)), i);
    EXPECT_STREQ(CalendarIdentifierAtIndex(7), "NSRepublicOfChinaCalendar");
    EXPECT_EQ(CalendarIdentifierAtIndex(11), nullptr);
    EXPECT_EQ(CalendarIdentifierAtIndex(-1), nullptr);
    // An unknown identifier gives 0, which is also a valid index, so a caller cannot tell the two
    // apart from the result. The other lookup does signal failure, with a null pointer.
    EXPECT_EQ(CalendarIndexOfIdentifier("NSNoSuchCalendar"), 0);
}

TEST(LocalNotificationCalls, RepeatCalendarOutOfRangeChangesNothing)
{
    LocalNotificationWrapper* w = LocalNotificationInitWrapper();
    EXPECT_EQ(LocalNotificationGetRepeatCalendar(w), 0); // the current calendar, Gregorian
    // Starting from 6 instead of the initial 0 makes a refused write distinguishable from one that
    // resets the calendar.
    LocalNotificationSetRepeatCalendar(w, 6);
    for (int32_t index : {11, -1, INT32_MIN, INT32_MAX})
    {
        LocalNotificationSetRepeatCalendar(w, index);
        EXPECT_EQ(LocalNotificationGetRepeatCalendar(w), 6) << index;
    }
    LocalNotificationDestroy(w);
    EXPECT_EQ(w, nullptr);
    // The pointer is null by now, and destroying it again has to be harmless.
    LocalNotificationDestroy(w);
}

TEST(LocalNotificationCalls, PropertiesRoundTrip)
{
    LocalNotificationWrapper* w = LocalNotificationInitWrapper();
    EXPECT_EQ(LocalNotificationGetFireDate(w), 0.0);
    LocalNotificationSetFireDate(w, 12.5);
    EXPECT_EQ(LocalNotificationGetFireDate(w), 12.5);
    // The 32-bit value is stored as its bit pattern without spreading the sign, so -1 becomes
    // 0xffffffff; the getter turns the low 32 bits back into -1.
    LocalNotificationSetRepeatInterval(w, -1);
    EXPECT_EQ(w->notification->repeatInterval, 0xffffffffu); // zero-extended
    EXPECT_EQ(LocalNotificationGetRepeatInterval(w), -1);
    LocalNotificationSetBadgeNumber(w, -4);
    EXPECT_EQ(LocalNotificationGetBadgeNumber(w), -4);
    EXPECT_TRUE(LocalNotificationGetHasAction(w));
    LocalNotificationSetHasAction(w, false);
    EXPECT_FALSE(LocalNotificationGetHasAction(w));
    // The member pointer picks which text field is meant, so one getter and setter pair serves
    // several properties. Setting no value clears the field, which then reads as absent and not as
    // an empty string.
    LocalNotificationSetText(w, &appkit::LocalNotification::soundName, std::string("a.caf"));
    EXPECT_EQ(LocalNotificationGetText(w, &appkit::LocalNotification::soundName), "a.caf");
    LocalNotificationSetText(w, &appkit::LocalNotification::soundName, std::nullopt);
    EXPECT_EQ(LocalNotificationGetText(w, &appkit::LocalNotification::soundName), std::nullopt);
    // A new notification answers with an empty dictionary; having no value at all is the answer of
    // a wrapper that holds no notification.
    EXPECT_EQ(LocalNotificationGetUserInfo(w), PropertyList::Dictionary());
    LocalNotificationSetUserInfo(w, UserInfo({{"k", PropertyList::String("v")}}));
    EXPECT_EQ(LocalNotificationGetUserInfo(w), UserInfo({{"k", PropertyList::String("v")}}));
    LocalNotificationDestroy(w);
}

TEST(LocalNotificationCalls, TimeZonesAreLookedUpInTheZoneList)
{
    LocalNotificationWrapper* w = LocalNotificationInitWrapper();
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Europe/Paris", "Europe/Paris"},   {"UTC", "UTC"},
        {"Australia/ACT", "Australia/ACT"}, {"Mars/Olympus", std::nullopt},
        {"../../etc/passwd", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
    {
        // A valid zone is set before each name so that a rejected name is seen to clear the zone.
        // This is unlike the repeat calendar, where a rejected index leaves the old value in
        // place.
        LocalNotificationSetTimeZone(w, std::string("Europe/Paris"));
        LocalNotificationSetTimeZone(w, std::string(name));
        EXPECT_EQ(LocalNotificationGetTimeZone(w), expected) << name;
    }
    LocalNotificationSetTimeZone(w, std::nullopt);
    EXPECT_EQ(LocalNotificationGetTimeZone(w), std::nullopt);
    LocalNotificationDestroy(w);
}

TEST(LocalNotificationCalls, AWrapperWithoutNotificationAnswersNothing)
{
    // Setters must do nothing and getters must return their fallback, both for a wrapper with no
    // notification inside and for a null wrapper. Note that the action flag is false here, while a
    // new notification reports true.
    LocalNotificationWrapper empty;
    for (LocalNotificationWrapper* w : {&empty, static_cast<LocalNotificationWrapper*>(nullptr)})
    {
        LocalNotificationSetFireDate(w, 3);
        LocalNotificationSetRepeatCalendar(w, 3);
        LocalNotificationSetText(w, &appkit::LocalNotification::alertBody, std::string("x"));
        EXPECT_EQ(LocalNotificationGetFireDate(w), 0.0);
        EXPECT_EQ(LocalNotificationGetRepeatCalendar(w), 0);
        EXPECT_FALSE(LocalNotificationGetHasAction(w));
        EXPECT_EQ(LocalNotificationGetText(w, &appkit::LocalNotification::alertBody), std::nullopt);
        EXPECT_EQ(LocalNotificationGetUserInfo(w), std::nullopt);
    }
}

TEST(ShellDictionary, SetsStringPairsAndIgnoresNulls)
{
    std::unique_ptr<PropertyList> d = IPhoneCreateDictionary(4);
    IPhoneDictionarySetString(d.get(), "a", "1");
    // Setting the same key again replaces its value, so "2" remains. A null key, value or
    // dictionary makes the call do nothing, which leaves one pair; the 4 given at creation adds no
    // entries.
    IPhoneDictionarySetString(d.get(), "a", "2");
    IPhoneDictionarySetString(d.get(), nullptr, "3");
    IPhoneDictionarySetString(d.get(), "b", nullptr);
    IPhoneDictionarySetString(nullptr, "c", "4");
    EXPECT_EQ(*d, UserInfo({{"a", PropertyList::String("2")}}));
}
