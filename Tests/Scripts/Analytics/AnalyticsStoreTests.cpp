/*
 * Checks a JSON settings store and an analytics config built from JSON text. The store tests pass
 * the text in directly or plant it as "s.json" in the recording adapter's memory, then read typed
 * values back and count how often the store writes that file. The config tests build a config over
 * the fixed platform, feed texts to Update and compare the public fields with their defaults.
 * Recorded files and save counts are shared state, so each count assertion depends on the calls
 * before it.
 */
#include "Tests/Scripts/Analytics/AnalyticsFixture.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/Analytics/AnalyticsConfig.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/JsonSettingsStore.h"
#include "Scripts/Analytics/ValueTexts.h"

#include <climits>

namespace
{
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsConfig;
using OrvelEngine::Analytics::BoxInt;
using OrvelEngine::Analytics::BoxLong;
using OrvelEngine::Analytics::IAnalyticsPlatformInfo;
using OrvelEngine::Analytics::ICloudServiceAdapter;
using OrvelEngine::Analytics::JsonSettingsStore;
namespace Texts = OrvelEngine::Analytics::Texts;

class AnalyticsStore : public AnalyticsFixture
{
protected:
    // Plants the text before the store is built, so the adapter can already answer a restore of
    // "s.json". A null adds no entry and leaves the file map as it is.
    Ref<JsonSettingsStore> Bound(const char* stored)
    {
        if (stored != nullptr)
            Recorded().files["s.json"] = stored;
        return calvex::New<JsonSettingsStore>(
            Ref<ICloudServiceAdapter>(calvex::New<AnalyticsTest::RecordingAdapter>()), Text("s.json"));
    }
    // Indexing the map creates a zero count for a file not saved yet, so this answers 0 before the
    // first write.
    static int Saves() { return Recorded().saves["s.json"]; }
};

TEST_F(AnalyticsStore, TypedGettersAnswerTheDefaultForMissingOrMistypedEntries)
{
    // The two raw literals join into one object. 4294967296 is 2^32, which needs 64 bits, and
    // -2147483648 is the lowest 32-bit value.
    Ref<JsonSettingsStore> store = calvex::New<JsonSettingsStore>(Text(
        R"({"b":true,"i":7,"big":4294967296,"neg":-2147483648,"s":"t","d":1.5,"n":null,"list":["x","y"],)"
        R"("mixed":["x",1],"ints":[1,-2],"wide":[1,4294967296],"o":{"k":1}})"));
    EXPECT_TRUE(store->GetBool("b", false));
    // A nonzero number is not read as true; the entry has to be a JSON bool.
    EXPECT_FALSE(store->GetBool("i", false));
    EXPECT_EQ(store->GetInt("i", 0), 7);
    // The default is 9 because cutting 2^32 down to 32 bits would give 0, which a default of 0
    // could not tell apart.
    EXPECT_EQ(store->GetInt("big", 9), 9) << "out of the 32-bit range";
    EXPECT_EQ(store->GetInt("neg", 9), INT_MIN);
    // A fraction counts as mistyped and is not rounded to 1 or 2.
    EXPECT_EQ(store->GetInt("d", 9), 9);
    EXPECT_EQ(store->GetInt("n", 9), 9);
    EXPECT_EQ(store->GetLong("big", 0), 4294967296);
    EXPECT_EQ(store->GetLong("missing", 3), 3);
    EXPECT_EQ(store->GetString("s", nullptr)->ToUtf8(), "t");
    EXPECT_TRUE(store->GetString("i", nullptr).IsNull());
    // Asserted rather than expected, because the next check dereferences the list.
    ASSERT_FALSE(store->GetStringList("list", nullptr).IsNull());
    EXPECT_EQ(store->GetStringList("list", nullptr)->Count(), 2);
    // One element of another type rejects the whole list; the strings before it are not returned
    // alone.
    EXPECT_TRUE(store->GetStringList("mixed", nullptr).IsNull());
    ASSERT_FALSE(store->GetIntArray("ints", nullptr).IsNull());
    EXPECT_EQ(store->GetIntArray("ints", nullptr)->Elements()[1], -2);
    // The range rule holds for each element: 1 fits, 4294967296 does not, so the array as a whole
    // gives the default.
    EXPECT_TRUE(store->GetIntArray("wide", nullptr).IsNull());
    EXPECT_TRUE(store->GetIntArray("list", nullptr).IsNull());
    ASSERT_FALSE(store->GetObject("o").IsNull());
    EXPECT_EQ(store->GetObject("o")->GetInt("k", 0), 1);
    EXPECT_TRUE(store->GetObject("s").IsNull());
}

TEST_F(AnalyticsStore, AStoredFileThatIsNotAJsonObjectStartsEmpty)
{
    // Covers text that does not parse, valid JSON whose root is an array or a string, and an
    // object cut off after its key.
    for (const char* stored : {"not json", "[1,2]", "\"text\"", "{\"a\":", ""})
        EXPECT_EQ(Bound(stored)->GetValues()->Count(), 0) << stored;
    EXPECT_EQ(Bound(nullptr)->GetValues()->Count(), 0) << "no file";
}

TEST_F(AnalyticsStore, SetWithSaveSkipsAValueOfTheSameText)
{
    Ref<JsonSettingsStore> store = Bound(R"({"n":5})");
    store->Set("n", BoxInt(5), true); // a 32-bit 5 over the stored 64-bit 5
    EXPECT_EQ(Saves(), 0);
    // A different value in the existing entry has to reach the file, which the parsed content
    // below confirms.
    store->Set("n", BoxLong(6), true);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(nlohmann::json::parse(Recorded().files["s.json"])["n"], 6);
    // The entry changes in memory only; the file still holds just "n" until a later save.
    store->Set("m", BoxLong(1), false);
    EXPECT_EQ(Saves(), 1) << "without save nothing is written";
    store->Set("k", BoxLong(1), true);
    EXPECT_EQ(Saves(), 2);
    // A save writes the whole store and not just the key being set, so "m", set earlier without
    // saving, reaches the file together with "k".
    EXPECT_EQ(nlohmann::json::parse(Recorded().files["s.json"]),
              nlohmann::json::parse(R"({"n":6,"m":1,"k":1})"));
}

TEST_F(AnalyticsStore, MergeWritesOnceFromTheFirstEntryThatDiffers)
{
    Ref<JsonSettingsStore> store = Bound(R"({"a":1,"b":2})");
    Ref<JsonSettingsStore::Values> same = JsonSettingsStore::Values::New();
    same->Set(Text("a"), BoxLong(1));
    same->Set(Text("b"), BoxLong(2));
    store->Merge(same, true);
    // Every incoming entry equals its stored one, so asking for a save is not enough to cause a
    // write.
    EXPECT_EQ(Saves(), 0) << "equal values";
    Ref<JsonSettingsStore::Values> other = JsonSettingsStore::Values::New();
    other->Set(Text("a"), BoxInt(1)); // a 32-bit 1 differs from the stored 64-bit 1 by value equality
    other->Set(Text("c"), BoxLong(3));
    store->Merge(other, true);
    // Both the differing "a" and the new "c" call for a write, yet the merge makes one save for
    // all its entries.
    EXPECT_EQ(Saves(), 1);
    // Neither an empty merge nor one without the save flag raises the count.
    store->Merge(JsonSettingsStore::Values::New(), true);
    store->Merge(other, false);
    EXPECT_EQ(Saves(), 1);
}

class AnalyticsConfigUpdate : public AnalyticsFixture
{
protected:
    // Builds a new config on each call, so values applied by one Update cannot leak into another
    // case.
    Ref<AnalyticsConfig> Config()
    {
        return calvex::New<AnalyticsConfig>(
            Ref<IAnalyticsPlatformInfo>(calvex::New<AnalyticsTest::FixedPlatform>()), nullptr,
            Text("http://e"));
    }
};

TEST_F(AnalyticsConfigUpdate, DefaultsAndTestUrls)
{
    Ref<AnalyticsConfig> config = Config();
    EXPECT_TRUE(config->m_Enabled);
    EXPECT_EQ(config->m_EventUrl->ToUtf8(), "http://e");
    EXPECT_EQ(config->m_ConfigUrl->ToUtf8(), Texts::kDefaultConfigUrl);
    // 1800000 ms is 30 minutes.
    EXPECT_EQ(config->m_SessionTimeoutMs, 1800000);
    EXPECT_EQ(config->m_RetryDelays->Length(), 6u);
}

TEST_F(AnalyticsConfigUpdate, EachValueChangesOnlyAsItsEntrySays)
{
    // Each row gives a text, Update's expected result and the four fields afterwards; 1800000, 100
    // and 300 are the untouched defaults. Seconds become milliseconds, so 60 gives 60000, while 0
    // keeps the default. 2147484 fits 32 bits itself, but times 1000 it is 2147484000, which is
    // 353 above the 32-bit maximum, so the default stays. A platform list of only "Android"
    // disables analytics, but an empty list does not.
    const struct
    {
        const char* json;
        bool result;
        bool enabled;
        int32_t timeoutMs;
        int32_t eventsPerHour;
        int32_t firstHandlerValue;
    } cases[] = {
        {"", false, true, 1800000, 100, 300},
        {"not json", true, true, 1800000, 100, 300},
        {R"({"other":1})", true, true, 1800000, 100, 300},
        {R"({"analytics":{}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"enabled":false}})", true, false, 1800000, 100, 300},
        {R"({"analytics":{"enabled":"no"}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"enabled_platforms":["Android"]}})", true, false, 1800000, 100, 300},
        {R"({"analytics":{"enabled_platforms":["Android","iPhone"]}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"enabled_platforms":[]}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"upload":{"session_timeout_sec":0}}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"upload":{"session_timeout_sec":60}}})", true, true, 60000, 100, 300},
        // Its milliseconds leave 32 bits; and an entry outside 32 bits itself.
        {R"({"analytics":{"upload":{"session_timeout_sec":2147484}}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"upload":{"session_timeout_sec":4294967296}}})", true, true, 1800000, 100, 300},
        {R"({"analytics":{"upload":{"dispatcher":{"events_before_flush":10}}}})", true, true, 1800000, 100,
         10},
        {R"({"analytics":{"events":{"custom_events":{"max_events_per_hour":5}}}})", true, true, 1800000, 5,
         300},
        {R"({"analytics":{"events":{"custom_events":{"max_events_per_hour":1.5}}}})", true, true, 1800000,
         100, 300},
    };
    for (const auto& c : cases)
    {
        Ref<AnalyticsConfig> config = Config();
        // The row with a zero-length text passes null instead, and it is the one row that expects
        // false; text that is not JSON still expects true.
        EXPECT_EQ(config->Update(c.json[0] == '\0' ? nullptr : Text(c.json)), c.result) << c.json;
        EXPECT_EQ(config->m_Enabled, c.enabled) << c.json;
        EXPECT_EQ(config->m_SessionTimeoutMs, c.timeoutMs) << c.json;
        EXPECT_EQ(config->m_NamedEventsPerHour, c.eventsPerHour) << c.json;
        EXPECT_EQ(config->m_FirstHandlerValue, c.firstHandlerValue) << c.json;
    }
}

TEST_F(AnalyticsConfigUpdate, ALaterEntryOfTheSameTextKeepsTheEarlierOnesApplied)
{
    // One config takes both updates, since the second checks what the first left behind.
    Ref<AnalyticsConfig> config = Config();
    config->Update(Text(R"({"analytics":{"limits":{"user_text_max_length":5,"unit_max_length":99999999999},)"
                        R"("upload":{"retry_delays_sec":[1,1]}}})"));
    EXPECT_EQ(config->m_UserTextLimit, 5);
    // 99999999999 does not fit 32 bits, so this limit alone is skipped; the entries beside it
    // still apply.
    EXPECT_EQ(config->m_UnitLimit, 20) << "out of range: kept";
    // The length of 2 shows that the list replaced the six default delays.
    ASSERT_EQ(config->m_RetryDelays->Length(), 2u);
    config->Update(Text(R"({"analytics":{"upload":{"retry_delays_sec":[1,"x"]}}})"));
    EXPECT_EQ(config->m_RetryDelays->Length(), 2u) << "a mistyped list keeps the one before";
}
} // namespace
