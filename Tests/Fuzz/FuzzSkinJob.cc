// Runs a CPU skinning job whose counts, weights, bone indices and blend
// shapes come from the input, against a small mesh: the skin is accepted
// only when Mesh::CheckBoneIndices passes for the bone count, as the
// skinned renderers do; blend shapes are taken as they come, as a script
// may build them. The input: bones-per-vertex selector, channel flags, bone
// count, blend-shape count, four BoneInfluence records, then the blend-shape
// deltas, frames, channels, full weights and blend weights, each list led
// by its count.
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Skinning/SkinningJob.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kVertices = 4;

struct Input
{
    const uint8_t* data;
    size_t size;
    template <typename T> T Take()
    {
        T value{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    uint32_t Count(uint32_t most) { return Take<uint8_t>() % (most + 1); }
};

bool Initialize()
{
    StartQuietFuzzing();
    ExecuteInitializations();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    Input in{data, size};
    static constexpr uint32_t kBonesPerVertex[3] = {1, 2, 4};
    const uint32_t bonesPerVertex = kBonesPerVertex[in.Take<uint8_t>() % 3];
    const uint8_t channels = in.Take<uint8_t>();
    const bool normals = (channels & 1) != 0, tangents = (channels & 2) != 0;
    const uint32_t boneCount = in.Count(8);
    const uint32_t blendShapeCount = in.Count(4);

    Mesh mesh;
    const Vector3f positions[kVertices] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, kVertices);
    BoneInfluence skin[kVertices];
    for (BoneInfluence& influence : skin)
        influence = in.Take<BoneInfluence>();
    mesh.SetSkin(skin, kVertices);
    if (boneCount > 0 && !mesh.CheckBoneIndices(int32_t(boneCount)))
        return 0;

    BlendShapeData shapes;
    for (uint32_t i = in.Count(8); i > 0; --i)
        shapes.vertices.push_back(in.Take<BlendShapeVertex>());
    for (uint32_t i = in.Count(6); i > 0; --i)
    {
        MeshBlendShape shape;
        shape.firstVertex = in.Take<uint32_t>();
        shape.vertexCount = in.Take<uint32_t>();
        const uint8_t flags = in.Take<uint8_t>();
        shape.hasNormals = (flags & 1) != 0;
        shape.hasTangents = (flags & 2) != 0;
        shapes.shapes.push_back(shape);
    }
    for (uint32_t i = in.Count(4); i > 0; --i)
    {
        MeshBlendShapeChannel channel;
        channel.frameIndex = in.Take<int32_t>();
        channel.frameCount = in.Take<int32_t>();
        shapes.channels.push_back(channel);
    }
    for (uint32_t i = in.Count(6); i > 0; --i)
        shapes.fullWeights.push_back(in.Take<float>());

    // Packed position, normal, tangent vertices: the stride the channels give.
    const uint32_t stride = 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
    std::vector<float> source(kVertices * stride / 4, 0.5f);
    std::vector<uint8_t> destination(kVertices * stride);
    SkinningJob* job = SkinningJob::Allocate(boneCount, blendShapeCount);
    if (job == nullptr)
        return 0;
    for (uint32_t b = 0; b < boneCount; ++b)
        job->bones[b].SetTranslate({float(b), 1, 2});
    for (uint32_t i = 0; i < blendShapeCount; ++i)
        job->blendWeights[i] = in.Take<float>();
    job->bonesPerVertex = bonesPerVertex;
    job->influences = mesh.GetSkinInfluences(int32_t(bonesPerVertex));
    job->source = reinterpret_cast<const uint8_t*>(source.data());
    job->destination = destination.data();
    job->sourceStride = job->destinationStride = stride;
    job->normalOffset = normals ? 12 : -1;
    job->tangentOffset = tangents ? int32_t(stride - 16) : -1;
    job->hasNormals = normals;
    job->hasTangents = tangents;
    job->vertexCount = kVertices;
    job->blendShapes = &shapes;
    job->meshData = mesh.AcquireSharedMeshData();
    job->Execute();
    job->Release();
    return 0;
}
