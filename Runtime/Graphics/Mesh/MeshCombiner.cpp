/*
 * Builds one mesh out of many by filtering the inputs, choosing a common vertex layout and then
 * filling it instance by instance. CombineMeshes makes the checks that can refuse the call before
 * WriteVertices clears the output, so a refused call leaves the output as it was. Vertices,
 * influences and indices are appended in the order of the filtered list; their writers keep
 * separate running offsets, which agree only because they walk that same list. CombinedLayout
 * carries the choice made by ChooseLayout to WriteVertices, which adds the pointers into the
 * cleared output.
 */
#include "Runtime/Graphics/Mesh/MeshCombiner.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Scratch of one call, from the temporary allocator.
using Instances = dynamic_array<const CombineInstance*>;

// Bits of the mask that GetChannelMask returns and CombinedLayout::channels collects.
constexpr uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr uint32_t kColorBit = 1u << kVertexChannelColor;
constexpr uint32_t kTangentBit = 1u << kVertexChannelTangent;
// Sets are addressed as kVertexChannelTexCoord0 + set, so their channels have to be consecutive.
constexpr int32_t kTexCoordSets = 4;
constexpr float kScaleTolerance = 0.00001f;

// __LINE__ is taken here, so warnings raised through this helper carry the same line and only
// their text tells them apart.
void Warn(const std::string& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning, 0, 0, nullptr);
}

// Zero means the mesh has no such set; WriteColorsAndTexCoords relies on that when it looks for a
// lower one.
uint32_t TexCoordDimension(const Mesh& mesh, int32_t set)
{
    return mesh.GetVertexData().GetChannel(kVertexChannelTexCoord0 + set).dimension;
}

// Expands along the first row. A negative result means the matrix mirrors: a scale of (-1, 1, 1)
// gives -1, while (-1, -1, 1) gives 1, which is only a half turn.
float Determinant3x3(const Matrix4x4f& m)
{
    const Matrix3x3f a(m);
    return a.Get(0, 0) * (a.Get(1, 1) * a.Get(2, 2) - a.Get(1, 2) * a.Get(2, 1)) -
           a.Get(0, 1) * (a.Get(1, 0) * a.Get(2, 2) - a.Get(1, 2) * a.Get(2, 0)) +
           a.Get(0, 2) * (a.Get(1, 0) * a.Get(2, 1) - a.Get(1, 1) * a.Get(2, 0));
}

// The valid instances, or false (after the error) when the output is among them.
bool CollectInstances(const CombineInstance* instances, size_t count, const Mesh& output, Instances& valid)
{
    // The list holds pointers into the caller's array, so that array has to outlive it.
    valid.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        const Mesh* mesh = instance.mesh;
        if (mesh == nullptr)
        {
            Warn(Format("Combine mesh instance %zu is null.", i));
            continue;
        }
        // Clearing the output would destroy this input before it was read, so the whole call is
        // refused instead of the instance being skipped.
        if (mesh == &output)
        {
            output.LogError(
                Format("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                       output.GetName())
                    .c_str());
            return false;
        }
        // Later GetSubMesh calls use the index unchecked, so a bad one must not enter the list. A
        // mesh with no vertices is dropped without a warning, as it has nothing to add.
        if (instance.subMesh < 0 || size_t(instance.subMesh) >= mesh->GetSubMeshCount())
            Warn(Format("Submesh index %d is invalid for mesh %s.", instance.subMesh, mesh->GetName()));
        else if (!mesh->IsReadable())
            Warn(Format("Cannot combine mesh that does not allow access: %s", mesh->GetName()));
        else if (mesh->GetVertexCount() == 0)
            continue;
        else if (mesh->GetVertexData().GetDataPtr() == nullptr)
            Warn(Format("Cannot combine mesh: %s", mesh->GetName()));
        else
            valid.push_back(&instance);
    }
    return true;
}

// The output's channels (the union of the instances'), their formats, and
// where each vertex of them lies: every channel interleaved in stream 0.
struct CombinedLayout
{
    // Positions are in the mask from the start, so the output has them even when no instance is
    // left.
    uint32_t channels = 1u << kVertexChannelPosition;
    uint32_t uvDimension[kTexCoordSets] = {};
    ChannelFormatPair formats[kVertexChannelCount] = {};
    // The members from here on describe the output's buffer. WriteVertices fills them, and At must
    // not be called before that.
    uint8_t* data = nullptr;
    uint32_t stride = 0;
    const ChannelInfo* placed = nullptr;
    const VertexStream* streams = nullptr;

