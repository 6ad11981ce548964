/*
 * Captures the environment light into six square faces of float texels and hands them to the
 * lighting update manager when the environment fingerprint changes. UpdateEnvironment compares the
 * fingerprint with the last one, sizes the buffer and calls CaptureGIEnvironment, which renders
 * the skybox or fills the faces from the ambient colours. Rendered and trilight faces pass through
 * StoreEnvironmentFace, which applies the intensity and converts to linear; the flat fill writes
 * linear colours directly. The buffer is laid out face after face, row after row, with four floats
 * per texel.
 */
#include "Runtime/GI/Enlighten/GIEnvironmentUpdate.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIEnvironment.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxRendering.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kFaceCount = 6;
constexpr int32_t kTexelBytes = 4 * sizeof(float);
// The render-texture format of half floats.
constexpr int32_t kHalfColorFormat = 2;

// NaN and infinity become 0, so that one bad shader result cannot spread through the lighting
// computed from these texels.
float FiniteOrBlack(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

uint8_t ToByte(float value)
{
    // The finite test must come before the clamp, because NaN would pass through it and has no
    // defined conversion to an integer. Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Infinity
    // becomes 0 and not 255.
    return uint8_t(std::clamp(FiniteOrBlack(value), 0.0f, 1.0f) * 255.0f + 0.5f);
}

void StoreTexel(float* texel, float r, float g, float b)
{
    texel[0] = FiniteOrBlack(r);
    texel[1] = FiniteOrBlack(g);
    texel[2] = FiniteOrBlack(b);
    texel[3] = 1.0f;
}

void FillFlat(int32_t resolution, float* buffer, const ColorRGBAf& color)
{
    const int32_t texels = resolution * resolution * kFaceCount;
    for (int32_t i = 0; i < texels; ++i)
        StoreTexel(buffer + i * 4, color.r, color.g, color.b);
}

// Each face as an 8-bit image of its colour, stored the way a rendered face is.
void FillTrilight(int32_t resolution, float* buffer)
{
    const ColorRGBAf sky = GetScaledAmbientSkyColor();
    const ColorRGBAf equator = GetScaledAmbientEquatorColor();
    const ColorRGBAf ground = GetScaledAmbientGroundColor();
    // Face 2 looks up and face 3 looks down, so they take the sky and ground colours; the four
    // side faces share the equator colour. This order must match kFaces.
    const ColorRGBAf* faces[kFaceCount] = {&equator, &equator, &sky, &ground, &equator, &equator};
    std::vector<uint8_t> pixels(size_t(resolution) * resolution * 4);
    const ImageRef image(resolution, resolution, resolution * 4, kTexFormatARGB32, pixels.data());
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const ColorRGBAf& color = *faces[face];
        // Alpha comes first in this format, which is why StoreEnvironmentFace reads colour from
        // byte 1 on. Going through bytes limits a scaled colour to 1: 0.8 at intensity 2 is 1.6
        // and is stored as 255.
        const uint8_t argb[4] = {ToByte(color.a), ToByte(color.r), ToByte(color.g), ToByte(color.b)};
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::memcpy(&pixels[i], argb, 4);
        // The intensity passed is 1 because the scaled ambient colours already contain it.
        StoreEnvironmentFace(buffer, 1.0f, image, face);
    }
}

// The capture faces' view bases (the rows of the view matrix) and the cube face of the skybox each draws.
struct CaptureFace
{
    Vector3f axes[3];
    int32_t skyboxFace;
};
// The faces look along +x, -x, +y, -y, +z and -z. The view looks down its negative z axis, so the
// third row is the opposite of the look direction: face 2 has (0, -1, 0) there and looks up. The
// last number is the skybox's own face index, which follows a different order; face 0 draws skybox
// face 2.
const CaptureFace kFaces[kFaceCount] = {
    {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, 2}, {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, 3},
    {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, 4},   {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, 5},
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, 0},  {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, 1},
};

// Fills only the rotation part. The translation stays zero, which puts the capture at the origin.
Matrix4x4f FaceViewMatrix(int32_t face)
{
    Matrix4x4f view;
    view.SetIdentity();
    for (int32_t row = 0; row < 3; ++row)
    {
        view.Get(row, 0) = kFaces[face].axes[row].x;
        view.Get(row, 1) = kFaces[face].axes[row].y;
        view.Get(row, 2) = kFaces[face].axes[row].z;
    }
    return view;
}
} // namespace

