#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// The compiled form of a script class's serialized fields for one pass: a
// flat list with one command per field, whose handler is that pass's routine
// for the field's kind. Nested classes and collections of them own the run of
// commands that follows them; so does a block command, which copies a run of
// plain fields at once. Commands point at the runtime's fields, classes
// and names, which outlive every list.

// Pass codes; the high byte of a key is the references-only flag.
enum SerializationPassKey : uint16_t
{
    kPassStreamRead = 1,
    kPassSwappedRead = 2,
    kPassWrite = 3,
    kPassSafeRead = 5,
    kPassTypeTree = 6,
    kPassRemap = 7 | 0x100,
};
inline uint8_t PassCode(uint16_t key)
{
    return static_cast<uint8_t>(key & 0xFF);
}
inline bool PassReferencesOnly(uint16_t key)
{
    return (key >> 8) != 0;
}

// Meta flags of managed fields (type-tree nodes and remap pushes).
enum ManagedFieldMetaFlags : uint32_t
{
    kManagedFieldFlag = 0x800,
    kBooleanValueFlag = 0x100,
    kCharValueFlag = 0x2000000,
};

struct SerializationCommand;
struct CommandExecutionContext;
using SerializationCommandHandler = void (*)(const SerializationCommand& command,
                                             CommandExecutionContext& context);

struct SerializationCommand
{
    SerializationCommandHandler handler;
    ScriptingFieldPtr field;
    const char* fieldName;
    const char* typeName; // the field class's name
    ScriptingClassPtr fieldClass;
    int32_t kind;
    int32_t offset; // from the declaring object's start, header included
    uint32_t metaFlags;
    ScriptingClassPtr valueClass; // the element class of a collection
    int32_t valueKind;
    const char* elementTypeName; // collections of nested classes
    SerializationCommandHandler elementHandler;
    uint32_t nestedCount; // commands that follow and belong to this one
    ScriptingMethodPtr callback;
    uint8_t before;
    uint8_t after;
    // Block commands: the run of nestedCount plain fields that follows lies
    // in the object as in the stream, blockBytes long from the first field's
    // offset; only the last may be a 1- or 2-byte value (the stream aligns
    // after it, the object need not).
    uint32_t blockBytes;
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands{kMemDynamicArray};
    uint8_t depthLimitReported = 0;
};

struct CommandIterator
{
    const SerializationCommand* begin;
    const SerializationCommand* next;
    const SerializationCommand* end;
    int32_t remaining;
    int32_t total;

    // Moves past the n commands a handler owns and answers the first of them.
    const SerializationCommand* TakeNested(uint32_t n)
    {
        const SerializationCommand* first = next;
        next += n;
        remaining -= static_cast<int32_t>(n);
        return first;
    }
};

// An array or list field's contents during a pass: the array and the count
// of its used elements (a list's size); {null, -1} for a null field.
struct ScriptingArraySlot
{
    ScriptingArrayPtr array;
    int32_t count;
};

// An instance a run of commands works on: an object, or (instanceIsObject 0)
// the data of an unboxed struct, whose field offsets lose the object header.
// A null instance is the type-tree pass's walk without data.
struct ScriptingInstance
{
    uint8_t instanceIsObject;
    void* instance;
    ScriptingClassPtr klass;
};

struct CommandExecutionContext
{
    ScriptingInstance current;
    CommandIterator* iterator;
    void* transfer;
    ScriptingArraySlot* slot; // element handlers only
};

// Runs a list (or a run of nested commands) over one instance.
void ExecuteSerializationCommands(const SerializationCommand* begin, const SerializationCommand* end,
                                  void* transfer, const ScriptingInstance& instance);
inline void ExecuteSerializationCommands(const SerializationCommandList& list, void* transfer,
                                         const ScriptingInstance& instance)
{
    ExecuteSerializationCommands(list.commands.begin(), list.commands.end(), transfer, instance);
}
