#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>

// Upload flags bit 0: the caller keeps the bytes alive, only their address travels.
constexpr uint32_t kUploadByPointer = 1;

// The most compute handles one call carries.
constexpr int32_t kMaxComputeHandles = 16;

// A run of 32-bit fields written as one block.
template <size_t N> struct WordsBlock
{
    int32_t words[N];
};

// The fixed records some commands carry as one block, shared by the client
// that writes them and the worker that reads them in place.
struct ClearBlock
{
    int32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(ClearBlock) == 28);

// The three coordinates of an immediate-mode vertex, normal or texture
// coordinate (a colour adds its alpha as the next field).
struct ImmediateValuesBlock
{
    float values[3];
};
static_assert(sizeof(ImmediateValuesBlock) == 12);

struct UpdateBufferBlock
{
    const void* buffer;
    int32_t usage;
    int32_t mode;
    int64_t size;
    int32_t flags;
    int32_t hasData;
};
static_assert(sizeof(UpdateBufferBlock) == 32);

struct EndBufferWriteBlock
{
    const void* buffer;
    int64_t offset;
    int64_t bytesWritten;
};
static_assert(sizeof(EndBufferWriteBlock) == 24);

struct DrawBuffersBlock
{
    const void* indexBuffer;
    int32_t streamCount;
    int32_t rangeCount;
    const void* declaration;
    ChannelAssigns channels;
    uint32_t padding;
};
static_assert(sizeof(DrawBuffersBlock) == 64);

struct StreamRecord
{
    const void* buffer;
    uint32_t stride;
    uint32_t padding;
};
static_assert(sizeof(StreamRecord) == 16);

struct TextureParamsBlock
{
    int32_t texture, dimension, filter, wrap, anisoLevel;
    float mipBias;
    int32_t hasMipMaps, colorSpace, compareMode;
};
static_assert(sizeof(TextureParamsBlock) == 36);

struct ReadPixelsBlock
{
    int32_t x, y, width, height;
    void* destination;
    void* result;
};
static_assert(sizeof(ReadPixelsBlock) == 32);

struct ReadbackImageBlock
{
    void* image;
    int32_t x, y, width, height, destX, destY;
    void* result;
};
static_assert(sizeof(ReadbackImageBlock) == 40);

struct GrabBlock
{
    const void* color;
    const void* depth;
    int32_t x, y, width, height;
};
static_assert(sizeof(GrabBlock) == 32);

class GpuProgram;
class GpuProgramParameters;
class GPUSkinPoseBuffer;

// One skinning job: the bone-influence buffer of the source description,
// then the source, pose and destination proxies and the job's counts.
struct SkinOnGPUBlock
{
    const void* bones;
    int64_t descriptionPadding;
    const void* source;
    GPUSkinPoseBuffer* pose;
    const void* destination;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelMask;
    uint32_t flush;
};
static_assert(sizeof(SkinOnGPUBlock) == 56);
static_assert(offsetof(SkinOnGPUBlock, source) == 16 && offsetof(SkinOnGPUBlock, vertexCount) == 40 &&
              offsetof(SkinOnGPUBlock, flush) == 52);

// The programs bound by one call, one per shader stage; each stage with a
// program is followed by its prepared values (an i32 size, then the bytes).
struct GfxShaderBindingBlock
{
    GpuProgram* programs[6];
    const GpuProgramParameters* params[6];
};
static_assert(sizeof(GfxShaderBindingBlock) == 96);

struct NamedObjectBlock
{
    const void* object;
    int32_t lengthWithZero;
    int32_t padding;
};
static_assert(sizeof(NamedObjectBlock) == 16);

struct BeginBatchBlock
{
    ChannelAssigns channels;
    int32_t channelMask;
    int32_t vertexStride;
    int32_t padding0;
    const void* declaration;
    int64_t maxVertices;
    int64_t maxIndices;
    int32_t primitiveType;
    int32_t padding1;
};
static_assert(sizeof(BeginBatchBlock) == 80 && offsetof(BeginBatchBlock, declaration) == 48);

struct BatchMeshBlock
{
    Matrix4x4f matrix;
    // The mesh's vertex record, zero-filled to its 96-byte slot.
    uint8_t vertices[96];
    int32_t firstVertex;
    int32_t vertexCount;
    const void* indices;
    int32_t indexCount;
    int32_t transformType;
};
static_assert(sizeof(BatchMeshBlock) == 184 && offsetof(BatchMeshBlock, indices) == 168);
static_assert(sizeof(MeshVertexData) <= 96, "the mesh record fits its slot");
