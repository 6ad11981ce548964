/*
 * Builds, runs and frees a CPU skinning job held in a single memory block. Allocate lays out the
 * block, the caller fills in the mesh pointers and layout, and Run does the work and then releases
 * the job. Execute waits for the bone pose, then picks a path: a plain copy, bones alone, blend
 * shapes alone, or blend shapes on a scratch copy that the bones then deform.
 */
#include "Runtime/Skinning/SkinningJob.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/VertexKernels/SkinningKernels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr float kMinimumWeight = 0.0001f;
// Rounded up to a multiple of 64, so the matrices behind the header stay on a 64-byte boundary:
// 200 bytes would become 256.
constexpr size_t kHeaderSize = (sizeof(SkinningJob) + 63) / 64 * 64;

void AddScaled(uint8_t* at, const Vector3f& delta, float weight)
{
    float value[3];
    std::memcpy(value, at, sizeof(value));
    for (int i = 0; i < 3; ++i)
        value[i] += weight * delta[i];
    std::memcpy(at, value, sizeof(value));
}
} // namespace

const char* FindBlendShapeChannelDamage(const BlendShapeData& data, uint32_t channel, uint32_t vertexCount)
{
    if (channel >= data.channels.size())
        return "no such channel";
    const MeshBlendShapeChannel& c = data.channels[channel];
    // A frame number indexes both arrays, so the shorter one sets the limit. With 5 shapes and 4
    // full weights, a channel starting at frame 3 with 2 frames is refused, as only 1 is left.
    const size_t frames = std::min(data.shapes.size(), data.fullWeights.size());
    if (c.frameIndex < 0 || c.frameCount < 1 || size_t(c.frameIndex) > frames ||
        size_t(c.frameCount) > frames - size_t(c.frameIndex))
        return "its frames lie outside the shapes";
    for (int32_t f = c.frameIndex; f < c.frameIndex + c.frameCount; ++f)
    {
        const MeshBlendShape& shape = data.shapes[size_t(f)];
        // Testing the start first keeps the unsigned subtraction from wrapping round.
        if (shape.firstVertex > data.vertices.size() ||
            shape.vertexCount > data.vertices.size() - shape.firstVertex)
            return "a frame's deltas lie outside the deltas";
        for (uint32_t d = shape.firstVertex; d < shape.firstVertex + shape.vertexCount; ++d)
            if (data.vertices[d].index >= vertexCount)
                return "a delta's vertex lies outside the mesh";
    }
    return nullptr;
}