    // With a stride of 24 and a channel at offset 12, vertex 2 lies at byte 2 * 24 + 12 = 60.
    uint8_t* At(int32_t channel, uint32_t vertex) const
    {
        return data + size_t(vertex) * stride + placed[channel].offset;
    }
};

void ChooseLayout(const Instances& valid, CombinedLayout& out)
{
    for (const CombineInstance* instance : valid)
    {
        out.channels |= instance->mesh->GetChannelMask();
        for (int32_t set = 0; set < kTexCoordSets; ++set)
            out.uvDimension[set] = std::max(out.uvDimension[set], TexCoordDimension(*instance->mesh, set));
    }
    // Widths may not shrink from one present set to the next, because a mesh without a set repeats
    // a lower one into it. With set 0 of three components and set 1 of two, set 1 is widened to
    // three so that a repeated set 0 fits. Starting at 2 gives a present set at least two
    // components.
    uint32_t previous = 2;
    for (int32_t set = 0; set < kTexCoordSets; ++set)
    {
        if ((out.channels & (1u << (kVertexChannelTexCoord0 + set))) == 0)
            continue;
        out.uvDimension[set] = std::max({out.uvDimension[set], previous, 2u});
        previous = out.uvDimension[set];
    }
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kVertexChannelCount, out.formats);
    // Texture coordinates are stored as Float32 whatever the inputs hold. An absent set may still
    // have width 0 and is given 1 merely to form a format pair; its mask bit stays clear.
    for (int32_t set = 0; set < kTexCoordSets; ++set)
        out.formats[kVertexChannelTexCoord0 + set] =
            MakeChannelFormatPair(kChannelFormatFloat32, uint8_t(std::max(out.uvDimension[set], 1u)));
}

// The mesh's channel as Float32 values of at least `dimension` components a
// vertex: where it holds them so, in place; else converted into scratch by
// read; a null iterator when the mesh has no such channel.
template <class T>
StrideIterator FloatChannel(const Mesh& mesh, int32_t channel, uint8_t dimension, std::vector<T>& scratch,
                            bool (Mesh::*read)(T*) const)
{
    const VertexData& vertices = mesh.GetVertexData();
    const ChannelInfo& info = vertices.GetChannel(channel);
    // A wider channel also qualifies, since ReadAt copies only the leading components:
    // four-component Float32 positions can serve a Vector3f.
    if (info.format == kChannelFormatFloat32 && info.dimension >= dimension)
        return vertices.MakeStrided(channel, 0);
    scratch.resize(mesh.GetVertexCount());
    if (!(mesh.*read)(scratch.data()))
        return {};
    // The iterator points into scratch, so it holds only until the same vector is next resized.
    return {reinterpret_cast<uint8_t*>(scratch.data()), uint32_t(sizeof(T))};
}

// The copy makes no demand on the alignment of interleaved data.
template <class T> T ReadAt(const StrideIterator& it, uint32_t vertex)
{
    T value;
    std::memcpy(&value, it.pointer + size_t(vertex) * it.stride, sizeof(T));
    return value;
}

// Scratch arrays for the rare meshes whose channels are not Float32.
struct Scratch
{
    // Kept for the whole loop of WriteVertices, so storage grown for one mesh serves the next.
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
};

