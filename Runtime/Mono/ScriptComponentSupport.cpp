/*
 * Lets managed classes be added to game objects as components. AddComponentWithType turns a system
 * type into a class, makes sure a script class has a runtime script, and hands over to
 * AddComponentWithRequirements. The functions gathered in kSupport answer the script-specific
 * questions of such an addition: whether the class may be added, which other components it needs,
 * and how the new component gets its script. Both sides find scripts through the scripting
 * manager, so a script must exist there before its class can be looked up.
 */
#include "Runtime/Mono/ScriptComponentSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingClassForClassID.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"

#include <strings.h>

namespace
{
constexpr int32_t kScriptComponentClassID = 114;
// These must keep the same numbers as ScriptKind in MonoScriptCache.h, since ScriptKindRefusal
// compares them with the kind a script reports.
constexpr int32_t kKindNameMismatch = -3;
constexpr int32_t kKindInterface = -5;
constexpr int32_t kKindAbstract = -4;
constexpr int32_t kKindCompiling = -1;
constexpr int32_t kKindGeneric = -6;

ScriptingClassPtr ClassOf(ScriptClassHandle handle)
{
    return static_cast<ScriptingClassPtr>(handle);
}

// Without a scripting manager the answer is null, the same as for a class that has no script, so
// callers need only one test.
MonoScript* RuntimeScriptOf(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerIfExists();
    return manager != nullptr ? manager->FindRuntimeScriptForClass(klass) : nullptr;
}

// The script's class for a script component, else the class bound to the class ID.
ScriptingClassPtr ManagedClassOf(const Orvel::ComponentEntry& entry)
{
    // The class ID is tested before the cast, because only script components are MonoBehaviour
    // objects. An entry without a component yields null, which DerivesFrom treats as no match.
    if (IsDerivedFromClassID(entry.classID, kScriptComponentClassID))
        return entry.component != nullptr ? static_cast<const MonoBehaviour*>(entry.component)->GetClass()
                                          : nullptr;
    return GetScriptingClassForClassID(entry.classID);
}

ScriptingClassPtr ManagedClassOf(const ComponentRequest& request)
{
    // The script class comes first: script requests share one class ID, so the ID alone could not
    // tell two scripts apart.
    return request.scriptClass != nullptr ? ClassOf(request.scriptClass)
                                          : GetScriptingClassForClassID(request.classID);
}

// Only klass may be null here. The callers test base themselves before they get this far.
bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

// A component of a derived class satisfies a requirement for its base. Requests in progress count
// as well as components already present: if A and B require each other and A is in the list, B
// does not ask for A again.
bool IsProvided(Orvel::GameObject& gameObject, const ComponentRequestList& inProgress,
                ScriptingClassPtr klass)
{
    for (const ComponentRequest& request : inProgress)
        if (DerivesFrom(ManagedClassOf(request), klass))
            return true;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (DerivesFrom(ManagedClassOf(gameObject.GetComponentEntry(i)), klass))
            return true;
    return false;
}

void SetUpScriptComponent(Orvel::Component& component, ScriptClassHandle scriptClass, Object* scriptAsset)
{
    // The cast holds only for script components, so the caller must not pass another kind.
    // ScriptClassOf relies on the same rule.
    auto& behaviour = static_cast<MonoBehaviour&>(component);
    // The asset wins when both are given, and the class is then not used. With neither, the
    // component is left as it is.
    if (scriptAsset != nullptr)
        behaviour.SetScript(PPtr<MonoScript>(scriptAsset->GetInstanceID()));
    else if (scriptClass != nullptr)
        behaviour.CreateInstanceForClass(ClassOf(scriptClass), nullptr);
}

Object* FindScriptAsset(ScriptClassHandle scriptClass)
{
    return RuntimeScriptOf(ClassOf(scriptClass));
}

ScriptClassHandle FindScriptClassByName(const char* className)
{
    ScriptingManager* manager = GetScriptingManagerIfExists();
    MonoScript* script = manager != nullptr ? manager->FindRuntimeScriptByName(className) : nullptr;
    return script != nullptr ? script->GetClass() : nullptr;
}

// The refusal of a script whose kind makes it unusable as a component; null for a usable one.
const char* ScriptKindRefusal(const MonoScript& script)
{
    const int32_t kind = script.GetScriptKind();
    // Only kind 0 passes. A scriptable object is a valid script too, but its kind 1 must still be
    // refused as a component.
    if (kind == 0)
        return nullptr;
    if (kind == kKindNameMismatch)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class "
               "defined in the script!";
    // Tested ahead of the kinds below, so an abstract class in an editor script gets the editor
    // text and not the abstract one.
    if (script.IsEditorScript())
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
               "be outside the 'Editor' folder.";
    if (kind == kKindInterface)
        return "Can't add script behaviour %s. The script can't be an interface!";
    if (kind == kKindAbstract)
        return "Can't add script behaviour %s. The script class can't be abstract!";
    if (kind == kKindCompiling)
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has "
               "finished and try again.";
    if (kind == kKindGeneric)
        return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
    // Reached by the kinds without a text of their own: 1, -2 and -7. Like the texts above, it is
    // used as a format with one argument, so it must keep exactly one %s.
    return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
}

// The class (the script's own or a base) that forbids a second instance, or null.
ScriptingClassPtr ParentDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    const ScriptingMethodPtr method =
        GetEngineScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion;
    // Without the helper method nothing can be looked up, and null then means that no class
    // forbids a second instance.
    if (method.IsNull())
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetScriptingSystemTypeObject(klass));
    return GetScriptingClassFromSystemType(invocation.InvokeLogged());
}

