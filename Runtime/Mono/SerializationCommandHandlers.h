/*
 * Moves script fields between managed objects and a transfer functor, one handler per kind of
 * command, with the pass chosen at compile time. A handler takes its functor from the context,
 * finds the field with FieldAddress on the current instance, and stores what it read. Nested
 * fields and blocks take their run of commands from the iterator and execute it on another
 * instance or in one copy. A collection field puts a slot in the context, calls the element
 * handler on it and then writes the slot back. The write and read branches must agree on order,
 * sizes and alignment, or later fields are read from the wrong place.
 */
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Runtime/Mono/ScriptValueRecords.h"
#include "Runtime/Mono/ScriptingArrayConversions.h"
#include "Runtime/Mono/ScriptingFields.h"
#include "Runtime/Mono/SerializationCommandBuilder.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Runtime/Transfer/TempVectorTransfer.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <cstring>
#include <string_view>
#include <type_traits>

// The handler templates every pass instantiates with its transfer functor.
// A pass's family file builds its SerializationPassHandlers table from them.
// Reads never change a field once the stream is found damaged: values,
// strings, references and collections are stored only after a sound read.

template <typename T> constexpr bool kIsWritePass = std::is_same_v<T, BinaryStreamWriter>;
// Both byte orders share the stream read branches of the handlers; MakePassHandlers alone tells
// them apart, for the block copy.
template <typename T>
constexpr bool kIsStreamReadPass =
    std::is_same_v<T, BinaryStreamReader> || std::is_same_v<T, SwappedBinaryStreamReader>;
template <typename T> constexpr bool kIsSafeReadPass = std::is_same_v<T, TolerantBinaryReader>;
template <typename T> constexpr bool kIsReadPass = kIsStreamReadPass<T> || kIsSafeReadPass<T>;
template <typename T> constexpr bool kIsTypeTreePass = std::is_same_v<T, TypeTreeBuilder>;
template <typename T> constexpr bool kIsRemapPass = std::is_same_v<T, PPtrRemapper>;

// The field's address in the current instance; null without an instance.
inline uint8_t* FieldAddress(const SerializationCommand& command, const ScriptingInstance& instance)
{
    if (instance.instance == nullptr)
        return nullptr;
    // Field offsets count from the start of an object, header included, but a struct held inside a
    // field or array has no header. If the header took 16 bytes, a field at offset 24 would lie 8
    // bytes into such a struct.
    const int32_t header = instance.instanceIsObject ? 0 : static_cast<int32_t>(calvex::kObjectHeaderSize);
    return static_cast<uint8_t*>(instance.instance) + command.offset - header;
}
inline ScriptingObjectPtr HeldObject(const uint8_t* address)
{
    // A null address reads as a null object, which lets the type tree pass run handlers without an
    // instance.
    return address == nullptr ? nullptr : *reinterpret_cast<ScriptingObjectPtr const*>(address);
}
template <typename Transfer> Transfer& TransferOf(CommandExecutionContext& context)
{
    // The cast is unchecked: the context must carry the very functor type the handler was
    // instantiated for, so a table may only be used with its own pass.
    return *static_cast<Transfer*>(context.transfer);
}
// Whether the read so far left the stream sound.
template <typename Transfer> bool ReadIsSound(Transfer& transfer)
{
    return !transfer.GetCachedReader().IsOutOfBounds();
}
// Whether a tolerant look-up found the field and the data stayed sound.
inline bool StoredAndSound(TolerantBinaryReader& reader)
{
    // A field the data does not hold must keep its present value, so being sound is not enough to
    // store.
    return reader.DidReadLastField() && ReadIsSound(reader);
}

