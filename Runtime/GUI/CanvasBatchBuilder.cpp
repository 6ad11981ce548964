/*
 * Turns canvas render entries into batches of 16-bit indexed geometry in four steps, each fed by
 * the one before. PrepareCanvasBatchRecords drops what cannot be seen, SortCanvasBatchRecords
 * moves records with like state together where overlap allows it, BuildCanvasBatches cuts the
 * sorted list into batches and draw calls, and GenerateCanvasBatchGeometry writes the vertices and
 * indices. The last two steps share a running count: the ranges fixed while building are right
 * only if generation walks the same items in the same order. Nested canvases travel through as
 * placeholders without geometry, so that their place in the drawing order is kept.
 */
#include "Runtime/GUI/CanvasBatchBuilder.h"

#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/Image/HalfConversion.h"
#include "Runtime/Math/ColorRGBA32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace UI
{
namespace
{
bool ClipRectsMatch(const Rectf& a, const Rectf& b)
{
    // The tolerance is absolute and applies to each field by itself. A rect with a NaN field
    // matches nothing, itself included, so such a record gets its own draw call when it clips.
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f &&
           std::fabs(a.width - b.width) < 1e-6f && std::fabs(a.height - b.height) < 1e-6f;
}

// Same material, texture and clip state: what one draw call must share.
bool SameDrawState(const CanvasBatchRecord& a, const CanvasBatchRecord& b)
{
    // Clip rects are compared only when clipping is on, so leftover rects on unclipped records do
    // not split a draw call.
    return a.material == b.material && a.clipping == b.clipping && a.textureID == b.textureID &&
           a.alphaTexture == b.alphaTexture && (!a.clipping || ClipRectsMatch(a.clipRect, b.clipRect));
}

struct SortKey
{
    int32_t record;
    int32_t depth;
    int32_t material;
    uint32_t texture;
};

// Depth comes first because it carries the overlap order; material and texture only group records
// within one depth. The record index breaks ties, which makes the order total and the result
// repeatable although std::sort is not stable. Records 4 and 7 with equal depth, material and
// texture stay 4, 7.
bool KeyBefore(const SortKey& a, const SortKey& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.texture != b.texture)
        return a.texture < b.texture;
    return a.record < b.record;
}

float ReadComponent(const uint8_t* p, uint8_t format, int component)
{
    switch (format)
    {
    case kChannelFormatFloat32:
    {
        float value;
        // Copied rather than cast, since a channel may start at an address not aligned for its
        // type.
        std::memcpy(&value, p + 4 * component, sizeof(value));
        return value;
    }
    case kChannelFormatFloat16:
    {
        uint16_t half;
        std::memcpy(&half, p + 2 * component, sizeof(half));
        return HalfToFloat(half);
    }
    case kChannelFormatUNorm8:
        return float(p[component]) / 255.0f;
    case kChannelFormatSNorm8:
        // The signed byte range is lopsided: -128 / 127 is about -1.008, so it is clamped to -1.
        return std::max(float(int8_t(p[component])) / 127.0f, -1.0f);
    default:
        return 0.0f;
    }
}

// One channel of a mesh as floats, with the default where it is absent.
struct ChannelReader
{
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    ChannelReader(const MeshVertexData& view, int32_t channel, uint32_t firstVertex)
    {
        // The item's first vertex is already in the base pointer, so Read takes vertex numbers
        // relative to the item. With no such channel, dimension stays 0 and base null, and Read
        // yields the defaults.
        base = view.GetChannelPointer(channel, firstVertex);
        if (base == nullptr)
            return;
        stride = view.GetChannelStride(channel);
        format = view.layout.channels[channel].format;
        dimension = view.layout.channels[channel].dimension;
    }
    void Read(uint32_t vertex, float* out, int count, const float* defaults) const
    {
        // Defaults are applied per component: a two-component position read with count 3 gets x
        // and y from the mesh and z from defaults.
        for (int i = 0; i < count; ++i)
            out[i] = (base != nullptr && i < dimension)
                         ? ReadComponent(base + size_t(stride) * vertex, format, i)
                         : defaults[i];
    }
};

void Store(uint8_t* p, const float* values, int count)
{
    std::memcpy(p, values, sizeof(float) * size_t(count));
}
} // namespace

