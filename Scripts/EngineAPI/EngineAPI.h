#pragma once

#include "Platform/Calvex/Calvex.h"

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

class Object : public calvex::EngineObject
{
public:
    // The managed parent is System.Object.
    using Super = calvex::MObject;
    explicit Object(calvex::NoInit tag) noexcept : EngineObject(tag) {}
    static void Reflect(calvex::ClassBuilder<Object>& r);

    int32_t GetInstanceID() const { return m_NativeInstanceID; }
    static void Destroy(calvex::Ref<Object> object, float delay);
    static void DestroyImmediate(calvex::Ref<Object> object);
};

class GameObject : public Object
{
    CALVEX_CLASS(GameObject, Object);
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void BroadcastMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
};

class Component : public Object
{
    CALVEX_CLASS(Component, Object);
    calvex::Ref<GameObject> get_gameObject();
    // The first component of the type on this game object, by engine class, script class or interface.
    calvex::Ref<Component> GetComponentByType(calvex::Ref<calvex::MObject> type);
    template <class T> calvex::Ref<T> GetComponent()
    {
        calvex::Ref<Component> found =
            GetComponentByType(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>())));
        return calvex::Ref<T>(static_cast<T*>(found.Get()));
    }
    void SendMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void BroadcastMessage(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
    void SendMessageUpwards(calvex::Ref<calvex::String> name, calvex::Ref<calvex::MObject> value);
};

class Transform : public Component
{
    CALVEX_CLASS(Transform, Component);
};

class Behaviour : public Component
{
    CALVEX_CLASS(Behaviour, Component);
    bool get_enabled();
    void set_enabled(bool enabled);
};

class Coroutine;

class MonoBehaviour : public Behaviour
{
    CALVEX_CLASS(MonoBehaviour, Behaviour);
    void Invoke(calvex::Ref<calvex::String> name, float time);
    void InvokeRepeating(calvex::Ref<calvex::String> name, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvokeByName(calvex::Ref<calvex::String> name);
    bool IsInvoking();
    bool IsInvokingByName(calvex::Ref<calvex::String> name);
    calvex::Ref<Coroutine> StartCoroutine(calvex::Enumerator routine);
    calvex::Ref<Coroutine> StartCoroutineByName(calvex::Ref<calvex::String> name,
                                                calvex::Ref<calvex::MObject> value);
    void StopCoroutine(calvex::Ref<Coroutine> routine);
    void StopCoroutineByName(calvex::Ref<calvex::String> name);
    void StopAllCoroutines();

protected:
    // The native component; raises NullReferenceException once it is gone.
    ::MonoBehaviour& Native();
};

class ScriptableObject : public Object
{
    CALVEX_CLASS(ScriptableObject, Object);
    void Ctor();
    static calvex::Ref<ScriptableObject> CreateInstance(calvex::Ref<calvex::String> className);
    static calvex::Ref<ScriptableObject> CreateInstanceFromType(calvex::Ref<calvex::MObject> type);
};

// The handle of a running coroutine; its first field is the native record.
class Coroutine : public calvex::MObject
{
    CALVEX_CLASS(Coroutine, calvex::MObject);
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
};

class OrvelException : public calvex::Exception
{
    CALVEX_CLASS(OrvelException, calvex::Exception);
};

// Calls a method by name with an argument the engine could not convert.
class SetupCoroutine : public calvex::MObject
{
    CALVEX_CLASS(SetupCoroutine, calvex::MObject);
    static calvex::Ref<calvex::MObject> InvokeMember(calvex::Ref<calvex::MObject> behaviour,
                                                     calvex::Ref<calvex::String> name,
                                                     calvex::Ref<calvex::MObject> argument);
};

class StackTraceUtility : public calvex::MObject
{
    CALVEX_CLASS(StackTraceUtility, calvex::MObject);
    static calvex::Ref<calvex::String> ExtractStackTrace();
    static calvex::Ref<calvex::String> PostprocessStacktrace(calvex::Ref<calvex::String> trace, bool strip);
    // The message of the innermost exception and the stack texts of the chain.
    static void ExtractStringFromExceptionInternal(calvex::Ref<calvex::MObject> exception,
                                                   calvex::Ref<calvex::String>& message,
                                                   calvex::Ref<calvex::String>& stackTrace);
    static void SetProjectFolder(calvex::Ref<calvex::String> folder);
};

class UnhandledExceptionHandler : public calvex::MObject
{
    CALVEX_CLASS(UnhandledExceptionHandler, calvex::MObject);
    static void RegisterUECatcher();
};

class AttributeHelperEngine : public calvex::MObject
{
    CALVEX_CLASS(AttributeHelperEngine, calvex::MObject);
    static calvex::Ref<calvex::MObject> GetRequiredComponents(calvex::Ref<calvex::MObject> type);
    static bool CheckIsEditorScript(calvex::Ref<calvex::MObject> type);
    static calvex::Ref<calvex::MObject>
    GetParentTypeDisallowingMultipleInclusion(calvex::Ref<calvex::MObject> type);
};
} // namespace OrvelEngine

// Registers "OrvelEngine.dll" with the scripting layer's assembly builder.
void RegisterEngineAPIAssembly(calvex::AssemblyBuilder& assembly);
// The table entry of the engine API assembly.
calvex::AssemblyEntry GetEngineAPIAssemblyEntry();