// Fills output vertices first to first + n - 1. A channel the output has but this mesh lacks gets
// a default, (0, 1, 0) for normals and (1, 0, 0, 1) for tangents, which then goes through the
// matrix like a real value.
void WritePositionsAndNormals(const CombineInstance& instance, bool useMatrices, uint32_t first,
                              const CombinedLayout& out, Scratch& scratch)
{
    const Mesh& mesh = *instance.mesh;
    const uint32_t n = mesh.GetVertexCount();
    const Matrix4x4f& m = instance.transform;
    const StrideIterator positions =
        FloatChannel(mesh, kVertexChannelPosition, 3, scratch.positions, &Mesh::GetVertices);
    for (uint32_t v = 0; v < n; ++v)
    {
        const Vector3f p = positions.pointer != nullptr ? ReadAt<Vector3f>(positions, v) : Vector3f(0, 0, 0);
        const Vector3f placed = useMatrices ? m.MultiplyPoint3(p) : p;
        std::memcpy(out.At(kVertexChannelPosition, first + v), &placed, sizeof(placed));
    }
    // Kind 1 is undone by dividing by one axis length: under a uniform scale of 2 the normal (0,
    // 1, 0) becomes (0, 2, 0) and is divided back to length 1. Kind 2 has no single factor, so
    // scale stays 1 and results are normalized instead.
    const int scaleKind = useMatrices ? ClassifyMatrixScale(m, kScaleTolerance) : 0;
    const float scale = scaleKind == 1 ? GetMatrixAxisXLength(m) : 1.0f;
    if (out.channels & kNormalBit)
    {
        const StrideIterator normals =
            FloatChannel(mesh, kVertexChannelNormal, 3, scratch.normals, &Mesh::GetNormals);
        Matrix3x3f inverseTranspose(m);
        // Normals must stay perpendicular to an unevenly stretched surface. Under a scale of (2,
        // 1, 1) the normal (1, 1, 0) has to become (0.5, 1, 0) before normalizing, which the
        // inverse transpose gives and the matrix itself does not.
        if (scaleKind == 2)
            inverseTranspose.InvertTranspose();
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector3f normal = normals.pointer != nullptr ? ReadAt<Vector3f>(normals, v) : Vector3f(0, 1, 0);
            if (useMatrices)
                normal = scaleKind == 2 ? Normalize(inverseTranspose.MultiplyVector3(normal))
                                        : m.MultiplyVector3(normal) / scale;
            std::memcpy(out.At(kVertexChannelNormal, first + v), &normal, sizeof(normal));
        }
    }
    if (out.channels & kTangentBit)
    {
        const StrideIterator tangents =
            FloatChannel(mesh, kVertexChannelTangent, 4, scratch.tangents, &Mesh::GetTangents);
        for (uint32_t v = 0; v < n; ++v)
        {
            const Vector4f t =
                tangents.pointer != nullptr ? ReadAt<Vector4f>(tangents, v) : Vector4f{1, 0, 0, 1};
            Vector3f d(t.x, t.y, t.z);
            if (useMatrices)
            {
                // Tangents run along the surface, so they take the matrix itself even under kind
                // 2.
                d = m.MultiplyVector3(d) / scale;
                if (scaleKind == 2)
                    d = Normalize(d);
            }
            const Vector4f placed{d.x, d.y, d.z, t.w};
            std::memcpy(out.At(kVertexChannelTangent, first + v), &placed, sizeof(placed));
        }
    }
}

// Colours (white where the mesh has none or holds them in a format that does
// not convert) and texture coordinates (a mesh without a set repeats its
// nearest lower one; zero without any), converted as the getters convert.
void WriteColorsAndTexCoords(const Mesh& mesh, uint32_t first, const CombinedLayout& out)
{
    const uint32_t n = mesh.GetVertexCount();
    const VertexData& vertices = mesh.GetVertexData();
    // A local copy of the channel table, so that entries can be redirected to another set without
    // touching the mesh.
    ChannelInfo sources[kVertexChannelCount];
    std::copy(vertices.GetChannels(), vertices.GetChannels() + kVertexChannelCount, sources);
    uint32_t copied = 0;
    if (out.channels & kColorBit)
    {
        const uint8_t format = sources[kVertexChannelColor].format;
        const bool held = vertices.HasChannel(kVertexChannelColor);
        // A mesh without colours is left out of the copy below, so the white written here stays.
        if (!held || (format != kChannelFormatUNorm8 && format != kChannelFormatFloat32))
            for (uint32_t v = 0; v < n; ++v)
                std::memset(out.At(kVertexChannelColor, first + v), 255, 4);
        copied |= held ? kColorBit : 0;
    }
    for (int32_t set = 0; set < kTexCoordSets; ++set)
    {
        const int32_t channel = kVertexChannelTexCoord0 + set;
        if ((out.channels & (1u << channel)) == 0)
            continue;
        // Walks down to the nearest set the mesh has: with sets 0 and 1 present, output set 3 is
        // filled from set 1. Source ends at -1 when there is none.
        int32_t source = set;
        while (source >= 0 && TexCoordDimension(mesh, source) == 0)
            --source;
        if (source < 0)
        {
            for (uint32_t v = 0; v < n; ++v)
                std::memset(out.At(channel, first + v), 0, out.uvDimension[set] * sizeof(float));
            continue;
        }
        // The entry of the output's channel now describes the source set's data, so one copy can
        // fill several output sets from the same input.
        sources[channel] = vertices.GetChannel(kVertexChannelTexCoord0 + source);
        copied |= 1u << channel;
    }
    // The destination starts at this instance's first vertex, so the copy needs only the mesh's
    // own vertex count.
    if (copied != 0)
        CopyChannels(n, copied, vertices.GetStreams(), sources, vertices.GetDataPtr(), out.streams,
                     out.placed, out.data + size_t(first) * out.stride);
}

