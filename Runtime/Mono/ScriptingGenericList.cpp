/*
 * Recognises the core library's generic list, finds its backing array field and words the error
 * for enum types that serialization does not support.
 */
#include "Runtime/Mono/ScriptingGenericList.h"

#include "Platform/Calvex/Runtime.h"
#include "Runtime/Mono/ScriptingClasses.h"

#include <string>

bool IsScriptingGenericList(ScriptingClassPtr klass)
{
    // The image test keeps out a class of the same name declared in another assembly.
    return klass != nullptr && klass->name == "List`1" && klass->image == calvex::CorlibImage();
}

ScriptingFieldPtr GetScriptingListItemsField(ScriptingClassPtr listClass)
{
    // Index 1 below needs at least two declared fields.
    if (!IsScriptingGenericList(listClass) || listClass->fields.size() < 2)
        return nullptr;
    return listClass->fields[1].get();
}

String FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    char* typeName =
        GetScriptingTypeFullName(GetScriptingTypeOfClass(GetScriptingClassFromType(field->type)));
    const std::string text = std::string("Unsupported enum type '") + (typeName != nullptr ? typeName : "") +
                             "' used for field '" + field->name + "' in class '" + field->parent->name + "'";
    // The text already holds its own copy of the type name, so the buffer can go.
    FreeScriptingMemory(typeName);
    return String(std::string_view(text));
}
