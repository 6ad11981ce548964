#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

class MonoBehaviour;
struct Coroutine;

// The managed engine classes scripts build on, in the engine API assembly
// "OrvelEngine.dll". An engine object's wrapper keeps its native object's
// instance ID and address behind the header; calls that need the native
// object raise NullReferenceException once it is gone.
namespace OrvelEngine
{
class GameObject;
class Component;
class Transform;
class Coroutine;

// How a by-name message treats a game object without a receiver; every
// outcome is the same today, the value is carried for the managed signature.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// The six hide-flag bits of a native object.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

class Object : public calvex::EngineObject
{
public:
    // The managed parent is System.Object.
    using Super = calvex::MObject;
    explicit Object(calvex::NoInit tag) noexcept : EngineObject(tag) {}
    static void Reflect(calvex::ClassBuilder<Object>& r);

    int32_t GetInstanceID() const { return m_NativeInstanceID; }
    void* GetNativePointer() const { return m_NativePointer; }
    calvex::Ref<calvex::String> get_name();
    void set_name(calvex::Ref<calvex::String> name);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags flags);
    // "null" once the native object is gone, else the name and the class.
    calvex::Ref<calvex::String> ToString();

    // Equality as scripts see it: a wrapper whose native object is gone
    // equals null; two wrappers are equal when their instance IDs are.
    static bool CompareObjects(const calvex::Ref<Object>& a, const calvex::Ref<Object>& b);
    // Any argument that is not an engine object counts as null.
    bool Equals(calvex::Ref<calvex::MObject> other);
    int32_t GetHashCode() { return m_NativeInstanceID; }
    // NullReferenceException for a null reference.
    static bool HasNativeObject(const calvex::Ref<Object>& object);
    // The truth value of an engine object: bound and alive.
    static bool Exists(const calvex::Ref<Object>& object);
    static bool AreEqual(const calvex::Ref<Object>& a, const calvex::Ref<Object>& b);
    static bool AreNotEqual(const calvex::Ref<Object>& a, const calvex::Ref<Object>& b);
    // Alive in memory, or held by a loaded file; false for 0.
    static bool DoesObjectWithInstanceIDExist(int32_t instanceID);

    // A copy of the object (a game object with its whole hierarchy), woken,
    // named with "(Clone)"; a null original raises ArgumentException.
    static calvex::Ref<Object> CloneSingle(calvex::Ref<Object> original);
    // The same, cast to the original's class (InvalidCastException otherwise).
    template <class T> static calvex::Ref<T> CloneSingle(const calvex::Ref<T>& original)
    {
        calvex::Ref<Object> clone = CloneSingle(calvex::Ref<Object>(original.Get()));
        return calvex::Ref<T>(CheckedCast<T>(clone.Get()));
    }

    // A clone placed at a world position and rotation; a null original raises ArgumentException.
    static calvex::Ref<Object> InstantiateSingle(calvex::Ref<Object> original, Vector3 position,
                                                 Quaternion rotation);

    // Destruction at the end of the frame (after delay seconds); null does nothing.
    static void Destroy(calvex::Ref<Object> object, float delay);
    static void Destroy(calvex::Ref<Object> object);
    static void DestroyObject(calvex::Ref<Object> object, float delay);
    static void DestroyObject(calvex::Ref<Object> object);
    // Keeps a root game object (or a component on one) across single-scene
    // loads; anything else is logged and left alone.
    static void DontDestroyOnLoad(calvex::Ref<Object> object);
    static void DestroyImmediate(calvex::Ref<Object> object, bool allowDestroyingAssets);
    static void DestroyImmediate(calvex::Ref<Object> object);

