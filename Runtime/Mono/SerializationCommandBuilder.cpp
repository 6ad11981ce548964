/*
 * Compiles a script class into the flat command list that one serialization pass runs.
 * BuildSerializationCommands walks the base classes first, filters each field through
 * IsFieldSerialized and hands the accepted ones to AddFieldCommands, which classifies the value
 * and takes the matching handler from the pass's table. A nested class goes through the same walk
 * into a list of its own, which is then copied in behind the command that owns it. Where the pass
 * has a block handler, the finished list is rewritten so that adjacent plain fields sit behind one
 * block command.
 */
#include "Runtime/Mono/SerializationCommandBuilder.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptValueRecords.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingFields.h"
#include "Runtime/Mono/ScriptingGenericList.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingObjects.h"

namespace
{
// The script class is depth 0 and each step into a nested class, directly or through a collection,
// adds one. The limit is what ends the walk for classes that contain each other.
constexpr int32_t kDepthLimit = 8;
constexpr uint16_t kFieldStatic = 0x10, kFieldInitOnly = 0x20, kFieldNotSerialized = 0x80;

ScriptingClassPtr MulticastDelegateClass()
{
    // Looked up on the first call only; the result is kept from then on, even if it is null.
    static ScriptingClassPtr s_Class =
        GetScriptingClassFromName(GetScriptingCorlibImage(), "System", "MulticastDelegate");
    return s_Class;
}

ScriptingClassPtr GUIStyleClass()
{
    // Asked for on each call and not stored. Without the GUI interface the answer is null, which
    // ClassifyScriptValue treats as no match.
    IIMGUI* imgui = GetIIMGUI();
    return imgui == nullptr ? nullptr : imgui->GetGUIStyleClass();
}

// The instance ID of the script asset of a class, on the main thread; 0 elsewhere.
int32_t ScriptInstanceIDForClass(ScriptingClassPtr klass)
{
    // Script assets are dereferenced on the main thread only. Elsewhere the depth error is still
    // logged, but with ID 0 in place of the script's.
    MonoManager* manager = Thread::CurrentThreadIsMainThread() ? GetMonoManagerIfExists() : nullptr;
    if (manager == nullptr)
        return 0;
    for (const PPtr<MonoScript>& reference : manager->GetRuntimeScripts())
        if (MonoScript* script = reference.Dereference(); script != nullptr && script->GetClass() == klass)
            return script->GetInstanceID();
    return 0;
}

void ReportDepthLimit(ScriptingClassPtr walkedClass, SerializationCommandList& list)
{
    if (list.depthLimitReported)
        return;
    list.depthLimitReported = 1;
    const char* nameSpace = GetScriptingClassNamespace(walkedClass);
    // A class Item in namespace Game is reported as "Game::Item", one without a namespace as
    // "Item".
    std::string name = nameSpace != nullptr && nameSpace[0] != '\0'
                           ? Format("%s::%s", nameSpace, GetScriptingClassName(walkedClass))
                           : std::string(GetScriptingClassName(walkedClass));
    std::string message =
        Format("Serialization depth limit exceeded at '%s'. There may be an object composition "
               "cycle in one or more of your serialized classes.",
               name.c_str());
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, ScriptInstanceIDForClass(walkedClass), 0,
              nullptr);
}

bool DerivesFromEngineObject(ScriptingClassPtr klass)
{
    ScriptingClassPtr object = GetEngineScriptingClasses().object;
    return object != nullptr && klass != nullptr && ScriptingClassHasParent(klass, object);
}

SerializationCommand MakeCommand(ScriptingFieldPtr field, ScriptingClassPtr fieldClass, int32_t kind)
{
    // Value initialization matters: handler, elementHandler and nestedCount stay null or 0 until a
    // caller sets them, and PlainCommandBytes reads them to tell a plain value from a collection
    // or a nested class.
    SerializationCommand command{};
    command.field = field;
    command.fieldName = GetScriptingFieldName(field);
    command.typeName = GetScriptingClassName(fieldClass);
    command.fieldClass = fieldClass;
    command.kind = kind;
    command.offset = GetScriptingFieldOffset(field);
    command.metaFlags = kManagedFieldFlag;
    return command;
}