// Looks for a component that shares the restricting class, not just the same class. If Base
// forbids a second instance and A and B derive from it, adding B to an object that holds A is
// refused, with the longer text that also names Base. If the object holds a Base itself, the
// shorter text is enough.
bool CheckSingleInstance(Orvel::GameObject& gameObject, ScriptingClassPtr klass, std::string* error)
{
    const ScriptingClassPtr declaring = ParentDisallowingMultipleInclusion(klass);
    if (declaring == nullptr)
        return true;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
        if (!IsDerivedFromClassID(entry.classID, kScriptComponentClassID))
            continue;
        const ScriptingClassPtr existing = ManagedClassOf(entry);
        if (!DerivesFrom(existing, declaring))
            continue;
        if (error != nullptr)
        {
            const char* name = GetScriptingClassName(klass);
            const char* existingName = GetScriptingClassName(existing);
            *error = declaring == existing
                         ? Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                  name, gameObject.GetName(), existingName)
                         : Format("Can't add '%s' to %s because a '%s' is already added to the game object!\n"
                                  "A GameObject can only contain one '%s' component.",
                                  name, gameObject.GetName(), existingName, GetScriptingClassName(declaring));
        }
        return false;
    }
    return true;
}

bool CheckScriptComponent(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass, std::string* error)
{
    // The kind can be checked only where a runtime script exists; a class without one goes
    // straight on to the single-instance check.
    if (const MonoScript* script = RuntimeScriptOf(ClassOf(scriptClass)))
    {
        if (const char* refusal = ScriptKindRefusal(*script))
        {
            // Scripts made at run time carry no name of their own.
            const char* name =
                *script->GetName() != '\0' ? script->GetName() : script->GetScriptClassName().c_str();
            // The caller may pass no error string; the refusal stands either way.
            if (error != nullptr)
                *error = Format(refusal, name);
            return false;
        }
    }
    return CheckSingleInstance(gameObject, ClassOf(scriptClass), error);
}

// An engine component class named in the engine's namespace, else the script component of its runtime script.
bool RequestForRequiredClass(ScriptingClassPtr required, ComponentRequest& request)
{
    const char* nameSpace = GetScriptingClassNamespace(required);
    // The namespace is compared without regard to case. A class in it that is not a known
    // component type falls through to the script lookup below.
    if (nameSpace != nullptr && strcasecmp(nameSpace, "OrvelEngine") == 0)
    {
        const int32_t classID = Object::ClassIDOfName(GetScriptingClassName(required));
        if (classID >= 0 && IsDerivedFromClassID(classID, Orvel::Component::kClassID))
        {
            request = ComponentRequest{classID, nullptr};
            return true;
        }
    }
    // No script is made here, unlike in AddComponentWithType. On false, request is left unchanged.
    if (RuntimeScriptOf(required) == nullptr)
        return false;
    request = ComponentRequest{kScriptComponentClassID, required};
    return true;
}

