// scenes[].realtimeGI: the renderers lit by the real-time GI, packed into one system, the scene's
// lightmap settings with their mapping, and the system's and probe set's precomputed files.
#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/OrvelBuild/GIDataWriter.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"
#include "Tools/OrvelBuild/RealtimeGIPacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A renderer of the system as the precompute and the mapping need it: world triangles, their uv2.
struct GIRenderer
{
    std::string name;
    Renderer* renderer = nullptr;
    // Ties the renderer's entry in the scene mapping to its instance in the precompute; both are
    // given this value.
    Hash128 instanceHash;
    std::vector<Vector3f> positions; // world
    std::vector<Vector3f> normals;   // world, unit
    // Two floats per vertex: vertex v has its pair at 2v and 2v + 1.
    std::vector<float> uv2;
    // Three vertex indices per triangle, the submeshes one after the other.
    std::vector<int32_t> triangles;
    float albedo[3] = {0.8f, 0.8f, 0.8f}; // its first material's _Color in linear, where it has one
    RealtimeGIChart chart;
};

// Copies the 16 bytes unchanged, the first eight to m_A and the rest to m_B, so the kit and the
// engine's mapping identify a thing by the same bits.
lkit::GeoGuid GuidOf(const Hash128& hash)
{
    lkit::GeoGuid guid;
    std::memcpy(&guid.m_A, hash.bytes, 8);
    std::memcpy(&guid.m_B, hash.bytes + 8, 8);
    return guid;
}

// The renderer in the system's output: its triangles with uv2 moved into the system's [0, 1]^2.
lkit::PrecomputeInstance PrecomputeInstanceOf(const GIRenderer& r, const float* scaleOffset)
{
    lkit::PrecomputeInstance instance;
    instance.m_InstanceHash = GuidOf(r.instanceHash);
    for (size_t v = 0; v < r.positions.size(); ++v)
    {
        // The kit takes flat arrays, so positions and normals grow by three floats per vertex and
        // the UVs by two. All are appended in vertex order, which keeps the triangle indices valid
        // as they are.
        instance.m_Positions.insert(instance.m_Positions.end(),
                                    {r.positions[v].x, r.positions[v].y, r.positions[v].z});
        instance.m_Normals.insert(instance.m_Normals.end(), {r.normals[v].x, r.normals[v].y, r.normals[v].z});
        // Scale first, then offset. With scaleOffset {0.5, 0.25, 0.1, 0.5} the corner (1, 1) of
        // uv2 lands at (0.6, 0.75) in the system.
        instance.m_UVs.insert(instance.m_UVs.end(), {r.uv2[v * 2] * scaleOffset[0] + scaleOffset[2],
                                                     r.uv2[v * 2 + 1] * scaleOffset[1] + scaleOffset[3]});
    }
    instance.m_Indices.assign(r.triangles.begin(), r.triangles.end());
    std::copy(r.albedo, r.albedo + 3, instance.m_Albedo);
    return instance;
}

// The seed starts both halves of the 128-bit state, so equal bytes under different seeds give
// unrelated hashes. The length may be zero; the result then depends on the seed alone.
Hash128 HashOf(const void* data, size_t length, uint64_t seed)
{
    uint64_t a = seed, b = seed;
    SpookyHash::Hash128(data, length, &a, &b);
    Hash128 hash;
    std::memcpy(hash.bytes, &a, 8);
    std::memcpy(hash.bytes + 8, &b, 8);
    return hash;
}

// Hashes the characters without a terminating zero.
Hash128 HashOf(const std::string& text, uint64_t seed)
{
    return HashOf(text.data(), text.size(), seed);
}

// Seeds keep the hashes of one scene's system, atlas and probe set apart.
constexpr uint64_t kInstanceSeed = 1, kInputSystemSeed = 2, kRadiositySystemSeed = 3, kAtlasSeed = 4,
                   kProbeSetSeed = 5;

// Half the length of the cross product of two edges; a triangle collapsed to a line or a point
// adds nothing.
double TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5 * double(Magnitude(Cross(b - a, c - a)));
}