// The zero hash means that real-time GI has no environment to capture. Apart from a zero ambient
// intensity, this is the case when there are no lightmap settings, when real-time lightmaps are
// off or when the environment lighting mode is not 0.
Hash128 GetGIEnvironmentHash()
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr || !settings->m_GISettings.m_EnableRealtimeLightmaps ||
        settings->m_GISettings.m_EnvironmentLightingMode != 0)
        return Hash128();
    return ComputeGIEnvironmentHash();
}

// The image width is taken as the side of a face, so it must equal the resolution the buffer was
// sized for. Images that are empty or in another format are ignored and leave the buffer as it
// was.
void StoreEnvironmentFace(float* buffer, float intensity, const ImageRef& image, int32_t face)
{
    if (buffer == nullptr || image.IsEmpty() ||
        (image.format != kTexFormatARGB32 && image.format != kTexFormatARGBFloat))
        return;
    const int32_t side = image.width;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    for (int32_t y = 0; y < std::min(side, image.height); ++y)
    {
        const uint8_t* row = image.GetRow(y);
        for (int32_t x = 0; x < side; ++x)
        {
            // With side 4, face 2, row 1 and column 3 this is texel 32 + 4 + 3 = 39, which starts
            // at float 156.
            float* texel = buffer + ((int64_t(face) * side * side) + int64_t(y) * side + x) * 4;
            float rgb[3];
            if (image.format == kTexFormatARGB32)
            {
                // The intensity is applied before the conversion, so it scales the gamma value:
                // byte 255 at intensity 0.5 becomes about 0.21 in linear space, not 0.5.
                for (int32_t c = 0; c < 3; ++c)
                    rgb[c] = GammaToLinearSpace(intensity / 255.0f * float(row[x * 4 + 1 + c]));
            }
            else
            {
                float argb[4];
                // Copied out because the row is a byte pointer, which must not simply be read as
                // floats.
                std::memcpy(argb, row + x * kTexelBytes, kTexelBytes);
                // A linear read-back is scaled in gamma space, as a gamma one is.
                for (int32_t c = 0; c < 3; ++c)
                {
                    const float value = linear ? LinearToGammaSpace(argb[1 + c]) : argb[1 + c];
                    rgb[c] = GammaToLinearSpace(intensity * value);
                }
            }
            StoreTexel(texel, rgb[0], rgb[1], rgb[2]);
        }
    }
}

namespace
{
// Draws the skybox into an n x n target once per face and stores each face
// read back, scaled by the ambient intensity.
bool RenderSkyEnvironment(Orvel::Material& sky, float intensity, int32_t resolution, float* buffer)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderTextures)
        return false;
    GfxDevice& device = GetGfxDevice();
    // The capture can run inside a frame or outside one. It ends only a frame it has begun itself,
    // and the early exits below must do the same.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    RenderBufferManager* pool = GetRenderBufferManager();
    const bool half = caps.supportsRenderTextureFormat[kHalfColorFormat];
    RenderTexture* target = nullptr;
    // A half-float target keeps sky values above 1 and is read back as floats. If there is none,
    // the 8-bit target below is used and the read-back format changes with it.
    if (pool != nullptr && half)
        target = pool->GetTempBuffer(resolution, resolution, 1, kHalfColorFormat, 0, 0, 1);
    int32_t imageFormat = kTexFormatARGBFloat;
    if (pool != nullptr && target == nullptr)
    {
        target = pool->GetTempBuffer(resolution, resolution, 1, 0, 0, 0, 1);
        imageFormat = kTexFormatARGB32;
    }
    // Also reached when there is no buffer pool, so the pool is known to exist from here on.
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    RenderManager* renderManager = GetRenderManager();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    // Everything the capture changes is saved before the first change, since the caller may be in
    // the middle of its own rendering.
    RenderTexture* previousTarget = RenderTexture::GetActive();
    const GfxRect viewport = device.GetViewport();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const int32_t texelBytes = imageFormat == kTexFormatARGBFloat ? kTexelBytes : 4;
    std::vector<uint8_t> pixels(size_t(resolution) * resolution * texelBytes);
    ImageReference image(imageFormat, resolution, resolution, resolution * texelBytes, pixels.data());

    RenderTexture::SetActive(target);
    device.SetUserBackfaceMode(true);
    Matrix4x4f perspective;
    // Six views of 90 degrees with a square aspect cover every direction exactly once, without
    // gaps or overlap.
    perspective.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(perspective);
    const Vector3f sun = GetGISunDirection();
    SetupSkyboxLighting(device);
    // Set after SetupSkyboxLighting so that these values are the ones in force for the draws. The
    // zero fourth component marks a direction instead of a position. It is the same direction that
    // goes into the skybox fingerprint.
    SetBuiltinVectorByName("_WorldSpaceLightPos0", Vector4f{sun.x, sun.y, sun.z, 0});
    SetBuiltinVectorByName("_LightColor0", Vector4f{0, 0, 0, 0});
    // A material with six passes is drawn as a skybox cube with one pass per face; any other goes
    // onto a sphere.
    const bool cube = sky.GetPassCount() == 6;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        device.SetViewMatrix(FaceViewMatrix(face));
        // Set again for each face, so that no face depends on the matrix left by the draw before
        // it.
        device.SetWorldMatrix(identity);
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        if (cube)
            DrawSkyboxCubeFace(sky, kFaces[face].skyboxFace);
        else
            DrawSkyboxSphere(sky);
        // A face the device cannot read back is stored black, not as the face before.
        std::fill(pixels.begin(), pixels.end(), uint8_t(0));
        device.ReadbackImage(image, 0, 0, resolution, resolution, 0, 0);
        StoreEnvironmentFace(buffer, intensity, image, face);
    }

    device.SetUserBackfaceMode(false);
    RenderTexture::SetActive(previousTarget);
    device.SetViewport(viewport);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    if (renderManager != nullptr)
        renderManager->SetCurrentCamera(camera);
    pool->ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    return true;
}
} // namespace

