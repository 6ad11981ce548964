/*
 * Runs a camera's image filters as a chain, each reading the texture the one before it wrote.
 * Prepare takes two targets from the pool; DoRender then runs the after-opaque list or the final
 * list, and RunFilters swaps source and scratch textures between filters. The process-wide chain
 * state lets GetRenderSurfaces give the final target the depth of the chain's source. Prepare must
 * come before DoRender, and the DoRender of the final list gives both targets back. Blit and
 * CopyToTexture draw through a material, and the copy material is kept by instance ID.
 */
#include "Runtime/Camera/ImageFilters/ImageFilters.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters/RenderTargetHelpers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
// Its position on its game object; -1 when it is on none or not found there.
int32_t ComponentIndex(const Orvel::Component* component)
{
    const Orvel::GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}
} // namespace

// Walks back from the end past entries with a higher component index, so a filter with an equal
// index lands after those already there: into 0, 2, 2 a new 2 goes last and a new 1 goes second. A
// component without a game object counts as -1 and goes ahead of the indexed ones.
void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaque : m_Final;
    const int32_t index = ComponentIndex(filter.component);
    auto position = list.end();
    while (position != list.begin() && ComponentIndex(std::prev(position)->component) > index)
        --position;
    list.insert(position, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    // Both lists are searched because filter.afterOpaque is not compared; the caller needs only
    // the same component and function.
    for (std::vector<ImageFilter>* list : {&m_AfterOpaque, &m_Final})
        std::erase_if(*list, [&](const ImageFilter& entry)
                      { return entry.component == filter.component && entry.render == filter.render; });
}

namespace
{
constexpr int32_t kDepthFormat24 = 2;
constexpr int32_t kDefaultColorFormat = 7;
constexpr int32_t kDefaultHDRColorFormat = 9;
constexpr int32_t kUsagePadded = 6;
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr uint32_t kBlitAntiAliasedFlags = 2;
constexpr float kBlitNear = -1.0f;
constexpr float kBlitFar = 100.0f;

// The chain being run, process-wide so that the surfaces of a target can
// borrow the chain source's depth; saved and restored around every chain, so
// a camera rendered from inside a filter has its own.
struct ChainState
{
    bool insideFilter = false;
    RenderTexture* source = nullptr;
    RenderTexture* finalTarget = nullptr;
};
ChainState s_Chain;

bool s_ReportedNoRenderTextures = false;
int32_t s_BlitCopyMaterialID = 0;

StaticPropertyName s_MainTex("_MainTex");

bool CanUseRenderTextures()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderTextures && caps.npotRenderTextureSupport != 0;
}

// Whether the device stores what it renders into a texture upside down
// (OpenGL does not), so that Blit samples such a texture flipped.
bool StoredFlipped()
{
    return !GetGraphicsCaps().renderTexturesNeedNoFlip;
}

void ReleaseToPool(RenderTexture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
}

void ForgetBlitCopyMaterial()
{
    s_BlitCopyMaterialID = 0;
}

// Tells the device which of the destination's contents a filter overwrites.
void HintFilterSurfaces(GfxDevice& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr && color->backBuffer == 0)
        device.DiscardContents(color);
    if (depth == nullptr)
        return;
    // Depth borrowed from the chain source, or the back buffer's own, may still be needed after
    // the filter, so it gets only a hint and is not discarded.
    const bool sharedDepth = s_Chain.source != nullptr && s_Chain.source->GetDepthSurface() == depth;
    if (sharedDepth || depth == device.GetBackBufferDepthSurface())
        device.RenderSurfaceHint(depth);
    else
        device.DiscardContents(depth);
}

// Later drawing into the final target tests against the depth the camera rendered.
void RebindChainSourceDepth(GfxDevice& device)
{
    RenderSurfaceBase* sourceDepth = s_Chain.source != nullptr && s_Chain.finalTarget != nullptr
                                         ? s_Chain.source->GetDepthSurface()
                                         : nullptr;
    RenderSurfaceBase* active = device.GetActiveRenderDepthSurface();
    // The two surfaces must agree in size and sample count to take each other's place; otherwise
    // the active depth stays. With the back buffer as final target, sourceDepth is null and
    // nothing is rebound.
    if (sourceDepth == nullptr || active == nullptr || active == sourceDepth ||
        active->width != sourceDepth->width || active->height != sourceDepth->height ||
        active->samples != sourceDepth->samples)
        return;
    RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0);
    RenderTexture::SetActiveTargets(1, &color, sourceDepth, &s_Chain.finalTarget, 0, -1, 0);
}
} // namespace

