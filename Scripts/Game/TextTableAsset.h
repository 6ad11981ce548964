#pragma once

#include "Scripts/EngineAPI/Core/ScriptableObject.h"

namespace TouchGame
{
// One row of the text table: a key and its text in three languages; an at sign in a text stands for a
// line break.
class TextTableEntry : public calvex::MObject
{
    CALVEX_CLASS(TextTableEntry, calvex::MObject);

public:
    calvex::Ref<calvex::String> key;
    calvex::Ref<calvex::String> chineseText;
    calvex::Ref<calvex::String> englishText;
    calvex::Ref<calvex::String> japaneseText;
};

// Every text the game shows, as a data asset the build writes from its fields. Look-ups scan the rows
// in order: a key listed twice answers with its first row.
class TextTableAsset : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(TextTableAsset, OrvelEngine::ScriptableObject);

public:
    calvex::Ref<calvex::List<calvex::Ref<TextTableEntry>>> entries;

    // The first row's text of key in the column of the language (6, 40, 41: Chinese; 22: Japanese;
    // any other: English); null when no row holds the key.
    calvex::Ref<calvex::String> Lookup(const calvex::Ref<calvex::String>& key, int32_t language) const;
};
} // namespace TouchGame
