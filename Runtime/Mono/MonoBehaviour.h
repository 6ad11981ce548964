#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBridge.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstdint>

class AudioCustomFilter;
class MonoScript;
struct Coroutine;
namespace skit
{
class DSP;
}

// The script component (class 114): a behaviour bound one to one to a
// managed instance of its script class, with the class's shared method
// table. It calls the script's life-cycle methods as it loads, enables,
// disables and is destroyed, its update methods from the behaviour
// managers, and its messages, coroutines and delayed calls. A script that
// destroys its own component inside one of these calls ends the sequence at
// the next check, without the engine touching it again: the managed
// instance it checks stays readable, since the scripting layer frees objects
// only at the frame's safe point. Main thread, except
// that a component read on the loading thread binds its instance there.
class MonoBehaviour : public Behaviour, public GUIScriptTarget
{
public:
    static constexpr int32_t kClassID = 114;

    MonoBehaviour(int32_t label, CreationMode mode);
    ~MonoBehaviour() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void ResetFull() override;
    // The game object's name; the behaviour's own without one.
    const char* GetName() const override;
    void SetName(const char* name) override;
    // The serialized layout depends on the script.
    bool HasPerObjectLayout(const Object&) const override { return true; }
    // The game object's recount of its interest flags is what asks: the answer
    // is remembered as counted by that game object until the binding changes.
    uint32_t GetMessageInterestFlags() const override;
    void WillDestroy() override;
    // Before the asset collection unloads it: a scriptable object hears OnDisable and
    // OnDisableINTERNAL. Whether it is still alive afterwards.
    bool WillUnloadScriptableObject();
    void Deactivate(int32_t mode) override;
    void Update() override { CallUpdateMethod(kSlotUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kSlotFixedUpdate); }
    void LateUpdate() override { CallUpdateMethod(kSlotLateUpdate); }
    void AddToManager() override { AttachToManagers(); }
    void RemoveFromManager() override { DetachFromManagers(); }

    // Script binding.
    PPtr<MonoScript> GetScript() const { return m_Script; }
    // Binds the script's class (a new instance, or the given one); the same
    // script again only reports a missing class.
    void SetScript(PPtr<MonoScript> script, ScriptingObjectPtr instance = nullptr);
    // Only the reference, for the persistent manager while it produces the
    // component: the class is bound when the component's data is read.
    void SetScriptReference(PPtr<MonoScript> script) { m_Script = script; }
    // Binds the script the reference resolved to ahead of the next read of
    // the component's data, which then keeps that binding (the reader found
    // the script to compare layouts; the read need not look it up again).
    void BindScriptBeforeRead(MonoScript* script);
    // The instance a reference read from a file takes: a component whose own data is not read yet (it lies
    // further down the file) is bound to its script here, once the script has been read, and its read then
    // fills this same instance. Null when the script is not read yet or has no usable class.
    ScriptingObjectPtr BindInstanceForReference(bool onLoadingThread);
    bool IsBoundBeforeRead() const { return m_BoundBeforeRead != 0; }
    void CreateScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    // Binds a class directly (script components added from code, scriptable objects).
    void CreateInstanceForClass(ScriptingClassPtr klass, ScriptingObjectPtr instance);
    void CopyScriptFrom(const MonoBehaviour& source);
    void CheckMissingScript() const;

