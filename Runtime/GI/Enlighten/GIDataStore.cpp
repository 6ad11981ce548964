/*
 * Owns the loaded records of systems and probe sets, keyed by hash, and tracks which are new and
 * which are committed. Loaders fill the maps through the GI file readers; a complete system core
 * or probe set puts its hash in a "new" set, and CommitNewData moves it to the "loaded" set. The
 * RemoveNotIn methods compare only that loaded set with the wanted one, so data must be committed
 * before they can drop it. A failed load removes the whole entry for its hash, not just the part
 * that failed.
 */
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

namespace
{
// The one variant the engine asks for: the kit's own.
constexpr int32_t kCurrentVariant = -1;

void ReleaseRecord(lkit::InputWorkspace* record)
{
    lkit::FreeInputWorkspace(record);
}
// Object pointers convert to void* implicitly, so a new record type without its own overload would
// still compile, land here and be freed the wrong way. Add an overload with each new type.
void ReleaseRecord(void* visibility)
{
    lkit::AlignedFree(visibility, kGIVisibilityDataWhat);
}
void ReleaseRecord(lkit::RadSystemCore* record)
{
    lkit::FreeSystemCore(record);
}
void ReleaseRecord(lkit::ClusterAlbedoWorkspaceMaterialData* record)
{
    lkit::FreeMaterialData(record);
}
// StoreRecord passes on whatever the field holds, including null. This overload calls a member
// function, so it has to test first.
void ReleaseRecord(lkit::GeoRGBXTexture* texture)
{
    if (texture)
        texture->Release();
}
void ReleaseRecord(TexelGroupMap* map)
{
    TexelGroupMap::Destroy(map);
}

// Stores a new record; one already there is released first.
template <typename Record> void StoreRecord(Record*& field, Record* record)
{
    // Storing the pointer that is already there must not release it, or the field would be left
    // pointing at freed memory.
    if (field != record)
        ReleaseRecord(field);
    field = record;
}
} // namespace

// Release is called explicitly on the entries, as RemoveSystem and RemoveProbeSet do before
// erasing one.
GIDataStore::~GIDataStore()
{
    for (auto& [hash, data] : m_Systems)
        data.Release();
    for (auto& [hash, data] : m_ProbeSets)
        data.Release();
}

// The member pointer selects which field of the entry receives the record. The file is read before
// m_Systems is touched, so a failure creates no entry; success creates one if the hash has none.
template <typename Record, typename Reader>
bool GIDataStore::LoadSystemField(Record* RadiosityData::*field, std::string_view folder, const Hash128& hash,
                                  Reader reader)
{
    Record* record = nullptr;
    if (!reader(record, folder, hash))
    {
        // Drops the kinds loaded earlier for this hash as well, so no system stays behind with a
        // part that failed to load.
        RemoveSystem(hash);
        return false;
    }
    StoreRecord(m_Systems[hash].*field, record);
    return true;
}

bool GIDataStore::LoadSystemInputWorkspace(std::string_view folder, const Hash128& hash)
{
    return LoadSystemField(&RadiosityData::inputWorkspace, folder, hash,
                           [](lkit::InputWorkspace*& r, std::string_view f, const Hash128& h)
                           { return LoadInputWorkspaceFile(r, f, h, kCurrentVariant); });
}

bool GIDataStore::LoadSystemVisibility(std::string_view folder, const Hash128& hash)
{
    return LoadSystemField(&RadiosityData::visibilityData, folder, hash, &LoadVisibilityDataFile);
}

bool GIDataStore::LoadSystemMaterialData(std::string_view folder, const Hash128& hash)
{
    return LoadSystemField(&RadiosityData::materialData, folder, hash, &LoadMaterialDataFile);
}

