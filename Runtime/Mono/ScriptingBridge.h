#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

#include "Runtime/Mono/ScriptingObjectHooks.h"

class Object;

// The engine's handles on the scripting layer and the operations on them
// that script binding uses. Each forwards to one operation of the layer and
// adds at most a null check; nothing here logs. Managed objects are
// ScriptingObjectPtr, as the object model keeps them.
using ScriptingClassPtr = const calvex::ClassInfo*;
using ScriptingExceptionPtr = calvex::MObject*;
using ScriptingImagePtr = const calvex::Image*;
using ScriptingTypePtr = const calvex::TypeInfo*;
using ScriptingArrayPtr = calvex::MObject*;
using ScriptingStringPtr = calvex::MObject*;

// A method and its flag byte; found by name, the flag is 0.
struct ScriptingMethodHandle
{
    const calvex::MethodInfo* method = nullptr;
    uint8_t flags = 0;

    bool IsNull() const { return method == nullptr; }
    bool operator==(const ScriptingMethodHandle&) const = default;
};

// Engine objects: the instance ID and cached native pointer behind the header.
Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object);
void SetCachedPtrOnScriptingObject(ScriptingObjectPtr object, Object* pointer);
int32_t GetInstanceIDFromScriptingObject(ScriptingObjectPtr object);
void SetInstanceIDOnScriptingObject(ScriptingObjectPtr object, int32_t instanceID);

// A zeroed instance, no constructor run; null for a null class or when allocation fails.
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass);
void RunScriptingDefaultConstructorWithException(ScriptingObjectPtr object,
                                                 ScriptingExceptionPtr* exceptionOut);
void* UnboxScriptingObject(ScriptingObjectPtr box);
ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr klass, const void* value);
ScriptingClassPtr GetScriptingClassOfObject(ScriptingObjectPtr object);
ScriptingMethodHandle ResolveScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodHandle method);

// Strong handles; 0 is never a handle.
uint32_t NewScriptingHandle(ScriptingObjectPtr object);
ScriptingObjectPtr GetScriptingHandleTarget(uint32_t handle);
void FreeScriptingHandle(uint32_t handle);

ScriptingStringPtr NewScriptingString(const char* utf8);
ScriptingStringPtr NewScriptingStringWithLength(const char* utf8, int32_t length);
String ScriptingStringToUtf8(ScriptingStringPtr string);

uint32_t GetScriptingArrayLength(ScriptingArrayPtr array);
ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, int32_t length);
ScriptingObjectPtr GetScriptingArrayRefElement(ScriptingArrayPtr array, uint32_t index);
void SetScriptingArrayElementRef(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object);
ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t rank);

// Classes: the core library is searched first, then each loaded assembly in
// order; the assembly name is not used.
ScriptingClassPtr FindScriptingClass(const char* assembly, const char* nameSpace, const char* name);
ScriptingClassPtr GetScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name);
ScriptingImagePtr GetScriptingCorlibImage();
ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass);
const char* GetScriptingClassName(ScriptingClassPtr klass);
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingParentClass(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingDeclaringClass(ScriptingClassPtr klass);
bool IsScriptingClassAbstract(ScriptingClassPtr klass);
bool IsScriptingClassGeneric(ScriptingClassPtr klass);
bool IsScriptingClassGenericInstance(ScriptingClassPtr klass);
bool IsScriptingClassInterfaceOrGenericParameter(ScriptingClassPtr klass);
// The class itself, a parent, an implemented interface, or System.Object.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr candidate);
// The class chain only.
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr candidate);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute);
ScriptingObjectPtr GetScriptingSystemTypeObject(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr type);
ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type);
int32_t GetScriptingTypeKind(ScriptingTypePtr type);

// Methods. Flags: 1 instance only, 2 static only, 4 parameterless only, 8 this class only.
void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodHandle>& output);
ScriptingMethodHandle GetScriptingMethodByName(ScriptingClassPtr klass, const char* name,
                                               int32_t argumentCount);
ScriptingMethodHandle GetScriptingMethodByNameWithFlags(ScriptingClassPtr klass, const char* name,
                                                        int32_t argumentCount, int32_t flags);
ScriptingMethodHandle FindScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                          const char* methodName);
const char* GetScriptingMethodName(ScriptingMethodHandle method);
int32_t GetScriptingMethodParamCount(ScriptingMethodHandle method);
ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodHandle method, int32_t index);
ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodHandle method);
bool IsScriptingMethodInstance(ScriptingMethodHandle method);
bool ScriptingMethodHasAttribute(ScriptingMethodHandle method, ScriptingClassPtr attribute);

// Calls the method with the argument vector; a managed exception is caught
// into exceptionOut (cleared first) and the result is then null. Option bit
// 0 unboxes boxed arguments to value parameters.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodHandle method, ScriptingObjectPtr target,
                                         void** arguments, int32_t count, ScriptingExceptionPtr* exceptionOut,
                                         int32_t options);
ScriptingObjectPtr InvokeScriptingMethodNoConversion(ScriptingMethodHandle method, ScriptingObjectPtr target,
                                                     void** arguments, int32_t count,
                                                     ScriptingExceptionPtr* exceptionOut);

// Raised from native code entered from scripts; none returns.
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOrvelException(const char* format, ...) __attribute__((format(printf, 1, 2)));
