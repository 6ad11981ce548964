#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ChannelAssigns;
class RenderNodeQueue;
class ShaderPropertySheet;

using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, uint32_t nodeIndex,
                                        const ChannelAssigns& channels, int32_t subMesh);
using RenderNodeReleaseCallback = void (*)(RenderNodeQueue& queue, uint32_t nodeIndex);

// One renderer's draw record for a frame, as far as the drawing callbacks
// read it so far: its transform, its own block in the queue's data (-1 none),
// an optional property sheet (kept alive by whoever queued the node) and the
// callbacks that draw it and clean it up.
struct RenderNode
{
    Matrix4x4f worldMatrix;
    uint32_t transformType = 0;
    int32_t rendererDataOffset = -1;
    const ShaderPropertySheet* customProperties = nullptr;
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeReleaseCallback release = nullptr;
};

// The frame's render nodes and one data buffer their renderers write their
// blocks into. Offsets into the data stay valid as it grows; addresses do
// not. Main thread.
class RenderNodeQueue
{
public:
    RenderNodeQueue() = default;
    ~RenderNodeQueue() { Cleanup(); }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    uint32_t AddRenderNode(const RenderNode& node);
    // Reserves bytes (zeroed, 16-byte aligned) at the end of the data; answers their offset.
    int32_t AllocateData(size_t bytes);
    uint8_t* GetData(int32_t offset) { return m_Data.data() + offset; }
    const uint8_t* GetData(int32_t offset) const { return m_Data.data() + offset; }

    size_t GetNodeCount() const { return m_Nodes.size(); }
    const RenderNode& GetNode(uint32_t index) const { return m_Nodes[index]; }
    // Runs every node's clean-up callback once, then empties the queue.
    void Cleanup();

private:
    std::vector<RenderNode> m_Nodes;
    std::vector<uint8_t> m_Data;
};