// The absolute value makes mirrored UV triangles count like the others instead of cancelling them.
// For (0,0), (1,0), (0,1) the result is 0.5 * |1 * 1 - 0 * 0| = 0.5.
double UVArea(const float* a, const float* b, const float* c)
{
    return 0.5 * std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(c[0] - a[0]) * (b[1] - a[1]));
}

// Sums the triangle areas in the world and in uv2 and finds the uv2 bounds, which the packing uses
// to place the chart. Needs positions, uv2 and triangles filled in, and must run once per renderer
// because the areas are added to what the chart already holds.
void MeasureChart(GIRenderer& r)
{
    RealtimeGIChart& chart = r.chart;
    // Inverted bounds let the first corner set both ends. Vertices that no triangle uses do not
    // widen the chart, and a mesh without triangles leaves the bounds inverted.
    chart.uvMin[0] = chart.uvMin[1] = INFINITY;
    chart.uvMax[0] = chart.uvMax[1] = -INFINITY;
    for (size_t t = 0; t + 2 < r.triangles.size(); t += 3)
    {
        const int32_t* k = &r.triangles[t];
        chart.worldArea +=
            TriangleArea(r.positions[size_t(k[0])], r.positions[size_t(k[1])], r.positions[size_t(k[2])]);
        chart.uvArea += UVArea(&r.uv2[size_t(k[0]) * 2], &r.uv2[size_t(k[1]) * 2], &r.uv2[size_t(k[2]) * 2]);
        for (int corner = 0; corner < 3; ++corner)
            for (int axis = 0; axis < 2; ++axis)
            {
                const float v = r.uv2[size_t(k[corner]) * 2 + size_t(axis)];
                chart.uvMin[axis] = std::min(chart.uvMin[axis], v);
                chart.uvMax[axis] = std::max(chart.uvMax[axis], v);
            }
    }
}

// The scene's GI folder in the bundle: the player reads it relative to its data folder, as the
// scene's folder, "GI", the scene's file name without extension.
std::string GIDataFolderOf(const std::string& scenePath)
{
    // "Levels/Town.scene" gives "Data/Levels/GI/Town", and a scene path without a folder gives
    // "Data/GI/Town". generic_string keeps forward slashes.
    const std::filesystem::path path(scenePath);
    return "Data/" + (path.parent_path() / "GI" / path.stem()).generic_string();
}

