#pragma once

#include "Runtime/Mono/ScriptingBridge.h"

// The core-library classes and methods the engine consults on every message
// call and coroutine step, looked up once when the assemblies have loaded.
// Entries that were not found stay null or empty.
struct CommonScriptingClasses
{
    ScriptingImagePtr engineImage = nullptr;
    ScriptingClassPtr enumClass = nullptr;
    ScriptingClassPtr iEnumerator = nullptr;
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr intPtr = nullptr;
    ScriptingClassPtr uInt16 = nullptr;
    ScriptingClassPtr uInt32 = nullptr;
    ScriptingClassPtr int16 = nullptr;
    ScriptingClassPtr int64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    ScriptingClassPtr iDictionary = nullptr;
    ScriptingClassPtr iList = nullptr;
    ScriptingClassPtr byteClass = nullptr;
    ScriptingClassPtr charClass = nullptr;
    ScriptingClassPtr int32 = nullptr;
    ScriptingClassPtr string = nullptr;
    ScriptingClassPtr single = nullptr;
    ScriptingClassPtr floatArray = nullptr;
    ScriptingClassPtr doubleClass = nullptr;
    ScriptingMethodPtr moveNext{};
    ScriptingMethodPtr getCurrent{};
    ScriptingMethodPtr dispose{};
};

// Lookups by assembly file name, namespace and name. The plain forms never
// log; the OrLog forms log one error naming what is missing.
ScriptingClassPtr FindScriptingClassOrLog(const char* assembly, const char* nameSpace, const char* name);
ScriptingMethodPtr FindScriptingMethodOrLog(const char* assembly, const char* nameSpace,
                                            const char* className, const char* methodName);

// Each engine part with a cache of managed classes registers a fill function
// here; every later filling of the common classes runs them first, in order.
using ScriptingClassCacheCallback = void (*)(CommonScriptingClasses& classes);
void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheCallback fill,
                                          ScriptingClassCacheCallback clear);
// Runs the fill functions, then looks every entry up anew.
void FillCommonSystemClasses(CommonScriptingClasses& classes);

// The record the scripting manager keeps (an empty one without a manager).
const CommonScriptingClasses& GetCommonScriptingClasses();

// The component types a script class requires (the managed array of
// System.Type), or null; exceptions are logged against instance ID 0.
ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass);
