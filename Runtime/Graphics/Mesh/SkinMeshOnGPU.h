#pragma once

#include <cstdint>

class GfxBuffer;
struct GPUSkinPoseBuffer;
struct Matrix4x4f;

// What one skinned renderer hands to GPU skinning: its pose buffer and bone
// matrices, the mesh's vertex and bone-influence buffers, the buffer that
// receives the skinned vertices, and the vertex format's facts.
struct GPUSkinningJob
{
    GPUSkinPoseBuffer* pose = nullptr;
    const Matrix4x4f* bones = nullptr;
    int32_t boneCount = 0;
    GfxBuffer* sourceVertices = nullptr;
    GfxBuffer* boneInfluences = nullptr;
    GfxBuffer* destination = nullptr;
    int32_t vertexCount = 0;
    int32_t bonesPerVertex = 1;
    // Bit 1 normals, bit 7 tangents.
    uint32_t channelMask = 0;
    // Runs every queued job now rather than with a later one.
    bool flush = true;
};

// The renderers' GPU skinning step on the current device: uploads the pose,
// queues the job and counts its vertices in the frame's statistics.
void SkinMeshOnGPU(const GPUSkinningJob& job);