void CollectRequiredComponents(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass,
                               const ComponentRequestList& inProgress, ComponentRequestList& out)
{
    const ScriptingArrayPtr types = GetRequiredComponentTypes(ClassOf(scriptClass));
    if (types == nullptr)
        return;
    for (uint32_t i = 0; i < GetScriptingArrayLength(types); ++i)
    {
        const ScriptingClassPtr required =
            GetScriptingClassFromSystemType(GetScriptingArrayRefElement(types, i));
        ComponentRequest request{};
        // The null test must stay first, as IsProvided passes the class on as a base. A
        // requirement that is neither an engine component nor a known script is left out without
        // an error.
        if (required != nullptr && !IsProvided(gameObject, inProgress, required) &&
            RequestForRequiredClass(required, request))
            out.push_back(request);
    }
}

ScriptClassHandle ScriptClassOf(const Orvel::Component& component)
{
    return static_cast<const MonoBehaviour&>(component).GetClass();
}

const char* ScriptClassName(ScriptClassHandle scriptClass)
{
    return GetScriptingClassName(ClassOf(scriptClass));
}

// The entries are matched by position, so their order must follow the fields of
// ScriptComponentSupport.
const ScriptComponentSupport kSupport{
    &SetUpScriptComponent,      &FindScriptAsset, &FindScriptClassByName, &CheckScriptComponent,
    &CollectRequiredComponents, &ScriptClassOf,   &ScriptClassName};

void LogWarning(const std::string& text)
{
    // The zero after the mode is where AddComponentWithType passes an instance ID, so these
    // warnings point to no object.
    LogString(text.c_str(), 0, "", __LINE__, kLogModeWarning, 0, 0, nullptr);
}
} // namespace

const ScriptComponentSupport& GetScriptingComponentSupport()
{
    return kSupport;
}

ScriptingObjectPtr AddComponentWithType(Orvel::GameObject& gameObject, ScriptingObjectPtr systemType)
{
    const ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        LogWarning("AddComponent asking for invalid type");
        return nullptr;
    }
    // Read before anything is added, since the object may be gone afterwards and could then no
    // longer be asked for its ID.
    const int32_t instanceID = gameObject.GetInstanceID();
    std::string error;
    Orvel::Component* component = nullptr;
    const ScriptingClassPtr monoBehaviour = GetEngineScriptingClasses().monoBehaviour;
    if (monoBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, monoBehaviour))
    {
        // The script must be there before the component is requested, because FindScriptAsset and
        // CheckScriptComponent look it up by class.
        if (RuntimeScriptOf(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        component = AddComponentWithRequirements(gameObject, kScriptComponentClassID, klass, &error);
    }
    else
    {
        // Engine types are found by their bare class name; a negative ID means there is no such
        // name.
        const int32_t classID = Object::ClassIDOfName(GetScriptingClassName(klass));
        if (classID < 0)
        {
            LogWarning(Format("AddComponent asking for \"%s\" which is not a Orvel engine type.",
                              GetScriptingClassName(klass)));
            return nullptr;
        }
        component = AddComponentWithRequirements(gameObject, classID, nullptr, &error);
    }
    if (component != nullptr)
        return GetOrCreateScriptingObject(component);
    // The game object may have been destroyed by a script while its components were set up.
    const bool alive = GetInstanceIDMap()->FindObject(instanceID) == &gameObject;
    // A destroyed object is logged as 0, so the message does not refer to an ID that no longer
    // belongs to it.
    LogString(error.c_str(), 0, "", __LINE__, kLogModeLog, alive ? instanceID : 0, 0, nullptr);
    return nullptr;
}

bool IsObjectOfScriptingClass(const Orvel::Component& component, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    // Script components share a class ID, so their class comes from the instance; for others the
    // class bound to the ID is enough. A component without a managed class matches nothing.
    const ScriptingClassPtr own = component.IsDerivedFrom(kScriptComponentClassID)
                                      ? static_cast<const MonoBehaviour&>(component).GetClass()
                                      : GetScriptingClassForClassID(component.GetClassID());
    return DerivesFrom(own, klass);
}