// The sRGB decoding curve up to 1, then a plain 2.2 power for brighter values. Zero and negative
// input takes the linear part, so pow never sees a negative base.
float CanvasGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

// Writes one record per visible submesh and returns how many were kept. Every candidate is built
// in out[kept] before it is judged, so out needs room for the larger of one and the clamped
// submesh count even when the result is 0, and slots past the returned count may hold rejected
// data.
int32_t PrepareCanvasBatchRecords(const CanvasRenderEntry& entry, bool cullEmptyRects,
                                  CanvasMaterialExists materialExists, const void* context,
                                  CanvasBatchRecord* out)
{
    int32_t kept = 0;
    const int32_t subMeshCount = std::clamp(entry.subMeshCount, 0, kMaxCanvasSubMeshes);
    // The first pass runs even without submeshes, because a nested canvas entry needs its
    // placeholder record all the same.
    for (int32_t k = 0; k == 0 || k < subMeshCount; ++k)
    {
        CanvasBatchRecord& record = out[kept];
        record = CanvasBatchRecord();
        const bool has = k < subMeshCount;
        record.material = has ? entry.materials[k] : 0;
        if (has)
            record.subMesh = entry.subMeshes[k];
        record.textureID = entry.textureID;
        record.meshData = entry.meshData;
        record.alphaTexture = entry.alphaTexture;
        record.recordIndex = entry.entryIndex;
        record.matrix = entry.matrix;
        std::memcpy(record.overlapMin, entry.overlapMin, sizeof(record.overlapMin));
        std::memcpy(record.overlapMax, entry.overlapMax, sizeof(record.overlapMax));
        record.canvasBounds = entry.canvasBounds;
        record.color = entry.color;
        record.groupAlpha = entry.groupAlpha;
        record.clipping = entry.clipping;
        record.clipRect = entry.clipRect;
        record.nested = entry.nestedCanvas;
        record.flat = entry.flat;
        record.cull = entry.cull;
        // A placeholder skips the visibility tests and takes exactly one slot, whatever the
        // submesh count. Its mesh pointer is cleared because no reference is taken for it.
        if (record.nested)
        {
            record.meshData = nullptr;
            record.visible = true;
            ++kept;
            return kept;
        }
        const MinMaxAABB& b = record.canvasBounds;
        // Bounds of zero width or height count as empty only when the caller asks for that. The
        // material lookup stands last, so the callback runs only for records that passed all other
        // tests; without a callback nothing but placeholders is kept.
        record.visible = (!cullEmptyRects || (b.m_Min.x < b.m_Max.x && b.m_Min.y < b.m_Max.y)) &&
                         record.meshData != nullptr && record.subMesh.range.vertexCount != 0 &&
                         record.subMesh.range.indexCount != 0 && !record.cull && record.groupAlpha > 0.0f &&
                         record.color.a > 0.0f && materialExists != nullptr &&
                         materialExists(context, record.material);
        if (record.visible)
        {
            // Each kept submesh holds its own reference to the shared mesh data: an entry with
            // three visible submeshes retains it three times, and each needs its own release.
            record.meshData->Retain();
            ++kept;
        }
    }
    return kept;
}

// Not symmetric: flatness and nesting are checked on the later record only. SortCanvasBatchRecords
// puts only flat, non-nested records into the grid, so the earlier one meets both already.
bool CanCanvasRecordsBatch(const CanvasBatchRecord& earlier, const CanvasBatchRecord& later)
{
    return later.flat && !later.nested && SameDrawState(earlier, later);
}

