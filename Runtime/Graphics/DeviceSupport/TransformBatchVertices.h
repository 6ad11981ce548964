#pragma once

#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/VertexKernels/TransformVertices.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// Transform-type bits a transformation carries: uniform 1, non-uniform 2
// (either means scaled), mirrored 4.
constexpr uint32_t kTransformScaled = 3;

// Bytes per vertex of what TransformBatchVertices writes: the channels of
// the mask the source has, packed in channel order at their own sizes.
uint32_t GetBatchVertexStride(const MeshVertexData& source, uint32_t channelMask);

// Writes vertices [firstVertex, firstVertex + vertexCount) of the source
// into destination, packed as GetBatchVertexStride says. 32-bit float
// positions become points of the matrix, normals and tangents (x, y, z; a
// tangent's w is kept) its vectors, renormalised when the transform type is
// scaled; every other channel is copied. Where the layout fits the vector
// kernel (GetTransformVertexSource) the kernel does the work, so a vertex
// comes out the same whichever path a caller takes. The caller keeps the
// range inside the source. Answers the byte after the last vertex written.
uint8_t* TransformBatchVertices(const Matrix4x4f& matrix, const MeshVertexData& source, uint32_t firstVertex,
                                uint32_t vertexCount, uint32_t channelMask, uint32_t transformType,
                                uint8_t* destination);

// The batch transform's view (TransformVertices) of the source from
// firstVertex on, for the mask's channels the source has, when they fit
// its layouts: 32-bit float position (3), normal (3) and tangent (4) in one
// stream, and the other channels back to back in one stream. It then writes
// what TransformBatchVertices writes, except that normals and tangents are
// never renormalised. False, with out untouched, when they do not fit.
bool GetTransformVertexSource(const MeshVertexData& source, uint32_t firstVertex, uint32_t channelMask,
                              TransformVertexSource& out);
