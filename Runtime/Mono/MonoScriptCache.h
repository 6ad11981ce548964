#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/ScriptingBridge.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <atomic>
#include <cstdint>

class Object;
struct SerializationCommandCache;

// The fixed slots of a script class's method table; engine messages follow
// from kScriptMessageFixedSlots on, one per registered message.
enum ScriptMessageSlot : int32_t
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStart = 4,
    kSlotMain = 5,
    kSlotRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableInternal = 9,
    kSlotCoroutineStart = 10,
    kSlotCoroutineMain = 11,
    kSlotRenderImage = 12,
    kSlotDrawGizmos = 13,
    kSlotOnGUI = 14,
    kSlotOnValidate = 15,
    kSlotSerializeNetworkView = 16,
    kSlotNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotAudioFilterRead = 19,
    kSlotDidApplyAnimationProperties = 20,
    kScriptMessageFixedSlots = 28,
};

// Checks a found message method's signature; answers it, or an empty handle after logging.
using ScriptMessageChecker = ScriptingMethodPtr (*)(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                    Object* logObject);

// Script kinds: 0 script component, 1 scriptable object, negative: unusable.
enum ScriptKind : int32_t
{
    kScriptKindBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindNotInitialized = -1,
    kScriptKindNotDerived = -2,
    kScriptKindMissingClass = -3,
    kScriptKindAbstract = -4,
    kScriptKindInterface = -5,
    kScriptKindGeneric = -6,
    kScriptKindClassNotFound = -7,
};

// The shared record of one script class: the class, its kind and its
// message-method table, looked up and signature-checked once. Every script
// asset and script component of the class holds one counted reference; the
// scripting manager's map holds one more while the record is registered.
struct MonoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClassPtr klass = nullptr;
    dynamic_array<ScriptingMethodPtr> methods{kMemDynamicArray};
    int32_t scriptKind = kScriptKindNotInitialized;
    String classKey;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    SerializationCommandCache* serializationCache = nullptr;
    // The update slots (kSlotUpdate, kSlotLateUpdate, kSlotFixedUpdate)
    // resolved for the passes' fast path. Left empty for classes whose
    // instances may lie dormant in an asset (state-machine behaviours not
    // shared between animators): their components take the checked call.
    ResolvedScriptingCall updateCalls[3];
    // The game object's message-interest bits the class's engine-message
    // methods ask for (collisions, triggers, rendering, animator callbacks).
    uint32_t messageInterestFlags = 0;
    // Unique to this record for the whole run (never reused, unlike its
    // address): readers that remember a result per script class key it on this.
    uint64_t serial = 0;

    // A new record with count 1; its problems are logged against logObject.
    static MonoScriptCache* Create(const String& classKey, ScriptingClassPtr klass, Object* logObject);
    int32_t GetRefCount() const { return refCount.load(std::memory_order_acquire); }
};

// The class key: "assembly:namespace:Outer+Inner" (the namespace the outermost
// class is in), or "ClassNotFound" without a class.
String MakeScriptClassKey(ScriptingClassPtr klass);
// The shared record of the class (made and registered when there is none),
// counted once for the caller; records are shared by the whole class key.
MonoScriptCache* AcquireMonoScriptCache(ScriptingClassPtr klass, Object* logObject);
// One more count on a record the caller reaches through a holder that keeps
// it during the call (a script asset's own record); answers the record.
MonoScriptCache* RetainMonoScriptCache(const MonoScriptCache* cache);
// Drops the caller's count; the record goes with its last holder.
void ReleaseMonoScriptCache(MonoScriptCache* cache);
// Frees a record's field-transfer commands (none exist yet).
void DestroySerializationCommandCache(SerializationCommandCache* cache);

// Start-up registrations of other modules: the names and checkers of slots
// 21-27, and the callback that learns the names of remote-call methods.
void RegisterScriptMessageMethod(int32_t slot, ScriptMessageChecker checker, const char* name);
using ScriptRPCRegistrationCallback = void (*)(const char* methodName);
void SetScriptRPCRegistrationCallback(ScriptRPCRegistrationCallback callback);
const char* GetScriptMessageSlotName(int32_t slot);

// Checks a method's parameters against expected classes; logs a "Script error" when they differ.
bool CheckScriptMethodSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                const ScriptingClassPtr* expected, int32_t count, Object* logObject);

bool IsValidScriptKind(int32_t kind);
// The message of an unusable kind for a class ("Unknown" for an empty name); "" for a valid one.
String GetScriptKindErrorMessage(int32_t kind, const char* className);
