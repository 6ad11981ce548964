/*
 * Draws a skybox material around the camera, either as a cube with one pass per face or as a
 * finely divided sphere. RenderSkyboxMaterial saves the device matrices, sets its own matrices and
 * the sun's lighting, then picks the mesh by the material's pass count. Vertex buffers are built
 * on first use and cached in s_Meshes for one device, identified by its serial.
 * ReleaseSkyboxMeshes deletes them, and a later draw builds them again.
 */
#include "Runtime/Lighting/SkyboxRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Position at byte 0, colour at 12 and texture coordinates at 16 must match the offsets in
// SkyboxVertexFormat. The size assertion guards the stride passed to the draw.
struct CubeVertex
{
    Vector3f position;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(CubeVertex) == 24);

// Shares its first two fields with CubeVertex but carries a three-component coordinate, which is
// why the vertex format takes the dimension as a parameter.
struct SphereVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f uvw;
};
static_assert(sizeof(SphereVertex) == 28);

// Top left, top right, bottom right, bottom left of each face.
constexpr float kFaceCorners[6][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
};
constexpr float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// Cuts each four-cornered face into the triangles 0, 1, 2 and 0, 2, 3, which share a diagonal and
// the same winding.
constexpr int32_t kFaceCornerOrder[6] = {0, 1, 2, 0, 2, 3};

// The buffers live as long as the device that made them; a new device
// (tests, a device reset) gets new ones.
struct SkyboxMeshes
{
    uint64_t deviceSerial = 0;
    GfxBuffer* cube = nullptr;
    GfxBuffer* sphere = nullptr;
    uint32_t sphereVertexCount = 0;
};
SkyboxMeshes s_Meshes;

// Returns null when the device cannot create the buffer. The callers then cache null, so the next
// draw tries again.
GfxBuffer* UploadVertices(GfxDevice& device, const void* data, size_t bytes)
{
    GfxBuffer* buffer = device.CreateVertexBuffer();
    if (buffer != nullptr)
        device.UpdateBuffer(buffer, 0, 0, uint32_t(bytes), data, 0);
    return buffer;
}

SkyboxMeshes& MeshesOf(GfxDevice& device)
{
    // On a change of device the old pointers are dropped without being deleted, because they
    // belong to another device. Go through this function before reading s_Meshes for a draw.
    if (s_Meshes.deviceSerial != device.GetSerial())
        s_Meshes = SkyboxMeshes{device.GetSerial()};
    return s_Meshes;
}

GfxBuffer* GetCubeBuffer(GfxDevice& device)
{
    SkyboxMeshes& meshes = MeshesOf(device);
    if (meshes.cube != nullptr)
        return meshes.cube;
    CubeVertex vertices[36];
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t i = 0; i < 6; ++i)
        {
            const int32_t corner = kFaceCornerOrder[i];
            const float* p = kFaceCorners[face][corner];
            // Face f fills vertices f * 6 to f * 6 + 5, and DrawSkyboxCubeFace relies on that:
            // face 2 starts at vertex 12.
            vertices[face * 6 + i] = {{p[0], p[1], p[2]}, kWhite, kCornerUV[corner][0], kCornerUV[corner][1]};
        }
    meshes.cube = UploadVertices(device, vertices, sizeof(vertices));
    return meshes.cube;
}

GfxBuffer* GetSphereBuffer(GfxDevice& device, uint32_t& vertexCount)
{
    SkyboxMeshes& meshes = MeshesOf(device);
    if (meshes.sphere == nullptr)
    {
        std::vector<SphereVertex> vertices;
        for (const Vector3f& p : BuildSkyboxSphereTriangles())
            vertices.push_back({p, kWhite, p});
        meshes.sphere = UploadVertices(device, vertices.data(), vertices.size() * sizeof(SphereVertex));
        // The count is cached with the buffer, so later calls can return it without building the
        // triangles again; a failed upload leaves it at 0.
        meshes.sphereVertexCount = meshes.sphere != nullptr ? uint32_t(vertices.size()) : 0;
    }
    vertexCount = meshes.sphereVertexCount;
    return meshes.sphere;
}

