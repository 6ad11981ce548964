/*
 * Finds components on a game object, its children or its parents for engine code and for scripts.
 * A System.Type is first turned into a search key, which settles once whether entries are compared
 * by engine class ID, script class or interface. One walk serves every search: it hands matches to
 * a visitor, whose answer decides whether the walk stops (first match) or goes on (collect all).
 * The script-facing functions then turn the native results into managed objects, an array or the
 * contents of a caller's list.
 */
#include "Runtime/Mono/ComponentSearch.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClassForClassID.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/Transform.h"

namespace
{
using Orvel::Component;
using Orvel::GameObject;

// The visitor answers true to stop the walk.
template <typename Visit>
bool VisitObject(GameObject& gameObject, const ComponentSearchKey& key, Visit& visit)
{
    for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
    {
        // The visitor sees only matching entries; its true travels up through every level of the
        // walk and ends it.
        if (key.Matches(entry) && visit(entry.component))
            return true;
    }
    return false;
}

// Null at the root, or when the object or its parent lacks the needed transform or game object;
// this ends the upward walk.
GameObject* ParentObject(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObject() : nullptr;
}

// Visits the object itself before its children, so a match on a parent comes before matches below
// it. The start object's own active flag is not looked at.
template <typename Visit>
bool VisitDownwards(GameObject& gameObject, const ComponentSearchKey& key, bool includeInactive, Visit& visit)
{
    if (VisitObject(gameObject, key, visit))
        return true;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return false;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        GameObject* child = transform->GetChild(i).GetGameObject();
        // A child that is left out takes its whole subtree with it: an active grandchild below an
        // inactive child is not reached unless inactive objects are included.
        if (child != nullptr && (child->IsActive() || includeInactive) &&
            VisitDownwards(*child, key, includeInactive, visit))
            return true;
    }
    return false;
}

template <typename Visit>
void Search(GameObject& gameObject, const ComponentSearchKey& key, bool recursive, bool includeInactive,
            ComponentSearchDirection direction, Visit& visit)
{
    if (!recursive)
    {
        VisitObject(gameObject, key, visit);
        return;
    }
    if (direction == kSearchDown)
    {
        VisitDownwards(gameObject, key, includeInactive, visit);
        return;
    }
    for (GameObject* current = &gameObject; current != nullptr; current = ParentObject(*current))
    {
        // An inactive object is passed over but the walk goes on to its parent, so an active
        // ancestor above an inactive start object can still match.
        if ((includeInactive || current->IsActiveInHierarchy()) && VisitObject(*current, key, visit))
            return;
    }
}
} // namespace

Component* FindFirstComponent(GameObject& gameObject, const ComponentSearchKey& key, bool recursive,
                              bool includeInactive, ComponentSearchDirection direction)
{
    Component* found = nullptr;
    // Answering true stops the walk at the first match; without a match the result stays null.
    auto visit = [&found](Component* component)
    {
        found = component;
        return true;
    };
    Search(gameObject, key, recursive, includeInactive, direction, visit);
    return found;
}

bool CollectComponents(GameObject& gameObject, const ComponentSearchKey& key, bool recursive,
                       bool includeInactive, ComponentSearchDirection direction,
                       dynamic_array<Component*>& output)
{
    // The output may already hold entries from earlier calls, so success is measured by growth: 3
    // entries before and 5 after means two matches and true, 3 and 3 means false.
    const size_t before = output.size();
    auto visit = [&output](Component* component)
    {
        output.push_back(component);
        return false;
    };
    Search(gameObject, key, recursive, includeInactive, direction, visit);
    return output.size() != before;
}

bool ComponentSearchKey::Matches(const Orvel::ComponentEntry& entry) const
{
    // Compares class IDs alone, without touching the component or any managed class.
    if (kind == kByClassID)
        return IsDerivedFromClassID(entry.classID, classID);
    // The class ID has to be tested before the casts below: only an entry with exactly this ID is
    // treated as a MonoBehaviour.
    const bool script = entry.classID == MonoBehaviour::kClassID;
    if (kind == kByScriptClass)
        return script && ScriptingClassHasParent(
                             static_cast<const MonoBehaviour*>(entry.component)->GetClass(), scriptingClass);
    // A script's managed class comes from the instance, as all scripts share one class ID; for
    // engine components the class ID is enough to find it. An engine class without a managed
    // counterpart gives null and does not match.
    ScriptingClassPtr managed = script ? static_cast<const MonoBehaviour*>(entry.component)->GetClass()
                                       : GetScriptingClassForClassID(entry.classID);
    return managed != nullptr && ScriptingClassIsSubclassOf(managed, scriptingClass);
}

ComponentSearchKey MakeComponentSearchKey(ScriptingObjectPtr systemType)
{
    ComponentSearchKey key;
    key.scriptingClass = GetScriptingClassFromSystemType(systemType);
    ScriptingManager* manager = GetScriptingManagerIfExists();
    // -1 stands for "no engine class", both without a manager and when the manager has no mapping.
    const int32_t classID =
        manager != nullptr ? manager->GetClassIDForScriptingClass(key.scriptingClass) : -1;
    // The engine mapping is tried first because it allows the cheap class ID comparison. A type
    // whose scripting class is null ends up as a script class key.
    if (classID != -1)
    {
        key.kind = ComponentSearchKey::kByClassID;
        key.classID = classID;
    }
    else if (key.scriptingClass != nullptr && IsScriptingClassInterfaceOrGenericParameter(key.scriptingClass))
        key.kind = ComponentSearchKey::kByInterface;
    else
        key.kind = ComponentSearchKey::kByScriptClass;
    return key;
}

