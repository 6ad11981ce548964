/*
 * Turns one mesh entry of the manifest and the glTF source it names into an engine Mesh.
 * ReadMeshImport checks the entry and collects its settings; ImportMesh later reads the source,
 * fills the mesh, cooks its collision meshes and returns the textures the source names. ImportMesh
 * must get the same entry ReadMeshImport accepted, because it looks keys up again and uses the
 * results without testing them. Bad input ends in FailAt with the node and key at fault, and the
 * code after each such call relies on it not returning.
 */
#include "Tools/OrvelBuild/MeshImport.h"

#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tools/OrvelBuild/GltfImport.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// FillMesh hands the imported float arrays to the mesh through pointer casts, which works only
// while these types have the same size; a padded vector type would shift every vertex after the
// first.
static_assert(sizeof(Vector3f) == sizeof(std::array<float, 3>));
static_assert(sizeof(Vector4f) == sizeof(std::array<float, 4>));

// Pairs a word of the manifest with the number the code uses for it. One table serves the reader,
// its error messages and the reference, so the three can't drift apart.
struct Named
{
    std::string_view name;
    int32_t value;
};

// The value is the channel's bit number in the channel mask. The uv sets count up from
// kVertexChannelTexCoord0, which Has and FillMesh also rely on.
constexpr Named kChannels[] = {
    {"position", kVertexChannelPosition}, {"normal", kVertexChannelNormal},
    {"tangent", kVertexChannelTangent},   {"color", kVertexChannelColor},
    {"uv0", kVertexChannelTexCoord0},     {"uv1", kVertexChannelTexCoord0 + 1},
    {"uv2", kVertexChannelTexCoord0 + 2}, {"uv3", kVertexChannelTexCoord0 + 3},
};
constexpr Named kCompressions[] = {{"off", 0}, {"low", 1}, {"medium", 2}, {"high", 3}};
// The value is the convex flag of the cooking.
constexpr Named kCollisionKinds[] = {{"convex", 1}, {"triangles", 0}};

// Lists the names quoted and separated by commas, for example "convex", "triangles".
std::string NamesOf(std::span<const Named> names)
{
    std::string text;
    for (const Named& named : names)
        text += (text.empty() ? "\"" : ", \"") + std::string(named.name) + "\"";
    return text;
}

// The match is exact and case-sensitive. The pointer returned points into the caller's table, or
// is null for an unknown name.
const Named* FindNamed(std::span<const Named> names, const std::string& text)
{
    for (const Named& named : names)
        if (text == named.name)
            return &named;
    return nullptr;
}

std::string NearestName(std::span<const Named> names, const std::string& text)
{
    std::vector<std::string_view> known;
    for (const Named& named : names)
        known.push_back(named.name);
    return NearestKey(text, known);
}

// Reads the channels to keep as a bit mask. Without the key every channel is allowed; an empty
// array leaves positions alone. Listing a name twice changes nothing, as its bit is simply set
// again.
uint32_t ChannelsOf(const toml::table& entry, const std::string& key)
{
    const toml::node* listed = Find(entry, "channels");
    if (listed == nullptr)
        return kAllChannelsMask;
    const std::string where = Joined(key, "channels");
    if (!listed->is_array())
        FailAt(*listed, where, "expected an array of channel names, found " + KindOf(*listed));
    // Positions are in the mask whether listed or not, since a mesh can't do without them.
    uint32_t mask = 1u << kVertexChannelPosition;
    const toml::array& names = *listed->as_array();
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!names[i].is_string())
            FailAt(names[i], at, "expected a channel name, found " + KindOf(names[i]));
        const std::string name = names[i].as_string()->get();
        const Named* channel = FindNamed(kChannels, name);
        if (channel == nullptr)
            FailAt(names[i], at,
                   "expected one of " + NamesOf(kChannels) + DidYouMean(NearestName(kChannels, name)));
        mask |= 1u << channel->value;
    }
    return mask;
}