// Influences refer to bind poses by index, so neither is of use without the other. One such mesh
// is enough to give the output a skin.
bool HasSkin(const Mesh& mesh)
{
    return !mesh.GetSkin().empty() && !mesh.GetBindPoses().empty();
}

// One influence record a vertex with every valid mesh's bind poses after the
// previous ones, so each mesh's bone indices are raised past the poses before
// it; vertices of meshes without influences get none.
void WriteSkin(const Instances& valid, uint32_t vertexCount, Mesh& output)
{
    std::vector<BoneInfluence> influences;
    influences.reserve(vertexCount);
    std::vector<Matrix4x4f> poses;
    std::vector<uint32_t> hashes;
    for (const CombineInstance* instance : valid)
    {
        const Mesh& mesh = *instance->mesh;
        const auto& skin = mesh.GetSkin();
        const auto& own = mesh.GetBindPoses();
        // Taken before this mesh's poses are added. After a first mesh with 3 poses, bone 1 of the
        // second becomes 4.
        const int32_t offset = int32_t(poses.size());
        // Either branch adds one record per vertex, so the total comes to vertexCount, the count
        // SetSkin is given along with the bare pointer.
        if (skin.size() == mesh.GetVertexCount())
            for (BoneInfluence influence : skin)
            {
                for (int32_t& bone : influence.boneIndex)
                    bone += offset;
                influences.push_back(influence);
            }
        else
            influences.resize(influences.size() + mesh.GetVertexCount());
        poses.insert(poses.end(), own.begin(), own.end());
        const auto& names = mesh.GetBoneNameHashes();
        // Hashes run parallel to the poses. A mesh whose hash count differs from its pose count
        // gets zeros, so the hashes of later meshes stay beside their own poses.
        if (names.size() == own.size())
            hashes.insert(hashes.end(), names.begin(), names.end());
        else
            hashes.resize(hashes.size() + own.size(), 0);
    }
    output.SetSkin(influences.data(), vertexCount);
    output.SetBindPoses(poses.data(), uint32_t(poses.size()));
    // valid[0] exists because CombineMeshes calls this only after finding a skinned instance.
    output.SetBoneNameHashes(hashes.data(), uint32_t(hashes.size()), valid[0]->mesh->GetRootBoneNameHash());
}

// The instance's triangles raised by the vertex offset, reversed under a
// mirroring matrix; read in place for a triangle list, else as the getter
// gives them.
void AppendIndices(const CombineInstance& instance, uint32_t vertexOffset, dynamic_array<uint32_t>& out,
                   dynamic_array<int32_t>& scratch)
{
    const Mesh& mesh = *instance.mesh;
    const SubMesh& subMesh = mesh.GetSubMesh(size_t(instance.subMesh));
    const dynamic_array<uint8_t>& buffer = mesh.GetIndexBuffer();
    const size_t first = out.size();
    const uint32_t count = subMesh.range.indexCount;
    if (subMesh.range.topology != kTopologyTriangles)
    {
        mesh.GetTriangles(uint32_t(instance.subMesh), scratch);
        for (int32_t index : scratch)
            out.push_back(uint32_t(index) + vertexOffset);
    }
    else if (size_t(subMesh.range.firstIndexByte) + size_t(count) * 2 <= buffer.size())
    {
        // firstIndexByte is in bytes and count in 16-bit indices, hence the factor of 2. A range
        // past the end of the buffer adds no indices.
        const uint8_t* indices = buffer.data() + subMesh.range.firstIndexByte;
        out.resize_uninitialized(first + count);
        for (uint32_t i = 0; i < count; ++i)
        {
            uint16_t index;
            std::memcpy(&index, indices + size_t(i) * 2, 2);
            out[first + i] = uint32_t(index) + vertexOffset;
        }
    }
    // Starting at first leaves earlier instances alone. 0 1 2 3 4 5 becomes 5 4 3 2 1 0: both
    // triangles swap their winding, and their order changes too.
    if (Determinant3x3(instance.transform) < 0.0f)
        std::reverse(out.begin() + std::ptrdiff_t(first), out.end());
}

