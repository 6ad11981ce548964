/*
 * Builds, for one managed class, the record of which script methods the runtime can call. Creation
 * classifies the class, gathers its instance methods by name, fills the fixed slots from the slot
 * tables and then the later slots from the message dispatch table; a method with an unfit
 * signature is logged and its slot stays null. Records are acquired and released through the
 * scripting manager, or made and freed directly when there is none. Slot names, checkers and the
 * RPC callback are shared state, read while a record is created, so they must be set before that.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include <map>
#include <string_view>

namespace
{
constexpr uint32_t kScriptErrorMode = 0x804;
constexpr const char* kScriptCacheFile = "Runtime/Mono/MonoScriptCache";

// Declared ahead because the checker table refers to them. Each returns the method when its
// signature fits and a null method otherwise.
ScriptingMethodPtr CheckOnRenderImageSignature(ScriptingMethodPtr, ScriptingClassPtr, Object*);
ScriptingMethodPtr CheckOnSerializeNetworkViewSignature(ScriptingMethodPtr, ScriptingClassPtr, Object*);
ScriptingMethodPtr CheckOnNetworkInstantiateSignature(ScriptingMethodPtr, ScriptingClassPtr, Object*);
ScriptingMethodPtr CheckOnAudioFilterReadSignature(ScriptingMethodPtr, ScriptingClassPtr, Object*);

// Slots 21-27 are named by the animation module at start-up; slot 28 is never scanned.
const char* s_SlotNames[kScriptMessageFixedSlots + 1] = {"Update",
                                                         "LateUpdate",
                                                         "FixedUpdate",
                                                         "Awake",
                                                         "Start",
                                                         "Main",
                                                         "OnRenderObject",
                                                         "OnEnable",
                                                         "OnDisable",
                                                         "OnDisableINTERNAL",
                                                         "Start",
                                                         "Main",
                                                         "OnRenderImage",
                                                         "OnDrawGizmos",
                                                         "OnGUI",
                                                         "OnValidate",
                                                         "OnSerializeNetworkView",
                                                         "OnNetworkInstantiate",
                                                         "OnDestroy",
                                                         "OnAudioFilterRead",
                                                         "OnDidApplyAnimationProperties"};
// Indexed by the same slots as s_SlotNames, so both tables must change together. A null entry
// selects the default rule in FillFixedSlots: no parameters, and no coroutine outside the two
// coroutine slots.
ScriptMessageChecker s_SlotCheckers[kScriptMessageFixedSlots + 1] = {nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     &CheckOnRenderImageSignature,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     &CheckOnSerializeNetworkViewSignature,
                                                                     &CheckOnNetworkInstantiateSignature,
                                                                     nullptr,
                                                                     &CheckOnAudioFilterReadSignature};
ScriptRPCRegistrationCallback s_RPCCallback = nullptr;

int32_t LogInstanceID(const Object* logObject)
{
    return logObject != nullptr ? logObject->GetInstanceID() : 0;
}

void LogScriptError(const String& message, const Object* logObject)
{
    // Errors can be logged before a manager exists; its ID is then 0.
    MonoManager* manager = GetMonoManagerIfExists();
    LogString(message.c_str(), 0, kScriptCacheFile, 0, kScriptErrorMode, LogInstanceID(logObject),
              manager != nullptr ? manager->GetInstanceID() : 0, nullptr);
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    // A missing type gives a null class, so callers must test the result before comparing it.
    ScriptingTypePtr type = GetScriptingMethodParamType(method, index);
    return type != nullptr ? GetScriptingClassFromType(type) : nullptr;
}

ScriptingMethodPtr Checked(bool fits, ScriptingMethodPtr method)
{
    return fits ? method : ScriptingMethodPtr{};
}

ScriptingMethodPtr CheckOnRenderImageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                               Object* logObject)
{
    ScriptingClassPtr texture = GetEngineScriptingClasses().renderTexture;
    const ScriptingClassPtr expected[] = {texture, texture};
    return Checked(CheckScriptMethodSignature(method, klass, expected, 2, logObject), method);
}

ScriptingMethodPtr CheckOnSerializeNetworkViewSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                        Object* logObject)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    const ScriptingClassPtr expected[] = {engine.bitStream, engine.networkMessageInfo};
    // A method with one parameter is checked against the bit stream alone. Any other number is
    // held to 2, so a method with three parameters fails with a message asking for exactly 2.
    const int32_t count = GetScriptingMethodParamCount(method) == 1 ? 1 : 2;
    return Checked(CheckScriptMethodSignature(method, klass, expected, count, logObject), method);
}

ScriptingMethodPtr CheckOnNetworkInstantiateSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                      Object* logObject)
{
    const ScriptingClassPtr expected[] = {GetEngineScriptingClasses().networkMessageInfo};
    return Checked(CheckScriptMethodSignature(method, klass, expected, 1, logObject), method);
}

ScriptingMethodPtr CheckOnAudioFilterReadSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                   Object* logObject)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const ScriptingClassPtr expected[] = {common.floatArray, common.int32};
    return Checked(CheckScriptMethodSignature(method, klass, expected, 2, logObject), method);
}

const char* ClassNameOrNull(ScriptingClassPtr klass)
{
    return klass != nullptr ? GetScriptingClassName(klass) : "";
}

// The first match decides, so the order counts: an abstract or generic class is reported as such
// even when it derives from MonoBehaviour. Create builds no method slots for a kind below zero.
int32_t ClassifyScript(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptKindClassNotFound;
    if (IsScriptingClassAbstract(klass))
        return kScriptKindAbstract;
    if (IsScriptingClassGeneric(klass) || IsScriptingClassGenericInstance(klass))
        return kScriptKindGeneric;
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    // An engine class that is not available is null and its test is passed over. With both
    // missing, a concrete class ends as not derived.
    if (engine.monoBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, engine.monoBehaviour))
        return kScriptKindBehaviour;
    if (engine.scriptableObject != nullptr && ScriptingClassIsSubclassOf(klass, engine.scriptableObject))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}

struct NameLess
{
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};
using MethodMap = std::map<std::string_view, ScriptingMethodPtr, NameLess>;

// A method of a class hides a same-named method of its bases; within one
// class the first the runtime lists wins.
MethodMap CollectInstanceMethods(ScriptingClassPtr klass)
{
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    ScriptingClassPtr engineObject = GetEngineScriptingClasses().object;
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetScriptingParentClass(current))
    {
        // Each call appends to the same array, so methods lie in order from the class itself up to
        // its bases.
        GetScriptingClassMethods(current, methods);
        // The engine's object class is included and ends the walk; a class that does not derive
        // from it is followed to its root.
        if (current == engineObject)
            break;
    }
    // The keys are views of the names the runtime returns, not copies, so the map is valid only
    // while those strings are.
    MethodMap map;
    // Running backwards lets the most derived entry write last: if Update is at index 0 for the
    // class and at index 5 for its base, index 5 is stored first and then overwritten by index 0.
    // Overloads share one key too, so the first listed stays, whatever its parameters.
    for (size_t i = methods.size(); i-- > 0;)
    {
        // Static methods are dropped before they reach the map, so they cannot hide an instance
        // method of the same name in a base class.
        if (IsScriptingMethodInstance(methods[i]))
            map[GetScriptingMethodName(methods[i])] = methods[i];
    }
    return map;
}

void FillFixedSlots(MonoScriptCache& cache, const MethodMap& map, Object* logObject)
{
    const char* className = GetScriptingClassName(cache.klass);
    ScriptingClassPtr enumerator = GetCommonScriptingClasses().iEnumerator;
    for (int32_t slot = 0; slot < kScriptMessageFixedSlots; ++slot)
    {
        const char* name = s_SlotNames[slot];
        // A slot without a name has nothing to look up and keeps the null method it was created
        // with.
        if (name == nullptr)
            continue;
        auto found = map.find(name);
        if (found == map.end())
            continue;
        ScriptingMethodPtr method = found->second;
        // A checker takes over the whole decision. The parameter and coroutine rules below do not
        // apply to its slot, and a null result leaves the slot empty.
        if (s_SlotCheckers[slot] != nullptr)
        {
            cache.methods[slot] = s_SlotCheckers[slot](method, cache.klass, logObject);
            continue;
        }
        if (GetScriptingMethodParamCount(method) != 0)
        {
            LogScriptError(
                String(Format("Script error (%s): %s() can not take parameters.", className, name).c_str()),
                logObject);
            continue;
        }
        ScriptingTypePtr returnType = GetScriptingMethodReturnType(method);
        // Only a return type that is exactly IEnumerator counts as a coroutine. If the type or the
        // class is unavailable, the method is treated as an ordinary one.
        const bool coroutine = returnType != nullptr && enumerator != nullptr &&
                               GetScriptingClassFromType(returnType) == enumerator;
        // Start and Main are each listed twice in the slot names. A Start returning IEnumerator is
        // kept only in its coroutine slot, while one with a plain return type fills both slots.
        const bool coroutineSlot = slot == kSlotCoroutineStart || slot == kSlotCoroutineMain;
        if (coroutine && !coroutineSlot)
        {
            // A coroutine in the plain Start or Main slot is skipped without an error, because the
            // matching coroutine slot accepts it. In other slots the method would be lost, so that
            // is logged.
            if (slot != kSlotStart && slot != kSlotMain)
                LogScriptError(
                    String(
                        Format("Script error (%s): %s() can not be a coroutine.", className, name).c_str()),
                    logObject);
            continue;
        }
        cache.methods[slot] = method;
    }
}

// Tries several ways to match and accepts on the first that holds: the named script type,
// System.Object, the manager's ID for the class, and then the class hierarchy. A null parameter
// class fails these four and can pass only by the last line.
bool MessageParameterFits(const MessageDescriptor& message, ScriptingClassPtr parameter)
{
    if (message.scriptParameterType != nullptr)
    {
        const CommonScriptingClasses& common = GetCommonScriptingClasses();
        if (common.engineImage != nullptr && parameter != nullptr &&
            GetScriptingClassFromName(common.engineImage, "OrvelEngine", message.scriptParameterType) ==
                parameter)
            return true;
    }
    // A parameter declared as System.Object is accepted whatever the message carries.
    if (parameter != nullptr && parameter == GetCommonScriptingClasses().systemObject)
        return true;
    const int32_t code = message.parameterClassID;
    MonoManager* manager = GetMonoManagerIfExists();
    // This comparison is for equality and needs a manager to translate the class; without one the
    // check moves on.
    if (code >= kMessageParameterInt && manager != nullptr && parameter != nullptr &&
        manager->GetClassIDForScriptingClass(parameter) == code)
        return true;
    // Here the message's class may derive from the parameter's: a message that carries a derived
    // class fits a method declared with its base, not the reverse. The range test keeps the code
    // within the derivation table.
    if (code >= 0 && code < gClassDerivationWidth && parameter != nullptr)
    {
        const int32_t parameterID = GetClassIDOfScriptingClass(parameter);
        if (parameterID >= 0 && IsDerivedFromClassID(code, parameterID))
            return true;
    }
    return code == kMessageParameterScriptingObject;
}

// A message's slot is its table index added to the number of fixed slots, so index 3 lands three
// places after the first message slot. The record matches the table as it stands now; messages
// added later have no slot in it.
void FillMessageSlots(MonoScriptCache& cache, const MethodMap& map, Object* logObject)
{
    const MessageDispatchTable* table = GetMessageDispatchTable();
    const int32_t count = table != nullptr ? table->GetMessageCount() : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        const MessageDescriptor message = table->GetMessage(index);
        // Skipped messages keep their index and an empty slot, so the positions of the others do
        // not shift.
        if ((message.options & kMessageSendToScripts) == 0 || message.name == nullptr)
            continue;
        auto found = map.find(message.name);
        if (found == map.end())
            continue;
        ScriptingMethodPtr method = found->second;
        const String prefix(Format("Script error: %s\n", message.name).c_str());
        const char* suffix = "The message will be ignored.";
        const int32_t parameters = GetScriptingMethodParamCount(method);
        if (parameters >= 2)
        {
            LogScriptError(
                String(
                    Format("%sThe message must have 0 or 1 parameters.\n%s", prefix.c_str(), suffix).c_str()),
                logObject);
            continue;
        }
        // A parameterClassID of 0 means the message carries no value. A method without parameters
        // passes these tests for any message, even one that carries a value.
        if (parameters == 1 && message.parameterClassID == 0)
        {
            LogScriptError(
                String(
                    Format("%sThe message may not have any parameters.\n%s", prefix.c_str(), suffix).c_str()),
                logObject);
            continue;
        }
        if (parameters == 1 && !MessageParameterFits(message, ParameterClass(method, 0)))
        {
            // This name serves only the error text. A registered class name replaces the script
            // type name; with neither, the type is shown as empty.
            const char* typeName = message.scriptParameterType != nullptr ? message.scriptParameterType : "";
            if (message.parameterClassID >= 0 && message.parameterClassID < gClassDerivationWidth)
                if (const char* registered = Object::ClassNameOfID(message.parameterClassID))
                    typeName = registered;
            LogScriptError(String(Format("%sThis message parameter has to be of type: %s\n%s", prefix.c_str(),
                                         typeName, suffix)
                                      .c_str()),
                           logObject);
            continue;
        }
        cache.methods[kScriptMessageFixedSlots + index] = method;
    }
}

// Unlike CollectInstanceMethods, this walk does not drop hidden methods: if a class and its base
// both mark Fire with the attribute, Fire is reported twice. The callback has to cope with
// repeated names.
void ReportRPCMethods(ScriptingClassPtr klass)
{
    ScriptingClassPtr rpc = GetEngineScriptingClasses().rpc;
    if (s_RPCCallback == nullptr || rpc == nullptr)
        return;
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    ScriptingClassPtr engineObject = GetEngineScriptingClasses().object;
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetScriptingParentClass(current))
    {
        // The method query appends, so without clearing, the methods of a derived class would be
        // reported again for each of its bases.
        methods.clear();
        GetScriptingClassMethods(current, methods);
        for (ScriptingMethodPtr method : methods)
            if (IsScriptingMethodInstance(method) && ScriptingMethodHasAttribute(method, rpc))
                s_RPCCallback(GetScriptingMethodName(method));
        if (current == engineObject)
            break;
    }
}

// Reads the filled slots, so it must run after FillMessageSlots. A script with OnCollisionEnter
// and OnTriggerStay gets 2 | 512 = 514; adding OnCollisionExit changes nothing, because it shares
// bit 2.
uint32_t CollectMessageInterestFlags(const MonoScriptCache& cache, const MessageDispatchTable* table)
{
    struct Interest
    {
        const char* message;
        uint32_t bit;
    };
    static constexpr Interest kInterests[] = {
        {"OnCollisionStay", 1},      {"OnCollisionEnter", 2},    {"OnCollisionExit", 2},
        {"OnWillRenderObject", 16},  {"OnAnimatorMove", 64},     {"OnAnimatorIK", 128},
        {"OnCollisionEnter2D", 256}, {"OnCollisionExit2D", 256}, {"OnCollisionStay2D", 256},
        {"OnTriggerStay", 512},
    };
    if (table == nullptr)
        return 0;
    uint32_t flags = 0;
    for (const Interest& interest : kInterests)
    {
        const int32_t index = table->FindMessageIndex(interest.message);
        // For an unknown message with index -1 the unsigned sum wraps to the last fixed slot,
        // which is a valid position. The size test would let it through, so the index >= 0 test
        // below is essential.
        const size_t slot = static_cast<size_t>(kScriptMessageFixedSlots) + static_cast<size_t>(index);
        if (index >= 0 && slot < cache.methods.size() && !cache.methods[slot].IsNull())
            flags |= interest.bit;
    }
    return flags;
}
} // namespace

MonoScriptCache* MonoScriptCache::Create(const String& classKey, ScriptingClassPtr klass, Object* logObject)
{
    static std::atomic<uint64_t> s_LastSerial{0};
    auto* cache = OrvelNew<MonoScriptCache>(kMemScriptManager);
    // The first record gets serial 1, and a later one differs even if it lies at a reused address.
    // Relaxed order is enough because only uniqueness is needed, also across threads.
    cache->serial = s_LastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    cache->klass = klass;
    cache->classKey = classKey;
    cache->scriptKind = ClassifyScript(klass);
    // A class that cannot be used still gets a record, with its key and kind but an empty method
    // array. Code that indexes slots has to check the kind or the array size first.
    if (cache->scriptKind < 0)
        return cache;
    const MessageDispatchTable* table = GetMessageDispatchTable();
    // Sized before the fill steps, since they write by index and do not grow the array. Slots
    // start as null, which is how a method that is absent or rejected shows.
    cache->methods.resize(kScriptMessageFixedSlots + (table != nullptr ? table->GetMessageCount() : 0),
                          ScriptingMethodPtr{});
    const MethodMap map = CollectInstanceMethods(klass);
    FillFixedSlots(*cache, map, logObject);
    FillMessageSlots(*cache, map, logObject);
    cache->messageInterestFlags = CollectMessageInterestFlags(*cache, table);
    ReportRPCMethods(klass);
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    cache->isStateMachineBehaviour = engine.stateMachineBehaviour != nullptr &&
                                     ScriptingClassIsSubclassOf(klass, engine.stateMachineBehaviour);
    cache->sharedBetweenAnimators = engine.sharedBetweenAnimatorsAttribute != nullptr &&
                                    ScriptingClassHasAttribute(klass, engine.sharedBetweenAnimatorsAttribute);
    // A state machine behaviour gets resolved update calls only when it is shared between
    // animators; other scripts get them without that condition. This reads the method slots, so it
    // has to come after the fixed slots are filled.
    if (!cache->isStateMachineBehaviour || cache->sharedBetweenAnimators)
        for (int32_t slot : {kSlotUpdate, kSlotLateUpdate, kSlotFixedUpdate})
            cache->updateCalls[slot] = ResolvedScriptingCall::Resolve(cache->methods[slot]);
    return cache;
}

String MakeScriptClassKey(ScriptingClassPtr klass)
{
    // Classes that were not found have one key in common, so they can share one record.
    if (klass == nullptr)
        return String("ClassNotFound");
    String nested(GetScriptingClassName(klass));
    // A nested class has no namespace of its own: it is in its outermost class's.
    ScriptingClassPtr outermost = klass;
    // Names are prefixed from the inside out: C becomes B+C and then A+B+C. The loop ends with
    // outermost at the class that carries the namespace.
    for (ScriptingClassPtr outer = GetScriptingDeclaringClass(klass); outer != nullptr;
         outer = GetScriptingDeclaringClass(outer))
    {
        String withOuter(GetScriptingClassName(outer));
        withOuter += "+";
        withOuter += nested.view();
        nested = std::move(withOuter);
        outermost = outer;
    }
    // Inner inside Outer, in namespace Game of assembly Lib, gives "Lib:Game:Outer+Inner". Without
    // the outer names, two nested classes called Inner in that namespace would get the same key.
    return String(Format("%s:%s:%s", GetScriptingClassAssemblyName(klass),
                         GetScriptingClassNamespace(outermost), nested.c_str())
                      .c_str());
}

MonoScriptCache* AcquireMonoScriptCache(ScriptingClassPtr klass, Object* logObject)
{
    const String key = MakeScriptClassKey(klass);
    // With a manager, the key lets scripts of one class share a record. Without one, each call
    // builds a separate record. Either way the caller gives its reference back through
    // ReleaseMonoScriptCache.
    if (ScriptingManager* manager = GetScriptingManagerIfExists())
        return manager->AcquireScriptCache(key, klass, logObject);
    return MonoScriptCache::Create(key, klass, logObject);
}

MonoScriptCache* RetainMonoScriptCache(const MonoScriptCache* cache)
{
    // Counting a shared record is not a change of what it describes.
    auto* shared = const_cast<MonoScriptCache*>(cache);
    // The caller must already hold a reference and pass a non-null record: adding to the count
    // cannot bring back one that is being freed.
    shared->refCount.fetch_add(1, std::memory_order_acq_rel);
    return shared;
}

void ReleaseMonoScriptCache(MonoScriptCache* cache)
{
    // The manager hands records out by key, so it also has to be told when one is given back. The
    // count below is handled directly only when no manager exists.
    if (ScriptingManager* manager = GetScriptingManagerIfExists())
    {
        manager->ReleaseScriptCache(cache);
        return;
    }
    // fetch_sub returns the count before the subtraction, so 1 means the last reference is gone,
    // while 2 leaves the record to its other holder. The acquire-release order makes that holder's
    // earlier writes visible before the deletion.
    if (cache->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // This cache is reached through the record, so it has to go while the record can still be
        // read.
        DestroySerializationCommandCache(cache->serializationCache);
        OrvelDelete(cache, kMemScriptManager);
    }
}

void RegisterScriptMessageMethod(int32_t slot, ScriptMessageChecker checker, const char* name)
{
    if (slot < 0 || slot >= kScriptMessageFixedSlots)
        return;
    // The pointer is stored, not the text, so the name must stay valid as long as the slot is in
    // use. A null name switches the slot off, and a null checker brings back the default rule.
    // Records that already exist are not updated.
    s_SlotNames[slot] = name;
    s_SlotCheckers[slot] = checker;
}

void SetScriptRPCRegistrationCallback(ScriptRPCRegistrationCallback callback)
{
    // Reporting happens while a record is created, so the callback hears only of classes whose
    // records are made after this call. Null turns reporting off.
    s_RPCCallback = callback;
}

const char* GetScriptMessageSlotName(int32_t slot)
{
    // Null covers both a slot out of range and one in range that has no name yet.
    return slot >= 0 && slot < kScriptMessageFixedSlots ? s_SlotNames[slot] : nullptr;
}

// Checks the number of parameters first, then each type, and stops at the first mismatch, so a bad
// method logs one error. The caller must supply at least count expected classes.
bool CheckScriptMethodSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                const ScriptingClassPtr* expected, int32_t count, Object* logObject)
{
    const char* className = ClassNameOrNull(klass);
    const char* methodName = GetScriptingMethodName(method);
    if (GetScriptingMethodParamCount(method) != count)
    {
        const std::string head = Format("Script error (%s): %s.\n", className, methodName);
        LogScriptError(String(Format("%sThe function must have exactly %i parameters.\n%s", head.c_str(),
                                     count, "The function will be ignored.")
                                  .c_str()),
                       logObject);
        return false;
    }
    ScriptingClassPtr systemObject = GetCommonScriptingClasses().systemObject;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        // The test runs from the expected class to the declared one: if B derives from A and B is
        // expected, a parameter of type A or B fits, but a class derived from B does not. A null
        // expected class leaves only System.Object. The null tests keep an unresolved parameter
        // from matching a systemObject that is null too.
        const bool fits = (parameter != nullptr && parameter == systemObject) ||
                          (expected[i] != nullptr && parameter != nullptr &&
                           ScriptingClassIsSubclassOf(expected[i], parameter));
        if (fits)
            continue;
        String message(Format("Script error(%s): %s.\n", className, methodName).c_str());
        message += "The function parameters have to be of type: ";
        // The message lists the complete expected signature and not just the failing parameter:
        // two classes read "A and B.", one reads "A.".
        for (int32_t k = 0; k < count; ++k)
        {
            message += ClassNameOrNull(expected[k]);
            message += k + 1 < count ? " and " : ".";
        }
        message += "\nThe function will be ignored.";
        LogScriptError(message, logObject);
        return false;
    }
    return true;
}

bool IsValidScriptKind(int32_t kind)
{
    return kind == 0 || kind == 1 || kind == 2;
}

String GetScriptKindErrorMessage(int32_t kind, const char* className)
{
    // A null or empty name is replaced, so the formatted texts below have something to show
    // between the quotes.
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    const char* format = "";
    switch (kind)
    {
    case kScriptKindNotInitialized:
        format = "The class named '%s' is not yet initialized!";
        break;
    case kScriptKindNotDerived:
        format = "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";
        break;
    case kScriptKindMissingClass:
        format = "The class named '%s' does not exist!";
        break;
    case kScriptKindAbstract:
        format = "The class named '%s' is abstract. The script class can't be abstract!";
        break;
    case kScriptKindInterface:
        format = "The class named '%s' is an interface. The script can't be an interface!";
        break;
    case kScriptKindGeneric:
        format = "The class named '%s' is generic. Generic MonoBehaviours are not supported!";
        break;
    case kScriptKindClassNotFound:
        // This text has no place for a name, so it returns without going through Format.
        return String("The referenced script on this Behaviour is missing!");
    // Valid kinds and unknown numbers have no message. Returning an empty string lets callers tell
    // them from an error.
    default:
        return String();
    }
    return String(Format(format, name).c_str());
}