bool GIDataStore::LoadSystemCore(std::string_view folder, const Hash128& hash)
{
    // The chain stops at the first failure. If the core and texture load but the group map does
    // not, both are released again with the rest of the entry.
    const bool loaded = LoadSystemField(&RadiosityData::system, folder, hash,
                                        [](lkit::RadSystemCore*& r, std::string_view f, const Hash128& h)
                                        { return LoadSystemCoreFile(r, f, h, kCurrentVariant); }) &&
                        LoadSystemField(&RadiosityData::rgbxTexture, folder, hash, &LoadRGBXTextureFile) &&
                        LoadSystemField(&RadiosityData::texelGroups, folder, hash, &LoadTexelGroupMapFile);
    // Only this loader marks a system as new; the input workspace, visibility and material loaders
    // fill their fields without announcing it.
    if (loaded)
        m_NewSystems.Insert(hash);
    return loaded;
}

bool GIDataStore::LoadProbeSet(std::string_view folder, const Hash128& hash)
{
    lkit::RadProbeSetCore* core = nullptr;
    ProbeSetPositions* positions = nullptr;
    if (!LoadProbeSetCoreFile(core, folder, hash, kCurrentVariant) ||
        !LoadProbePositionsFile(positions, folder, hash))
    {
        // Until both files are read, the core belongs to this function alone, so it is freed here
        // when the positions fail. The positions pointer is null on either failure and needs no
        // release.
        lkit::FreeProbeSetCore(core);
        RemoveProbeSet(hash);
        return false;
    }
    ProbeSetData& data = m_ProbeSets[hash];
    // Frees the records of an earlier load under the same hash before their pointers are
    // overwritten.
    data.Release();
    data.probeSetCore = core;
    data.positions = positions;
    m_NewProbeSets.Insert(hash);
    return true;
}

// The hash is still used after the entry is erased, so it must not refer to the map's own key or
// to an element of the two sets.
void GIDataStore::RemoveSystem(const Hash128& hash)
{
    auto found = m_Systems.find(hash);
    if (found != m_Systems.end())
    {
        found->second.Release();
        m_Systems.erase(found);
    }
    m_LoadedSystems.Remove(hash);
    m_NewSystems.Remove(hash);
}

void GIDataStore::RemoveProbeSet(const Hash128& hash)
{
    auto found = m_ProbeSets.find(hash);
    if (found != m_ProbeSets.end())
    {
        found->second.Release();
        m_ProbeSets.erase(found);
    }
    m_LoadedProbeSets.Remove(hash);
    m_NewProbeSets.Remove(hash);
}

void GIDataStore::CommitNewData()
{
    m_LoadedSystems.Append(m_NewSystems);
    m_NewSystems.Clear();
    m_LoadedProbeSets.Append(m_NewProbeSets);
    m_NewProbeSets.Clear();
}

void GIDataStore::RemoveSystemsNotIn(KeySet& wanted)
{
    // The hashes to drop are collected in a separate array because RemoveSystem changes
    // m_LoadedSystems. With 1, 2, 3 loaded and 2, 4 wanted, 1 and 3 are removed; 4 lands in the
    // added list, which is not used here.
    dynamic_array<Hash128> added(kMemGI), removed(kMemGI);
    if (ComputeGuidSetDifference(m_LoadedSystems, wanted, added, removed) != 0)
        for (const Hash128& hash : removed)
            RemoveSystem(hash);
}

void GIDataStore::RemoveProbeSetsNotIn(KeySet& wanted)
{
    dynamic_array<Hash128> added(kMemGI), removed(kMemGI);
    if (ComputeGuidSetDifference(m_LoadedProbeSets, wanted, added, removed) != 0)
        for (const Hash128& hash : removed)
            RemoveProbeSet(hash);
}

// Looks up without creating an entry. The pointer leads into the store, so it must not be kept
// across a RemoveSystem, including the one made by a failed load.
RadiosityData* GIDataStore::FindSystem(const Hash128& hash)
{
    auto found = m_Systems.find(hash);
    return found != m_Systems.end() ? &found->second : nullptr;
}

ProbeSetData* GIDataStore::FindProbeSet(const Hash128& hash)
{
    auto found = m_ProbeSets.find(hash);
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}

size_t ComputeGuidSetDifference(HashedSortedSet<Hash128>& current, HashedSortedSet<Hash128>& wanted,
                                dynamic_array<Hash128>& added, dynamic_array<Hash128>& removed)
{
    return ComputeSetDifference(current, wanted, added, removed);
}
