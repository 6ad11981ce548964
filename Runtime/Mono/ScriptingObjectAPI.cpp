/*
 * Links native objects to managed wrappers, searches managed classes and methods, delivers script
 * messages and carries out the create, destroy and find calls of scripts. Wrapper requests meet in
 * GetOrCreateScriptingObject, which returns the linked wrapper or makes one and links it under the
 * registry lock. Broadcast and upward messages both go through SendScriptMessageToGameObject.
 * Since a handler can destroy objects, these functions remember instance IDs and look them up
 * again before touching an object after a call. Scriptable objects are MonoBehaviours without a
 * game object, made by CreateScriptObject.
 */
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/Transform.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// These four carry the same values as ScriptingMethodSearchFlags and are passed through the
// manager's memo as plain integers, so both sets have to stay equal.
constexpr int32_t kSearchInstanceOnly = 1;
constexpr int32_t kSearchStaticOnly = 2;
constexpr int32_t kSearchParameterless = 4;
constexpr int32_t kSearchThisClassOnly = 8;
constexpr uint32_t kHideAndDontSave = 4;

bool PassesFlags(ScriptingMethodPtr method, int32_t flags)
{
    const bool instance = IsScriptingMethodInstance(method);
    if ((flags & kSearchInstanceOnly) != 0 && !instance)
        return false;
    if ((flags & kSearchStaticOnly) != 0 && instance)
        return false;
    // The this-class-only bit is not looked at here; it steers the parent walk in
    // FindScriptingMethodWithFlags.
    return (flags & kSearchParameterless) == 0 || GetScriptingMethodParamCount(method) == 0;
}

bool InstanceIDExistsNow(int32_t instanceID)
{
    // Compares by ID because a stored pointer may already dangle. Without a map, the object counts
    // as gone.
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr && map->FindObject(instanceID) != nullptr;
}

// A new script object without a game object, its class or script bound by bind.
template <typename Bind> ScriptingObjectPtr CreateScriptObject(Bind bind)
{
    // The order matters: the object has its instance ID before bind gives it a class, and is bound
    // before ResetAndAfterLoad runs on it. The instance is read last.
    auto* behaviour = static_cast<MonoBehaviour*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoBehaviour>(kMemBaseObject, kCreationModeNormal)));
    bind(*behaviour);
    ResetAndAfterLoad(*behaviour, true);
    return behaviour->GetInstance();
}

} // namespace

ScriptingObjectPtr GetOrCreateScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr cached = (object->GetCachedScriptingObject()))
        return cached;
    // The managed object of a MonoBehaviour is an instance of its script class, which the class ID
    // alone cannot tell. It comes from binding the script, so none is made here.
    if (object->GetClassID() == MonoBehaviour::kClassID)
        return nullptr;
    ScriptingObjectPtr created = InstantiateScriptingObjectForClassID(object->GetClassID());
    // The linked result is returned, not created, since another thread may have linked its own
    // wrapper in the meantime.
    return created != nullptr ? LinkScriptingObjectToNative(created, object) : nullptr;
}

ScriptingObjectPtr LinkScriptingObjectToNative(ScriptingObjectPtr object, Object* native)
{
    LockObjectRegistry();
    // Checked again under the lock, because the caller's earlier check was made outside it. If a
    // wrapper is already linked, the one passed in is left unlinked and callers must use the
    // returned one.
    ScriptingObjectPtr result = (native->GetCachedScriptingObject());
    if (result == nullptr)
    {
        // The native pointer and the ID are written before the bind, so the wrapper is complete by
        // the time GetCachedScriptingObject can hand it out.
        SetCachedPtrOnScriptingObject(object, native);
        SetInstanceIDOnScriptingObject(object, native->GetInstanceID());
        native->BindScriptingObject((object));
        result = object;
    }
    UnlockObjectRegistry();
    return result;
}

ScriptingObjectPtr ScriptingObjectFromInstanceID(int32_t instanceID)
{
    // ID 0 means no object and is answered without a lookup; an ID that resolves to nothing gives
    // null through GetOrCreateScriptingObject.
    return instanceID != 0 ? GetOrCreateScriptingObject(DereferenceInstanceID(instanceID)) : nullptr;
}

