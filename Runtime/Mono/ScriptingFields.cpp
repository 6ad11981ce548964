/*
 * Reads field data for the engine, partly from the runtime's field records themselves and partly
 * through calvex lookups. The accessors dereference the field or class unchecked, so callers pass
 * non-null ones.
 */
#include "Runtime/Mono/ScriptingFields.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Platform/Calvex/Runtime.h"

void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    // The class keeps ownership of its field records; the array receives plain pointers to them.
    // Entries already in the array stay in front.
    for (const auto& field : klass->fields)
        fields.push_back(field.get());
}

ScriptingFieldPtr GetScriptingFieldByName(ScriptingClassPtr klass, const char* name)
{
    return calvex::FindField(klass, name);
}

const char* GetScriptingFieldName(ScriptingFieldPtr field)
{
    return field->name.c_str();
}

size_t GetScriptingFieldFormerNameCount(ScriptingFieldPtr field)
{
    return calvex::FieldFormerNames(*field).size();
}

const char* GetScriptingFieldFormerName(ScriptingFieldPtr field, size_t index)
{
    // The index is not checked: it must be below GetScriptingFieldFormerNameCount for the same
    // field, so a field without former names allows no call.
    return calvex::FieldFormerNames(*field)[index].c_str();
}

ScriptingTypePtr GetScriptingFieldType(ScriptingFieldPtr field)
{
    return field->type;
}

ScriptingClassPtr GetScriptingFieldParent(ScriptingFieldPtr field)
{
    return field->parent;
}

int32_t GetScriptingFieldOffset(ScriptingFieldPtr field)
{
    return field->offset;
}

uint16_t GetScriptingFieldFlags(ScriptingFieldPtr field)
{
    return field->flags;
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return calvex::HasAttribute(field->attributes, attributeClass);
}
