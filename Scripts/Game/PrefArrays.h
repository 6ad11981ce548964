#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/String.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

namespace TouchGame
{
// Arrays of booleans, integers, floats and strings, and 3-vectors, kept in the player preferences as
// one text per key: the elements' class-library texts joined by "," (numbers and booleans) or by one
// character, "|" unless the caller gives another (strings). A vector is the float array (x, y, z).
// Writers answer false and store nothing for an empty array, for a string element that holds the
// separator (it would read back as several), or when the store refuses; a null array raises a null
// reference. Readers of a missing key give an empty array (or default size copies of the default);
// a malformed stored element raises the class library's FormatException.
struct PrefArrays
{
    template <class T> using Ref = calvex::Ref<T>;
    using Text = Ref<calvex::String>;
    template <class T> using Array = calvex::Array<T>;

    static constexpr char16_t kNumberSeparator = u',';
    static constexpr char16_t kStringSeparator = u'|';

    static bool WriteBools(const Text& key, const Ref<Array<bool>>& values);
    static bool WriteInts(const Text& key, const Ref<Array<int32_t>>& values);
    static bool WriteFloats(const Text& key, const Ref<Array<float>>& values);
    static bool WriteStrings(const Text& key, char16_t separator, const Ref<Array<Text>>& values);
    static bool WriteStrings(const Text& key, const Ref<Array<Text>>& values);
    static bool WriteVector3(const Text& key, const OrvelEngine::Vector3& value);

    static Ref<Array<bool>> ReadBools(const Text& key);
    static Ref<Array<bool>> ReadBools(const Text& key, bool defaultValue, int32_t defaultSize);
    static Ref<Array<int32_t>> ReadInts(const Text& key);
    static Ref<Array<int32_t>> ReadInts(const Text& key, int32_t defaultValue, int32_t defaultSize);
    static Ref<Array<float>> ReadFloats(const Text& key);
    static Ref<Array<float>> ReadFloats(const Text& key, float defaultValue, int32_t defaultSize);
    static Ref<Array<Text>> ReadStrings(const Text& key, char16_t separator);
    static Ref<Array<Text>> ReadStrings(const Text& key);
    static Ref<Array<Text>> ReadStrings(const Text& key, char16_t separator, const Text& defaultValue,
                                        int32_t defaultSize);
    static Ref<Array<Text>> ReadStrings(const Text& key, const Text& defaultValue, int32_t defaultSize);
    // (0, 0, 0) unless the key holds at least three floats.
    static OrvelEngine::Vector3 ReadVector3(const Text& key);
};
} // namespace TouchGame
