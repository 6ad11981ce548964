#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstring>
#include <map>

// Byte-wise key order: the common length compared as unsigned bytes, and on
// equality the shorter key first ("Ab" < "a" < "ab").
struct StringMapLess
{
    bool operator()(const String& a, const String& b) const
    {
        size_t common = a.size() < b.size() ? a.size() : b.size();
        int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

// An ordered map from text to text (UTF-8 engine strings) with unique keys
// in byte-wise order: request headers and other name-to-value tables.
// `map[key]` finds a key or inserts it with an empty value.
using StringMap = std::map<String, String, StringMapLess>;
