/*
 * Applies and draws listed shader variants ahead of time so that their first real use does not
 * have to build them. AddVariant groups variants by shader, and WarmUp walks the groups, finds a
 * pass for each variant and draws one shared triangle with it. WarmUp works through the global
 * pass context and the current device, so it saves the keywords and matrices it changes and puts
 * them back afterwards. Variants have to be added before the first WarmUp call, because later
 * calls do nothing.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <cstring>

namespace
{
constexpr int32_t kRendererNone = 4;
// Must agree with FullVertexLayout: the tangent starts at byte 44 and its four floats end at 60.
constexpr uint32_t kWarmUpStride = 60;
constexpr uint32_t kWarmUpVertices = 3;
constexpr int32_t kMaxPassType = 11;

// Every channel a mesh may have, in one 60-byte vertex: position, normal,
// colour (four bytes), two texture coordinate pairs and the tangent.
VertexChannelsLayout FullVertexLayout()
{
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, 12, 0, 3};
    layout.channels[2] = {0, 24, 2, 4};
    layout.channels[3] = {0, 28, 0, 2};
    layout.channels[4] = {0, 36, 0, 2};
    layout.channels[7] = {0, 44, 0, 4};
    return layout;
}

// The first pass of that light mode in the first subshader within the LOD
// limit that has one; null when none does.
Vesperine::Pass* FindWarmUpPass(const Vesperine::RuntimeShader& shader, int32_t lightMode)
{
    // A shader limit of -1 defers to the global one. With a limit of 200, a subshader of LOD 300
    // is skipped and one of LOD 150 is searched.
    const int32_t maximumLOD =
        shader.maximumLOD == -1 ? Vesperine::GetGlobalMaximumShaderLOD() : shader.maximumLOD;
    for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
    {
        const Vesperine::SubShader& subShader = shader.GetSubShader(i);
        if (subShader.lod > maximumLOD)
            continue;
        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
        {
            if (subShader.GetPass(p)->lightMode == lightMode)
                return subShader.GetPass(p);
        }
    }
    return nullptr;
}
} // namespace

void ShaderVariantCollection::AddVariant(const Vesperine::RuntimeShader* shader, const Variant& variant)
{
    // Counts every call, including repeated variants and those of a null shader.
    ++m_VariantCount;
    for (auto& [listed, variants] : m_Shaders)
    {
        if (listed == shader)
        {
            variants.push_back(variant);
            return;
        }
    }
    m_Shaders.push_back({shader, {variant}});
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set before the early exits below, so a call that ends without drawing also counts as the one
    // warm-up.
    m_WarmedUp = true;
    if (m_VariantCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Only a frame opened here is closed here; a caller's open frame is left running.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    DynamicVBO* vbo = device.GetRenderer() == kRendererNone ? nullptr : device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo != nullptr && vbo->GetChunk(kWarmUpStride, kWarmUpVertices, 0, kDynamicVBOTriangles, chunk))
    {
        // With all positions zero the three corners coincide, so the triangle covers no pixels
        // while the draw call is still issued.
        std::memset(chunk.vbPtr, 0, kWarmUpStride * kWarmUpVertices);
        vbo->ReleaseChunk(chunk, kWarmUpVertices, 0);

        const Matrix4x4f view = device.GetViewMatrix();
        const Matrix4x4f world = device.GetWorldMatrix();
        // The projection is restored too, so warming up leaves no trace on the frame.
        const Matrix4x4f projection = device.GetProjectionMatrix();
        LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
        ShaderPassContext& context = GetGlobalPassContext();
        // A copy, not a reference: the loop overwrites context.keywords for each variant, and the
        // copy restores them after the last one.
        const ShaderKeywordSet keywords = context.keywords;
        const MeshVertexFormat format(FullVertexLayout());

        for (const auto& [shader, variants] : m_Shaders)
        {
            if (shader == nullptr)
                continue;
            for (const Variant& variant : variants)
            {
                // A light mode above 11 is treated like one without a pass, and the variant is
                // skipped.
                Vesperine::Pass* pass =
                    variant.passType <= kMaxPassType ? FindWarmUpPass(*shader, variant.passType) : nullptr;
                if (pass == nullptr || pass->type != Vesperine::kPassNormal)
                    continue;
                context.keywords = variant.keywords;
                const ChannelAssigns* channels =
                    pass->ApplyPass(0, shader->GetDeclaredDefaults(), context, shader);
                // Without channel assignments there is nothing to feed the vertex stage, so the
                // draw is skipped and the loop goes on.
                if (channels != nullptr)
                    vbo->DrawChunk(chunk, *channels, channels->GetTargetMask(),
                                   format.GetVertexDeclaration(device, channels->GetTargetMask()), nullptr);
            }
        }
        context.keywords = keywords;
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    if (beganFrame)
        device.EndFrame();
}