// Whether a managed string holds exactly this UTF-8 text (false for null).
bool ScriptingStringEquals(ScriptingStringPtr string, std::string_view utf8);
// Stores the text into a string field; strings are immutable, so an equal one stays in place.
void StoreStringField(uint8_t* field, std::string_view utf8);
// "PPtr<$" + class name + ">" for the type tree of a reference.
String ReferenceTypeName(ScriptingClassPtr klass);
// Hands one reference to the remap functor, inside the meta flags.
void RemapReference(PPtrRemapper& remapper, int32_t& instanceID, uint32_t metaFlags);
// Visits the background of each state and the font. Meta flags are left to the caller, which
// pushes them once around the whole style or array of styles.
void RemapGUIStyleReferences(PPtrRemapper& remapper, GUIStyle& style);
// "InternalOnAfterDeserialize" of a managed GUIStyle; exceptions are logged.
void InvokeGUIStyleAfterDeserialize(ScriptingObjectPtr style);
// Does nothing for a struct or a null instance.
void InvokeSerializationCallback(const SerializationCommand& command, const ScriptingInstance& instance);
// The instance the nested commands run on: the struct inside the field, or the object the field
// holds, created and stored when it is null.
ScriptingInstance GetNestedInstance(const SerializationCommand& command, const ScriptingInstance& holder);
// The fewest stream bytes one element of a run of nested commands takes (0 for a run without data).
uint64_t MinimumNestedElementBytes(const SerializationCommand* run, uint32_t count);

// A string field of the stream reads: the text is taken from the stream's
// block where it lies whole, cut at its first NUL, and stored after a sound read.
template <typename Reader> void ReadStringField(Reader& reader, uint8_t* field)
{
    uint32_t length;
    reader.Transfer(length, "size");
    CachedReader& cache = reader.GetCachedReader();
    // The length has no usable value when its own read failed, so it must not be looked at before
    // this test.
    if (!ReadIsSound(reader))
        return;
    const char* text = reinterpret_cast<const char*>(cache.TakeInBlock(length));
    // Declared outside the branch because text may point into it until the string is stored at the
    // end.
    TempString spill;
    if (text == nullptr)
    {
        // Checked before the buffer grows: a damaged length of 4,000,000,000 with 100 bytes left
        // marks the stream corrupted instead of asking for that much memory.
        if (length > cache.GetRemainingBytes())
        {
            cache.MarkCorrupted();
            return;
        }
        spill.resize(length);
        cache.ReadBytes(spill.data(), length);
        text = spill.data();
    }
    cache.Align();
    if (!ReadIsSound(reader))
        return;
    // The cut affects the stored text, not the stream position. Five bytes holding "ab", a NUL and
    // "cd" store "ab", while all five bytes and their padding have been consumed.
    const void* nul = std::memchr(text, 0, length);
    StoreStringField(field,
                     std::string_view(text, nul != nullptr ? static_cast<const char*>(nul) - text : length));
}

// A run of plain fields (a block command) in one copy. Where the stream does
// not hold the whole run, its fields are read one by one, so those before
// the end still arrive.
template <typename Reader>
void ReadBlockCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    Reader& reader = TransferOf<Reader>(context);
    // The run is taken even when the copy succeeds and does not need it. Left in the iterator, its
    // commands would be executed again as fields of their own.
    const SerializationCommand* run = context.iterator->TakeNested(command.nestedCount);
    CachedReader& cache = reader.GetCachedReader();
    uint8_t* field = FieldAddress(command, context.current);
    // On a stream already damaged the copy is skipped; the field handlers below then find it
    // unsound and store nothing.
    if (!cache.IsOutOfBounds())
    {
        bool read = true;
        // The cheapest case comes first: the bytes lie whole in the stream's block and are copied
        // once. Otherwise ReadBytes gathers them, provided enough remain.
        if (const uint8_t* bytes = cache.TakeInBlock(command.blockBytes))
            std::memcpy(field, bytes, command.blockBytes);
        else if (cache.GetRemainingBytes() >= command.blockBytes)
            cache.ReadBytes(field, command.blockBytes);
        else
            read = false;
        if (read)
        {
            // Two ints and a closing byte make 9 bytes, and the align skips the 3 padding bytes
            // that WriteBlockCommand added under the same condition.
            if (command.blockBytes % 4 != 0)
                cache.Align();
            return;
        }
    }
    // Nothing has been consumed by the failed copy, so the fields start at the block's first byte.
    // With three ints and 8 bytes left, the first two arrive and the third keeps its old value.
    ExecuteSerializationCommands(run, run + command.nestedCount, context.transfer, context.current);
}

