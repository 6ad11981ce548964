#pragma once

#include "Platform/Calvex/Calvex.h"

#include <string>

namespace OrvelEngine::Analytics
{
// What the client asks of a value whose type it does not know: its text form
// (the class library's ToString: "True", "12", "1.5", the decimal's digits),
// whether it is one of the fourteen built-in types a named event's parameter
// may hold, and the value's own equality (a 32-bit 5 differs from a 64-bit 5).
std::string TextForm(calvex::MObject* value);
bool IsPrimitiveValue(calvex::MObject* value);
bool SameValue(calvex::MObject* a, calvex::MObject* b);

// Boxes of the values events and the store hold.
calvex::Ref<calvex::MObject> BoxText(const char* text);
calvex::Ref<calvex::MObject> BoxBool(bool value);
calvex::Ref<calvex::MObject> BoxInt(int32_t value);
calvex::Ref<calvex::MObject> BoxLong(int64_t value);
calvex::Ref<calvex::String> Text(const char* text);
} // namespace OrvelEngine::Analytics