void AppendRun(SerializationCommandList& list, const SerializationCommand& head,
               const SerializationCommandList& run)
{
    // nestedCount is the full length of the run, with the heads and owned commands inside it,
    // because TakeNested skips by that number. A nested class of two adjacent ints in a pass with
    // blocks gives a block head and two field commands, so its owner gets 3.
    list.commands.push_back(head);
    list.commands.back().nestedCount = static_cast<uint32_t>(run.commands.size());
    for (const SerializationCommand& command : run.commands)
        list.commands.push_back(command);
}

void AddCollectionFieldCommands(const SerializationPassHandlers& pass, ScriptingFieldPtr field,
                                ScriptingClassPtr fieldClass, int32_t kind, int32_t depth,
                                SerializationCommandList& list)
{
    ScriptingClassPtr elementClass = GetCollectionElementClass(fieldClass);
    // Collections of collections add no command: a list whose elements are lists stops here.
    if (elementClass == nullptr || IsCollectionClass(elementClass))
        return;
    // The element's kind comes from its own class; the kind parameter describes the collection and
    // goes into command.kind.
    const int32_t elementKind = GetScriptingTypeKind(GetScriptingTypeOfClass(elementClass));
    SerializationCommand command = MakeCommand(field, fieldClass, kind);
    command.handler = pass.collectionField;
    command.valueClass = elementClass;
    command.valueKind = elementKind;
    bool needsWork = false;
    // The flags of the element end up in the collection's command. For a bool array, metaFlags
    // becomes 0x800 | 0x100 = 0x900.
    ScriptValueKind value =
        ClassifyScriptValue(elementClass, elementKind, field, command.metaFlags, needsWork);
    const bool referencesOnly = PassReferencesOnly(pass.key);
    if (value != kValueNone)
    {
        command.elementHandler = pass.elements[value];
        // A references-only pass keeps just the elements that need work, so an int array adds
        // nothing to the remap list.
        if (command.elementHandler != nullptr && (!referencesOnly || needsWork))
            list.commands.push_back(command);
        return;
    }
    if ((elementKind != 17 && elementKind != 18) || !IsNestedSerializableClass(elementClass))
        return;
    // The run is compiled apart from the list because the head needs its length, and because the
    // whole field may still be dropped.
    SerializationCommandList run;
    BuildSerializationCommands(pass, elementClass, depth + 1, run);
    // An empty run means that nothing below the element class reaches a reference. Callback
    // commands count as content, so a class with callbacks stays. Other passes keep the field even
    // when its run is empty.
    if (referencesOnly && run.commands.empty())
        return;
    command.elementHandler = pass.nestedCollection;
    command.elementTypeName = GetScriptingClassName(elementClass);
    AppendRun(list, command, run);
}

void AddFieldCommands(const SerializationPassHandlers& pass, ScriptingFieldPtr field, int32_t depth,
                      SerializationCommandList& list)
{
    ScriptingTypePtr type = GetScriptingFieldType(field);
    ScriptingClassPtr fieldClass = GetScriptingClassFromType(type);
    const int32_t kind = GetScriptingTypeKind(type);
    if (fieldClass == nullptr)
        return;
    if (IsCollectionClass(fieldClass))
    {
        AddCollectionFieldCommands(pass, field, fieldClass, kind, depth, list);
        return;
    }
    SerializationCommand command = MakeCommand(field, fieldClass, kind);
    // For a single value, the value is the field itself. PlainCommandBytes classifies the command
    // again from these two members.
    command.valueClass = fieldClass;
    command.valueKind = kind;
    bool needsWork = false;
    ScriptValueKind value = ClassifyScriptValue(fieldClass, kind, field, command.metaFlags, needsWork);
    const bool referencesOnly = PassReferencesOnly(pass.key);
    // A class with a value kind is settled here, whether or not the pass has a handler for it. It
    // is never opened as a nested class, so a Vector3 does not turn into three float commands.
    if (value != kValueNone)
    {
        command.handler = pass.value[value];
        if (command.handler != nullptr && (!referencesOnly || needsWork))
            list.commands.push_back(command);
        return;
    }
    if ((kind != 17 && kind != 18) || !IsNestedSerializableClass(fieldClass))
        return;
    SerializationCommandList run;
    // The run is a separate list, so the flag is copied in and merged back. Otherwise a second
    // nested field that reaches the limit would log the error again.
    run.depthLimitReported = list.depthLimitReported;
    BuildSerializationCommands(pass, fieldClass, depth + 1, run);
    list.depthLimitReported |= run.depthLimitReported;
    if (referencesOnly && run.commands.empty())
        return;
    command.handler = pass.nestedField;
    AppendRun(list, command, run);
}