    // Loaded objects of a type: active scene objects, or everything but
    // hidden objects, assets included. Null (and logged) for a bad type.
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfType(calvex::Ref<calvex::MObject> type);
    static calvex::Ref<calvex::ArrayBase> FindSceneObjectsOfType(calvex::Ref<calvex::MObject> type);
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfTypeIncludingAssets(calvex::Ref<calvex::MObject> type);
    // The first of FindObjectsOfType, null when there is none; a null array
    // (a bad type) raises NullReferenceException.
    static calvex::Ref<Object> FindFirstObjectOfType(calvex::Ref<calvex::MObject> type);
    template <class T> static calvex::Ref<calvex::Array<calvex::Ref<T>>> FindObjectsOfType();
    template <class T> static calvex::Ref<T> FindObjectOfType()
    {
        calvex::Ref<Object> first =
            FindFirstObjectOfType(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>())));
        return calvex::Ref<T>(CheckedCast<T>(first.Get()));
    }

    // ArgumentException with the message when the reference is null (a destroyed object passes).
    static void RequireNonNullArgument(const calvex::Ref<calvex::MObject>& object, const char* message);

protected:
    template <class T> static T* CheckedCast(calvex::MObject* object)
    {
        if (object != nullptr && !calvex::IsInstanceOf(object, calvex::ClassOf<T>()))
            calvex::RaiseInvalidCast(object->GetClass(), calvex::ClassOf<T>());
        return static_cast<T*>(object);
    }
};

template <class T> calvex::Ref<calvex::Array<calvex::Ref<T>>> Object::FindObjectsOfType()
{
    using Found = calvex::Array<calvex::Ref<calvex::MObject>>;
    calvex::Ref<calvex::ArrayBase> all =
        FindObjectsOfType(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>())));
    if (all.IsNull())
        return calvex::Ref<calvex::Array<calvex::Ref<T>>>();
    const Found& found = *static_cast<Found*>(all.Get());
    auto typed = calvex::Array<calvex::Ref<T>>::New(found.Length());
    for (uint32_t i = 0; i < found.Length(); ++i)
        (*typed)[i] = calvex::Ref<T>(CheckedCast<T>(found[i].Get()));
    return typed;
}

template <class T> using ArrayOf = calvex::Ref<calvex::Array<calvex::Ref<T>>>;
template <class T> using ListOf = calvex::Ref<calvex::List<calvex::Ref<T>>>;

template <class T> calvex::Ref<calvex::MObject> TypeOf()
{
    return calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>()));
}

// The lookups' arrays as arrays of T; an array of another class raises InvalidCastException.
template <class T> ArrayOf<T> CastArray(const calvex::Ref<calvex::ArrayBase>& array)
{
    const calvex::ClassInfo* wanted = calvex::ClassOf<calvex::Array<calvex::Ref<T>>>();
    if (!array.IsNull() && !calvex::IsInstanceOf(array.Get(), wanted))
        calvex::RaiseInvalidCast(array->GetClass(), wanted);
    return ArrayOf<T>(static_cast<calvex::Array<calvex::Ref<T>>*>(array.Get()));
}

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
        return get_gameObject()->template GetComponentInChildren<T>(includeInactive);
    }
    template <class T> calvex::Ref<T> GetComponentInParent()
    {
        return calvex::Ref<T>(CheckedCast<T>(GetComponentInParent(TypeOf<T>()).Get()));
    }
    template <class T> ArrayOf<T> GetComponents() { return get_gameObject()->template GetComponents<T>(); }
    template <class T> void GetComponents(const ListOf<T>& results)
    {
        GetComponentsForListInternal(TypeOf<T>(), calvex::Ref<calvex::MObject>(results.Get()));
    }
    template <class T> ArrayOf<T> GetComponentsInChildren(bool includeInactive = false)
    {
        return get_gameObject()->template GetComponentsInChildren<T>(includeInactive);
    }
    template <class T> void GetComponentsInChildren(const ListOf<T>& results)
    {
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

template <class T> calvex::Ref<T> GameObject::AddComponent()
{
    const calvex::ClassInfo* klass = calvex::ClassOf<T>();
    calvex::Ref<Component> added = AddComponent(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(klass)));
    return calvex::Ref<T>(calvex::IsInstanceOf(added.Get(), klass) ? static_cast<T*>(added.Get()) : nullptr);
}

template <class T> calvex::MObject* Component::GetComponentFastPath()
{
    FastPathResult result;
    GetComponentFastPath(calvex::TypeObjectOf(calvex::ClassOf<T>()), result.End());
    return result.slot;
}