// Finds the lowest depth at which the record still draws over what it overlaps, and registers it
// there. A false return leaves the grid untouched. The cells keep a pointer to the record, so it
// must stay in place until the grid is cleared or destroyed.
bool CanvasOverlapGrid::Depth(const CanvasBatchRecord& record, int32_t& depth)
{
    const MinMaxAABB& b = record.canvasBounds;
    // Bounds are widened to whole cells as a half-open range: 1.5 to 3.2 cells covers cells 1, 2
    // and 3. Zero-size bounds exactly on a cell edge cover none, so that record gets depth 0 and
    // is not registered.
    const float lo[2] = {std::floor(b.m_Min.x / kCanvasGridCellSize),
                         std::floor(b.m_Min.y / kCanvasGridCellSize)};
    const float hi[2] = {std::ceil(b.m_Max.x / kCanvasGridCellSize),
                         std::ceil(b.m_Max.y / kCanvasGridCellSize)};
    // Cell indices must fit the 64-bit keys: bounds far out (finite but past 2^62 cells) are refused too.
    constexpr float kFarthestCell = 4.6e18f;
    // The comparisons are negated so that NaN is refused along with infinity. Limiting each side
    // here also bounds the product of the sides computed below.
    for (int axis = 0; axis < 2; ++axis)
        if (!(std::fabs(lo[axis]) < kFarthestCell) || !(std::fabs(hi[axis]) < kFarthestCell) ||
            hi[axis] - lo[axis] > float(kCanvasGridMaxCells))
            return false;
    const auto x0 = int64_t(lo[0]), x1 = int64_t(hi[0]);
    const auto y0 = int64_t(lo[1]), y1 = int64_t(hi[1]);
    // The sides are tested first because two inverted sides would multiply to a positive count; an
    // inverted range simply runs no loop.
    if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) > kCanvasGridMaxCells)
        return false;
    depth = 0;
    m_Touched.clear();
    for (int64_t x = x0; x < x1; ++x)
        for (int64_t y = y0; y < y1; ++y)
        {
            std::vector<Placed>& cell = m_Cells[{x, y}];
            // These pointers are held while further cells are created, so m_Cells must not move
            // its values on insertion.
            m_Touched.push_back(&cell);
            // Cells are kept by depth, equal depths in the order placed: from the
            // back, the first overlapping record is the deepest, and of the
            // deepest the one placed first decides.
            const Placed* deepest = nullptr;
            for (size_t i = cell.size(); i-- > 0;)
            {
                const Placed& placed = cell[i];
                if (deepest != nullptr && placed.depth < deepest->depth)
                    break;
                if (CanvasEntriesOverlap(placed.record->overlapMin, placed.record->overlapMax,
                                         record.overlapMin, record.overlapMax))
                    deepest = &placed;
            }
            // With the deepest overlap at depth 2, the cell asks for 2 if the two records can
            // share a draw call and 3 if not; with no overlap it asks for 0. The largest demand
            // over all cells wins.
            int32_t cellDepth = 0;
            if (deepest != nullptr)
                cellDepth =
                    CanCanvasRecordsBatch(*deepest->record, record) ? deepest->depth : deepest->depth + 1;
            depth = std::max(depth, cellDepth);
        }
    // Insertion waits until every cell has been seen, since the record must carry the same final
    // depth in all of them. upper_bound puts it after its equals, which the backward search above
    // relies on.
    for (std::vector<Placed>* cell : m_Touched)
    {
        const auto at = std::upper_bound(cell->begin(), cell->end(), depth,
                                         [](int32_t d, const Placed& placed) { return d < placed.depth; });
        cell->insert(at, Placed{&record, depth});
    }
    return true;
}

// Fills sorted with the same count of records in drawing order. The two arrays must not overlap,
// as records is still read while sorted is written.
void SortCanvasBatchRecords(const CanvasBatchRecord* records, int32_t count, CanvasBatchRecord* sorted)
{
    std::vector<SortKey> keys(size_t(std::max(count, 0)));
    CanvasOverlapGrid grid;
    int32_t maxDepth = 0;
    int32_t base = 0;
    bool inRun = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const CanvasBatchRecord& record = records[i];
        int32_t depth = 0;
        // A flat record whose bounds the grid refuses is handled like a rotated one: it gets a
        // depth of its own and closes the layers below it.
        const bool gridPlaced = record.flat && !record.nested && grid.Depth(record, depth);
        if (gridPlaced)
        {
            if (inRun)
            {
                // Nothing after a rotated element or a nested canvas may draw below it.
                grid.Clear();
                // With maxDepth 3, a rotated element takes 4; the next flat record then finds
                // inRun set, base becomes 5, and it lands on 0 + 5 = 5.
                base = maxDepth + 1;
                maxDepth = maxDepth + 1;
                inRun = false;
                // The first call registered the record among those just cleared, so it is placed
                // again. The result needs no check, because the same bounds were accepted a moment
                // ago.
                grid.Depth(record, depth);
            }
            depth += base;
            maxDepth = std::max(maxDepth, depth);
        }
        else
        {
            inRun = true;
            // A depth of its own keeps each such record in its original order. Neighbours may
            // still share a draw call later, as merging goes by adjacency and state, not by depth.
            depth = ++maxDepth;
        }
        keys[size_t(i)] = SortKey{i, depth, record.material, record.textureID};
    }
    std::sort(keys.begin(), keys.end(), &KeyBefore);
    for (int32_t i = 0; i < count; ++i)
        sorted[i] = records[keys[size_t(i)].record];
}