// The renderer's mesh in the world, its first material's albedo and its chart; at and key name the
// manifest value that lists it.
GIRenderer ReadGIRenderer(Renderer& renderer, const std::string& name, const std::string& scenePath,
                          const toml::node& at, const std::string& key)
{
    Orvel::GameObject* gameObject = renderer.GetGameObject();
    auto* filter = static_cast<MeshFilter*>(gameObject->FindComponentOfClass(MeshFilter::kClassID));
    auto* mesh =
        filter != nullptr
            ? static_cast<Mesh*>(DereferenceInstanceIDOfClass(filter->GetSharedMesh(), Mesh::kClassID))
            : nullptr;
    // A missing mesh filter and a filter without a mesh both end here. FailAt does not return, so
    // the code below can use the mesh freely.
    if (mesh == nullptr)
        FailAt(at, key, "\"" + name + "\" has no mesh to light");
    GIRenderer r;
    r.name = name;
    r.renderer = &renderer;
    // Built from the scene path and the name, not from the geometry: moving the object keeps the
    // hash, while the same name in another scene gets a different one.
    r.instanceHash = HashOf(scenePath + "\n" + name, kInstanceSeed);
    const uint32_t count = mesh->GetVertexCount();
    const std::string meshName = mesh->GetName();
    std::vector<Vector3f> local(count), normals(count);
    r.uv2.resize(size_t(count) * 2);
    if (!mesh->GetUVs(2, 2, r.uv2.data()))
        FailAt(at, key,
               "the mesh \"" + meshName + "\" of \"" + name + "\" has no real-time lightmap UVs (uv2)");
    if (!mesh->GetVertices(local.data()) || !mesh->GetNormals(normals.data()))
        FailAt(at, key, "the mesh \"" + meshName + "\" of \"" + name + "\" has no normals");
    auto* transform = static_cast<Transform*>(gameObject->FindComponentOfClass(Transform::kClassID));
    const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
    Matrix4x4f normalMatrix;
    // Normals need the inverse transpose to stay perpendicular to their surface under uneven
    // scale. With a scale of (2,1,1) the edge (1,-1,0) becomes (2,-1,0) and the normal (1,1,0)
    // becomes (0.5,1,0), whose dot product is still 0. A scale of zero on an axis has no inverse
    // and is refused.
    if (!InvertMatrix4x4Full(toWorld, normalMatrix))
        FailAt(at, key, "\"" + name + "\" is scaled to nothing");
    normalMatrix.Transpose();
    for (uint32_t v = 0; v < count; ++v)
    {
        r.positions.push_back(toWorld.MultiplyPoint3(local[v]));
        const Vector3f n = normalMatrix.MultiplyVector3(normals[v]);
        // The inverse transpose changes lengths, hence the normalizing. A zero normal is passed on
        // as it is, since it has no direction to scale to unit length.
        r.normals.push_back(Magnitude(n) > 0 ? Normalize(n) : n);
    }
    // The submeshes share one vertex array, so their index lists can simply be joined. The split
    // into materials is lost by this, which is why one albedo stands for the whole renderer.
    for (size_t sub = 0; sub < mesh->GetSubMeshCount(); ++sub)
    {
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        mesh->GetTriangles(uint32_t(sub), triangles);
        r.triangles.insert(r.triangles.end(), triangles.begin(), triangles.end());
    }
    static const StaticPropertyName kColor("_Color");
    // Without a material, or with one that has no _Color, the default albedo of 0.8 stays.
    if (Orvel::Material* material =
            renderer.GetMaterialCount() > 0 ? renderer.GetMaterial(0).operator->() : nullptr;
        material != nullptr && material->HasPropertyID(kColor))
    {
        // The kit solves in linear light, as the light colours reach it.
        const ColorRGBAf color = material->GetColorProperty(kColor);
        r.albedo[0] = GammaToLinearSpace(color.r);
        r.albedo[1] = GammaToLinearSpace(color.g);
        r.albedo[2] = GammaToLinearSpace(color.b);
    }
    // Comes last because it reads the world positions, uv2 and triangles gathered above.
    MeasureChart(r);
    return r;
}

// The three names of one system, each hashed from the one before it, so a change of the content
// reaches all of them.
struct GISystemHashes
{
    Hash128 inputSystem;
    Hash128 radiositySystem;
    Hash128 atlas;
};

// The system's identity follows its content: a changed scene gets new files.
GISystemHashes HashesOf(const std::vector<GIRenderer>& renderers, const RealtimeGIPacking& packing)
{
    // The bytes that decide the system's identity, collected in one run so that a single hash
    // covers them. Their order is part of the result: listing the same renderers in another order
    // gives other hashes.
    std::vector<uint8_t> content;
    const auto append = [&](const void* data, size_t length)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        content.insert(content.end(), bytes, bytes + length);
    };
    append(&packing.size, sizeof(packing.size));
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        const GIRenderer& r = renderers[i];
        append(r.instanceHash.bytes, 16);
        append(r.positions.data(), r.positions.size() * sizeof(Vector3f));
        append(r.uv2.data(), r.uv2.size() * sizeof(float));
        // Placements belong to renderers by index. Hashing them makes a change of texelsPerUnit
        // that moves or resizes a chart change the file names as well.
        append(packing.placements[i].scaleOffset, sizeof(float) * 4);
    }
    GISystemHashes hashes;
    hashes.inputSystem = HashOf(content.data(), content.size(), kInputSystemSeed);
    // The content is hashed once; the other two hashes take only the 16 bytes of the previous one,
    // with a seed of their own.
    hashes.radiositySystem = HashOf(hashes.inputSystem.bytes, 16, kRadiositySystemSeed);
    hashes.atlas = HashOf(hashes.radiositySystem.bytes, 16, kAtlasSeed);
    return hashes;
}

