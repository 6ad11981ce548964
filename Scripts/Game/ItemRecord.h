#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// One of the nine items the main screen sells: its type 0..8 (the index of its name key and of its unlock
// slot), its sprite, its price as decimal text (empty: 0), its description and its unlock key, which is
// the preference key of its unlock slot. The first and fourth texts are kept for the scene data's sake;
// no code reads them.
class ItemRecord : public calvex::MObject
{
    CALVEX_CLASS(ItemRecord, calvex::MObject);

public:
    calvex::Ref<calvex::String> label;
    int32_t type;
    calvex::Ref<calvex::String> spriteName;
    calvex::Ref<calvex::String> note;
    calvex::Ref<calvex::String> priceText;
    calvex::Ref<calvex::String> description;
    calvex::Ref<calvex::String> key;

    // The item's name from the text table; empty for a type outside 0..8.
    calvex::Ref<calvex::String> GetName() const;
};

// The scene's item records in item order: record i has type i.
class ItemCatalog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemCatalog, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::List<calvex::Ref<ItemRecord>>> records;
};
} // namespace TouchGame
