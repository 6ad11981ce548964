#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Fields of managed classes.

// Appends the fields the class itself declares, static ones too, in declaration order.
void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);
// The class first, then its parents.
ScriptingFieldPtr GetScriptingFieldByName(ScriptingClassPtr klass, const char* name);
const char* GetScriptingFieldName(ScriptingFieldPtr field);
// The names the field had in older stored data (none for most fields), as the class registered them.
size_t GetScriptingFieldFormerNameCount(ScriptingFieldPtr field);
const char* GetScriptingFieldFormerName(ScriptingFieldPtr field, size_t index);
ScriptingTypePtr GetScriptingFieldType(ScriptingFieldPtr field);
ScriptingClassPtr GetScriptingFieldParent(ScriptingFieldPtr field);
// From the object's start, header included.
int32_t GetScriptingFieldOffset(ScriptingFieldPtr field);
uint16_t GetScriptingFieldFlags(ScriptingFieldPtr field);
inline bool IsScriptingFieldPublic(uint16_t flags)
{
    return (flags & 15) == 6;
}
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
