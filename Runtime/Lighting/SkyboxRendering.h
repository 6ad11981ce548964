#pragma once

#include <cstdint>
#include <vector>

class Camera;
class GfxDevice;
struct Vector3f;
namespace Orvel
{
class Material;
}

// The skybox drawn around a camera: a unit cube of six textured faces (one
// shader pass per face) or a subdivided unit sphere (every usable pass),
// placed at the camera, scaled out towards its far plane and projected with
// the far plane at infinity, lit by the render settings' sun. Both meshes are
// built on first use and kept in device vertex buffers until
// ReleaseSkyboxMeshes. Main thread, inside camera rendering.

// Draws material as the camera's skybox; nothing for a null material. The
// device's view, world and projection matrices are as they were afterwards.
void RenderSkyboxMaterial(Orvel::Material* material, const Camera& camera);
// The sun's direction and colour for the skybox draw, no other light, and
// zero ambient harmonics.
void SetupSkyboxLighting(GfxDevice& device);
// One cube face (0..5) with the pass of the same number; special passes are skipped.
void DrawSkyboxCubeFace(Orvel::Material& material, int32_t face);
// The sphere once per usable pass of the material's shader.
void DrawSkyboxSphere(Orvel::Material& material);
// Deletes both vertex buffers (engine shutdown); they are rebuilt on next use.
void ReleaseSkyboxMeshes();

// The sphere's triangle list, three positions a triangle, all of unit length.
std::vector<Vector3f> BuildSkyboxSphereTriangles();