// A new material or a nested canvas starts a new batch; a change of texture or clipping starts
// only a new draw call inside it. Totals start at zero while items and batches are appended, so
// output should come in empty, with bounds that any box can grow.
void BuildCanvasBatches(const CanvasBatchRecord* sorted, int32_t count, const ColorRGBAf& canvasColor,
                        bool linear, CanvasBatchOutput& output)
{
    ColorRGBAf canvas = canvasColor;
    // Colours are made linear before they are multiplied; alpha is coverage and is left as it is.
    if (linear)
        canvas = ColorRGBAf(CanvasGammaToLinear(canvas.r), CanvasGammaToLinear(canvas.g),
                            CanvasGammaToLinear(canvas.b), canvas.a);
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    for (int32_t next = 0; next < count;)
    {
        CanvasBatch batch;
        const CanvasBatchRecord& first = sorted[next];
        if (first.nested)
        {
            batch.nested = 1;
            // The placeholder item keeps items in step with the records; generation skips it
            // because it is never marked valid.
            output.items.push_back(CanvasGeometryItem());
            output.batches.push_back(batch);
            ++next;
            continue;
        }
        batch.material = first.material;
        batch.firstDrawCall = int32_t(output.drawCalls.size());
        while (next < count && !sorted[next].nested && sorted[next].material == batch.material)
        {
            const CanvasBatchRecord& head = sorted[next];
            CanvasDrawCall call;
            call.textureID = head.textureID;
            call.alphaTexture = head.alphaTexture;
            call.clipping = head.clipping;
            call.clipRect = head.clipRect;
            // Indices take two bytes each: after 300 indices the next call starts at byte 600.
            // baseVertex lets the indices of each call count from zero.
            call.range.firstIndexByte = indexTotal * 2;
            call.range.baseVertex = vertexTotal;
            const uint32_t callFirstVertex = vertexTotal;
            const uint32_t callFirstIndex = indexTotal;
            // The first record is taken without any test, so the loop always advances, even when
            // one submesh alone exceeds the vertex limit.
            for (bool firstInCall = true; next < count; firstInCall = false)
            {
                const CanvasBatchRecord& record = sorted[next];
                if (!firstInCall && (record.nested || !SameDrawState(head, record)))
                    break;
                const uint32_t vertices = record.subMesh.range.vertexCount;
                // Indices are stored in 16 bits relative to the call's first vertex, so a call is
                // closed before it grows past the limit; the next one may repeat the same state.
                if (!firstInCall && (vertexTotal - callFirstVertex) + vertices > kCanvasMaxDrawCallVertices)
                    break;
                CanvasGeometryItem item;
                item.meshData = record.meshData;
                item.firstVertex = record.subMesh.range.firstVertex;
                item.vertexCount = vertices;
                item.firstIndexByte = record.subMesh.range.firstIndexByte;
                item.indexCount = record.subMesh.range.indexCount;
                item.matrix = record.matrix;
                ColorRGBAf c = record.color;
                if (linear)
                    c = ColorRGBAf(CanvasGammaToLinear(c.r), CanvasGammaToLinear(c.g),
                                   CanvasGammaToLinear(c.b), c.a);
                item.color[0] = canvas.r * c.r;
                item.color[1] = canvas.g * c.g;
                item.color[2] = canvas.b * c.b;
                // Group alpha scales alpha only: canvas 0.5, renderer 0.8 and group 0.5 give 0.2.
                item.color[3] = canvas.a * c.a * record.groupAlpha;
                item.drawCallFirstVertex = callFirstVertex;
                item.valid = true;
                output.items.push_back(item);
                vertexTotal += vertices;
                indexTotal += item.indexCount;
                const MinMaxAABB& b = record.canvasBounds;
                output.bounds.m_Min = Vector3f(std::min(output.bounds.m_Min.x, b.m_Min.x),
                                               std::min(output.bounds.m_Min.y, b.m_Min.y),
                                               std::min(output.bounds.m_Min.z, b.m_Min.z));
                output.bounds.m_Max = Vector3f(std::max(output.bounds.m_Max.x, b.m_Max.x),
                                               std::max(output.bounds.m_Max.y, b.m_Max.y),
                                               std::max(output.bounds.m_Max.z, b.m_Max.z));
                ++next;
            }
            call.range.indexCount = indexTotal - callFirstIndex;
            call.range.vertexCount = vertexTotal - callFirstVertex;
            output.drawCalls.push_back(call);
        }
        batch.drawCallCount = int32_t(output.drawCalls.size()) - batch.firstDrawCall;
        output.batches.push_back(batch);
    }
    // These totals are the sizes the vertex and index buffers need before the geometry is
    // generated.
    output.vertexCount = vertexTotal;
    output.indexCount = indexTotal;
}