void ImageFilters::Prepare(bool forceIntoRenderTexture, bool hdr, int32_t antiAliasing)
{
    if (IsEmpty() && !forceIntoRenderTexture)
        return;
    if (!CanUseRenderTextures())
    {
        if (!s_ReportedNoRenderTextures)
            ORVEL_LOG_ERROR(
                "can't use image filters (npot-RT are not supported or RT are disabled completely)");
        s_ReportedNoRenderTextures = true;
        return;
    }
    m_FirstTarget = GetTemporaryTarget(true, hdr, antiAliasing);
    const bool ldrAfterOpaque = std::any_of(m_AfterOpaque.begin(), m_AfterOpaque.end(),
                                            [](const ImageFilter& filter) { return filter.transformsToLDR; });
    // Can hold the after-opaque chain's output, so it is taken without depth, and in low range
    // once any filter of that chain takes the image to LDR.
    m_SecondTarget = GetTemporaryTarget(false, hdr && !ldrAfterOpaque, antiAliasing);
}

RenderTexture* ImageFilters::GetAfterOpaqueSource() const
{
    return m_AfterOpaque.empty() ? nullptr : m_FirstTarget;
}

// Picks the texture the earlier part of the frame ended in, and must agree with ChainFinalTarget.
// With after-opaque and final filters, not forced and not on screen, the after-opaque chain ends
// in the second target and the final chain starts there; with no after-opaque filters, no chain
// has filled the second target, so the first is read.
RenderTexture* ImageFilters::GetChainSource(bool forceIntoRenderTexture, bool renderedToScreen) const
{
    if (m_AfterOpaque.empty() || (m_Final.empty() && !forceIntoRenderTexture) ||
        (!forceIntoRenderTexture && renderedToScreen))
        return m_FirstTarget;
    return m_SecondTarget;
}

RenderTexture* ImageFilters::GetTemporaryTarget(bool withDepth, bool hdr, int32_t antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    // A size of 0 asks the pool for the current camera's.
    RenderTexture* texture =
        pool != nullptr
            ? pool->GetTempBuffer(0, 0, withDepth ? kDepthFormat24 : 0,
                                  hdr ? kDefaultHDRColorFormat : kDefaultColorFormat, 0, 0, antiAliasing)
            : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetTexelSizeYFlip(StoredFlipped());
    texture->SetName("ImageEffects Temp");
    return texture;
}

RenderTexture* ImageFilters::ReplaceWithLDRTarget(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    // Taken before the old texture is released, so the pool cannot hand the same one back.
    RenderTexture* replacement = GetTemporaryTarget(false, false, 1);
    ReleaseToPool(texture);
    if (texture == m_FirstTarget)
        m_FirstTarget = replacement;
    else if (texture == m_SecondTarget)
        m_SecondTarget = replacement;
    if (texture == s_Chain.source)
        s_Chain.source = replacement;
    return replacement;
}

// Also clears the member that named the texture, so a later release of that member does nothing.
void ImageFilters::ReleaseTarget(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    ReleaseToPool(texture);
    if (texture == m_FirstTarget)
        m_FirstTarget = nullptr;
    else if (texture == m_SecondTarget)
        m_SecondTarget = nullptr;
    // Nothing may borrow the depth of a texture back in the pool.
    if (texture == s_Chain.source)
        s_Chain.source = nullptr;
    texture = nullptr;
}

RenderTexture* ImageFilters::ChainFinalTarget(RenderTexture* finalTarget, bool forceIntoRenderTexture,
                                              bool afterOpaque, bool renderedToScreen) const
{
    // Only the after-opaque chain is redirected, since a later step reads its result; the final
    // chain keeps the target it was given.
    if (afterOpaque && (forceIntoRenderTexture || (!m_Final.empty() && !renderedToScreen)))
        return m_SecondTarget;
    return finalTarget;
}

