#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <vector>

class RenderTexture;
class Texture;
struct RenderSurfaceBase;
namespace Orvel
{
class Component;
class Material;
} // namespace Orvel

// Draws source into destination (null: the back buffer) for the filter's component.
using ImageFilterFunction = void (*)(Orvel::Component* component, RenderTexture* source,
                                     RenderTexture* destination);

// A camera's post-processing step: the component that owns it (its identity
// for ordering and removal) and the function that runs it.
struct ImageFilter
{
    Orvel::Component* component = nullptr;
    ImageFilterFunction render = nullptr;
    // Takes high-dynamic-range input to low-dynamic-range output.
    bool transformsToLDR = false;
    // Runs right after the opaque queues instead of at the end of the camera.
    bool afterOpaque = false;
};

// One camera's image filters: those after the opaque queues and the final
// ones, each list in the order of the components on their game objects
// (equal positions in registration order), and the temporary targets one
// render of the camera draws through. Prepare takes both targets from the
// temporary pool; the final chain gives them back. A chain runs each
// filter's output into the next one's input, the last writing the chain's
// final target. Filters may register, unregister or render another camera
// while a chain runs. Main thread.
class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    void AddImageFilter(const ImageFilter& filter);
    // Removes every entry of the filter's component and function from both lists.
    void RemoveImageFilter(const ImageFilter& filter);

    const std::vector<ImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_Final; }
    bool IsEmpty() const { return m_AfterOpaque.empty() && m_Final.empty(); }

    // Before a camera renders: the temporary targets (first with depth, second
    // without) of the current camera's size, when there are filters or the
    // camera is forced through a render texture. Without render-texture
    // support it logs once per process and leaves both null.
    void Prepare(bool forceIntoRenderTexture, bool hdr, int32_t antiAliasing);
    // What the camera renders into (null: no temporary target).
    RenderTexture* GetFirstTarget() const { return m_FirstTarget; }
    // The image after the most recent chain (null: the back buffer).
    RenderTexture* GetLastTarget() const { return m_LastTarget; }
    // The after-opaque chain's source: the first target, none when that chain is empty.
    RenderTexture* GetAfterOpaqueSource() const;
    // The final chain's source: the first target, or the second one when the
    // after-opaque chain wrote there.
    RenderTexture* GetChainSource(bool forceIntoRenderTexture, bool renderedToScreen) const;
    // Runs the after-opaque or the final chain into finalTarget (null: the
    // back buffer). renderedToScreen: the camera drew straight into its target
    // and the caller copied that image into the chain's source. After the
    // final chain the temporary targets are back in the pool.
    void DoRender(RenderTexture* finalTarget, bool forceIntoRenderTexture, bool afterOpaque,
                  bool renderedToScreen, bool hdr);

    // A pooled texture of the current camera's pixel size (24-bit depth or
    // none; the device's default HDR or LDR format), marked stored upside
    // down where the device renders textures so, and named "ImageEffects
    // Temp". Null when the pool refuses.
    static RenderTexture* GetTemporaryTarget(bool withDepth, bool hdr, int32_t antiAliasing);

    // Draws a full-screen quad with material into dest (null: the back
    // buffer), its "_MainTex" set to source with scale and offset. pass -1 draws
    // every pass of the first sub-shader; a pass out of range logs and draws
    // nothing. The target is bound when asked, when the bound one is
    // anti-aliased or random-write targets are bound; else the quad goes to
    // the bound target. The device's matrices are kept.
    static void Blit(Texture* source, RenderTexture* dest, Orvel::Material* material, int32_t pass,
                     bool setRenderTarget, int32_t cubeFace, Vector2f mainTexScale, Vector2f mainTexOffset);
    // A plain copy with the copy material; with no source, grabs the current
    // camera's pixels from the bound target into dest.
    static void CopyToTexture(Texture* source, RenderTexture* dest);
    // The surfaces to draw texture with (created on demand; null: the back
    // buffer). Inside a filter call, the chain's final target of the source's
    // size borrows the source's depth. False when the texture cannot be made.
    static bool GetRenderSurfaces(RenderTexture* texture, RenderSurfaceBase*& color,
                                  RenderSurfaceBase*& depth);
    static void SetRenderTargetForBlit(RenderTexture* texture, uint32_t flags, int32_t cubeFace);

private:
    RenderTexture* ReplaceWithLDRTarget(RenderTexture* texture);
    void ReleaseTarget(RenderTexture*& texture);
    RenderTexture* ChainFinalTarget(RenderTexture* finalTarget, bool forceIntoRenderTexture, bool afterOpaque,
                                    bool renderedToScreen) const;
    void RunFilters(const std::vector<ImageFilter>& filters, RenderTexture*& source,
                    RenderTexture* finalTarget, bool hdr);

    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Final;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_LastTarget = nullptr;
};

// The material plain copies draw with: "Hidden/BlitCopy", made on first use
// and kept until the engine's clean-up. Null (logged each time) while the
// shader is missing.
Orvel::Material* GetBlitCopyMaterial();
