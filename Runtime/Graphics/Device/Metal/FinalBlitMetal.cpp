/*
 * Draws a source texture over a whole target with one indexed quad in a render pass of its own.
 * Prepare comes first: it builds the shader, buffers and vertex layout once, makes a pipeline when
 * the target's pixel format calls for one, and remembers the target. Draw then uses that target
 * and pipeline, so the target must still exist when Draw runs.
 */
#include "Runtime/Graphics/Device/Metal/FinalBlitMetal.h"

#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"

namespace
{
// One float4 attribute carries both the clip-space position (xy) and the texture coordinate (zw).
// The function names must match those looked up in Prepare.
constexpr const char* kShaderSource = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; float2 uv; };
vertex VertexOutput vprog(VertexInput input [[stage_in]])
{
    VertexOutput output;
    output.position = float4(input.position.xy, 0.0, 1.0);
    output.uv = input.position.zw;
    return output;
}
constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);
fragment half4 fshader(VertexOutput input [[stage_in]], texture2d<half> source [[texture(0)]])
{
    return source.sample(blitSampler, input.uv);
}
)";

// Four corners (x, y, u, v) and the two triangles over them.
constexpr float kQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
// The corners run top left, bottom left, bottom right, top right; the triangles share the diagonal
// from 0 to 2. The top corners have v = 0, as Metal textures start at the top.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

mtl::Texture* TargetTexture(RenderSurfaceBase* target)
{
    return target != nullptr ? AsMetalSurface(target)->texture : nullptr;
}
} // namespace

bool FinalBlitMetal::Prepare(mtl::Device& device, RenderSurfaceBase* target)
{
    if (!m_Compiled)
    {
        // Set before compiling, so a failed compile is reported once and not repeated on later
        // calls.
        m_Compiled = true;
        mtl::Error error;
        auto library = mtl::Ref<mtl::Library>::Adopt(device.NewLibraryWithSource(kShaderSource, &error));
        if (!error.description.empty() || !error.failureReason.empty())
            ConsolePrintf("%s\n%s\n\n", error.description.empty() ? "<unknown>" : error.description.c_str(),
                          error.failureReason.c_str());
        // Without a library both functions stay null; the pipeline attempt below still runs.
        if (library)
        {
            m_Vertex = mtl::Ref<mtl::Function>::Adopt(library->NewFunctionWithName("vprog"));
            m_Fragment = mtl::Ref<mtl::Function>::Adopt(library->NewFunctionWithName("fshader"));
        }
        m_Vertices = mtl::Ref<mtl::Buffer>::Adopt(device.NewBuffer(kQuad, sizeof(kQuad)));
        m_Indices = mtl::Ref<mtl::Buffer>::Adopt(device.NewBuffer(kQuadIndices, sizeof(kQuadIndices)));
        m_Descriptor = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor);
        m_Descriptor->attributes[0]->format = mtl::kVertexFormatFloat4;
        m_Descriptor->attributes[0]->offset = 0;
        m_Descriptor->attributes[0]->bufferIndex = 0;
        // Four floats per corner make 16 bytes, matching the float4 format above and the rows of
        // kQuad.
        m_Descriptor->layouts[0]->stride = 16;
        m_Descriptor->layouts[0]->stepFunction = mtl::kVertexStepPerVertex;
        m_Descriptor->layouts[0]->stepRate = 1;
    }
    mtl::Texture* texture = TargetTexture(target);
    const uint32_t format = texture != nullptr ? texture->PixelFormat() : 0;
    // A missing pipeline is tried again on each call, even for an unchanged format. A target
    // without a texture counts as format 0.
    if (!m_Pipeline || format != m_PipelineFormat)
    {
        auto descriptor = mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor);
        descriptor->SetLabel("Final Blit");
        descriptor->sampleCount = 1;
        descriptor->colorAttachments[0]->pixelFormat = format;
        descriptor->vertexFunction = m_Vertex;
        descriptor->fragmentFunction = m_Fragment;
        descriptor->vertexDescriptor = m_Descriptor;
        mtl::Error error;
        m_Pipeline =
            mtl::Ref<mtl::RenderPipelineState>::Adopt(device.NewRenderPipelineState(*descriptor, &error));
        m_PipelineFormat = format;
        if (!m_Pipeline)
            ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.description.c_str(),
                          error.failureReason.c_str());
    }
    m_Target = target;
    // True doesn't promise a pipeline; Draw checks for that itself.
    return bool(m_Vertex);
}

void FinalBlitMetal::Draw(GfxDeviceMetal& device, TextureID source)
{
    // A Metal command buffer takes one open encoder at a time, so the device's pass must end
    // before this one begins. It ends even when Draw then returns early.
    device.EndRenderPass();
    mtl::Texture* target = TargetTexture(m_Target);
    mtl::CommandBuffer* commands = MetalContext::Get().EnsureCommandBuffer();
    // Without a pipeline no draw could be encoded: nothing is.
    if (!m_Pipeline || target == nullptr || commands == nullptr)
        return;
    auto pass = mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
    // Ref is built without Adopt because the texture belongs to the surface; Adopt is for newly
    // created objects.
    pass->colorAttachments[0]->texture = mtl::Ref<mtl::Texture>(target);
    // The quad covers the whole target, so its old contents needn't be loaded.
    pass->colorAttachments[0]->loadAction = mtl::kLoadActionDontCare;
    pass->colorAttachments[0]->storeAction = mtl::kStoreActionStore;
    auto encoder = mtl::Ref<mtl::RenderCommandEncoder>::Adopt(commands->NewRenderCommandEncoder(*pass));
    if (!encoder)
        return;
    encoder->SetRenderPipelineState(m_Pipeline.Get());
    // With culling off, the quad's winding doesn't matter.
    encoder->SetCullMode(mtl::kCullModeNone);
    encoder->SetVertexBuffer(m_Vertices.Get(), 0, 0);
    encoder->SetFragmentTexture(device.FindTexture(source), 0);
    encoder->DrawIndexedPrimitives(mtl::kPrimitiveTriangle, 6, mtl::kIndexTypeUInt16, m_Indices.Get(), 0);
    // Metal requires the encoder to be ended before another is opened or the command buffer is
    // committed.
    encoder->EndEncoding();
}
