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
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr uint32_t kColorBit = 1u << kVertexChannelColor;
constexpr uint32_t kTangentBit = 1u << kVertexChannelTangent;
constexpr int32_t kTexCoordSets = 4;
constexpr float kScaleTolerance = 0.00001f;

void Warn(const std::string& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning, 0, 0, nullptr);
}

uint32_t TexCoordDimension(const Mesh& mesh, int32_t set)
{
    return mesh.GetVertexDataView().layout.channels[kVertexChannelTexCoord0 + set].dimension;
}

float Determinant3x3(const Matrix4x4f& m)
{
    const Matrix3x3f a(m);
    return a.Get(0, 0) * (a.Get(1, 1) * a.Get(2, 2) - a.Get(1, 2) * a.Get(2, 1)) -
           a.Get(0, 1) * (a.Get(1, 0) * a.Get(2, 2) - a.Get(1, 2) * a.Get(2, 0)) +
           a.Get(0, 2) * (a.Get(1, 0) * a.Get(2, 1) - a.Get(1, 1) * a.Get(2, 0));
}

// The valid instances, or false (after the error) when the output is among them.
bool CollectInstances(const CombineInstance* instances, size_t count, const Mesh& output,
                      std::vector<const CombineInstance*>& valid)
{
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
        if (mesh == &output)
        {
            output.LogError(
                Format("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                       output.GetName())
                    .c_str());
            return false;
        }
        if (instance.subMesh < 0 || size_t(instance.subMesh) >= mesh->GetSubMeshCount())
            Warn(Format("Submesh index %d is invalid for mesh %s.", instance.subMesh, mesh->GetName()));
        else if (!mesh->IsReadable())
            Warn(Format("Cannot combine mesh that does not allow access: %s", mesh->GetName()));
        else if (mesh->GetVertexCount() == 0)
            continue;
        else if (mesh->GetVertexDataView().data == nullptr)
            Warn(Format("Cannot combine mesh: %s", mesh->GetName()));
        else
            valid.push_back(&instance);
    }
    return true;
}

// The combined channels, built up instance by instance.
struct CombinedVertices
{
    uint32_t channels = 1u << kVertexChannelPosition;
    uint32_t uvDimension[kTexCoordSets] = {};
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uvs[kTexCoordSets];
};

void ChooseLayout(const std::vector<const CombineInstance*>& valid, CombinedVertices& out)
{
    for (const CombineInstance* instance : valid)
    {
        out.channels |= instance->mesh->GetChannelMask();
        for (int32_t set = 0; set < kTexCoordSets; ++set)
            out.uvDimension[set] = std::max(out.uvDimension[set], TexCoordDimension(*instance->mesh, set));
    }
    uint32_t previous = 2;
    for (int32_t set = 0; set < kTexCoordSets; ++set)
    {
        if ((out.channels & (1u << (kVertexChannelTexCoord0 + set))) == 0)
            continue;
        out.uvDimension[set] = std::max({out.uvDimension[set], previous, 2u});
        previous = out.uvDimension[set];
    }
}

void AppendPositionsAndNormals(const CombineInstance& instance, bool useMatrices, CombinedVertices& out)
{
    const Mesh& mesh = *instance.mesh;
    const uint32_t n = mesh.GetVertexCount();
    std::vector<Vector3f> values(n);
    mesh.GetVertices(values.data());
    for (const Vector3f& p : values)
        out.positions.push_back(useMatrices ? instance.transform.MultiplyPoint3(p) : p);
    const Matrix4x4f& m = instance.transform;
    const int scaleKind = useMatrices ? ClassifyMatrixScale(m, kScaleTolerance) : 0;
    const float scale = scaleKind == 1 ? GetMatrixAxisXLength(m) : 1.0f;
    if (out.channels & kNormalBit)
    {
        if (!mesh.GetNormals(values.data()))
            std::fill(values.begin(), values.end(), Vector3f(0, 1, 0));
        Matrix3x3f inverseTranspose(m);
        if (scaleKind == 2)
            inverseTranspose.InvertTranspose();
        for (const Vector3f& v : values)
        {
            if (!useMatrices)
                out.normals.push_back(v);
            else if (scaleKind == 2)
                out.normals.push_back(Normalize(inverseTranspose.MultiplyVector3(v)));
            else
                out.normals.push_back(m.MultiplyVector3(v) / scale);
        }
    }
    if (out.channels & kTangentBit)
    {
        std::vector<Vector4f> tangents(n);
        if (!mesh.GetTangents(tangents.data()))
            std::fill(tangents.begin(), tangents.end(), Vector4f{1, 0, 0, 1});
        for (const Vector4f& t : tangents)
        {
            Vector3f v(t.x, t.y, t.z);
            if (useMatrices)
            {
                v = m.MultiplyVector3(v) / scale;
                if (scaleKind == 2)
                    v = Normalize(v);
            }
            out.tangents.push_back(Vector4f{v.x, v.y, v.z, t.w});
        }
    }
}

