/*
 * Keeps the lookups between engine class IDs and managed classes, the counted script caches, the
 * set of runtime scripts and a memo of method searches. RebuildClassTables fills the ID-to-class
 * table and the sorted class-to-ID list in one go, and both class lookups read only those, so they
 * find nothing until it has run. It reads the common classes as well, which therefore have to be
 * filled first. The script caches are guarded by m_CacheLock, and the map owns one count on each
 * entry besides those of its users. The script set and the method memo take no lock.
 */
#include "Runtime/Mono/ScriptingManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include <algorithm>

namespace
{
constexpr const char* kEngineAssembly = "OrvelEngine.dll";
constexpr const char* kEngineNamespaces[] = {"OrvelEngine", "OrvelEngine.Audio",
                                             "OrvelEngine.Experimental.Director"};

ScriptingClassPtr FindEngineClass(const char* name)
{
    // Namespaces are tried in array order, so a name present in two of them resolves to the
    // earlier one.
    for (const char* nameSpace : kEngineNamespaces)
        if (ScriptingClassPtr klass = FindScriptingClass(kEngineAssembly, nameSpace, name))
            return klass;
    return nullptr;
}

void FreeCache(MonoScriptCache* cache)
{
    // The command cache is reached through the script cache, so it has to be released before its
    // owner is deleted.
    DestroySerializationCommandCache(cache->serializationCache);
    OrvelDelete(cache, kMemScriptManager);
}
} // namespace

// Managers read on the loading thread join the table through the global-manager load instead.
ScriptingManager::ScriptingManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
    if (mode == kCreationModeNormal)
        GetManagerTable().SetManager(kMonoManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    ManagerTable& table = GetManagerTable();
    // The slot is emptied only while it still names this manager; one that never registered, or
    // was replaced, leaves the current entry alone.
    if (table.GetManagerIfExists(kMonoManagerSlot) == this)
        table.SetManager(kMonoManagerSlot, nullptr);
    // Gives up the map's own count. A cache that someone else still counts stays allocated for
    // that holder.
    for (auto& entry : m_ScriptCaches)
        if (--entry.second->refCount == 0)
            FreeCache(entry.second);
}

void ScriptingManager::RebuildClassTables()
{
    dynamic_array<int32_t> classIDs(kMemTempAlloc);
    Object::CollectDerivedClassIDs(Object::kClassID, classIDs, false);
    int32_t largest = 0;
    for (int32_t id : classIDs)
        largest = std::max(largest, id);
    // The table is indexed by class ID itself, hence the extra slot: IDs 0, 4 and 20 give 21
    // slots, and the unused ones stay null.
    m_ClassTable.assign(static_cast<size_t>(largest) + 1, nullptr);
    m_ClassIDs.clear();
    // Remembered searches are keyed by class pointer and include misses, so they are dropped to
    // make later searches run against the current classes.
    m_MethodIndex.clear();

    ScriptingClassPtr engineObject = FindScriptingClass(kEngineAssembly, "OrvelEngine", "Object");
    // Holds only wrappers found under an ID's own name. Keeping these apart from m_ClassTable
    // makes the second pass independent of the order of classIDs.
    std::vector<ScriptingClassPtr> own(m_ClassTable.size(), nullptr);
    for (int32_t id : classIDs)
    {
        ScriptingClassPtr klass = FindEngineClass(Object::ClassNameOfID(id));
        // A managed class that merely shares the name but does not derive from the engine's Object
        // is not taken as a wrapper.
        if (klass != nullptr && engineObject != nullptr && ScriptingClassIsSubclassOf(klass, engineObject))
        {
            own[id] = klass;
            m_ClassIDs.push_back({klass, id});
        }
    }
    for (int32_t id : classIDs)
    {
        // The nearest engine class up the chain that has a wrapper class of its own.
        for (int32_t current = id; current >= 0; current = Object::GetBaseClassID(current))
        {
            if (own[current] != nullptr)
            {
                // Only the forward table inherits. If ID 20 has no wrapper and its base 8 has one,
                // 20 maps to the wrapper of 8, while that wrapper still maps back to 8.
                m_ClassTable[id] = own[current];
                break;
            }
            if (current == Object::kClassID)
                break;
        }
    }
    const std::pair<ScriptingClassPtr, int32_t> codes[] = {
        {FindEngineClass("Collision"), kMessageParameterCollision},
        {FindEngineClass("Collision2D"), kMessageParameterCollision2D},
        {m_CommonClasses.boolean, kMessageParameterBool},
        {m_CommonClasses.int32, kMessageParameterInt},
        {m_CommonClasses.single, kMessageParameterFloat},
    };
    for (const auto& [klass, code] : codes)
        if (klass != nullptr)
            m_ClassIDs.push_back({klass, code});
    // Stability matters for the unique step below: it keeps the first of equal classes, so a class
    // ID pushed earlier wins over a parameter code. std::less gives a total order even for
    // unrelated pointers.
    std::stable_sort(m_ClassIDs.begin(), m_ClassIDs.end(),
                     [](const ClassIDEntry& a, const ClassIDEntry& b)
                     { return std::less<ScriptingClassPtr>()(a.klass, b.klass); });
    m_ClassIDs.erase(std::unique(m_ClassIDs.begin(), m_ClassIDs.end(),
                                 [](const ClassIDEntry& a, const ClassIDEntry& b)
                                 { return a.klass == b.klass; }),
                     m_ClassIDs.end());
}

