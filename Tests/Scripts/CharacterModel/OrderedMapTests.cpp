/*
 * Checks the insertion-ordered map through its public calls: order and replacement, look-ups as
 * the map grows, and refused arguments. Each test fills a map of its own and compares what comes
 * back by position, by text and by string object. A key's place is fixed by its first Set, so
 * later writes to it change the value alone. Null is an allowed value but not an allowed key.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Runtime/OrderedMap.h"

#include <string>

namespace
{
using Puppet::OrderedMap;
using OrderedMaps = CharacterModelFixture;

std::string KeysOf(const OrderedMap& map)
{
    std::string keys;
    // Each key is closed by a semicolon, so an empty or merged key would show in the text.
    for (int32_t i = 0; i < map.Count(); ++i)
        keys += map.KeyAt(i)->ToUtf8() + ";";
    return keys;
}

TEST_F(OrderedMaps, KeysStayInTheOrderTheyWereFirstSet)
{
    const calvex::Ref<OrderedMap> map = OrderedMap::New();
    const calvex::Ref<calvex::MObject> one = calvex::NewString("one");
    const calvex::Ref<calvex::MObject> two = calvex::NewString("two");
    for (const char* key : {"z", "a", "m"})
        map->Set(calvex::NewString(key), one);
    // Replacing keeps the place; a key of equal text from another string is the same key.
    map->Set(calvex::NewString("a"), two);
    // A null value still occupies its key: Contains says true while Find gives null, so Find alone
    // cannot tell a null value from an absent key.
    map->Set(u"m", {});
    EXPECT_EQ(KeysOf(*map), "z;a;m;");
    EXPECT_EQ(map->Find(u"a"), two.Get());
    EXPECT_EQ(map->ValueAt(1).Get(), two.Get());
    EXPECT_TRUE(map->Contains(u"m"));
    EXPECT_EQ(map->Find(u"m"), nullptr);
    EXPECT_FALSE(map->Contains(u"Z"));
    EXPECT_TRUE(map->Get(calvex::NewString("b")).IsNull());
    const calvex::Ref<OrderedMap::Keys> keys = map->GetKeys();
    map->Set(u"late", one);
    EXPECT_EQ(keys->Count(), 3); // a copy, not a view
}

TEST_F(OrderedMaps, LargeMapsFindEveryKeyAsSmallOnesDo)
{
    // Small maps scan their keys, larger ones hash them: the look-ups agree either side of the change.
    const calvex::Ref<OrderedMap> map = OrderedMap::New();
    std::string expected;
    for (int i = 0; i < 40; ++i)
    {
        // The last character differs for each i, so the 40 keys are distinct although lengths
        // repeat: i = 0 gives "kA" and i = 8 gives "kxI".
        const std::u16string key =
            u"k" + std::u16string(static_cast<size_t>(i % 7), u'x') + char16_t(u'A' + i);
        map->Set(key, calvex::Boxed<int32_t>::New(i));
        map->Set(key, calvex::Boxed<int32_t>::New(i * 10)); // replaced, not added
        for (int j = 0; j <= i; ++j)
        {
            const std::u16string earlier =
                u"k" + std::u16string(static_cast<size_t>(j % 7), u'x') + char16_t(u'A' + j);
            ASSERT_NE(map->Find(earlier), nullptr) << i << " " << j;
            EXPECT_EQ(static_cast<calvex::Boxed<int32_t>*>(map->Find(earlier))->Get(), j * 10);
        }
        // "k" begins every stored key but is none of them, so a match on part of a key would fail
        // here.
        EXPECT_FALSE(map->Contains(u"k"));
        EXPECT_EQ(map->Count(), i + 1);
    }
}

TEST_F(OrderedMaps, NullKeysAndPositionsOutsideAreRefused)
{
    const calvex::Ref<OrderedMap> map = OrderedMap::New();
    map->Set(u"a", {});
    EXPECT_EQ(
        Raised([&] { map->Set(calvex::Ref<calvex::String>(), {}); }).rfind("System.ArgumentNullException", 0),
        0u);
    EXPECT_EQ(Raised([&] { map->ContainsKey({}); }).rfind("System.ArgumentNullException", 0), 0u);
    // With one entry, position 0 is the last valid one and 1 is the first outside.
    EXPECT_EQ(Raised([&] { map->KeyAt(1); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(Raised([&] { map->ValueAt(-1); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
}
} // namespace