// Alternates between two textures: with three filters, source S, a scratch T and final target F,
// the draws go S to T, T to S, then S to F. source is a reference and ends as the last
// destination. After an inner filter that takes the chain from HDR to LDR, the HDR input is
// released and the next inner filter asks for a new LDR scratch.
void ImageFilters::RunFilters(const std::vector<ImageFilter>& filters, RenderTexture*& source,
                              RenderTexture* finalTarget, bool hdr)
{
    GfxDevice& device = GetGfxDevice();
    bool chainHDR = hdr;
    RenderTexture* scratch = nullptr;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        RenderTexture* destination = finalTarget;
        if (i + 1 < filters.size())
        {
            // The last filter writes to the final target, whose format is already settled, so only
            // an inner one changes the chain. A null scratch passes through and is then made in
            // the new format below.
            if (filter.transformsToLDR && chainHDR)
            {
                scratch = ReplaceWithLDRTarget(scratch);
                chainHDR = false;
            }
            if (scratch == nullptr)
                scratch = GetTemporaryTarget(false, chainHDR, 1);
            destination = scratch;
        }

        // Set before the surfaces are fetched, as GetRenderSurfaces lends the source's depth only
        // inside a filter. The filter is skipped when its destination's surfaces cannot be made.
        s_Chain.insideFilter = true;
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        if (GetRenderSurfaces(destination, color, depth))
        {
            HintFilterSurfaces(device, color, depth);
            filter.render(filter.component, source, destination);
        }
        s_Chain.insideFilter = false;

        // Once the chain is LDR its HDR input is no longer needed; otherwise the
        // input is overwritten by the filter after next. The last filter left
        // the scratch unused: it stays to go back to the pool below.
        const bool last = i + 1 == filters.size();
        if (filter.transformsToLDR && hdr && source != nullptr && !chainHDR)
        {
            ReleaseTarget(source);
            if (!last)
                scratch = nullptr;
        }
        else if (!last)
            scratch = source;
        if (source != nullptr)
            source->SetTexelSizeYFlip(StoredFlipped());
        source = destination;
    }
    if (scratch != m_FirstTarget && scratch != m_SecondTarget && scratch != finalTarget)
        ReleaseToPool(scratch);
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool forceIntoRenderTexture, bool afterOpaque,
                            bool renderedToScreen, bool hdr)
{
    if (!CanUseRenderTextures())
        return;
    m_LastTarget = RenderTexture::GetActive();
    RenderTexture* source =
        afterOpaque ? m_FirstTarget : GetChainSource(forceIntoRenderTexture, renderedToScreen);
    finalTarget = ChainFinalTarget(finalTarget, forceIntoRenderTexture, afterOpaque, renderedToScreen);

    const ChainState saved = s_Chain;
    s_Chain = ChainState{false, source, finalTarget};
    // A copy: filters may register or unregister while the chain runs.
    const std::vector<ImageFilter> filters = afterOpaque ? m_AfterOpaque : m_Final;
    RunFilters(filters, source, finalTarget, hdr);

    // With forced rendering and no final filter, nothing has moved the image to the final target
    // yet, so it is copied.
    const bool copied = !afterOpaque && forceIntoRenderTexture && filters.empty();
    if (copied)
        CopyToTexture(source, finalTarget);
    // Reads s_Chain, so it must run before the saved state is put back.
    RebindChainSourceDepth(GetGfxDevice());
    if (!filters.empty() || copied)
        m_LastTarget = finalTarget;
    if (source != m_FirstTarget && source != m_SecondTarget && source != finalTarget)
        ReleaseToPool(source);
    // The after-opaque pass keeps both targets, because the final chain still reads from one of
    // them.
    if (!afterOpaque)
    {
        if (m_LastTarget == m_SecondTarget)
            m_LastTarget = nullptr;
        ReleaseTarget(m_FirstTarget);
        ReleaseTarget(m_SecondTarget);
    }
    s_Chain = saved;
}

