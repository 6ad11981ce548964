/*
 * Converts user info between property lists and managed hashtables in both directions, then reads
 * a stored remote notification back through its script handle. The first test sends one dictionary
 * out and back and compares it with the original, so both conversions have to agree on every kind
 * it holds. The next two pin down where they differ: what is dropped, what changes kind and what
 * raises a managed exception. The last test goes through the process-wide store of received
 * notifications, which it clears before and after use.
 */
#include "Runtime/Platform/iOS/ManagedUserInfo.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/String.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Scripts/EngineAPI/Platform/RemoteNotification.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// User info converted between property lists and managed collections, and
// the kinds and shapes the conversions refuse.

using appkit::PropertyList;
using calvex::Ref;

namespace
{
using ManagedUserInfo = ScriptFixture;

// The message of the managed exception the call raised; empty when none.
std::string RaisedMessage(const std::function<void()>& call)
{
    // The scope is opened before the call and outlives the catch block, so the thrown exception
    // object is read while the scope is still open. An exception with an empty message would look
    // the same as no exception here, so callers compare with a non-empty text.
    calvex::InvocationScope invocation;
    try
    {
        call();
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        return thrown.exception->_message->ToUtf8();
    }
    return {};
}

// Reads the box's storage as T without checking the boxed class. The caller must name the exact
// type the conversion produced: asking for int64_t from a box holding int32_t would read past the
// value.
template <class T> T Unboxed(calvex::MObject* box)
{
    return *static_cast<T*>(calvex::Unbox(box));
}

calvex::MObject* Entry(calvex::Hashtable& table, const char* key)
{
    return table.FindByText(calvex::Utf8ToUtf16(key));
}

TEST_F(ManagedUserInfo, PropertyListValuesBecomeManagedObjectsAndComeBackTheSame)
{
    PropertyList nested = PropertyList::Dictionary();
    nested.Set("s", PropertyList::String("t"));
    PropertyList array = PropertyList::Array();
    array.Append(PropertyList::Integer(1));
    array.Append(PropertyList::String("two"));
    PropertyList info = PropertyList::Dictionary();
    // This value does not fit in 32 bits, so it shows that a plain integer arrives as int64_t. The
    // entries made with 'i' and 'f' arrive as int32_t and float instead, so the type code of a
    // number selects the managed type.
    info.Set("q", PropertyList::Integer(-5000000000));
    info.Set("i", PropertyList::Integer(-7, 'i'));
    info.Set("d", PropertyList::Real(2.5));
    info.Set("f", PropertyList::Real(0.5, 'f'));
    info.Set("c", PropertyList::Boolean(true));
    info.Set("s", PropertyList::String("h\xC3\xA9"));
    info.Set("date", PropertyList::Date(86400.5));
    info.Set("data", PropertyList::Data({1, 2, 3}));
    info.Set("array", array);
    info.Set("nested", nested);

    Ref<calvex::Hashtable> table = ManagedDictionaryFromNSDictionary(&info);
    ASSERT_EQ(table->get_Count(), 10);
    EXPECT_EQ(Unboxed<int64_t>(Entry(*table, "q")), -5000000000);
    EXPECT_EQ(Unboxed<int32_t>(Entry(*table, "i")), -7);
    EXPECT_EQ(Unboxed<double>(Entry(*table, "d")), 2.5);
    EXPECT_EQ(Unboxed<float>(Entry(*table, "f")), 0.5f);
    EXPECT_TRUE(Unboxed<bool>(Entry(*table, "c")));
    EXPECT_EQ(static_cast<calvex::String*>(Entry(*table, "s"))->ToUtf8(), "h\xC3\xA9");
    // Property list dates count seconds from the start of 2001, and ticks are 100 ns units counted
    // from year 1. The first term is 2001-01-01 in ticks; the second is 86400.5 s * 10,000,000 =
    // 864,005,000,000, so the half second survives.
    EXPECT_EQ(Unboxed<calvex::DateTime>(Entry(*table, "date")).ticks, 631139040000000000 + 864005000000);
    // Data has no byte array on the managed side: it becomes an ArrayList with one boxed uint8_t
    // per byte. The class check on an element matters because the way back has to tell bytes from
    // ordinary numbers.
    auto* bytes = static_cast<calvex::ArrayList*>(Entry(*table, "data"));
    ASSERT_EQ(bytes->get_Count(), 3);
    EXPECT_EQ(bytes->get_Item(2)->GetClass(), calvex::ClassOf<uint8_t>());
    EXPECT_EQ(Unboxed<uint8_t>(bytes->get_Item(2).Get()), 3);

    // Converting back must restore the data entry as data and the mixed array as an array,
    // although both were ArrayLists in the table.
    EXPECT_EQ(NSDictionaryFromManagedDictionary(table.Get()), info);
}

TEST_F(ManagedUserInfo, EdgeCasesOfTheConversionTable)
{
    PropertyList unsignedNumber = PropertyList::Dictionary();
    // A number above the signed 64-bit range loses its entry without an exception, and the rest of
    // the dictionary is still converted: two entries go in and one comes out.
    unsignedNumber.Set("big", PropertyList::UnsignedInteger(UINT64_MAX));
    unsignedNumber.Set("kept", PropertyList::Integer(1));
    EXPECT_EQ(ManagedDictionaryFromNSDictionary(&unsignedNumber)->get_Count(), 1)
        << "unsigned 64-bit dropped";
    // Null input gives an empty collection in both directions, so the result can be used without a
    // null check.
    EXPECT_EQ(ManagedDictionaryFromNSDictionary(nullptr)->get_Count(), 0);
    EXPECT_EQ(NSDictionaryFromManagedDictionary(nullptr), PropertyList::Dictionary());

    auto table = calvex::Hashtable::New();
    auto bytes = calvex::List<uint8_t>::New();
    for (uint8_t b : {1, 2, 3})
        bytes->Add(b);
    table->Add(calvex::NewString("bytes"), bytes);
    // An empty byte list comes back as an empty array, not as empty data; the filled List<uint8_t>
    // above becomes data.
    table->Add(calvex::NewString("empty"), calvex::List<uint8_t>::New());
    PropertyList expected = PropertyList::Dictionary();
    expected.Set("bytes", PropertyList::Data({1, 2, 3}));
    expected.Set("empty", PropertyList::Array());
    EXPECT_EQ(NSDictionaryFromManagedDictionary(table.Get()), expected);
}

TEST_F(ManagedUserInfo, RefusedKeysValuesAndShapesRaiseInvalidKeyValueType)
{
    const std::string invalid = "Invalid key/value type.";
    PropertyList numericKey = PropertyList::Dictionary();
    numericKey.Set(PropertyList::Integer(1), PropertyList::String("v"));
    PropertyList farDate = PropertyList::Dictionary();
    // Two dates outside what DateTime can hold, one at each end. 1e300 seconds overflows 64-bit
    // ticks, and -7e10 seconds is about 2,200 years before 2001, which falls before year 1.
    farDate.Set("d", PropertyList::Date(1e300));
    PropertyList earlyDate = PropertyList::Dictionary();
    earlyDate.Set("d", PropertyList::Date(-7e10));
    PropertyList deep = PropertyList::Dictionary();
    // Each pass wraps the dictionary built so far in a new one. Starting from one empty
    // dictionary, this gives kPropertyListMaxDepth + 1 levels.
    for (int i = 0; i < appkit::kPropertyListMaxDepth; ++i)
    {
        PropertyList outer = PropertyList::Dictionary();
        outer.Set("k", std::move(deep));
        deep = std::move(outer);
    }
    for (const PropertyList* refused : {&numericKey, &farDate, &earlyDate, &deep})
        EXPECT_EQ(RaisedMessage([&] { ManagedDictionaryFromNSDictionary(refused); }), invalid);

    // A table that holds itself has no finite property list form, so the conversion has to stop
    // with the exception instead of recursing until the stack runs out.
    auto selfContaining = calvex::Hashtable::New();
    selfContaining->Add(calvex::NewString("me"), selfContaining);
    EXPECT_EQ(RaisedMessage([&] { NSDictionaryFromManagedDictionary(selfContaining.Get()); }), invalid);
    auto numeric = calvex::Hashtable::New();
    numeric->Add(calvex::Boxed<int32_t>::New(1), calvex::NewString("v"));
    EXPECT_EQ(RaisedMessage([&] { NSDictionaryFromManagedDictionary(numeric.Get()); }), invalid);
    auto mixed = calvex::Hashtable::New();
    auto list = calvex::ArrayList::New();
    // The list starts with a byte and then holds a string, so it is neither data nor an accepted
    // array.
    list->Add(calvex::Boxed<uint8_t>::New(1));
    list->Add(calvex::NewString("x"));
    mixed->Add(calvex::NewString("m"), list);
    EXPECT_EQ(RaisedMessage([&] { NSDictionaryFromManagedDictionary(mixed.Get()); }), invalid);
    auto unknown = calvex::Hashtable::New();
    // A boxed uint64_t raises even when its value is small. This differs from the other direction,
    // where an unsigned number is dropped silently.
    unknown->Add(calvex::NewString("u"), calvex::Boxed<uint64_t>::New(1));
    EXPECT_EQ(RaisedMessage([&] { NSDictionaryFromManagedDictionary(unknown.Get()); }), invalid);
    // Break the cycle so the collector can free the table.
    selfContaining->_keys = nullptr;
    selfContaining->_values = nullptr;
}
} // namespace