// The class's own implementation of a callback of the receiver interface.
void AddSerializationCallbackCommand(const SerializationPassHandlers& pass, ScriptingClassPtr klass,
                                     bool before, SerializationCommandList& list)
{
    ScriptingClassPtr receiver = GetEngineScriptingClasses().iSerializationCallbackReceiver;
    // Callbacks need the interface to be resolved and the class to implement it; other classes get
    // no callback command.
    if (receiver == nullptr || !IsScriptingClassInterfaceOrGenericParameter(receiver) ||
        !ScriptingClassIsSubclassOf(klass, receiver))
        return;
    const char* name = before ? "OnBeforeSerialize" : "OnAfterDeserialize";
    ScriptingMethodPtr declared = GetScriptingMethodByName(receiver, name, 0);
    // The interface's method is resolved to the class's implementation through an object, so one
    // is created for this lookup. No command refers to it.
    ScriptingObjectPtr probe = NewScriptingObject(klass);
    ScriptingMethodPtr method = ResolveScriptingVirtualMethod(probe, declared);
    // If the lookup finds nothing or ends at the interface's own method, the class is searched by
    // name for an instance method without parameters.
    if (method.IsNull() || GetScriptingMethodClass(method) == receiver)
        method = GetScriptingMethodByNameWithFlags(klass, name, 0, kScriptingMethodInstanceOnly);
    if (method.IsNull())
        return;
    // No field or valueClass is set, so PlainCommandBytes answers 0 and a block never spans a
    // callback.
    SerializationCommand command{};
    command.handler = pass.callback;
    command.callback = method;
    command.before = before ? 1 : 0;
    command.after = before ? 0 : 1;
    list.commands.push_back(command);
}

// The stream bytes of a value whose stream form (native byte order) is a
// copy of its memory; 0 for the others (strings, references, wrappers, and
// matrices, which the stream holds row by row).
uint32_t PlainValueBytes(ScriptValueKind value)
{
    switch (value)
    {
    case kValueSInt8:
    case kValueUInt8:
        return 1;
    case kValueSInt16:
    case kValueUInt16:
        return 2;
    case kValueSInt32:
    case kValueUInt32:
    case kValueFloat:
    case kValueColor32:
    case kValueLayerMask:
        return 4;
    // The 64-bit numbers share the 8 bytes of Vector2f, and the kinds made of four floats share
    // the 16 of Quaternionf.
    case kValueSInt64:
    case kValueUInt64:
    case kValueDouble:
    case kValueVector2:
        return sizeof(Vector2f);
    case kValueVector3:
        return sizeof(Vector3f);
    case kValueVector4:
    case kValueRect:
    case kValueQuaternion:
    case kValueColor:
        return sizeof(Quaternionf);
    case kValueBounds:
        return sizeof(AABB);
    default:
        return 0;
    }
}
// PlainValueBytes uses one type's size for several kinds, and blockBytes is summed from its
// results. If one of these sizes changed, a block would no longer cover exactly its fields.
static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16 &&
              sizeof(Rectf) == 16 && sizeof(Quaternionf) == 16 && sizeof(ColorRGBAf) == 16 &&
              sizeof(ColorRGBA32) == 4 && sizeof(BitField) == 4 && sizeof(AABB) == 24);