// Sets a cook flag for each kind listed and never clears one, so order and repeats in the array
// don't matter.
void ReadCollisionKinds(const toml::table& entry, const std::string& key, MeshImport& import)
{
    const toml::node* listed = Find(entry, "collision");
    if (listed == nullptr)
        return;
    const std::string where = Joined(key, "collision");
    if (!listed->is_array())
        FailAt(*listed, where, "expected an array of collision kinds, found " + KindOf(*listed));
    const toml::array& names = *listed->as_array();
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!names[i].is_string())
            FailAt(names[i], at, "expected a collision kind, found " + KindOf(names[i]));
        const std::string name = names[i].as_string()->get();
        const Named* kind = FindNamed(kCollisionKinds, name);
        if (kind == nullptr)
            FailAt(names[i], at,
                   "expected one of " + NamesOf(kCollisionKinds) +
                       DidYouMean(NearestName(kCollisionKinds, name)));
        (kind->value != 0 ? import.cookConvex : import.cookTriangles) = true;
    }
}

// Cooks the listed collision meshes through the physics module's cooking and
// stores their bytes with the mesh.
void StoreCollisionMeshes(Mesh& mesh, const MeshImport& import, const toml::table& entry,
                          const std::string& key)
{
    // Also guards the lookup below: a flag gets set only when the entry has a "collision" array,
    // so past this point Find has a node to return.
    if (!import.cookConvex && !import.cookTriangles)
        return;
    PhysicsModule physics;
    const toml::node& listed = *Find(entry, "collision");
    // Walks the table rather than the manifest's array, so a kind listed twice is cooked once and
    // "convex" comes before "triangles".
    for (const Named& kind : kCollisionKinds)
    {
        if (!(kind.value != 0 ? import.cookConvex : import.cookTriangles))
            continue;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // Cooking reads the mesh itself, so its vertices and triangles must already be in place.
        if (!physics.CookCollisionMeshData(mesh, kind.value != 0, pkit::kPlatformPC, bytes))
            FailAt(listed, Joined(key, "collision"),
                   import.path + ": the mesh cannot be cooked as \"" + std::string(kind.name) + "\"");
        mesh.SetBakedCollisionMesh(kind.value != 0, bytes);
    }
}

// Tells whether the source supplied data for a channel. The default case covers the four uv sets,
// so callers may pass only the channels named above it or those sets: kVertexChannelTexCoord0 + 2
// looks at uvs[2].
bool Has(const ImportedMesh& mesh, int32_t channel)
{
    switch (channel)
    {
    case kVertexChannelPosition:
        return !mesh.positions.empty();
    case kVertexChannelNormal:
        return !mesh.normals.empty();
    case kVertexChannelTangent:
        return !mesh.tangents.empty();
    case kVertexChannelColor:
        return !mesh.colors.empty();
    default:
        return !mesh.uvs[size_t(channel - kVertexChannelTexCoord0)].empty();
    }
}

std::string ReadSource(const MeshImport& import, const toml::node& at, const std::string& key)
{
    return ReadSourceText(import.path, at, key, kMaxMeshSourceBytes);
}

// Maps 0 to 1 onto 0 to 255 with rounding: 0.5 gives 127.5 and so 128. Values outside are clamped.
// NaN must be replaced first, because clamp lets it through and lround has no defined result for
// it.
uint8_t UNorm8(float value)
{
    return uint8_t(std::lround(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f) * 255.0f));
}

// Bones and blend shape channels are identified by this hash of their path or name, so both sides
// of a lookup must hash the same exact text.
uint32_t NameHash(const std::string& name)
{
    return CRC32(name.data(), name.size());
}

// Four influences, heaviest first (the 2- and 1-bone forms keep the first ones), weights summing to 1.
dynamic_array<BoneInfluence> Influences(const ImportedMesh& mesh)
{
    dynamic_array<BoneInfluence> skin(kMemTempAlloc);
    skin.resize(mesh.joints.size());
    for (size_t v = 0; v < mesh.joints.size(); ++v)
    {
        // Negative, NaN and infinite weights count as none.
        std::array<float, 4> weights = mesh.weights[v];
        float sum = 0;
        for (float& weight : weights)
        {
            weight = std::isfinite(weight) && weight > 0 ? weight : 0.0f;
            sum += weight;
        }
        // Sorts slot numbers rather than weights, so that each weight keeps its joint. Weights {1,
        // 0, 3, 0} give the order 2, 0, 1, 3 and, divided by their sum 4, become 0.75, 0.25, 0, 0.
        // The stable sort keeps equal weights in source order.
        std::array<int, 4> order{0, 1, 2, 3};
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weights[a] > weights[b]; });
        for (int i = 0; i < 4; ++i)
        {
            const float weight = weights[order[i]];
            // A vertex without a usable weight has sum 0, and huge weights can add up to infinity;
            // both get four zero weights instead of a division that yields NaN.
            skin[v].weight[i] = std::isfinite(sum) && sum > 0 ? weight / sum : 0.0f;
            // A slot without weight gets bone 0, so that a meaningless joint number in the source
            // doesn't reach the mesh.
            skin[v].boneIndex[i] = skin[v].weight[i] > 0 ? mesh.joints[v][order[i]] : 0;
        }
    }
    return skin;
}