ScriptingObjectPtr GetOrCreateTrackedScriptingObject(TrackedScriptingRecord* record, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    // A word that cannot be a handle (a corrupted record) names no wrapper.
    const uint64_t stored = record->gcHandle;
    // A plain cast would keep the low 32 bits, so a stored 0x100000005 would become handle 5 and
    // reach an unrelated object. Such words are treated as 0 instead.
    const ScriptingGCHandle handle = stored <= UINT32_MAX ? static_cast<ScriptingGCHandle>(stored) : 0;
    if (ScriptingObjectPtr existing = GetScriptingGCHandleTarget(handle))
        return existing;
    // The old target is gone at this point. The handle is freed and the record zeroed before any
    // early return, so that no later call frees it a second time.
    FreeScriptingGCHandle(handle);
    record->gcHandle = 0;
    constexpr int32_t kRecordFieldEnd = static_cast<int32_t>(calvex::kObjectHeaderSize + sizeof(void*));
    // The record's address goes into the first pointer-sized field after the header. With a
    // 16-byte header and 8-byte pointers an instance needs at least 24 bytes, or the write would
    // run past its end.
    if (klass == nullptr || GetScriptingClassInstanceSize(klass) < kRecordFieldEnd)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    record->gcHandle = NewScriptingGCHandle(object);
    void* address = record;
    // Copies the address itself, not the record, so klass has to keep its first field for this
    // pointer.
    std::memcpy(reinterpret_cast<uint8_t*>(object) + calvex::kObjectHeaderSize, &address, sizeof(address));
    return object;
}

ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                       const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    // The count of -1 accepts any overload, so the first one found under that name is returned.
    return klass != nullptr ? GetScriptingMethodByName(klass, methodName, -1) : ScriptingMethodPtr{};
}

ScriptingArrayPtr CreateScriptingObjectArray(Object* const* objects, int32_t count,
                                             ScriptingClassPtr elementClass)
{
    ScriptingArrayPtr array = NewScriptingArray(elementClass, sizeof(ScriptingObjectPtr), count);
    // Positions are kept: an object that has no wrapper leaves null in its slot instead of
    // shortening the array.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElementRef(array, static_cast<uint32_t>(i), GetOrCreateScriptingObject(objects[i]));
    return array;
}

int32_t GetClassIDOfScriptingClass(ScriptingClassPtr klass)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    int32_t result = -1;
    // The walk starts at klass and ends where a class no longer derives from the engine's Object.
    // A class outside that hierarchy never enters the loop and gives -1.
    for (ScriptingClassPtr current = klass;
         current != nullptr && ScriptingClassIsSubclassOf(current, engine.object);
         current = GetScriptingParentClass(current))
    {
        const char* name = GetScriptingClassName(current);
        // Scriptable objects are backed by MonoBehaviour on the native side, so this class takes
        // its ID.
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(GetScriptingClassNamespace(current), "OrvelEngine") == 0)
            name = "MonoBehaviour";
        const int32_t id = Object::ClassIDOfName(name);
        // A matching name is not enough, since a script may be named like an engine class. For a
        // script class called Transform the ID is found but is not derived from MonoBehaviour, so
        // the sides disagree, the result is -1 and the walk goes on to the parent.
        const bool script = ScriptingClassIsSubclassOf(current, engine.monoBehaviour) ||
                            ScriptingClassIsSubclassOf(current, engine.scriptableObject);
        result = id;
        if (Object::ClassIDToClassInfo(id) != nullptr)
            result = IsDerivedFromClassID(id, MonoBehaviour::kClassID) == script ? id : -1;
        // Only IDs within the derivation table end the walk; others send it on to the parent
        // class.
        if (result >= 0 && result < gClassDerivationWidth)
            return result;
    }
    return result;
}

ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t flags)
{
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetScriptingParentClass(current))
    {
        // GetScriptingClassMethods appends, so without this the parent's pass would go over the
        // derived class's methods again.
        methods.clear();
        GetScriptingClassMethods(current, methods);
        // Classes are visited from derived to base, so an override is found before the method it
        // replaces. Among overloads the first that passes the flags wins.
        for (ScriptingMethodPtr method : methods)
            if (std::strcmp(GetScriptingMethodName(method), name) == 0 && PassesFlags(method, flags))
                return method;
        if ((flags & kSearchThisClassOnly) != 0)
            break;
    }
    return ScriptingMethodPtr{};
}