ScriptingClassPtr ScriptingManager::GetScriptingClassForClassID(int32_t classID) const
{
    return classID >= 0 && static_cast<size_t>(classID) < m_ClassTable.size() ? m_ClassTable[classID]
                                                                              : nullptr;
}

int32_t ScriptingManager::GetClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    // Must use the same order as the sort in RebuildClassTables. Null classes are never entered
    // there, so a null argument ends in -1.
    auto found = std::lower_bound(m_ClassIDs.begin(), m_ClassIDs.end(), klass,
                                  [](const ClassIDEntry& entry, ScriptingClassPtr k)
                                  { return std::less<ScriptingClassPtr>()(entry.klass, k); });
    return found != m_ClassIDs.end() && found->klass == klass ? found->classID : -1;
}

MonoScriptCache* ScriptingManager::AcquireScriptCache(const String& classKey, ScriptingClassPtr klass,
                                                      Object* logObject)
{
    // The lock covers search, creation and insertion, so two threads asking for one key cannot
    // both create a cache. On a hit, klass and logObject are not used.
    Mutex::AutoLock lock(m_CacheLock);
    auto found = m_ScriptCaches.find(classKey);
    if (found != m_ScriptCaches.end())
    {
        found->second->refCount.fetch_add(1, std::memory_order_acq_rel);
        return found->second;
    }
    MonoScriptCache* cache = MonoScriptCache::Create(classKey, klass, logObject);
    cache->refCount.fetch_add(1, std::memory_order_acq_rel);
    m_ScriptCaches.emplace(classKey, cache);
    return cache;
}

void ScriptingManager::ReleaseScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_CacheLock);
    // fetch_sub returns the old count, hence the extra subtraction: from 3, two are left and
    // nothing happens; from 2, only the map's count is left and the entry goes.
    const int32_t left = cache->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
        FreeCache(cache);
        return;
    }
    auto found = m_ScriptCaches.find(cache->classKey);
    // The pointer comparison keeps a different cache registered under the same key from being
    // erased.
    if (left == 1 && found != m_ScriptCaches.end() && found->second == cache)
    {
        m_ScriptCaches.erase(found);
        FreeCache(cache);
    }
}

MonoScriptCache* ScriptingManager::FindScriptCache(const String& classKey) const
{
    // The result is not counted for the caller, so it stays valid only while another holder keeps
    // it.
    Mutex::AutoLock lock(m_CacheLock);
    auto found = m_ScriptCaches.find(classKey);
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}

void ScriptingManager::RegisterRuntimeScript(MonoScript* script)
{
    // Scripts are kept by instance ID rather than by pointer, so an entry can outlive its object
    // and a repeated registration changes nothing.
    if (script != nullptr)
        m_Scripts.insert(PPtr<MonoScript>(script->GetInstanceID()));
}

template <typename Match> MonoScript* ScriptingManager::FindRuntimeScript(Match match)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        MonoScript* script = it->Dereference();
        if (script == nullptr)
        {
            // erase returns the next iterator, so the loop must not advance as well. Stale entries
            // behind a match remain until a later walk reaches them.
            it = m_Scripts.erase(it);
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* ScriptingManager::FindRuntimeScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    return FindRuntimeScript([klass](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* ScriptingManager::FindRuntimeScriptByName(const char* className)
{
    // A string_view must not be built from a null pointer, so null is replaced first.
    const std::string_view name(className != nullptr ? className : "");
    return FindRuntimeScript([name](MonoScript& script)
                             { return script.GetScriptClassName().view() == name; });
}

ScriptingObjectPtr ScriptingManager::NewObjectOfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? NewScriptingObject(klass) : nullptr;
}

ScriptingMethodPtr ScriptingManager::FindMethodByName(ScriptingClassPtr klass, std::string_view name,
                                                      int32_t flags)
{
    // Creates the inner map on the first search for this class and flag pair.
    MethodsByName& methods = m_MethodIndex[ClassAndFlags{klass, flags}];
    auto found = methods.find(name);
    if (found != methods.end())
        return found->second;
    // The string is built only on a miss, since the transparent hash lets a hit be found by view.
    // The search also needs the terminating zero that a view does not promise.
    const std::string key(name);
    const ScriptingMethodPtr method = FindScriptingMethodWithFlags(klass, key.c_str(), flags);
    // A failed search is stored too, so asking again for a method the class lacks costs one lookup
    // instead of a walk up the parents.
    methods.emplace(key, method);
    return method;
}

ScriptingManager* GetScriptingManagerIfExists()
{
    GameManager* manager = GetManagerTable().GetManagerIfExists(kMonoManagerSlot);
    // The slot holds a plain GameManager pointer, so the class ID is tested before the downcast.
    return manager != nullptr && manager->GetClassID() == 116 ? static_cast<ScriptingManager*>(manager)
                                                              : nullptr;
}
