/*
 * Checks a script-side local notification by driving each property through a table of cases, then
 * its user info table by hand. A case pairs a setter with a reader that turns the value into text,
 * so strings, numbers, flags and dates share one loop. That loop reads a new notification, sets,
 * reads, destroys the handle, and repeats the set and read on the destroyed handle. The user info
 * test follows the same life cycle, with a refused table in the middle.
 */
#include "Scripts/EngineAPI/Platform/LocalNotification.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/String.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A script's local notification, set and read through its handle, before
// and after the handle lets go of its wrapper.

using calvex::Ref;
using OrvelEngine::LocalNotification;

namespace
{
using LocalNotificationHandle = ScriptFixture;

// A null reference becomes a visible marker, so a property that returns null can't pass for one
// that returns an empty string.
std::string Text(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// Null in gives a null reference out, which lets the "null sound name" case hand the setter a real
// null instead of an empty string.
Ref<calvex::String> Managed(const char* text)
{
    return text != nullptr ? calvex::NewString(text) : Ref<calvex::String>();
}

// Ticks of 2001-01-01 00:00 UTC and of 2030-06-15 12:30:00 UTC.
constexpr int64_t kReferenceTicks = 631139040000000000;
constexpr int64_t kSummer2030Ticks = 640433538000000000;

// One row of the property table. The three expected texts differ only where the property does:
// "badge" goes "0", "-3", "0", while "has action" starts at "1" and ends at "0".
struct PropertyCase
{
    const char* name;
    // Runs twice per case, the second time on a destroyed handle, so it must not depend on the
    // notification still being there.
    std::function<void(LocalNotification&)> set;
    std::function<std::string(LocalNotification&)> read;
    std::string fresh;    // read on a new notification
    std::string afterSet; // read after the setter
    std::string gone;     // read once the handle was destroyed
};

std::vector<PropertyCase> PropertyCases()
{
    using L = LocalNotification;
    auto text = [](Ref<calvex::String> (L::*get)(), void (L::*set)(Ref<calvex::String>), const char* name,
                   const char* value)
    {
        // The lambdas capture by copy because they outlive this helper call; references to its
        // parameters would dangle by the time the test loop runs them.
        return PropertyCase{
            name,     [=](L& n) { (n.*set)(Managed(value)); }, [=](L& n) { return Text((n.*get)()); },
            "<null>", value != nullptr ? value : "<null>",     "<null>"};
    };
    // Takes the expected value after the set separately from the value set, since some are not
    // kept: repeat calendar 10 reads back as 10, but 11 and -1 both read back as 0.
    auto number = [](int32_t (L::*get)(), void (L::*set)(int32_t), const char* name, int32_t value,
                     int32_t fresh, int32_t afterSet)
    {
        return PropertyCase{name,
                            [=](L& n) { (n.*set)(value); },
                            [=](L& n) { return std::to_string((n.*get)()); },
                            std::to_string(fresh),
                            std::to_string(afterSet),
                            "0"};
    };
    // The alert body ends in a two-byte UTF-8 character, so the round trip covers more than ASCII.
    // An unknown time zone name reads back as null. The last fire date is compared after dividing
    // ticks by 10000000, that is in whole seconds, so a difference below one second is not seen.
    return {
        text(&L::get_alertBody, &L::set_alertBody, "alert body", "Come back! \xc3\xa9"),
        text(&L::get_alertAction, &L::set_alertAction, "alert action", "Play"),
        text(&L::get_alertLaunchImage, &L::set_alertLaunchImage, "launch image", "Splash.png"),
        text(&L::get_soundName, &L::set_soundName, "sound name", "chime.caf"),
        text(&L::get_soundName, &L::set_soundName, "null sound name", nullptr),
        text(&L::get_timeZone, &L::set_timeZone, "time zone", "Europe/Paris"),
        {"unknown time zone", [](L& n) { n.set_timeZone(Managed("Nowhere/Atlantis")); },
         [](L& n) { return Text(n.get_timeZone()); }, "<null>", "<null>", "<null>"},
        number(&L::get_applicationIconBadgeNumber, &L::set_applicationIconBadgeNumber, "badge", -3, 0, -3),
        number(&L::get_repeatInterval, &L::set_repeatInterval, "repeat interval", 16, 0, 16),
        number(&L::get_repeatCalendar, &L::set_repeatCalendar, "repeat calendar", 10, 0, 10),
        number(&L::get_repeatCalendar, &L::set_repeatCalendar, "calendar 11", 11, 0, 0),
        number(&L::get_repeatCalendar, &L::set_repeatCalendar, "calendar -1", -1, 0, 0),
        {"has action", [](L& n) { n.set_hasAction(false); },
         [](L& n) { return std::to_string(n.get_hasAction()); }, "1", "0", "0"},
        {"fire date", [](L& n) { n.set_fireDate(calvex::DateTime{kSummer2030Ticks}); },
         [](L& n) { return std::to_string(n.get_fireDate().get_Ticks()); }, std::to_string(kReferenceTicks),
         std::to_string(kSummer2030Ticks), std::to_string(kReferenceTicks)},
        {"last fire date", [](L& n) { n.set_fireDate(calvex::DateTime{calvex::DateTime::kMaxTicks}); },
         [](L& n) { return std::to_string(n.get_fireDate().get_Ticks() / 10000000); },
         std::to_string(kReferenceTicks / 10000000), std::to_string(calvex::DateTime::kMaxTicks / 10000000),
         std::to_string(kReferenceTicks / 10000000)},
    };
}

TEST_F(LocalNotificationHandle, EachPropertyReadsWhatWasSetAndNothingOnceDestroyed)
{
    calvex::InvocationScope invocation;
    for (const PropertyCase& c : PropertyCases())
    {
        SCOPED_TRACE(c.name);
        // A new notification per case keeps rows independent: "null sound name" expects null at
        // first, although the row before it set "chime.caf" on the same property.
        Ref<LocalNotification> n = calvex::New<LocalNotification>();
        EXPECT_EQ(c.read(*n), c.fresh);
        c.set(*n);
        EXPECT_EQ(c.read(*n), c.afterSet);
        n->Destroy();
        EXPECT_EQ(c.read(*n), c.gone);
        c.set(*n); // a handle without a wrapper changes nothing
        EXPECT_EQ(c.read(*n), c.gone);
        n->Destroy(); // nor does a second Destroy fail
    }
    EXPECT_EQ(Text(LocalNotification::get_defaultSoundName()), "UILocalNotificationDefaultSoundName");
}

TEST_F(LocalNotificationHandle, UserInfoComesBackAsSetAndARefusedTableLeavesItAlone)
{
    calvex::InvocationScope invocation;
    Ref<LocalNotification> n = calvex::New<LocalNotification>();
    // Fatal on failure, because the next line dereferences the table.
    ASSERT_FALSE(n->get_userInfo().IsNull());
    EXPECT_EQ(n->get_userInfo()->get_Count(), 0) << "no user info reads as an empty table";

    auto table = calvex::Hashtable::New();
    table->Add(calvex::NewString("level"), calvex::Boxed<int32_t>::New(7));
    table->Add(calvex::NewString("name"), calvex::NewString("cave"));
    n->set_userInfo(table);
    Ref<calvex::Hashtable> read = n->get_userInfo();
    ASSERT_EQ(read->get_Count(), 2);
    EXPECT_EQ(*static_cast<int32_t*>(calvex::Unbox(read->FindByText(calvex::Utf8ToUtf16("level")))), 7);

    auto refused = calvex::Hashtable::New();
    refused->Add(calvex::Boxed<int32_t>::New(1), calvex::NewString("numeric key"));
    // Stays empty if nothing is thrown, so the message comparison below also fails when the setter
    // accepts the table.
    std::string raised;
    try
    {
        n->set_userInfo(refused);
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        raised = thrown.exception->_message->ToUtf8();
    }
    EXPECT_EQ(raised, "Invalid key/value type.");
    // The refused table has one entry, so a count of 2 shows the earlier table was neither
    // replaced (1) nor cleared (0).
    EXPECT_EQ(n->get_userInfo()->get_Count(), 2);

    n->Destroy();
    EXPECT_TRUE(n->get_userInfo().IsNull()) << "a handle without a notification has no user info";
    n->set_userInfo(table);
    EXPECT_TRUE(n->get_userInfo().IsNull());
}
} // namespace
