#pragma once

#include "Scripts/EngineAPI/Core/Object.h"

namespace OrvelEngine
{
class Component;
class Transform;

// How a by-name message treats a game object without a receiver; every
// outcome is the same today, the value is carried for the managed signature.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// A scene object: its components, layer, tag, activity and messages.
class GameObject : public Object
{
    CALVEX_CLASS(GameObject, Object);
    // A new active game object with a transform; no name gives "New Game
    // Object", an empty one stays empty.
    void Ctor();
    void Ctor(calvex::Ref<calvex::String> name);
    static void Internal_CreateGameObject(calvex::Ref<GameObject> self, calvex::Ref<calvex::String> name);

    calvex::Ref<Transform> get_transform();
    calvex::Ref<GameObject> get_gameObject() { return calvex::Ref<GameObject>(this); }
    int32_t get_layer();
    // Layers outside 0 to 31 are logged and leave the layer unchanged.
    void set_layer(int32_t layer);
    void SetActive(bool active);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    // OrvelException for a tag ID without a name, a null or unknown tag name.
    calvex::Ref<calvex::String> get_tag();
    void set_tag(calvex::Ref<calvex::String> tag);
    // An active game object by a "/"-separated path of names from the scene roots, or null.
    static calvex::Ref<GameObject> Find(calvex::Ref<calvex::String> path);
    // Changes made to any game object's component list so far (added, removed, moved): a library that
    // keeps an object's components reuses them while this stays the same.
    static uint32_t Internal_GetComponentListChangeCount();
    // Moves whenever the count above does or any behaviour becomes active and enabled or stops being
    // so: one call tells a library that its kept components and their active states are all current.
    static uint32_t Internal_GetComponentStateChangeCount();

    // The first component of the type: engine class, script class or interface.
    calvex::Ref<Component> GetComponent(calvex::Ref<calvex::MObject> type);
    template <class T> calvex::Ref<T> GetComponent()
    {
        return calvex::Ref<T>(static_cast<T*>(GetComponentFastPath<T>()));
    }
    // Children are entered when active unless inactive ones are included.
    calvex::Ref<Component> GetComponentInChildren(calvex::Ref<calvex::MObject> type, bool includeInactive);
    calvex::Ref<Component> GetComponentInChildren(calvex::Ref<calvex::MObject> type);
    // The object and its parents, each while active in the hierarchy.
    calvex::Ref<Component> GetComponentInParent(calvex::Ref<calvex::MObject> type);
    // The object's own components, whatever its activity.
    ArrayOf<Component> GetComponents(calvex::Ref<calvex::MObject> type);
    ArrayOf<Component> GetComponentsInChildren(calvex::Ref<calvex::MObject> type, bool includeInactive);
    ArrayOf<Component> GetComponentsInParent(calvex::Ref<calvex::MObject> type, bool includeInactive);
    // With a list the matches are written into it (count set, version
    // incremented) and the answer is null; else a new array.
    calvex::Ref<calvex::ArrayBase> GetComponentsInternal(calvex::Ref<calvex::MObject> type,
                                                         bool typeAsElementClass, bool recursive,
                                                         bool includeInactive, bool parents,
                                                         calvex::Ref<calvex::MObject> list);

    template <class T> calvex::Ref<T> GetComponentInChildren(bool includeInactive = false)
    {
        return calvex::Ref<T>(CheckedCast<T>(GetComponentInChildren(TypeOf<T>(), includeInactive).Get()));
    }
    template <class T> ArrayOf<T> GetComponents()
    {
        return CastArray<T>(GetComponentsInternal(TypeOf<T>(), true, false, true, false, {}));
    }
    template <class T> void GetComponents(const ListOf<T>& results)
    {
        GetComponentsInternal(TypeOf<T>(), false, false, true, false,
                              calvex::Ref<calvex::MObject>(results.Get()));
    }
    template <class T> ArrayOf<T> GetComponentsInChildren(bool includeInactive = false)
    {
        return CastArray<T>(GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, {}));
    }
    template <class T> void GetComponentsInChildren(bool includeInactive, const ListOf<T>& results)
    {
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false,
                              calvex::Ref<calvex::MObject>(results.Get()));
    }
    template <class T> ArrayOf<T> GetComponentsInParent(bool includeInactive = false)
    {
        return CastArray<T>(GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, true, {}));
    }
    template <class T> void GetComponentsInParent(bool includeInactive, const ListOf<T>& results)
    {
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, true,
                              calvex::Ref<calvex::MObject>(results.Get()));
    }

    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                     SendMessageOptions options);
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void SendMessage(calvex::Ref<calvex::String> name, SendMessageOptions options);
    void SendMessage(calvex::Ref<calvex::String> name);
    // A new component of an engine or script component class, added by the
    // component rules (required components first), or null with the refusal
    // logged against the game object.
    calvex::Ref<Component> AddComponent(calvex::Ref<calvex::MObject> type);
    // The same for T; null also when the new component is not a T.
    template <class T> calvex::Ref<T> AddComponent();

private:
    template <class T> calvex::MObject* GetComponentFastPath();
    calvex::MObject* GetComponentFastPath(calvex::MObject* type, void* resultEnd);
};

// The generic lookups' result record: the native side fills the slot
// through the address one past it, even when the lookup raises.
struct FastPathResult
{
    calvex::MObject* slot = nullptr;
    void* End() { return &slot + 1; }
};

template <class T> calvex::MObject* GameObject::GetComponentFastPath()
{
    FastPathResult result;
    GetComponentFastPath(calvex::TypeObjectOf(calvex::ClassOf<T>()), result.End());
    return result.slot;
}
} // namespace OrvelEngine
