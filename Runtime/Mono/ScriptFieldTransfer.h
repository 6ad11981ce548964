#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class BinaryStreamWriter;
class BinaryStreamReader;
class SwappedBinaryStreamReader;
class TolerantBinaryReader;
class TypeTreeBuilder;
class PPtrRemapper;
struct MonoScriptCache;

// Moves a script component's serialized fields between a pass and its
// managed instance, through the class's command list of that pass (cached
// in the MonoScriptCache; built for this call alone without one, and for the
// byte-swapped read). The caller transfers the component's own fields first
// and skips the call when there is no managed instance.
void TransferScriptFields(BinaryStreamWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(BinaryStreamReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(SwappedBinaryStreamReader& transfer, ScriptingObjectPtr instance,
                          ScriptingClassPtr klass, MonoScriptCache* cache);
void TransferScriptFields(TolerantBinaryReader& transfer, ScriptingObjectPtr instance,
                          ScriptingClassPtr klass, MonoScriptCache* cache);
void TransferScriptFields(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
// The type tree of the class's serialized fields without an instance: what a
// component bound to the class would add, for comparing a stored layout
// before anything is bound. Nothing without a class.
void TransferScriptFieldLayout(TypeTreeBuilder& transfer, ScriptingClassPtr klass, MonoScriptCache* cache);
void TransferScriptFields(PPtrRemapper& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
