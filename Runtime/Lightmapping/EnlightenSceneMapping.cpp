/*
 * Keeps arrays that refer to one another by position, answers look-ups on them, and moves those
 * positions when a scene's part is added or cut out. Renderers name a system, systems name a run
 * of renderers and an atlas, and atlases and terrains name their first system, so AppendScene and
 * RemoveScene have to shift all of these links together. A separate table sorted by instance ID
 * serves the renderer look-up and holds positions in m_Renderers, so it must be rebuilt when that
 * array changes. Validate belongs right after a read, before the look-ups.
 */
#include "Runtime/Lightmapping/EnlightenSceneMapping.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Core/Utilities/Format.h"

#include <algorithm>
#include <cmath>

namespace
{
// Erases [first, last) after pulling both ends into the array: of 10 items, 8 to 15 erases the
// last two, while 12 to 15 or 5 to 3 erases nothing.
template <typename T> void EraseRange(std::vector<T>& items, size_t first, size_t last)
{
    // first is limited before last, because std::clamp needs its lower bound to be no greater than
    // its upper one.
    first = std::min(first, items.size());
    last = std::clamp(last, first, items.size());
    items.erase(items.begin() + std::ptrdiff_t(first), items.begin() + std::ptrdiff_t(last));
}
} // namespace

// Each loop also tests reason.empty(), so checking stops at the first fault and reason keeps that
// one message.
bool EnlightenSceneMapping::Validate(std::string& reason)
{
    // Takes the value as 64-bit signed, so a negative index is refused before the unsigned
    // comparison could turn it into a huge one.
    const auto within = [](int64_t value, size_t count) { return value >= 0 && uint64_t(value) < count; };
    reason.clear();
    for (size_t i = 0; i < m_Renderers.size() && reason.empty(); ++i)
        if (!within(m_Renderers[i].systemId, m_Systems.size()))
            reason = Format("renderer %d names system %d of %d", int32_t(i), m_Renderers[i].systemId,
                            int32_t(m_Systems.size()));
    for (size_t i = 0; i < m_Systems.size() && reason.empty(); ++i)
    {
        const EnlightenSystemInformation& system = m_Systems[i];
        // Added in 64 bits so that a large stored index cannot wrap: 4294967295 + 2 stays above
        // the renderer count instead of becoming 1. An empty system may start exactly at the end
        // of the array.
        if (uint64_t(system.rendererIndex) + system.rendererSize > m_Renderers.size())
            reason = Format("system %d covers renderers %u to %u of %d", int32_t(i), system.rendererIndex,
                            system.rendererIndex + system.rendererSize, int32_t(m_Renderers.size()));
        else if (!within(system.atlasIndex, m_SystemAtlases.size()))
            reason = Format("system %d names atlas %d of %d", int32_t(i), system.atlasIndex,
                            int32_t(m_SystemAtlases.size()));
    }
    for (size_t i = 0; i < m_SystemAtlases.size() && reason.empty(); ++i)
        if (!within(m_SystemAtlases[i].firstSystemId, m_Systems.size()))
            reason = Format("atlas %d starts at system %d of %d", int32_t(i),
                            m_SystemAtlases[i].firstSystemId, int32_t(m_Systems.size()));
    for (size_t i = 0; i < m_TerrainChunks.size() && reason.empty(); ++i)
    {
        const EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[i];
        const int64_t chunks = int64_t(terrain.numChunksInX) * terrain.numChunksInY;
        // The counts and the first system are tested before the sum, so the casts to unsigned see
        // no negative value. A terrain of 3 x 2 chunks from system 4 needs at least 10 systems.
        if (terrain.numChunksInX < 1 || terrain.numChunksInY < 1 ||
            !within(terrain.firstSystemId, m_Systems.size()) ||
            uint64_t(terrain.firstSystemId) + uint64_t(chunks) > m_Systems.size())
            reason =
                Format("terrain %d has %d x %d chunks from system %d of %d", int32_t(i), terrain.numChunksInX,
                       terrain.numChunksInY, terrain.firstSystemId, int32_t(m_Systems.size()));
    }
    if (!reason.empty())
        Clear();
    // Runs on both outcomes: after a failure the arrays are empty and so is the table.
    RebuildRendererLookup();
    return reason.empty();
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

// Sorts (ID, index) pairs by ID and keeps one for each ID. Renderers with IDs 7, 3, 7 give (3, 1),
// (7, 0). GetRendererInformation uses the stored index without a range check, so a stale table
// would make it read the wrong entry or go past the array.
void EnlightenSceneMapping::RebuildRendererLookup()
{
    m_RendererLookup.clear();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.emplace_back(m_Renderers[i].renderer.instanceID, int32_t(i));
    // The sort has to be stable: equal IDs stay in index order, and std::unique then keeps the
    // first of them, the lowest index.
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto last = std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; });
    m_RendererLookup.erase(last, m_RendererLookup.end());
}