class Transform : public Component
{
    CALVEX_CLASS(Transform, Component);
    class ChildEnumerator;

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // The world scale as far as a scale vector can hold it under rotated parents.
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();
    // The world direction of the local z axis.
    Vector3 GetWorldAxisZ();
    // The parent transform, null for a root. Setting it keeps the world position and rotation.
    calvex::Ref<Transform> get_parent();
    void set_parent(calvex::Ref<Transform> parent);
    // With worldPositionStays false the local values are kept instead.
    void SetParent(calvex::Ref<Transform> parent, bool worldPositionStays);
    void SetParent(calvex::Ref<Transform> parent);
    int32_t get_childCount();
    // OrvelException "Transform child out of bounds" outside 0 .. childCount - 1.
    calvex::Ref<Transform> GetChild(int32_t index);
    // Nothing for a root or a transform already first.
    void SetAsFirstSibling();
    // A descendant by a "/"-separated path of child names, inactive ones
    // included; "" is the transform itself; null when nothing matches.
    calvex::Ref<Transform> Find(calvex::Ref<calvex::String> path);
    calvex::Ref<Transform> FindChildByName(calvex::Ref<calvex::String> path);
    // True for the transform itself and its descendants; a null or destroyed
    // parent raises NullReferenceException.
    bool IsChildOf(calvex::Ref<Transform> parent);
    // Set by the engine when the transform moves; only scripts clear it.
    bool get_hasChanged();
    void set_hasChanged(bool changed);

    // Points carry position, rotation and scale; directions only rotation.
    Vector3 TransformPoint(Vector3 position);
    Vector3 TransformPoint(float x, float y, float z);
    Vector3 InverseTransformPoint(Vector3 position);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);

    // The children in order; the count is read at every step.
    calvex::Ref<ChildEnumerator> GetEnumerator();
};

class Transform::ChildEnumerator : public calvex::MObject, public calvex::IEnumerator
{
    CALVEX_CLASS(ChildEnumerator, calvex::MObject);
    // A null transform raises NullReferenceException at the first step.
    void Ctor(calvex::Ref<Transform> outer)
    {
        m_Outer = outer;
        m_CurrentIndex = -1;
    }
    bool MoveNext() override;
    calvex::Ref<calvex::MObject> get_Current() override;
    void Reset() override { m_CurrentIndex = -1; }

    calvex::Ref<Transform> m_Outer;
    int32_t m_CurrentIndex;
};

class Behaviour : public Component
{
    CALVEX_CLASS(Behaviour, Component);
    bool get_enabled();
    void set_enabled(bool enabled);
    bool get_isActiveAndEnabled();
};