ScriptingMethodPtr FindScriptingMethodInHierarchy(const char* name, ScriptingClassPtr klass,
                                                  ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetScriptingParentClass(current))
    {
        // stopClass itself is not searched, except when the walk starts there. For A deriving from
        // B and B from C, stopping at C searches A and B.
        if (current == stopClass && current != klass)
            break;
        ScriptingMethodPtr method = FindScriptingMethodWithFlags(current, name, kSearchThisClassOnly);
        if (!method.IsNull())
            return method;
    }
    return ScriptingMethodPtr{};
}

ScriptingClassPtr GetFirstNonGenericScriptingClass(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    ScriptingClassPtr current = klass;
    // Both open generic classes and their instances are skipped, so a class Box<int> deriving from
    // Item gives Item. If no such class comes before stopClass, stopClass is returned, or null at
    // the end of the chain.
    while (current != nullptr && current != stopClass &&
           (IsScriptingClassGeneric(current) || IsScriptingClassGenericInstance(current)))
        current = GetScriptingParentClass(current);
    return current;
}

bool SendScriptMessageToGameObject(Orvel::GameObject& gameObject, const char* name,
                                   ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    // Taken before any handler runs, because afterwards gameObject may refer to a destroyed object
    // that can no longer be asked.
    const int32_t instanceID = gameObject.GetInstanceID();
    ScriptingManager* manager = GetScriptingManagerIfExists();
    bool called = false;
    // A handler may add or destroy components, which moves the list: walk the behaviours found first,
    // each only while it still exists.
    std::vector<std::pair<int32_t, MonoBehaviour*>> behaviours;
    for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
        if (entry.classID == MonoBehaviour::kClassID)
            behaviours.emplace_back(entry.component->GetInstanceID(),
                                    static_cast<MonoBehaviour*>(entry.component));
    for (const auto& [behaviourID, behaviour] : behaviours)
    {
        // The ID is tested first, since the pointer may be used only once the behaviour is known
        // to exist. A behaviour without a managed instance has nothing to call.
        if (!InstanceIDExistsNow(behaviourID) || behaviour->GetInstance() == nullptr)
            continue;
        // Both branches search the class and its parents with the same flag; the manager only adds
        // its memo of earlier results, misses included.
        const ScriptingMethodPtr method =
            manager != nullptr
                ? manager->FindMethodByName(behaviour->GetClass(), name, kSearchInstanceOnly)
                : FindScriptingMethodWithFlags(behaviour->GetClass(), name, kSearchInstanceOnly);
        if (method.IsNull())
            continue;
        behaviour->InvokeMethodOrCoroutine(method, argument);
        // The handler may have destroyed the game object. The remaining behaviours are then left
        // out, and the answer is true because one handler did run.
        if (!InstanceIDExistsNow(instanceID))
            return true;
        called = true;
    }
    return called;
}

bool BroadcastScriptMessageToGameObject(Orvel::GameObject& gameObject, const char* name,
                                        ScriptingObjectPtr argument)
{
    const int32_t instanceID = gameObject.GetInstanceID();
    // The object gets the message before its children, so handlers run from the top of the tree
    // downwards.
    bool called = SendScriptMessageToGameObject(gameObject, name, argument);
    // Must come before GetTransform, which would otherwise be called on an object that a handler
    // destroyed.
    if (!InstanceIDExistsNow(instanceID))
        return called;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return called;
    // The IDs are collected before any child is messaged, since a handler may change the child
    // list. A child added meanwhile is not reached, while one moved elsewhere still is.
    dynamic_array<int32_t> children(kMemTempAlloc);
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (Orvel::GameObject* child = transform->GetChild(i).GetGameObject())
            children.push_back(child->GetInstanceID());
    for (int32_t childID : children)
    {
        InstanceIDMap* map = GetInstanceIDMap();
        Object* child = map != nullptr ? map->FindObject(childID) : nullptr;
        // Unlike a short-circuiting or, the compound assignment makes the call each time, so later
        // children get the message even after an earlier one has handled it.
        if (child != nullptr)
            called |=
                BroadcastScriptMessageToGameObject(*static_cast<Orvel::GameObject*>(child), name, argument);
    }
    return called;
}