// A run of plain fields (a block command) written in one copy, padded after a closing small field.
inline void WriteBlockCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    BinaryStreamWriter& writer = TransferOf<BinaryStreamWriter>(context);
    // The returned run is not needed, but taking it moves the iterator past the fields that the
    // copy below covers.
    context.iterator->TakeNested(command.nestedCount);
    writer.GetCachedWriter().WriteBytes(FieldAddress(command, context.current), command.blockBytes);
    if (command.blockBytes % 4 != 0)
        writer.Align();
}

// A stored bool is a byte of any value; the field it lands in holds only 0 or 1, as native code reads it as a
// bool.
inline uint8_t StoredBoolean(uint8_t stored)
{
    return stored != 0 ? 1 : 0;
}

// The safe read of one field: under its name, else under the first of its former names the data holds.
template <typename Transfer, typename T>
void SafeReadField(Transfer& transfer, T& value, const SerializationCommand& command)
{
    // When no name matches, the value is left as the caller passed it. Callers that read into a
    // temporary must therefore ask DidReadLastField before storing.
    transfer.Transfer(value, command.fieldName, command.metaFlags);
    const size_t formerNames = command.field != nullptr ? GetScriptingFieldFormerNameCount(command.field) : 0;
    // The present name wins over the former ones, which are tried in index order. For a field
    // speed once called velocity and then rate, data holding both old names fills it from
    // whichever is listed first.
    for (size_t i = 0; i < formerNames && !transfer.DidReadLastField(); ++i)
        transfer.Transfer(value, GetScriptingFieldFormerName(command.field, i), command.metaFlags);
}

// Numbers and the plain engine value types, read and written in place.
template <typename Transfer, typename Native>
void TransferValueCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    Native* field = reinterpret_cast<Native*>(FieldAddress(command, context.current));
    if constexpr (kIsStreamReadPass<Transfer>)
    {
        // The value is read into a local first, so a stream that ends in the middle of it leaves
        // the field untouched.
        Native value{};
        transfer.Transfer(value, command.fieldName, command.metaFlags);
        if (ReadIsSound(transfer))
            *field = value;
    }
    else if constexpr (kIsTypeTreePass<Transfer>)
    {
        // The type tree pass may have no instance; a default value then stands in for the field,
        // as the name, type and flags still have to be recorded.
        Native value{};
        transfer.Transfer(field != nullptr ? *field : value, command.fieldName, command.metaFlags);
    }
    else if constexpr (kIsSafeReadPass<Transfer>)
        SafeReadField(transfer, *field, command);
    else
        transfer.Transfer(*field, command.fieldName, command.metaFlags);
    // Bools share the uint8_t handler with plain bytes, so the flag tells them apart; a plain byte
    // of 7 stays 7, a bool stored as 7 becomes 1.
    if constexpr (kIsReadPass<Transfer> && std::is_same_v<Native, uint8_t>)
        if ((command.metaFlags & kBooleanValueFlag) != 0)
            *field = StoredBoolean(*field);
    // Values below four bytes are padded, so a short takes 2 bytes and 2 of padding. The passes
    // that use this handler all make the call, which keeps their layouts the same.
    if constexpr (sizeof(Native) < 4)
        transfer.Align();
}

// There is no remap branch, since a string holds no reference and MakePassHandlers registers no
// string handler for that pass.
template <typename Transfer>
void TransferStringCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    uint8_t* field = FieldAddress(command, context.current);
    if constexpr (kIsWritePass<Transfer>)
    {
        String text = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(HeldObject(field)));
        transfer.Transfer(text, command.fieldName, command.metaFlags);
    }
    else if constexpr (kIsStreamReadPass<Transfer>)
        ReadStringField(transfer, field);
    else if constexpr (kIsSafeReadPass<Transfer>)
    {
        TempString text;
        SafeReadField(transfer, text, command);
        // Passing c_str() ends the text at its first NUL, which matches the cut the stream read
        // makes.
        if (StoredAndSound(transfer))
            StoreStringField(field, std::string_view(text.c_str()));
    }
    else if constexpr (kIsTypeTreePass<Transfer>)
    {
        TempString text;
        transfer.Transfer(text, command.fieldName, command.metaFlags);
    }
}