// One system of the renderers in one atlas of its own size at its origin, so a renderer's place
// in the system is its place in the atlas, which it draws from.
void FillSceneMapping(EnlightenSceneMapping& mapping, const std::vector<GIRenderer>& renderers,
                      const RealtimeGIPacking& packing, const GISystemHashes& hashes)
{
    // Starts from an empty mapping, so the indices written below (system 0, atlas 0) refer to the
    // entries this function adds.
    mapping.Clear();
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        const float* st = packing.placements[i].scaleOffset;
        EnlightenRendererInformation information;
        information.renderer.instanceID = renderers[i].renderer->GetInstanceID();
        // The same scale and offset goes into the mapping, onto the renderer and, through
        // PrecomputeInstanceOf, into the kit's UVs. If one of them differed, the renderer would
        // sample light computed for another place in the atlas.
        information.dynamicLightmapSTInSystem = Vector4f{st[0], st[1], st[2], st[3]};
        information.systemId = 0;
        information.instanceHash.hash = renderers[i].instanceHash;
        mapping.m_Renderers.push_back(information);
        renderers[i].renderer->SetDynamicLightmapIndex(0);
        renderers[i].renderer->SetDynamicLightmapST(information.dynamicLightmapSTInSystem);
    }
    EnlightenSystemInformation system;
    // The system owns a range of m_Renderers, here from 0 to the number of renderers, so the
    // entries pushed above must all belong to it.
    system.rendererIndex = 0;
    system.rendererSize = uint32_t(renderers.size());
    system.inputSystemHash.hash = hashes.inputSystem;
    system.radiositySystemHash.hash = hashes.radiositySystem;
    mapping.m_Systems.push_back(system);
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = packing.size;
    atlas.atlasHash.hash = hashes.atlas;
    mapping.m_SystemAtlases.push_back(atlas);
}

// Every probe of the scene in one probe set, named by their positions, for the light probes and the
// precompute; answers its hash.
StoredHash128 AddProbeSet(LightProbes& lightProbes, lkit::PrecomputeScene& precompute)
{
    // A copy, as the data is changed here and then moved back into the object.
    LightProbeData data = lightProbes.GetData();
    ProbeSetIndex set;
    // Takes in the raw positions in their order, so moving, adding or reordering probes names a
    // new set, while other probe data does not affect it.
    set.m_Hash.hash =
        HashOf(data.m_Positions.data(), data.m_Positions.size() * sizeof(Vector3f), kProbeSetSeed);
    set.m_Offset = 0;
    set.m_Size = int32_t(data.GetProbeCount());
    lkit::PrecomputeProbeSetInput& probeSet = precompute.m_ProbeSets.emplace_back();
    probeSet.m_ProbeSetGuid = GuidOf(set.m_Hash.hash);
    for (const Vector3f& p : data.m_Positions)
        probeSet.m_Positions.push_back(lkit::Float4{p.x, p.y, p.z, 1.0f});
    // Replaces earlier sets: the single set runs from offset 0 over all the probes. The baked
    // coefficients are handed back as they were, because SetData takes both together.
    data.m_ProbeSets.clear();
    data.m_ProbeSets.push_back(set);
    lightProbes.SetData(std::move(data), lightProbes.GetBakedCoefficients());
    return set.m_Hash;
}

// Accepts integers as well as floats, so 2 is read as 2.0. Booleans, text, zero, negatives and
// TOML's inf and nan are refused at the value itself; a missing key is reported at the table, as
// there is no value to point at.
double PositiveNumberOf(const toml::table& table, const char* name, const std::string& key)
{
    const toml::node* value = Find(table, name);
    const std::string at = key + "." + name;
    if (value == nullptr)
        FailAt(table, at, std::string("realtimeGI needs ") + name);
    const std::optional<double> number = value->is_boolean() ? std::nullopt : value->value<double>();
    if (!number || !std::isfinite(*number) || *number <= 0)
        FailAt(*value, at, "expected a number above 0");
    return *number;
}
} // namespace

