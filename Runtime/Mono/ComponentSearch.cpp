#include "Runtime/Mono/ComponentSearch.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scene/Transform.h"

namespace
{
using Orvel::Component;
using Orvel::GameObject;

// The visitor answers true to stop the walk.
template <typename Visit>
bool VisitObject(GameObject& gameObject, const ComponentSearchKey& key, Visit& visit)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
        if (key.Matches(entry) && visit(entry.component))
            return true;
    }
    return false;
}

GameObject* ParentObject(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObject() : nullptr;
}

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
        if ((includeInactive || current->IsActiveInHierarchy()) && VisitObject(*current, key, visit))
            return;
    }
}
} // namespace

Component* FindFirstComponent(GameObject& gameObject, const ComponentSearchKey& key, bool recursive,
                              bool includeInactive, ComponentSearchDirection direction)
{
    Component* found = nullptr;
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
    return kind == kByClassID && IsDerivedFromClassID(entry.classID, classID);
}