void WriteVertices(const Instances& valid, uint32_t vertexCount, bool useMatrices, CombinedLayout& layout,
                   Mesh& output)
{
    // ClearForRewrite sets up the new layout, so the stride, channels and streams have to be read
    // after it.
    layout.data = output.ClearForRewrite(vertexCount, layout.channels, layout.formats);
    const VertexData& vertices = output.GetVertexData();
    layout.stride = vertices.GetStream(0).stride;
    layout.placed = vertices.GetChannels();
    layout.streams = vertices.GetStreams();
    Scratch scratch;
    uint32_t first = 0;
    for (const CombineInstance* instance : valid)
    {
        WritePositionsAndNormals(*instance, useMatrices, first, layout, scratch);
        WriteColorsAndTexCoords(*instance->mesh, first, layout);
        first += instance->mesh->GetVertexCount();
    }
}

void WriteIndices(const Instances& valid, bool mergeSubMeshes, Mesh& output)
{
    output.SetSubMeshCount(mergeSubMeshes ? 1 : uint32_t(valid.size()), false);
    size_t total = 0;
    for (const CombineInstance* instance : valid)
        total += instance->mesh->GetSubMesh(size_t(instance->subMesh)).range.indexCount;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    // Only a merged result gathers everything in one array. The total is a hint, since a sub-mesh
    // that is not a triangle list may give another number of indices.
    indices.reserve(mergeSubMeshes ? total : 0);
    dynamic_array<int32_t> scratch(kMemTempAlloc);
    uint32_t offset = 0, subMesh = 0;
    for (const CombineInstance* instance : valid)
    {
        AppendIndices(*instance, offset, indices, scratch);
        // Advances for separate sub-meshes as well, since they share one vertex buffer. After a
        // mesh of 4 vertices, index 0 of the next becomes 4.
        offset += instance->mesh->GetVertexCount();
        if (!mergeSubMeshes)
        {
            output.SetTriangles(indices.data(), uint32_t(indices.size()), subMesh++);
            indices.clear();
        }
    }
    if (mergeSubMeshes)
        output.SetTriangles(indices.data(), uint32_t(indices.size()), 0);
}
} // namespace

// With no valid instance left the output is still rewritten, to zero vertices, and the answer is
// true.
bool CombineMeshes(const CombineInstance* instances, size_t count, Mesh& output, bool mergeSubMeshes,
                   bool useMatrices)
{
    if (!output.IsReadable())
    {
        output.LogError(
            Format("Cannot combine into mesh that does not allow access: %s", output.GetName()).c_str());
        return false;
    }
    Instances valid(kMemTempAlloc);
    if (!CollectInstances(instances, count, output, valid))
        return false;
    // Summed in 64 bits so that the total cannot wrap below the limit before it is compared.
    uint64_t vertexCount = 0;
    for (const CombineInstance* instance : valid)
        vertexCount += instance->mesh->GetVertexCount();
    // 16-bit indices cannot address more; wrapping them would scramble the mesh.
    if (vertexCount > Mesh::kMaxVertices)
    {
        output.LogError(Format("Cannot combine into mesh %s: the instances have %llu vertices, more than %u",
                               output.GetName(), static_cast<unsigned long long>(vertexCount),
                               Mesh::kMaxVertices)
                            .c_str());
        return false;
    }
    CombinedLayout layout;
    ChooseLayout(valid, layout);
    WriteVertices(valid, uint32_t(vertexCount), useMatrices, layout, output);
    if (std::any_of(valid.begin(), valid.end(), [](const CombineInstance* i) { return HasSkin(*i->mesh); }))
        WriteSkin(valid, uint32_t(vertexCount), output);
    WriteIndices(valid, mergeSubMeshes, output);
    // Comes last, once the new positions and sub-meshes are in place.
    output.RecalculateBounds();
    return true;
}
