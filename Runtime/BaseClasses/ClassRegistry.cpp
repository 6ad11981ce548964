/*
 * Keeps the table of classes by ID and by name, and answers lookup, derivation and creation from
 * it. Callbacks are collected first through AddClassRegistration; SetUpClassRegistry then runs the
 * registering ones, which fill the maps through RegisterClass, and turns the result into a bit
 * matrix published in globals. Initialisers and post-initialisers are separate passes over the
 * same callbacks. TearDownClassRegistry runs the clean-ups and drops the callbacks, while the maps
 * and the matrix stay until DestroyClassRegistryStorage.
 */
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"

#include <cstdio>
#include <cstring>
#include <map>

const uint32_t* gClassDerivationMatrix = nullptr;
int32_t gClassDerivationWidth = 0;
// Goes up whenever the matrix is built or withdrawn, so an answer kept from it can be recognised
// as out of date.
uint32_t gClassDerivationGeneration = 0;

namespace
{
// Compares the text, not the addresses. The map stores the name pointers themselves, so a
// registered name has to outlive the map.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using ClassMap = std::map<int32_t, ClassInfo, std::less<int32_t>,
                          LabelledAllocator<std::pair<const int32_t, ClassInfo>, kMemPermanent>>;
using NameMap = std::map<const char*, int32_t, CStringLess,
                         LabelledAllocator<std::pair<const char* const, int32_t>, kMemNewDelete>>;

// One slot per class ID; a slot whose callbacks are all null counts as free.
struct ClassRegistration
{
    ClassCallback registerClass;
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
};

ClassMap* s_ClassMap = nullptr;
NameMap* s_NameMap = nullptr;
dynamic_array<uint32_t>* s_DerivationMatrix = nullptr;
dynamic_array<uint32_t>* s_RegisteredClasses = nullptr;
dynamic_array<ClassRegistration>* s_Registrations = nullptr;

// Widened before multiplying, so that the product is computed as size_t.
constexpr size_t kMatrixBits = size_t(kClassIDMatrixWidth) * kClassIDMatrixWidth;

bool IsClassIDInRange(int32_t classID)
{
    if (classID >= 0 && classID < kClassIDMatrixWidth)
        return true;
    char message[96];
    std::snprintf(message, sizeof(message), "ClassID: %d is outside the range of class IDs", classID);
    ORVEL_LOG_ERROR(message);
    return false;
}

void SetBit(dynamic_array<uint32_t>& bits, size_t index, bool value)
{
    // Index 70 is bit 6 of word 2: 70 & 31 is 6 and 70 >> 5 is 2.
    const uint32_t mask = 1u << (index & 31);
    bits[index >> 5] = value ? (bits[index >> 5] | mask) : (bits[index >> 5] & ~mask);
}

bool DerivesFrom(const ClassInfo* derived, const ClassInfo* base)
{
    // The walk starts at the class itself, so a class counts as derived from itself. Comparing
    // addresses works because each class has one ClassInfo, in a map node that does not move.
    for (const ClassInfo* info = derived; info != nullptr; info = info->base)
    {
        if (info == base)
            return true;
    }
    return false;
}

void BuildDerivationData()
{
    // Rounded up to whole words: 33 bits would take 2.
    s_DerivationMatrix->resize((kMatrixBits + 31) / 32, 0u);
    s_RegisteredClasses->resize((kClassIDMatrixWidth + 31) / 32, 0u);
    for (int32_t i = 0; i < kClassIDMatrixWidth; ++i)
    {
        const ClassInfo* derived = Object::ClassIDToClassInfo(i);
        SetBit(*s_RegisteredClasses, i, derived != nullptr);
        for (int32_t j = 0; j < kClassIDMatrixWidth; ++j)
        {
            const ClassInfo* base = derived ? Object::ClassIDToClassInfo(j) : nullptr;
            // Row i holds the bases of class i. Bits are cleared as well as set, so a rebuild
            // leaves nothing of the previous matrix, and the row of an unregistered ID is all
            // zero.
            SetBit(*s_DerivationMatrix, size_t(i) * kClassIDMatrixWidth + j,
                   base && DerivesFrom(derived, base));
        }
    }
    // Published after filling, and again on each build, since the resize may have moved the data.
    gClassDerivationMatrix = s_DerivationMatrix->data();
    gClassDerivationWidth = kClassIDMatrixWidth;
    ++gClassDerivationGeneration;
}

template <typename Member> void CallRegisteredCallbacks(Member member)
{
    if (s_Registrations == nullptr)
        return;
    // By index: a callback may add registrations and so move the table.
    for (size_t i = 0; i < s_Registrations->size(); ++i)
    {
        // The pointer is copied out before the call, so the table may move during it. Slots run by
        // ascending class ID and not bases first, so a registering callback has to see to its own
        // base.
        if (ClassCallback callback = (*s_Registrations)[i].*member)
            callback();
    }
}
} // namespace

