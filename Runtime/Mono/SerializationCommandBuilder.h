#pragma once

#include "Runtime/Mono/SerializationCommand.h"

// Compiles a script class into the command list of one pass. Which fields
// are serialized, their order (base classes first) and the selection of a
// handler by the value's kind and class are the same for every pass; each
// pass supplies its handlers in a SerializationPassHandlers table.

// What a field's value is, as far as the passes care.
enum ScriptValueKind : int8_t
{
    kValueNone = -1,
    kValueSInt8,
    kValueUInt8, // also bool and byte-based enums
    kValueSInt16,
    kValueUInt16, // also char
    kValueSInt32, // also int-based enums
    kValueUInt32,
    kValueSInt64,
    kValueUInt64,
    kValueFloat,
    kValueDouble,
    kValueString,
    kValueVector3,
    kValueVector2,
    kValueVector4,
    kValueRect,
    kValueQuaternion,
    kValueMatrix4x4,
    kValueBounds,
    kValueColor,
    kValueColor32,
    kValueLayerMask,
    kValueAnimationCurve,
    kValueGradient,
    kValueRectOffset,
    kValueGUIStyle,
    kValueReference, // a class derived from OrvelEngine.Object
    kValueKindCount,
};

struct SerializationPassHandlers
{
    uint16_t key;
    SerializationCommandHandler value[kValueKindCount];    // null: the pass has nothing to do
    SerializationCommandHandler elements[kValueKindCount]; // element handlers of collections
    SerializationCommandHandler nestedField;
    SerializationCommandHandler collectionField;
    SerializationCommandHandler nestedCollection;
    SerializationCommandHandler callback;
    // Reads or writes a run of plain fields in one copy; null in passes that keep one command per field.
    SerializationCommandHandler block;
};

// One table per pass, each defined with its family's handlers.
const SerializationPassHandlers& GetStreamReadHandlers();
const SerializationPassHandlers& GetSwappedReadHandlers();
const SerializationPassHandlers& GetWriteHandlers();
const SerializationPassHandlers& GetSafeReadHandlers();
const SerializationPassHandlers& GetTypeTreeHandlers();
const SerializationPassHandlers& GetRemapHandlers();
// The table of a key; null for an unknown key.
const SerializationPassHandlers* FindPassHandlers(uint16_t key);

// Walks a class (depth 0 for the script class) into the list. The
// references-only key keeps only fields that reach object references or
// GUI styles; callback commands are kept either way.
void BuildSerializationCommands(const SerializationPassHandlers& pass, ScriptingClassPtr klass, int32_t depth,
                                SerializationCommandList& list, bool basePart = false);

// Whether the walked class serializes the field at this depth; logs the
// depth-limit error once per list.
bool IsFieldSerialized(ScriptingFieldPtr field, ScriptingClassPtr walkedClass, int32_t depth,
                       SerializationCommandList& list);
// A one-dimensional array or the core library's generic list.
bool IsCollectionClass(ScriptingClassPtr klass);
// The elements' class of an array or generic-list class; null for others.
ScriptingClassPtr GetCollectionElementClass(ScriptingClassPtr klass);
// A serializable, concrete class or struct of one of the loaded script assemblies.
bool IsNestedSerializableClass(ScriptingClassPtr klass);
// The value kind of a class and kind code; adds the bool and char meta flags,
// sets needsWork for references and GUI styles, and logs an enum of another
// underlying type than int or byte (naming the field).
ScriptValueKind ClassifyScriptValue(ScriptingClassPtr klass, int32_t kind, ScriptingFieldPtr field,
                                    uint32_t& metaFlags, bool& needsWork);
