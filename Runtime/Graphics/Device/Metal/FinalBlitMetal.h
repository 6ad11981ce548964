#pragma once

#include "Platform/MetalLinux/Device.h"
#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

class GfxDeviceMetal;
struct RenderSurfaceBase;

// Copies the engine's image into the drawable when the engine renders into
// a target of its own: a textured quad drawn by a small built-in shader.
// Owned by the shell's present path: made once, destroyed at exit. The
// pipeline is made for the target's pixel format and kept while it stays.
class FinalBlitMetal
{
public:
    // Compiles the built-in shader (first use) and makes the pipeline for
    // the target; answers whether the vertex function exists.
    bool Prepare(mtl::Device& device, RenderSurfaceBase* target);
    // Ends the device's open pass and draws the source texture over the
    // target. Without a pipeline nothing is encoded.
    void Draw(GfxDeviceMetal& device, TextureID source);

    mtl::RenderPipelineState* Pipeline() const { return m_Pipeline.Get(); }

private:
    mtl::Ref<mtl::Function> m_Vertex;
    mtl::Ref<mtl::Function> m_Fragment;
    mtl::Ref<mtl::Buffer> m_Vertices;
    mtl::Ref<mtl::Buffer> m_Indices;
    mtl::Ref<mtl::VertexDescriptor> m_Descriptor;
    mtl::Ref<mtl::RenderPipelineState> m_Pipeline;
    uint32_t m_PipelineFormat = 0;
    RenderSurfaceBase* m_Target = nullptr;
    bool m_Compiled = false;
};