uint32_t PlainCommandBytes(const SerializationPassHandlers& pass, const SerializationCommand& command)
{
    // Collections are ruled out by elementHandler, owners of a run by nestedCount, and callbacks
    // by the null valueClass.
    if (command.handler == nullptr || command.nestedCount != 0 || command.elementHandler != nullptr ||
        command.valueClass == nullptr)
        return 0;
    // The value kind is not stored in the command, so it is worked out again. Flags go to a local
    // so that the command's own stay as they are, and the null field keeps the enum error from
    // being logged a second time.
    uint32_t flags = 0;
    bool needsWork = false;
    ScriptValueKind value =
        ClassifyScriptValue(command.valueClass, command.valueKind, nullptr, flags, needsWork);
    // A bool is read on its own: its stored byte is not copied as it is.
    if ((flags & kBooleanValueFlag) != 0)
        return 0;
    // kValueNone is -1 and must be ruled out before it indexes the table. It also covers a nested
    // class whose run is empty, which passes the first test.
    return value != kValueNone && pass.value[value] == command.handler ? PlainValueBytes(value) : 0;
}

// Puts each run of two or more plain fields that follow each other without
// a gap in the object behind a block command. A 1- or 2-byte field ends its
// run: the stream pads it to 4 bytes, and what lies in the object after it
// need not be padding.
void MergePlainRuns(const SerializationPassHandlers& pass, SerializationCommandList& list)
{
    const dynamic_array<SerializationCommand>& commands = list.commands;
    dynamic_array<SerializationCommand> merged = dynamic_array<SerializationCommand>(kMemDynamicArray);
    merged.reserve(commands.size());
    size_t i = 0;
    while (i < commands.size())
    {
        // Example: an int at offset 16, a Vector3 at 20 and a byte at 32. next goes 20, 32, 33;
        // the byte joins but its size of 1 ends the loop. The block holds 3 commands and 33 - 16 =
        // 17 bytes.
        uint32_t bytes = PlainCommandBytes(pass, commands[i]);
        size_t end = i + 1;
        int64_t next = int64_t(commands[i].offset) + bytes;
        while (bytes >= 4 && end < commands.size() && commands[end].offset == next)
        {
            bytes = PlainCommandBytes(pass, commands[end]);
            // A field in the right place that cannot be copied, such as a string, ends the run
            // before next and end take it in.
            if (bytes == 0)
                break;
            next = int64_t(commands[end].offset) + bytes;
            ++end;
        }
        // Fewer than two fields get no head; the command is copied with the whole run it owns.
        // That run was already merged when it was built, and a head added inside it now would make
        // the owner's nestedCount too small.
        if (end - i >= 2)
        {
            SerializationCommand head{};
            head.handler = pass.block;
            head.fieldName = commands[i].fieldName;
            head.offset = commands[i].offset;
            head.nestedCount = static_cast<uint32_t>(end - i);
            head.blockBytes = static_cast<uint32_t>(next - commands[i].offset);
            merged.push_back(head);
        }
        else
            end = i + 1 + commands[i].nestedCount;
        for (; i < end; ++i)
            merged.push_back(commands[i]);
    }
    // commands refers to the list replaced here, so this has to come after the last read of it.
    list.commands = std::move(merged);
}

// Answers the base class to walk next, or null where the walk ends: without a parent, or at one of
// the engine's and core library's root classes listed here, whose own fields therefore enter no
// list.
ScriptingClassPtr NonWalkedBase(ScriptingClassPtr klass)
{
    ScriptingClassPtr parent = GetScriptingParentClass(klass);
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    if (parent == nullptr || parent == engine.monoBehaviour || parent == engine.scriptableObject ||
        parent == engine.object ||
        parent == GetScriptingClassFromName(GetScriptingCorlibImage(), "System", "Object") ||
        parent == GetScriptingClassFromName(GetScriptingCorlibImage(), "System", "ValueType"))
        return nullptr;
    return parent;
}
} // namespace

bool IsCollectionClass(ScriptingClassPtr klass)
{
    // Null is accepted because IsFieldSerialized may ask about a type that has no class.
    if (klass == nullptr)
        return false;
    if (GetScriptingTypeKind(GetScriptingTypeOfClass(klass)) == 29)
        return true;
    return IsScriptingGenericList(klass);
}