Vector3f VectorOf(const std::array<float, 3>& v)
{
    return Vector3f(v[0], v[1], v[2]);
}

// Compares exactly, with no tolerance: the smallest offset still counts as a move, and so does
// NaN.
bool IsZero(const std::array<float, 3>& delta)
{
    return delta[0] == 0 && delta[1] == 0 && delta[2] == 0;
}

// One channel of one frame (full weight 100) per target; only vertices a target moves are stored.
BlendShapeData BlendShapesOf(const ImportedMesh& mesh)
{
    BlendShapeData shapes;
    for (size_t t = 0; t < mesh.morphTargets.size(); ++t)
    {
        const ImportedMorphTarget& target = mesh.morphTargets[t];
        MeshBlendShape shape;
        // All targets share one vertex list, and each shape marks its own stretch of it. If the
        // first target moves 3 vertices and the second 2, the shapes start at 0 and 3 with counts
        // 3 and 2.
        shape.firstVertex = uint32_t(shapes.vertices.size());
        shape.hasNormals = target.hasNormals;
        shape.hasTangents = target.hasTangents;
        for (size_t v = 0; v < target.positions.size(); ++v)
        {
            // Normals and tangents are indexed along with positions even when the target has none,
            // so the importer must supply all three arrays at equal length.
            if (IsZero(target.positions[v]) && IsZero(target.normals[v]) && IsZero(target.tangents[v]))
                continue;
            BlendShapeVertex vertex;
            vertex.vertex = VectorOf(target.positions[v]);
            vertex.normal = VectorOf(target.normals[v]);
            vertex.tangent = VectorOf(target.tangents[v]);
            // Unmoved vertices are skipped, so each stored one has to carry its number in the
            // mesh.
            vertex.index = uint32_t(v);
            shapes.vertices.push_back(vertex);
        }
        shape.vertexCount = uint32_t(shapes.vertices.size()) - shape.firstVertex;
        shapes.shapes.push_back(shape);
        MeshBlendShapeChannel channel;
        channel.name = target.name;
        channel.nameHash = NameHash(target.name);
        // Each target adds exactly one shape, one channel and one full weight, so the target's
        // number is also its frame's index. A skipped target would break that match.
        channel.frameIndex = int32_t(t);
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
    }
    return shapes;
}

bool FillSkin(Mesh& mesh, const ImportedMesh& imported)
{
    // A mesh without joints is not an error: there is no skin to set, and true lets FillMesh go
    // on.
    if (imported.joints.empty())
        return true;
    const dynamic_array<BoneInfluence> skin = Influences(imported);
    if (!mesh.SetSkin(skin.data(), uint32_t(skin.size())))
        return false;
    std::vector<Matrix4x4f> poses(imported.bindPoses.size());
    // Copies the matrix as raw floats, so the imported bind poses must already have the element
    // order of m_Data.
    for (size_t i = 0; i < poses.size(); ++i)
        std::memcpy(poses[i].m_Data, imported.bindPoses[i].data(), sizeof(poses[i].m_Data));
    mesh.SetBindPoses(poses.data(), uint32_t(poses.size()));
    // Hashes follow the order of jointPaths; bones are told apart by position, so neither this
    // list nor the bind poses may be sorted on their own.
    std::vector<uint32_t> hashes;
    for (const std::string& path : imported.jointPaths)
        hashes.push_back(NameHash(path));
    mesh.SetBoneNameHashes(hashes.data(), uint32_t(hashes.size()), NameHash(imported.rootJointPath));
    return true;
}
} // namespace

// This and the two functions below have the signature of ManifestKey::choices, which the reference
// puts after "One of".
std::string MeshChannelNames()
{
    return NamesOf(kChannels);
}

