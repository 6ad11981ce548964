/*
 * Adds components to game objects by class ID, name or script class, and creates game objects with
 * their first components. An addition by name resolves the class, then plans before it acts:
 * CanAddComponent walks the requirements recursively and only records requests, and a complete
 * plan is then carried out, request by request, by AddComponent. Two lists travel through the
 * recursion: inProgress, which grows before a class's requirements are visited, and plan, which
 * grows after them. Script classes take part only through the installed ScriptComponentSupport.
 */
#include "Runtime/Scene/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Scene/ComponentRelations.h"
#include "Runtime/Scene/Transform.h"

#include <cstring>

namespace
{
constexpr int32_t kRectTransformClassID = 224;
constexpr int32_t kScriptComponentClassID = 114;
constexpr int32_t kCreatedFromCodeMode = 4;
constexpr uint32_t kHideFlagNotEditable = 8;

// Held by pointer, so the installed object must outlive its use. While null, script names are not
// found and script components are added without script rules or set-up.
const ScriptComponentSupport* s_ScriptSupport = nullptr;

void SetError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

void LogError(const std::string& text)
{
    LogString(text.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, nullptr);
}

bool AnyRequestDerivesFrom(const ComponentRequestList& requests, int32_t classID)
{
    for (const ComponentRequest& request : requests)
    {
        if (IsDerivedFromClassID(request.classID, classID))
            return true;
    }
    return false;
}

// Steps 1 to 7 of the rules: what refuses the class itself, before its requirements are planned.
bool CheckAddable(Orvel::GameObject& gameObject, int32_t classID, const ComponentRequestList& inProgress,
                  std::string* error)
{
    const char* className = Object::ClassNameOfID(classID);
    const char* objectName = gameObject.GetName();
    if (gameObject.IsBeingDestroyed())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!IsDerivedFromClassID(classID, Orvel::Component::kClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    const dynamic_array<int32_t>& conflicts = ConflictingComponentClasses(classID);
    if (Orvel::Component* existing = gameObject.FindComponentOfAnyClass(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                               "derived component!",
                               className, objectName, Object::ClassNameOf(existing)));
        return false;
    }
    // The game object does not hold the planned classes yet, so conflicts with them show up only
    // here. A planned class derived from a conflicting one counts too, and the message names the
    // conflicting class, not the planned one.
    for (const ComponentRequest& request : inProgress)
    {
        for (int32_t conflict : conflicts)
        {
            if (IsDerivedFromClassID(request.classID, conflict))
            {
                SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' "
                                       "derived component!",
                                       className, objectName, Object::ClassNameOfID(conflict)));
                return false;
            }
        }
    }
    if (gameObject.FindComponentOfClass(classID) != nullptr && !IsMultipleComponentClassAllowed(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to "
                               "the game object!",
                               className, objectName));
        return false;
    }
    // Both conditions are needed: a game object that has the flag but is not persistent passes,
    // and so does a persistent one without the flag.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab "
                               "and can only be modified through an AssetPostprocessor.",
                               className, objectName));
        return false;
    }
    // A class without class information passes this check; AddComponent reports it later if it
    // cannot be produced.
    const ClassInfo* info = Object::ClassIDToClassInfo(classID);
    if (info != nullptr && info->isAbstract)
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of "
                               "type that is derived from '%s' instead.",
                               className, className));
        return false;
    }
    return true;
}

