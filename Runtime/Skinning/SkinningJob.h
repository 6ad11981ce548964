#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>

class SharedMeshData;
struct BlendShapeData;

// One CPU skinning job: the active blend shapes applied to a copy of the
// source vertices, then every vertex moved by its bone matrices with the
// kernel that fits the bones per vertex and the channels. The header, the
// bone matrices and the blend weights live in one block (64-byte aligned,
// "TempJobAlloc"). Whoever fills the job has checked the bone indices
// against the bone count (Mesh::CheckBoneIndices); blend-shape channels,
// frames and deltas outside the mesh are skipped here, never read.
struct SkinningJob
{
    // Written by the device before the job runs as a geometry job: where
    // the skinned vertices go (null vertices: the destination below).
    GeometryJobOutput deviceArea;

    uint32_t bonesPerVertex = 1; // 1, 2 or 4
    // Per vertex: a 32-bit index (1 bone); two weights and two indices (2);
    // four weights and four indices (4).
    const void* influences = nullptr;
    uint32_t boneCount = 0;
    uint32_t blendShapeCount = 0;
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
    uint32_t sourceStride = 0;
    uint32_t destinationStride = 0;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    bool hasNormals = false;
    bool hasTangents = false;
    uint32_t vertexCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    // The bone pose this job waits for.
    JobFence poseFence;
    bool gpu = false;
    const void* gpuInfluences = nullptr;
    // Keeps the mesh's vertices and skin alive until Release.
    SharedMeshData* meshData = nullptr;

    // Into the job's own block: boneCount matrices (one, identity, when there
    // are neither bones nor blend shapes; null with blend shapes alone), then
    // blendShapeCount weights.
    Matrix4x4f* bones = nullptr;
    float* blendWeights = nullptr;

    // A zeroed header with the pointers set; null when the block cannot be had.
    static SkinningJob* Allocate(uint32_t boneCount, uint32_t blendShapeCount);
    // Waits for the pose, drops the mesh reference and frees the block.
    void Release();
    // The job function (the user data is the job): takes the destination
    // from the device area when the device wrote one, executes and releases.
    static void Run(void* job);
    // The work of the job, without releasing it.
    void Execute();

private:
    void ApplyBlendShapes(uint8_t* vertices) const;
    void Skin(const uint8_t* vertices) const;
};

// Why blend shape `channel` of the data cannot be applied to a mesh of the
// vertex count (its frames, a frame's deltas or a delta's vertex lie outside
// it), or null. Jobs skip such a shape; callers report it once.
// A geometry job's user data starts with its device area.
static_assert(offsetof(SkinningJob, deviceArea) == 0);

const char* FindBlendShapeChannelDamage(const BlendShapeData& data, uint32_t channel, uint32_t vertexCount);