ScriptingClassPtr GetCollectionElementClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    if (GetScriptingTypeKind(GetScriptingTypeOfClass(klass)) == 29)
        return GetScriptingClassOrElementClassFromType(GetScriptingTypeOfClass(klass));
    if (!IsScriptingGenericList(klass))
        return nullptr;
    // A list's element class is read from the type of its items array: for a list of int, the
    // int[] field leads to int.
    ScriptingFieldPtr items = GetScriptingListItemsField(klass);
    return items == nullptr ? nullptr : GetScriptingClassOrElementClassFromType(GetScriptingFieldType(items));
}

bool IsNestedSerializableClass(ScriptingClassPtr klass)
{
    // Abstract classes, interfaces and generic parameters are refused, as is a class without the
    // flag.
    if (klass == nullptr || (GetScriptingClassFlags(klass) & 0x2000) == 0 ||
        IsScriptingClassAbstract(klass) || IsScriptingClassInterfaceOrGenericParameter(klass))
        return false;
    // Core library classes are refused even with the flag set. Others need an assembly index from
    // the manager, so without a manager no class counts as nested.
    ScriptingImagePtr image = GetScriptingClassImage(klass);
    if (image == GetScriptingCorlibImage())
        return false;
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr && manager->GetAssemblyIndex(image) != -1;
}

ScriptValueKind ClassifyScriptValue(ScriptingClassPtr klass, int32_t kind, ScriptingFieldPtr field,
                                    uint32_t& metaFlags, bool& needsWork)
{
    needsWork = false;
    static constexpr ScriptValueKind kPrimitives[] = {
        kValueUInt8,  kValueUInt16, kValueSInt8,  kValueUInt8, kValueSInt16, kValueUInt16, kValueSInt32,
        kValueUInt32, kValueSInt64, kValueUInt64, kValueFloat, kValueDouble, kValueString};
    // The table starts at kind 2, so kind 2 takes entry 0 (kValueUInt8), kind 8 entry 6
    // (kValueSInt32) and kind 14 the last, entry 12 (kValueString). Bool and char share a kind
    // with plain integers; only the meta flag tells them apart.
    if (kind >= 2 && kind <= 14)
    {
        if (kind == 2)
            metaFlags |= kBooleanValueFlag;
        if (kind == 3)
            metaFlags |= kCharValueFlag;
        return kPrimitives[kind - 2];
    }
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    const std::pair<ScriptingClassPtr, ScriptValueKind> kValueTypes[] = {
        {engine.vector3, kValueVector3},       {engine.vector2, kValueVector2},
        {engine.vector4, kValueVector4},       {engine.rect, kValueRect},
        {engine.quaternion, kValueQuaternion}, {engine.matrix4x4, kValueMatrix4x4},
        {engine.bounds, kValueBounds},         {engine.color, kValueColor},
        {engine.color32, kValueColor32},       {engine.layerMask, kValueLayerMask}};
    // An engine class may be null here, and a null candidate must not match.
    for (const auto& [candidate, value] : kValueTypes)
        if (candidate != nullptr && klass == candidate)
            return value;
    if (IsScriptingClassEnum(klass))
    {
        // The accepted base kinds agree with the table above: 8 is its kValueSInt32 entry and 5 a
        // kValueUInt8 entry, so these enums use the integer handlers.
        const int32_t base = GetScriptingTypeKind(GetScriptingEnumBaseType(klass));
        if (base == 8)
            return kValueSInt32;
        if (base == 5)
            return kValueUInt8;
        // Callers that only ask again pass a null field and get kValueNone without a message.
        if (field != nullptr)
            ORVEL_LOG_ERROR(FormatUnsupportedEnumTypeMessage(field).c_str());
        return kValueNone;
    }
    if (engine.animationCurve != nullptr && klass == engine.animationCurve)
        return kValueAnimationCurve;
    if (engine.gradient != nullptr && klass == engine.gradient)
        return kValueGradient;
    if (engine.rectOffset != nullptr && klass == engine.rectOffset)
        return kValueRectOffset;
    if (ScriptingClassPtr style = GUIStyleClass(); style != nullptr && klass == style)
    {
        needsWork = true;
        return kValueGUIStyle;
    }
    // An engine object is a reference and not a nested class, even if it is marked serializable.
    // The walk therefore never enters the object a field points to.
    if (kind == 18 && DerivesFromEngineObject(klass))
    {
        needsWork = true;
        return kValueReference;
    }
    // This means no value kind, not a refusal: the callers go on to test for a nested serializable
    // class.
    return kValueNone;
}

