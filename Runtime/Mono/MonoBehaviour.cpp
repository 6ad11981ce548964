/*
 * Ties a native behaviour to its managed script object and carries the engine's life cycle into
 * it. Binding takes a shared script cache for the class, creates or links the managed instance,
 * and from then on most messages are called by slot through the cache's method table. Attaching
 * puts the component on the manager lists and runs Awake and OnEnable; detaching takes it off and
 * runs OnDisable. When a component is read, its script must be bound before the script's fields
 * can follow. Script code can destroy the component, so steps that continue after a call first ask
 * the saved wrapper whether its native object is still there.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ScriptComponentLoading.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviourLoading.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <optional>
#include <type_traits>

namespace
{
constexpr uint32_t kHiddenFieldFlags = 0x1;
constexpr int32_t kCoroutineStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
constexpr int32_t kAnimationAppliedMode = 0x10;
constexpr int32_t kAfterLoadFromCode = 4;

// Instances bound off the main thread are made inside the scripting layer's work scope.
struct ManagedWorkOffMainThread
{
    std::optional<calvex::ManagedWorkScope> scope;
    ManagedWorkOffMainThread()
    {
        // On the main thread the optional stays empty and nothing is entered. Scopes can nest:
        // SetResolvedScript opens one, and CreateScriptInstance opens another inside it.
        if (!Thread::CurrentThreadIsMainThread())
            scope.emplace();
    }
};

// Asks the wrapper, not the component: a caller that saved the wrapper in a local can learn that
// script code destroyed the native object without touching its members.
bool IsAlive(ScriptingObjectPtr instance)
{
    return GetCachedPtrFromScriptingObject(instance) != nullptr;
}
} // namespace

MonoBehaviour::MonoBehaviour(int32_t label, CreationMode mode) : Behaviour(label, mode)
{
    // The list nodes are members of the component, so each needs a pointer back for a manager that
    // walks its list to find the behaviour.
    for (BehaviourListNode* node :
         {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode, &m_RenderObjectNode})
        node->behaviour = this;
    m_GUILink.target = this;
}

// A component that never went through PrepareForDestroy (one made on the
// stack, or dropped by a failed load) still gives its cache back.
MonoBehaviour::~MonoBehaviour()
{
    DestroyAudioCustomFilter();
    m_FirstCoroutine = nullptr;
    m_GUILink.Unlink();
    delete m_GUIRecord;
    // PrepareForDestroy and ReleaseScriptInstance clear the pointer after their own release, so
    // the reference is given back once whichever path ran.
    if (m_ScriptCache != nullptr)
        ReleaseMonoScriptCache(m_ScriptCache);
}

const char* MonoBehaviour::GetName() const
{
    // An attached component has no name of its own; m_Name serves only objects without a game
    // object.
    return IsAttached() ? GetGameObject()->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Renaming an attached component renames its game object and leaves m_Name as it was. Without
    // a game object, a null name is stored as an empty one.
    if (IsAttached())
        GetGameObject()->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoBehaviour::GetScriptKind() const
{
    // Minus one stands for no bound cache, so tests for particular kinds, as in WillDestroy, fail
    // without a null check of their own.
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptKind : -1;
}

ScriptingMethodPtr MonoBehaviour::GetMethod(int32_t slot) const
{
    // The slot is not range-checked. The table is set only for a valid script kind, so a component
    // without one yields an empty method.
    return m_Methods != nullptr ? m_Methods[slot] : ScriptingMethodPtr{};
}

int32_t MonoBehaviour::GetScriptExecutionOrder() const
{
    // A reference that gives no script counts as order 0. AddToManagerLists asks once and uses the
    // value for the three update lists.
    Object* script = DereferenceInstanceIDOfClass(m_Script.GetInstanceID(), MonoScript::kClassID);
    return script != nullptr ? static_cast<MonoScript*>(script)->GetExecutionOrder() : 0;
}

namespace
{
MonoScript* FindScriptWithoutLoading(int32_t instanceID)
{
    // Only the registry's map is searched, under its lock, so asking for a name or writing a log
    // message never starts a load. The result is null when the ID is not in memory or names
    // another class.
    LockObjectRegistry();
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(instanceID) : nullptr;
    UnlockObjectRegistry();
    return DynamicCastMonoScript(object);
}
// A script asset whose class no loaded assembly holds (its library lacks it) is the game's own fault,
// counted as an error, naming what to look for; false, logging nothing, without an asset.
bool LogMissingClass(const MonoScript* script, const char* owner, int32_t instanceID)
{
    if (script == nullptr)
        return false;
    LogString(Format("The class '%s' of the script on Game Object '%s' is not in assembly '%s'!",
                     script->GetScriptFullClassName().c_str(), owner, script->GetAssemblyName().c_str())
                  .c_str(),
              0, "", __LINE__, kLogModeError, instanceID, 0, nullptr);
    return true;
}
} // namespace

String MonoBehaviour::GetScriptClassName() const
{
    // The script asset is asked first because it knows its class name even when the class itself
    // is missing; the bound class is the fallback for components made without an asset.
    if (MonoScript* script = FindScriptWithoutLoading(m_Script.GetInstanceID()))
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = GetClass())
        return String(GetScriptingClassName(klass));
    return String();
}

String MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = FindScriptWithoutLoading(m_Script.GetInstanceID()))
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetClass();
    if (klass == nullptr)
        return String();
    // Namespace "Game" and class "Player" give "Game.Player"; an empty namespace gives just
    // "Player", with no leading dot.
    String name(GetScriptingClassNamespace(klass));
    if (!name.empty())
        name += ".";
    name += GetScriptingClassName(klass);
    return name;
}

bool MonoBehaviour::IsDormant() const
{
    // For a state machine behaviour this is the exact opposite of the last case in
    // IsScriptableObjectLike: persistent and unshared is dormant, shared or not persistent is not.
    // AttachToManagers returns early for a dormant one, so it joins no list.
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour &&
           !m_ScriptCache->sharedBetweenAnimators && IsPersistent();
}

bool MonoBehaviour::IsScriptableObjectLike() const
{
    if (m_ScriptCache == nullptr)
        return false;
    const int32_t kind = m_ScriptCache->scriptKind;
    return kind == 1 || kind == 2 ||
           (m_ScriptCache->isStateMachineBehaviour &&
            (m_ScriptCache->sharedBetweenAnimators || !IsPersistent()));
}

// Script binding.

void MonoBehaviour::SetScript(PPtr<MonoScript> script, ScriptingObjectPtr instance)
{
    SetResolvedScript(script, nullptr, instance);
}

// A component produced with its script reference binds at its first read,
// so only a bound component takes the same reference as "no change".
void MonoBehaviour::SetResolvedScript(PPtr<MonoScript> reference, MonoScript* script,
                                      ScriptingObjectPtr instance)
{
    if (reference.GetInstanceID() == m_Script.GetInstanceID() && m_ScriptCache != nullptr)
    {
        CheckMissingScript();
        return;
    }
    // Stored before the rebuild, which reads m_Script for the class name in its messages and for
    // the execution order when it attaches again.
    m_Script = reference;
    // Null means the caller has not resolved the script, so the reference is looked up here. If
    // that gives no script either, the rebuild runs with a null class and the component keeps only
    // the reference.
    if (script == nullptr)
        script = DynamicCastMonoScript(reference.Dereference());
    ManagedWorkOffMainThread scope;
    RebuildScriptInstance(script != nullptr ? script->GetClass() : nullptr, instance, script);
}

void MonoBehaviour::BindScriptBeforeRead(MonoScript* script)
{
    SetResolvedScript(m_Script, script, nullptr);
    // Tells the next Transfer that this reference is already bound, so reading the same ID does
    // not resolve the script and rebuild the instance a second time.
    m_BoundBeforeRead = m_ScriptCache != nullptr ? 1 : 0;
}

ScriptingObjectPtr MonoBehaviour::BindInstanceForReference(bool onLoadingThread)
{
    if (ScriptingObjectPtr instance = GetInstance())
        return instance;
    // Bound already without an instance: the class is missing, which its own read reports.
    if (m_ScriptCache != nullptr || m_Script.IsNull())
        return nullptr;
    // Looking an unread script up on the loading thread notes it, and the loader reads the script and then
    // the referring object once more, which comes back here with the script's class known.
    MonoScript* script =
        DynamicCastMonoScript(ResolveInstanceIDDuringLoad(m_Script.GetInstanceID(), onLoadingThread));
    // A script without a cache has not been read yet. Binding it now would set m_ScriptCache, and
    // later calls would then stop at the check above instead of trying again.
    if (script == nullptr || script->GetScriptCache() == nullptr)
        return nullptr;
    BindScriptBeforeRead(script);
    return GetInstance();
}

void MonoBehaviour::CheckMissingScript() const
{
    // Silent outside play mode. With the script asset in memory the error names the class and
    // assembly to look for; without it only the owner can be named, as a warning.
    if (GetClass() != nullptr || !IsPlayModeActive())
        return;
    const char* owner = IsAttached() ? GetGameObject()->GetName() : "<null>";
    if (LogMissingClass(FindScriptWithoutLoading(m_Script.GetInstanceID()), owner, GetInstanceID()))
        return;
    LogString(Format("The referenced script on this Behaviour (Game Object '%s') is missing!", owner).c_str(),
              0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
}

void MonoBehaviour::RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance,
                                          MonoScript* script)
{
    // Detaching has to come while the old method table is still bound: it decides by that table
    // what to remove and calls OnDisable through it. A component that was not attached is not
    // attached here either.
    const bool attached = IsAddedToManager();
    if (attached)
        DetachFromManagers();
    CreateScriptInstance(klass, instance, script);
    if (attached)
        AttachToManagers();
}

void MonoBehaviour::ReleaseScriptInstance()
{
    // Forgetting who counted the interest flags makes AfterLoad ask the game object to count again
    // for the new script.
    m_InterestCountedBy = nullptr;
    if (GetInstance() != nullptr)
        BindScriptingObject(nullptr);
    // The table lies inside the cache, so the pointer goes before the reference that keeps the
    // cache alive.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        ReleaseMonoScriptCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
}

void MonoBehaviour::BindScriptCache(ScriptingClassPtr klass, MonoScript* script)
{
    if (m_ScriptCache != nullptr)
        return;
    // The script's own record is the one its class key finds; sharing it
    // spares every component of a loaded scene the key and the lookup.
    if (script != nullptr && script->GetScriptCache() != nullptr)
    {
        m_ScriptCache = RetainMonoScriptCache(script->GetScriptCache());
        return;
    }
    // The script's own class overrides the one passed in, which counts only without a script.
    // Either may be null; the caller still reads the script kind from the record it gets.
    if (script != nullptr)
        klass = script->GetClass();
    m_ScriptCache = AcquireMonoScriptCache(klass, this);
}

void MonoBehaviour::CreateScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance,
                                         MonoScript* script)
{
    ManagedWorkOffMainThread scope;
    ReleaseScriptInstance();
    BindScriptCache(klass, script);
    const int32_t kind = m_ScriptCache->scriptKind;
    // In play mode an invalid kind is reported once. A class that was not found goes to
    // LogMissingClass first, and the general warning follows only if that had no script asset to
    // name. The order of the operands matters, since LogMissingClass logs as it is evaluated.
    if (IsPlayModeActive() && !IsValidScriptKind(kind) &&
        !(kind == kScriptKindClassNotFound &&
          LogMissingClass(script != nullptr ? script : FindScriptWithoutLoading(m_Script.GetInstanceID()),
                          IsAttached() ? GetGameObject()->GetName() : "<null>", GetInstanceID())))
        LogString(GetScriptKindErrorMessage(kind, GetScriptFullClassName().c_str()).c_str(), 0, "", __LINE__,
                  kLogModeWarning, GetInstanceID(), 0, nullptr);
    // The cache stays bound without methods or an instance, so GetScriptKind still answers while
    // there is nothing to call.
    if (!IsValidScriptKind(kind))
        return;
    m_Methods = m_ScriptCache->methods.data();
    m_InterestCountedBy = nullptr;
    // An instance handed in is only linked; the default constructor below runs just for objects
    // created here.
    if (instance != nullptr)
    {
        LinkScriptingObjectToNative(instance, this);
        return;
    }
    calvex::Ref<calvex::MObject> created =
        calvex::Ref<calvex::MObject>::FromObject(NewScriptingObject(GetClass()));
    if (created.IsNull())
    {
        if (IsPlayModeActive())
            LogString(Format("The script behaviour '%s' could not be instantiated!",
                             GetScriptFullClassName().c_str())
                          .c_str(),
                      0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
        return;
    }
    // Linked before the constructor runs, so constructor code that uses the wrapper already finds
    // this component. An exception is logged, and the instance stays linked.
    LinkScriptingObjectToNative(created.Object(), this);
    ScriptingExceptionPtr exception = nullptr;
    RunScriptingDefaultConstructorWithException(created.Object(), &exception);
    if (exception != nullptr)
        LogScriptingException(exception, GetInstanceIDFromScriptingObject(created.Object()));
}

void MonoBehaviour::CreateInstanceForClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        CheckMissingScript();
        return;
    }
    ScriptingManager* manager = GetScriptingManagerIfExists();
    MonoScript* script = manager != nullptr ? manager->FindRuntimeScriptForClass(klass) : nullptr;
    // Only a runtime script with a valid kind and a class is bound by reference, which also sets
    // m_Script. The other cases, with an error logged if a script was found, reach the rebuild at
    // the end, which binds the bare class and leaves m_Script alone.
    if (script != nullptr)
    {
        const char* name = GetScriptingClassName(klass);
        if (!IsValidScriptKind(script->GetScriptKind()))
            ORVEL_LOG_ERROR(
                Format("Instance of %s couldn't be created. The the script class needs to derive from "
                       "ScriptableObject.",
                       name)
                    .c_str());
        else if (script->GetClass() != nullptr)
        {
            SetScript(PPtr<MonoScript>(script->GetInstanceID()), instance);
            return;
        }
        else
            ORVEL_LOG_ERROR(
                Format("Instance of %s couldn't be created. All script needs to successfully compile first!",
                       name)
                    .c_str());
    }
    RebuildScriptInstance(klass, instance);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    // A source bound to a bare class has no script to refer to, so its class is handed on instead.
    // If that is null too, CreateInstanceForClass only checks for a missing script.
    if (source.m_Script.Dereference() != nullptr)
        SetScript(source.m_Script);
    else
        CreateInstanceForClass(source.GetClass(), nullptr);
}

// Life cycle.

void MonoBehaviour::AfterLoad(int32_t mode)
{
    // A script may find its class only in its own after-load step (its assembly arrived after its read).
    if (GetClass() == nullptr)
        if (MonoScript* script = DynamicCastMonoScript(m_Script.Dereference()); script && script->GetClass())
            RebuildScriptInstance(script->GetClass(), nullptr, script);
    // A game object loaded with its behaviours has counted them in its own
    // after-load, which comes first; touching it again would only miss the cache.
    if (IsAttached() && m_InterestCountedBy != GetGameObject())
        GetGameObject()->UpdateMessageInterestFlags();
    // Kept in a local for the IsAlive checks below: once Awake or OnEnable has destroyed the
    // component, the function must return without touching a member or calling the base step.
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AfterLoad(mode);
        return;
    }
    const bool active = IsAttached() && GetGameObject()->IsActiveInHierarchy();
    if ((mode & kAnimationAppliedMode) != 0 && active && !IsDormant() &&
        HasMethod(kSlotDidApplyAnimationProperties))
        CallMethodNoArgs(m_Methods[kSlotDidApplyAnimationProperties]);
    // An enabled component on an active game object gets no Awake here, because AttachToManagers
    // calls it.
    if (!IsDormant() && GetEnabled() && active)
    {
        Behaviour::AfterLoad(mode);
        return;
    }
    // A disabled component on an active game object gets Awake but no OnEnable. A scriptable
    // object has no game object, so active is false, yet scriptable is true and both are called.
    // m_DidAwake keeps a second load from repeating either.
    const bool awakeOnly = !m_DidAwake && !IsDormant() && active;
    const bool scriptable = !m_DidAwake && IsScriptableObjectLike();
    if (awakeOnly || scriptable)
    {
        CallAwake();
        if (!IsAlive(instance))
            return;
        if (scriptable && HasMethod(kSlotOnEnable))
        {
            CallMethodNoArgs(m_Methods[kSlotOnEnable]);
            if (!IsAlive(instance))
                return;
        }
    }
    Behaviour::AfterLoad(mode);
}

void MonoBehaviour::CallAwake()
{
    // Set before the call, so an Awake that leads back here through attaching or loading is not
    // run twice. If Awake fails the component is disabled, unless it was destroyed meanwhile.
    m_DidAwake = 1;
    if (HasMethod(kSlotAwake) && !CallMethodNoArgs(m_Methods[kSlotAwake]) && IsAlive(GetInstance()))
        SetEnabled(false);
}

void MonoBehaviour::AttachToManagers()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsDormant())
        return;
    // The call is queued under the instance ID and this function; DetachFromManagers cancels it by
    // the same pair, so the two must stay in step.
    if (HasMethod(kSlotCoroutineStart) || HasMethod(kSlotCoroutineMain))
        GetDelayedCallManager().CallDelayed(&MonoBehaviour::DelayedStartCall, GetInstanceID(), nullptr,
                                            nullptr, kCoroutineStartMode, -10.0f, 0.0f);
    // The component is on the lists before Awake and OnEnable run. If either disables or destroys
    // it, the early returns undo nothing here and leave removal to the detaching side.
    AddToManagerLists();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    if (HasMethod(kSlotOnEnable) && IsAttached() && GetGameObject()->IsActiveInHierarchy())
    {
        ScriptingInvocationNoArgs invocation(m_Methods[kSlotOnEnable]);
        invocation.target = instance;
        invocation.objectInstanceIDContextForException = GetInstanceID();
        invocation.InvokeLogged();
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    // Not reached when Awake or OnEnable disabled or destroyed the component. DetachFromManagers
    // turns the bypass back on as its first step.
    SetAudioFilterBypass(false);
}

BehaviourListNode& GetRenderObjectReceivers()
{
    static BehaviourListNode head;
    // An empty ring is a head that points at itself. It is closed on first use, so inserting needs
    // no special case for the first receiver.
    if (head.next == nullptr)
        head.previous = head.next = &head;
    return head;
}

namespace
{
const ScriptImageFilterHooks* s_ImageFilterHooks = nullptr;
}

void SetScriptImageFilterHooks(const ScriptImageFilterHooks* hooks)
{
    // Keeps the pointer, not a copy, so the table must outlive its use. Null turns image filter
    // registration off, and components attached earlier are not registered again by a later call.
    s_ImageFilterHooks = hooks;
}

void MonoBehaviour::AddToManagerLists()
{
    const int32_t order = GetScriptExecutionOrder();
    if (HasMethod(kSlotUpdate))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (HasMethod(kSlotFixedUpdate))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (HasMethod(kSlotLateUpdate))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (HasMethod(kSlotRenderObject))
    {
        // Inserting just before the head appends at the tail: after A and then B, the ring runs
        // head, A, B, head. Script execution order plays no part in this list.
        BehaviourListNode& head = GetRenderObjectReceivers();
        m_RenderObjectNode.previous = head.previous;
        m_RenderObjectNode.next = &head;
        head.previous->next = &m_RenderObjectNode;
        head.previous = &m_RenderObjectNode;
    }
    if (HasMethod(kSlotRenderImage) && s_ImageFilterHooks != nullptr)
    {
        const EngineScriptingClasses& engine = GetEngineScriptingClasses();
        s_ImageFilterHooks->add(*this,
                                ScriptingClassHasAttribute(GetClass(), engine.imageEffectTransformsToLDR),
                                ScriptingClassHasAttribute(GetClass(), engine.imageEffectOpaque));
    }
    if (HasMethod(kSlotOnGUI))
    {
        if (IIMGUI* gui = GetIIMGUI())
        {
            m_GUITargetMask = static_cast<int32_t>(gui->GetGUITargetDisplayMask(GetClass()));
            gui->AddGUIScript(m_GUILink);
        }
        else
            ConsolePrintf("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is "
                          "stripped.\n");
    }
}

BehaviourGUIRecord& MonoBehaviour::GetGUIRecord()
{
    // Made on first use, so behaviours that never draw a GUI carry only a null pointer; the
    // destructor deletes it.
    if (m_GUIRecord == nullptr)
        m_GUIRecord = new BehaviourGUIRecord();
    return *m_GUIRecord;
}

bool MonoBehaviour::DoGUI(int32_t layoutFlag, int32_t skinMode, int32_t displayIndex)
{
    IIMGUI* gui = GetIIMGUI();
    if (gui == nullptr || GetInstance() == nullptr || !HasMethod(kSlotOnGUI))
        return false;
    // This can run script code ahead of OnGUI, so the instance is checked again before its method
    // is called.
    RunStartOnce();
    if (!IsAlive(GetInstance()))
        return false;
    return gui->DoGUI(displayIndex, GetGUIRecord(), layoutFlag, skinMode, m_Methods[kSlotOnGUI], 0,
                      GetInstanceID());
}

void MonoBehaviour::RemoveFromManagerLists()
{
    // The nodes are unlinked whether or not the script had the matching method, so Unlink has to
    // accept a node that is on no list.
    for (BehaviourListNode* node :
         {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode, &m_RenderObjectNode})
        node->Unlink();
    m_GUILink.Unlink();
    if (HasMethod(kSlotRenderImage) && s_ImageFilterHooks != nullptr)
        s_ImageFilterHooks->remove(*this);
}

void MonoBehaviour::DetachFromManagers()
{
    SetAudioFilterBypass(true);
    // Comes before the checks below, so a component without an instance leaves the lists too, and
    // OnDisable runs with the component already off them.
    RemoveFromManagerLists();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsDormant())
        return;
    // OnDisable is held back until Awake has run. Each further call first checks that the one
    // before did not destroy the component.
    if (m_DidAwake)
    {
        if (HasMethod(kSlotOnDisable))
            CallMethodNoArgs(m_Methods[kSlotOnDisable]);
        if (IsAlive(instance) && HasMethod(kSlotOnDisableInternal))
            CallMethodNoArgs(m_Methods[kSlotOnDisableInternal]);
    }
    if (IsAlive(instance) && (HasMethod(kSlotCoroutineStart) || HasMethod(kSlotCoroutineMain)))
        GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &MonoBehaviour::DelayedStartCall);
}

void MonoBehaviour::WillDestroy()
{
    // The flag is not cleared again here, so a DestroyImmediate from inside OnDisable or OnDestroy
    // ends in this error instead of running the callbacks twice.
    if (m_IsDestroying)
    {
        ORVEL_LOG_ERROR("DestroyImmediate should not be called on the same game object when destroying a "
                        "MonoBehaviour");
        return;
    }
    m_IsDestroying = 1;
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !m_DidAwake)
        return;
    const int32_t kind = GetScriptKind();
    // These kinds get their OnDisable here, while an attached component gets it from
    // DetachFromManagers. OnDestroy follows for any kind, but only if Awake has run.
    if (kind == 1 || kind == 2)
    {
        if (HasMethod(kSlotOnDisable))
            CallMethodNoArgs(m_Methods[kSlotOnDisable]);
        if (IsAlive(instance) && HasMethod(kSlotOnDisableInternal))
            CallMethodNoArgs(m_Methods[kSlotOnDisableInternal]);
    }
    if (IsAlive(instance) && HasMethod(kSlotOnDestroy))
        CallMethodNoArgs(m_Methods[kSlotOnDestroy]);
}

bool MonoBehaviour::WillUnloadScriptableObject()
{
    // True also covers the case of nothing to call. False means the wrapper has lost its native
    // object, as when OnDisable destroyed it.
    ScriptingObjectPtr instance = GetInstance();
    if (FindScriptWithoutLoading(m_Script.GetInstanceID()) == nullptr || instance == nullptr)
        return true;
    if (IsScriptableObjectLike())
    {
        if (HasMethod(kSlotOnDisable))
            CallMethodNoArgs(m_Methods[kSlotOnDisable]);
        if (IsAlive(instance) && HasMethod(kSlotOnDisableInternal))
            CallMethodNoArgs(m_Methods[kSlotOnDisableInternal]);
    }
    return IsAlive(instance);
}

void MonoBehaviour::Deactivate(int32_t mode)
{
    StopAllCoroutines();
    Behaviour::Deactivate(mode);
}

void MonoBehaviour::PrepareForDestroy()
{
    // Has to run while m_Methods is still set, because the image filter is removed only if the
    // table has that method. Unlike ReleaseScriptInstance, this function leaves the wrapper bound.
    RemoveFromManagerLists();
    // The filter's unit is in the mixer's graph.
    DestroyAudioCustomFilter();
    m_InterestCountedBy = nullptr;
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        ReleaseMonoScriptCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
    Behaviour::PrepareForDestroy();
}

void MonoBehaviour::ResetFull()
{
    if (GetInstance() != nullptr && !IsPlayModeActive())
        CallMethodByName("Reset");
}

uint32_t MonoBehaviour::GetMessageInterestFlags() const
{
    // Being asked is recorded even though the method is const: AfterLoad compares this with its
    // game object and skips the recount when they match.
    m_InterestCountedBy = GetGameObject();
    return GetInstance() != nullptr && m_Methods != nullptr ? m_ScriptCache->messageInterestFlags : 0;
}

template <typename TransferFunction>
PPtr<MonoScript> MonoBehaviour::TransferOwnFields(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // The reference goes through a copy and m_Script stays as it was, so Transfer can compare the
    // two and rebuild only when the script has changed.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kHiddenFieldFlags);
    return script;
}

template <typename TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    // These come first in the data because the script reference among them decides the class whose
    // fields follow.
    PPtr<MonoScript> script = TransferOwnFields(transfer);
    // Only a reader can bring in a new script, and only the remapper can change the ID of the
    // present one; the other passes skip both branches.
    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryStreamReader> ||
                              std::is_same_v<TransferFunction, SwappedBinaryStreamReader> ||
                              std::is_same_v<TransferFunction, TolerantBinaryReader>;
    if constexpr (kReading)
    {
        // If ID 40 was bound beforehand and the data holds 40, only the missing-script check runs;
        // if it holds 52, the script is resolved and the instance rebuilt. The flag is cleared at
        // once, so it serves a single read.
        const bool bound = m_BoundBeforeRead != 0 && script.GetInstanceID() == m_Script.GetInstanceID();
        m_BoundBeforeRead = 0;
        if (bound)
            CheckMissingScript();
        else
        {
            const bool loadingThread = (transfer.GetOptions() & kLoadingOnPreloadThread) != 0;
            MonoScript* asset = script.IsNull() ? nullptr
                                                : DynamicCastMonoScript(ResolveInstanceIDDuringLoad(
                                                      script.GetInstanceID(), loadingThread));
            // A script produced but not read yet has no class to give. A component not bound yet keeps only
            // the reference: the persistent manager reads the script and then this component again.
            if (asset != nullptr && asset->GetScriptCache() == nullptr && m_ScriptCache == nullptr)
                m_Script = script;
            else
                SetResolvedScript(script, asset, nullptr);
        }
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        if (script.GetInstanceID() != m_Script.GetInstanceID())
            SetScript(script);
    }
    if (ScriptingObjectPtr instance = GetInstance())
    {
        // Off the main thread the fields' new strings and references are written inside the work scope, so
        // a collection never traces the instance while they change.
        ManagedWorkOffMainThread scope;
        TransferScriptFields(transfer, instance, GetClass(), m_ScriptCache);
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

bool MonoBehaviour::GenerateLayoutForScript(const MonoScriptCache& cache, TypeTree& tree, uint32_t options)
{
    // The same condition under which binding creates an instance (CreateScriptInstance).
    if (cache.klass == nullptr || !IsValidScriptKind(cache.scriptKind))
        return false;
    // Reset comes after the check, so a false result leaves the caller's tree as it was.
    tree.Reset();
    TypeTreeBuilder builder(tree, options);
    builder.SetObjectRange(this, static_cast<int32_t>(sizeof(MonoBehaviour)));
    builder.BeginTransfer("Base", SerializedClassName(*this), this, 0);
    // Follows the two steps of Transfer, own fields and then script fields, but takes the latter
    // from the class, so no instance is needed. A change of order in one must be made in the
    // other, or the tree no longer describes the stored data.
    TransferOwnFields(builder);
    {
        ManagedWorkOffMainThread scope;
        // Publishing the record's lazily built command lists is no change of what it describes.
        TransferScriptFieldLayout(builder, cache.klass, const_cast<MonoScriptCache*>(&cache));
    }
    builder.EndTransfer();
    return true;
}

// Null and objects of other classes both give null, so callers can wrap a lookup directly.
MonoScript* DynamicCastMonoScript(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(MonoScript::kClassID) ? static_cast<MonoScript*>(object)
                                                                            : nullptr;
}

void ResetAndAfterLoad(Object& object, bool afterLoad)
{
    object.Reset();
    object.ResetFull();
    if (afterLoad)
        object.AfterLoad(kAfterLoadFromCode);
}

void RegisterClass_MonoBehaviour()
{
    // The base class has to be registered before a class that names it as its parent; the check
    // lets either registration run first.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(MonoBehaviour::kClassID, Behaviour::kClassID, "MonoBehaviour",
                          sizeof(MonoBehaviour), &ProduceObject<MonoBehaviour>, false);
    SetScriptComponentLoading(&GetMonoBehaviourLoading());
}

// A count rather than a flag, so passes can nest, and one per thread, so a pass on one thread does
// not show on another.
constinit thread_local int32_t MonoBehaviour::s_CatchingPasses = 0;

namespace
{
// A pass counts as one invocation for its whole length, as a call into
// script code would; what a call raises is logged against the behaviour.
void EnterCatchingPass()
{
    calvex::EnterInvocation();
    ++MonoBehaviour::s_CatchingPasses;
}

void LeaveCatchingPass()
{
    // Undoes EnterCatchingPass in reverse order, so the count is above zero only inside an
    // invocation.
    --MonoBehaviour::s_CatchingPasses;
    calvex::LeaveInvocation();
}

bool LogPassRaise(int32_t instanceID)
{
    // With no exception pending nothing is logged; the result is true either way.
    if (ScriptingExceptionPtr raised = calvex::TakeCaughtException())
        LogScriptingException(raised, instanceID);
    return true;
}

constexpr BehaviourPassHandler kCatchingPass{&EnterCatchingPass, &LeaveCatchingPass, &LogPassRaise};
} // namespace

void InitializeMonoBehaviourClass()
{
    SetBehaviourPassHandler(&kCatchingPass);
    // Script components bind wrappers in processes that never start the scripting runtime's start-up.
    SetScriptingWrapperHooks(&GetScriptingWrapperHooksOfBridge());
    RegisterClassScriptMessageHandler(MonoBehaviour::kClassID, &MonoBehaviour::DispatchEngineMessage,
                                      &MonoBehaviour::CanHandleEngineMessage);
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    InitializeMonoBehaviourPropertyBinding();
}

void CleanupMonoBehaviourClass()
{
    // Takes back only the pass handler and the property binding; nothing here undoes the wrapper
    // hooks, message handler or field renames.
    SetBehaviourPassHandler(nullptr);
    CleanupMonoBehaviourPropertyBinding();
}
