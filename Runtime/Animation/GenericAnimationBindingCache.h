#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class Transform;
class TypeTree;
namespace Orvel
{
class GameObject;
}

// The engine-wide cache that resolves a clip's hashed generic bindings to values it can write: float and
// bool fields of any component's stored layout (native or a script's managed part), reference fields of
// scripts, the game object's active flag, and the custom bindings other subsystems register. Per class
// and per script class it keeps a table of every animatable field, sorted by attribute hash and built on
// first use. Binding failures are silent: -1 and a bound value of kind 0. Main thread only.

// What a bound value writes to. 21 to 25 are the custom types of the registered bindings.
enum GenericBoundKind : uint32_t
{
    kGenericBoundNone = 0,
    kGenericBoundFloat = 5,
    kGenericBoundBool = 6,
    kGenericBoundActive = 7,
    kGenericBoundReference = 9,
};

// The result of a binding: the field's address for kinds 5, 6 and 9; for custom kinds the binding and
// the attribute it chose (in `target`); the owning component, or the game object for kind 7.
struct GenericBoundValue
{
    void* address = nullptr;
    uint32_t kind = kGenericBoundNone;
    const IAnimationBinding* customBinding = nullptr;
    BoundCurve target;
};

// Value type codes a binding answers (besides a referenced class ID).
constexpr int32_t kGenericBindBool = 100001;
constexpr int32_t kGenericBindFloat = 100002;
constexpr int32_t kGenericBindFailed = -1;

// One animatable field: the CRC-32 of its dotted path, its byte offset in the component (or in the
// managed object), its kind (5, 6 or 9) and, for kind 9, the engine class of the referenced type.
struct GenericFieldEntry
{
    uint32_t attributeHash;
    int32_t offset;
    uint32_t kind;
    int32_t valueClassID;
};
static_assert(sizeof(GenericFieldEntry) == 16, "an entry is read in one line by the lookup");

// A field table in one block: the header, the `count` entries in ascending unsigned hash order, then
// an open-addressed index of `1 << slotBits` slots (at most half full), each 0 or an entry's index plus
// one, placed from the hash's top bits; of equal hashes only the first entry is indexed.
struct GenericFieldTable
{
    ScriptingClassPtr key; // the script's managed class; null for a class table
    int32_t classID;
    uint32_t count;
    uint32_t slotBits;
    uint32_t reserved[3];
    const GenericFieldEntry* Entries() const { return reinterpret_cast<const GenericFieldEntry*>(this + 1); }
    const uint32_t* Slots() const { return reinterpret_cast<const uint32_t*>(Entries() + count); }
};
static_assert(sizeof(GenericFieldTable) % sizeof(GenericFieldEntry) == 0,
              "entries stay within their cache line");

// A table of entries already sorted by hash (equal hashes keep their order).
GenericFieldTable* CreateGenericFieldTable(const GenericFieldEntry* sorted, uint32_t count, int32_t classID,
                                           ScriptingClassPtr key);
enum class GenericFieldTableMode
{
    kNative, // fields inside the object (offset's top bit clear)
    kScript, // fields of the managed part (top bit set), and top-level engine-object references
};

// Walks a type tree whose nodes carry byte offsets. Script mode looks reference fields up in `klass`.
// Freed with FreeGenericFieldTable; never null.
GenericFieldTable* BuildGenericFieldTable(const TypeTree& tree, GenericFieldTableMode mode, int32_t classID,
                                          ScriptingClassPtr klass);
void FreeGenericFieldTable(GenericFieldTable* table);
// The field table step of a binding: base + offset of the first entry with the hash when its kind fits
// the curve; a missing hash clears the kind only, a kind that does not fit clears the value.
int32_t BindFromFieldTable(const GenericFieldTable& table, const GenericBinding& binding, void* base,
                           Object& target, GenericBoundValue& bound);

class GenericAnimationBindingCache
{
public:
    static constexpr int32_t kCustomTypeCount = 26;
    static constexpr int32_t kClassTableCount = 327;

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // The process-wide instance's start and end, from the initialize-and-cleanup table; the instance
    // also joins the global callbacks' second list with its script-table clearing.
    static void Create();
    static void Destroy();

    // Stores the binding at its custom type (a later one replaces it; null empties the slot). Types
    // outside 1 to 25 are ignored.
    void RegisterIAnimationBinding(int32_t classID, int32_t customType, IAnimationBinding* binding);
    const IAnimationBinding* GetCustomBinding(int32_t customType) const;
    struct Registration
    {
        int32_t classID;
        int32_t customType;
    };
    // Every registration, in order.
    const dynamic_array<Registration>& GetRegistrations() const { return m_Registrations; }

    // Binds a curve that is not a reference curve below `transform`'s game object.
    int32_t BindGeneric(const GenericBinding& binding, Transform& transform, GenericBoundValue& bound);
    // Binds a reference curve: custom types, then script fields; any other class fails.
    int32_t BindPPtrGeneric(const GenericBinding& binding, Transform& transform, GenericBoundValue& bound);

    // Script layouts may have changed: every script table goes (class tables stay).
    void ClearScriptTables();
    uint32_t GetScriptTableCount() const { return uint32_t(m_ScriptTables.size()); }

private:
    int32_t BindCustom(const GenericBinding& binding, Orvel::GameObject& gameObject,
                       GenericBoundValue& bound);
    int32_t BindClassField(const GenericBinding& binding, Orvel::GameObject& gameObject,
                           GenericBoundValue& bound);
    int32_t BindScriptField(const GenericBinding& binding, Orvel::GameObject& gameObject,
                            GenericBoundValue& bound);
    const GenericFieldTable& ClassTable(Object& component);

    dynamic_array<Registration> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomTypeCount] = {};
    GenericFieldTable* m_ClassTables[kClassTableCount] = {};
    // Classes past the indexed range, and scripts, searched linearly.
    dynamic_array<GenericFieldTable*> m_OtherClassTables;
    dynamic_array<GenericFieldTable*> m_ScriptTables;
    uint32_t m_ActiveFlagHash;
};

// Null before Create and after Destroy.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();

// Reads and writes through a bound value; kind 0 reads 0 and writes nothing. The setters report whether
// the stored value changed (never for the active flag and custom kinds).
float GetBoundCurveFloatValue(const GenericBoundValue& bound);
bool SetBoundCurveFloatValue(const GenericBoundValue& bound, float value);
int32_t GetBoundCurveIntValue(const GenericBoundValue& bound);
bool SetBoundCurveIntValue(const GenericBoundValue& bound, int32_t instanceID);