class MonoBehaviour : public Behaviour
{
    CALVEX_CLASS(MonoBehaviour, Behaviour);
    void Invoke(calvex::Ref<calvex::String> methodName, float time);
    // A repeat rate neither 0 nor above 0.00001 raises OrvelException.
    void InvokeRepeating(calvex::Ref<calvex::String> methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(calvex::Ref<calvex::String> methodName);
    bool IsInvoking();
    bool IsInvoking(calvex::Ref<calvex::String> methodName);
    calvex::Ref<Coroutine> StartCoroutine(calvex::Enumerator routine);
    calvex::Ref<Coroutine> StartCoroutine(calvex::Ref<calvex::String> methodName,
                                          calvex::Ref<calvex::MObject> value);
    calvex::Ref<Coroutine> StartCoroutine(calvex::Ref<calvex::String> methodName);
    void StopCoroutine(calvex::Ref<calvex::String> methodName);
    void StopCoroutine(const calvex::Enumerator& routine);
    void StopCoroutine(calvex::Ref<Coroutine> routine);
    void StopAllCoroutines();
    bool get_useGUILayout();
    void set_useGUILayout(bool use);
    // Debug.Log of the message.
    static void Print(calvex::Ref<calvex::MObject> message);

private:
    calvex::Ref<Coroutine> StartCoroutine_Auto(calvex::MObject* routine);
};

class ScriptableObject : public Object
{
    CALVEX_CLASS(ScriptableObject, Object);
    // A scriptable object made with new gets its native instance here.
    void Ctor();
    static calvex::Ref<ScriptableObject> CreateInstance(calvex::Ref<calvex::String> className);
    static calvex::Ref<ScriptableObject> CreateInstanceFromType(calvex::Ref<calvex::MObject> type);
    // InvalidCastException when the created object is not a T.
    template <class T> static calvex::Ref<T> CreateInstance()
    {
        calvex::Ref<ScriptableObject> created = CreateInstanceFromType(TypeOf<T>());
        return calvex::Ref<T>(CheckedCast<T>(created.Get()));
    }
};

// The handle of a running coroutine; its first field is the native record.
class Coroutine : public calvex::MObject
{
    CALVEX_CLASS(Coroutine, calvex::MObject);
    // Tells the native coroutine its handle is gone (a finished one is freed).
    void Finalize();
    ::Coroutine* m_Record;
};

class YieldInstruction : public calvex::MObject
{
    CALVEX_CLASS(YieldInstruction, calvex::MObject);
};

class WaitForSeconds : public YieldInstruction
{
    CALVEX_CLASS(WaitForSeconds, YieldInstruction);
    void Ctor(float seconds) { m_Seconds = seconds; }
    float m_Seconds;
};

class WaitForFixedUpdate : public YieldInstruction
{
    CALVEX_CLASS(WaitForFixedUpdate, YieldInstruction);
};

class WaitForEndOfFrame : public YieldInstruction
{
    CALVEX_CLASS(WaitForEndOfFrame, YieldInstruction);
};

// An asynchronous operation's handle; its first field is the native operation.
class AsyncOperation : public YieldInstruction
{
    CALVEX_CLASS(AsyncOperation, YieldInstruction);
    void* m_Operation;

public:
    // Each raises NullReferenceException "GetRef" on a handle without an operation.
    bool get_isDone();
    float get_progress();
    // Higher runs first; a negative priority is logged and stored as 0.
    int32_t get_priority();
    void set_priority(int32_t priority);
    // A scene load held false keeps itself and every operation behind it
    // from finishing; other operations always answer true.
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool allow);
    static void ReflectMembers(calvex::ClassBuilder<AsyncOperation>& r);
};

// The engine's own exception; every constructor, and so every native raise,
// sets the result code 0x80004003.
class OrvelException : public calvex::Exception
{
    CALVEX_CLASS(OrvelException, calvex::Exception);
    static constexpr int32_t kHResult = static_cast<int32_t>(0x80004003u);
    // A fixed default message.
    void Ctor();
    void Ctor(calvex::Ref<calvex::String> message);
    void Ctor(calvex::Ref<calvex::String> message, calvex::Ref<calvex::Exception> inner);
    // A null info raises ArgumentNullException, as System.Exception's does.
    void Ctor(calvex::Ref<calvex::SerializationInfo> info, calvex::StreamingContext context);
};

// Calls a method by name with an argument the engine could not convert.
class SetupCoroutine : public calvex::MObject
{
    CALVEX_CLASS(SetupCoroutine, calvex::MObject);
    static calvex::Ref<calvex::MObject> InvokeMember(calvex::Ref<calvex::MObject> behaviour,
                                                     calvex::Ref<calvex::String> name,
                                                     calvex::Ref<calvex::MObject> argument);
};

// Catches what left every script handler (see calvex::RaiseUnhandledException):
// logs the exception and its inner ones as errors, then asks the engine to
// stop the process when this happens on the main thread.
class UnhandledExceptionHandler : public calvex::MObject
{
    CALVEX_CLASS(UnhandledExceptionHandler, calvex::MObject);
    static void RegisterUECatcher();
    static void HandleUnhandledException(calvex::Ref<calvex::MObject> sender,
                                         calvex::Ref<calvex::UnhandledExceptionEventArgs> args);
    static void PrintException(calvex::Ref<calvex::String> title, calvex::Ref<calvex::Exception> exception);
    static void NativeUnhandledExceptionHandler();
};

} // namespace OrvelEngine

// Registers "OrvelEngine.dll" with the scripting layer's assembly builder.
void RegisterEngineAPIAssembly(calvex::AssemblyBuilder& assembly);
// The table entry of the engine API assembly.
calvex::AssemblyEntry GetEngineAPIAssemblyEntry();
