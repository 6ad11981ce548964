/*
 * Holds the process-wide tables of classes and methods, builds their records and answers questions
 * about them. A class is declared, given its fields and methods, then finished by CompleteClass,
 * which copies the parent's slots, interfaces and reference offsets; so a parent must be complete
 * before its children. FindUncoveredBytes runs after that, since it reads the parent link and the
 * merged ranges. Objects carry only a class index, so casts, virtual calls and attribute searches
 * reach their class through the table.
 */
#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace calvex
{
namespace
{
constexpr uint32_t kMaxClasses = 1u << 16;
// Owns the class records, which DeleteAllClasses frees. The position in the table is the index
// stored in object headers.
ClassInfo* s_Classes[kMaxClasses];
std::atomic<uint32_t> s_ClassCount{1}; // index 0 is no class
constexpr uint32_t kMaxMethods = 1u << 18;
// Borrowed pointers: each method is owned by its class's methods list.
MethodInfo* s_Methods[kMaxMethods];
std::atomic<uint32_t> s_MethodCount{1}; // index 0 is no method
std::mutex s_MemberPointerLock;
std::vector<std::unique_ptr<unsigned char[]>> s_MemberPointers;
} // namespace

// Checks against the table's size rather than the count; slots not filled, index 0 among them,
// give null.
const ClassInfo* ClassAt(uint32_t index) noexcept
{
    return index < kMaxClasses ? s_Classes[index] : nullptr;
}

// The count can rise past the table's size, because NewClassRecord adds to it before testing the
// limit; ClassAt tests the index again.
const ClassInfo* GetClassForTypeIndex(uint32_t index) noexcept
{
    return index < s_ClassCount.load(std::memory_order_acquire) ? ClassAt(index) : nullptr;
}

const TypeInfo* GetTypeForIndex(uint32_t index) noexcept
{
    const ClassInfo* klass = GetClassForTypeIndex(index);
    return klass != nullptr ? &klass->byValue : nullptr;
}

const MethodInfo* GetMethodForIndex(uint32_t index) noexcept
{
    // The count goes on rising when the table is full, so it is capped before it serves as a
    // bound.
    return index < std::min(s_MethodCount.load(std::memory_order_acquire), kMaxMethods) ? s_Methods[index]
                                                                                        : nullptr;
}

ClassInfo* NewClassRecord(Image* image, std::string_view nameSpace, std::string_view name)
{
    // The atomic add gives each caller its own index, even when several threads create classes at
    // once.
    const uint32_t index = s_ClassCount.fetch_add(1);
    if (index >= kMaxClasses)
    {
        LogMessage("calvex: too many classes", true);
        return nullptr;
    }
    ClassInfo* klass = new ClassInfo();
    klass->name = std::string(name);
    klass->nameSpace = std::string(nameSpace);
    klass->image = image;
    klass->index = index;
    s_Classes[index] = klass;
    // A class without an image is reachable through the table only.
    if (image != nullptr)
        image->classes.push_back(klass);
    return klass;
}

// Frees every class record and kept member pointer and starts both counts again at 1. Pointers to
// classes, methods and fields obtained earlier are invalid afterwards, and the indexes are handed
// out anew.
void DeleteAllClasses()
{
    const uint32_t count = s_ClassCount.exchange(1);
    for (uint32_t i = 1; i < count && i < kMaxClasses; ++i)
    {
        delete s_Classes[i];
        s_Classes[i] = nullptr;
    }
    const uint32_t methods = std::min(s_MethodCount.exchange(1), kMaxMethods);
    for (uint32_t i = 1; i < methods; ++i)
        s_Methods[i] = nullptr; // owned by their classes
    std::lock_guard<std::mutex> lock(s_MemberPointerLock);
    s_MemberPointers.clear();
}

ClassInfo* DeclareClass(Image& image, std::string_view nameSpace, std::string_view name,
                        const ClassInfo* declaring, uint32_t flags)
{
    ClassInfo* klass = NewClassRecord(&image, nameSpace, name);
    klass->declaring = declaring;
    klass->flags = flags;
    return klass;
}

// The field is held by a unique_ptr, so the returned reference stays valid when later fields make
// the list grow.
FieldInfo& AddField(ClassInfo& klass, std::string_view name, const TypeInfo* type, int32_t offset,
                    uint16_t flags)
{
    auto field = std::make_unique<FieldInfo>();
    field->name = std::string(name);
    field->type = type;
    field->parent = &klass;
    field->offset = offset;
    field->flags = flags;
    field->staticAddress = nullptr;
    klass.fields.push_back(std::move(field));
    return *klass.fields.back();
}

// Adds a method to the class and, while there is room, to the global table. The returned reference
// stays valid as the list grows.
MethodInfo& AddMethod(ClassInfo& klass, std::string_view name, uint16_t flags, MethodThunk thunk,
                      void* target, const TypeInfo* returnType, std::vector<const TypeInfo*> parameters)
{
    auto method = std::make_unique<MethodInfo>();
    method->name = std::string(name);
    method->klass = &klass;
    method->parameters = std::move(parameters);
    // One flag entry per parameter; this must follow the move above, which sets the number of
    // parameters.
    method->parameterFlags.assign(method->parameters.size(), PA::None);
    method->returnType = returnType;
    method->flags = flags;
    // -1 means no vtable slot; CompleteClass tests for it when it hands out slots.
    method->slot = -1;
    method->openGeneric = false;
    method->thunk = thunk;
    method->target = target;
    const uint32_t index = s_MethodCount.fetch_add(1);
    // A method past the limit still belongs to its class and is found by name, but
    // GetMethodForIndex cannot return it.
    if (index < kMaxMethods)
    {
        method->index = index;
        s_Methods[index] = method.get();
    }
    klass.methods.push_back(std::move(method));
    return *klass.methods.back();
}

// Copies the bytes of a member pointer into a block of its own, whose address does not move when
// the list grows. It stays valid until DeleteAllClasses.
void* KeepMemberPointer(const void* bytes, size_t size)
{
    auto copy = std::make_unique<unsigned char[]>(size);
    std::memcpy(copy.get(), bytes, size);
    std::lock_guard<std::mutex> lock(s_MemberPointerLock);
    s_MemberPointers.push_back(std::move(copy));
    return s_MemberPointers.back().get();
}

namespace
{
// Parameter types are not compared: of overloads with equal counts, the searches below take the
// first they meet.
bool SameSignature(const MethodInfo& a, const MethodInfo& b)
{
    return a.name == b.name && a.parameters.size() == b.parameters.size();
}

// The implementation of an interface method: the class's own methods first, then its slots.
const MethodInfo* FindImplementation(const ClassInfo& klass, const MethodInfo& interfaceMethod)
{
    for (const auto& m : klass.methods)
        if (!m->IsStatic() && SameSignature(*m, interfaceMethod))
            return m.get();
    for (const MethodInfo* m : klass.vtable)
        if (m != nullptr && SameSignature(*m, interfaceMethod))
            return m;
    // Parents' non-virtual methods hold no slot of their own, so they are found only by this walk.
    for (const ClassInfo* p = klass.parent; p != nullptr; p = p->parent)
        for (const auto& m : p->methods)
            if (!m->IsStatic() && SameSignature(*m, interfaceMethod))
                return m.get();
    // The null goes into the vtable as it is, keeping the later slots in place; ResolveVirtual
    // tests for it.
    return nullptr;
}

// An interface declared by an assembly that is not loaded yet has no class: the class is usable without it
// (casts to it fail), and the error names the load order to mend.
void DropUnloadedInterfaces(const ClassInfo& klass, std::vector<InterfaceEntry>& own)
{
    const auto unloaded = [](const InterfaceEntry& entry) { return entry.interfaceClass == nullptr; };
    if (std::none_of(own.begin(), own.end(), unloaded))
        return;
    const std::string text =
        "calvex: " + klass.nameSpace + (klass.nameSpace.empty() ? "" : ".") + klass.name +
        " implements an interface whose assembly is not loaded; load that assembly first";
    LogMessage(text.c_str(), true);
    // Must be done before LayOutInterfaces, which reads each entry's class.
    own.erase(std::remove_if(own.begin(), own.end(), unloaded), own.end());
}

// Gives each interface the class itself declares a block of slots at the end of the vtable. With 5
// slots filled, an interface of two methods gets slotOffset 5, and its method with slot 1 is at
// index 6. Inherited entries keep the offsets copied from the parent.
void LayOutInterfaces(ClassInfo& klass, size_t inheritedCount)
{
    for (size_t i = inheritedCount; i < klass.interfaces.size(); ++i)
    {
        InterfaceEntry& entry = klass.interfaces[i];
        entry.slotOffset = static_cast<int32_t>(klass.vtable.size());
        for (const auto& m : entry.interfaceClass->methods)
            if (m->slot >= 0)
                klass.vtable.push_back(FindImplementation(klass, *m));
    }
}
} // namespace

// Links a class to its parent and builds its vtable and interface list. Call it once, after the
// methods, interfaces and reference offsets are added: a second call would add the parent's
// offsets and ranges again.
void CompleteClass(ClassInfo& klass, const ClassInfo* parent)
{
    klass.parent = parent;
    if (klass.IsInterface())
    {
        // Interface methods are numbered from 0 within the interface; the implementing class adds
        // its slotOffset. Static methods are passed over and leave no hole.
        int32_t slot = 0;
        for (auto& m : klass.methods)
            if (!m->IsStatic())
                m->slot = slot++;
        return;
    }
    // The class's own interfaces are set aside so that the inherited ones can come first. A
    // moved-from vector has no promised content, hence the clear.
    std::vector<InterfaceEntry> own = std::move(klass.interfaces);
    klass.interfaces.clear();
    DropUnloadedInterfaces(klass, own);
    if (parent != nullptr)
    {
        std::vector<int32_t> offsets = parent->referenceOffsets;
        offsets.insert(offsets.end(), klass.referenceOffsets.begin(), klass.referenceOffsets.end());
        klass.referenceOffsets = std::move(offsets);
        klass.coveredBytes.insert(klass.coveredBytes.begin(), parent->coveredBytes.begin(),
                                  parent->coveredBytes.end());
        // The vtable is copied whole and only added to at its end, so a slot number or slotOffset
        // valid for the parent is valid for this class too.
        klass.vtable = parent->vtable;
        klass.interfaces = parent->interfaces;
        // The parent's finalizer and default constructor serve only where the class registered
        // none.
        if (klass.finalizer == nullptr)
            klass.finalizer = parent->finalizer;
        if (klass.defaultConstructor == nullptr)
            klass.defaultConstructor = parent->defaultConstructor;
    }
    for (auto& m : klass.methods)
    {
        if ((m->flags & MA::Virtual) == 0)
            continue;
        if ((m->flags & MA::NewSlot) == 0)
            for (size_t s = 0; s < klass.vtable.size(); ++s)
                if (klass.vtable[s] != nullptr && SameSignature(*klass.vtable[s], *m))
                {
                    m->slot = static_cast<int32_t>(s);
                    klass.vtable[s] = m.get();
                    break;
                }
        // NewSlot methods arrive here, as do virtual methods that matched no inherited slot. They
        // are placed before the interface blocks are laid out, so FindImplementation can see them.
        if (m->slot < 0)
        {
            m->slot = static_cast<int32_t>(klass.vtable.size());
            klass.vtable.push_back(m.get());
        }
    }
    // Marks where the class's own entries start in the joined list.
    const size_t inherited = klass.interfaces.size();
    klass.interfaces.insert(klass.interfaces.end(), own.begin(), own.end());
    LayOutInterfaces(klass, inherited);
}

namespace
{
// Rounds up to a multiple of the alignment, which must be above 0: 20 with 8 gives 24, and 16
// stays 16.
int32_t AlignUp(int32_t offset, int32_t alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

// Adds a gap unless it is the padding before a member of that alignment, and
// unless it lies within the parent's instance (reported for the parent).
void AddGap(ClassInfo& klass, int32_t from, int32_t to, int32_t alignment, int32_t parentSize)
{
    // With alignment 8, bytes 20 to 24 are plain padding, since 20 rounds up to 24. Bytes 20 to 32
    // are recorded as a gap of 12 at offset 20.
    if (from >= to || AlignUp(from, alignment) >= to || to <= parentSize)
        return;
    klass.uncoveredBytes.push_back(ByteRange{from, to - from, 1});
}
} // namespace

// Finds the bytes of an instance that no known range describes: it sorts the ranges by offset and
// walks them, comparing each start with the furthest end so far. The parent's instanceSize must be
// set by then, as gaps inside it are left out.
void FindUncoveredBytes(ClassInfo& klass, size_t instanceSize, size_t alignment, bool engineObject)
{
    std::vector<ByteRange> covered = klass.coveredBytes;
    covered.push_back(ByteRange{0, static_cast<int32_t>(kObjectHeaderSize), 8});
    if (engineObject) // the engine reads and writes these two directly
    {
        covered.push_back(ByteRange{CALVEX_OFFSETOF(EngineObject, m_NativeInstanceID), 4, 4});
        covered.push_back(ByteRange{CALVEX_OFFSETOF(EngineObject, m_NativePointer), 8, 8});
    }
    std::sort(covered.begin(), covered.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    // With 0 here no gap is put down to a parent.
    const int32_t parentSize = klass.valueType || klass.parent == nullptr ? 0 : klass.parent->instanceSize;
    int32_t end = 0;
    for (const ByteRange& range : covered)
    {
        AddGap(klass, end, range.offset, range.alignment, parentSize);
        // Ranges may overlap or nest: after 16 to 32, a range 20 to 24 must not pull the end back
        // to 24.
        end = std::max(end, range.offset + range.size);
    }
    // The tail is judged by the alignment of the whole class: an end at 20 in an instance of 24
    // bytes aligned to 8 is padding.
    AddGap(klass, end, static_cast<int32_t>(instanceSize), static_cast<int32_t>(alignment), parentSize);
#ifndef NDEBUG
    for (const ByteRange& gap : klass.uncoveredBytes)
    {
        const std::string text = "calvex: " + std::to_string(gap.size) + " bytes at offset " +
                                 std::to_string(gap.offset) + " of " + FullNameOf(&klass) +
                                 " are covered by no field or native registration";
        LogMessage(text.c_str(), false);
    }
#endif
}

// Looked up by name on each call and not kept here, so no pointer is left over after
// DeleteAllClasses.
const ClassInfo* AssemblyBuilder::ValueTypeBase()
{
    return FindClassInImage(CorlibImage(), "System", "ValueType");
}

const ClassInfo* AssemblyBuilder::EnumBase()
{
    return FindClassInImage(CorlibImage(), "System", "Enum");
}

const ClassInfo* MObject::GetClass() const noexcept
{
    // The low 24 bits are the class index, which leaves ample room for the 65536 entries of the
    // table; the bits above are flags and must be masked off.
    return ClassAt(m_ClassAndFlags.load(std::memory_order_relaxed) & 0xFFFFFFu);
}

// Gives the address inside the object that stands for the interface, or raises an invalid cast if
// its class does not list it. The object must not be null.
void* InterfaceOf(MObject* object, const ClassInfo* interfaceClass)
{
    const InterfaceEntry* entry = FindInterface(object->GetClass(), interfaceClass);
    if (entry == nullptr)
        RaiseInvalidCast(object->GetClass(), interfaceClass);
    return reinterpret_cast<uint8_t*>(object) + entry->objectOffset;
}

const InterfaceEntry* FindInterface(const ClassInfo* klass, const ClassInfo* interfaceClass) noexcept
{
    if (klass == nullptr)
        return nullptr;
    // No walk up the parents is needed, because CompleteClass copied their entries into this list.
    for (const InterfaceEntry& entry : klass->interfaces)
        if (entry.interfaceClass == interfaceClass)
            return &entry;
    return nullptr;
}

// True for the class itself as well as its parents and interfaces; null on either side gives
// false.
bool IsSubclassOf(const ClassInfo* klass, const ClassInfo* candidate) noexcept
{
    if (klass == nullptr || candidate == nullptr)
        return false;
    // Answered before the walk, so that interfaces count as objects without needing a parent.
    if (candidate->primitiveKind == kTypeObject)
        return true;
    // A class's parents are classes, and it lists every interface it or a parent implements: component
    // searches by interface ask this of every component, so the walk up is skipped.
    if (candidate->IsInterface() && !klass->IsInterface())
        return FindInterface(klass, candidate) != nullptr;
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        if (c == candidate)
            return true;
    // For an interface candidate this line is reached only when klass is an interface too.
    return candidate->IsInterface() && FindInterface(klass, candidate) != nullptr;
}

// A null object is an instance of nothing.
bool IsInstanceOf(const MObject* object, const ClassInfo* klass) noexcept
{
    return object != nullptr && IsSubclassOf(object->GetClass(), klass);
}

bool IsAssignableFrom(const ClassInfo* target, const ClassInfo* source) noexcept
{
    // The arguments change places: the source must be the target or derive from it.
    return IsSubclassOf(source, target);
}

// The bytes a value takes where it is stored, without an object header. References take 8, void 0,
// and the by-reference kinds give -1, which callers must not use as a size.
int32_t ValueSizeOf(const ClassInfo* klass) noexcept
{
    if (klass == nullptr)
        return 8;
    // An enum is as large as its underlying type, held in elementClass.
    if (klass->isEnum)
        return ValueSizeOf(klass->elementClass);
    switch (klass->primitiveKind)
    {
    case kTypeBoolean:
    case kTypeI1:
    case kTypeU1:
        return 1;
    case kTypeChar:
    case kTypeI2:
    case kTypeU2:
        return 2;
    case kTypeI4:
    case kTypeU4:
    case kTypeR4:
        return 4;
    case kTypeVoid:
        return 0;
    case kTypeByRef:
    case kTypeTypedByRef:
        return -1;
    case 0:
        break;
    default:
        return 8;
    }
    // instanceSize counts the 16-byte header, so a struct with instanceSize 28 stores 12 bytes.
    if (klass->valueType)
        return klass->instanceSize - static_cast<int32_t>(kObjectHeaderSize);
    return 8;
}

// Appends in place: GCC 12 at -O3 takes `"[" + std::string(n, ',')` for an
// overlapping copy (a false -Wrestrict).
std::string ArraySuffix(int32_t rank)
{
    // Rank 1 gives "[]" and rank 3 gives "[,,]".
    std::string suffix(1, '[');
    suffix.append(static_cast<size_t>(rank > 1 ? rank - 1 : 0), ',');
    suffix += ']';
    return suffix;
}

// Builds the name from the outside in by recursion: an array is its element's name and a suffix, a
// nested class its declaring class's name, "+" and its own, as in "Space.Outer+Inner". The
// namespace of a nested class thus comes from the outermost one. Null gives an empty string.
std::string FullNameOf(const ClassInfo* klass)
{
    if (klass == nullptr)
        return {};
    if (klass->rank > 0)
        return FullNameOf(klass->elementClass) + ArraySuffix(klass->rank);
    std::string name;
    if (klass->declaring != nullptr)
        name = FullNameOf(klass->declaring) + "+";
    else if (!klass->nameSpace.empty())
        name = klass->nameSpace + ".";
    name += klass->name;
    if (!klass->genericArguments.empty())
    {
        name += "[";
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
        {
            if (i > 0)
                name += ',';
            name += FullNameOf(klass->genericArguments[i]);
        }
        name += "]";
    }
    return name;
}

const FieldInfo* FindField(const ClassInfo* klass, std::string_view name) noexcept
{
    // The search starts at the class itself, so its field hides a parent's of the same name.
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        for (const auto& f : c->fields)
            if (f->name == name)
                return f.get();
    return nullptr;
}

// Looks in the class alone, not its parents, and passes over open generic methods. A negative
// parameterCount accepts every count; otherwise the first method with that count is returned.
const MethodInfo* FindOwnMethod(const ClassInfo* klass, std::string_view name,
                                int32_t parameterCount) noexcept
{
    if (klass == nullptr)
        return nullptr;
    for (const auto& m : klass->methods)
        if (m->name == name && !m->openGeneric &&
            (parameterCount < 0 || static_cast<size_t>(parameterCount) == m->parameters.size()))
            return m.get();
    return nullptr;
}

const MethodInfo* FindMethodByParameters(const ClassInfo* klass, std::string_view name,
                                         const std::vector<const ClassInfo*>& parameters) noexcept
{
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        for (const auto& m : c->methods)
        {
            if (m->name != name || m->parameters.size() != parameters.size())
                continue;
            bool same = true;
            // The classes must be identical, without conversions; a parameter with no type never
            // matches.
            for (size_t i = 0; i < parameters.size() && same; ++i)
                same = m->parameters[i] != nullptr && m->parameters[i]->klass == parameters[i];
            if (same)
                return m.get();
        }
    return nullptr;
}

// Finds the method to run for this object through its vtable. Where there is nothing to look up,
// or the lookup fails, the method passed in comes back unchanged, so the result is null only for a
// null method.
const MethodInfo* ResolveVirtual(const MObject* object, const MethodInfo* method) noexcept
{
    if (object == nullptr || method == nullptr || (method->flags & MA::Virtual) == 0 ||
        (method->flags & MA::Final) != 0 || method->slot < 0)
        return method;
    const ClassInfo* klass = object->GetClass();
    size_t slot = static_cast<size_t>(method->slot);
    // An interface method's slot counts from the start of that interface's block, whose place
    // differs from class to class.
    if (method->klass->IsInterface())
    {
        const InterfaceEntry* entry = FindInterface(klass, method->klass);
        if (entry == nullptr)
            return method;
        slot += static_cast<size_t>(entry->slotOffset);
    }
    if (slot >= klass->vtable.size() || klass->vtable[slot] == nullptr)
        return method;
    return klass->vtable[slot];
}

const PropertyInfo* FindProperty(const ClassInfo* klass, std::string_view name) noexcept
{
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        for (const auto& p : c->properties)
            if (p->name == name)
                return p.get();
    return nullptr;
}

void AddClassAttribute(ClassInfo& klass, const ClassInfo* attribute, std::function<Ref<MObject>()> construct)
{
    // The position is the size before the push below, so the two steps must keep this order: the
    // third attribute gets position 2.
    klass.attributeConstructions.push_back(
        AttributeConstruction{klass.attributes.size(), std::move(construct)});
    klass.attributes.push_back(attribute);
}

namespace
{
// Creates the attributes that are of the wanted class or derive from it. Both lists are walked
// together, which relies on the constructions being in rising order of position. An attribute with
// no construction of its own is allocated and given its default constructor.
std::vector<Ref<MObject>> NewAttributes(const std::vector<const ClassInfo*>& attributes,
                                        const std::vector<AttributeConstruction>& constructions,
                                        const ClassInfo* attribute)
{
    std::vector<Ref<MObject>> found;
    auto construction = constructions.begin();
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        const bool constructed = construction != constructions.end() && construction->position == i;
        if (IsSubclassOf(attributes[i], attribute))
        {
            // The Ref holds a count before the constructor runs, so the new object stays alive
            // throughout.
            Ref<MObject> instance =
                constructed ? construction->construct() : Ref<MObject>(Heap::NewObject(attributes[i]));
            if (instance.IsNull())
                RaiseOutOfMemory();
            if (!constructed)
                RunDefaultConstructor(instance.Get());
            found.push_back(std::move(instance));
        }
        // Moves on even when the attribute was filtered out; otherwise the later positions would
        // never match.
        if (constructed)
            ++construction;
    }
    return found;
}
} // namespace

// Covers the attributes of this class alone; a caller that wants inherited ones must walk the
// parents. New instances are made on each call.
std::vector<Ref<MObject>> NewOwnAttributes(const ClassInfo* klass, const ClassInfo* attribute)
{
    if (klass == nullptr)
        return {};
    return NewAttributes(klass->attributes, klass->attributeConstructions, attribute);
}

void AddMethodAttribute(MethodInfo& method, const ClassInfo* attribute,
                        std::function<Ref<MObject>()> construct)
{
    method.attributeConstructions.push_back(
        AttributeConstruction{method.attributes.size(), std::move(construct)});
    method.attributes.push_back(attribute);
}

std::vector<Ref<MObject>> NewMethodAttributes(const MethodInfo* method, const ClassInfo* attribute)
{
    if (method == nullptr)
        return {};
    return NewAttributes(method->attributes, method->attributeConstructions, attribute);
}

// Needs the exact class, unlike NewAttributes, which also accepts derived ones.
bool HasAttribute(const std::vector<const ClassInfo*>& attributes, const ClassInfo* attribute) noexcept
{
    for (const ClassInfo* a : attributes)
        if (a == attribute)
            return true;
    return false;
}
} // namespace calvex
