#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/CommonScriptingClasses.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MonoScript;
struct MonoScriptCache;

// Script assets by instance ID; ordered, each at most once.
struct ScriptPPtrLess
{
    bool operator()(PPtr<MonoScript> a, PPtr<MonoScript> b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};
using MonoScriptSet =
    std::set<PPtr<MonoScript>, ScriptPPtrLess, LabelledAllocator<PPtr<MonoScript>, kMemScriptManager>>;

// Ties engine classes to managed classes: the common system classes, the
// managed wrapper class of every engine class ID and the engine class ID (or
// message parameter code) of managed classes, the shared script caches by
// class key and the script assets known at run time. Only its subclass
// MonoManager is created; it lives in manager slot 5.
class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(int32_t label, CreationMode mode);
    ~ScriptingManager() override;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
    }

    // Rebuilds both class tables from the registered engine classes.
    virtual void RebuildClassTables();

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    // The wrapper class of a registered class ID (its nearest base's when it has none of its own).
    ScriptingClassPtr GetScriptingClassForClassID(int32_t classID) const;
    // The engine class ID or message parameter code; -1 when the class has none.
    int32_t GetClassIDForScriptingClass(ScriptingClassPtr klass) const;

    // The registered cache of a class key, counted once more for the caller,
    // or a new one registered and counted for the caller. One lock spans each
    // step, since caches are taken on the loading thread too.
    MonoScriptCache* AcquireScriptCache(const String& classKey, ScriptingClassPtr klass, Object* logObject);
    // Drops one count; the entry goes when only the map still holds it.
    void ReleaseScriptCache(MonoScriptCache* cache);
    MonoScriptCache* FindScriptCache(const String& classKey) const;

    void RegisterRuntimeScript(MonoScript* script);
    // Walks the runtime scripts in instance-ID order, pruning those that no longer resolve.
    MonoScript* FindRuntimeScriptForClass(ScriptingClassPtr klass);
    MonoScript* FindRuntimeScriptByName(const char* className);
    const MonoScriptSet& GetRuntimeScripts() const { return m_Scripts; }

    static ScriptingObjectPtr NewObjectOfClass(ScriptingClassPtr klass);

    // The by-name method search (first match in the class, then its parents)
    // remembered per class, name and search flags. Main thread.
    ScriptingMethodPtr FindMethodByName(ScriptingClassPtr klass, std::string_view name, int32_t flags);

protected:
    void FillCommonClasses() { FillCommonSystemClasses(m_CommonClasses); }
    template <typename Match> MonoScript* FindRuntimeScript(Match match);

    MonoScriptSet m_Scripts;

private:
    struct ClassIDEntry
    {
        ScriptingClassPtr klass;
        int32_t classID;
    };

    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr> m_ClassTable;
    std::vector<ClassIDEntry> m_ClassIDs;
    mutable Mutex m_CacheLock;
    std::map<String, MonoScriptCache*, std::less<>> m_ScriptCaches;

    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    using MethodsByName = std::unordered_map<std::string, ScriptingMethodPtr, NameHash, std::equal_to<>>;
    struct ClassAndFlags
    {
        ScriptingClassPtr klass;
        int32_t flags;
        bool operator==(const ClassAndFlags&) const = default;
    };
    struct ClassAndFlagsHash
    {
        size_t operator()(const ClassAndFlags& key) const
        {
            return std::hash<const void*>()(key.klass) ^ static_cast<size_t>(key.flags);
        }
    };
    std::unordered_map<ClassAndFlags, MethodsByName, ClassAndFlagsHash> m_MethodIndex;
};

// The manager in slot 5, or null.
ScriptingManager* GetScriptingManagerIfExists();
