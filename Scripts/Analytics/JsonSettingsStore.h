#pragma once

#include "Scripts/Analytics/CloudServiceAdapter.h"
#include "Scripts/EngineAPI/JsonText.h"

#include <cstdint>

namespace OrvelEngine::Analytics
{
// A dictionary read from JSON text, with typed getters that answer their
// default for a missing or mistyped entry. Bound to a file of the cloud
// service it saves there whenever a value changes with saving; a file that is
// missing or not a JSON object starts it empty.
class JsonSettingsStore : public calvex::MObject
{
    CALVEX_CLASS(JsonSettingsStore, calvex::MObject);

public:
    using Values = JsonText::Object;

    // From JSON text (null or not an object: empty).
    void Ctor(calvex::Ref<calvex::String> json);
    // From a file of the adapter.
    void Ctor(calvex::Ref<ICloudServiceAdapter> adapter, calvex::Ref<calvex::String> fileName);
    // Around an existing dictionary (never null afterwards).
    void Ctor(calvex::Ref<Values> values);

    bool GetBool(const char* key, bool fallback) const;
    // A 32-bit entry, or a 64-bit one within the 32-bit range.
    int32_t GetInt(const char* key, int32_t fallback) const;
    int64_t GetLong(const char* key, int64_t fallback) const;
    calvex::Ref<calvex::String> GetString(const char* key, calvex::Ref<calvex::String> fallback) const;
    // A list whose every element is a text.
    calvex::Ref<calvex::List<calvex::Ref<calvex::String>>>
    GetStringList(const char* key, calvex::Ref<calvex::List<calvex::Ref<calvex::String>>> fallback) const;
    // A list of 32-bit integers, or of 64-bit ones each within the 32-bit range.
    calvex::Ref<calvex::Array<int32_t>> GetIntArray(const char* key,
                                                    calvex::Ref<calvex::Array<int32_t>> fallback) const;
    // A store around a nested object, or null.
    calvex::Ref<JsonSettingsStore> GetObject(const char* key) const;

    // With save, a value whose text form equals the stored one's is not set
    // again and nothing is written.
    void Set(const char* key, calvex::Ref<calvex::MObject> value, bool save);
    // With save, entries equal to the stored ones (by the value's own
    // equality) are skipped up to the first that differs; from there on every
    // entry is set, and the file is written once if anything was set.
    void Merge(calvex::Ref<Values> entries, bool save);
    void Save();

    calvex::Ref<calvex::MObject> Find(const char* key) const;
    const calvex::Ref<Values>& GetValues() const { return m_Values; }

    calvex::Ref<ICloudServiceAdapter> m_Adapter;
    calvex::Ref<calvex::String> m_FileName;
    calvex::Ref<Values> m_Values;

private:
    void Read(calvex::String* json);
};
} // namespace OrvelEngine::Analytics