bool SendScriptMessageUpwards(Orvel::GameObject& gameObject, const char* name, ScriptingObjectPtr argument)
{
    bool called = false;
    Orvel::GameObject* current = &gameObject;
    while (current != nullptr)
    {
        const int32_t instanceID = current->GetInstanceID();
        called |= SendScriptMessageToGameObject(*current, name, argument);
        // A destroyed object can no longer lead to its parent, so the climb ends here with the
        // result so far.
        if (!InstanceIDExistsNow(instanceID))
            break;
        Transform* transform = current->GetTransform();
        // The parent is read after the handlers have run, so a handler that moves the object
        // changes where the message goes next.
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObject() : nullptr;
    }
    return called;
}

namespace
{
void DisableBehaviours(Orvel::GameObject& gameObject)
{
    for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
    {
        // The class ID is tested before the cast, as the list also holds components that are not
        // behaviours and have no enabled state.
        if (IsDerivedFromClassID(entry.classID, Behaviour::kClassID))
            static_cast<Behaviour*>(entry.component)->SetEnabled(false);
    }
}
} // namespace

void DestroyObjectFromScript(int32_t instanceID, float delay)
{
    if (!IsPlayModeActive())
    {
        ORVEL_LOG_ERROR(
            "Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice "
            "if you really want to destroy something in edit mode. Since this will destroy objects "
            "permanently.");
        return;
    }
    Object* object = DereferenceInstanceID(instanceID);
    // An object that is already gone is ignored, so asking twice does no harm.
    if (object == nullptr)
        return;
    // Without a delay the behaviours are switched off before the object is handed to
    // DestroyObjectDelayed. With a positive delay they stay enabled for now. A negative delay
    // counts as none.
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom(Behaviour::kClassID))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->GetClassID() == Orvel::GameObject::kClassID)
        {
            auto& gameObject = static_cast<Orvel::GameObject&>(*object);
            DisableBehaviours(gameObject);
            if (Transform* transform = gameObject.GetTransform())
                for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Orvel::GameObject* child = transform->GetChild(i).GetGameObject())
                        DisableBehaviours(*child);
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScript(Object* object, bool)
{
    DestroyObjectImmediate(object, false);
}

ScriptingObjectPtr CreateScriptableObjectInstanceFromName(const char* className)
{
    ScriptingManager* manager = GetScriptingManagerIfExists();
    // A missing manager is treated like an unknown name, so both end in the same error and null.
    MonoScript* script = manager != nullptr ? manager->FindRuntimeScriptByName(className) : nullptr;
    if (script == nullptr)
    {
        ORVEL_LOG_ERROR(
            Format("Instance of %s couldn't be created because there is no script with that name.", className)
                .c_str());
        return nullptr;
    }
    // The new object gets no game object, so scripts of another kind are turned down here.
    if (script->GetScriptKind() != kScriptKindScriptableObject)
    {
        ORVEL_LOG_ERROR(
            Format("Instance of %s couldn't be created. The the script class needs to derive from "
                   "ScriptableObject.",
                   className)
                .c_str());
        return nullptr;
    }
    // The ID is enough for the binding, because SetScript takes a PPtr.
    const int32_t scriptID = script->GetInstanceID();
    return CreateScriptObject([scriptID](MonoBehaviour& behaviour)
                              { behaviour.SetScript(PPtr<MonoScript>(scriptID)); });
}

ScriptingObjectPtr CreateScriptableObjectInstanceFromType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    // Binds by class instead of by script asset, so this works without a registered runtime
    // script. The null says that no managed object exists yet.
    return CreateScriptObject([klass](MonoBehaviour& behaviour)
                              { behaviour.CreateInstanceForClass(klass, nullptr); });
}

void CreateScriptableObjectForNewObject(ScriptingObjectPtr object)
{
    // An object with a nonzero ID already has its native side. Only one constructed directly by a
    // script goes on, and it must not be bound twice.
    if (object == nullptr || GetInstanceIDFromScriptingObject(object) != 0)
        return;
    ScriptingClassPtr klass = GetScriptingClassOfObject(object);
    const char* nameSpace = GetScriptingClassNamespace(klass);
    const char* name = GetScriptingClassName(klass);
    LogString(
        Format(
            "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
            nameSpace, nameSpace[0] != '\0' ? "." : "", name, name)
            .c_str(),
        0, "", __LINE__, kLogModeWarning, 0, 0, nullptr);
    // Passes the object already constructed, so the new behaviour is bound to it. The result is
    // dropped because the caller holds that object.
    CreateScriptObject([klass, object](MonoBehaviour& behaviour)
                       { behaviour.CreateInstanceForClass(klass, object); });
}

