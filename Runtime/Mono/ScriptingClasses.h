#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Classes and type descriptors of the scripting runtime. Names are owned by
// the runtime and live as long as it does.

const char* GetScriptingClassName(ScriptingClassPtr klass);
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass);
ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass);
ScriptingImagePtr GetScriptingCorlibImage();
// Null when absent; nested classes are "Outer/Inner".
ScriptingClassPtr GetScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name);
// The core library first, then every loaded assembly in order; the assembly name is not used.
ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* name);
ScriptingClassPtr GetScriptingParentClass(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingDeclaringClass(ScriptingClassPtr klass);
uint32_t GetScriptingClassFlags(ScriptingClassPtr klass);
int32_t GetScriptingClassInstanceSize(ScriptingClassPtr klass);
bool IsScriptingClassValueType(ScriptingClassPtr klass);
bool IsScriptingClassEnum(ScriptingClassPtr klass);
bool IsScriptingClassAbstract(ScriptingClassPtr klass);
bool IsScriptingClassInterfaceOrGenericParameter(ScriptingClassPtr klass);
bool IsScriptingClassGeneric(ScriptingClassPtr klass);
bool IsScriptingClassGenericInstance(ScriptingClassPtr klass);
// The class itself, a parent, an implemented interface, or System.Object.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr candidate);
// The class chain only: the candidate at its own depth among the parents.
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr candidate);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);

ScriptingTypePtr GetScriptingTypeOfClass(ScriptingClassPtr klass);
// The System.Type object; null-safe.
ScriptingObjectPtr GetScriptingSystemTypeObject(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type);
ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr systemType);
// Arrays (kinds 29 and 20) give their element class.
ScriptingClassPtr GetScriptingClassOrElementClassFromType(ScriptingTypePtr type);
int32_t GetScriptingTypeKind(ScriptingTypePtr type);
// The underlying type of an enum (the element type of an array class); null otherwise.
ScriptingTypePtr GetScriptingEnumBaseType(ScriptingClassPtr klass);
// A new buffer the caller releases with FreeScriptingMemory.
char* GetScriptingTypeFullName(ScriptingTypePtr type);
void FreeScriptingMemory(void* memory);
