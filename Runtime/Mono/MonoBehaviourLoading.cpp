/*
 * Answers what loading asks about script components through a table of plain functions, which
 * GetMonoBehaviourLoading hands out. The functions cast the generic object to MonoBehaviour and
 * forward to it. ScriptToCompare picks the script whose layout matters for a component, and
 * GenerateLayout and BindBeforeRead take such a script as their second argument.
 */
#include "Runtime/Mono/MonoBehaviourLoading.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptComponentLoading.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"

namespace
{
static_assert(ScriptComponentLoading::kClassID == MonoBehaviour::kClassID);

// The cast is unchecked, so callers may pass only script components.
MonoBehaviour& AsBehaviour(Object& component)
{
    return static_cast<MonoBehaviour&>(component);
}

void SetScriptReference(Object& component, int32_t scriptInstanceID)
{
    AsBehaviour(component).SetScriptReference(PPtr<MonoScript>(scriptInstanceID));
}

int32_t ExecutionOrder(Object& component)
{
    return AsBehaviour(component).GetScriptExecutionOrder();
}

// Null means there is nothing to compare: no script set, a script already bound in the normal way,
// or one that can't be found or has no cache. layoutSerial is written only when a script is
// returned.
Object* ScriptToCompare(Object& component, uint32_t findFlags, uint64_t& layoutSerial)
{
    const MonoBehaviour& behaviour = AsBehaviour(component);
    const int32_t scriptID = behaviour.GetScript().GetInstanceID();
    // One bound ahead of its read (a reference to it was read first) still reads by its stored layout.
    if (scriptID == 0 || (behaviour.GetScriptCache() != nullptr && !behaviour.IsBoundBeforeRead()))
        return nullptr;
    MonoScript* script = DynamicCastMonoScript(FindObjectForLoading(scriptID, findFlags));
    const MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    if (cache == nullptr)
        return nullptr;
    layoutSerial = cache->serial;
    return script;
}

// Dereferences the script's cache without a test, so it needs a script that has one, as those
// returned by ScriptToCompare do.
bool GenerateLayout(Object& component, Object& script, TypeTree& tree, uint32_t options)
{
    return AsBehaviour(component).GenerateLayoutForScript(*static_cast<MonoScript&>(script).GetScriptCache(),
                                                          tree, options);
}

void BindBeforeRead(Object& component, Object& script)
{
    AsBehaviour(component).BindScriptBeforeRead(&static_cast<MonoScript&>(script));
}

// The class ID is tested before the cast, and name stays untouched when the answer is false.
bool ReferencedScriptClassName(Object& component, String& name)
{
    const int32_t scriptID = AsBehaviour(component).GetScript().GetInstanceID();
    Object* script = scriptID != 0 ? FindObjectForLoading(scriptID, kFindOnLoadingThread) : nullptr;
    if (script == nullptr || script->GetClassID() != MonoScript::kClassID)
        return false;
    name = static_cast<MonoScript*>(script)->GetScriptClassName();
    return true;
}

void BindScriptOfSource(Object& clone, const Object& source)
{
    AsBehaviour(clone).SetScript(static_cast<const MonoBehaviour&>(source).GetScript());
}

// Filled by position, so the order has to follow the fields of ScriptComponentLoading.
constexpr ScriptComponentLoading kLoading{&SetScriptReference, &ExecutionOrder, &ScriptToCompare,
                                          &GenerateLayout,     &BindBeforeRead, &ReferencedScriptClassName,
                                          &BindScriptOfSource};
} // namespace

const ScriptComponentLoading& GetMonoBehaviourLoading()
{
    return kLoading;
}