// Encodes one precomputed system, and the probe set if there is one, and queues the results as
// files in folder. The system's files are named by systemHash and the probe set's by probeSetHash.
// When probeSet is given, probePositions must be given too; without it neither probeSetHash nor
// probePositions is used.
void ObjectBuilder::AddGIDataFiles(const std::string& folder, const Hash128& systemHash,
                                   const lkit::PrecomputedSystem& system, const Hash128& probeSetHash,
                                   const lkit::PrecomputedProbeSet* probeSet,
                                   const std::vector<lkit::Float4>* probePositions, std::string& error)
{
    const auto add = [&](const Hash128& hash, const std::string& extension, std::vector<uint8_t> bytes)
    {
        const std::string name = GetGIDataFileName(hash, extension).c_str();
        // Empty bytes mean that the encoding failed. The first failure is kept and later ones do
        // not overwrite it; the entry is queued even so, and the caller has to stop the build when
        // error is set.
        if (bytes.empty() && error.empty())
            error = "cannot encode the GI data file " + name;
        m_GIDataFiles.push_back({folder + "/" + name, std::move(bytes)});
    };
    // The workspace and the two core files carry the platform's name in their extension; the
    // others have the same name everywhere.
    const std::string variant = std::string(".") + GetGIPlatformName(-1);
    add(systemHash, "iws" + variant, GIInputWorkspaceBytes(*system.m_InputWorkspace));
    add(systemHash, "vis", GIVisibilityBytes(system.m_Visibility));
    add(systemHash, "caw", GIMaterialDataBytes(*system.m_MaterialData));
    add(systemHash, "rsc" + variant, GISystemCoreBytes(*system.m_Core));
    add(systemHash, "rgb", GIRGBXTextureBytes(system.m_Directionality));
    add(systemHash, "ecm",
        GITexelGroupBytes(system.m_TexelGroupWidth, system.m_TexelGroupHeight, system.m_TexelGroups));
    if (probeSet != nullptr)
    {
        add(probeSetHash, "rpc" + variant, GIProbeSetCoreBytes(*probeSet->m_Core));
        add(probeSetHash, "pos", GIProbePositionBytes(*probePositions));
    }
}

// Checks the keys and applies the lightmap settings, but leaves the renderers for BuildRealtimeGI,
// which has to look up finished objects by name. The scene's lightmap settings are requested even
// if the manifest gives none, since the mapping is stored in them later.
void ObjectBuilder::ReadRealtimeGI(int32_t file, const toml::node& node, const std::string& key,
                                   const std::string& path)
{
    const toml::table& table = TableOf(node, key);
    CheckKeys(table, ManifestTable::kRealtimeGI, key);
    if (const toml::node* settingsNode = Find(table, "lightmapSettings"))
    {
        const std::string at = key + ".lightmapSettings";
        const toml::table& settings = TableOf(*settingsNode, at);
        CheckKeys(settings, ManifestTable::kRealtimeGISettings, at);
        FieldValues fields(settings, at);
        for (const auto& [name, value] : settings)
            fields.Add(name.str(), value, ".", name.str());
        LightmapSettings& lightmapSettings = SceneLightmapSettings(file, at);
        Fill(lightmapSettings, fields, at, {false, false});
    }
    else
        SceneLightmapSettings(file, key);
    // Keeps a pointer to the table rather than a copy, so the manifest must stay in place until
    // BuildRealtimeGI has run.
    m_RealtimeGI.push_back({file, &table, key, path});
}