// Binary search in the sorted table. The pointer leads into m_Renderers and is valid until that
// array is next changed.
const EnlightenRendererInformation*
EnlightenSceneMapping::GetRendererInformation(int32_t rendererInstanceID) const
{
    const auto found = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), rendererInstanceID,
                                        [](const auto& entry, int32_t id) { return entry.first < id; });
    // lower_bound stops at the first ID that is not smaller, which may be a different one, so
    // equality is tested as well.
    if (found == m_RendererLookup.end() || found->first != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(found->second)];
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemFirstRenderer(int32_t system) const
{
    // An empty system at the end of the array passes Validate with rendererIndex equal to the
    // renderer count, hence the second test.
    if (!IsSystem(system) || m_Systems[size_t(system)].rendererIndex >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[m_Systems[size_t(system)].rendererIndex];
}

uint32_t EnlightenSceneMapping::GetSystemRendererCount(int32_t system) const
{
    return IsSystem(system) ? m_Systems[size_t(system)].rendererSize : 0;
}

// Goes from the renderer to its system and from there to the hash. An unknown renderer or system
// gives a default-constructed Hash128.
Hash128 EnlightenSceneMapping::GetRendererInputSystemHash(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* information = GetRendererInformation(rendererInstanceID);
    if (information == nullptr || !IsSystem(information->systemId))
        return Hash128();
    return m_Systems[size_t(information->systemId)].inputSystemHash.hash;
}

// Replaces the contents of hashes; entry i belongs to system i.
void EnlightenSceneMapping::GetRadiosityHashes(std::vector<Hash128>& hashes) const
{
    hashes.clear();
    for (const EnlightenSystemInformation& system : m_Systems)
        hashes.push_back(system.radiositySystemHash.hash);
}

// The answer is a position in m_SceneRanges, as RemoveScene takes it, and it can change once a
// range is removed.
int32_t EnlightenSceneMapping::FindSceneRange(int32_t scene) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
        if (m_SceneRanges[i].scene == scene)
            return int32_t(i);
    return -1;
}

// Linear search. AppendScene does not merge equal systems, so a hash can occur twice; the lowest
// index is answered.
int32_t EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash.hash == inputSystemHash)
            return int32_t(i);
    return -1;
}

const EnlightenSystemInformation*
EnlightenSceneMapping::FindSystemInformation(const Hash128& inputSystemHash) const
{
    const int32_t system = FindSystem(inputSystemHash);
    return system >= 0 ? &m_Systems[size_t(system)] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(int32_t system) const
{
    if (!IsSystem(system))
        return nullptr;
    const int32_t atlas = m_Systems[size_t(system)].atlasIndex;
    return atlas >= 0 && size_t(atlas) < m_SystemAtlases.size() ? &m_SystemAtlases[size_t(atlas)] : nullptr;
}

// An unknown hash arrives as system -1, which the overload above answers with null.
const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetSystemAtlas(const Hash128& inputSystemHash) const
{
    return GetSystemAtlas(FindSystem(inputSystemHash));
}

// The stored record has no terrain ID. The terrain is recognised by the first renderer of its
// first chunk's system.
const EnlightenTerrainChunksInformation* EnlightenSceneMapping::FindTerrain(int32_t terrainInstanceID) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetSystemFirstRenderer(terrain.firstSystemId);
        if (first != nullptr && first->renderer.instanceID == terrainInstanceID)
            return &terrain;
    }
    return nullptr;
}

// The three outputs are written only on success.
bool EnlightenSceneMapping::GetTerrainChunks(int32_t terrainInstanceID, int32_t& firstSystem,
                                             int32_t& chunksX, int32_t& chunksY) const
{
    const EnlightenTerrainChunksInformation* terrain = FindTerrain(terrainInstanceID);
    if (terrain == nullptr)
        return false;
    firstSystem = terrain->firstSystemId;
    chunksX = terrain->numChunksInX;
    chunksY = terrain->numChunksInY;
    return true;
}

