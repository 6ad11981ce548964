#pragma once

#include <cstdint>

struct CameraCullingOutput;
struct ShaderPassContext;
class RenderNodeQueue;

// Something other than a renderer that draws at its place among a render
// queue's objects: registered with the render manager under a queue, it
// adds one node for itself and draws when the pass reaches that node.
class Renderable
{
public:
    virtual ~Renderable() = default;
    // Appends one node marking this renderable (reserved word 1).
    virtual void AddCustomRenderNode(RenderNodeQueue& queue, uint32_t listIndex) = 0;
    virtual void Render(const CameraCullingOutput& culling, ShaderPassContext& context) = 0;
};