namespace
{
// The list's backing array, size and version are its first three fields.
struct ListFields
{
    // A managed reference inside the list object, so FillList replaces it through
    // SetScriptingRefAt and not by plain assignment.
    calvex::ArrayBase* items;
    int32_t size;
    int32_t version;
};

ListFields* ListFieldsOf(ScriptingObjectPtr list)
{
    // The object's fields begin right after its header. This holds only for an object laid out as
    // ListFields describes; the type is not checked here.
    return reinterpret_cast<ListFields*>(reinterpret_cast<uint8_t*>(list) + calvex::kObjectHeaderSize);
}

// Overwrites the list's contents in place instead of appending. The backing array is kept when it
// is long enough and otherwise replaced by one of exactly the needed length.
void FillList(ScriptingObjectPtr list, const dynamic_array<Component*>& found, ScriptingClassPtr elementClass)
{
    ListFields* fields = ListFieldsOf(list);
    const uint32_t count = static_cast<uint32_t>(found.size());
    if (fields->items == nullptr || GetScriptingArrayLength(fields->items) < count)
        calvex::SetScriptingRefAt(reinterpret_cast<calvex::MObject**>(&fields->items),
                                  NewScriptingArray(elementClass, sizeof(ScriptingObjectPtr), count));
    const uint32_t length = GetScriptingArrayLength(fields->items);
    // Runs over the whole array, not just the matches: with 8 slots and 3 matches, slots 0 to 2
    // are filled and 3 to 7 set to null, so that old entries do not keep objects referenced.
    for (uint32_t i = 0; i < length; ++i)
        SetScriptingArrayElementRef(fields->items, i,
                                    i < count ? GetOrCreateScriptingObject(found[i]) : nullptr);
    fields->size = static_cast<int32_t>(count);
    // List enumerators compare this number, so a loop running over the list notices that its
    // contents changed.
    ++fields->version;
}
} // namespace

ScriptingObjectPtr FindComponentsForScript(const ComponentSearchRequest& request)
{
    if (request.type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const ComponentSearchKey key = MakeComponentSearchKey(request.type);
    if (request.firstOnly)
        return GetOrCreateScriptingObject(FindFirstComponent(*request.gameObject, key, request.recursive,
                                                             request.includeInactive, request.direction));
    dynamic_array<Component*> found(kMemTempAlloc);
    // Room for one object's components at once: growing from empty reallocated on every second find.
    if (!request.recursive)
        found.reserve(request.gameObject->GetComponentCount());
    CollectComponents(*request.gameObject, key, request.recursive, request.includeInactive, request.direction,
                      found);
    // Decides the element type of the managed array: the requested type itself or the general
    // component class. For a list it matters only when FillList needs a new backing array.
    ScriptingClassPtr elementClass =
        request.typeAsElementClass ? key.scriptingClass : GetEngineScriptingClasses().component;
    if (request.resultList != nullptr)
    {
        FillList(request.resultList, found, elementClass);
        return nullptr;
    }
    // An array is returned even without matches; it then has length 0.
    return CreateScriptingObjectArray(reinterpret_cast<Object* const*>(found.data()),
                                      static_cast<int32_t>(found.size()), elementClass);
}

// The key is made once: this is the hottest lookup scripts make.
ScriptingObjectPtr GetComponentForScriptType(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const ComponentSearchKey key = MakeComponentSearchKey(systemType);
    // A mapped engine class goes straight to the game object's own lookup; script classes and
    // interfaces need the entry-by-entry search. Inactive objects are included there, so
    // GetComponent works on them too.
    if (key.kind == ComponentSearchKey::kByClassID)
        return GetOrCreateScriptingObject(gameObject.FindComponentOfClass(key.classID));
    return GetOrCreateScriptingObject(FindFirstComponent(gameObject, key, false, true, kSearchDown));
}

namespace
{
bool ClassOrParentIsNamed(ScriptingClassPtr klass, const std::string& name)
{
    // Walks from the class up through its parents, so asking for a base class finds a component of
    // a derived script.
    for (; klass != nullptr; klass = GetScriptingParentClass(klass))
    {
        const std::string shortName = GetScriptingClassName(klass);
        const std::string nameSpace = GetScriptingClassNamespace(klass);
        // A class Player in the namespace Game answers to "Player" and to "Game.Player"; without a
        // namespace only the short name counts.
        if (name == shortName || (!nameSpace.empty() && name == nameSpace + "." + shortName))
            return true;
    }
    return false;
}
} // namespace

Component* GetComponentByTypeName(GameObject& gameObject, const char* name)
{
    const int32_t classID = Object::ClassIDOfName(name);
    // Once the name belongs to an engine component class, that lookup's answer is final and
    // scripts of the same name are not tried. An engine class that is no component falls through
    // to the scripts.
    if (classID != -1 && IsDerivedFromClassID(classID, Component::kClassID))
        return gameObject.FindComponentOfClass(classID);
    for (const Orvel::ComponentEntry& entry : gameObject.GetLoadedComponents())
    {
        if (entry.classID == MonoBehaviour::kClassID &&
            ClassOrParentIsNamed(static_cast<const MonoBehaviour*>(entry.component)->GetClass(), name))
            return entry.component;
    }
    return nullptr;
}
