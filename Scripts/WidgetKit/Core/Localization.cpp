/*
 * Turns keys into texts of the current language, using two stores in one shared State: a CSV table
 * with a column per language, and a dictionary for a single language. Look-ups load on demand: the
 * CSV resource is tried first, then an asset named after the language. Selecting a language or
 * setting a whole single dictionary stores the preference, calls the change handler and broadcasts
 * to the widgets, while loading a CSV calls only the handler. A column index of -1 means that the
 * next look-up has to find the column by name.
 */
#include "Scripts/WidgetKit/Core/Localization.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"

#include <algorithm>

namespace WidgetKit
{
using calvex::Ref;
using calvex::String;
using Texts = std::vector<Ref<String>>;
using Columns = std::unordered_map<std::u16string, int32_t>;

namespace
{
struct State
{
    Localization::LoadFunction loadFunction;
    Localization::ChangeHandler onChange;
    // Says that loading was tried, not that it worked: it stays true after a missing resource, so
    // look-ups do not read that again.
    bool tableLoaded = false;
    Ref<calvex::Array<Ref<String>>> languages;
    TextDictionary singleDictionary;
    // Rows hold their texts in the order of languages. A row may be shorter than that, so readers
    // check the index first.
    Localization::Table dictionary;
    // Some key of dictionary ends with the variant suffix: look-ups try variants only then.
    bool dictionaryHasVariants = false;
    int32_t languageIndex = -1;
    Ref<String> language;
    bool merging = false;
};

// Built on first use, so callers do not depend on the order in which static objects are
// initialised.
State& S()
{
    static State state;
    return state;
}

Ref<String> Text(const char* utf8)
{
    return String::FromUtf8(utf8);
}

bool IsNullOrEmpty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

std::u16string_view View(const Ref<String>& text)
{
    // Null reads as empty text, so a null key is looked up as the empty key. The view is valid
    // only as long as the string lives.
    return text.IsNull() ? std::u16string_view() : text->View();
}

Ref<String> StoredLanguage()
{
    return OrvelEngine::PlayerPrefs::GetString(Text(kLanguagePreference), Text(kDefaultLanguage));
}

void StoreLanguage()
{
    OrvelEngine::PlayerPrefs::SetString(Text(kLanguagePreference), S().language);
}

int32_t LanguageColumn(const Ref<String>& name)
{
    const State& s = S();
    if (s.languages.IsNull() || name.IsNull())
        return -1;
    for (int32_t i = 0; i < s.languages->GetLength(); ++i)
        if (s.languages->At(i) == name)
            return i;
    return -1;
}

bool IsVariant(std::u16string_view key)
{
    return key.ends_with(kLocalizationVariantSuffix);
}

void ClearDictionary()
{
    S().dictionary.clear();
    S().dictionaryHasVariants = false;
}

Ref<calvex::Array<Ref<String>>> ToArray(const Texts& texts)
{
    Ref<calvex::Array<Ref<String>>> array =
        calvex::Array<Ref<String>>::New(static_cast<int64_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        array->At(static_cast<int64_t>(i)) = texts[i];
    return array;
}

void Warn(const std::string& text)
{
    OrvelEngine::Debug::LogWarning(String::FromUtf8(text));
}
} // namespace

void Localization::Reflect(calvex::ClassBuilder<Localization>& r)
{
    r.Method("Get", &Localization::Get);
    r.Method("Exists", &Localization::Exists);
    r.Method("get_language", &Localization::GetLanguage);
    r.Method("set_language", &Localization::SetLanguage);
    r.Method("get_knownLanguages", &Localization::GetKnownLanguages);
    r.Method("HasLanguage", &Localization::HasLanguage);
}

void Localization::SetLoadFunction(LoadFunction load)
{
    S().loadFunction = std::move(load);
}

void Localization::SetChangeHandler(ChangeHandler handler)
{
    S().onChange = std::move(handler);
}

void Localization::Reset()
{
    // Drops the load function and the change handler too; both have to be set again afterwards.
    S() = State();
}

void Localization::EnsureLoaded()
{
    if (!S().tableLoaded)
        LoadDictionary(StoredLanguage());
}

const Localization::Table& Localization::GetDictionary()
{
    EnsureLoaded();
    return S().dictionary;
}

// Copies the table and marks it loaded; null empties it and lets the next look-up load again. The
// languages stay as they are, so the rows must follow the column order already in place.
void Localization::SetDictionary(const Table* table)
{
    State& s = S();
    s.dictionary = table != nullptr ? *table : Table();
    s.tableLoaded = table != nullptr;
    s.dictionaryHasVariants = false;
    for (const auto& entry : s.dictionary)
        s.dictionaryHasVariants = s.dictionaryHasVariants || IsVariant(entry.first);
}

Ref<calvex::Array<Ref<String>>> Localization::GetKnownLanguages()
{
    EnsureLoaded();
    return S().languages;
}

Ref<String> Localization::GetLanguage()
{
    State& s = S();
    if (IsNullOrEmpty(s.language))
    {
        s.language = StoredLanguage();
        LoadAndSelect(s.language);
    }
    return s.language;
}

void Localization::SetLanguage(const Ref<String>& name)
{
    State& s = S();
    if (name == s.language)
        return;
    // Assigned before loading, because LoadCSV takes an empty current language for a first run and
    // would choose one from the preference instead.
    s.language = name;
    LoadAndSelect(name);
}

// Does not trigger a load: until languages are known the answer is false.
bool Localization::HasLanguage(const Ref<String>& name)
{
    return LanguageColumn(name) >= 0;
}

Localization::Bytes Localization::LoadBytes(const Ref<String>& name)
{
    // An installed function replaces the resource look-up entirely; when it returns null,
    // Resources is not tried.
    if (S().loadFunction)
        return S().loadFunction(name);
    Ref<OrvelEngine::TextAsset> asset = OrvelEngine::Resources::Load<OrvelEngine::TextAsset>(name);
    return asset ? asset->get_bytes() : Bytes();
}

// The CSV resource is read only while no table counts as loaded. Later calls hand LoadCSV null
// bytes, which it refuses at once, and go straight to the asset named after the language.
bool Localization::LoadDictionary(const Ref<String>& requested)
{
    State& s = S();
    Bytes bytes;
    if (!s.tableLoaded)
    {
        bytes = LoadBytes(Text(kLocalizationResource));
        s.tableLoaded = true;
    }
    if (LoadCSV(bytes))
        return true;
    const Ref<String> name = IsNullOrEmpty(requested) ? s.language : requested;
    if (IsNullOrEmpty(name))
        return false;
    bytes = LoadBytes(name);
    if (bytes.IsNull())
        return false;
    Set(name, bytes);
    return true;
}

bool Localization::LoadAndSelect(const Ref<String>& name)
{
    State& s = S();
    if (!IsNullOrEmpty(name))
    {
        if (s.dictionary.empty() && !LoadDictionary(name))
            return false;
        if (SelectLanguage(name))
            return true;
    }
    // Reached with success after the fallback to a single-language asset: LoadDictionary filled
    // singleDictionary, the table stayed empty, and SelectLanguage therefore found no column.
    if (!s.singleDictionary.empty())
        return true;
    s.singleDictionary.clear();
    ClearDictionary();
    if (IsNullOrEmpty(name))
        OrvelEngine::PlayerPrefs::DeleteKey(Text(kLanguagePreference));
    return false;
}

bool Localization::SelectLanguage(const Ref<String>& name)
{
    State& s = S();
    // Dropped first, so that a failed selection makes the next Get search for the column again.
    s.languageIndex = -1;
    if (s.dictionary.empty())
        return false;
    const int32_t column = LanguageColumn(name);
    if (column < 0)
        return false;
    // Otherwise texts of the former language would still answer for keys the table lacks.
    s.singleDictionary.clear();
    s.languageIndex = column;
    s.language = name;
    StoreLanguage();
    // Comes last because listeners may call Get at once and need the new column and language in
    // place.
    Announce();
    return true;
}

// The handler runs before the widgets are told. While LoadCSV is running the handler, onChange is
// empty, so a language selected from inside it only broadcasts.
void Localization::Announce()
{
    if (S().onChange)
        S().onChange();
    UIRoot::Broadcast(Text(kLocalizeMessage));
}

void Localization::Load(const Ref<OrvelEngine::TextAsset>& asset)
{
    Set(asset->get_name(), asset->get_bytes());
}

void Localization::Set(const Ref<String>& languageName, const Bytes& bytes)
{
    Set(languageName, TextByteReader::New(bytes)->ReadDictionary());
}

void Localization::Set(const Ref<String>& languageName, TextDictionary table)
{
    State& s = S();
    s.language = languageName;
    StoreLanguage();
    s.singleDictionary = std::move(table);
    s.tableLoaded = true;
    // The old column means nothing in the new one-entry list; the next Get finds the language at
    // column 0.
    s.languageIndex = -1;
    s.languages = ToArray({languageName});
    Announce();
}

// Adds or replaces one text without announcing it. A table row with the same key still takes
// precedence in Get.
void Localization::Set(const Ref<String>& key, const Ref<String>& text)
{
    S().singleDictionary[std::u16string(View(key))] = text;
}

bool Localization::LoadCSV(const Bytes& bytes, bool merge)
{
    if (bytes.IsNull())
        return false;
    State& s = S();
    Ref<TextByteReader> reader = TextByteReader::New(bytes);
    Ref<TextRow> header = reader->ReadCSV();
    if (header.IsNull() || header->count < 2)
        return false;
    Texts headerLanguages;
    // Field 0 heads the key column; languages start at field 1, which is why a header needs at
    // least two fields.
    for (int32_t i = 1; i < header->count; ++i)
        headerLanguages.push_back(header->Get(i));
    if (IsNullOrEmpty(s.language))
        s.tableLoaded = false;
    // Merging needs a loaded table with languages to merge into. Without one the CSV replaces
    // everything, even when merge is true.
    const bool replace =
        !s.tableLoaded || (!merge && !s.merging) || s.languages.IsNull() || s.languages->GetLength() == 0;
    if (replace)
    {
        ClearDictionary();
        s.languages = ToArray(headerLanguages);
        if (!s.tableLoaded)
        {
            // The first run's choice is not stored: the preference keeps saying nothing was chosen.
            s.language = OrvelEngine::PlayerPrefs::GetString(Text(kLanguagePreference), headerLanguages[0]);
            s.tableLoaded = true;
        }
        for (int32_t i = 0; i < s.languages->GetLength(); ++i)
            if (s.languages->At(i) == s.language)
                s.languageIndex = i;
    }
    else
        MergeLanguages(headerLanguages);
    Columns columns;
    for (int32_t i = 0; i < s.languages->GetLength(); ++i)
        if (!columns.emplace(std::u16string(View(s.languages->At(i))), i).second)
            Warn(kRepeatedLanguage + s.languages->At(i)->ToUtf8());
    // A null row or one without fields ends the table, whereas a row with an empty key is only
    // skipped.
    for (Ref<TextRow> record = reader->ReadCSV(); !record.IsNull() && record->count > 0;
         record = reader->ReadCSV())
        if (!IsNullOrEmpty(record->Get(0)))
            AddCSV(*record, replace ? nullptr : &headerLanguages, columns);
    if (!s.merging && s.onChange)
    {
        // A table loaded from inside the notification merges into this one and does not notify again.
        s.merging = true;
        ChangeHandler handler = std::move(s.onChange);
        // Moving from a handler does not promise to leave it empty, and the nested calls rely on
        // testing it.
        s.onChange = nullptr;
        handler();
        s.onChange = std::move(handler);
        s.merging = false;
    }
    return true;
}

// Appends unknown names only, so existing column numbers stay valid: English, French merged with
// French, German gives English, French, German.
void Localization::MergeLanguages(const Texts& header)
{
    State& s = S();
    Texts known(s.languages->Elements(), s.languages->Elements() + s.languages->GetLength());
    const size_t before = known.size();
    for (const Ref<String>& name : header)
        if (std::find(known.begin(), known.end(), name) == known.end())
            known.push_back(name);
    if (known.size() == before)
        return;
    s.languages = ToArray(known);
    // Until the new table fills its columns, their texts read as the first language's.
    for (auto& entry : s.dictionary)
    {
        Ref<String> first = entry.second.empty() ? Ref<String>() : entry.second.front();
        // Pads short rows to the old width first, so only new columns copy the first text. With
        // two old languages and one new, a row holding just A becomes A, null, A.
        entry.second.resize(before);
        entry.second.resize(known.size(), first);
    }
}

// A null newLanguages means the table is being replaced. The last row of a repeated key wins in
// both modes, but only then is it warned about, since a merge is expected to overwrite.
void Localization::AddCSV(TextRow& record, const Texts* newLanguages, const Columns& columns)
{
    if (record.count < 2 || IsNullOrEmpty(record.Get(0)))
        return;
    Texts texts = ExtractStrings(record, newLanguages, columns);
    std::u16string key(View(record.Get(0)));
    auto found = S().dictionary.find(key);
    if (found == S().dictionary.end())
    {
        S().dictionaryHasVariants = S().dictionaryHasVariants || IsVariant(key);
        S().dictionary.emplace(std::move(key), std::move(texts));
        return;
    }
    found->second = std::move(texts);
    if (newLanguages == nullptr)
        Warn(kRepeatedLocalizationKey + record.Get(0)->ToUtf8());
}

Texts Localization::ExtractStrings(TextRow& record, const Texts* newLanguages, const Columns& columns)
{
    const State& s = S();
    const size_t languageCount = static_cast<size_t>(s.languages->GetLength());
    if (newLanguages == nullptr)
    {
        Texts texts(languageCount);
        // Fields go by position: with two languages, a record of four fields fills both texts and
        // drops its last field, and a shorter one leaves nulls.
        for (size_t i = 1; i < std::min(static_cast<size_t>(record.count), languageCount + 1); ++i)
            texts[i - 1] = record.Get(static_cast<int32_t>(i));
        return texts;
    }
    auto found = s.dictionary.find(View(record.Get(0)));
    Texts texts = found != s.dictionary.end() ? found->second : Texts(languageCount);
    texts.resize(std::max(texts.size(), languageCount));
    // A record shorter than its header leaves the languages it has no field for as they were.
    const size_t fields = std::min(newLanguages->size(), static_cast<size_t>(record.count - 1));
    // Fields go by name: if German is the header's second language but column 2 of the table,
    // field 2 lands in texts[2]. MergeLanguages has already added each header name, so at() finds
    // it.
    for (size_t i = 0; i < fields; ++i)
        texts[static_cast<size_t>(columns.at(std::u16string(View((*newLanguages)[i]))))] =
            record.Get(static_cast<int32_t>(i + 1));
    return texts;
}

// Tries the variant key in the table, then in the single dictionary, then the plain key in the
// same order. An unknown key comes back as its own text; null comes back when there are no
// languages.
Ref<String> Localization::Get(const Ref<String>& key)
{
    EnsureLoaded();
    State& s = S();
    if (s.languages.IsNull())
    {
        OrvelEngine::Debug::LogError(Text(kNoLocalizationData));
        return nullptr;
    }
    const Ref<String> current = GetLanguage();
    if (s.languageIndex == -1)
        s.languageIndex = LanguageColumn(current);
    if (s.languageIndex == -1)
    {
        // Falls back to the first language in memory only, without storing or announcing it. The
        // index is then set, so the warning is not repeated on each look-up.
        s.languageIndex = 0;
        s.language = s.languages->At(0);
        Warn(kLanguageNotFound + (current.IsNull() ? std::string() : current->ToUtf8()));
    }
    const size_t index = static_cast<size_t>(s.languageIndex);
    if (s.dictionaryHasVariants || !s.singleDictionary.empty())
    {
        // Static to reuse its memory between look-ups, so Get must not run on two threads at once.
        static std::u16string variant;
        variant.assign(View(key));
        variant += kLocalizationVariantSuffix;
        auto found = s.dictionary.find(std::u16string_view(variant));
        if (found != s.dictionary.end() && index < found->second.size())
            return found->second[index];
        auto single = s.singleDictionary.find(std::u16string_view(variant));
        if (single != s.singleDictionary.end())
            return single->second;
    }
    auto found = s.dictionary.find(View(key));
    if (found != s.dictionary.end())
    {
        // An empty translation shows the first language's text: for a row of Play and an empty
        // second text, column 1 yields Play.
        if (index < found->second.size() && !IsNullOrEmpty(found->second[index]))
            return found->second[index];
        return found->second.empty() ? Ref<String>() : found->second.front();
    }
    auto single = s.singleDictionary.find(View(key));
    if (single != s.singleDictionary.end())
        return single->second;
    return key;
}

// Looks at keys, not texts, so a key with an empty translation exists, as does one present only as
// a variant. Before any load, the call can also select and announce the stored language.
bool Localization::Exists(const Ref<String>& key)
{
    State& s = S();
    if (!s.tableLoaded)
        SetLanguage(StoredLanguage());
    std::u16string variant(View(key));
    variant += kLocalizationVariantSuffix;
    return s.dictionary.contains(std::u16string_view(variant)) ||
           s.singleDictionary.contains(std::u16string_view(variant)) || s.dictionary.contains(View(key)) ||
           s.singleDictionary.contains(View(key));
}
} // namespace WidgetKit
