/*
 * Keeps a dictionary of boxed JSON values and reads it through getters that check the stored type
 * before they unbox. Each constructor fills m_Values, by parsing text, by restoring a file or by
 * wrapping a given dictionary, so later calls can use it without a null check. Getters go through
 * Find and fall back when the type does not fit. Set and Merge change the dictionary in memory,
 * and Save writes all of it through the adapter, if there is one.
 */
#include "Scripts/Analytics/JsonSettingsStore.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/Analytics/ValueTexts.h"

#include <limits>
#include <optional>

using calvex::Array;
using calvex::Boxed;
using calvex::List;
using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
namespace
{
// Compares the class exactly, with no conversion between number types, so a boxed 64-bit 5 gives
// null when asked for as int32_t. The pointer leads into the box and is good only while something
// keeps that box alive.
template <class T> const T* BoxedAs(MObject* value)
{
    if (value == nullptr || value->GetClass() != calvex::ClassOf<T>())
        return nullptr;
    return &static_cast<Boxed<T>*>(value)->Get();
}

// Narrows a 64-bit value only when it fits: 7 gives 7, while 3000000000 is above 2147483647 and
// gives nothing instead of a wrapped number.
std::optional<int32_t> Int32Of(MObject* value)
{
    if (const int32_t* i = BoxedAs<int32_t>(value))
        return *i;
    if (const int64_t* l = BoxedAs<int64_t>(value))
        if (*l >= std::numeric_limits<int32_t>::min() && *l <= std::numeric_limits<int32_t>::max())
            return int32_t(*l);
    return std::nullopt;
}

// Recognises a list by its generic definition, whatever the element type, so callers must check
// ElementClass before reading the items. A class that is not generic has no definition and gives
// null.
calvex::ListBase* ListOf(MObject* value)
{
    if (value == nullptr)
        return nullptr;
    const calvex::ClassInfo* definition = value->GetClass()->genericDefinitionClass;
    return definition != nullptr && definition->name == "List`1" ? static_cast<calvex::ListBase*>(value)
                                                                 : nullptr;
}
} // namespace

void JsonSettingsStore::Reflect(calvex::ClassBuilder<JsonSettingsStore>& r)
{
    using calvex::FA::Private;
    r.Field("m_Adapter", &JsonSettingsStore::m_Adapter, Private);
    r.Field("m_FileName", &JsonSettingsStore::m_FileName, Private);
    r.Field("m_Values", &JsonSettingsStore::m_Values, Private);
}

void JsonSettingsStore::Ctor(Ref<String> json)
{
    // m_Adapter stays unset here, so a store made from text never writes a file.
    Read(json.Get());
}

void JsonSettingsStore::Ctor(Ref<ICloudServiceAdapter> adapter, Ref<String> fileName)
{
    m_Adapter = adapter;
    m_FileName = fileName;
    Read(adapter->RestoreFile(fileName).Get());
}

void JsonSettingsStore::Ctor(Ref<Values> values)
{
    // The dictionary is wrapped, not copied: changes made through this store are seen by whoever
    // else holds it.
    m_Values = values.IsNull() ? Values::New() : values;
}

void JsonSettingsStore::Read(String* json)
{
    Ref<MObject> parsed;
    // The checks run in this order because each relies on the one before: there is text, it
    // parses, the result is not a JSON null, and its class is the object dictionary. Only then is
    // the cast valid. A top-level array or number ends in the empty dictionary.
    if (json != nullptr && JsonText::Parse(json->ToUtf8(), parsed) && !parsed.IsNull() &&
        parsed->GetClass() == calvex::ClassOf<Values>())
        m_Values = Ref<Values>(static_cast<Values*>(parsed.Get()));
    else
        m_Values = Values::New();
}

Ref<MObject> JsonSettingsStore::Find(const char* key) const
{
    // The result of the lookup is not needed: a missing key leaves value null, so a missing entry
    // and a stored null look the same to the getters.
    Ref<MObject> value;
    m_Values->TryGetValue(Text(key), value);
    return value;
}

bool JsonSettingsStore::GetBool(const char* key, bool fallback) const
{
    const bool* value = BoxedAs<bool>(Find(key).Get());
    return value != nullptr ? *value : fallback;
}

int32_t JsonSettingsStore::GetInt(const char* key, int32_t fallback) const
{
    return Int32Of(Find(key).Get()).value_or(fallback);
}

int64_t JsonSettingsStore::GetLong(const char* key, int64_t fallback) const
{
    // Only a 64-bit box matches; an entry set as a 32-bit integer gives the fallback.
    const int64_t* value = BoxedAs<int64_t>(Find(key).Get());
    return value != nullptr ? *value : fallback;
}

Ref<String> JsonSettingsStore::GetString(const char* key, Ref<String> fallback) const
{
    Ref<MObject> value = Find(key);
    if (value.IsNull() || value->GetClass() != calvex::ClassOf<String>())
        return fallback;
    return Ref<String>(static_cast<String*>(value.Get()));
}

