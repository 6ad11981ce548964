#pragma once

#include <cstdint>

class Camera;
class GfxDevice;
class RenderTexture;
class Texture;
namespace Orvel
{
class Material;
}

// Cube textures drawn by cameras and filtered on the device: a camera
// rendered into the six faces (a 90-degree square view per face), two cubes
// blended, and a cube's blurred mip chain for rough reflections. The filters
// draw one full-screen quad per face and level with "Hidden/CubeBlend",
// "Hidden/CubeCopy" and "Hidden/CubeBlur". Main thread.

// Renders the faces in faceMask (bit i: face i, +x -x +y -y +z -z) into a
// readable ARGB32 or RGB24 cubemap or a cube render texture. False (logged
// with the camera) for any other texture or a device without cube render
// targets; otherwise the camera, the device state and the render state are
// as before when it returns, even for mask 0.
bool RenderToCubemap(Camera& camera, Texture* texture, uint32_t faceMask);

// Every face of every level of destination drawn blending a and b by t
// (clamped to 0..1); false only without the blend shader.
bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* destination, float t);

// One step of building the blurred chain of source (S) through destination
// (D) from level firstLevel to lastLevel over the faces of faceMask; flag
// bit 0 skips the copy of the level below the first. 1 when the chain is
// complete, 0 when more steps are needed, -1 without both textures or both
// shaders. With S = D nothing is copied between the two.
int32_t ConvolveCubemap(RenderTexture* source, RenderTexture* destination, uint32_t flags, uint32_t faceMask,
                        int32_t firstLevel, int32_t lastLevel, bool finish);

// One full-screen quad at depth into (target, mip, face) with pass 0 of the
// material, its texture coordinates the face's corner directions.
void CubeFaceDraw(GfxDevice& device, Orvel::Material& material, RenderTexture* target, int32_t mip,
                  int32_t face, float depth);

// The filters' materials; made from their shaders at first use. Tests install
// their own (null puts back the lookup).
enum CubemapFilter : int32_t
{
    kCubemapFilterBlend = 0,
    kCubemapFilterCopy = 1,
    kCubemapFilterBlur = 2,
};
void SetCubemapFilterMaterial(CubemapFilter filter, Orvel::Material* material);