// Position, colour and one texture coordinate of dimension uvDimension, all in stream 0.
MeshVertexFormat& SkyboxVertexFormat(uint8_t uvDimension)
{
    VertexChannelsLayout layout;
    layout.channels[kVertexChannelPosition] = {0, 0, kChannelFormatFloat32, 3};
    layout.channels[kVertexChannelColor] = {0, 12, kChannelFormatUNorm8, 4};
    layout.channels[kVertexChannelTexCoord0] = {0, 16, kChannelFormatFloat32, uvDimension};
    return *GetMeshVertexFormatManager().GetFormat(layout);
}

void DrawVertices(GfxDevice& device, GfxBuffer* buffer, uint32_t stride, uint32_t first, uint32_t count,
                  uint8_t uvDimension, const ChannelAssigns& channels)
{
    VertexDeclaration* declaration =
        SkyboxVertexFormat(uvDimension).GetVertexDeclaration(device, channels.GetTargetMask());
    const GfxVertexStream stream{buffer, stride};
    DrawBuffersRange range;
    range.firstVertex = first;
    range.vertexCount = count;
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &channels);
}

const ChannelAssigns* SetSkyboxPass(Orvel::Material& material, int32_t passIndex,
                                    const Vesperine::SubShader& subShader)
{
    // The index is not checked here; both callers keep it below the subshader's pass count. A null
    // result, for a pass of another type or from the material itself, means that nothing is drawn.
    Vesperine::Pass* pass = subShader.GetPass(passIndex);
    if (pass->type != Vesperine::kPassNormal)
        return nullptr;
    return material.SetPassWithShader(pass, GetGlobalPassContext(), material.GetShader(), passIndex);
}

// The projection with its far plane at infinity: depth stays below 1 however far the mesh lies.
void PushFarPlaneToInfinity(Matrix4x4f& projection, float nearPlane)
{
    // A point at distance d in front of the camera gets depth 0.999999 - 1.999999 * near / d. That
    // is -1 at the near plane and approaches 0.999999 far away, so the sky is never clipped by the
    // far plane. The x and y terms of the projection are untouched.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
}

void SetSkyboxMatrices(GfxDevice& device, const Camera& camera)
{
    // With near 0.3 and far 1000 the planes become 0.003 and 10000, and the unit mesh is scaled to
    // 10000.
    const float nearPlane = camera.GetNear() * 0.01f;
    const float farPlane = camera.GetFar() * 10.0f;
    Matrix4x4f projection;
    // An orthographic camera keeps the default matrix at this point; the -1 written into its last
    // row below then makes the sky's projection a perspective one.
    if (!camera.GetOrthographic())
        projection = camera.IsProjectionAutomatic() ? camera.GetImplicitProjection(nearPlane, farPlane)
                                                    : camera.GetProjectionMatrix();
    PushFarPlaneToInfinity(projection, nearPlane);
    Matrix4x4f world;
    world.SetScale(Vector3f(farPlane, farPlane, farPlane));
    // Centring the mesh on the camera cancels the camera's movement, so the sky turns with the
    // view but does not shift. The view matrix is not set here, so the device must already hold
    // the camera's.
    const Vector3f position = camera.GetPosition();
    world.Get(0, 3) = position.x;
    world.Get(1, 3) = position.y;
    world.Get(2, 3) = position.z;
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
}

Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    // Normalizing pushes the midpoint from the chord out to the unit sphere; without it,
    // subdividing would only add flat triangles.
    return Normalize((a + b) * 0.5f);
}

