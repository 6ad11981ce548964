#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

#include <cstdint>
#include <limits>

namespace UI
{
class CanvasBatchData;
class CanvasRenderData;

constexpr int32_t kMaxCanvasSubMeshes = 8;

// A renderer's hold on one entry of a canvas's render data: the owner, the
// entry's index, the link slot and the depth assigned at the last rebuild.
struct CanvasRendererLink
{
    CanvasRenderData* owner = nullptr;
    int32_t entryIndex = -1;
    int32_t slot = -1;
    int32_t absoluteDepth = -1;

    bool IsLinked() const { return owner != nullptr; }
    void Reset() { *this = CanvasRendererLink(); }
};

inline MinMaxAABB EmptyMinMaxAABB()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB{{inf, inf, inf}, {-inf, -inf, -inf}};
}

// What one canvas renderer (or one nested-canvas placeholder) hands the
// batch builder: its geometry, materials, placement in root-canvas space and
// its colour and clip state. Holds one reference on its mesh data.
struct alignas(16) CanvasRenderEntry
{
    int32_t materials[kMaxCanvasSubMeshes] = {};
    SubMesh subMeshes[kMaxCanvasSubMeshes] = {};
    int32_t subMeshCount = 0;
    uint32_t textureID = 0;
    SharedMeshData* meshData = nullptr;
    int32_t entryIndex = 0;
    Matrix4x4f matrix;
    MinMaxAABB localBounds = EmptyMinMaxAABB();
    MinMaxAABB canvasBounds = EmptyMinMaxAABB();
    // (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y): two
    // rectangles overlap when every lane of one's first is below the other's second.
    float overlapMin[4] = {};
    float overlapMax[4] = {};
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    Rectf clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    bool alphaTexture = false;
    bool clipping = false;
    bool nestedCanvas = false;
    bool flat = true;
    bool cull = false;

    // Takes a reference on data (null allowed) and drops the old one.
    void SetMeshData(SharedMeshData* data);
    // Canvas bounds, overlap vectors and the flat flag from the local bounds and matrix.
    void UpdateCanvasBounds();
};

// True when the rectangles of a and b overlap (touching does not count).
// Inline: the overlap grid asks it for every pair of records sharing a cell.
inline bool CanvasEntriesOverlap(const float aMin[4], const float aMax[4], const float bMin[4],
                                 const float bMax[4])
{
    (void)aMin;
    (void)bMax;
    for (int lane = 0; lane < 4; ++lane)
        if (!(bMin[lane] < aMax[lane]))
            return false;
    return true;
}

// The render entries of one canvas in hierarchy order, the links of the
// renderers that own them and the totals the batch builder sizes its
// buffers from. Entries are only appended or cleared, so a link's index stays
// valid until the next rebuild. Main thread, and batch jobs read the entries
// between scheduling and the canvas's next EndJobs.
class CanvasRenderData
{
public:
    enum Flags : uint16_t
    {
        kCanvasRebatch = 2,
        kCanvasRestructure = 4,
    };

    CanvasRenderData() = default;
    ~CanvasRenderData() { Free(); }
    CanvasRenderData(const CanvasRenderData&) = delete;
    CanvasRenderData& operator=(const CanvasRenderData&) = delete;

    // Appends a default entry for the link and marks rebatch and restructure.
    void Link(CanvasRendererLink& link);
    // Nothing when the link is not linked here.
    void Unlink(CanvasRendererLink& link);
    // A placeholder for a nested canvas; returns its index.
    int32_t AppendEntry();
    // Resets every link still pointing here and drops every mesh reference; memory kept.
    void ClearEntries();
    // ClearEntries, then the arrays' memory is freed.
    void Free();

    const Matrix4x4f& GetRootMatrix() const { return m_RootMatrix; }
    void SetRootMatrix(const Matrix4x4f& matrix) { m_RootMatrix = matrix; }
    dynamic_array<CanvasRendererLink*>& GetLinks() { return m_Links; }
    dynamic_array<CanvasRenderEntry>& GetEntries() { return m_Entries; }
    const dynamic_array<CanvasRenderEntry>& GetEntries() const { return m_Entries; }
    CanvasRenderEntry& GetEntry(int32_t index) { return m_Entries[static_cast<size_t>(index)]; }
    int32_t GetVertexTotal() const { return m_VertexTotal; }
    int32_t GetIndexTotal() const { return m_IndexTotal; }
    void AddToTotals(int32_t vertices, int32_t indices)
    {
        m_VertexTotal += vertices;
        m_IndexTotal += indices;
    }
    // The batch jobs that read these entries; every change of the entries ends them first.
    void SetReaders(CanvasBatchData* readers) { m_Readers = readers; }
    void EndReaders();

    uint16_t GetFlags() const { return m_Flags; }
    bool HasFlags(uint16_t flags) const { return (m_Flags & flags) != 0; }
    void SetFlags(uint16_t flags) { m_Flags |= flags; }
    void ClearFlags(uint16_t flags) { m_Flags &= static_cast<uint16_t>(~flags); }

private:
    Matrix4x4f m_RootMatrix;
    dynamic_array<CanvasRendererLink*> m_Links = dynamic_array<CanvasRendererLink*>(kMemRenderer);
    dynamic_array<CanvasRenderEntry> m_Entries = dynamic_array<CanvasRenderEntry>(kMemRenderer);
    int32_t m_VertexTotal = 0;
    int32_t m_IndexTotal = 0;
    uint16_t m_Flags = 0;
    CanvasBatchData* m_Readers = nullptr;
};
} // namespace UI
