#include "Runtime/Player/Settings/ComponentRequirement.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scene/ComponentRelations.h"

#include <algorithm>
#include <map>

namespace
{
struct ClassPair
{
    int32_t classID;
    int32_t relatedID;
};

// Class IDs that no class of this build carries stay in the tables as inert keys.
constexpr ClassPair kRequirements[] = {
    {25, 4},    {33, 4},    {12, 4},    {15, 4},    {76, 4},    {198, 4},   {199, 4},  {20, 4},
    {108, 4},   {212, 4},   {54, 4},    {50, 4},    {53, 4},    {230, 4},   {133, 4},  {82, 4},
    {81, 4},    {167, 4},   {102, 4},   {56, 4},    {122, 4},   {183, 4},   {230, 50}, {247, 50},
    {169, 180}, {168, 180}, {170, 180}, {164, 180}, {165, 180}, {166, 180}, {102, 23}, {57, 54},
    {75, 54},   {124, 20},  {92, 20},   {223, 224}, {183, 137},
};

constexpr ClassPair kConflicts[] = {
    {33, 102}, {33, 212}, {102, 33}, {23, 212}, {212, 33}, {212, 23}, {54, 50},  {54, 53},  {54, 230},
    {56, 50},  {56, 53},  {56, 230}, {57, 50},  {57, 53},  {57, 230}, {75, 50},  {75, 53},  {75, 230},
    {50, 54},  {50, 56},  {50, 57},  {50, 75},  {53, 54},  {53, 56},  {53, 57},  {53, 75},  {230, 54},
    {230, 56}, {230, 57}, {230, 75}, {246, 54}, {246, 56}, {246, 57}, {248, 54}, {248, 56}, {248, 248},
};

constexpr int32_t kMultipleAllowed[] = {231, 232, 255, 256, 233, 254, 257, 234, 235, 247, 59, 138, 144, 153,
                                        145, 82,  191, 45,  114, 148, 65,  135, 136, 64,  58, 61,  68,  60};

using RelationTable = std::map<int32_t, dynamic_array<int32_t>>;

struct Tables
{
    RelationTable required;
    RelationTable conflicting;
    dynamic_array<int32_t> multiple = dynamic_array<int32_t>(kMemBaseObject);
    uint32_t builtForGeneration = 0;
};

Tables* s_Tables = nullptr;

void InsertSorted(dynamic_array<int32_t>& set, int32_t classID)
{
    int32_t* position = std::lower_bound(set.begin(), set.end(), classID);
    if (position == set.end() || *position != classID)
        set.insert(position, classID);
}

dynamic_array<int32_t>& Entry(RelationTable& table, int32_t classID)
{
    auto found = table.find(classID);
    if (found == table.end())
        found = table.emplace(classID, dynamic_array<int32_t>(kMemBaseObject)).first;
    return found->second;
}

void Expand(RelationTable& table, const ClassPair* pairs, size_t count)
{
    dynamic_array<int32_t> derived(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        const ClassPair& pair = pairs[i];
        if (pair.classID == -1 || pair.relatedID == -1)
            continue;
        derived.clear();
        if (Object::ClassIDToClassInfo(pair.classID) != nullptr)
            Object::CollectDerivedClassIDs(pair.classID, derived, false);
        for (int32_t classID : derived)
            InsertSorted(Entry(table, classID), pair.relatedID);
        InsertSorted(Entry(table, pair.classID), pair.relatedID);
    }
}

// A registry set up again (another class set) makes the old expansion stale.
Tables& GetTables()
{
    if (s_Tables != nullptr && s_Tables->builtForGeneration == gClassDerivationGeneration)
        return *s_Tables;
    ReleaseComponentRequirementTables();
    s_Tables = new Tables;
    s_Tables->builtForGeneration = gClassDerivationGeneration;
    Expand(s_Tables->required, kRequirements, std::size(kRequirements));
    Expand(s_Tables->conflicting, kConflicts, std::size(kConflicts));
    for (int32_t classID : kMultipleAllowed)
        InsertSorted(s_Tables->multiple, classID);
    return *s_Tables;
}
} // namespace

const dynamic_array<int32_t>& GetRequiredComponentClasses(int32_t classID)
{
    return Entry(GetTables().required, classID);
}

const dynamic_array<int32_t>& GetConflictingComponentClasses(int32_t classID)
{
    return Entry(GetTables().conflicting, classID);
}

bool IsMultipleComponentAllowed(int32_t classID)
{
    const dynamic_array<int32_t>& multiple = GetTables().multiple;
    return std::binary_search(multiple.begin(), multiple.end(), classID);
}

void ReleaseComponentRequirementTables()
{
    delete s_Tables;
    s_Tables = nullptr;
}

const ComponentRelations& GetComponentRequirementRelations()
{
    static constexpr ComponentRelations kRelations{
        &GetRequiredComponentClasses, &GetConflictingComponentClasses, &IsMultipleComponentAllowed,
        &ReleaseComponentRequirementTables};
    return kRelations;
}
