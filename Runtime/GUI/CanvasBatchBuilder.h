#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GUI/CanvasRenderData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace UI
{
// Size in canvas units of one cell of the overlap grid.
constexpr float kCanvasGridCellSize = 120.0f;
// A record whose bounds cover more cells than this, or are not finite, is
// placed like a record that is not flat: walking its cells would take
// unbounded time and memory on a worker.
constexpr int64_t kCanvasGridMaxCells = 4096;
// A draw call's vertices must stay addressable by 16-bit indices.
constexpr uint32_t kCanvasMaxDrawCallVertices = 65535;
// Bytes of one canvas vertex: position, normal, colour bytes, uv0, uv1, tangent.
constexpr uint32_t kCanvasVertexStride = 60;

// One visible sub-mesh of a render entry, as the batch jobs see it.
struct CanvasBatchRecord
{
    int32_t material = 0;
    uint32_t textureID = 0;
    SharedMeshData* meshData = nullptr;
    SubMesh subMesh;
    int32_t recordIndex = 0;
    Matrix4x4f matrix;
    float overlapMin[4] = {};
    float overlapMax[4] = {};
    MinMaxAABB canvasBounds = EmptyMinMaxAABB();
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    Rectf clipRect;
    bool alphaTexture = false;
    bool clipping = false;
    bool nested = false;
    bool flat = true;
    bool cull = false;
    bool visible = false;
};

// Where a draw call of a batch lies in the canvas buffers, and the state its
// property sheet is made from.
struct CanvasDrawCall
{
    DrawBuffersRange range;
    uint32_t textureID = 0;
    bool alphaTexture = false;
    bool clipping = false;
    Rectf clipRect;
};

// A run of draw calls sharing a material, or the place of the next nested canvas.
struct CanvasBatch
{
    int32_t nested = 0;
    int32_t material = 0;
    int32_t firstDrawCall = 0;
    int32_t drawCallCount = 0;
};

// One batched record as the geometry writer takes it.
struct CanvasGeometryItem
{
    SharedMeshData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t drawCallFirstVertex = 0;
    bool valid = false;
};

// Answers whether a material instance ID names a live object; context is the caller's.
using CanvasMaterialExists = bool (*)(const void* context, int32_t instanceID);

// The records of one entry (at least one; 8 at most), written from out on.
// Returns how many were kept: visible ones and nested placeholders. Kept
// records hold a mesh-data reference.
int32_t PrepareCanvasBatchRecords(const CanvasRenderEntry& entry, bool cullEmptyRects,
                                  CanvasMaterialExists materialExists, const void* context,
                                  CanvasBatchRecord* out);

// Whether a later record may share the draw order level, and so a draw call, with an earlier one.
bool CanCanvasRecordsBatch(const CanvasBatchRecord& earlier, const CanvasBatchRecord& later);

// The depth of each record by two-dimensional overlap: a record goes above
// the deepest earlier record it overlaps, on that level when the two can
// batch. Records of cells never shared are never compared.
class CanvasOverlapGrid
{
public:
    // The depth of the record among those entered so far (0 with no cells),
    // which is entered with it. False, nothing entered, when its bounds are
    // not finite or span more than kCanvasGridMaxCells cells.
    bool Depth(const CanvasBatchRecord& record, int32_t& depth);
    void Clear() { m_Cells.clear(); }

private:
    struct Placed
    {
        const CanvasBatchRecord* record;
        int32_t depth;
    };
    struct CellHash
    {
        size_t operator()(const std::pair<int64_t, int64_t>& cell) const
        {
            return size_t(uint64_t(cell.first) * 0x9E3779B97F4A7C15ull ^ uint64_t(cell.second));
        }
    };
    // Each cell's records by depth, equal depths in the order placed.
    std::unordered_map<std::pair<int64_t, int64_t>, std::vector<Placed>, CellHash> m_Cells;
    std::vector<std::vector<Placed>*> m_Touched;
};

// The records reordered for drawing: by depth, then material (signed),
// texture (unsigned) and record index.
void SortCanvasBatchRecords(const CanvasBatchRecord* records, int32_t count, CanvasBatchRecord* sorted);

// What batch formation produced for a canvas.
struct CanvasBatchOutput
{
    dynamic_array<CanvasBatch> batches = dynamic_array<CanvasBatch>(kMemTempJobAlloc);
    dynamic_array<CanvasDrawCall> drawCalls = dynamic_array<CanvasDrawCall>(kMemTempJobAlloc);
    dynamic_array<CanvasGeometryItem> items = dynamic_array<CanvasGeometryItem>(kMemTempJobAlloc);
    MinMaxAABB bounds = EmptyMinMaxAABB();
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// Batches over the sorted records: canvasColor are the canvas's colour bytes
// as floats (0..1); linear converts colours from gamma first.
void BuildCanvasBatches(const CanvasBatchRecord* sorted, int32_t count, const ColorRGBAf& canvasColor,
                        bool linear, CanvasBatchOutput& output);

// Writes every valid item into 60-byte vertices and 16-bit indices (room for
// the items' counts). An item without mesh data or outside it keeps its
// place: zero vertices and indices on its first vertex, so the items after it
// stay where their draw calls expect them and no draw reads stale indices.
void GenerateCanvasBatchGeometry(const CanvasGeometryItem* items, int32_t count, bool linear,
                                 uint8_t* vertices, uint16_t* indices);

// The sRGB curve the canvas applies to colours in linear space.
float CanvasGammaToLinear(float value);
} // namespace UI
