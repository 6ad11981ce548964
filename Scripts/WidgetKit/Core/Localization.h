#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/WidgetKit/Core/TextByteReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// The kit's process-wide store of localized texts: one CSV table with a
// column per language (the "Localization" text resource), or else a
// key = value table named after the language. The chosen language is kept in
// the preferences; Get answers the chosen language's text, falling back to the
// first language, the single-language table and at last the key. A change of
// language runs onChange and sends OnLocalize through every root hierarchy.
// Nothing loads before the first query. Main thread only.
namespace WidgetKit
{
class Localization : public calvex::MObject
{
    CALVEX_CLASS(Localization, calvex::MObject);

public:
    using Bytes = calvex::Ref<calvex::Array<uint8_t>>;
    using LoadFunction = std::function<Bytes(const calvex::Ref<calvex::String>& name)>;
    using ChangeHandler = std::function<void()>;
    // Per key, one text per known language (null where a record had none).
    using Table = std::unordered_map<std::u16string, std::vector<calvex::Ref<calvex::String>>, TextHash,
                                     std::equal_to<>>;

    // Replaces the engine's resources as the source of tables when set.
    static void SetLoadFunction(LoadFunction load);
    static void SetChangeHandler(ChangeHandler handler);
    // Forgets every table, handler and choice, as at the start of a run.
    static void Reset();

    static const Table& GetDictionary();
    static void SetDictionary(const Table* table);
    static calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> GetKnownLanguages();
    static calvex::Ref<calvex::String> GetLanguage();
    static void SetLanguage(const calvex::Ref<calvex::String>& name);
    static bool HasLanguage(const calvex::Ref<calvex::String>& name);

    static bool LoadDictionary(const calvex::Ref<calvex::String>& name);
    static bool LoadAndSelect(const calvex::Ref<calvex::String>& name);
    static bool SelectLanguage(const calvex::Ref<calvex::String>& name);
    // A single-language table: from the asset (named after its language), from bytes, or ready made.
    static void Load(const calvex::Ref<OrvelEngine::TextAsset>& asset);
    static void Set(const calvex::Ref<calvex::String>& language, const Bytes& bytes);
    static void Set(const calvex::Ref<calvex::String>& language, TextDictionary table);
    // One text of the single-language table.
    static void Set(const calvex::Ref<calvex::String>& key, const calvex::Ref<calvex::String>& text);
    // A CSV table; merging adds its languages and texts to the loaded table. False without bytes or header.
    static bool LoadCSV(const Bytes& bytes, bool merge = false);

    static calvex::Ref<calvex::String> Get(const calvex::Ref<calvex::String>& key);
    static bool Exists(const calvex::Ref<calvex::String>& key);

private:
    static void EnsureLoaded();
    static Bytes LoadBytes(const calvex::Ref<calvex::String>& name);
    static void Announce();
    static void AddCSV(TextRow& record, const std::vector<calvex::Ref<calvex::String>>* newLanguages,
                       const std::unordered_map<std::u16string, int32_t>& columns);
    static std::vector<calvex::Ref<calvex::String>>
    ExtractStrings(TextRow& record, const std::vector<calvex::Ref<calvex::String>>* newLanguages,
                   const std::unordered_map<std::u16string, int32_t>& columns);
    static void MergeLanguages(const std::vector<calvex::Ref<calvex::String>>& header);
};
} // namespace WidgetKit