template <typename Transfer>
void TransferReferenceCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    uint8_t* field = FieldAddress(command, context.current);
    // The held object's ID is the value to write or remap. For a stream read it is just a starting
    // value that the transfer replaces.
    int32_t instanceID = GetInstanceIDFromScriptingObject(HeldObject(field));
    if constexpr (kIsWritePass<Transfer>)
        TransferPPtr(instanceID, transfer);
    else if constexpr (kIsStreamReadPass<Transfer>)
    {
        TransferPPtr(instanceID, transfer);
        // The ID is resolved against the field's class, so one naming an object of another class
        // stores null.
        if (ReadIsSound(transfer))
            StoreScriptingReference(
                field, ScriptingObjectForInstanceID(instanceID, transfer.GetOptions(), command.valueClass));
    }
    else if constexpr (kIsSafeReadPass<Transfer>)
    {
        // Read into a separate reference so that data without this field leaves the held object in
        // place rather than clearing it.
        ScriptingObjectPPtr reference;
        SafeReadField(transfer, reference, command);
        if (StoredAndSound(transfer))
            StoreScriptingReference(field,
                                    ScriptingObjectForInstanceID(reference.instanceID, transfer.GetOptions(),
                                                                 command.valueClass));
    }
    else if constexpr (kIsTypeTreePass<Transfer>)
    {
        String typeName = ReferenceTypeName(command.valueClass);
        // The node is opened by hand because its type name carries the script class, which
        // TransferPPtr does not receive. The parts of the reference become its children.
        transfer.BeginTransfer(command.fieldName, typeName.c_str(), field, command.metaFlags);
        TransferPPtr(instanceID, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemapPass<Transfer>)
    {
        // The flags are active while the ID is visited. The object is then looked up again from
        // the resulting ID and stored, also when the ID did not change.
        RemapReference(transfer, instanceID, command.metaFlags);
        StoreScriptingReference(
            field, ScriptingObjectForInstanceID(instanceID, transfer.GetOptions(), command.valueClass));
    }
}

// AnimationCurve, Gradient, RectOffset and GUIStyle fields: their native record goes through the pass.
template <typename Transfer, typename Record>
void TransferWrapperCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    uint8_t* field = FieldAddress(command, context.current);
    // Reads and the type tree start from a default record; write and remap fill it from the
    // managed wrapper below.
    Record record{};
    if constexpr (kIsWritePass<Transfer> || kIsRemapPass<Transfer>)
        NativeFromScriptingWrapper(HeldObject(field), record);
    if constexpr (kIsRemapPass<Transfer>)
    {
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        // This compiles because GUIStyle is the one record registered with this handler for the
        // remap pass; another record type would need its own way to visit references.
        RemapGUIStyleReferences(transfer, record);
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
        transfer.Transfer(record, command.fieldName, command.metaFlags);
    // Write and type tree passes keep false and return before the store, as they must not change
    // the field. The reads decide below.
    bool store = kIsRemapPass<Transfer>;
    if constexpr (kIsStreamReadPass<Transfer>)
        store = ReadIsSound(transfer);
    else if constexpr (kIsSafeReadPass<Transfer>)
        store = StoredAndSound(transfer);
    if (!store)
        return;
    NativeToScriptingWrapper(command.valueClass, record, field);
    // The callback has to follow the store, and takes its target from the field, so that it runs
    // on the style holding the new values.
    if constexpr (std::is_same_v<Record, GUIStyle>)
        InvokeGUIStyleAfterDeserialize(HeldObject(field));
}