namespace
{
// A stored payload read back through a script's remote-notification handle.
TEST_F(ManagedUserInfo, AStoredRemoteNotificationReadsTheSameThroughItsHandle)
{
    ClearReceivedNotifications();
    PropertyList payload;
    std::string error;
    ASSERT_TRUE(
        appkit::ReadJsonPropertyList(R"({"aps": {"alert": "Hi", "badge": 3}, "k": 5})", payload, error));
    StoreReceivedRemoteNotification(payload);
    ASSERT_EQ(GetReceivedNotifications().remote.size(), 1u);

    Ref<OrvelEngine::RemoteNotification> handle =
        OrvelEngine::RemoteNotification::Wrap(GetReceivedNotifications().remote[0]);
    EXPECT_EQ(handle->get_alertBody()->ToUtf8(), "Hi");
    // The payload says nothing about an action, and the answer is then true. The missing sound
    // likewise reads as an empty string.
    EXPECT_TRUE(handle->get_hasAction());
    EXPECT_EQ(handle->get_applicationIconBadgeNumber(), 3);
    EXPECT_EQ(handle->get_soundName()->ToUtf8(), "");
    Ref<calvex::Hashtable> userInfo = handle->get_userInfo();
    // The "aps" dictionary is left out of the user info, so "k" is the one entry. Its JSON integer
    // arrives as a boxed int64_t.
    ASSERT_EQ(userInfo->get_Count(), 1);
    EXPECT_EQ(Unboxed<int64_t>(Entry(*userInfo, "k")), 5);

    // Destroy detaches the handle from its record, after which the getters answer with empty
    // values instead of failing.
    handle->Destroy();
    handle->Destroy(); // a second Destroy finds no record and does nothing
    EXPECT_EQ(handle->get_alertBody()->ToUtf8(), "");
    EXPECT_EQ(handle->get_userInfo()->get_Count(), 0);
    EXPECT_EQ(GetReceivedNotifications().remote[0].alertBody, "Hi") << "the store keeps its own record";
    ClearReceivedNotifications();
}
} // namespace
