#pragma once

#include "Runtime/Mono/SerializationCommand.h"

struct MonoScriptCache;

// The prebuilt command lists of one script class: the stream read, write,
// type tree, remap and safe read lists, built together on the first transfer
// and then only read (the byte-swapped read builds its list on each use).
// Owned by the class's MonoScriptCache, freed with it.
struct alignas(16) SerializationCommandCache
{
    struct Slot
    {
        uint8_t passCode = 0;
        uint8_t referencesOnly = 0;
        SerializationCommandList list;
    };
    static constexpr int kSlotCount = 9;

    uint32_t count = 0;
    Slot slots[kSlotCount];
};

SerializationCommandCache* BuildSerializationCommandCache(ScriptingClassPtr klass);
void DestroySerializationCommandCache(SerializationCommandCache* cache);
// The list of a key; null when the cache holds none.
const SerializationCommandList* FindSerializationCommandList(const SerializationCommandCache* cache,
                                                             uint16_t key);
// The cached list of the key, building and publishing the cache first when
// the script has none yet; null without a MonoScriptCache. Any thread: when
// two build at once the first publication wins.
const SerializationCommandList* GetOrBuildSerializationCommandCache(MonoScriptCache* scriptCache,
                                                                    uint16_t key);
