#pragma once

#include "Platform/Calvex/Calvex.h"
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

class Object : public calvex::EngineObject
{
public:
    // The managed parent is System.Object.
    using Super = calvex::MObject;
    explicit Object(calvex::NoInit tag) noexcept : EngineObject(tag) {}
    static void Reflect(calvex::ClassBuilder<Object>& r);

    int32_t GetInstanceID() const { return m_NativeInstanceID; }
    calvex::Ref<calvex::String> get_name();
    void set_name(calvex::Ref<calvex::String> name);

    // A copy of the object (a game object with its whole hierarchy), woken,
    // named with "(Clone)"; a null original raises ArgumentException.
    static calvex::Ref<Object> CloneSingle(calvex::Ref<Object> original);
    // The same, cast to the original's class (InvalidCastException otherwise).
    template <class T> static calvex::Ref<T> CloneSingle(const calvex::Ref<T>& original)
    {
        calvex::Ref<Object> clone = CloneSingle(calvex::Ref<Object>(original.Get()));
        return calvex::Ref<T>(CheckedCast<T>(clone.Get()));
    }

    // Destruction at the end of the frame (after delay seconds); null does nothing.
    static void Destroy(calvex::Ref<Object> object, float delay);
    static void Destroy(calvex::Ref<Object> object);
    static void DestroyImmediate(calvex::Ref<Object> object, bool allowDestroyingAssets);
    static void DestroyImmediate(calvex::Ref<Object> object);

    // Loaded objects of a type: active scene objects, or everything but
    // hidden objects, assets included. Null (and logged) for a bad type.
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfType(calvex::Ref<calvex::MObject> type);
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfTypeIncludingAssets(calvex::Ref<calvex::MObject> type);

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

class GameObject : public Object
{
    CALVEX_CLASS(GameObject, Object);
    calvex::Ref<Transform> get_transform();
    // The first component of the type: engine class, script class or interface.
    calvex::Ref<Component> GetComponent(calvex::Ref<calvex::MObject> type);
    template <class T> calvex::Ref<T> GetComponent()
    {
        return calvex::Ref<T>(static_cast<T*>(GetComponentFastPath<T>()));
    }
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                     SendMessageOptions options);
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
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

class Component : public Object
{
    CALVEX_CLASS(Component, Object);
    calvex::Ref<Transform> get_transform();
    calvex::Ref<GameObject> get_gameObject();
    calvex::Ref<Component> GetComponent(calvex::Ref<calvex::MObject> type);
    template <class T> calvex::Ref<T> GetComponent()
    {
        return calvex::Ref<T>(static_cast<T*>(GetComponentFastPath<T>()));
    }

    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                     SendMessageOptions options);
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void SendMessage(calvex::Ref<calvex::String> name);
    void BroadcastMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                          SendMessageOptions options);
    void BroadcastMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void BroadcastMessage(calvex::Ref<calvex::String> name);
    void SendMessageUpwards(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value,
                            SendMessageOptions options);
    void SendMessageUpwards(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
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
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    // The parent transform, null for a root. Setting it keeps the world position and rotation.
    calvex::Ref<Transform> get_parent();
    void set_parent(calvex::Ref<Transform> parent);
    void SetParent(calvex::Ref<Transform> parent, bool worldPositionStays);
    void SetParent(calvex::Ref<Transform> parent);
    int32_t get_childCount();
    // OrvelException "Transform child out of bounds" outside 0 .. childCount - 1.
    calvex::Ref<Transform> GetChild(int32_t index);
    // A local point in world space. Its native body is not part of this build
    // yet: the call raises MissingMethodException until it is registered.
    Vector3 TransformPoint(Vector3 position);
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
