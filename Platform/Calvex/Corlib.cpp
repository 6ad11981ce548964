/*
 * Builds the class records of the core library when RegisterCorlib runs, then hands out the types
 * derived from them. Registration goes through Core, which declares a record; the caller adds
 * native constructor, instance size, the TypeSlot tying a C++ type to its record, and members
 * closed by CompleteClass, as far as the class needs them. The static pointers set on the way
 * serve as parents for later classes and as tables for the lookups, so the order of steps matters.
 * Array classes, by-ref types and type objects are made on first request and kept, so equal
 * requests give equal pointers.
 */
#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/AsyncCall.h"
#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Collections.h"
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Dictionary.h"
#include "Platform/Calvex/Enumerator.h"
#include "Platform/Calvex/Environment.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/GenericInstances.h"
#include "Platform/Calvex/HashSet.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/Monitor.h"
#include "Platform/Calvex/Random.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Stopwatch.h"
#include "Platform/Calvex/String.h"
#include "Platform/Calvex/UnhandledException.h"

#include <map>
#include <mutex>

namespace calvex
{
ClassInfo* NewClassRecord(Image* image, std::string_view nameSpace, std::string_view name);

namespace
{
// System.Type objects: the class they stand for right after the header.
class TypeObject final : public MObject
{
public:
    // Leaves klass unset; TypeObjectOf fills it before other threads can see the object.
    explicit TypeObject(NoInit tag) noexcept : MObject(tag) {}
    const ClassInfo* klass;
};

// Indexed by element kind. Only the primitives, Object and String are entered; the other slots
// stay null.
const ClassInfo* s_Primitives[32];
const ClassInfo* s_Object = nullptr;
const ClassInfo* s_ArrayBaseClass = nullptr;
GenericInstances* s_Lists = nullptr;
const ClassInfo* s_TypeClass = nullptr;
// Guards the contents of s_ArrayClasses and s_ByRefTypes. It is not recursive, so nothing that
// runs under it may call ArrayClassOf or ByRefTypeOf.
std::mutex s_DerivedLock;
// Keyed by element class and rank, so Int32[] and Int32[,] are two entries with two records.
std::map<std::pair<const ClassInfo*, int32_t>, ClassInfo*>* s_ArrayClasses;
std::map<const ClassInfo*, std::unique_ptr<TypeInfo>>* s_ByRefTypes;

template <class T> MObject* ConstructAs(void* memory)
{
    // Nothing is allocated here: the caller supplies memory that is large enough and aligned for
    // T, and the NoInit constructor runs in place.
    return ::new (memory) T(NoInit{});
}

ClassInfo* Core(Image& image, const char* nameSpace, const char* name, const ClassInfo* parent,
                uint32_t flags, uint8_t kind)
{
    ClassInfo* klass = DeclareClass(image, nameSpace, name, nullptr, flags);
    klass->parent = parent;
    // The type points back at its record. ListClassOf passes the address of byValue as a field's
    // type, so it refers to the record itself and not to a copy.
    klass->byValue = TypeInfo{kind, klass};
    return klass;
}

// Void is entered in the table like the rest, but it is no value type and gets no construct, since
// there is no value to box.
void Primitive(Image& image, const ClassInfo* valueType, const char* name, uint8_t kind, int32_t size)
{
    ClassInfo* klass =
        Core(image, "System", name, valueType, TA::Public | TA::Sealed | TA::Serializable, kind);
    klass->valueType = kind != kTypeVoid;
    klass->primitiveKind = kind;
    // A boxed primitive is the object header followed by the value: an Int32 takes the header plus
    // 4 bytes.
    klass->instanceSize = static_cast<int32_t>(kObjectHeaderSize) + size;
    if (kind != kTypeVoid)
        klass->construct = &ConstructBox;
    // kind must be below 32, the size of the table.
    s_Primitives[kind] = klass;
}

// The exception classes share the native layout and constructor of Exception and differ only in
// record, name and parent. A new one therefore needs no C++ type as long as it has no fields of
// its own.
void RegisterExceptions(Image& image)
{
    ClassInfo* exception =
        Core(image, "System", "Exception", s_Object, TA::Public | TA::Serializable, kTypeClass);
    TypeSlot<Exception>::klass = exception;
    exception->construct = &ConstructAs<Exception>;
    exception->instanceSize = sizeof(Exception);
    {
        ClassBuilder<Exception> r(*exception);
        r.Field("_message", &Exception::_message, FA::Private);
        r.Field("_stackTrace", &Exception::_stackTrace, FA::Private);
        r.Field("_innerException", &Exception::_innerException, FA::Private);
        r.Field("_HResult", &Exception::_HResult, FA::Private);
        r.Property("Message", &Exception::get_Message);
        r.Property("StackTrace", &Exception::get_StackTrace);
        r.Property("InnerException", &Exception::get_InnerException);
        r.Property("HResult", &Exception::get_HResult);
        CompleteClass(*exception, s_Object);
    }
    ClassInfo* info = Core(image, "System.Runtime.Serialization", "SerializationInfo", s_Object,
                           TA::Public | TA::Sealed, kTypeClass);
    TypeSlot<SerializationInfo>::klass = info;
    info->construct = &ConstructAs<SerializationInfo>;
    info->instanceSize = sizeof(SerializationInfo);
    CompleteClass(*info, s_Object);
    // ValueType is found by name, so RegisterCorlib has to declare it before it calls this
    // function.
    ClassInfo* context =
        Core(image, "System.Runtime.Serialization", "StreamingContext",
             FindClassInImage(&image, "System", "ValueType"), TA::Public | TA::Sealed, kTypeValueType);
    TypeSlot<StreamingContext>::klass = context;
    context->valueType = true;
    context->construct = &ConstructBox;
    // The native struct has no object header, so the box adds one. Types built by ConstructAs
    // derive from MObject, and their sizeof counts the header already.
    context->instanceSize = static_cast<int32_t>(kObjectHeaderSize + sizeof(StreamingContext));
    {
        ClassBuilder<StreamingContext> r(*context);
        r.Field("m_State", &StreamingContext::state, FA::Private);
        CompleteClass(*context, context->parent);
    }
    // Declares and completes one memberless class in System. The calls below run from base to
    // derived, so each parent is complete by the time it is passed in.
    const auto derive = [&](const ClassInfo* parent, const char* name)
    {
        ClassInfo* klass = Core(image, "System", name, parent, TA::Public | TA::Serializable, kTypeClass);
        klass->construct = &ConstructAs<Exception>;
        klass->instanceSize = sizeof(Exception);
        CompleteClass(*klass, parent);
        return klass;
    };
    const ClassInfo* system = derive(exception, "SystemException");
    for (const char* name :
         {"NullReferenceException", "IndexOutOfRangeException", "InvalidCastException",
          "ArrayTypeMismatchException", "OutOfMemoryException", "InvalidOperationException",
          "NotSupportedException", "TypeInitializationException", "ArithmeticException",
          "ExecutionEngineException", "FormatException"})
        derive(system, name);
    // The loop above keeps no pointers, so ArithmeticException is fetched by name. It has to stay
    // in that list, or OverflowException would lose its parent.
    derive(FindClassInImage(&image, "System", "ArithmeticException"), "OverflowException");
    const ClassInfo* argument = derive(system, "ArgumentException");
    derive(argument, "ArgumentNullException");
    derive(argument, "ArgumentOutOfRangeException");
    const ClassInfo* member = derive(system, "MemberAccessException");
    // The inner call runs first, giving the chain MissingMethodException, MissingMemberException,
    // MemberAccessException, SystemException, Exception.
    derive(derive(member, "MissingMemberException"), "MissingMethodException");
    derive(system, "NotImplementedException");
    // MethodBase.Invoke wraps what the invoked method raises in it.
    ClassInfo* invocation = Core(image, "System.Reflection", "TargetInvocationException", exception,
                                 TA::Public | TA::Serializable, kTypeClass);
    // derive puts its classes in System, so its steps are repeated here for a class in
    // System.Reflection.
    invocation->construct = &ConstructAs<Exception>;
    invocation->instanceSize = sizeof(Exception);
    CompleteClass(*invocation, exception);
}

void RegisterEnumerators(Image& image)
{
    ClassInfo* enumerator = Core(image, "System.Collections", "IEnumerator", nullptr,
                                 TA::Public | TA::Interface | TA::Abstract, kTypeClass);
    TypeSlot<IEnumerator>::klass = enumerator;
    // Both C++ types stand for the one managed interface; Enumerator has no record of its own.
    TypeSlot<Enumerator>::klass = enumerator;
    {
        ClassBuilder<IEnumerator> r(*enumerator);
        r.Method("MoveNext", &IEnumerator::MoveNext, MA::Public | MA::Virtual | MA::Abstract);
        r.Method("get_Current", &IEnumerator::get_Current, MA::Public | MA::Virtual | MA::Abstract);
        r.Method("Reset", &IEnumerator::Reset, MA::Public | MA::Virtual | MA::Abstract);
        // An interface has no base class, hence the null parent here and in Core.
        CompleteClass(*enumerator, nullptr);
    }
    ClassInfo* frame = Core(image, "System.Runtime.CompilerServices", "CompiledEnumerator", s_Object,
                            TA::Sealed, kTypeClass);
    TypeSlot<EnumeratorObject>::klass = frame;
    frame->construct = &ConstructAs<EnumeratorObject>;
    frame->instanceSize = sizeof(EnumeratorObject);
    ClassBuilder<EnumeratorObject> r(*frame);
    r.Implements<IEnumerator>();
    // The same three names as in the interface, with Final in place of Abstract: they implement
    // its methods and cannot be overridden further.
    r.Method("MoveNext", &EnumeratorObject::MoveNext, MA::Public | MA::Virtual | MA::Final);
    r.Method("get_Current", &EnumeratorObject::get_Current, MA::Public | MA::Virtual | MA::Final);
    r.Method("Reset", &EnumeratorObject::Reset, MA::Public | MA::Virtual | MA::Final);
    CompleteClass(*frame, s_Object);
}

void RegisterAsyncResult(Image& image)
{
    ClassInfo* klass =
        Core(image, "System.Runtime.Remoting.Messaging", "AsyncResult", s_Object, TA::Public, kTypeClass);
    TypeSlot<AsyncResult>::klass = klass;
    klass->construct = &ConstructAs<AsyncResult>;
    klass->instanceSize = sizeof(AsyncResult);
    ClassBuilder<AsyncResult> r(*klass);
    r.Field("_asyncState", &AsyncResult::_asyncState, FA::Private);
    r.Field("_asyncDelegate", &AsyncResult::_asyncDelegate, FA::Private);
    r.Field("_exception", &AsyncResult::_exception, FA::Private);
    // Registered without a managed name or access flags, unlike the three fields above.
    r.Native(&AsyncResult::m_Call);
    r.Property("IsCompleted", &AsyncResult::get_IsCompleted);
    r.Property("AsyncState", &AsyncResult::get_AsyncState);
    r.Finalizer(&AsyncResult::ReleaseCall);
    CompleteClass(*klass, s_Object);
}

void RegisterUnhandledExceptionEventArgs(Image& image)
{
    ClassInfo* klass = Core(image, "System", "UnhandledExceptionEventArgs", s_Object,
                            TA::Public | TA::Serializable, kTypeClass);
    TypeSlot<UnhandledExceptionEventArgs>::klass = klass;
    klass->construct = &ConstructAs<UnhandledExceptionEventArgs>;
    klass->instanceSize = sizeof(UnhandledExceptionEventArgs);
    ClassBuilder<UnhandledExceptionEventArgs> r(*klass);
    r.Field("_exception", &UnhandledExceptionEventArgs::_exception, FA::Private);
    r.Field("_isTerminating", &UnhandledExceptionEventArgs::_isTerminating, FA::Private);
    r.Property("ExceptionObject", &UnhandledExceptionEventArgs::get_ExceptionObject);
    r.Property("IsTerminating", &UnhandledExceptionEventArgs::get_IsTerminating);
    CompleteClass(*klass, s_Object);
}

// System.IDisposable as scripts see it.
class IDisposable
{
public:
    virtual void Dispose() = 0;

protected:
    // Protected and not virtual: deleting through an IDisposable pointer does not compile, and the
    // destructor adds no entry to the virtual table.
    ~IDisposable() = default;
};

// Classes of the core library that the engine looks up by name but no script
// here uses: declared so the lookups find them, with no members of their own.
void RegisterLookedUpClasses(Image& image, const ClassInfo* valueType)
{
    ClassInfo* disposable =
        Core(image, "System", "IDisposable", nullptr, TA::Public | TA::Interface | TA::Abstract, kTypeClass);
    {
        ClassBuilder<IDisposable> r(*disposable);
        r.Method("Dispose", &IDisposable::Dispose, MA::Public | MA::Virtual | MA::Abstract);
        CompleteClass(*disposable, nullptr);
    }
    RegisterCollections(image, s_Object, valueType);
    RegisterDictionary(image, s_Object);
    RegisterHashSet(image, s_Object);
    RegisterMonitor(image);
    RegisterRandom(image, s_Object);
    RegisterStopwatch(image, s_Object);
    RegisterEnvironment(image, s_Object);
}
} // namespace

// Has to run before the lookups below can give anything but null. Base classes come before the
// classes that name them as parent, and the Register functions come last because they use s_Object
// and ValueType.
void RegisterCorlib(Image& image)
{
    // The maps come first: ArrayClassOf and ByRefTypeOf take a null map to mean that nothing is
    // registered yet.
    s_ArrayClasses = new std::map<std::pair<const ClassInfo*, int32_t>, ClassInfo*>();
    s_ByRefTypes = new std::map<const ClassInfo*, std::unique_ptr<TypeInfo>>();

    ClassInfo* object = Core(image, "System", "Object", nullptr, TA::Public | TA::Serializable, kTypeObject);
    object->primitiveKind = kTypeObject;
    object->construct = &ConstructAs<MObject>;
    object->instanceSize = static_cast<int32_t>(kObjectHeaderSize);
    // Set at once, since the Register functions pass it on as the parent of their classes.
    s_Object = object;
    s_Primitives[kTypeObject] = object;
    const ClassInfo* valueType =
        Core(image, "System", "ValueType", object, TA::Public | TA::Abstract | TA::Serializable, kTypeClass);
    Core(image, "System", "Enum", valueType, TA::Public | TA::Abstract | TA::Serializable, kTypeClass);

    Primitive(image, valueType, "Void", kTypeVoid, 0);
    Primitive(image, valueType, "Boolean", kTypeBoolean, 1);
    Primitive(image, valueType, "Char", kTypeChar, 2);
    Primitive(image, valueType, "SByte", kTypeI1, 1);
    Primitive(image, valueType, "Byte", kTypeU1, 1);
    Primitive(image, valueType, "Int16", kTypeI2, 2);
    Primitive(image, valueType, "UInt16", kTypeU2, 2);
    Primitive(image, valueType, "Int32", kTypeI4, 4);
    Primitive(image, valueType, "UInt32", kTypeU4, 4);
    Primitive(image, valueType, "Int64", kTypeI8, 8);
    Primitive(image, valueType, "UInt64", kTypeU8, 8);
    Primitive(image, valueType, "Single", kTypeR4, 4);
    Primitive(image, valueType, "Double", kTypeR8, 8);
    // Native integers are entered with 8 bytes, so these records describe a 64-bit target.
    Primitive(image, valueType, "IntPtr", kTypeIntPtr, 8);
    Primitive(image, valueType, "UIntPtr", kTypeUIntPtr, 8);
    Primitive(image, valueType, "TypedReference", kTypeTypedByRef, 16);

    ClassInfo* string =
        Core(image, "System", "String", object, TA::Public | TA::Sealed | TA::Serializable, kTypeString);
    string->primitiveKind = kTypeString;
    TypeSlot<String>::klass = string;
    // Entered beside the primitives so that CorlibClass(kTypeString) finds it, though String does
    // not go through Primitive and gets no boxing constructor.
    s_Primitives[kTypeString] = string;

    ClassInfo* array =
        Core(image, "System", "Array", object, TA::Public | TA::Abstract | TA::Serializable, kTypeClass);
    // ArrayClassOf copies this pointer into each record it makes, so it must be set before the
    // first array class is requested.
    s_ArrayBaseClass = array;

    ClassInfo* type = Core(image, "System", "Type", object, TA::Public | TA::Abstract, kTypeClass);
    // Type objects are instances of this sealed class and not of the abstract Type;
    // ClassOfTypeObject compares against exactly this record.
    ClassInfo* runtimeType = Core(image, "System", "RuntimeType", type, TA::Sealed, kTypeClass);
    runtimeType->construct = &ConstructAs<TypeObject>;
    runtimeType->instanceSize = sizeof(TypeObject);
    s_TypeClass = runtimeType;

    ClassInfo* multicast =
        Core(image, "System", "MulticastDelegate", object, TA::Public | TA::Abstract, kTypeClass);
    multicast->construct = &ConstructAs<DelegateList>;
    multicast->instanceSize = sizeof(DelegateList);
    TypeSlot<DelegateList>::klass = multicast;

    ClassInfo* list = Core(image, "System.Collections.Generic", "List`1", object,
                           TA::Public | TA::Serializable, kTypeGenericInst);
    // Only the open definition is declared here. Closed classes such as List<Int32> come from
    // ListClassOf, and they share the native layout of ListBase whatever their element is.
    list->genericDefinition = true;
    s_Lists = new GenericInstances(list, object, &ConstructAs<ListBase>, sizeof(ListBase));

    Core(image, "System", "Attribute", object, TA::Public | TA::Abstract | TA::Serializable, kTypeClass);
    RegisterExceptions(image);
    RegisterEnumerators(image);
    RegisterAsyncResult(image);
    RegisterUnhandledExceptionEventArgs(image);
    RegisterLookedUpClasses(image, valueType);
}

// Gives null for a kind of 32 or more and for a kind with no entry, so callers must be ready for
// null.
const ClassInfo* CorlibClass(uint8_t kind) noexcept
{
    return kind < 32 ? s_Primitives[kind] : nullptr;
}

// Gives null for a null element class, a rank below 1, or a call before RegisterCorlib; none of
// these adds an entry to the map.
const ClassInfo* ArrayClassOf(const ClassInfo* elementClass, int32_t rank)
{
    if (elementClass == nullptr || rank < 1 || s_ArrayClasses == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_DerivedLock);
    // For a new key operator[] inserts a null, and the reference lets the record be stored without
    // a second search. The lock is held until the last field is set, so no other thread can get a
    // half-filled class.
    ClassInfo*& klass = (*s_ArrayClasses)[{elementClass, rank}];
    if (klass != nullptr)
        return klass;
    klass = NewClassRecord(nullptr, elementClass->nameSpace, elementClass->name + ArraySuffix(rank));
    // The record was made without an image; the array class joins the image of its element.
    klass->image = elementClass->image;
    klass->parent = s_ArrayBaseClass;
    klass->flags = TA::Public | TA::Sealed | TA::Serializable;
    klass->rank = rank;
    klass->elementClass = elementClass;
    klass->elementSize = ValueSizeOf(elementClass);
    // Void is not marked as a value type, so it needs its own test here or it would count as a
    // reference.
    klass->elementsAreReferences = !elementClass->valueType && elementClass->primitiveKind != kTypeVoid;
    // Counts only the part before the first element, because the length differs from array to
    // array.
    klass->instanceSize = static_cast<int32_t>(ArrayBase::kElementsOffset);
    // Rank 1 takes the kind for plain vectors, rank 2 and above the general array kind.
    klass->byValue = TypeInfo{rank == 1 ? kTypeSZArray : kTypeArray, klass};
    return klass;
}

const ClassInfo* ListClassOf(const ClassInfo* elementClass)
{
    if (elementClass == nullptr || s_Lists == nullptr)
        return nullptr;
    // The array class is fetched first, so s_DerivedLock is free again when InstanceOf starts. The
    // lambda refers to this local, so it must run before ListClassOf returns.
    const ClassInfo* arrayClass = ArrayClassOf(elementClass);
    return s_Lists->InstanceOf({elementClass},
                               [&](ClassInfo& klass)
                               {
                                   // A literal has no storage in the object, which is why its
                                   // offset is -1 and not a place in ListBase.
                                   AddField(klass, "_defaultCapacity", &CorlibClass(kTypeI4)->byValue, -1,
                                            FA::Private | FA::Static | FA::Literal);
                                   AddField(klass, "_items", &arrayClass->byValue,
                                            CALVEX_OFFSETOF(ListBase, _items), FA::Private);
                                   AddField(klass, "_size", &CorlibClass(kTypeI4)->byValue,
                                            CALVEX_OFFSETOF(ListBase, _size), FA::Private);
                                   AddField(klass, "_version", &CorlibClass(kTypeI4)->byValue,
                                            CALVEX_OFFSETOF(ListBase, _version), FA::Private);
                                   // _items is the only reference in the layout; _size and
                                   // _version are plain Int32 values.
                                   klass.referenceOffsets.push_back(CALVEX_OFFSETOF(ListBase, _items));
                               });
}

const TypeInfo* ByRefTypeOf(const ClassInfo* klass)
{
    if (klass == nullptr || s_ByRefTypes == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_DerivedLock);
    // The map holds pointers, so the TypeInfo stays at the same address when more types are added
    // and the returned pointer stays valid after the lock is released.
    auto& type = (*s_ByRefTypes)[klass];
    if (!type)
        type = std::make_unique<TypeInfo>(TypeInfo{kTypeByRef, klass});
    return type.get();
}

MObject* TypeObjectOf(const ClassInfo* klass)
{
    if (klass == nullptr)
        return nullptr;
    // Fast path without a lock. The acquire load pairs with the exchange below, so a thread that
    // sees the object also sees its klass field.
    if (MObject* existing = klass->typeObject.load(std::memory_order_acquire))
        return existing;
    auto* object = static_cast<TypeObject*>(Heap::NewObject(s_TypeClass));
    if (object == nullptr)
        return nullptr;
    // Must come before the exchange, which makes the object visible to other threads.
    object->klass = klass;
    MObject* expected = nullptr;
    // Two threads may both have made an object; only the first exchange from null succeeds. For
    // the other thread, expected then holds the winner's object, so both return the same one.
    if (klass->typeObject.compare_exchange_strong(expected, object))
    {
        object->AddRef(); // type objects live as long as their class
        return object;
    }
    return expected;
}

const ClassInfo* ClassOfTypeObject(MObject* typeObject) noexcept
{
    // The class must match exactly before the cast, as only instances of that class have the
    // TypeObject layout. Null and other objects give null.
    if (typeObject == nullptr || typeObject->GetClass() != s_TypeClass)
        return nullptr;
    return static_cast<TypeObject*>(typeObject)->klass;
}
} // namespace calvex
