#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/GI/Enlighten/HashedSortedSet.h"
#include "Runtime/GI/Enlighten/ProbeSetData.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include <map>
#include <string_view>

struct Hash128KeyOrder
{
    bool operator()(const Hash128& a, const Hash128& b) const { return Hash128KeyLess(a, b); }
};

// The precomputed data of every loaded GI system and probe set, keyed by its
// hash, with the sets of those completely loaded ("loaded") and of those
// completed since the last commit ("new"). Loads read the files of the GI
// data folder. A load that fails takes the whole entry out again, so nothing
// is left half-loaded and a later load retries it. The store owns the
// records and releases what it still holds when destroyed. Main thread only.
class GIDataStore
{
public:
    using KeySet = HashedSortedSet<Hash128>;

    GIDataStore() = default;
    ~GIDataStore();
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;

    // Each reads one file into the system's entry (made when missing).
    bool LoadSystemInputWorkspace(std::string_view folder, const Hash128& hash);
    bool LoadSystemVisibility(std::string_view folder, const Hash128& hash);
    bool LoadSystemMaterialData(std::string_view folder, const Hash128& hash);
    // Core, RGBX texture and texel groups; on success the system is new.
    bool LoadSystemCore(std::string_view folder, const Hash128& hash);
    // Core and positions; on success the probe set is new.
    bool LoadProbeSet(std::string_view folder, const Hash128& hash);

    // Releases the entry's records, erases it and takes the hash out of both sets.
    void RemoveSystem(const Hash128& hash);
    void RemoveProbeSet(const Hash128& hash);
    // The new hashes join the loaded ones.
    void CommitNewData();
    void RemoveSystemsNotIn(KeySet& wanted);
    void RemoveProbeSetsNotIn(KeySet& wanted);

    RadiosityData* FindSystem(const Hash128& hash);
    ProbeSetData* FindProbeSet(const Hash128& hash);
    // Entries stay until removed or until the store is destroyed.
    void Clear() {}

    KeySet& GetLoadedSystems() { return m_LoadedSystems; }
    KeySet& GetNewSystems() { return m_NewSystems; }
    KeySet& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    KeySet& GetNewProbeSets() { return m_NewProbeSets; }
    size_t GetSystemEntryCount() const { return m_Systems.size(); }
    size_t GetProbeSetEntryCount() const { return m_ProbeSets.size(); }

private:
    template <typename Record, typename Reader>
    bool LoadSystemField(Record* RadiosityData::*field, std::string_view folder, const Hash128& hash,
                         Reader reader);

    KeySet m_LoadedSystems;
    KeySet m_NewSystems;
    std::map<Hash128, RadiosityData, Hash128KeyOrder> m_Systems;
    KeySet m_LoadedProbeSets;
    KeySet m_NewProbeSets;
    std::map<Hash128, ProbeSetData, Hash128KeyOrder> m_ProbeSets;
};

// What turns current into wanted (see ComputeSetDifference): the number of
// added plus removed hashes, 0 when both sets hold the same hashes.
size_t ComputeGuidSetDifference(HashedSortedSet<Hash128>& current, HashedSortedSet<Hash128>& wanted,
                                dynamic_array<Hash128>& added, dynamic_array<Hash128>& removed);