bool PlanScriptComponent(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass,
                         ComponentRequestList& plan, ComponentRequestList& inProgress, std::string* error)
{
    // Without support or a script class there are no further rules to ask, so the bare script
    // component is planned.
    if (s_ScriptSupport == nullptr || scriptClass == nullptr)
        return true;
    if (!s_ScriptSupport->checkScriptComponent(gameObject, scriptClass, error))
        return false;
    ComponentRequestList required(kMemTempAlloc);
    s_ScriptSupport->collectRequiredComponents(gameObject, scriptClass, inProgress, required);
    for (const ComponentRequest& request : required)
    {
        // The abstract test comes first because its message lists the concrete classes to choose
        // from; CheckAddable, reached through CanAddComponent, would refuse the same class with a
        // more general text.
        if (!CheckRequiredClassIsConcrete(gameObject, request.classID, error) ||
            !CanAddComponent(gameObject, request.classID, request.scriptClass, plan, inProgress, error))
            return false;
    }
    return true;
}
Orvel::GameObject* CreateGameObjectAs(const char* name, bool activate, const uint32_t* hideFlags,
                                      std::initializer_list<const char*> classNames)
{
    Object* object = Object::Produce(Orvel::GameObject::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        return nullptr;
    Orvel::GameObject* gameObject = static_cast<Orvel::GameObject*>(object);
    if (hideFlags != nullptr)
        gameObject->SetHideFlags(*hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AfterLoad(kCreatedFromCodeMode);
    if (activate)
        gameObject->Activate();
    for (const char* className : classNames)
    {
        // A fresh string for each name, because AddComponentWithRequirements may append to it. A
        // failed name is logged and the remaining ones are still tried, so the returned game
        // object can lack components.
        std::string error;
        if (AddComponentByName(*gameObject, className, &error) == nullptr)
            LogError(error);
    }
    return gameObject;
}
} // namespace

void SetScriptComponentSupport(const ScriptComponentSupport* support)
{
    s_ScriptSupport = support;
}

const ScriptComponentSupport* GetScriptComponentSupport()
{
    return s_ScriptSupport;
}

Orvel::Component* AddComponent(Orvel::GameObject& gameObject, int32_t classID, ScriptClassHandle scriptClass,
                               Object* scriptAsset, std::string* error)
{
    // Direct callers do not pass through CheckAddable, so a second Transform is refused here as
    // well.
    if (classID == Transform::kClassID && gameObject.GetComponentExactClass(Transform::kClassID) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.",
                               Object::ClassNameOfID(classID)));
        return nullptr;
    }
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
    // The type is checked before the static_cast below; an object of the wrong kind has been
    // produced all the same and must be destroyed here.
    if (object == nullptr || !object->IsDerivedFrom(Orvel::Component::kClassID))
    {
        if (object != nullptr)
            DestroyObjectInstance(object);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.",
                               Object::ClassNameOfID(classID)));
        return nullptr;
    }
    Orvel::Component* component = static_cast<Orvel::Component*>(object);
    // Kept for the lookup after the script set-up, when the component itself may no longer be
    // readable.
    const int32_t instanceID = component->GetInstanceID();
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (s_ScriptSupport != nullptr && component->IsDerivedFrom(kScriptComponentClassID))
    {
        s_ScriptSupport->setUpScriptComponent(*component, scriptClass, scriptAsset);
        // The script may have destroyed its own component while it initialised.
        if (GetInstanceIDMap()->FindObject(instanceID) != component)
            return nullptr;
    }
    // Unlike the first Reset, this one runs with the component attached and its script set up. It
    // must stay behind the existence check above, since it would otherwise run on a deleted
    // component.
    component->Reset();
    component->ResetFull();
    if (classID == Transform::kClassID || classID == kRectTransformClassID)
        gameObject.CheckTransformComponent(classID == Transform::kClassID, true);
    MessageData data;
    data.SetPointer(component, Orvel::Component::kClassID);
    // Sent before AfterLoad, so receivers of the message see a component that has been reset but
    // has not had its AfterLoad yet.
    gameObject.SendNativeMessage(kDidAddComponent, data);
    component->AfterLoad(kCreatedFromCodeMode);
    return component;
}

Orvel::Component* AddComponent(Orvel::GameObject& gameObject, int32_t classID, std::string& error)
{
    return AddComponent(gameObject, classID, nullptr, nullptr, &error);
}

Orvel::Component* AddComponentFromScriptClass(Orvel::GameObject& gameObject, int32_t classID,
                                              ScriptClassHandle scriptClass, std::string* error)
{
    Object* scriptAsset = s_ScriptSupport != nullptr && scriptClass != nullptr
                              ? s_ScriptSupport->findScriptAsset(scriptClass)
                              : nullptr;
    return AddComponent(gameObject, classID, scriptClass, scriptAsset, error);
}

bool CanAddComponent(Orvel::GameObject& gameObject, int32_t classID, ScriptClassHandle scriptClass,
                     ComponentRequestList& plan, ComponentRequestList& inProgress, std::string* error)
{
    if (!CheckAddable(gameObject, classID, inProgress, error))
        return false;
    // Recorded before the requirements are visited, which ends cycles: if A needs B and B needs A,
    // planning B finds A in the list and skips it. The plan is then B, A.
    inProgress.push_back(ComponentRequest{classID, scriptClass});
    for (int32_t requiredID : RequiredComponentClasses(classID))
    {
        if (gameObject.FindComponentOfClass(requiredID) != nullptr ||
            AnyRequestDerivesFrom(inProgress, requiredID))
            continue;
        if (!CheckRequiredClassIsConcrete(gameObject, requiredID, error) ||
            !CanAddComponent(gameObject, requiredID, nullptr, plan, inProgress, error))
            return false;
    }
    if (classID == kScriptComponentClassID &&
        !PlanScriptComponent(gameObject, scriptClass, plan, inProgress, error))
        return false;
    // Added after its requirements, so the plan can be carried out front to back and the class
    // asked for comes last. After a refusal both lists may hold partial entries and must be
    // discarded.
    plan.push_back(ComponentRequest{classID, scriptClass});
    return true;
}

