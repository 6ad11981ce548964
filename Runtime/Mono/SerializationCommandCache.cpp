/*
 * Keeps the compiled command lists of a script class and runs them over its instances. Each
 * TransferScriptFields overload pairs its transfer type with a pass key; ExecuteWithKey then takes
 * the list from the script's cache or compiles one for this call. The cache is built whole on
 * first use and published with an atomic exchange, after which the code here only reads it,
 * without a lock. Both ways end in the loop of ExecuteSerializationCommands.
 */
#include "Runtime/Mono/SerializationCommandCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/SerializationCommandBuilder.h"

#include <atomic>

namespace
{
// The swapped read is not cached; its list is compiled for each transfer. The cache's slots must
// have room for one entry per key.
constexpr uint16_t kCachedKeys[] = {kPassStreamRead, kPassWrite, kPassTypeTree, kPassRemap, kPassSafeRead};

void ExecuteWithKey(uint16_t key, void* transfer, const ScriptingInstance& record, MonoScriptCache* cache)
{
    if (const SerializationCommandList* list = GetOrBuildSerializationCommandCache(cache, key))
    {
        ExecuteSerializationCommands(*list, transfer, record);
        return;
    }
    // Reached without a usable script cache or with a key that is not cached. The key must be one
    // FindPassHandlers knows.
    SerializationCommandList list;
    BuildSerializationCommands(*FindPassHandlers(key), record.klass, 0, list);
    ExecuteSerializationCommands(list, transfer, record);
}

void TransferWithKey(uint16_t key, void* transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                     MonoScriptCache* cache)
{
    // A null instance would start the walk without data, which is left to
    // TransferScriptFieldLayout.
    if (instance == nullptr || klass == nullptr)
        return;
    ExecuteWithKey(key, transfer, ScriptingInstance{1, instance, klass}, cache);
}
} // namespace

void ExecuteSerializationCommands(const SerializationCommand* begin, const SerializationCommand* end,
                                  void* transfer, const ScriptingInstance& instance)
{
    const int32_t total = static_cast<int32_t>(end - begin);
    CommandIterator iterator{begin, begin, end, total, total};
    CommandExecutionContext context{instance, &iterator, transfer, nullptr};
    while (iterator.next != iterator.end)
    {
        // next moves on before the handler runs, so TakeNested starts at the first owned command
        // and the loop resumes after the last. With 5 commands and a head that owns 3, remaining
        // goes from 5 to 4 to 1.
        const SerializationCommand& command = *iterator.next++;
        --iterator.remaining;
        command.handler(command, context);
    }
}

SerializationCommandCache* BuildSerializationCommandCache(ScriptingClassPtr klass)
{
    auto* cache = OrvelNew<SerializationCommandCache>(kMemMono);
    uint8_t reported = 0;
    for (uint16_t key : kCachedKeys)
    {
        SerializationCommandCache::Slot& slot = cache->slots[cache->count++];
        slot.passCode = PassCode(key);
        slot.referencesOnly = PassReferencesOnly(key) ? 1 : 0;
        // Carrying the flag from pass to pass makes a cycle in the class log one error, not one
        // per key.
        slot.list.depthLimitReported = reported;
        BuildSerializationCommands(*FindPassHandlers(key), klass, 0, slot.list);
        reported |= slot.list.depthLimitReported;
    }
    return cache;
}

void DestroySerializationCommandCache(SerializationCommandCache* cache)
{
    if (cache != nullptr)
        OrvelDelete(cache, kMemMono);
}

const SerializationCommandList* FindSerializationCommandList(const SerializationCommandCache* cache,
                                                             uint16_t key)
{
    if (cache == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < cache->count; ++i)
    {
        const SerializationCommandCache::Slot& slot = cache->slots[i];
        if (slot.passCode == PassCode(key) && (slot.referencesOnly != 0) == PassReferencesOnly(key))
            return &slot.list;
    }
    // Null also stands for a pass that is not cached; ExecuteWithKey then compiles the list
    // itself.
    return nullptr;
}

const SerializationCommandList* GetOrBuildSerializationCommandCache(MonoScriptCache* scriptCache,
                                                                    uint16_t key)
{
    if (scriptCache == nullptr || scriptCache->klass == nullptr)
        return nullptr;
    std::atomic_ref<SerializationCommandCache*> published(scriptCache->serializationCache);
    // Acquire pairs with the exchange below: a thread that sees the pointer also sees the filled
    // slots.
    SerializationCommandCache* cache = published.load(std::memory_order_acquire);
    while (cache == nullptr)
    {
        SerializationCommandCache* built = BuildSerializationCommandCache(scriptCache->klass);
        SerializationCommandCache* expected = nullptr;
        // Several threads may build at once, but one cache is published. A losing thread finds the
        // winner's pointer in expected, frees its own build and uses the winner's.
        if (published.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            cache = built;
        else
        {
            DestroySerializationCommandCache(built);
            cache = expected;
        }
    }
    return FindSerializationCommandList(cache, key);
}

void TransferScriptFields(BinaryStreamWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    // The transfer travels on as void*, so the key must name the pass whose handlers expect this
    // overload's type.
    TransferWithKey(kPassWrite, &transfer, instance, klass, cache);
}
void TransferScriptFields(BinaryStreamReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKey(kPassStreamRead, &transfer, instance, klass, cache);
}
void TransferScriptFields(SwappedBinaryStreamReader& transfer, ScriptingObjectPtr instance,
                          ScriptingClassPtr klass, MonoScriptCache*)
{
    // Null skips the cache, which holds no list for this key and would otherwise be built for
    // nothing.
    TransferWithKey(kPassSwappedRead, &transfer, instance, klass, nullptr);
}
void TransferScriptFields(TolerantBinaryReader& transfer, ScriptingObjectPtr instance,
                          ScriptingClassPtr klass, MonoScriptCache* cache)
{
    TransferWithKey(kPassSafeRead, &transfer, instance, klass, cache);
}
void TransferScriptFields(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKey(kPassTypeTree, &transfer, instance, klass, cache);
}
// Calls ExecuteWithKey directly because TransferWithKey returns on a null instance.
void TransferScriptFieldLayout(TypeTreeBuilder& transfer, ScriptingClassPtr klass, MonoScriptCache* cache)
{
    // The tree pass reads no field: without an instance its handlers transfer default values.
    if (klass != nullptr)
        ExecuteWithKey(kPassTypeTree, &transfer, ScriptingInstance{1, nullptr, klass}, cache);
}
void TransferScriptFields(PPtrRemapper& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache)
{
    TransferWithKey(kPassRemap, &transfer, instance, klass, cache);
}
