/*
 * Resolves animation curve bindings to something that can be read and written repeatedly: a
 * field's address, a game object's active state or a custom binding. BindGeneric and
 * BindPPtrGeneric pick the route from the custom type and class ID. For fields, the component's
 * type tree is flattened once per class into a table of hashed field paths and offsets, which
 * later bindings search by attribute hash. The result lands in a GenericBoundValue, and the Get
 * and Set functions at the end switch on its kind. Native tables live as long as the cache, while
 * script tables can be dropped earlier.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingFields.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kGameObjectClassID = 1;
constexpr int32_t kAnimatorClassID = 95;
constexpr int32_t kScriptComponentClassID = 114;
constexpr uint32_t kNeverAnimatedFlag = 0x800000u;
constexpr uint32_t kByteAsBoolFlag = 0x100u;
// Curve values are floats, so a bool is true when the value lies further than this from zero on
// either side: 0.0005 gives false, 0.5 and -1 give true.
constexpr float kTrueThreshold = 0.001f;

GenericAnimationBindingCache* s_Cache = nullptr;

// Works on an unfinished CRC, so one parent's running value can be extended separately for each
// child. CRC32Finish is applied only when an entry is stored.
uint32_t ContinueHash(uint32_t crc, const char* text)
{
    return CRC32Update(crc, text, std::strlen(text));
}

// A UInt8 counts as a bool only when its flag says so. Other types, structs among them, give none
// and get no value entry, though their children may.
uint32_t FieldKind(const TypeTreeIterator& node)
{
    const char* type = node.TypeName();
    if (std::strcmp(type, "float") == 0)
        return kGenericBoundFloat;
    if (std::strcmp(type, "bool") == 0)
        return kGenericBoundBool;
    if (std::strcmp(type, "UInt8") == 0 && (node.GetNode().m_MetaFlag & kByteAsBoolFlag) != 0)
        return kGenericBoundBool;
    return kGenericBoundNone;
}

// A top-level script field holding an engine object: its managed offset and the engine class, or false.
bool ReferenceFieldOf(ScriptingClassPtr klass, const char* name, int32_t& offset, int32_t& classID)
{
    ScriptingFieldPtr field = klass != nullptr ? GetScriptingFieldByName(klass, name) : nullptr;
    if (field == nullptr)
        return false;
    ScriptingTypePtr type = GetScriptingFieldType(field);
    if (type == nullptr || GetScriptingTypeKind(type) != calvex::kTypeClass)
        return false;
    // Script components are refused along with the IDs -1 and 0, so fields of those types get no
    // entry. classID is written even when the answer is false, so it may be used only after true.
    classID = GetClassIDOfScriptingClass(GetScriptingClassFromType(type));
    if (classID == -1 || classID == 0 || classID == kScriptComponentClassID)
        return false;
    offset = GetScriptingFieldOffset(field);
    return true;
}

// Collects the animatable fields depth first. Native mode takes values inside the engine object;
// script mode takes values inside the managed instance and top-level object references. The top
// bit of the byte offset tells the two parts apart.
struct FieldWalk
{
    GenericFieldTableMode mode;
    ScriptingClassPtr klass;
    dynamic_array<GenericFieldEntry> entries{kMemTempAlloc};

    // crc is the unfinished hash of the path down to this node. A child x of m_Size extends it
    // with a dot and its own name, so its entry is stored under the hash of m_Size.x.
    void Visit(const TypeTreeIterator& node, uint32_t crc, bool topLevel)
    {
        const uint32_t flags = node.GetNode().m_MetaFlag;
        const uint32_t kind = FieldKind(node);
        const uint32_t offset = node.GetByteOffset();
        // kNoByteOffset is ruled out explicitly, so that a node without an offset is not taken for
        // a managed field.
        const bool inManagedPart = offset != kNoByteOffset && (offset & kCommonStringBit) != 0;
        const bool inObject = (offset & kCommonStringBit) == 0;
        // The flag hides this node alone: its children are still visited below.
        if ((flags & kNeverAnimatedFlag) == 0)
        {
            if (kind != kGenericBoundNone && mode == GenericFieldTableMode::kNative && inObject)
                entries.push_back({CRC32Finish(crc), int32_t(offset), kind, -1});
            else if (kind != kGenericBoundNone && mode == GenericFieldTableMode::kScript && inManagedPart)
                entries.push_back({CRC32Finish(crc), int32_t(offset & ~kCommonStringBit), kind, -1});
            else if (kind == kGenericBoundNone && mode == GenericFieldTableMode::kScript && topLevel)
                AddReference(node, crc);
        }
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            Visit(child, ContinueHash(ContinueHash(crc, "."), child.Name()), false);
    }

    // Takes the offset from the managed field and not from the tree node. The class ID stored here
    // is what BindField later returns for a reference curve.
    void AddReference(const TypeTreeIterator& node, uint32_t crc)
    {
        int32_t offset = 0;
        int32_t classID = 0;
        if (ReferenceFieldOf(klass, node.Name(), offset, classID))
            entries.push_back({CRC32Finish(crc), offset, kGenericBoundReference, classID});
    }
};

// The script component's layout with offsets into its managed object, marked by the top bit.
void GenerateScriptTypeTree(MonoBehaviour& behaviour, ScriptingObjectPtr instance, TypeTree& tree)
{
    TypeTreeBuilder builder(tree, 0);
    const auto* info = Object::ClassIDToClassInfo(behaviour.GetClassID());
    builder.SetObjectRange(&behaviour, info != nullptr ? info->size : 0);
    // The size comes from the instance's own class, so the range covers the fields a derived
    // script adds.
    builder.SetManagedRange(instance, GetScriptingClassInstanceSize(GetScriptingClassOfObject(instance)));
    behaviour.VirtualTransferTypeTree(builder);
}

// The first script component of the binding's script (or a class derived from it) with a managed
// instance; a script reference that is no MonoScript matches nothing.
MonoBehaviour* FindScriptComponent(const GenericBinding& binding, Orvel::GameObject& gameObject)
{
    const auto* script =
        static_cast<MonoScript*>(DereferenceInstanceIDOfClass(binding.script, MonoScript::kClassID));
    if (script == nullptr)
        return nullptr;
    auto* behaviour =
        static_cast<MonoBehaviour*>(GetComponentWithScript(gameObject, kScriptComponentClassID, script));
    // A component without a managed instance has no fields to point at, so it counts as not found.
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

void Unbind(GenericBoundValue& bound)
{
    bound = GenericBoundValue{};
}

// Registered as a plain function without an object, so it reaches the cache through s_Cache.
void RunClearScriptTables()
{
    if (s_Cache != nullptr)
        s_Cache->ClearScriptTables();
}

void CreateCache(void*)
{
    GenericAnimationBindingCache::Create();
}

void DestroyCache(void*)
{
    GenericAnimationBindingCache::Destroy();
}

const InitializeAndCleanupRegistration s_CacheRegistration(&CreateCache, &DestroyCache);

// Spreads a hash over the slot index's bits (Fibonacci hashing: the top bits of the product).
uint32_t HomeSlot(uint32_t hash, uint32_t slotBits)
{
    // slotBits must be at least 1, because shifting a 32-bit value by 32 is undefined. With
    // slotBits 3 and a hash of 1 the product is 0x9E3779B1, whose top three bits are 100, which
    // gives slot 4.
    return (hash * 0x9E3779B1u) >> (32u - slotBits);
}

// Bindings name fields that mostly exist, so the index stays at most half full: a lookup nearly always
// ends at its first or second slot, where a search of the sorted hashes would step through all of them.
uint32_t SlotBitsFor(uint32_t count)
{
    // Starting at 1 gives even an empty table 2 slots. A count of 5 asks for 10, so bits ends at 4
    // with 16 slots. The 64-bit arithmetic keeps count * 2 from overflowing.
    uint32_t bits = 1;
    while ((uint64_t(1) << bits) < uint64_t(count) * 2)
        ++bits;
    return bits;
}

// The first entry with `hash`, or null.
const GenericFieldEntry* FindEntry(const GenericFieldTable& table, uint32_t hash)
{
    const uint32_t* slots = table.Slots();
    const uint32_t mask = (1u << table.slotBits) - 1;
    // Probes linearly and wraps with the mask. There are at least twice as many slots as entries,
    // so an empty one is always met and the search for an absent hash ends.
    for (uint32_t slot = HomeSlot(hash, table.slotBits);; slot = (slot + 1) & mask)
    {
        const uint32_t stored = slots[slot];
        if (stored == 0)
            return nullptr;
        // Slots hold the entry's index plus one, which leaves 0 free to mean empty.
        const GenericFieldEntry* entry = table.Entries() + (stored - 1);
        if (entry->attributeHash == hash)
            return entry;
    }
}

// FindComponentOfClass walked here, where most bindings pass: a game object holds few components, and
// the call would cost as much as the walk.
Orvel::Component* FindComponent(const Orvel::GameObject& gameObject, int32_t classID)
{
    for (size_t i = 0, count = gameObject.GetComponentCount(); i < count; ++i)
    {
        const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
        // A component of a derived class matches too, and the first one in component order wins.
        if (IsDerivedFromClassID(entry.classID, classID))
            return entry.component;
    }
    return nullptr;
}

// Custom types and bound kinds share one range of numbers, since BindCustom stores the custom type
// as the kind. Only types above kGenericBoundReference reach a custom binding through the Get and
// Set functions.
bool IsCustomKind(uint32_t kind)
{
    return kind > kGenericBoundReference && kind < uint32_t(GenericAnimationBindingCache::kCustomTypeCount);
}
} // namespace

GenericFieldTable* BuildGenericFieldTable(const TypeTree& tree, GenericFieldTableMode mode, int32_t classID,
                                          ScriptingClassPtr klass)
{
    FieldWalk walk{mode, klass};
    // The root stands for the object itself, so paths begin with the names of its children, and
    // only those count as top level.
    if (TypeTreeIterator root = tree.Root(); !root.IsNull())
        for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
            walk.Visit(child, ContinueHash(CRC32Begin(), child.Name()), true);
    // The sort is stable, so fields whose paths hash alike keep their tree order and the table can
    // favour the first.
    std::stable_sort(walk.entries.begin(), walk.entries.end(),
                     [](const GenericFieldEntry& a, const GenericFieldEntry& b)
                     { return a.attributeHash < b.attributeHash; });
    // Only script tables carry a class as their key; native ones are told apart by classID.
    return CreateGenericFieldTable(walk.entries.data(), uint32_t(walk.entries.size()), classID,
                                   mode == GenericFieldTableMode::kScript ? klass : nullptr);
}

// Puts the header, the entries and the slot index in one allocation, so a single free releases all
// of it. For 3 entries the block holds 8 slots, the smallest power of two not below 6. The entries
// are copied, so the caller's array may go away afterwards. Where hashes repeat, the preferred
// entry has to come first.
GenericFieldTable* CreateGenericFieldTable(const GenericFieldEntry* sorted, uint32_t count, int32_t classID,
                                           ScriptingClassPtr key)
{
    const uint32_t slotBits = SlotBitsFor(count);
    const size_t slotCount = size_t(1) << slotBits;
    const size_t bytes =
        sizeof(GenericFieldTable) + count * sizeof(GenericFieldEntry) + slotCount * sizeof(uint32_t);
    auto* table = static_cast<GenericFieldTable*>(ORVEL_MALLOC(kMemAnimation, bytes));
    table->key = key;
    table->classID = classID;
    table->count = count;
    table->slotBits = slotBits;
    std::fill_n(table->reserved, 3, 0u);
    auto* entries = const_cast<GenericFieldEntry*>(table->Entries());
    // An empty list may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count != 0)
        std::memcpy(entries, sorted, count * sizeof(GenericFieldEntry));
    auto* slots = const_cast<uint32_t*>(table->Slots());
    std::fill_n(slots, slotCount, 0u);
    const uint32_t mask = uint32_t(slotCount - 1);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t slot = HomeSlot(entries[i].attributeHash, slotBits);
        // Stops at an empty slot or at one that already holds this hash. The test for 0 has to
        // come first, because the index minus one would otherwise run out of range.
        while (slots[slot] != 0 && entries[slots[slot] - 1].attributeHash != entries[i].attributeHash)
            slot = (slot + 1) & mask;
        // A hash already indexed keeps its earlier entry.
        if (slots[slot] == 0)
            slots[slot] = i + 1;
    }
    return table;
}

void FreeGenericFieldTable(GenericFieldTable* table)
{
    if (table != nullptr)
        ORVEL_FREE(kMemAnimation, table);
}

namespace
{
// Inlined into the class path, where most bindings go, and behind the public lookup.
[[gnu::always_inline]] inline int32_t BindField(const GenericFieldTable& table, const GenericBinding& binding,
                                                void* base, Object& target, GenericBoundValue& bound)
{
    const GenericFieldEntry* found = FindEntry(table, binding.attribute);
    if (found == nullptr)
    {
        bound.kind = kGenericBoundNone;
        return kGenericBindFailed;
    }
    // base must be the object the table's offsets count from: the component for a native table,
    // the managed instance for a script table.
    bound.address = static_cast<uint8_t*>(base) + found->offset;
    bound.kind = found->kind;
    bound.target.targetObject = &target;
    const uint32_t kind = found->kind;
    // A reference curve fits only a reference field, and a value curve only a float or a bool. A
    // mismatch clears what was just filled in, so no address of the wrong type is left behind.
    const bool fits = binding.isPPtrCurve != 0 ? kind == kGenericBoundReference
                                               : kind == kGenericBoundFloat || kind == kGenericBoundBool;
    if (!fits)
    {
        Unbind(bound);
        return kGenericBindFailed;
    }
    // Selected rather than branched on: the fields of one component come in no order a predictor learns.
    const int32_t valueType = kind == kGenericBoundBool ? kGenericBindBool : kGenericBindFloat;
    // A reference curve is answered with the engine class its field holds, a value curve with
    // float or bool.
    return binding.isPPtrCurve != 0 ? found->valueClassID : valueType;
}
} // namespace

int32_t BindFromFieldTable(const GenericFieldTable& table, const GenericBinding& binding, void* base,
                           Object& target, GenericBoundValue& bound)
{
    return BindField(table, binding, base, target, bound);
}

// The 10 is the length of m_IsActive without its terminator. The hash is computed once here
// because BindGeneric compares against it for game object bindings.
GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_Registrations(kMemAnimation), m_OtherClassTables(kMemAnimation), m_ScriptTables(kMemAnimation),
      m_ActiveFlagHash(CRC32("m_IsActive", 10))
{
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    // Classes that were never bound have no table, and FreeGenericFieldTable accepts their null.
    for (GenericFieldTable* table : m_ClassTables)
        FreeGenericFieldTable(table);
    for (GenericFieldTable* table : m_OtherClassTables)
        FreeGenericFieldTable(table);
    ClearScriptTables();
}

void GenericAnimationBindingCache::Create()
{
    // A repeated call keeps the existing cache and does not register the callback a second time.
    if (s_Cache != nullptr)
        return;
    s_Cache = OrvelNew<GenericAnimationBindingCache>(kMemAnimation);
    GetCallbackRegistry().notInvoked1.Register(&RunClearScriptTables);
}

void GenericAnimationBindingCache::Destroy()
{
    if (s_Cache == nullptr)
        return;
    // Unregistered before the cache is deleted, so the callback cannot run against a cache that is
    // going away.
    GetCallbackRegistry().notInvoked1.Unregister(&RunClearScriptTables);
    OrvelDelete(s_Cache, kMemAnimation);
    s_Cache = nullptr;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    // Null before Create and after Destroy.
    return s_Cache;
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int32_t classID, int32_t customType,
                                                             IAnimationBinding* binding)
{
    // 0 is excluded because bindings use it to mean that they have no custom type.
    if (customType <= 0 || customType >= kCustomTypeCount)
        return;
    if (binding != nullptr)
        m_Registrations.push_back({classID, customType});
    // The cache stores the bare pointer and BindCustom copies it into bound values, so the binding
    // object must outlive both uses. Passing null empties the entry for later binds.
    m_CustomBindings[customType] = binding;
}

const IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int32_t customType) const
{
    return customType > 0 && customType < kCustomTypeCount ? m_CustomBindings[customType] : nullptr;
}

int32_t GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform,
                                                  GenericBoundValue& bound)
{
    // Cleared first, so a failed bind leaves nothing of an earlier target behind.
    Unbind(bound);
    Orvel::GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return kGenericBindFailed;
    // The custom type is tested before the class ID, so it takes precedence even for script
    // components.
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.classID == kScriptComponentClassID)
        return BindScriptField(binding, *gameObject, bound);
    // The animator's own curves feed its parameters, not a field.
    if (binding.classID == kAnimatorClassID)
        return kGenericBindFloat;
    // Other classes bind a field of their component. What remains is the game object itself, where
    // only the active flag can be bound.
    if (binding.classID != kGameObjectClassID)
        return BindClassField(binding, *gameObject, bound);
    // The animated root cannot deactivate itself.
    if (binding.attribute != m_ActiveFlagHash || binding.path == 0)
        return kGenericBindFailed;
    bound.kind = kGenericBoundActive;
    bound.target.targetObject = gameObject;
    return kGenericBindBool;
}

// Handles object reference curves. Fields of engine components are refused because native tables
// never hold references, which leaves custom bindings and script fields.
int32_t GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& transform,
                                                      GenericBoundValue& bound)
{
    Unbind(bound);
    Orvel::GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return kGenericBindFailed;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.classID == kScriptComponentClassID)
        return BindScriptField(binding, *gameObject, bound);
    return kGenericBindFailed;
}

int32_t GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Orvel::GameObject& gameObject,
                                                 GenericBoundValue& bound)
{
    const IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (custom == nullptr)
        return kGenericBindFailed;
    // Script components share one class ID, so the binding's script is needed to find the right
    // one.
    Object* component = binding.classID == kScriptComponentClassID
                            ? static_cast<Object*>(FindScriptComponent(binding, gameObject))
                            : gameObject.FindComponentOfClass(binding.classID);
    if (component == nullptr)
        return kGenericBindFailed;
    // Filled in a local, so bound stays cleared if the custom binding refuses.
    BoundCurve curve{component};
    const int32_t type = custom->BindValueType(binding, curve);
    if (type == kGenericBindFailed)
        return kGenericBindFailed;
    bound.kind = binding.customType;
    bound.customBinding = custom;
    bound.target = curve;
    return type;
}

int32_t GenericAnimationBindingCache::BindClassField(const GenericBinding& binding,
                                                     Orvel::GameObject& gameObject, GenericBoundValue& bound)
{
    Orvel::Component* component = FindComponent(gameObject, binding.classID);
    if (component == nullptr)
        return kGenericBindFailed;
    // The binding may name a base class, but the table is chosen by the component's own class,
    // because the offsets have to match its actual layout.
    const int32_t classID = component->GetCachedClassID();
    const GenericFieldTable* table =
        classID >= 0 && classID < kClassTableCount ? m_ClassTables[classID] : nullptr;
    // A table already in the array is used directly. ClassTable builds missing ones and deals with
    // IDs outside the array.
    return BindField(table != nullptr ? *table : ClassTable(*component), binding, component, *component,
                     bound);
}

// Finds the table of the component's class, or builds it from this component on first use. The
// offsets then serve other components of the same class, so they must not depend on the single
// instance. IDs below kClassTableCount index an array, and the rest are searched for in a list.
const GenericFieldTable& GenericAnimationBindingCache::ClassTable(Object& component)
{
    const int32_t classID = component.GetCachedClassID();
    GenericFieldTable** slot = nullptr;
    if (classID >= 0 && classID < kClassTableCount)
        slot = &m_ClassTables[classID];
    else
        for (GenericFieldTable*& table : m_OtherClassTables)
            if (table->classID == classID)
                slot = &table;
    if (slot != nullptr && *slot != nullptr)
        return **slot;
    TypeTree tree(kMemTempAlloc);
    GenerateObjectTypeTree(component, tree, 0);
    GenericFieldTable* table = BuildGenericFieldTable(tree, GenericFieldTableMode::kNative, classID, nullptr);
    // slot is null here only for an ID outside the array that the list does not hold yet. The list
    // stores pointers, so its growth does not move the table returned below.
    if (slot != nullptr)
        *slot = table;
    else
        m_OtherClassTables.push_back(table);
    return *table;
}

int32_t GenericAnimationBindingCache::BindScriptField(const GenericBinding& binding,
                                                      Orvel::GameObject& gameObject, GenericBoundValue& bound)
{
    MonoBehaviour* behaviour = FindScriptComponent(binding, gameObject);
    if (behaviour == nullptr)
        return kGenericBindFailed;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingClassPtr klass = behaviour->GetClass();
    const GenericFieldTable* table = nullptr;
    // Keyed by the exact class of the component found, so a derived script gets its own table even
    // when the binding names its base.
    for (const GenericFieldTable* candidate : m_ScriptTables)
        if (candidate->key == klass)
            table = candidate;
    if (table == nullptr)
    {
        // The first instance seen provides the layout, and later instances of the class reuse it
        // with their own base address.
        TypeTree tree(kMemTempAlloc);
        GenerateScriptTypeTree(*behaviour, instance, tree);
        m_ScriptTables.push_back(
            BuildGenericFieldTable(tree, GenericFieldTableMode::kScript, kScriptComponentClassID, klass));
        table = m_ScriptTables.back();
    }
    // Script offsets count from the managed instance, so that is the base, while the behaviour is
    // recorded as the target object.
    return BindFromFieldTable(*table, binding, instance, *behaviour, bound);
}

// A key is a bare class pointer that cannot tell whether its class still exists, so the tables
// have to be dropped before their classes go. They are rebuilt by the next bind. Bound values hold
// addresses and not tables, so this does not touch them.
void GenericAnimationBindingCache::ClearScriptTables()
{
    for (GenericFieldTable* table : m_ScriptTables)
        FreeGenericFieldTable(table);
    m_ScriptTables.clear();
}

// Bools and the active state read as 1 or 0. A kind without a float value, such as a reference,
// reads as 0.
float GetBoundCurveFloatValue(const GenericBoundValue& bound)
{
    switch (bound.kind)
    {
    case kGenericBoundFloat:
        return *static_cast<const float*>(bound.address);
    case kGenericBoundBool:
        // Read as a byte, so any nonzero content counts as true.
        return *static_cast<const uint8_t*>(bound.address) != 0 ? 1.0f : 0.0f;
    case kGenericBoundActive:
        return static_cast<const Orvel::GameObject*>(bound.target.targetObject)->IsActive() ? 1.0f : 0.0f;
    default:
        return IsCustomKind(bound.kind) ? bound.customBinding->GetFloatValue(bound.target) : 0.0f;
    }
}

// Returns whether a bound field's content changed. Active states and custom bindings answer false
// even if the write had an effect, so false does not prove that nothing happened.
bool SetBoundCurveFloatValue(const GenericBoundValue& bound, float value)
{
    switch (bound.kind)
    {
    case kGenericBoundFloat:
    {
        float& field = *static_cast<float*>(bound.address);
        // Compared before the store. NaN is unequal to everything, so writing it reports a change
        // each time.
        const bool changed = field != value;
        field = value;
        return changed;
    }
    case kGenericBoundBool:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.address);
        // The field is always left at 0 or 1. NaN fails both comparisons and is stored as 0.
        const uint8_t stored = value > kTrueThreshold || value < -kTrueThreshold ? 1 : 0;
        const bool changed = field != stored;
        field = stored;
        return changed;
    }
    case kGenericBoundActive:
        static_cast<Orvel::GameObject*>(bound.target.targetObject)
            ->SetActive(value > kTrueThreshold || value < -kTrueThreshold);
        return false;
    default:
        if (IsCustomKind(bound.kind))
            bound.customBinding->SetFloatValue(bound.target, value);
        return false;
    }
}

// Gives the instance ID of the object a reference field holds; a kind that is neither a reference
// nor custom gives 0.
int32_t GetBoundCurveIntValue(const GenericBoundValue& bound)
{
    if (bound.kind == kGenericBoundReference)
        return GetInstanceIDFromScriptingObject(*static_cast<ScriptingObjectPtr*>(bound.address));
    return IsCustomKind(bound.kind) ? bound.customBinding->GetPPtrValue(bound.target) : 0;
}

// True only when a reference field received a different object; a custom binding is written but
// reported as false.
bool SetBoundCurveIntValue(const GenericBoundValue& bound, int32_t instanceID)
{
    if (bound.kind == kGenericBoundReference)
    {
        auto** slot = static_cast<ScriptingObjectPtr*>(bound.address);
        // The field holds a managed wrapper, so the ID is resolved to its object and that to its
        // wrapper. The change test compares wrappers by identity.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(DereferenceInstanceID(instanceID));
        const bool changed = *slot != wrapper;
        // An equal reference is not written again. The slot lies inside a managed instance and is
        // set through SetScriptingRefAt, not by plain assignment.
        if (changed)
            calvex::SetScriptingRefAt(reinterpret_cast<calvex::MObject**>(slot), wrapper);
        return changed;
    }
    if (IsCustomKind(bound.kind))
        bound.customBinding->SetPPtrValue(bound.target, instanceID);
    return false;
}