void CreateClassRegistryStorage()
{
    // Set-up may run again while the storage exists: what is registered stays.
    if (s_ClassMap != nullptr)
        return;
    s_ClassMap = OrvelNew<ClassMap>(kMemBaseObject);
    s_NameMap = OrvelNew<NameMap>(kMemBaseObject);
    // The first label is for the array object, the second for its contents.
    s_DerivationMatrix = OrvelNew<dynamic_array<uint32_t>>(kMemBaseObject, kMemBaseObject);
    s_RegisteredClasses = OrvelNew<dynamic_array<uint32_t>>(kMemBaseObject, kMemBaseObject);
}

void DestroyClassRegistryStorage()
{
    // The globals are cleared before the matrix is freed, so they do not point at released memory.
    gClassDerivationMatrix = nullptr;
    gClassDerivationWidth = 0;
    ++gClassDerivationGeneration;
    OrvelDelete(s_ClassMap, kMemBaseObject);
    OrvelDelete(s_NameMap, kMemBaseObject);
    OrvelDelete(s_DerivationMatrix, kMemBaseObject);
    OrvelDelete(s_RegisteredClasses, kMemBaseObject);
    // The null pointers let CreateClassRegistryStorage build everything anew.
    s_ClassMap = nullptr;
    s_NameMap = nullptr;
    s_DerivationMatrix = nullptr;
    s_RegisteredClasses = nullptr;
}

void Object::RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size,
                           ObjectFactory factory, bool isAbstract)
{
    // The first registration of an ID wins and a repeated one is ignored without a message, so
    // several subclasses may each ask for the same base.
    if (!IsClassIDInRange(classID) || s_ClassMap->count(classID) != 0)
        return;
    // The base is resolved now: one registered later would leave this pointer null and cut the
    // derivation chain here.
    const ClassInfo info{ClassIDToClassInfo(baseClassID), factory, classID, name, size, isAbstract};
    s_ClassMap->emplace(classID, info);
    s_NameMap->emplace(name, classID);
}

void Object::RegisterObjectClass()
{
    // No class has ID -1, so the base is null and chains that reach Object end here.
    RegisterClass(kClassID, -1, "Object", sizeof(Object), nullptr, true);
}

const ClassInfo* Object::ClassIDToClassInfo(int32_t classID)
{
    ClassMap::const_iterator it = s_ClassMap->find(classID);
    // The address stays valid while the storage exists, as later insertions do not move map nodes.
    return it == s_ClassMap->end() ? nullptr : &it->second;
}

const char* Object::ClassNameOfID(int32_t classID)
{
    const ClassInfo* info = ClassIDToClassInfo(classID);
    return info ? info->className : "";
}

int32_t Object::ClassIDOfName(const char* name)
{
    NameMap::const_iterator it = s_NameMap->find(name);
    return it == s_NameMap->end() ? -1 : it->second;
}

int32_t Object::ClassIDOfNameString(const std::string& name)
{
    return ClassIDOfName(name.c_str());
}