// Takes the full item list from BuildCanvasBatches. Positions in the buffers are found by summing
// counts from the first item, while drawCallFirstVertex counts from the start of the whole list,
// so a list begun in the middle would give wrong indices.
void GenerateCanvasBatchGeometry(const CanvasGeometryItem* items, int32_t count, bool linear,
                                 uint8_t* vertices, uint16_t* indices)
{
    static const float kNormal[3] = {0.0f, 0.0f, -1.0f};
    static const float kTangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t vertexCounter = 0;
    uint32_t indexCounter = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const CanvasGeometryItem& item = items[i];
        if (!item.valid)
            continue;
        // The records were checked when the mesh was set; a bad item is
        // written degenerate rather than read past its data.
        if (item.meshData == nullptr ||
            uint64_t(item.firstVertex) + item.vertexCount > item.meshData->vertexData.GetVertexCount() ||
            uint64_t(item.firstIndexByte) + uint64_t(item.indexCount) * 2 > item.meshData->indexBuffer.size())
        {
            // The item still fills its full share of both buffers, since the draw call ranges
            // already count it; equal indices make triangles without area.
            std::memset(vertices + size_t(vertexCounter) * kCanvasVertexStride, 0,
                        size_t(item.vertexCount) * kCanvasVertexStride);
            const auto first = uint16_t(vertexCounter - item.drawCallFirstVertex);
            std::fill(indices + indexCounter, indices + indexCounter + item.indexCount, first);
            vertexCounter += item.vertexCount;
            indexCounter += item.indexCount;
            continue;
        }
        const SharedMeshData& data = *item.meshData;
        const MeshVertexData view = data.vertexData.MakeView();
        const ChannelReader position(view, kVertexChannelPosition, item.firstVertex);
        const ChannelReader normal(view, kVertexChannelNormal, item.firstVertex);
        const ChannelReader color(view, kVertexChannelColor, item.firstVertex);
        const ChannelReader uv0(view, kVertexChannelTexCoord0, item.firstVertex);
        const ChannelReader uv1(view, kVertexChannelTexCoord0 + 1, item.firstVertex);
        const ChannelReader tangent(view, kVertexChannelTangent, item.firstVertex);
        const Matrix4x4f& m = item.matrix;
        // The scale is read from the matrix's x axis alone, so a uniform scale of 2 gives a factor
        // of 0.5 and directions keep their length. A nearly zero axis falls back to 1 instead of
        // dividing by it.
        const float axisLength =
            std::sqrt(m.m_Data[0] * m.m_Data[0] + m.m_Data[1] * m.m_Data[1] + m.m_Data[2] * m.m_Data[2]);
        const float normalScale = axisLength > 1e-6f ? 1.0f / axisLength : 1.0f;
        // Without a colour channel every vertex takes the item's colour, converted once.
        const auto colorBytes = [&](float* c)
        {
            // Converts c in place, so callers pass scratch values. The item's colour was already
            // converted while building and must not be converted again.
            if (linear)
                for (int j = 0; j < 3; ++j)
                    c[j] = CanvasGammaToLinear(c[j]);
            return ColorRGBA32::FromFloatColor(ColorRGBAf(c[0] * item.color[0], c[1] * item.color[1],
                                                          c[2] * item.color[2], c[3] * item.color[3]));
        };
        float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const ColorRGBA32 itemColor = colorBytes(white);
        // Plain float positions are copied whole, which avoids a format switch per component for
        // each vertex.
        const bool floatPositions =
            position.base != nullptr && position.format == kChannelFormatFloat32 && position.dimension >= 3;
        for (uint32_t k = 0; k < item.vertexCount; ++k)
        {
            uint8_t* out = vertices + size_t(vertexCounter + k) * kCanvasVertexStride;
            float p[3], n[3], c[4], t0[2], t1[2], tg[4];
            if (floatPositions)
                std::memcpy(p, position.base + size_t(position.stride) * k, sizeof(p));
            else
                position.Read(k, p, 3, kZero);
            normal.Read(k, n, 3, kNormal);
            uv0.Read(k, t0, 2, kZero);
            uv1.Read(k, t1, 2, kZero);
            tangent.Read(k, tg, 4, kTangent);
            // Same result as ColorReader-style per-component reading, without the format switch;
            // components the mesh lacks become 1.
            if (color.base != nullptr && color.format == kChannelFormatUNorm8)
                for (int j = 0; j < 4; ++j)
                    c[j] =
                        j < color.dimension ? float(color.base[size_t(color.stride) * k + j]) / 255.0f : 1.0f;
            else if (color.base != nullptr)
                color.Read(k, c, 4, kWhite);
            // The matrix is stored by columns, with the translation in elements 12 to 14;
            // directions below leave those out.
            const float wp[3] = {m.m_Data[0] * p[0] + m.m_Data[4] * p[1] + m.m_Data[8] * p[2] + m.m_Data[12],
                                 m.m_Data[1] * p[0] + m.m_Data[5] * p[1] + m.m_Data[9] * p[2] + m.m_Data[13],
                                 m.m_Data[2] * p[0] + m.m_Data[6] * p[1] + m.m_Data[10] * p[2] +
                                     m.m_Data[14]};
            auto rotate = [&](const float* v, float* r)
            {
                for (int row = 0; row < 3; ++row)
                    r[row] = (m.m_Data[row] * v[0] + m.m_Data[row + 4] * v[1] + m.m_Data[row + 8] * v[2]) *
                             normalScale;
            };
            float wn[3], wt[4];
            // Without a normal or tangent channel the constant is written unrotated, whatever the
            // item's matrix.
            if (normal.base != nullptr)
                rotate(n, wn);
            else
                std::memcpy(wn, kNormal, sizeof(wn));
            if (tangent.base != nullptr)
            {
                rotate(tg, wt);
                // The fourth tangent component is a handedness sign, not a direction, so it is
                // passed on unchanged.
                wt[3] = tg[3];
            }
            else
                std::memcpy(wt, kTangent, sizeof(wt));
            const ColorRGBA32 bytes = color.base != nullptr ? colorBytes(c) : itemColor;
            // Vertex layout in bytes: position 0, normal 12, colour 24, first and second texture
            // coordinates 28 and 36, tangent 44 to 60. Any change here must match
            // kCanvasVertexStride and the declaration the buffer is drawn with.
            Store(out, wp, 3);
            Store(out + 12, wn, 3);
            std::memcpy(out + 24, &bytes, 4);
            Store(out + 28, t0, 2);
            Store(out + 36, t1, 2);
            Store(out + 44, wt, 4);
        }
        const uint8_t* source = data.indexBuffer.data() + item.firstIndexByte;
        const uint32_t offset = vertexCounter - item.drawCallFirstVertex;
        for (uint32_t k = 0; k < item.indexCount; ++k)
        {
            uint16_t s;
            std::memcpy(&s, source + 2 * k, sizeof(s));
            // Moves an index from the mesh's numbering to the draw call's. With firstVertex 8, 16
            // vertices written so far and a call that began at vertex 12, the offset is 4 and
            // source index 10 becomes 10 - 8 + 4 = 6.
            indices[indexCounter + k] = uint16_t(uint32_t(s) - item.firstVertex + offset);
        }
        vertexCounter += item.vertexCount;
        indexCounter += item.indexCount;
    }
}
} // namespace UI
