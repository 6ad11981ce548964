#pragma once

#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinPoseBufferGLES.h"

#include <cstdint>
#include <string>

class DataBufferGLES;
class GLWrapperGLES;
struct GraphicsCaps;
struct Matrix4x4f;

// Skinning by transform feedback on OpenGL ES 3: a generated vertex program
// transforms every source vertex by its bone matrices and captures the
// results into the destination buffer with rasterisation off. Device thread only.

// How bone matrices reach the skinning program: three rows of each matrix, 12
// floats a bone. A transport is the pose data of its pose buffer.
class SkinTransportGLES : public SkinPoseDataGLES
{
public:
    enum Kind : int32_t
    {
        kUniformArray = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit SkinTransportGLES(Kind kind) : kind(kind) {}
    // Room for `floatCount` floats the caller fills before Commit.
    virtual float* Map(int32_t floatCount) = 0;
    virtual void Commit() {}
    // Hands the data to the current program at a uniform location or block index.
    virtual void Bind(int32_t location) = 0;
    // After the draw that read the data.
    virtual void Finish() {}
    virtual bool CanHold(int32_t bones) const = 0;

    const Kind kind;
};

// The transport for `bones` (a multiple of 8): the uniform array while it fits the
// vertex uniforms, else a uniform buffer where bones may use one and it fits a block, else a float texture.
SkinTransportGLES::Kind ChooseSkinTransport(const GraphicsCaps& caps, int32_t bones);

// Pads the count to a multiple of 8, replaces a transport that cannot hold
// it, and writes the first three rows of each matrix.
void UpdateSkinPoseGLES(GLWrapperGLES& wrapper, TransformFeedbackSkinPoseBuffer& pose,
                        const Matrix4x4f* bones, int32_t count);

// The vertex program text for a job: bones per vertex (1, 2 or 4), channel
// mask (bit 1 normals, bit 7 tangents), transport and padded bone count.
std::string SkinningVertexProgramText(int32_t bonesPerVertex, uint32_t channelMask, int32_t kind,
                                      int32_t bones);

// One skinning job. The source holds position (3 floats), then normal (3)
// and tangent (4) when the mask has them; the bone buffer per vertex: 4 float
// weights then 4 32-bit indices, 2 and 2, or 1 index. The destination
// receives the same layout as the source's channels.
struct SkinJobGLES
{
    DataBufferGLES* source = nullptr;
    DataBufferGLES* bones = nullptr;
    DataBufferGLES* destination = nullptr;
    SkinTransportGLES* transport = nullptr;
    // The pose buffer's bone count, a multiple of 8.
    int32_t paddedBones = 0;
    int32_t vertexCount = 0;
    int32_t bonesPerVertex = 1;
    uint32_t channelMask = 0;
};

// Queues the job; with `flush`, runs every queued job, each program made
// current once. A program that fails to build drops its jobs with an error.
void SkinOnGPUGLES(GLWrapperGLES& wrapper, const SkinJobGLES& job, bool flush);

// Deletes every cached skinning program and the shared fragment shader; drops queued jobs.
void DeleteSkinningPrograms(GLWrapperGLES& wrapper);
// Forgets them without GL calls, for a context that is gone.
void ForgetSkinningPrograms();
// The number of cached skinning programs.
size_t GetSkinningProgramCount();