const char* Object::ClassNameOf(const Object* object)
{
    return ClassNameOfID(object->GetCachedClassID());
}

int32_t Object::GetBaseClassID(int32_t classID)
{
    const ClassInfo* info = ClassIDToClassInfo(classID);
    // An unknown class and a class without a base both give 0, the same answer as for a class
    // whose base has ID 0.
    return info && info->base ? info->base->classID : 0;
}

void Object::CollectDerivedClassIDs(int32_t classID, dynamic_array<int32_t>& output, bool onlyNonAbstract)
{
    // Appends in ascending class ID, the map's order, and keeps what output already holds.
    for (const auto& entry : *s_ClassMap)
    {
        if (IsDerivedFromClassID(entry.first, classID) && !(onlyNonAbstract && entry.second.isAbstract))
            output.push_back(entry.first);
    }
}

Object* Object::Produce(int32_t classID, int32_t instanceID, int32_t label, CreationMode mode)
{
    const ClassInfo* info = ClassIDToClassInfo(classID);
    // A class can be registered without a factory, as placeholders that are not abstract are.
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // Instance ID 0 asks for a new one. The registry-locked mode takes the path below instead,
    // where the ID is drawn and the object inserted directly.
    if (instanceID == 0 && mode != kCreationModeRegistryLocked)
        return RegisterWithNewInstanceID(object);

    object->m_InstanceID = instanceID != 0 ? instanceID : NextInstanceID();
    // Both IDs are set before the object enters the registry.
    object->CacheClassID();
    // In the remaining modes an object with a given ID is returned unregistered.
    if (mode == kCreationModeRegistryLocked)
        InsertIntoRegistry(object);
    else if (mode == kCreationModeNormal)
        RegisterLoadedObject(object);
    return object;
}

void Object::AddClassRegistration(int32_t classID, ClassCallback registerClass, ClassCallback initialize,
                                  ClassCallback postInitialize, ClassCallback cleanup)
{
    if (!IsClassIDInRange(classID))
        return;
    if (s_Registrations == nullptr)
        s_Registrations = OrvelNew<dynamic_array<ClassRegistration>>(kMemBaseObject, kMemBaseObject);
    // A first registration with ID 130 makes 131 slots; the passes skip the null callbacks of
    // those in between.
    if (s_Registrations->size() <= size_t(classID))
        s_Registrations->resize(classID + 1, ClassRegistration{});

    ClassRegistration& record = (*s_Registrations)[classID];
    if (record.registerClass || record.initialize || record.postInitialize || record.cleanup)
    {
        char message[96];
        std::snprintf(message, sizeof(message),
                      "ClassID: %d is already registered. ClassID's have to be unique", classID);
        ORVEL_LOG_ERROR(message);
    }
    // Here the later registration replaces the earlier one after the message, unlike in
    // RegisterClass, where the first stays.
    record = ClassRegistration{registerClass, initialize, postInitialize, cleanup};
}

void Object::SetUpClassRegistry()
{
    if (s_Registrations == nullptr)
        return;
    // Whoever tore the storage down last (a tool or a test over a fresh registry) need not rebuild it.
    CreateClassRegistryStorage();
    CallRegisteredCallbacks(&ClassRegistration::registerClass);
    // Built last, because it reads the finished class map; classes registered afterwards are
    // missing from the matrix until the next set-up.
    BuildDerivationData();
}

void Object::CallClassInitializers()
{
    CallRegisteredCallbacks(&ClassRegistration::initialize);
}

void Object::CallClassPostInitializers()
{
    CallRegisteredCallbacks(&ClassRegistration::postInitialize);
}

void Object::TearDownClassRegistry()
{
    if (s_Registrations == nullptr)
        return;
    // Clean-ups run in the same ascending order as the initialisers, not in reverse.
    CallRegisteredCallbacks(&ClassRegistration::cleanup);
    OrvelDelete(s_Registrations, kMemBaseObject);
    // With the table gone, the callback passes do nothing until a class is added again.
    s_Registrations = nullptr;
}