// Walks the terrain's chunk systems until one has the hash, then derives the column and row from
// its number. For 3 x 2 chunks and j = 4 that is column 1, row 1, so scaleOffset becomes (1/3,
// 1/2, 1/3, 1/2).
bool EnlightenSceneMapping::GetTerrainChunkScaleOffset(int32_t terrainInstanceID,
                                                       const Hash128& inputSystemHash,
                                                       Vector4f& scaleOffset) const
{
    const EnlightenTerrainChunksInformation* terrain = FindTerrain(terrainInstanceID);
    // A terrain without chunks would divide by zero (validation refuses it on read).
    if (terrain == nullptr || terrain->numChunksInX < 1 || terrain->numChunksInY < 1)
        return false;
    const int32_t count = terrain->numChunksInX * terrain->numChunksInY;
    for (int32_t j = 0; j < count && IsSystem(terrain->firstSystemId + j); ++j)
    {
        if (!(m_Systems[size_t(terrain->firstSystemId + j)].inputSystemHash.hash == inputSystemHash))
            continue;
        const float x = float(terrain->numChunksInX);
        const float y = float(terrain->numChunksInY);
        scaleOffset = {1.0f / x, 1.0f / y, float(j % terrain->numChunksInX) / x,
                       float(j / terrain->numChunksInX) / y};
        return true;
    }
    return false;
}

// Matches the first chunk's system alone; the hash of a later chunk finds nothing.
bool EnlightenSceneMapping::GetTerrainChunkCounts(const Hash128& inputSystemHash, int32_t& chunksX,
                                                  int32_t& chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!IsSystem(terrain.firstSystemId) ||
            !(m_Systems[size_t(terrain.firstSystemId)].inputSystemHash.hash == inputSystemHash))
            continue;
        chunksX = terrain.numChunksInX;
        chunksY = terrain.numChunksInY;
        return true;
    }
    return false;
}

void EnlightenSceneMapping::ResetSceneRanges(int32_t scene)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        m_SceneRanges.push_back({scene, 0, int32_t(m_Systems.size())});
}

