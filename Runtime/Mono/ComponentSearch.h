#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingBridge.h"

#include <cstdint>

namespace Orvel
{
class Component;
class GameObject;
struct ComponentEntry;
} // namespace Orvel

// What a component search looks for: an engine class (and everything derived
// from it), a script class (and its subclasses), or an interface that a
// component's managed class implements. A class ID outside the class table,
// the message parameter codes included, matches no component.
struct ComponentSearchKey
{
    enum Kind : uint8_t
    {
        kByClassID,
        kByScriptClass,
        kByInterface,
    };
    Kind kind = kByClassID;
    int32_t classID = -1;
    ScriptingClassPtr scriptingClass = nullptr;

    bool Matches(const Orvel::ComponentEntry& entry) const;
};

enum ComponentSearchDirection : int32_t
{
    kSearchDown = 0, // the children, depth first
    kSearchUp = 1,   // the parents, up to the root
};

// Without recursion only the game object itself is searched, whatever its
// activity. Upwards, each object of the chain counts only while active in
// the hierarchy unless inactive ones are included; downwards, the start
// object always counts and a child is entered when its own active flag is set
// or inactive ones are included. Components are tested in list order.
Orvel::Component* FindFirstComponent(Orvel::GameObject& gameObject, const ComponentSearchKey& key,
                                     bool recursive, bool includeInactive,
                                     ComponentSearchDirection direction);
// Appends every match in search order; answers whether there was one.
bool CollectComponents(Orvel::GameObject& gameObject, const ComponentSearchKey& key, bool recursive,
                       bool includeInactive, ComponentSearchDirection direction,
                       dynamic_array<Orvel::Component*>& output);

// The key of a System.Type: an engine class when the scripting manager maps
// its class to one, an interface (or generic parameter), else a script class.
ComponentSearchKey MakeComponentSearchKey(ScriptingObjectPtr systemType);

// A search as a script asks for it. Without a result list the answer is the
// first match (first only) or a new array of the matches; with one, the
// matches are written into the list and the answer is null. A null type
// raises ArgumentException "Type cannot be null.".
struct ComponentSearchRequest
{
    Orvel::GameObject* gameObject = nullptr;
    ScriptingObjectPtr type = nullptr;
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool firstOnly = true;
    bool includeInactive = true;
    ComponentSearchDirection direction = kSearchDown;
    bool typeAsElementClass = true;
};
ScriptingObjectPtr FindComponentsForScript(const ComponentSearchRequest& request);
// GetComponent(type) on one game object: the first engine component of a mapped class, else the search.
ScriptingObjectPtr GetComponentForScriptType(Orvel::GameObject& gameObject, ScriptingObjectPtr systemType);
// A component by class name: an engine component class (derived classes
// count) first, then a script class, by its name or its full name, among the
// behaviours' classes and their parents. Null when nothing matches.
Orvel::Component* GetComponentByTypeName(Orvel::GameObject& gameObject, const char* name);