// The element handler of an array or generic list: the elements pass through a native vector.
template <typename Transfer, typename Native>
void TransferArrayCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    // TransferCollectionField sets this pointer just before the call, so the handler cannot run
    // outside a collection field. It works on the slot alone and never touches the field.
    ScriptingArraySlot& slot = *context.slot;
    TempVector<Native> vector;
    bool store = false;
    if constexpr (kIsWritePass<Transfer>)
    {
        ScriptingArrayToTempVector(vector, slot);
        TransferWrite(vector, transfer);
    }
    else if constexpr (kIsStreamReadPass<Transfer>)
        store = TransferRead(vector, transfer);
    else if constexpr (kIsSafeReadPass<Transfer>)
    {
        transfer.Transfer(vector, command.fieldName, command.metaFlags);
        store = StoredAndSound(transfer);
    }
    else if constexpr (kIsTypeTreePass<Transfer>)
    {
        // References and bytes get their nodes by hand: a reference element needs the script class
        // in its type name, and a byte array an align mark inside the vector node. Other element
        // types are described by the vector's own transfer.
        if constexpr (std::is_same_v<Native, ScriptingObjectPPtr> || std::is_same_v<Native, uint8_t>)
        {
            transfer.BeginTransfer(command.fieldName, "vector", nullptr, command.metaFlags);
            transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
            if constexpr (std::is_same_v<Native, ScriptingObjectPPtr>)
            {
                String typeName = ReferenceTypeName(command.valueClass);
                int32_t instanceID = 0;
                transfer.BeginTransfer("data", typeName.c_str(), nullptr, 0);
                TransferPPtr(instanceID, transfer);
                transfer.EndTransfer();
            }
            else
            {
                uint8_t element = 0;
                transfer.Transfer(element, "data");
            }
            transfer.EndArrayTransfer();
            // Byte arrays (bools and byte enums too) mark the align after their elements as well.
            if constexpr (std::is_same_v<Native, uint8_t>)
                transfer.Align();
            transfer.EndTransfer();
        }
        else
            transfer.Transfer(vector, command.fieldName, command.metaFlags);
    }
    else if constexpr (kIsRemapPass<Transfer>)
    {
        // The IDs are changed in the native copy, and the vector is then converted back into the
        // slot. TransferCollectionField decides whether the slot reaches the field.
        ScriptingArrayToTempVector(vector, slot);
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        for (Native& element : vector)
        {
            if constexpr (std::is_same_v<Native, GUIStyle>)
                RemapGUIStyleReferences(transfer, element);
            else
                TransferPPtr(element.instanceID, transfer);
        }
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
        store = true;
    }
    // Small elements are packed and padded once after the last, not one by one. Five bytes after a
    // 4-byte count end at 9 and are padded to 12; five shorts end at 14 and are padded to 16.
    if constexpr (sizeof(Native) < 4 && !kIsSafeReadPass<Transfer> && !kIsRemapPass<Transfer>)
        transfer.Align();
    // Leaving here keeps the slot as it came, so a null field still has count -1 and stays null
    // after a read that found nothing.
    if (!store)
        return;
    if constexpr (kIsReadPass<Transfer> && std::is_same_v<Native, uint8_t>)
        if ((command.metaFlags & kBooleanValueFlag) != 0)
            for (uint8_t& element : vector)
                element = StoredBoolean(element);
    TempVectorToScriptingArray(vector, slot, command.valueClass, transfer.GetOptions());
    // Runs after the conversion, when the slot's count and array describe the new styles.
    if constexpr (std::is_same_v<Native, GUIStyle>)
        for (int32_t i = 0; i < slot.count; ++i)
            InvokeGUIStyleAfterDeserialize(GetScriptingArrayRefElement(slot.array, static_cast<uint32_t>(i)));
}

// An array or generic-list field: the pass's element handler works on its slot.
template <typename Transfer>
void TransferCollectionField(const SerializationCommand& command, CommandExecutionContext& context);