// The buffer must hold 6 * resolution * resolution * 4 floats. A false result means that the
// texels must not be used.
bool CaptureGIEnvironment(int32_t resolution, float* buffer)
{
    const RenderSettings* settings = GetRenderSettingsIfExists();
    if (buffer == nullptr || resolution <= 0)
        return false;
    // Without settings the mode is 3, which leads to the flat fill and keeps the skybox branch
    // from dereferencing null.
    const int32_t mode = settings != nullptr ? settings->m_AmbientMode : 3;
    if (mode == 0)
        if (auto* sky = dynamic_cast<Orvel::Material*>(FindObjectByInstanceID(settings->m_SkyboxMaterial)))
            return RenderSkyEnvironment(*sky, settings->m_AmbientIntensity, resolution, buffer);
    if (mode == 1)
        FillTrilight(resolution, buffer);
    else
        FillFlat(resolution, buffer, GetLinearAmbientSkyColor());
    return true;
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = GetGIEnvironmentHash();
    // Without an update manager the last hash is left as it is, so the change is still noticed
    // once there is one.
    if (hash == m_LastEnvironmentHash || m_UpdateManager == nullptr)
        return;
    const lkit::GeoGuid environment = GIGuidFromHash(m_EnvironmentGuid);
    if (hash != Hash128())
    {
        // In bytes: a resolution of 16 needs 16 * 16 * 6 * 16 = 24576. The buffer is kept between
        // updates and replaced only when this size changes.
        const int32_t size = m_EnvironmentResolution * m_EnvironmentResolution * kFaceCount * kTexelBytes;
        if (size != m_EnvironmentBufferSize)
        {
            if (m_EnvironmentBuffer != nullptr)
                ORVEL_FREE(kMemGI, m_EnvironmentBuffer);
            m_EnvironmentBuffer = static_cast<float*>(ORVEL_MALLOC_ALIGNED(kMemGI, size_t(size), 16));
            // A failed allocation records size 0, so the next update tries again. The null buffer
            // makes the capture below return false.
            m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? size : 0;
        }
        if (CaptureGIEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer))
        {
            lkit::UpdateEnvironmentInfo info;
            info.m_Guid = environment;
            info.m_Texels = m_EnvironmentBuffer;
            info.m_Resolution = m_EnvironmentResolution;
            m_UpdateManager->EnqueueUpdateEnvironment(info);
        }
        else
            m_UpdateManager->EnqueueMarkEnvironmentUsersChanged(environment);
    }
    else
        m_UpdateManager->EnqueueMarkEnvironmentUsersChanged(environment);
    m_UpdateManager->EnqueueMarkEverythingChanged();
    // Stored after a failed capture too, so the work is not repeated every frame but waits for the
    // next change of the environment.
    m_LastEnvironmentHash = hash;
    ++m_EnvironmentUpdateCount;
}