bool IsFieldSerialized(ScriptingFieldPtr field, ScriptingClassPtr walkedClass, int32_t depth,
                       SerializationCommandList& list)
{
    const uint16_t flags = GetScriptingFieldFlags(field);
    if (flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized))
        return false;
    ScriptingTypePtr type = GetScriptingFieldType(field);
    ScriptingClassPtr fieldClass = GetScriptingClassFromType(type);
    const int32_t kind = GetScriptingTypeKind(type);
    if (kind == 18 && fieldClass != nullptr)
    {
        ScriptingClassPtr delegate = MulticastDelegateClass();
        if (delegate != nullptr && ScriptingClassHasParent(fieldClass, delegate))
            return false;
        // A class Node with a field of type Node is left out silently instead of being walked down
        // to the depth limit. Engine objects are exempt because such a field becomes a reference.
        if (fieldClass == GetScriptingFieldParent(field) && !DerivesFromEngineObject(fieldClass))
            return false;
    }
    // At depth 8, primitives, strings and structs still pass. Classes and collections are dropped,
    // engine object references among them.
    if (depth >= kDepthLimit && (kind == 18 || IsCollectionClass(fieldClass)))
    {
        ReportDepthLimit(walkedClass, list);
        return false;
    }
    const char* name = GetScriptingFieldName(field);
    if (std::strchr(name, '.') != nullptr)
        return false;
    if (IsScriptingFieldPublic(flags))
        return true;
    // A field that is not public needs an attribute, on the class or on itself. During the walk of
    // a base class, walkedClass is that base, so an attribute on the derived class is not
    // consulted for the base's private fields.
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    if (engine.serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(walkedClass, engine.serializePrivateVariables))
        return true;
    return engine.serializeField != nullptr && ScriptingFieldHasAttribute(field, engine.serializeField);
}

void BuildSerializationCommands(const SerializationPassHandlers& pass, ScriptingClassPtr klass, int32_t depth,
                                SerializationCommandList& list, bool basePart)
{
    // Callbacks belong to the whole object, so a base part adds none. For A deriving from B the
    // list reads: A's before callback, B's fields, A's fields, A's after callback.
    if (!basePart)
        AddSerializationCallbackCommand(pass, klass, true, list);
    // The base writes into the same list at the same depth; inheritance does not count towards the
    // depth limit.
    if (ScriptingClassPtr parent = NonWalkedBase(klass))
        BuildSerializationCommands(pass, parent, depth, list, true);
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    GetScriptingClassFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
        if (IsFieldSerialized(field, klass, depth, list))
            AddFieldCommands(pass, field, depth, list);
    if (!basePart)
    {
        AddSerializationCallbackCommand(pass, klass, false, list);
        // Merging waits until base and own fields are all in the list, so a block can cross from
        // the base's last field to the derived class's first. Nested classes are merged here too,
        // before their run is appended to the owner's list.
        if (pass.block != nullptr)
            MergePlainRuns(pass, list);
    }
}

const SerializationPassHandlers* FindPassHandlers(uint16_t key)
{
    // The whole key is matched, flag included: kPassRemap is 0x107, and a bare 7 gives null.
    switch (key)
    {
    case kPassStreamRead:
        return &GetStreamReadHandlers();
    case kPassSwappedRead:
        return &GetSwappedReadHandlers();
    case kPassWrite:
        return &GetWriteHandlers();
    case kPassSafeRead:
        return &GetSafeReadHandlers();
    case kPassTypeTree:
        return &GetTypeTreeHandlers();
    case kPassRemap:
        return &GetRemapHandlers();
    default:
        return nullptr;
    }
}
