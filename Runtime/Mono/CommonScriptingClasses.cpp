/*
 * Looks up the managed core-library classes and methods that the engine uses often and writes them
 * into one record. Engine parts register fill callbacks, which run at the start of each filling,
 * before the record's own entries are looked up. Readers get the scripting manager's record, or a
 * shared empty one. A failed lookup leaves a null entry and does not stop the rest, so users must
 * test entries before relying on them.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

namespace
{
constexpr const char* kCorlib = "mscorlib.dll";

// The engine classes record registers its callbacks on first use, which may be
// on the loading thread while the main thread fills the common classes.
Mutex s_CallbacksLock;
CallbackArrayOf<CommonScriptingClasses&> s_FillCallbacks;
CallbackArrayOf<CommonScriptingClasses&> s_ClearCallbacks;

// Shorthand for the core library; a missing class is logged and comes back as null.
ScriptingClassPtr Corlib(const char* nameSpace, const char* name)
{
    return FindScriptingClassOrLog(kCorlib, nameSpace, name);
}
} // namespace

ScriptingClassPtr FindScriptingClassOrLog(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, name);
    if (klass == nullptr)
        ORVEL_LOG_ERROR(Format("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str());
    return klass;
}

ScriptingMethodPtr FindScriptingMethodOrLog(const char* assembly, const char* nameSpace,
                                            const char* className, const char* methodName)
{
    ScriptingMethodPtr method = FindScriptingMethod(assembly, nameSpace, className, methodName);
    // The method pointer is a small struct, so the test is on its inner pointer; the empty struct
    // is still returned to the caller.
    if (method.method == nullptr)
        ORVEL_LOG_ERROR(
            Format("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className)
                .c_str());
    return method;
}

void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheCallback fill, ScriptingClassCacheCallback clear)
{
    // One lock covers both registrations, so a filling on another thread sees either none or both
    // of a part's callbacks.
    Mutex::AutoLock lock(s_CallbacksLock);
    s_FillCallbacks.Register(fill);
    s_ClearCallbacks.Register(clear);
}

void FillCommonSystemClasses(CommonScriptingClasses& classes)
{
    {
        // The callbacks run with the lock held, so a registration from another thread waits until
        // they are done. The scope ends before the lookups below, which need no lock on the lists.
        Mutex::AutoLock lock(s_CallbacksLock);
        // At this point the record's own entries have not been looked up yet, so a fill callback
        // must not count on them being current.
        s_FillCallbacks.Invoke(classes);
    }
    // Uses the lookup that does not log: without the engine assembly the image simply stays null.
    ScriptingClassPtr engineObject = FindScriptingClass("OrvelEngine.dll", "OrvelEngine", "Object");
    classes.engineImage = engineObject != nullptr ? GetScriptingClassImage(engineObject) : nullptr;
    classes.iEnumerator = Corlib("System.Collections", "IEnumerator");
    classes.systemObject = Corlib("System", "Object");
    classes.string = Corlib("System", "String");
    classes.int32 = Corlib("System", "Int32");
    classes.single = Corlib("System", "Single");
    classes.doubleClass = Corlib("System", "Double");
    classes.byteClass = Corlib("System", "Byte");
    classes.charClass = Corlib("System", "Char");
    classes.intPtr = Corlib("System", "IntPtr");
    classes.uInt16 = Corlib("System", "UInt16");
    classes.uInt32 = Corlib("System", "UInt32");
    classes.int16 = Corlib("System", "Int16");
    classes.int64 = Corlib("System", "Int64");
    classes.boolean = Corlib("System", "Boolean");
    classes.multicastDelegate = Corlib("System", "MulticastDelegate");
    classes.hashtable = Corlib("System.Collections", "Hashtable");
    classes.arrayList = Corlib("System.Collections", "ArrayList");
    classes.iList = Corlib("System.Collections", "IList");
    classes.iDictionary = Corlib("System.Collections", "IDictionary");
    classes.dateTime = Corlib("System", "DateTime");
    // Looked up on the interfaces, not on a concrete class. The getter of the property Current
    // carries the method name get_Current.
    classes.moveNext = FindScriptingMethodOrLog(kCorlib, "System.Collections", "IEnumerator", "MoveNext");
    classes.getCurrent =
        FindScriptingMethodOrLog(kCorlib, "System.Collections", "IEnumerator", "get_Current");
    classes.dispose = FindScriptingMethodOrLog(kCorlib, "System", "IDisposable", "Dispose");
    classes.enumClass = Corlib("System", "Enum");
    // Derived from the Single entry, so it must come after that lookup; the 1 is the array's rank,
    // giving float[].
    classes.floatArray = classes.single != nullptr ? GetScriptingArrayClass(classes.single, 1) : nullptr;
}

const CommonScriptingClasses& GetCommonScriptingClasses()
{
    // Static, because the function returns a reference that must outlive the call.
    static const CommonScriptingClasses kEmpty;
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetCommonClasses() : kEmpty;
}

ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass)
{
    // Calls a managed helper method, which takes the class as a System.Type object and not as the
    // native class pointer.
    ScriptingInvocation invocation(GetEngineScriptingClasses().attributeHelperEngine_GetRequiredComponents);
    invocation.arguments.AddObject(GetScriptingSystemTypeObject(klass));
    return static_cast<ScriptingArrayPtr>(invocation.InvokeLogged());
}
