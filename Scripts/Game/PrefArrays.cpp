/*
 * Stores arrays in the player preferences as joined text and parses them back. The typed writers
 * supply only an element's text form and share WriteJoined; strings have their own loop because
 * they can contain the separator. Writers build the whole text before their single call to Store,
 * so a rejected array leaves the key's old value in place. Readers get their parts from
 * StoredParts, whose null result means a missing key and is turned into an empty array before it
 * reaches a caller.
 */
#include "Scripts/Game/PrefArrays.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/PrimitiveTexts.h"
#include "Platform/Calvex/StringSplits.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"

#include <string>

using calvex::Ref;
using calvex::String;
using OrvelEngine::PlayerPrefs;

namespace TouchGame
{
namespace
{
using Text = PrefArrays::Text;

// The one store write; the store's refusal is an answer, not an error.
bool Store(const Text& key, const std::u16string& text)
{
    try
    {
        PlayerPrefs::SetString(key, String::FromUtf16(text));
        return true;
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // Only the store's own write refusal becomes false. Any other exception is rethrown
        // unchanged, so unrelated faults are not mistaken for a refused write.
        if (!calvex::IsInstanceOf(thrown.exception.Get(),
                                  calvex::ClassOf<OrvelEngine::PreferenceWriteException>()))
            throw;
        return false;
    }
}

template <class T, class ToText>
bool WriteJoined(const Text& key, const Ref<calvex::Array<T>>& values, ToText toText)
{
    if (values.IsNull())
        calvex::RaiseNullReference("The array to store is null");
    // Null raises but empty only answers false, so a caller cannot clear a stored array by writing
    // an empty one: the earlier value stays.
    if (values->Length() == 0)
        return false;
    std::u16string text;
    for (uint32_t i = 0; i < values->Length(); ++i)
    {
        if (i > 0)
            text += PrefArrays::kNumberSeparator;
        // The text object returned by toText lives until the end of this statement, so its view is
        // still valid while it is appended. The ints 4, 5, 6 become "4,5,6".
        text += toText((*values)[i])->View();
    }
    return Store(key, text);
}

// The stored text's parts at the separator, empty ones kept; null when the key is not stored.
Ref<calvex::Array<Text>> StoredParts(const Text& key, char16_t separator)
{
    if (!PlayerPrefs::HasKey(key))
        return {};
    Ref<calvex::Array<Text>> separators = calvex::Array<Text>::New(1);
    (*separators)[0] = String::FromUtf16(std::u16string(1, separator));
    return calvex::StringSplit(PlayerPrefs::GetString(key).Get(), separators.Get(),
                               calvex::StringSplitOptions::None);
}

template <class T, class Parse> Ref<calvex::Array<T>> ReadParsed(const Text& key, Parse parse)
{
    const Ref<calvex::Array<Text>> parts = StoredParts(key, PrefArrays::kNumberSeparator);
    if (parts.IsNull())
        return calvex::Array<T>::New(0);
    Ref<calvex::Array<T>> values = calvex::Array<T>::New(parts->Length());
    // Empty parts are parsed too, not skipped: "1,,3" has three parts, and the middle one makes
    // the integer parse raise.
    for (uint32_t i = 0; i < parts->Length(); ++i)
        (*values)[i] = parse((*parts)[i]);
    return values;
}

template <class T> Ref<calvex::Array<T>> Filled(T value, int32_t size)
{
    // A negative size gives an empty array, like zero. For strings, the elements all refer to the
    // one default object.
    Ref<calvex::Array<T>> values = calvex::Array<T>::New(size > 0 ? size : 0);
    for (uint32_t i = 0; i < values->Length(); ++i)
        (*values)[i] = value;
    return values;
}
} // namespace

bool PrefArrays::WriteBools(const Text& key, const Ref<Array<bool>>& values)
{
    return WriteJoined(key, values, [](bool value) { return calvex::Boolean::ToString(value); });
}

bool PrefArrays::WriteInts(const Text& key, const Ref<Array<int32_t>>& values)
{
    return WriteJoined(key, values, [](int32_t value) { return calvex::Int32::ToString(value); });
}

bool PrefArrays::WriteFloats(const Text& key, const Ref<Array<float>>& values)
{
    return WriteJoined(key, values, [](float value) { return calvex::Single::ToString(value); });
}

// The separator is not stored with the text, so the reader must be given the same one: "a" and "b"
// written with ';' are stored as "a;b", which a read with '|' returns as the single element "a;b".
bool PrefArrays::WriteStrings(const Text& key, char16_t separator, const Ref<Array<Text>>& values)
{
    if (values.IsNull())
        calvex::RaiseNullReference("The array to store is null");
    if (values->Length() == 0)
        return false;
    std::u16string text;
    for (uint32_t i = 0; i < values->Length(); ++i)
    {
        // A null element is written as empty text, so the difference is lost: "a", null, "b" is
        // stored as "a||b" and reads back with an empty string in the middle.
        const std::u16string_view element =
            (*values)[i].IsNull() ? std::u16string_view() : (*values)[i]->View();
        // Leaving in mid-loop is harmless to the store, since the text gathered so far is local
        // and nothing has been written yet.
        if (element.find(separator) != std::u16string_view::npos)
            return false;
        if (i > 0)
            text += separator;
        text += element;
    }
    return Store(key, text);
}

bool PrefArrays::WriteStrings(const Text& key, const Ref<Array<Text>>& values)
{
    return WriteStrings(key, kStringSeparator, values);
}

bool PrefArrays::WriteVector3(const Text& key, const OrvelEngine::Vector3& value)
{
    Ref<Array<float>> values = Array<float>::New(3);
    (*values)[0] = value.x;
    (*values)[1] = value.y;
    (*values)[2] = value.z;
    return WriteFloats(key, values);
}

Ref<calvex::Array<bool>> PrefArrays::ReadBools(const Text& key)
{
    return ReadParsed<bool>(key, [](const Text& part) { return calvex::Boolean::Parse(part); });
}

Ref<calvex::Array<bool>> PrefArrays::ReadBools(const Text& key, bool defaultValue, int32_t defaultSize)
{
    // The default covers only a missing key. A stored array comes back at its own length, so
    // "True,False" gives two elements even with a default size of 5, and a malformed one raises
    // instead of falling back. The other readers with defaults work the same way.
    return PlayerPrefs::HasKey(key) ? ReadBools(key) : Filled(defaultValue, defaultSize);
}

Ref<calvex::Array<int32_t>> PrefArrays::ReadInts(const Text& key)
{
    return ReadParsed<int32_t>(key, [](const Text& part) { return calvex::Int32::Parse(part); });
}

Ref<calvex::Array<int32_t>> PrefArrays::ReadInts(const Text& key, int32_t defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? ReadInts(key) : Filled(defaultValue, defaultSize);
}

Ref<calvex::Array<float>> PrefArrays::ReadFloats(const Text& key)
{
    return ReadParsed<float>(key, [](const Text& part) { return calvex::Single::Parse(part); });
}

Ref<calvex::Array<float>> PrefArrays::ReadFloats(const Text& key, float defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? ReadFloats(key) : Filled(defaultValue, defaultSize);
}

Ref<calvex::Array<Text>> PrefArrays::ReadStrings(const Text& key, char16_t separator)
{
    Ref<Array<Text>> parts = StoredParts(key, separator);
    return parts.IsNull() ? Array<Text>::New(0) : parts;
}

Ref<calvex::Array<Text>> PrefArrays::ReadStrings(const Text& key)
{
    return ReadStrings(key, kStringSeparator);
}

Ref<calvex::Array<Text>> PrefArrays::ReadStrings(const Text& key, char16_t separator,
                                                 const Text& defaultValue, int32_t defaultSize)
{
    return PlayerPrefs::HasKey(key) ? ReadStrings(key, separator) : Filled(defaultValue, defaultSize);
}

Ref<calvex::Array<Text>> PrefArrays::ReadStrings(const Text& key, const Text& defaultValue,
                                                 int32_t defaultSize)
{
    return ReadStrings(key, kStringSeparator, defaultValue, defaultSize);
}

OrvelEngine::Vector3 PrefArrays::ReadVector3(const Text& key)
{
    const Ref<Array<float>> values = ReadFloats(key);
    // Fewer than three floats count as no vector, and any beyond the third are ignored. A zero
    // result therefore does not tell a missing key from a stored zero vector, while an unparsable
    // part has already raised in ReadFloats.
    if (values->Length() < 3)
        return OrvelEngine::Vector3{0.0f, 0.0f, 0.0f};
    return OrvelEngine::Vector3{(*values)[0], (*values)[1], (*values)[2]};
}
} // namespace TouchGame