Ref<List<Ref<String>>> JsonSettingsStore::GetStringList(const char* key,
                                                        Ref<List<Ref<String>>> fallback) const
{
    Ref<MObject> value = Find(key);
    calvex::ListBase* list = ListOf(value.Get());
    // The items are read as references below, which would misread a list that stores its numbers
    // inline, so lists of value types are turned away first.
    if (list == nullptr || list->ElementClass()->valueType)
        return fallback;
    auto* elements =
        reinterpret_cast<Ref<MObject>*>(list->Items() != nullptr ? list->Items()->Data() : nullptr);
    Ref<List<Ref<String>>> texts = List<Ref<String>>::New();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        // One null or non-text element rejects the whole list; the caller never gets a partial
        // one. An empty list of references passes and gives an empty result, not the fallback.
        if (elements[i].IsNull() || elements[i]->GetClass() != calvex::ClassOf<String>())
            return fallback;
        texts->Add(Ref<String>(static_cast<String*>(elements[i].Get())));
    }
    return texts;
}

Ref<Array<int32_t>> JsonSettingsStore::GetIntArray(const char* key, Ref<Array<int32_t>> fallback) const
{
    Ref<MObject> value = Find(key);
    calvex::ListBase* list = ListOf(value.Get());
    if (list == nullptr)
        return fallback;
    Ref<Array<int32_t>> numbers = Array<int32_t>::New(uint32_t(list->Count()));
    // The element class decides how the raw item data is laid out: 4-byte integers, 8-byte
    // integers or references to boxes. Reading with the wrong width would mix neighbouring
    // elements.
    const calvex::ClassInfo* elementClass = list->ElementClass();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const uint8_t* at = list->Items()->Data();
        std::optional<int32_t> number;
        if (elementClass == calvex::ClassOf<int32_t>())
            number = reinterpret_cast<const int32_t*>(at)[i];
        else if (elementClass == calvex::ClassOf<int64_t>())
        {
            const int64_t wide = reinterpret_cast<const int64_t*>(at)[i];
            if (wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max())
                number = int32_t(wide);
        }
        else if (!elementClass->valueType)
            number = Int32Of(reinterpret_cast<const Ref<MObject>*>(at)[i].Get());
        // As with texts, one unusable element gives up the whole array: 5 followed by 3000000000
        // returns the fallback, not an array holding just 5.
        if (!number)
            return fallback;
        numbers->Elements()[i] = *number;
    }
    return numbers;
}

Ref<JsonSettingsStore> JsonSettingsStore::GetObject(const char* key) const
{
    Ref<MObject> value = Find(key);
    if (value.IsNull() || value->GetClass() != calvex::ClassOf<Values>())
        return nullptr;
    // The new store shares the nested dictionary with this one but has no adapter. Setting a value
    // through it changes this store's data, yet only a Save on the store bound to the file writes
    // it.
    return calvex::New<JsonSettingsStore>(Ref<Values>(static_cast<Values*>(value.Get())));
}

void JsonSettingsStore::Set(const char* key, Ref<MObject> value, bool save)
{
    Ref<String> name = Text(key);
    if (!save)
    {
        // Without save the value is neither compared nor written; it stays in memory until a later
        // Save writes the whole dictionary.
        m_Values->Set(name, value);
        return;
    }
    Ref<MObject> stored;
    // The comparison is with the value in memory, not with the file, and goes by text: a stored
    // 32-bit 5 counts as equal to a 64-bit 5 or the text "5", and then keeps its old type.
    if (m_Values->TryGetValue(name, stored) && TextForm(stored.Get()) == TextForm(value.Get()))
        return;
    m_Values->Set(name, value);
    Save();
}

void JsonSettingsStore::Merge(Ref<Values> entries, bool save)
{
    if (entries.IsNull() || entries->Count() == 0)
        return;
    bool changed = false;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        const Ref<String>& name = entries->KeyAt(i);
        const Ref<MObject>& value = entries->ValueAt(i);
        // With a=1 and b=2 stored, merging a=1, b=3, c=4 skips a, sets b, and then sets c without
        // comparing, since the file has to be written anyway. Without save no entry is compared.
        if (save && !changed)
        {
            Ref<MObject> stored;
            if (m_Values->TryGetValue(name, stored) && SameValue(stored.Get(), value.Get()))
                continue;
        }
        m_Values->Set(name, value);
        changed = true;
    }
    if (save && changed)
        Save();
}

void JsonSettingsStore::Save()
{
    // Stores made from text or around a dictionary have no file, so saving them does nothing.
    if (m_Adapter.IsNull())
        return;
    m_Adapter->SaveFile(m_FileName, String::FromUtf8(JsonText::Write(m_Values.Get())));
}
} // namespace OrvelEngine::Analytics