// Works through the scenes that ReadRealtimeGI noted: read the renderers, pack their charts, hash
// the result, fill the scene mapping, precompute and queue the files. The renderers, their
// transforms and meshes and the scene's light probes must already exist. Each step uses the one
// before it, so the order is fixed.
void ObjectBuilder::BuildRealtimeGI()
{
    for (const PendingRealtimeGI& pending : m_RealtimeGI)
    {
        const toml::table& table = *pending.table;
        const std::string& key = pending.key;
        const double texelsPerUnit = PositiveNumberOf(table, "texelsPerUnit", key);
        const toml::array& names = ArrayOf(table, "renderers", key);
        if (names.empty())
            FailAt(table, key + ".renderers", "realtimeGI needs at least one renderer");
        // The order of this list is the common index of charts, placements, mapping entries and
        // kit instances; nothing may be sorted or dropped in one of them alone.
        std::vector<GIRenderer> renderers;
        for (size_t i = 0; i < names.size(); ++i)
        {
            const std::string at = key + ".renderers[" + std::to_string(i) + "]";
            bool unknown = false;
            const int32_t id =
                m_Names.Resolve(pending.file, names[i], "PPtr<MeshRenderer>", at, true, unknown);
            auto* renderer = static_cast<Renderer*>(DereferenceInstanceIDOfClass(id, MeshRenderer::kClassID));
            const std::string name = names[i].as_string()->get();
            if (renderer == nullptr)
                FailAt(names[i], at, "\"" + name + "\" has no mesh renderer");
            // Compares the objects and not the names, so two names that lead to the same renderer
            // are caught as well.
            for (const GIRenderer& earlier : renderers)
                if (earlier.renderer == renderer)
                    FailAt(names[i], at, "\"" + name + "\" is listed twice");
            renderers.push_back(ReadGIRenderer(*renderer, name, pending.scenePath, names[i], at));
        }
        std::vector<RealtimeGIChart> charts;
        for (const GIRenderer& r : renderers)
            charts.push_back(r.chart);
        RealtimeGIPacking packing;
        std::string reason;
        if (!PackRealtimeGICharts(charts, texelsPerUnit, packing, reason))
            FailAt(table, key + ".renderers", reason);
        // Hashed after the packing, because the atlas size and the placements are part of the
        // content.
        const GISystemHashes hashes = HashesOf(renderers, packing);
        EnlightenSceneMapping& mapping = SceneLightmapSettings(pending.file, key).GetSceneMapping();
        FillSceneMapping(mapping, renderers, packing, hashes);

        lkit::PrecomputeScene precompute;
        // The reference stays valid because nothing else is added to m_Systems; AddProbeSet grows
        // m_ProbeSets.
        lkit::PrecomputeSystemInput& systemInput = precompute.m_Systems.emplace_back();
        // The kit knows a system by its input hash; its files go by its radiosity hash.
        systemInput.m_SystemGuid = GuidOf(hashes.inputSystem);
        systemInput.m_OutputWidth = systemInput.m_OutputHeight = packing.size;
        for (size_t i = 0; i < renderers.size(); ++i)
            systemInput.m_Instances.push_back(
                PrecomputeInstanceOf(renderers[i], packing.placements[i].scaleOffset));
        // A scene without probes is allowed: the mapping then lists no probe set and no probe
        // files are queued.
        const auto probes = m_SceneLightProbes.find(pending.file);
        if (probes != m_SceneLightProbes.end() && probes->second->GetData().GetProbeCount() > 0)
            mapping.m_Probesets.push_back(AddProbeSet(*probes->second, precompute));

        std::vector<lkit::PrecomputedSystem> systems;
        std::vector<lkit::PrecomputedProbeSet> probeSets;
        // One string collects the reason of a failed precompute and, after a successful one, the
        // first encoding error from AddGIDataFiles.
        const bool precomputed = lkit::Precompute(precompute, systems, probeSets, reason);
        if (precomputed)
            AddGIDataFiles(GIDataFolderOf(pending.scenePath), hashes.radiositySystem, systems[0],
                           mapping.m_Probesets.empty() ? Hash128() : mapping.m_Probesets[0].hash,
                           probeSets.empty() ? nullptr : &probeSets[0],
                           precompute.m_ProbeSets.empty() ? nullptr : &precompute.m_ProbeSets[0].m_Positions,
                           reason);
        // Freed before the check below, since FailAt leaves the function. The queued files hold
        // their own bytes and do not depend on these results.
        lkit::FreePrecomputed(systems, probeSets);
        if (!reason.empty())
            FailAt(table, key, (precomputed ? "" : "the precompute failed: ") + reason);
    }
    // The entries hold pointers to manifest tables and are done with; a second call finds nothing
    // to build.
    m_RealtimeGI.clear();
}
