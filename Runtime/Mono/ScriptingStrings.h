#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>

// Managed strings to and from engine strings (UTF-8).

// Null gives ""; so does a string with an unpaired surrogate.
String ScriptingStringToUtf8(ScriptingStringPtr string);
ScriptingStringPtr NewScriptingString(const char* utf8);
ScriptingStringPtr NewScriptingStringWithLength(const char* utf8, size_t byteCount);

// The string argument of an internal call.
class ScriptingStringArg
{
public:
    explicit ScriptingStringArg(ScriptingStringPtr string) : m_String(string) {}
    bool IsNull() const { return m_String == nullptr; }
    String ToUtf8() const { return ScriptingStringToUtf8(m_String); }
    String ToUtf8Copy() const { return ScriptingStringToUtf8(m_String); }

private:
    ScriptingStringPtr m_String;
};