// The old array sizes are the shifts for the appended entries. With 10 renderers, 4 systems and 2
// atlases present, other's system 1 with rendererIndex 3 and atlasIndex 0 becomes system 5 with
// rendererIndex 13 and atlasIndex 2. other must be a different mapping, since a vector cannot
// insert a range of its own elements.
void EnlightenSceneMapping::AppendScene(int32_t scene, const EnlightenSceneMapping& other)
{
    const int32_t renderers = int32_t(m_Renderers.size());
    const int32_t systems = int32_t(m_Systems.size());
    const int32_t atlases = int32_t(m_SystemAtlases.size());
    const size_t terrains = m_TerrainChunks.size();
    m_SceneRanges.push_back({scene, systems, int32_t(other.m_Systems.size())});
    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());
    // This loop and the ones below start at the old sizes, so entries that were already present
    // keep their indices.
    for (size_t i = size_t(renderers); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += systems;
    for (size_t i = size_t(systems); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(renderers);
        m_Systems[i].atlasIndex += atlases;
    }
    for (size_t i = size_t(atlases); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += systems;
    for (size_t i = terrains; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += systems;
    RebuildRendererLookup();
}

// Takes the extent of the removed part from the range's first and last system, erases it from each
// array, then lowers the indices that pointed behind it. This relies on a scene's renderers and
// atlases being contiguous and in the order of its systems.
std::pair<int32_t, int32_t> EnlightenSceneMapping::RemoveScene(int32_t rangeIndex)
{
    if (rangeIndex < 0 || size_t(rangeIndex) >= m_SceneRanges.size())
        return {0, 0};
    // Copied, because the erase below invalidates references into m_SceneRanges.
    const SceneRange range = m_SceneRanges[size_t(rangeIndex)];
    const bool last = size_t(rangeIndex) + 1 == m_SceneRanges.size();
    const int32_t first = range.firstSystem;
    const int32_t count = range.systemCount;
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    // The range itself is already gone here, so one without systems is still removed, with no
    // index to move.
    if (count <= 0 || !IsSystem(first) || !IsSystem(first + count - 1))
        return {0, 0};
    const EnlightenSystemInformation& front = m_Systems[size_t(first)];
    const EnlightenSystemInformation& back = m_Systems[size_t(first + count - 1)];
    // The bounds are computed before the erasing, which invalidates front and back. If front
    // starts at renderer 5 and back covers 4 renderers from 8, then 5 to 11 go and
    // removedRenderers is 7.
    const size_t rendererStart = front.rendererIndex;
    const size_t rendererEnd =
        std::max<size_t>(size_t(back.rendererIndex) + back.rendererSize, rendererStart);
    const int32_t atlasStart = front.atlasIndex;
    const int32_t atlasEnd = std::max(back.atlasIndex + 1, atlasStart);
    const uint32_t removedRenderers = uint32_t(rendererEnd - rendererStart);
    const int32_t removedAtlases = atlasEnd - atlasStart;

    EraseRange(m_Renderers, rendererStart, rendererEnd);
    EraseRange(m_Systems, size_t(first), size_t(first + count));
    EraseRange(m_SystemAtlases, size_t(atlasStart), size_t(atlasEnd));
    // After the erase, the entries that followed the removed part begin at its old start, so the
    // shifting loops start there.
    for (size_t i = rendererStart; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= count;
    for (size_t i = size_t(first); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= removedRenderers;
        m_Systems[i].atlasIndex -= removedAtlases;
    }
    for (size_t i = size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].firstSystem -= count;
    for (size_t i = size_t(atlasStart); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= count;
    // Terrains of the removed systems go before the later ones are shifted. With first 2 and count
    // 3, a terrain at system 5 moves to 2 and would then look like a removed one.
    std::erase_if(m_TerrainChunks, [&](const EnlightenTerrainChunksInformation& terrain)
                  { return terrain.firstSystemId >= first && terrain.firstSystemId < first + count; });
    for (EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
        if (terrain.firstSystemId >= first + count)
            terrain.firstSystemId -= count;
    RebuildRendererLookup();
    // Nothing followed the last range, so no index held by a renderer has to move.
    if (last)
        return {0, 0};
    return {atlasEnd, -removedAtlases};
}

Vector4f GetRendererDynamicLightmapST(const BaseRenderer* renderer,
                                      const EnlightenRendererInformation& information)
{
    const Vector4f& s = information.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchMeshID() == 0)
        return s;
    const Vector4f& d = renderer->GetDynamicLightmapST();
    // Inverts d and then applies s. With s.x 0.5, s.z 0.25, d.x 0.25 and d.z 0.5 the result has
    // scale 2 and offset -0.75: coordinate 1 is batched as 0.75 and maps to 0.75, just as 1 * 0.5
    // + 0.25 does. The scale in d must not be zero.
    return {s.x / d.x, s.y / d.y, s.z - s.x * d.z / d.x, s.w - s.y * d.w / d.y};
}

// Each weight is the signed area opposite its corner divided by that of the whole triangle, both
// after dropping one axis. The triangle must have an area, since d divides the weights.
Vector3f TriangleBarycentric(const Vector3f triangle[3], const Vector3f& point)
{
    const Vector3f& p0 = triangle[0];
    const Vector3f& p1 = triangle[1];
    const Vector3f& p2 = triangle[2];
    const Vector3f n = Cross(p1 - p0, p2 - p0);
    // Projected onto the plane of the two axes the normal leans least along.
    float Vector3f::*a = &Vector3f::x;
    float Vector3f::*b = &Vector3f::y;
    float d = n.z;
    if (std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z))
    {
        a = &Vector3f::y;
        b = &Vector3f::z;
        d = n.x;
    }
    else if (std::fabs(n.y) >= std::fabs(n.z))
    {
        b = &Vector3f::z;
        // In x and z the projected area has the opposite sign to the normal's y component; without
        // the minus, u and v would change sign.
        d = -n.y;
    }
    const float u = ((point.*a - p1.*a) * (p1.*b - p2.*b) - (point.*b - p1.*b) * (p1.*a - p2.*a)) / d;
    const float v = ((point.*a - p2.*a) * (p2.*b - p0.*b) - (point.*b - p2.*b) * (p2.*a - p0.*a)) / d;
    // The third weight makes the sum 1. For corners (0,0), (1,0), (0,1) and point (0.25, 0.25) the
    // weights are 0.5, 0.25, 0.25; a point outside the triangle gets a negative one.
    return {u, v, 1.0f - u - v};
}