SkinningJob* SkinningJob::Allocate(uint32_t boneCount, uint32_t blendShapeCount)
{
    const uint32_t matrices = boneCount == 0 && blendShapeCount == 0 ? 1 : boneCount;
    const size_t size = kHeaderSize + size_t(matrices) * sizeof(Matrix4x4f) + size_t(blendShapeCount) * 4;
    void* block = AllocateWithLabel(size, kMemTempJobAlloc, 64, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* job = new (block) SkinningJob();
    uint8_t* tail = static_cast<uint8_t*>(block) + kHeaderSize;
    job->boneCount = boneCount;
    job->blendShapeCount = blendShapeCount;
    if (matrices > 0)
    {
        job->bones = reinterpret_cast<Matrix4x4f*>(tail);
        for (uint32_t i = 0; i < matrices; ++i)
            new (job->bones + i) Matrix4x4f();
    }
    // With 2 bones and 3 shapes the weights begin two matrices past the header and take 12 bytes.
    // They start at zero, so a weight nobody fills in applies nothing.
    job->blendWeights = reinterpret_cast<float*>(tail + size_t(matrices) * sizeof(Matrix4x4f));
    std::fill(job->blendWeights, job->blendWeights + blendShapeCount, 0.0f);
    return job;
}

void SkinningJob::Release()
{
    if (!poseFence.IsEmpty())
        SyncFence(poseFence);
    if (meshData != nullptr)
        meshData->Release();
    // Placement new built the job, so its destructor is called by hand before the block is freed;
    // no member may be touched afterwards.
    this->~SkinningJob();
    FreeWithLabel(this, kMemTempJobAlloc);
}

// The job is gone when this returns, even if Execute left early, so whoever scheduled it must not
// release it again.
void SkinningJob::Run(void* userData)
{
    SkinningJob* job = static_cast<SkinningJob*>(userData);
    if (job->deviceArea.vertices != nullptr)
        job->destination = static_cast<uint8_t*>(job->deviceArea.vertices);
    job->Execute();
    job->Release();
}

void SkinningJob::Execute()
{
    if (!poseFence.IsEmpty())
        SyncFence(poseFence);
    if (destination == nullptr)
        return;
    const size_t bytes = size_t(vertexCount) * sourceStride;
    if (boneCount == 0 && blendShapeCount == 0)
    {
        std::memcpy(destination, source, bytes);
        if (bones != nullptr)
            TransformDirections3x3(bones[0], reinterpret_cast<const Vector3f*>(source), sourceStride,
                                   reinterpret_cast<Vector3f*>(destination), sourceStride, vertexCount);
        return;
    }
    if (blendShapeCount == 0)
        return Skin(source);
    // The source is read-only mesh data, so the shapes are added to a scratch copy. If that cannot
    // be had, the destination is left unwritten.
    uint8_t* blended = static_cast<uint8_t*>(AllocateWithLabel(bytes, kMemTempAlloc, 16, __FILE__, __LINE__));
    if (blended == nullptr)
        return;
    std::memcpy(blended, source, bytes);
    ApplyBlendShapes(blended);
    if (boneCount > 0)
        Skin(blended);
    else
        std::memcpy(destination, blended, bytes);
    FreeWithLabel(blended, kMemTempAlloc);
}

void SkinningJob::ApplyBlendShapes(uint8_t* vertices) const
{
    if (blendShapes == nullptr)
        return;
    const BlendShapeData& data = *blendShapes;
    const auto apply = [&](int32_t frame, float weight)
    {
        // Written as a negated test so that a NaN weight is turned away too.
        if (!(weight > kMinimumWeight))
            return;
        weight = std::min(weight, 1.0f);
        const MeshBlendShape& shape = data.shapes[size_t(frame)];
        const bool normals = hasNormals && shape.hasNormals;
        // Tangent deltas are applied only where normal deltas are.
        const bool tangents = normals && hasTangents && shape.hasTangents;
        for (uint32_t d = shape.firstVertex; d < shape.firstVertex + shape.vertexCount; ++d)
        {
            const BlendShapeVertex& delta = data.vertices[d];
            uint8_t* vertex = vertices + size_t(delta.index) * sourceStride;
            AddScaled(vertex, delta.vertex, weight);
            if (normals)
                AddScaled(vertex + normalOffset, delta.normal, weight);
            if (tangents)
                AddScaled(vertex + tangentOffset, delta.tangent, weight);
        }
    };
    for (uint32_t i = 0; i < blendShapeCount; ++i)
    {
        const float w = blendWeights[i];
        // The check must pass before the channel is read below, because apply indexes frames,
        // deltas and vertices without testing them again.
        if (!(w > kMinimumWeight) || FindBlendShapeChannelDamage(data, i, vertexCount) != nullptr)
            continue;
        const int32_t f = data.channels[i].frameIndex;
        const int32_t n = data.channels[i].frameCount;
        const float* full = data.fullWeights.data();
        if (w < full[f] || n == 1)
        {
            // Below the first full weight the shape fades in from the undeformed mesh: 25 of 50
            // applies half. A lone frame also comes here, and apply caps its ratio at 1.
            apply(f, w / full[f]);
            continue;
        }
        int32_t k = 0;
        // Finds the pair of frames around the weight, stopping at the last pair. With full weights
        // 30, 60 and 100, a weight of 80 gives k = 1 and t = 0.5, so the second and third frames
        // each apply by half.
        while (k < n - 2 && full[f + k + 1] < w)
            ++k;
        if (full[f + k + 1] < w)
        {
            // Past the last frame's full weight: the last frame, whole.
            apply(f + n - 1, 1.0f);
            continue;
        }
        const float t = (w - full[f + k]) / (full[f + k + 1] - full[f + k]);
        apply(f + k, 1.0f - t);
        apply(f + k + 1, t);
    }
}

void SkinningJob::Skin(const uint8_t* vertices) const
{
    // The vector kernels take the packed layouts, source and destination alike.
    SkinChannels channels = SkinChannels::Position;
    if (hasNormals)
        channels = hasTangents ? SkinChannels::PositionNormalTangent : SkinChannels::PositionNormal;
    const uint32_t packed = GetSkinVertexSize(channels);
    const bool packedLayout = sourceStride == packed && destinationStride == packed &&
                              (!hasNormals || normalOffset == 12) && (!hasTangents || tangentOffset == 24);
    const SkinKernel kernel = GetSkinKernel(bonesPerVertex, channels);
    // Tangents without normals have no channel set of their own, so they take the portable path,
    // as does any layout with gaps or other offsets.
    if (kernel != nullptr && packedLayout && (hasNormals || !hasTangents))
        return kernel(bones, vertices, vertices + size_t(vertexCount) * packed, influences, destination);
    SkinStreams streams;
    streams.source = vertices;
    streams.sourceStride = sourceStride;
    streams.destination = destination;
    streams.destinationStride = destinationStride;
    streams.normalOffset = hasNormals ? normalOffset : -1;
    streams.tangentOffset = hasTangents ? tangentOffset : -1;
    streams.vertexCount = vertexCount;
    SkinVerticesPortable(bones, bonesPerVertex, influences, streams);
}