std::string MeshCompressionNames()
{
    return NamesOf(kCompressions);
}

std::string MeshCollisionNames()
{
    return NamesOf(kCollisionKinds);
}

MeshImport ReadMeshImport(const toml::table& entry, const std::string& key, const std::string& manifestPath)
{
    MeshImport import;
    import.name = TextOf(entry, "name", key, nullptr);
    // The lookup is used untested because TextOf, given no default, has already insisted on the
    // key.
    CheckPlainText(*Find(entry, "name"), import.name, Joined(key, "name"));
    import.source = TextOf(entry, "source", key, nullptr);
    // A relative source is taken from the manifest's folder, not the working directory:
    // "models/a.glb" in "/work/game.toml" becomes "/work/models/a.glb". An absolute path stays as
    // it is.
    fs::path path = import.source;
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    import.path = path.string();
    // A mesh may be given by name or by index, and both travel on as text: 2 becomes "2", and a
    // missing key means "0".
    const toml::node* mesh = Find(entry, "mesh");
    if (mesh != nullptr && mesh->is_integer())
    {
        if (mesh->as_integer()->get() < 0)
            FailAt(*mesh, Joined(key, "mesh"), "expected a mesh name or an index from 0");
        import.mesh = std::to_string(mesh->as_integer()->get());
    }
    else
        import.mesh = TextOf(entry, "mesh", key, "0");
    import.channels = ChannelsOf(entry, key);
    import.readable = Find(entry, "readable") != nullptr
                          ? BooleanOf(*Find(entry, "readable"), Joined(key, "readable"))
                          : true;
    // The key can only confirm what holds anyway: true or no key passes, false is refused.
    if (const toml::node* narrow = Find(entry, "indices16"))
        if (!BooleanOf(*narrow, Joined(key, "indices16")))
            FailAt(*narrow, Joined(key, "indices16"), "meshes hold 16-bit indices only");
    const std::string compression = TextOf(entry, "compression", key, "off");
    const Named* level = FindNamed(kCompressions, compression);
    // The default "off" is in the table, so an unknown level can only come from a key that is
    // present, and the lookup for the error finds it.
    if (level == nullptr)
        FailAt(*Find(entry, "compression"), Joined(key, "compression"),
               "expected one of " + NamesOf(kCompressions));
    import.compression = level->value;
    ReadCollisionKinds(entry, key, import);
    return import;
}

// Copies the imported data into the mesh and returns false as soon as one setter refuses, which
// leaves the mesh partly filled; ImportMesh then fails the build. Vertices go in first, as every
// other channel is given for the same count.
bool FillMesh(Mesh& mesh, const ImportedMesh& imported, uint32_t channels)
{
    const uint32_t count = uint32_t(imported.positions.size());
    // A channel is copied when the mask allows it and the source has it. With the full mask,
    // missing channels are therefore skipped silently.
    const auto wanted = [&](int32_t channel)
    { return ((channels >> channel) & 1) != 0 && Has(imported, channel); };
    if (!mesh.SetVertices(reinterpret_cast<const Vector3f*>(imported.positions.data()), count))
        return false;
    if (wanted(kVertexChannelNormal) &&
        !mesh.SetNormals(reinterpret_cast<const Vector3f*>(imported.normals.data()), count))
        return false;
    if (wanted(kVertexChannelTangent) &&
        !mesh.SetTangents(reinterpret_cast<const Vector4f*>(imported.tangents.data()), count))
        return false;
    if (wanted(kVertexChannelColor))
    {
        std::vector<ColorRGBA32> colors(count);
        for (uint32_t v = 0; v < count; ++v)
        {
            const std::array<float, 4>& c = imported.colors[v];
            colors[v].r = UNorm8(c[0]);
            colors[v].g = UNorm8(c[1]);
            colors[v].b = UNorm8(c[2]);
            colors[v].a = UNorm8(c[3]);
        }
        if (!mesh.SetColors32(colors.data(), count))
            return false;
    }
    // Passes each set as a flat run of floats, 2 per vertex. The emptiness test in wanted comes
    // first, so there is a first pair to point at.
    for (int32_t set = 0; set < 4; ++set)
        if (wanted(kVertexChannelTexCoord0 + set) &&
            !mesh.SetUVs(set, imported.uvs[size_t(set)].data()->data(), 2, count))
            return false;
    // The submeshes have to exist before SetTriangles can address them by number.
    mesh.SetSubMeshCount(uint32_t(imported.subMeshes.size()), false);
    for (size_t i = 0; i < imported.subMeshes.size(); ++i)
    {
        const ImportedSubMesh& subMesh = imported.subMeshes[i];
        // Each submesh is a slice of the one shared index list, starting at firstIndex.
        if (!mesh.SetTriangles(imported.indices.data() + subMesh.firstIndex, subMesh.indexCount, uint32_t(i)))
            return false;
    }
    if (!FillSkin(mesh, imported) || !mesh.SetBlendShapes(BlendShapesOf(imported)))
        return false;
    mesh.RecalculateBounds();
    return true;
}

