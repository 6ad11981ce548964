/*
 * Maps language tags to the scripting interface's numbers with a fixed table, and keeps the number
 * found for the system's language in an atomic, so later calls skip the lookup.
 */
#include "Platform/Services/SystemLanguage.h"

#include "Platform/Services/DeviceInfo.h"

#include <atomic>
#include <cstring>

namespace
{
struct LanguageRow
{
    const char* code;
    int32_t language;
};

// Searched in this order, so a prefix match finds the first row of a language.
constexpr LanguageRow kLanguages[] = {
    {"af", 0},       {"ar", 1},       {"eu", 2},     {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},
    {"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"hr", 31}, {"cs", 7},  {"da", 8},  {"nl", 9},
    {"en", 10},      {"et", 11},      {"fo", 12},    {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17},      {"iw", 17},      {"hu", 18},    {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21},
    {"ja", 22},      {"ko", 23},      {"lv", 24},    {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27},
    {"pt", 28},      {"ro", 29},      {"ru", 30},    {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34},
    {"sv", 35},      {"th", 36},      {"tr", 37},    {"uk", 38}, {"vi", 39},
};
static_assert(sizeof(kLanguages) / sizeof(kLanguages[0]) == 47, "the language table has 47 rows");

// -1 means not worked out yet; the table's numbers and the unknown value 42 are all non-negative,
// so an unknown language is kept too.
std::atomic<int32_t> gSystemLanguage{-1};
} // namespace

int32_t LanguageCodeToSystemLanguage(const char* code)
{
    if (code == nullptr)
        return kSystemLanguageUnknown;
    for (const LanguageRow& row : kLanguages)
        if (strcmp(row.code, code) == 0)
            return row.language;
    // Reached only without an exact row. "zh-CN" has none, so it takes the first "zh" row, 6; a
    // reordered table could change such answers. Case counts: "EN" gives 42.
    if (strlen(code) >= 2)
        for (const LanguageRow& row : kLanguages)
            if (strncmp(row.code, code, 2) == 0)
                return row.language;
    return kSystemLanguageUnknown;
}

int32_t GetSystemLanguage()
{
    int32_t cached = gSystemLanguage.load(std::memory_order_relaxed);
    if (cached >= 0)
        return cached;
    int32_t language = LanguageCodeToSystemLanguage(OrvelSystemLanguage());
    // Threads arriving together may each do the lookup and store their result; relaxed order is
    // enough because no other data hangs on this number.
    gSystemLanguage.store(language, std::memory_order_relaxed);
    return language;
}
