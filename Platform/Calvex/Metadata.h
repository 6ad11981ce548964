#pragma once

#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/Ref.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calvex
{
struct ClassInfo;
struct Image;

// Element-type codes of type descriptors (the standard metadata numbering).
enum TypeKind : uint8_t
{
    kTypeVoid = 1,
    kTypeBoolean = 2,
    kTypeChar = 3,
    kTypeI1 = 4,
    kTypeU1 = 5,
    kTypeI2 = 6,
    kTypeU2 = 7,
    kTypeI4 = 8,
    kTypeU4 = 9,
    kTypeI8 = 10,
    kTypeU8 = 11,
    kTypeR4 = 12,
    kTypeR8 = 13,
    kTypeString = 14,
    kTypePtr = 15,
    kTypeByRef = 16,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeVar = 19,
    kTypeArray = 20,
    kTypeGenericInst = 21,
    kTypeTypedByRef = 22,
    kTypeIntPtr = 24,
    kTypeUIntPtr = 25,
    kTypeObject = 28,
    kTypeSZArray = 29,
    kTypeMVar = 30,
};

// TypeAttributes of classes.
namespace TA
{
constexpr uint32_t Public = 0x1;
constexpr uint32_t NestedPublic = 0x2;
constexpr uint32_t Interface = 0x20;
constexpr uint32_t Abstract = 0x80;
constexpr uint32_t Sealed = 0x100;
constexpr uint32_t Serializable = 0x2000;
} // namespace TA

// FieldAttributes: the low three bits are the access (of methods too).
namespace FA
{
constexpr uint16_t Private = 0x1;
constexpr uint16_t Family = 0x4;
constexpr uint16_t Public = 0x6;
constexpr uint16_t AccessMask = 0x7;
constexpr uint16_t Static = 0x10;
constexpr uint16_t InitOnly = 0x20;
constexpr uint16_t Literal = 0x40;
constexpr uint16_t NotSerialized = 0x80;
} // namespace FA

// MethodAttributes.
namespace MA
{
constexpr uint16_t Private = 0x1;
constexpr uint16_t Public = 0x6;
constexpr uint16_t Static = 0x10;
constexpr uint16_t Final = 0x20;
constexpr uint16_t Virtual = 0x40;
constexpr uint16_t NewSlot = 0x100;
constexpr uint16_t Abstract = 0x400;
} // namespace MA

// ParameterAttributes: how a by-reference parameter passes its value.
namespace PA
{
constexpr uint16_t None = 0x0;
constexpr uint16_t In = 0x1;
constexpr uint16_t Out = 0x2;
} // namespace PA

// A type as used in a signature or field: its kind and class.
struct TypeInfo
{
    uint8_t kind;
    const ClassInfo* klass;
};

// An attribute given with constructor arguments: its place among its
// member's attributes (which name its class too) and what makes one instance.
struct AttributeConstruction
{
    size_t position;
    std::function<Ref<MObject>()> construct;
};

struct FieldInfo
{
    std::string name;
    const TypeInfo* type;
    const ClassInfo* parent;
    int32_t offset; // from the object's start, header included; -1 for static fields
    uint16_t flags; // FieldAttributes
    void* staticAddress;
    std::vector<const ClassInfo*> attributes;
};

// Reads the argument vector (references as object addresses, values by
// address) and returns the result, value results boxed.
using MethodThunk = MObject* (*)(const struct MethodInfo* method, MObject* self, void** arguments);

struct MethodInfo
{
    std::string name;
    const ClassInfo* klass;
    std::vector<const TypeInfo*> parameters;
    // ParameterAttributes of each parameter, as many as parameters: an out
    // parameter is written by the method, an in parameter only read; a plain
    // by-reference parameter carries neither.
    std::vector<uint16_t> parameterFlags;
    const TypeInfo* returnType;
    uint16_t flags; // MethodAttributes
    int32_t slot;   // vtable slot of a virtual method, else -1
    bool openGeneric;
    MethodThunk thunk;
    // For methods with a value result: calls like thunk and drops the result
    // instead of boxing it, for callers that do not read it. Null otherwise.
    MethodThunk resultDroppingThunk = nullptr;
    // For the same methods: calls like thunk and stores the result, unboxed,
    // at arguments[parameter count]. Null otherwise.
    MethodThunk resultStoringThunk = nullptr;
    uint32_t index = 0; // registration order, from 1
    void* target;       // what the thunk calls (a member-function adapter)
    std::vector<const ClassInfo*> attributes;
    std::vector<AttributeConstruction> attributeConstructions; // attributes with arguments

    bool IsStatic() const { return (flags & MA::Static) != 0; }
};

struct PropertyInfo
{
    std::string name;
    const MethodInfo* getter;
    const MethodInfo* setter;
};

struct InterfaceEntry
{
    const ClassInfo* interfaceClass;
    int32_t objectOffset; // byte offset of the interface's subobject
    int32_t slotOffset;   // first vtable slot of the interface's methods
};

// Bytes of an instance, offsets counted from the object's start.
struct ByteRange
{
    int32_t offset;
    int32_t size;
    int32_t alignment;
};

using ConstructFunction = MObject* (*)(void* memory);
using ObjectFunction = void (*)(MObject* object);
using StaticFunction = void (*)();

// The runtime's record of one class, value type, enum, interface, array class
// or generic instance. Records live until the runtime shuts down.
struct ClassInfo
{
    std::string name;
    std::string nameSpace;
    const Image* image = nullptr;
    const ClassInfo* parent = nullptr;
    const ClassInfo* declaring = nullptr;
    uint32_t flags = 0; // TypeAttributes
    int32_t instanceSize = 0;
    uint32_t index = 0;

    bool valueType = false;
    bool isEnum = false;
    bool genericParameter = false;
    bool genericDefinition = false;
    const ClassInfo* genericDefinitionClass = nullptr; // of a generic instance
    std::vector<const ClassInfo*> genericArguments;
    const ClassInfo* elementClass = nullptr; // arrays: the element; enums: the underlying type
    int32_t rank = 0;                        // arrays only
    int32_t elementSize = 0;                 // arrays only
    bool elementsAreReferences = false;      // arrays only
    uint8_t primitiveKind = 0;               // kind of the built-in types, 0 otherwise

    TypeInfo byValue{};
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<std::unique_ptr<MethodInfo>> methods;
    std::vector<std::unique_ptr<PropertyInfo>> properties;
    std::vector<const MethodInfo*> vtable;
    std::vector<InterfaceEntry> interfaces;
    std::vector<int32_t> referenceOffsets; // every traced reference field, inherited ones too
    std::vector<const ClassInfo*> attributes;
    // What registration covers (fields, native members, interface pointers),
    // and the instance bytes it leaves uncovered that are not padding.
    std::vector<ByteRange> coveredBytes;
    std::vector<ByteRange> uncoveredBytes;

    ConstructFunction construct = nullptr;
    ObjectFunction finalizer = nullptr;
    const MethodInfo* defaultConstructor = nullptr;
    StaticFunction staticConstructor = nullptr;
    std::atomic<int32_t> staticState{0}; // 0 pending, 1 running, 2 done, 3 failed
    mutable std::atomic<MObject*> typeObject{nullptr};
    std::vector<AttributeConstruction> attributeConstructions; // class attributes with arguments

    bool IsInterface() const { return (flags & TA::Interface) != 0; }
    bool HasReferences() const { return !referenceOffsets.empty() || elementsAreReferences; }
};

// Attaches an attribute with constructor arguments to a class; construct
// makes a new instance each time the class's attributes are asked for.
void AddClassAttribute(ClassInfo& klass, const ClassInfo* attribute, std::function<Ref<MObject>()> construct);
// The class's own attributes (not its bases') that are attribute or derive
// from it, as new instances in declaration order: markers made by their
// default constructor, the others by their construction.
std::vector<Ref<MObject>> NewOwnAttributes(const ClassInfo* klass, const ClassInfo* attribute);
// The same for a method: an attribute with constructor arguments on it, and
// its attributes as new instances.
void AddMethodAttribute(MethodInfo& method, const ClassInfo* attribute,
                        std::function<Ref<MObject>()> construct);
std::vector<Ref<MObject>> NewMethodAttributes(const MethodInfo* method, const ClassInfo* attribute);

// A loaded assembly: its file name and classes in registration order.
struct Image
{
    std::string name;
    std::vector<ClassInfo*> classes;
};

// Records the bytes of an instance of size and alignment that registration
// left uncovered (the header, and an engine object's two fields, are the
// runtime's); debug builds log each range: a member that is neither a field
// nor native is invisible to serialization and to the collector.
void FindUncoveredBytes(ClassInfo& klass, size_t instanceSize, size_t alignment, bool engineObject);

// The class of a registered index (the index stored in every object header).
const ClassInfo* ClassAt(uint32_t index) noexcept;

// Classes and methods by registration index, and the type of a class index.
// Registration order is fixed by the assembly table, so an index names the
// same class or method in every run of one build. Null for an unused index.
const ClassInfo* GetClassForTypeIndex(uint32_t index) noexcept;
const TypeInfo* GetTypeForIndex(uint32_t index) noexcept;
const MethodInfo* GetMethodForIndex(uint32_t index) noexcept;
} // namespace calvex
