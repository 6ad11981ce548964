#pragma once

#include <cstdint>

namespace Orvel
{
class Material;
}
namespace Vesperine
{
class Pass;
}
struct TexelGroupMap;

// Draws a GI system's renderers with their materials' meta passes into its
// lightmap UV space and reads the image back: albedo (output 0) or emission
// (output 1). With post-processing on, the image is dilated into the empty
// texels around its charts (within each texel group when a map is given) and
// halved downsampleCount times, so the destination receives
// (width >> d) x (height >> d) texels of R, G, B, A bytes; with it off,
// width x height texels as read back. Main thread (graphics device).

// One renderer of a system: its instance ID and its scale-offset in the
// system's GI lightmap (scale x, scale y, offset x, offset y); the chunk
// scale-offset is for terrain and always (1, 1, 0, 0) here.
struct GIRendererRecord
{
    int32_t instanceID = 0;
    float lightmapST[4] = {1, 1, 0, 0};
    float chunkST[4] = {1, 1, 0, 0};
};
static_assert(sizeof(GIRendererRecord) == 36);

// Meta flags: which output, which emitters, which UV set.
enum GIMetaFlags : int32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaFirstUVSet = 8,
};

// Material emission bits (Material::GetLightmapFlags).
enum GIMaterialEmissionFlags : int32_t
{
    kGIEmitsRealtime = 1,
    kGIEmitsBaked = 2,
    kGIEmissionBlack = 4,
};

// False (and the error "Error: Global Illumination requires a graphics device
// to render albedo.") without a usable device; false, with nothing read back,
// when either side is 0 or less, the destination is null, or no temporary
// render texture of that size can be bound. A slot without a meta pass (nor
// a default material with one) prints a console line and is skipped.
bool RenderGIAlbedo(int32_t width, int32_t height, const GIRendererRecord* records, int32_t recordCount,
                    uint8_t* destination, int32_t downsampleCount, int32_t dilationPasses, int32_t metaFlags,
                    bool postProcess, const TexelGroupMap* texelGroups);
bool RenderGIEmission(int32_t width, int32_t height, const GIRendererRecord* records, int32_t recordCount,
                      uint8_t* destination, int32_t downsampleCount, int32_t dilationPasses,
                      int32_t metaFlags, bool postProcess, const TexelGroupMap* texelGroups);

// One system's albedo (meta flags kGIMetaAlbedo) and, unless
// emissionDestination is null, its emission (emissionFlags), post-processed:
// the draws and read-backs of RenderGIAlbedo followed by RenderGIEmission's,
// and the same results. The albedo image is post-processed on a worker of the
// engine's job queue (on this thread without one) while the emission is
// drawn and read back. False when either fails (the other destination may
// have been written).
bool RenderGIAlbedoAndEmission(int32_t width, int32_t height, const GIRendererRecord* records,
                               int32_t recordCount, uint8_t* albedoDestination, uint8_t* emissionDestination,
                               int32_t emissionFlags, int32_t downsampleCount, int32_t dilationPasses,
                               const TexelGroupMap* texelGroups);

// Sets the device's built-in "orvel_LightmapST" and "orvel_DynamicLightmapST"
// both to one scale-offset, the lightmap rectangle a renderer draws into.
void SetGILightmapScaleOffsets(float scaleX, float scaleY, float offsetX, float offsetY);

// The material's meta pass (the last pass of light mode "META" in its
// shader's active subshader; the error shader's when it has none): false and
// index -1 when there is none.
bool FindMetaPass(const Orvel::Material* material, Vesperine::Pass*& pass, int32_t& passIndex);
int32_t GetMetaPassIndex(const Orvel::Material* material);