namespace
{
bool IsFinite(const std::array<float, 3>& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A position that is not finite gives every renderer of the mesh bounds that
// culling and sorting cannot place. Empty when every position (and every
// blend shape's move of one) is finite, else what is wrong.
std::string NonFinitePosition(const ImportedMesh& mesh)
{
    // Stops at the first bad vertex, so the message names one the user can look up. Targets are
    // checked as well, because a finite position plus an infinite offset is no longer finite.
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        if (!IsFinite(mesh.positions[v]))
            return "vertex " + std::to_string(v) + " has a position that is not finite";
    for (const ImportedMorphTarget& target : mesh.morphTargets)
        for (size_t v = 0; v < target.positions.size(); ++v)
            if (!IsFinite(target.positions[v]))
                return "morph target '" + target.name + "' moves vertex " + std::to_string(v) +
                       " by an offset that is not finite";
    return {};
}
} // namespace

std::vector<ImportedTexture> ImportMesh(Mesh& mesh, const MeshImport& import, const toml::table& entry,
                                        const std::string& key)
{
    const toml::node& at = *Find(entry, "source");
    const std::string sourceKey = Joined(key, "source");
    const std::string bytes = ReadSource(import, at, sourceKey);
    ImportedMesh imported;
    std::string error;
    if (!ImportGltfMesh(bytes, fs::path(import.path).parent_path().string(), import.mesh, imported, error))
        FailAt(at, sourceKey, import.path + ": " + error);
    // Must come before the mesh is filled: 16-bit indices can't address vertices past this limit.
    if (imported.positions.size() > Mesh::kMaxVertices)
        FailAt(at, sourceKey,
               import.path + ": the mesh has " + std::to_string(imported.positions.size()) +
                   " vertices, more than the " + std::to_string(Mesh::kMaxVertices) +
                   " a mesh of 16-bit indices holds");
    if (const std::string problem = NonFinitePosition(imported); !problem.empty())
        FailAt(at, sourceKey, import.path + ": " + problem);
    // Only channels the manifest names are demanded of the source; without the key the mesh takes
    // what there is. The casts and the channel lookup go untested because ChannelsOf has already
    // checked every element.
    if (const toml::node* listed = Find(entry, "channels"))
        for (size_t i = 0; i < listed->as_array()->size(); ++i)
        {
            const toml::node& name = *listed->as_array()->get(i);
            const Named* channel = FindNamed(kChannels, name.as_string()->get());
            if (!Has(imported, channel->value))
                FailAt(name, Joined(key, "channels") + "[" + std::to_string(i) + "]",
                       import.path + ": the mesh has no " + std::string(channel->name) + " channel");
        }
    mesh.SetName(import.name.c_str());
    if (!FillMesh(mesh, imported, import.channels))
        FailAt(at, sourceKey, import.path + ": the mesh cannot be made from its data");
    // Cooked from the imported data, also for a mesh scripts may not read.
    StoreCollisionMeshes(mesh, import, entry, key);
    mesh.SetReadable(import.readable);
    mesh.SetMeshCompression(import.compression);
    // Image paths are relative to the source file, so they are joined to its folder and tidied:
    // "../tex/a.png" beside "/work/models/a.gltf" becomes "/work/tex/a.png". The same image then
    // has one spelling when several meshes in different folders use it.
    for (ImportedTexture& texture : imported.textures)
        texture.image = (fs::path(import.path).parent_path() / texture.image).lexically_normal().string();
    return imported.textures;
}