bool CheckRequiredClassIsConcrete(Orvel::GameObject& gameObject, int32_t classID, std::string* error)
{
    const ClassInfo* info = Object::ClassIDToClassInfo(classID);
    if (info == nullptr || !info->isAbstract)
        return true;
    // The derived classes are gathered only when the caller wants the message, which offers them
    // as a choice such as 'A' or 'B'.
    if (error != nullptr)
    {
        dynamic_array<int32_t> concrete(kMemTempAlloc);
        Object::CollectDerivedClassIDs(classID, concrete, true);
        std::string names;
        for (int32_t derived : concrete)
        {
            if (!names.empty())
                names += " or ";
            names += std::string("'") + Object::ClassNameOfID(derived) + "'";
        }
        *error = Format(
            "Adding component failed. Add required component of type %s to the game object '%s' first.",
            names.c_str(), gameObject.GetName());
    }
    return false;
}

Orvel::Component* AddComponentWithRequirements(Orvel::GameObject& gameObject, int32_t classID,
                                               ScriptClassHandle scriptClass, std::string* error)
{
    ComponentRequestList plan(kMemTempAlloc);
    ComponentRequestList inProgress(kMemTempAlloc);
    if (!CanAddComponent(gameObject, classID, scriptClass, plan, inProgress, error) || plan.empty())
        return nullptr;
    Orvel::Component* component = nullptr;
    // One failed request does not stop the rest. The last request is the class asked for, so the
    // result speaks for that class alone: a failed prerequisite can leave its text in error even
    // when a component is returned.
    for (const ComponentRequest& request : plan)
    {
        // AddComponent overwrites its error text, so each request gets its own string and the
        // texts are joined behind whatever error already held.
        std::string own;
        component = AddComponentFromScriptClass(gameObject, request.classID, request.scriptClass, &own);
        if (error != nullptr && !own.empty())
            *error += own;
    }
    return component;
}

Orvel::Component* AddComponentByName(Orvel::GameObject& gameObject, const char* className, std::string* error)
{
    constexpr const char kNamespace[] = "OrvelEngine.";
    // sizeof counts the terminating zero, so 12 characters are compared and skipped:
    // 'OrvelEngine.Transform' becomes 'Transform'. className must not be null.
    if (std::strncmp(className, kNamespace, sizeof(kNamespace) - 1) == 0)
        className += sizeof(kNamespace) - 1;
    const int32_t classID = Object::ClassIDOfName(className);
    // Native components win over scripts of the same name; the script lookup below also receives
    // the name without the prefix.
    if (classID >= 0 && IsDerivedFromClassID(classID, Orvel::Component::kClassID))
        return AddComponentWithRequirements(gameObject, classID, nullptr, error);
    if (s_ScriptSupport != nullptr)
    {
        if (ScriptClassHandle scriptClass = s_ScriptSupport->findScriptClassByName(className))
            return AddComponentWithRequirements(gameObject, kScriptComponentClassID, scriptClass, error);
    }
    // A negative ID means that no class has this name; a known class that is not a component gets
    // the second text.
    SetError(error, Format(classID < 0 ? "Can't add component because class '%s' doesn't exist!"
                                       : "Can't add component because '%s' is not derived from Component.",
                           className));
    return nullptr;
}

void SetupNewGameObject(Orvel::GameObject& gameObject, const char* name)
{
    // The same steps as in CreateGameObjectAs, for a game object the caller has already produced.
    // The name is set before AfterLoad and Activate, so both run with it in place.
    gameObject.Reset();
    gameObject.SetName(name);
    gameObject.AfterLoad(kCreatedFromCodeMode);
    gameObject.Activate();
}

Orvel::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                                 std::initializer_list<const char*> classNames)
{
    return CreateGameObjectAs(name, activate, &hideFlags, classNames);
}

Orvel::GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> classNames)
{
    return CreateGameObjectAs(name, true, nullptr, classNames);
}

Orvel::GameObject* CreateGameObjectWithTransform(const char* name)
{
    // Only null selects the default name; an empty one is kept.
    return CreateGameObject(name != nullptr ? name : "New Game Object", {"Transform"});
}