    ScriptingObjectPtr GetInstance() const { return (GetCachedScriptingObject()); }
    // Whether the immediate-mode GUI lays this script's controls out (on by default).
    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    // The immediate-mode GUI's side: a script with "OnGUI" joins the GUI module's list when it joins the
    // managers (with the displays its class's GUI target attribute names) and leaves it when it leaves them.
    // DoGUI runs the script's start-up methods first, then OnGUI through the module; false without a module,
    // an instance or an "OnGUI".
    bool DoGUI(int32_t layoutFlag, int32_t skinMode, int32_t displayIndex) override;
    BehaviourGUIRecord& GetGUIRecord() override;
    uint32_t GetGUIDisplayMask() const override { return static_cast<uint32_t>(m_GUITargetMask); }
    bool UsesGUILayout() const override { return m_UseGUILayout != 0; }
    bool IsInGUIList() const { return m_GUILink.IsLinked(); }
    ScriptingClassPtr GetClass() const;
    int32_t GetScriptKind() const;
    const MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingMethodPtr GetMethod(int32_t slot) const;
    String GetScriptClassName() const;
    String GetScriptFullClassName() const;
    // The script's execution order, 0 without a script.
    int32_t GetScriptExecutionOrder() const;
    bool DidAwake() const { return m_DidAwake != 0; }
    // The script filter's kit unit (an "OnAudioFilterRead" script's, through the audio module): made
    // first when missing and the game object is active, or only an existing one. Null without either.
    skit::DSP* GetOrCreateDSPFromCustomFilter();
    skit::DSP* GetDSPFromAudioCustomFilter() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    bool DidStart() const { return m_DidStart != 0; }

    // Calls into the script (all catch and log what the script raises).
    // slot: kSlotUpdate, kSlotLateUpdate or kSlotFixedUpdate.
    inline void CallUpdateMethod(int32_t slot);
    bool CallMethodNoArgs(ScriptingMethodPtr method);
    // The parameterless method of that name in the class or its bases; false when there is none.
    bool CallMethodByName(const char* name);
    ScriptingMethodPtr FindMethod(const char* name) const;
    ScriptingObjectPtr InvokeMethod(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                    ScriptingExceptionPtr* exceptionOut);
    // A method returning an enumerator becomes a coroutine of this behaviour.
    Coroutine* InvokeMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    void CallRenderObject();
    // "OnRenderImage" (source, destination) with the textures' managed objects (null stays null).
    void CallRenderImage(Object* source, Object* destination);
    static void DelayedStartCall(Object* behaviour, void* userData);
    static void DispatchEngineMessage(Object* receiver, int32_t messageIndex, const MessageData& data);
    static bool CanHandleEngineMessage(Object* receiver, int32_t messageIndex, const MessageData& data);

    // Coroutines.
    Coroutine* StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
    ScriptingObjectPtr StartCoroutineChecked(ScriptingObjectPtr enumerator);
    Coroutine* StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineByNameForScript(const char* name, ScriptingObjectPtr argument);
    Coroutine* TryStartCoroutineFromResult(ScriptingMethodPtr method, ScriptingObjectPtr result);
    static ScriptingObjectPtr CreateCoroutineHandle(Coroutine* coroutine);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByHandle(Coroutine* coroutine);
    void StopAllCoroutines();
    void RemoveCoroutine(Coroutine& coroutine);
    // Takes the record out of the list only.
    void UnlinkCoroutine(Coroutine& coroutine);
    Coroutine* GetFirstCoroutine() const { return m_FirstCoroutine; }

    // Delayed calls by name. A repeat rate that is neither 0 nor above
    // 0.00001 is refused: false, and nothing is queued.
    bool InvokeDelayed(const char* name, float delay, float repeatRate);
    void CancelInvokeByName(const char* name);
    void CancelAllInvokes();
    bool IsInvokingAny() const;
    bool IsInvokingByName(const char* name) const;
    static void InvokeCallback(Object* behaviour, void* userData);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()
    // The type tree of this component's data once a read binds it to the
    // record's class, generated before anything is bound (for comparing a
    // stored layout); false for a record that binds no instance (no class or
    // an unusable kind), whose stored fields a read of the native layout would
    // leave unread.
    bool GenerateLayoutForScript(const MonoScriptCache& cache, TypeTree& tree, uint32_t options);

    // How many behaviour passes that catch and log what their calls raise run
    // now on this thread (the script component class installs the handler).
    static constinit thread_local int32_t s_CatchingPasses;

private:
    friend struct Coroutine;

