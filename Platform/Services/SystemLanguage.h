#pragma once

#include <cstdint>

// The user's language as the scripting interface numbers languages:
// 10 for English, 42 when unknown. Worked out on the first call from the
// preferred language and kept.
int32_t GetSystemLanguage();
// The number of a language tag: an exact row first ("zh-Hant" is 41), else
// the first row sharing its first two characters ("en-GB" is 10, "zh-TW" 6),
// else 42. Null gives 42.
int32_t LanguageCodeToSystemLanguage(const char* code);

constexpr int32_t kSystemLanguageUnknown = 42;