void Subdivide(std::vector<Vector3f>& triangles)
{
    std::vector<Vector3f> out;
    out.reserve(triangles.size() * 4);
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        const Vector3f a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const Vector3f ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
        // Three corner triangles and the middle one, all in the winding of the parent, so face
        // orientation survives each round.
        out.insert(out.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
    }
    triangles.swap(out);
}

// Splits the triangles near the equator once more along their two long
// edges, where the sphere's curvature across latitude shows most.
void RefineNearEquator(std::vector<Vector3f>& triangles, float threshold)
{
    std::vector<Vector3f> out;
    out.reserve(triangles.size() * 3);
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        const Vector3f v[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
        // One corner beyond the threshold is enough to keep the triangle whole; only those
        // entirely inside the band are split.
        if (std::fabs(v[0].y) > threshold || std::fabs(v[1].y) > threshold || std::fabs(v[2].y) > threshold)
        {
            out.insert(out.end(), {v[0], v[1], v[2]});
            continue;
        }
        // The base is the edge whose ends differ least in height; the apex is opposite.
        int32_t apex = 0;
        // Corner k is opposite the edge between k + 1 and k + 2, modulo 3. Heights 0.1, 0.3, 0.1
        // give differences of 0.2, 0 and 0.2, so corner 1 becomes the apex. On a tie the lower
        // index wins.
        float smallest = std::fabs(v[1].y - v[2].y);
        for (int32_t k = 1; k < 3; ++k)
        {
            const float difference = std::fabs(v[(k + 1) % 3].y - v[(k + 2) % 3].y);
            if (difference < smallest)
            {
                smallest = difference;
                apex = k;
            }
        }
        // Stepping cyclically from the apex preserves the winding, which the three output
        // triangles depend on.
        const Vector3f top = v[apex], b1 = v[(apex + 1) % 3], b2 = v[(apex + 2) % 3];
        const Vector3f m1 = Midpoint(top, b1), m2 = Midpoint(top, b2);
        out.insert(out.end(), {top, m1, m2});
        // The quad m1, b1, b2, m2 cut along its shorter diagonal.
        if (SqrMagnitude(m1 - b2) <= SqrMagnitude(m2 - b1))
            out.insert(out.end(), {m1, b1, b2, m1, b2, m2});
        else
            out.insert(out.end(), {m1, b1, m2, m2, b1, b2});
    }
    triangles.swap(out);
}
} // namespace

std::vector<Vector3f> BuildSkyboxSphereTriangles()
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    // An octahedron of eight triangles; three rounds of four-way subdivision turn them into 8 * 64
    // = 512.
    std::vector<Vector3f> triangles = {py, nz, px, py, px, pz, py, pz, nx, py, nx, nz,
                                       ny, px, nz, ny, pz, px, ny, nx, pz, ny, nz, nx};
    for (int32_t i = 0; i < 3; ++i)
        Subdivide(triangles);
    // The wide band is refined first and the narrow one second, so triangles within 0.25 of the
    // equator are split in both rounds.
    RefineNearEquator(triangles, 0.5f);
    RefineNearEquator(triangles, 0.25f);
    return triangles;
}

void SetupSkyboxLighting(GfxDevice& device)
{
    (void)device;
    // The no-light state first: it zeroes "_LightColor0", which the sun sets next.
    SetupNoLights(GetGlobalPassContext());
    const RenderSettings* settings = GetRenderSettingsIfExists();
    const Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    // Without a sun the shader still gets a defined direction, along negative z, and a black
    // colour.
    Vector4f direction{0, 0, -1, 0};
    Vector4f color{0, 0, 0, 0};
    if (sun != nullptr)
    {
        const SharedLightData& light = sun->GetLightData();
        // The shader wants the direction towards the sun, so the light's backward axis is used: a
        // sun shining straight down gives (0, 1, 0). The w of 0 marks a direction.
        const Vector3f toward = Normalize(light.localToWorld.MultiplyVector3(Vector3f(0, 0, -1)));
        direction = Vector4f{toward.x, toward.y, toward.z, 0};
        // This is the vertex record's colour, which already includes intensity and follows the
        // active colour space. It is only as fresh as the light's last Precalc or
        // UpdateVertexLightRecord.
        const ColorRGBAf& c = light.vertexLight.color;
        color = Vector4f{c.r, c.g, c.b, c.a};
    }
    SetBuiltinVectorByName("_WorldSpaceLightPos0", direction);
    SetBuiltinVectorByName("_LightColor0", color);
    // Zeroes the ambient probe terms so that values set for earlier objects do not tint the sky.
    for (const char* name :
         {"orvel_SHAr", "orvel_SHAg", "orvel_SHAb", "orvel_SHBr", "orvel_SHBg", "orvel_SHBb", "orvel_SHC"})
        SetBuiltinVectorByName(name, Vector4f{0, 0, 0, 0});
}