template <typename Transfer>
void TransferNestedField(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    // Taken before any return: if the field is not stored, its nested commands must still be
    // passed over, or they would run on the holder with offsets meant for the nested class.
    const SerializationCommand* run = context.iterator->TakeNested(command.nestedCount);
    const SerializationCommand* end = run + command.nestedCount;
    // This comes before the data is looked up, so a null class field gets its object even when the
    // safe read finds nothing stored for it.
    ScriptingInstance nested = GetNestedInstance(command, context.current);
    if constexpr (kIsSafeReadPass<Transfer>)
    {
        // A look-up that found nothing opened no level, so returning without EndTransfer keeps the
        // calls paired. The nested object keeps the values it has.
        if (transfer.BeginTransfer(command.fieldName, command.typeName, nullptr, true) ==
            TolerantBinaryReader::kNotStored)
            return;
        ExecuteSerializationCommands(run, end, &transfer, nested);
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTreePass<Transfer>)
    {
        transfer.BeginTransfer(command.fieldName, command.typeName, FieldAddress(command, context.current),
                               command.metaFlags);
        ExecuteSerializationCommands(run, end, &transfer, nested);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemapPass<Transfer>)
    {
        // The flags stay pushed for the whole run, so references deep inside the nested object are
        // visited under them too.
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        ExecuteSerializationCommands(run, end, &transfer, nested);
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
        ExecuteSerializationCommands(run, end, &transfer, nested);
}

// The element handler of a collection of a nested class: its run of commands per element.
template <typename Transfer>
void TransferNestedCollection(const SerializationCommand& command, CommandExecutionContext& context);

template <typename Transfer>
void InvokeSerializationCallbackCommand(const SerializationCommand& command, CommandExecutionContext& context)
{
    // A write runs the callbacks marked before, and a read those marked after. A remap gathers
    // references from the fields, so it needs the before callbacks as well; when it also rewrites
    // IDs it changes the object and runs both sorts. The type tree pass runs none.
    bool run;
    if constexpr (kIsWritePass<Transfer>)
        run = command.before != 0;
    else if constexpr (kIsReadPass<Transfer>)
        run = command.after != 0;
    else if constexpr (kIsRemapPass<Transfer>)
        run = command.before != 0 || TransferOf<Transfer>(context).RewritesIDs();
    else
        run = false;
    if (run)
        InvokeSerializationCallback(command, context.current);
}

// A pass's table of handlers over its transfer functor.
template <typename Transfer> SerializationPassHandlers MakePassHandlers(uint16_t key);

// The field's collection, read and stored back through the array field or the list object.
class CollectionFieldAccessor
{
public:
    // Computes the field address and whether it is an array or a list; the collection itself is
    // read by Get.
    CollectionFieldAccessor(const SerializationCommand& command, const ScriptingInstance& owner);
    // {array, count}; {null, -1} for a null field or without an owner.
    ScriptingArraySlot Get() const;
    // Stores the slot's array (an empty one for null); a null list field gets a new list.
    void Set(const ScriptingArraySlot& slot) const;

private:
    // Null without an owner. Get accepts that, but Set does not, so callers must check the
    // instance first.
    uint8_t* m_Field;
    ScriptingClassPtr m_FieldClass;
    // Needed for the empty array that Set creates when the slot has none.
    ScriptingClassPtr m_ElementClass;
    bool m_IsArray;
};

template <typename Transfer>
void TransferCollectionField(const SerializationCommand& command, CommandExecutionContext& context)
{
    CollectionFieldAccessor accessor(command, context.current);
    ScriptingArraySlot slot = accessor.Get();
    // Write and remap treat a null collection as empty. Without this a nested collection would
    // write its count of -1 as 4294967295. Reads keep the -1, which later shows that nothing was
    // read.
    if constexpr (kIsWritePass<Transfer> || kIsRemapPass<Transfer>)
        if (slot.count < 0)
            slot = {nullptr, 0};
    context.slot = &slot;
    command.elementHandler(command, context);
    // The slot is a local of this call, so the context must not go on pointing at it.
    context.slot = nullptr;
    bool store = false;
    // Still -1 means the field was null and no data came, so it stays null. A collection that was
    // merely not found in the data is stored back unchanged.
    if constexpr (kIsReadPass<Transfer>)
        store = slot.count != -1;
    else if constexpr (kIsRemapPass<Transfer>)
        store = TransferOf<Transfer>(context).RewritesIDs();
    // Without an instance the accessor holds a null address, which Set would write through.
    if (store && context.current.instance != nullptr)
        accessor.Set(slot);
}

template <typename Transfer>
void TransferNestedCollection(const SerializationCommand& command, CommandExecutionContext& context)
{
    Transfer& transfer = TransferOf<Transfer>(context);
    const SerializationCommand* run = context.iterator->TakeNested(command.nestedCount);
    const SerializationCommand* end = run + command.nestedCount;
    ScriptingArraySlot& slot = *context.slot;
    // The slot is captured by reference and the cursor made inside, so the read branches must
    // resize the slot before calling this.
    auto eachElement = [&]
    {
        ScriptingArrayElementCursor cursor(slot, command.valueClass);
        for (int32_t i = 0; i < slot.count; ++i)
        {
            // Once the stream is damaged the loop ends, so no further element objects are created
            // for data that cannot arrive.
            if constexpr (kIsReadPass<Transfer>)
                if (!ReadIsSound(transfer))
                    return;
            // Creates missing class elements in every pass that gets here, the write included: a
            // null element is replaced in the array by a new object, and that object's fields are
            // what is written.
            ScriptingInstance element = cursor.SelectElement(static_cast<uint32_t>(i));
            if constexpr (kIsSafeReadPass<Transfer>)
            {
                // An element the data lacks is skipped but already selected, so its place holds an
                // object or struct rather than null. EndTransfer is left out because nothing was
                // opened.
                if (transfer.BeginTransfer("data", command.elementTypeName, nullptr, true) ==
                    TolerantBinaryReader::kNotStored)
                    continue;
                ExecuteSerializationCommands(run, end, &transfer, element);
                transfer.EndTransfer();
            }
            else
                ExecuteSerializationCommands(run, end, &transfer, element);
        }
    };
    if constexpr (kIsWritePass<Transfer>)
    {
        // Not negative here, as TransferCollectionField turned a null collection into count 0.
        uint32_t count = static_cast<uint32_t>(slot.count);
        transfer.Transfer(count, "size");
        eachElement();
    }
    else if constexpr (kIsStreamReadPass<Transfer>)
    {
        uint32_t count;
        transfer.Transfer(count, "size");
        // Soundness is tested first because count is unset after a failed read. The count is then
        // checked against the least an element can take, before any array of that size is
        // allocated.
        if (!ReadIsSound(transfer) || !CheckElementCount(transfer.GetCachedReader(), count,
                                                         MinimumNestedElementBytes(run, command.nestedCount)))
            return;
        ResizeScriptingArraySlot(slot, static_cast<int32_t>(count), command.valueClass);
        eachElement();
    }
    else if constexpr (kIsSafeReadPass<Transfer>)
    {
        if (transfer.BeginTransfer(command.fieldName, command.elementTypeName, nullptr, true) ==
            TolerantBinaryReader::kNotStored)
            return;
        // The present size is the starting count, with 0 for a null collection; the array is sized
        // from the variable after BeginArrayTransfer has had it.
        int32_t count = slot.count < 0 ? 0 : slot.count;
        // When the array cannot be opened, the slot keeps its old contents and only the outer
        // level is closed.
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            ResizeScriptingArraySlot(slot, count, command.valueClass);
            eachElement();
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTreePass<Transfer>)
    {
        transfer.BeginTransfer(command.fieldName, command.elementTypeName, nullptr, command.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // The element layout is described once, whatever the collection holds. The null instance
        // makes FieldAddress return null for the run's fields, so no managed memory is read.
        ExecuteSerializationCommands(run, end, &transfer, ScriptingInstance{1, nullptr, command.valueClass});
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemapPass<Transfer>)
    {
        // Pushed once around all elements rather than per element; the pop must use the same
        // condition to keep the flag stack balanced.
        if (command.metaFlags != 0)
            transfer.PushMetaFlag(command.metaFlags);
        eachElement();
        if (command.metaFlags != 0)
            transfer.PopMetaFlag();
    }
}

template <typename Transfer> SerializationPassHandlers MakePassHandlers(uint16_t key)
{
    // Entries not set below stay as this initialisation leaves them, so the table also shows which
    // kinds a pass handles.
    SerializationPassHandlers pass{};
    pass.key = key;
    pass.nestedField = &TransferNestedField<Transfer>;
    pass.collectionField = &TransferCollectionField<Transfer>;
    pass.nestedCollection = &TransferNestedCollection<Transfer>;
    pass.callback = &InvokeSerializationCallbackCommand<Transfer>;
    // The byte-swapped read reverses each value, so only the native read and the write copy runs whole.
    if constexpr (std::is_same_v<Transfer, BinaryStreamReader>)
        pass.block = &ReadBlockCommand<Transfer>;
    else if constexpr (kIsWritePass<Transfer>)
        pass.block = &WriteBlockCommand;
    // GUIStyle and references are registered for all passes, the remap included, because they
    // carry object references.
    pass.value[kValueGUIStyle] = &TransferWrapperCommand<Transfer, GUIStyle>;
    pass.elements[kValueGUIStyle] = &TransferArrayCommand<Transfer, GUIStyle>;
    pass.value[kValueReference] = &TransferReferenceCommand<Transfer>;
    pass.elements[kValueReference] = &TransferArrayCommand<Transfer, ScriptingObjectPPtr>;
    // Plain values hold no references, so the remap pass has nothing to do for them. Keeping them
    // out also stops the wrapper handler's remap branch from being instantiated for records it
    // cannot visit.
    if constexpr (!kIsRemapPass<Transfer>)
    {
        // Registers the single value and the array element handler with the same native type, so
        // that a kind has one layout in both places. The type cannot be deduced from the argument,
        // hence the explicit calls below.
        auto plain = [&pass]<typename Native>(ScriptValueKind kind)
        {
            pass.value[kind] = &TransferValueCommand<Transfer, Native>;
            pass.elements[kind] = &TransferArrayCommand<Transfer, Native>;
        };
        plain.template operator()<int8_t>(kValueSInt8);
        plain.template operator()<uint8_t>(kValueUInt8);
        plain.template operator()<int16_t>(kValueSInt16);
        plain.template operator()<uint16_t>(kValueUInt16);
        plain.template operator()<int32_t>(kValueSInt32);
        plain.template operator()<uint32_t>(kValueUInt32);
        plain.template operator()<int64_t>(kValueSInt64);
        plain.template operator()<uint64_t>(kValueUInt64);
        plain.template operator()<float>(kValueFloat);
        plain.template operator()<double>(kValueDouble);
        plain.template operator()<Vector3f>(kValueVector3);
        plain.template operator()<Vector2f>(kValueVector2);
        plain.template operator()<Vector4f>(kValueVector4);
        plain.template operator()<Rectf>(kValueRect);
        plain.template operator()<Quaternionf>(kValueQuaternion);
        plain.template operator()<Matrix4x4f>(kValueMatrix4x4);
        plain.template operator()<AABB>(kValueBounds);
        plain.template operator()<ColorRGBAf>(kValueColor);
        plain.template operator()<ColorRGBA32>(kValueColor32);
        plain.template operator()<BitField>(kValueLayerMask);
        // A single string works on the managed string directly, while string elements go through a
        // vector of TempString.
        pass.value[kValueString] = &TransferStringCommand<Transfer>;
        pass.elements[kValueString] = &TransferArrayCommand<Transfer, TempString>;
        pass.value[kValueAnimationCurve] = &TransferWrapperCommand<Transfer, AnimationCurve>;
        pass.elements[kValueAnimationCurve] = &TransferArrayCommand<Transfer, AnimationCurve>;
        pass.value[kValueGradient] = &TransferWrapperCommand<Transfer, GradientNEW>;
        pass.elements[kValueGradient] = &TransferArrayCommand<Transfer, GradientNEW>;
        pass.value[kValueRectOffset] = &TransferWrapperCommand<Transfer, RectOffset>;
        pass.elements[kValueRectOffset] = &TransferArrayCommand<Transfer, RectOffset>;
    }
    return pass;
}
