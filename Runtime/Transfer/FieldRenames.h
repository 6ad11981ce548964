#pragma once

// The process-wide table of renamed fields: under the type (class or
// composite type name) and the current field name, the names a field had in
// older data. Names are kept as the caller's pointers (string literals).
// Filled at start-up by the classes that own the fields, read while loading.
void RegisterFieldRename(const char* typeName, const char* oldName, const char* currentName);
// True when storedName is a registered old name of (typeName, currentName).
bool IsRenamedField(const char* typeName, const char* currentName, const char* storedName);
void ClearFieldRenames();