ScriptingArrayPtr FindObjectsOfTypeForScript(ScriptingObjectPtr systemType, int32_t mode)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ORVEL_LOG_ERROR("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // For a script class this is the ID of an engine base such as MonoBehaviour, so the native
    // search below is broader than the request and is narrowed by the managed class check at the
    // end of the loop.
    const int32_t classID = GetClassIDOfScriptingClass(klass);
    // Also catches -1, the answer for a class that does not derive from the engine's Object.
    if (Object::ClassIDToClassInfo(classID) == nullptr)
    {
        ORVEL_LOG_ERROR(
            (std::string("FindAllObjectsOfType: The type has to be derived from OrvelEngine.Object. "
                         "Type is ") +
             GetScriptingClassName(klass) + ".")
                .c_str());
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(classID, objects, true);
    dynamic_array<Object*> kept(kMemTempAlloc);
    for (Object* object : objects)
    {
        // Only mode 2 reports objects that carry this hide flag.
        if (mode != 2 && (object->GetHideFlags() & kHideAndDontSave) != 0)
            continue;
        // Mode 1 further limits the result to objects that are not persistent and, where they
        // belong to a game object, are active in the hierarchy.
        if (mode == 1)
        {
            if (object->IsPersistent())
                continue;
            if (object->GetClassID() == Orvel::GameObject::kClassID)
            {
                if (!static_cast<Orvel::GameObject*>(object)->IsActiveInHierarchy())
                    continue;
            }
            else if (object->IsDerivedFrom(Orvel::Component::kClassID))
            {
                // A scriptable object is a MonoBehaviour without an owner; without this exception
                // the owner test below would drop it.
                const bool scriptable = object->GetClassID() == MonoBehaviour::kClassID &&
                                        static_cast<MonoBehaviour*>(object)->GetScriptKind() == 1;
                Orvel::GameObject* owner = static_cast<Orvel::Component*>(object)->GetGameObject();
                if (!scriptable && (owner == nullptr || !owner->IsActiveInHierarchy()))
                    continue;
            }
        }
        // This may create a wrapper, so it runs after the native filters. Objects that cannot have
        // one, such as a MonoBehaviour without an instance, are left out.
        ScriptingObjectPtr managed = GetOrCreateScriptingObject(object);
        if (managed != nullptr && ScriptingClassIsSubclassOf(GetScriptingClassOfObject(managed), klass))
            kept.push_back(object);
    }
    return CreateScriptingObjectArray(kept.data(), static_cast<int32_t>(kept.size()), klass);
}

ScriptingObjectPtr GetComponentByScriptTypeName(Orvel::GameObject& gameObject, const char* typeName)
{
    const int32_t classID = Object::ClassIDOfName(typeName);
    // Engine component names take precedence over scripts. Once the name matches one, the answer
    // is final, even when the game object has no such component and the result is null.
    if (classID >= 0 && IsDerivedFromClassID(classID, Orvel::Component::kClassID))
        return GetOrCreateScriptingObject(gameObject.FindComponentOfClass(classID));
    ScriptingClassPtr klass = nullptr;
    ScriptingManager* manager = GetScriptingManagerIfExists();
    // The registered scripts are searched by class name. Only if none matches are the attached
    // behaviours compared by full class name, which also finds classes without a registered
    // script.
    if (MonoScript* script = manager != nullptr ? manager->FindRuntimeScriptByName(typeName) : nullptr)
        klass = script->GetClass();
    else if (typeName[0] != '\0')
    {
        for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
        {
            auto* behaviour = static_cast<MonoBehaviour*>(entry.component);
            // The ID test stands first so that the pointer cast above is not used for components
            // of another class. The loop does not stop at a match, so the last one decides.
            if (entry.classID == MonoBehaviour::kClassID &&
                behaviour->GetScriptFullClassName().view() == typeName)
                klass = behaviour->GetClass();
        }
    }
    if (klass == nullptr)
        return nullptr;
    for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
    {
        if (entry.classID != MonoBehaviour::kClassID)
            continue;
        ScriptingObjectPtr instance = static_cast<MonoBehaviour*>(entry.component)->GetInstance();
        // Instances of derived classes count as well, and the first match in component order is
        // returned.
        if (instance != nullptr && ScriptingClassIsSubclassOf(GetScriptingClassOfObject(instance), klass))
            return instance;
    }
    return nullptr;
}