void DrawSkyboxCubeFace(Orvel::Material& material, int32_t face)
{
    Shader* shader = material.GetShader();
    // The face number doubles as the pass index, so it has to be valid both for the cube and,
    // below, for the active subshader.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr || face < 0 || face >= 6)
        return;
    const Vesperine::SubShader& subShader = shader->GetRuntimeShader()->GetActiveSubShader();
    if (face >= subShader.GetPassCount())
        return;
    GfxDevice& device = GetGfxDevice();
    GfxBuffer* cube = GetCubeBuffer(device);
    if (cube == nullptr)
        return;
    if (const ChannelAssigns* channels = SetSkyboxPass(material, face, subShader))
        DrawVertices(device, cube, sizeof(CubeVertex), uint32_t(face) * 6, 6, 2, *channels);
}

void DrawSkyboxSphere(Orvel::Material& material)
{
    Shader* shader = material.GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    uint32_t vertexCount = 0;
    GfxBuffer* sphere = GetSphereBuffer(device, vertexCount);
    if (sphere == nullptr)
        return;
    const Vesperine::SubShader& subShader = shader->GetRuntimeShader()->GetActiveSubShader();
    for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
    {
        const int32_t mode = subShader.GetPass(p)->lightMode;
        // Passes with any other light mode are skipped. Each accepted pass draws the whole sphere,
        // so several of them layer over one another.
        if (mode != kLightModeAlways && mode != kLightModeVertex && mode != kLightModeForwardBase)
            continue;
        if (const ChannelAssigns* channels = SetSkyboxPass(material, p, subShader))
            DrawVertices(device, sphere, sizeof(SphereVertex), 0, vertexCount, 3, *channels);
    }
}

void RenderSkyboxMaterial(Orvel::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Every matrix comes back, so what is drawn after the skybox keeps the camera's projection.
    DeviceMatricesState saved(device);
    // Matrices and lighting are set before any pass, and all faces or sphere passes then share
    // them.
    SetSkyboxMatrices(device, camera);
    SetupSkyboxLighting(device);
    // Exactly six passes are taken as one per cube face; any other count draws the sphere.
    if (material->GetPassCount() == 6)
        for (int32_t face = 0; face < 6; ++face)
            DrawSkyboxCubeFace(*material, face);
    else
        DrawSkyboxSphere(*material);
}

void ReleaseSkyboxMeshes()
{
    // Buffers are deleted only on the device that made them. With no device, or a different one,
    // the pointers are just forgotten.
    if (HasGfxDevice() && s_Meshes.deviceSerial == GetGfxDevice().GetSerial())
    {
        GfxDevice& device = GetGfxDevice();
        if (s_Meshes.cube != nullptr)
            device.DeleteBuffer(s_Meshes.cube);
        if (s_Meshes.sphere != nullptr)
            device.DeleteBuffer(s_Meshes.sphere);
    }
    // Clearing the cache makes a second call harmless and lets the next draw rebuild the meshes.
    s_Meshes = SkyboxMeshes{};
}