void AppendColorsAndTexCoords(const Mesh& mesh, CombinedVertices& out)
{
    const uint32_t n = mesh.GetVertexCount();
    if (out.channels & kColorBit)
    {
        std::vector<ColorRGBA32> colors(n, ColorRGBA32(255, 255, 255, 255));
        if ((mesh.GetChannelMask() & kColorBit) != 0)
            mesh.GetColors32(colors.data());
        out.colors.insert(out.colors.end(), colors.begin(), colors.end());
    }
    for (int32_t set = 0; set < kTexCoordSets; ++set)
    {
        if ((out.channels & (1u << (kVertexChannelTexCoord0 + set))) == 0)
            continue;
        const uint32_t dimension = out.uvDimension[set];
        std::vector<float> values(size_t(n) * dimension, 0.0f);
        // A mesh without the set repeats its nearest lower one.
        for (int32_t source = set; source >= 0; --source)
        {
            const uint32_t own = TexCoordDimension(mesh, source);
            if (own == 0)
                continue;
            std::vector<float> read(size_t(n) * own);
            if (mesh.GetUVs(source, int32_t(own), read.data()))
                for (uint32_t v = 0; v < n; ++v)
                    std::copy_n(read.begin() + size_t(v) * own, own, values.begin() + size_t(v) * dimension);
            break;
        }
        out.uvs[set].insert(out.uvs[set].end(), values.begin(), values.end());
    }
}

bool HasSkin(const Mesh& mesh)
{
    return !mesh.GetSkin().empty() && !mesh.GetBindPoses().empty();
}

// One influence record a vertex with every valid mesh's bind poses after the
// previous ones, so each mesh's bone indices are raised past the poses before
// it; vertices of meshes without influences get none.
void WriteSkin(const std::vector<const CombineInstance*>& valid, uint32_t vertexCount, Mesh& output)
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
        const int32_t offset = int32_t(poses.size());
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
        if (names.size() == own.size())
            hashes.insert(hashes.end(), names.begin(), names.end());
        else
            hashes.resize(hashes.size() + own.size(), 0);
    }
    output.SetSkin(influences.data(), vertexCount);
    output.SetBindPoses(poses.data(), uint32_t(poses.size()));
    output.SetBoneNameHashes(hashes.data(), uint32_t(hashes.size()), valid[0]->mesh->GetRootBoneNameHash());
}

void AppendIndices(const CombineInstance& instance, uint32_t vertexOffset, std::vector<uint32_t>& out)
{
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    instance.mesh->GetTriangles(uint32_t(instance.subMesh), triangles);
    const size_t first = out.size();
    for (int32_t index : triangles)
        out.push_back(uint32_t(index) + vertexOffset);
    if (Determinant3x3(instance.transform) < 0.0f)
        std::reverse(out.begin() + std::ptrdiff_t(first), out.end());
}

void WriteOutput(const CombinedVertices& vertices, uint32_t vertexCount, Mesh& output)
{
    output.Clear(false);
    output.SetVertices(vertices.positions.data(), vertexCount);
    if (vertices.channels & kNormalBit)
        output.SetNormals(vertices.normals.data(), vertexCount);
    if (vertices.channels & kTangentBit)
        output.SetTangents(vertices.tangents.data(), vertexCount);
    if (vertices.channels & kColorBit)
        output.SetColors32(vertices.colors.data(), vertexCount);
    for (int32_t set = 0; set < kTexCoordSets; ++set)
        if (!vertices.uvs[set].empty())
            output.SetUVs(set, vertices.uvs[set].data(), int32_t(vertices.uvDimension[set]), vertexCount);
}
} // namespace

bool CombineMeshes(const CombineInstance* instances, size_t count, Mesh& output, bool mergeSubMeshes,
                   bool useMatrices)
{
    if (!output.IsReadable())
    {
        output.LogError(
            Format("Cannot combine into mesh that does not allow access: %s", output.GetName()).c_str());
        return false;
    }
    std::vector<const CombineInstance*> valid;
    if (!CollectInstances(instances, count, output, valid))
        return false;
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
    CombinedVertices vertices;
    ChooseLayout(valid, vertices);
    for (const CombineInstance* instance : valid)
    {
        AppendPositionsAndNormals(*instance, useMatrices, vertices);
        AppendColorsAndTexCoords(*instance->mesh, vertices);
    }
    WriteOutput(vertices, uint32_t(vertexCount), output);
    if (std::any_of(valid.begin(), valid.end(), [](const CombineInstance* i) { return HasSkin(*i->mesh); }))
        WriteSkin(valid, uint32_t(vertexCount), output);
    output.SetSubMeshCount(mergeSubMeshes ? 1 : uint32_t(valid.size()), false);
    std::vector<uint32_t> indices;
    uint32_t offset = 0, subMesh = 0;
    for (const CombineInstance* instance : valid)
    {
        AppendIndices(*instance, offset, indices);
        offset += instance->mesh->GetVertexCount();
        if (!mergeSubMeshes)
        {
            output.SetTriangles(indices.data(), uint32_t(indices.size()), subMesh++);
            indices.clear();
        }
    }
    if (mergeSubMeshes)
        output.SetTriangles(indices.data(), uint32_t(indices.size()), 0);
    output.RecalculateBounds();
    return true;
}
