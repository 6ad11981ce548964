#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The core library's generic list as managed-field serialization sees it.

// The class is named "List`1" and comes from the core library.
bool IsScriptingGenericList(ScriptingClassPtr klass);
// The backing array: the list class's second declared field; null for other classes.
ScriptingFieldPtr GetScriptingListItemsField(ScriptingClassPtr listClass);
// "Unsupported enum type '<type>' used for field '<field>' in class '<class>'".
String FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field);
