/*
 * Checks the tables that turn device models and language codes into numbers, the parsing of locale
 * settings, and the facts reported about the running machine. The table tests use fixed inputs,
 * while the last test compares live facts with one another, since their values differ between
 * machines. Generation and density are derived in a chain, from model to generation to DPI.
 */
#include "Platform/DeviceGeneration.h"
#include "Platform/Services/DeviceInfo.h"
#include "Platform/Services/SystemLanguage.h"

#include <gtest/gtest.h>

#include <string>

TEST(DeviceGeneration, ModelsMapToFamiliesAndDensities)
{
    // A model missing from the table falls back to a number for its family: iPhone9,1 gives 10001,
    // iPad5,1 gives 10002 and iPod4,2 gives 10003, each with a density of its own. Names outside
    // these families give 0 for both.
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    } cases[] = {
        {"iPhone2,1", 3, 163},  {"iPhone2,2", 10001, 326}, {"iPhone3,1", 8, 326},
        {"iPhone5,2", 13, 326}, {"iPhone5,3", 17, 326},    {"iPhone7,1", 22, 401},
        {"iPhone7,2", 21, 326}, {"iPhone8,2", 26, 401},    {"iPhone9,1", 10001, 326},
        {"iPod4,1", 9, 326},    {"iPod4,2", 10003, 326},   {"iPod5,1", 14, 326},
        {"iPad2,4", 10, 132},   {"iPad2,5", 15, 163},      {"iPad3,3", 12, 264},
        {"iPad3,4", 16, 264},   {"iPad4,1", 19, 264},      {"iPad4,4", 20, 326},
        {"iPad4,7", 23, 326},   {"iPad5,1", 10002, 264},   {"iPad5,3", 24, 264},
        {"iPad6,3", 28, 326},   {"iPad6,8", 27, 264},      {"iPad6,11", 10002, 264},
        {"AppleTV5,3", 0, 0},   {"x86_64", 0, 0},          {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation) << c.model;
        // Density is looked up from the generation, not the model, so models that share a number
        // must share a density.
        EXPECT_EQ(DeviceDPIFromGeneration(c.generation), c.dpi) << c.model;
    }
    EXPECT_EQ(DeviceGenerationFromModel(nullptr), 0);
}

TEST(SystemLanguage, CodesMapExactlyThenByPrefix)
{
    // An exact entry wins: "zh-Hans" gives 40. "zh-Hans-CN" has none and gives 6, so the fallback
    // uses a prefix shorter than "zh-Hans". A code that matches nothing, is too short, empty or
    // null gives 42.
    struct Case
    {
        const char* code;
        int32_t language;
    } cases[] = {
        {"en-GB", 10},     {"en", 10},      {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 6},
        {"zh-Hans-CN", 6}, {"zh-Hans", 40}, {"pt-BR", 28},   {"nb-NO", 26}, {"iw", 17},
        {"hr", 31},        {"e", 42},       {"", 42},        {"xx-YY", 42}, {nullptr, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageCodeToSystemLanguage(c.code), c.language) << (c.code ? c.code : "null");
}

TEST(SystemLanguage, LocaleSettingsGiveATag)
{
    // The columns are in order of precedence, and null or empty ones are passed over. From
    // "pt_BR:en" the first list entry is taken; the encoding after "." and the modifier after "@"
    // are dropped, and "_" becomes "-". "C" and "POSIX" mean no language, and the search ends
    // there: "POSIX" in lcAll hides "en_US" in lang.
    struct Case
    {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* tag; // null: none
    } cases[] = {
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", "en-GB"},
        {"pt_BR:en", "de_DE.UTF-8", nullptr, "fr_FR", "pt-BR"},
        {"", "de_DE.UTF-8", "fr_FR", "it_IT", "de-DE"},
        {nullptr, nullptr, "sr_RS@latin", "it_IT", "sr-RS"},
        {nullptr, nullptr, nullptr, "C.UTF-8", nullptr},
        {nullptr, "POSIX", nullptr, "en_US", nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        char tag[16];
        bool found =
            LanguageTagFromLocaleSettings(c.language, c.lcAll, c.lcMessages, c.lang, tag, sizeof(tag));
        EXPECT_EQ(found, c.tag != nullptr) << (c.tag ? c.tag : "none");
        // The buffer is compared just when a tag is expected; its content after a failure is left
        // open.
        if (c.tag != nullptr)
        {
            EXPECT_STREQ(tag, c.tag);
        }
    }
    // "en-GB" needs 6 bytes with its terminator, so a buffer of 4 must be refused instead of
    // receiving a shortened tag.
    char small[4];
    EXPECT_FALSE(LanguageTagFromLocaleSettings(nullptr, nullptr, nullptr, "en_GB", small, sizeof(small)));
}

TEST(DeviceInfo, FactsAreKeptAndAgree)
{
    using TextFact = const char* (*)();
    for (TextFact fact : {OrvelVendorIdentifier, OrvelDeviceName, OrvelSystemName, OrvelSystemVersion,
                          OrvelDeviceModel, OrvelSystemLanguage, OrvelDeviceUniqueIdentifier})
    {
        const char* first = fact();
        if (first != nullptr)
        {
            // Both sides are const char*, so this compares addresses: a fact must return the same
            // storage again, not an equal text built anew.
            EXPECT_EQ(fact(), first) << first;
        }
    }
    EXPECT_STREQ(OrvelSystemName(), "Linux");
    EXPECT_EQ(OrvelAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(OrvelAdvertisingTrackingEnabled());
    EXPECT_GE(OrvelDeviceCPUCount(), 1);
    // These three recompute the derived facts from their sources, so they hold on whatever machine
    // runs the test.
    EXPECT_EQ(OrvelDeviceGeneration(), DeviceGenerationFromModel(OrvelDeviceModel()));
    EXPECT_EQ(OrvelDeviceDPI(), DeviceDPIFromGeneration(OrvelDeviceGeneration()));
    EXPECT_EQ(GetSystemLanguage(), LanguageCodeToSystemLanguage(OrvelSystemLanguage()));
    if (const char* vendor = OrvelVendorIdentifier())
    {
        std::string text = vendor;
        // A UUID in text form has 32 hex digits and 4 hyphens. Position 14 holds the version
        // digit, where 4 stands for a random UUID, and lower-case digits are not accepted.
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4');
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
        EXPECT_STREQ(OrvelDeviceUniqueIdentifier(), vendor);
    }
}
