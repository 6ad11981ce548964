#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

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
    const void* scriptingClass = nullptr;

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