bool ImageFilters::GetRenderSurfaces(RenderTexture* texture, RenderSurfaceBase*& color,
                                     RenderSurfaceBase*& depth)
{
    if (texture == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    if (!texture->IsCreated() && !texture->Create())
        return false;
    color = texture->GetColorSurface();
    depth = texture->GetDepthSurface();
    RenderTexture* source = s_Chain.source;
    // The source's depth stands in when the final target has the same size: a filter that draws
    // with a depth test then sees the depth of the chain's source. A null final target never gets
    // this far, as it returned with the back buffer's surfaces.
    if (s_Chain.insideFilter && texture == s_Chain.finalTarget && source != nullptr &&
        source->GetDataWidth() == texture->GetDataWidth() &&
        source->GetDataHeight() == texture->GetDataHeight() && (source->IsCreated() || source->Create()))
        depth = source->GetDepthSurface();
    return true;
}

void ImageFilters::SetRenderTargetForBlit(RenderTexture* texture, uint32_t flags, int32_t cubeFace)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (GetRenderSurfaces(texture, color, depth))
        RenderTexture::SetActiveTargets(1, &color, depth, &texture, 0, cubeFace, flags);
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest, Orvel::Material* material, int32_t pass,
                        bool setRenderTarget, int32_t cubeFace, Vector2f mainTexScale, Vector2f mainTexOffset)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderTexture* bound = RenderTexture::GetActive();
    const bool antiAliased = bound != nullptr && bound->GetAntiAliasing() > 1;
    // A bound anti-aliased target, or random write targets on the device, cause the target to be
    // set again even when the caller did not ask for it.
    if (antiAliased || setRenderTarget || device.HasRandomWriteTargets())
        SetRenderTargetForBlit(dest, antiAliased ? kBlitAntiAliasedFlags : 0, cubeFace);

    const bool setMainTex = source != nullptr && material->HasPropertyID(s_MainTex);
    if (setMainTex)
    {
        material->SetTextureProperty(s_MainTex, source);
        material->SetTextureScaleAndOffset(s_MainTex, mainTexScale, mainTexOffset);
    }
    const bool flip = source != nullptr && source->GetTexelSizeY() < 0.0f;
    float u = 1.0f;
    float v = 1.0f;
    // A padded texture holds its image in the lower-left part only.
    if (source != nullptr && source->GetUsageMode() == kUsagePadded && source->GetGLWidth() > 0 &&
        source->GetGLHeight() > 0)
    {
        // An image of 600 x 400 in a 1024 x 512 texture gives u = 0.586 and v = 0.781, so the quad
        // leaves out the padding.
        u = float(source->GetDataWidth()) / float(source->GetGLWidth());
        v = float(source->GetDataHeight()) / float(source->GetGLHeight());
    }

    {
        DeviceMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(0, device, kBlitNear, kBlitFar);
        const int32_t passCount = material->GetPassCount();
        // -1 draws every pass in order: with four passes i runs from 0 to 3, while pass 2 draws
        // only i = 2. An invalid number draws nothing but still reaches the texture clean-up
        // below.
        if (pass < -1 || pass >= passCount)
            ORVEL_LOG_ERROR(Format("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d",
                                   pass, material->GetName(), passCount)
                                .c_str());
        else
            for (int32_t i = pass == -1 ? 0 : pass; i < (pass == -1 ? passCount : pass + 1); ++i)
                DrawFullScreenQuad(device, material->SetPassForSubShader(i, GetGlobalPassContext(), 0), flip,
                                   u, v);
    }
    // Cleared again so the material does not go on naming a texture that may return to the pool.
    if (setMainTex)
        material->SetTextureProperty(s_MainTex, nullptr);
}

void ImageFilters::CopyToTexture(Texture* source, RenderTexture* dest)
{
    // Without a source the pixels are grabbed instead of drawn: those of the current camera's
    // viewport, or an area of dest's size when there is no camera.
    if (source == nullptr && dest != nullptr)
    {
        const Camera* camera = GetRenderManager()->GetCurrentCamera();
        const Rectf rect = camera != nullptr
                               ? camera->GetScreenViewportRect()
                               : Rectf{0.0f, 0.0f, float(dest->GetGLWidth()), float(dest->GetGLHeight())};
        const GfxRect pixels = FlipRectForDevice(RoundRectToPixels(rect));
        RenderTexture::GrabPixels(dest, pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    if (Orvel::Material* material = GetBlitCopyMaterial())
        Blit(source, dest, material, -1, true, -1, Vector2f{1.0f, 1.0f}, Vector2f{0.0f, 0.0f});
}

Orvel::Material* GetBlitCopyMaterial()
{
    // Checked by class: the kept ID may name another object once the material is gone.
    if (Object* kept = DereferenceInstanceIDOfClass(s_BlitCopyMaterialID, Orvel::Material::kClassID))
        return static_cast<Orvel::Material*>(kept);
    ScriptMapper* mapper = GetScriptMapperIfExists();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    // A missing mapper and a missing shader end the same way: an error and null, with the next
    // call trying again.
    if (shader == nullptr)
    {
        ORVEL_LOG_ERROR("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    // The static's initializer runs once, so the callback is registered a single time however
    // often the material is made again.
    static const bool registered = []
    {
        GetCallbackRegistry().beforeDestroyRemainingObjects.Register(&ForgetBlitCopyMaterial);
        return true;
    }();
    (void)registered;
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, kBuiltinHideFlags);
    s_BlitCopyMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