    void AttachToManagers();
    void DetachFromManagers();
    void AddToManagerLists();
    void RemoveFromManagerLists();
    void CallAwake();
    void RunStartOnce();
    void CallUpdateMethodChecked(int32_t slot);
    void RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance,
                               MonoScript* script = nullptr);
    // The fields before the script's: answers the script reference transferred.
    template <typename TransferFunction> PPtr<MonoScript> TransferOwnFields(TransferFunction& transfer);
    void SetResolvedScript(PPtr<MonoScript> reference, MonoScript* script, ScriptingObjectPtr instance);
    void ReleaseScriptInstance();
    void BindScriptCache(ScriptingClassPtr klass, MonoScript* script);
    bool IsDormant() const;
    bool IsScriptableObjectLike() const;
    bool HasMethod(int32_t slot) const { return m_Methods != nullptr && m_Methods[slot].method != nullptr; }
    // The script filter follows the managers: running while attached, bypassed while detached; it goes
    // before the component.
    void SetAudioFilterBypass(bool bypass);
    void DestroyAudioCustomFilter();

    // What the update passes read comes first, next to the object's own
    // header, so that a pass touches as few lines of each behaviour as it can.
    PPtr<MonoScript> m_Script;
    int32_t m_GUITargetMask = 1;
    uint8_t m_DidAwake = 0;
    uint8_t m_DidStart = 0;
    uint8_t m_UseGUILayout = 1;
    uint8_t m_IsDestroying = 0;
    uint8_t m_BoundBeforeRead = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    const ScriptingMethodPtr* m_Methods = nullptr;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    Coroutine* m_FirstCoroutine = nullptr;
    String m_Name;
    GUIScriptLink m_GUILink;
    BehaviourGUIRecord* m_GUIRecord = nullptr;
    BehaviourListNode m_RenderObjectNode;
    // The game object whose interest flags count this behaviour's current
    // binding (null: none does yet); AfterLoad recounts only for another.
    mutable const Orvel::GameObject* m_InterestCountedBy = nullptr;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
};

inline void MonoBehaviour::CallUpdateMethod(int32_t slot)
{
    // Runs once per behaviour and pass, inline in the virtual call the pass
    // makes. A started behaviour attached to its managers is enabled on an
    // active game object with a bound instance (attaching requires it, and
    // every change detaches first), so inside a pass that catches it runs the
    // class's resolved entry bare; everything else takes the checked call.
    ScriptingObjectPtr instance = GetInstance();
    if (s_CatchingPasses > 0 && m_DidStart && IsAddedToManager() && m_ScriptCache != nullptr &&
        GetCachedPtrFromScriptingObject(instance) != nullptr && IsAttached())
        if (const ResolvedScriptingCall& call = m_ScriptCache->updateCalls[slot]; !call.IsEmpty())
        {
            call.thunk(call.method, instance, nullptr);
            return;
        }
    CallUpdateMethodChecked(slot);
}

// The object when it is a script asset, else null.
MonoScript* DynamicCastMonoScript(Object* object);
// Reset, then the full reset, then (when asked) AfterLoad with mode 4.
void ResetAndAfterLoad(Object& object, bool afterLoad);

// The head of the circular list of script components in the managers that
// have an "OnRenderObject" method (their nodes' behaviours), in the order
// they joined; the render manager calls them after each camera's render.
BehaviourListNode& GetRenderObjectReceivers();

// How script components with an "OnRenderImage" method reach the camera on
// their game object: added as its image filter when they join the managers
// (with the class's "ImageEffectTransformsToLDR" and "ImageEffectOpaque"
// attributes), removed when they leave. The camera subsystem installs them;
// without them no filter is registered.
struct ScriptImageFilterHooks
{
    void (*add)(MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque);
    void (*remove)(MonoBehaviour& behaviour);
};
void SetScriptImageFilterHooks(const ScriptImageFilterHooks* hooks);

// Class 114 under Behaviour, with the engine-message handler of script components.
void RegisterClass_MonoBehaviour();
void InitializeMonoBehaviourClass();
void CleanupMonoBehaviourClass();
