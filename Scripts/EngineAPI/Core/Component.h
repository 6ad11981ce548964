/*
 * Gives script components the lookup and messaging calls of their game object. The templated
 * lookups either turn T into a type object for an untyped overload or hand over to GameObject's
 * own templates. GetComponent<T> takes a separate route: a small result buffer on the stack
 * receives the match through a pointer, so no array or list is made. GameObject::AddComponent<T>
 * has its body here because its cast down from Component needs that class to be complete.
 */
#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"

namespace OrvelEngine
{
// Messages and lookups act on the component's game object.
class Component : public Object
{
    CALVEX_CLASS(Component, Object);
    calvex::Ref<Transform> get_transform();
    calvex::Ref<GameObject> get_gameObject();
    calvex::Ref<Component> GetComponent(calvex::Ref<calvex::MObject> type);
    // An engine component class by name first, then a script class by its name or full name.
    calvex::Ref<Component> GetComponent(calvex::Ref<calvex::String> typeName);
    template <class T> calvex::Ref<T> GetComponent()
    {
        // The cast checks nothing at run time: it relies on the lookup having been made with T's
        // own type object. It also needs T to derive from MObject, or the call does not compile.
        return calvex::Ref<T>(static_cast<T*>(GetComponentFastPath<T>()));
    }
    calvex::Ref<Component> GetComponentInChildren(calvex::Ref<calvex::MObject> type, bool includeInactive);
    calvex::Ref<Component> GetComponentInChildren(calvex::Ref<calvex::MObject> type);
    calvex::Ref<Component> GetComponentInParent(calvex::Ref<calvex::MObject> type);
    ArrayOf<Component> GetComponents(calvex::Ref<calvex::MObject> type);
    void GetComponents(calvex::Ref<calvex::MObject> type, calvex::Ref<calvex::MObject> results);
    ArrayOf<Component> GetComponentsInChildren(calvex::Ref<calvex::MObject> type, bool includeInactive);
    ArrayOf<Component> GetComponentsInChildren(calvex::Ref<calvex::MObject> type);
    ArrayOf<Component> GetComponentsInParent(calvex::Ref<calvex::MObject> type, bool includeInactive);
    ArrayOf<Component> GetComponentsInParent(calvex::Ref<calvex::MObject> type);
    // The matches written into the list; the answer is always null.
    calvex::Ref<calvex::MObject> GetComponentsForListInternal(calvex::Ref<calvex::MObject> type,
                                                              calvex::Ref<calvex::MObject> results);

    template <class T> calvex::Ref<T> GetComponentInChildren(bool includeInactive = false)
    {
        // The search belongs to the game object, so sibling components calling this with the same
        // arguments start from the same place.
        return get_gameObject()->template GetComponentInChildren<T>(includeInactive);
    }
    template <class T> calvex::Ref<T> GetComponentInParent()
    {
        // This lookup uses the untyped overload above instead of GameObject's template, so the
        // result arrives as a Component and has to be cast to T here.
        return calvex::Ref<T>(CheckedCast<T>(GetComponentInParent(TypeOf<T>()).Get()));
    }
    template <class T> ArrayOf<T> GetComponents() { return get_gameObject()->template GetComponents<T>(); }
    template <class T> void GetComponents(const ListOf<T>& results)
    {
        // The list travels as a plain object and is filled in place. The caller's own list
        // therefore holds the matches, and the returned null is dropped.
        GetComponentsForListInternal(TypeOf<T>(), calvex::Ref<calvex::MObject>(results.Get()));
    }
    template <class T> ArrayOf<T> GetComponentsInChildren(bool includeInactive = false)
    {
        return get_gameObject()->template GetComponentsInChildren<T>(includeInactive);
    }
    template <class T> void GetComponentsInChildren(const ListOf<T>& results)
    {
        // The flag comes first in the overload called here, so the short form is the same as
        // passing false for includeInactive.
        GetComponentsInChildren<T>(false, results);
    }
    template <class T> void GetComponentsInChildren(bool includeInactive, const ListOf<T>& results)
    {
        get_gameObject()->template GetComponentsInChildren<T>(includeInactive, results);
    }
    template <class T> ArrayOf<T> GetComponentsInParent(bool includeInactive = false)
    {
        return get_gameObject()->template GetComponentsInParent<T>(includeInactive);
    }
    template <class T> void GetComponentsInParent(bool includeInactive, const ListOf<T>& results)
    {
        get_gameObject()->template GetComponentsInParent<T>(includeInactive, results);
    }

    calvex::Ref<calvex::String> get_tag();
    void set_tag(calvex::Ref<calvex::String> tag);
    // The tag name is checked first: a null or unknown name raises OrvelException.
    bool CompareTag(calvex::Ref<calvex::String> tag);

    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                     SendMessageOptions options);
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    // An options value in second place selects this overload, so it is taken as the options and
    // not sent as the message's value. The broadcast and upwards families follow the same pattern.
    void SendMessage(calvex::Ref<calvex::String> name, SendMessageOptions options);
    void SendMessage(calvex::Ref<calvex::String> name);
    void BroadcastMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                          SendMessageOptions options);
    void BroadcastMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void BroadcastMessage(calvex::Ref<calvex::String> name, SendMessageOptions options);
    void BroadcastMessage(calvex::Ref<calvex::String> name);
    void SendMessageUpwards(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                            SendMessageOptions options);
    void SendMessageUpwards(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void SendMessageUpwards(calvex::Ref<calvex::String> name, SendMessageOptions options);
    void SendMessageUpwards(calvex::Ref<calvex::String> name);

private:
    // The template form owns the result buffer and calls the untyped form, which answers only
    // through the resultEnd pointer it is given.
    template <class T> calvex::MObject* GetComponentFastPath();
    calvex::MObject* GetComponentFastPath(calvex::MObject* type, void* resultEnd);
};

template <class T> calvex::Ref<T> GameObject::AddComponent()
{
    const calvex::ClassInfo* klass = calvex::ClassOf<T>();
    calvex::Ref<Component> added = AddComponent(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(klass)));
    // The same class record serves for the request and for this test. If the component that comes
    // back is not a T, the caller gets a null reference instead of a wrongly typed pointer.
    return calvex::Ref<T>(calvex::IsInstanceOf(added.Get(), klass) ? static_cast<T*>(added.Get()) : nullptr);
}

template <class T> calvex::MObject* Component::GetComponentFastPath()
{
    FastPathResult result;
    // The buffer lives in this stack frame, so its address is good only during the call, and the
    // slot must be read after the call returns.
    GetComponentFastPath(calvex::TypeObjectOf(calvex::ClassOf<T>()), result.End());
    return result.slot;
}
} // namespace OrvelEngine
