/*
 * Renders a camera into the faces of a cube texture, and blends or blurs cube textures by drawing
 * quads over their faces. RenderToCubemap draws each requested face into a temporary square render
 * texture, with the camera's settings changed for the life of a CameraOverride, and copies the
 * result out. BlendCubemaps and ConvolveCubemap get their materials from FilterMaterial and draw
 * through CubeFaceDraw, which covers one face of one level. The materials are remembered in
 * statics shared by all calls, so each call sets the properties it depends on. ConvolveCubemap can
 * work on part of the levels and faces at a time.
 */
#include "Runtime/Camera/Passes/CubemapRendering.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SavedRenderState.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

using Orvel::Material;

namespace
{
// One step below 1, so successive quads of a FaceDrawer lie at 1 - 1/65536, 1 - 2/65536 and so on.
constexpr float kFirstQuadDepth = 0.99998474f;
constexpr float kQuadDepthStep = 1.0f / 65536.0f;
constexpr int32_t kCubeDimension = 4;
constexpr int32_t kPrimitiveQuads = 2;
constexpr uint32_t kBuiltinHideFlags = 61;

// Rows of the world-to-camera rotation of each face.
constexpr float kFaceRotations[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// The directions at the corners A, B, C, D of each face.
constexpr float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

// Indexed by CubemapFilter, like the two arrays below, so the order must follow that enum.
const char* const kFilterShaders[] = {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"};
// By instance ID: an engine started again in the same process makes them anew.
int32_t s_FilterMaterials[3] = {};
// True while the material came from SetCubemapFilterMaterial; FilterMaterial then builds no
// replacement, even if that material no longer exists.
bool s_FilterInstalled[3] = {};

// Looks the material up by its ID and builds it from the named shader on first need. While the
// mapper or the shader is not there yet nothing is stored, so a later call tries again.
Material* FilterMaterial(CubemapFilter filter)
{
    auto* material =
        static_cast<Material*>(DereferenceInstanceIDOfClass(s_FilterMaterials[filter], Material::kClassID));
    if (material == nullptr && !s_FilterInstalled[filter])
    {
        ScriptMapper* mapper = GetScriptMapperIfExists();
        if (Shader* shader = mapper != nullptr ? mapper->FindShader(kFilterShaders[filter]) : nullptr)
        {
            material = Material::CreateMaterial(shader, kBuiltinHideFlags);
            s_FilterMaterials[filter] = material->GetInstanceID();
        }
    }
    // A material without a shader counts as missing, so callers give up before they draw with it.
    return material != nullptr && material->GetShader() != nullptr ? material : nullptr;
}

FastPropertyName PropertyName(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

void LogCubemapError(const char* message, int32_t instanceID)
{
    LogString(message, 0, "", __LINE__, kLogModeError, instanceID, 0, nullptr);
}

// The texture's problem as the error a render into it logs; null when it can be rendered into.
const char* CubemapTargetProblem(Texture* texture, bool& withCamera)
{
    // Only the unreadable case clears this flag; its error is then logged with instance ID 0
    // instead of the camera's.
    withCamera = true;
    if (auto* cube = dynamic_cast<Cubemap*>(texture))
    {
        if (!cube->IsReadable())
        {
            withCamera = false;
            return "Unable to render to cubemap, make sure it's marked as'Readable'";
        }
        const int32_t format = cube->GetFormat();
        return format == kTexFormatARGB32 || format == kTexFormatRGB24
                   ? nullptr
                   : "Unsupported cubemap format - needs to be ARGB32 or RGB24";
    }
    if (auto* target = dynamic_cast<RenderTexture*>(texture))
        return target->GetDimension() == kCubeDimension ? nullptr : "Render texture must be a cubemap";
    // A null texture ends here too, since both casts give null for it.
    return "A valid Cubemap texture or render texture must be provided";
}

// Builds a rotation followed by the translation that moves the camera's position to the origin.
// For face 0 and position (1, 2, 3) the last column is (3, 2, 1); the world point (2, 2, 3) then
// maps to (0, 0, -1), straight ahead of a camera that looks down negative Z.
Matrix4x4f FaceWorldToCamera(int32_t face, const Vector3f& position)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    const float p[3] = {position.x, position.y, position.z};
    for (int32_t row = 0; row < 3; ++row)
    {
        float translation = 0.0f;
        for (int32_t column = 0; column < 3; ++column)
        {
            matrix.Get(row, column) = kFaceRotations[face][row][column];
            translation -= kFaceRotations[face][row][column] * p[column];
        }
        matrix.Get(row, 3) = translation;
    }
    return matrix;
}

// What a cube render changes on the camera, put back afterwards.
struct CameraOverride
{
    // The initialisers read the camera's current settings before the body changes them, so
    // everything to be put back must be captured there.
    explicit CameraOverride(Camera& camera, RenderTexture* target)
        : camera(camera), path(camera.GetRenderingPath()), fov(camera.GetFov()), aspect(camera.GetAspect()),
          aspectAutomatic(camera.IsAspectAutomatic()), targetTexture(camera.GetTargetTexture())
    {
        // A 90 degree field of view with an aspect of 1 makes each view cover exactly one cube
        // face, so the six meet at their edges without gaps.
        camera.SetFov(90.0f);
        camera.SetTargetTexture(target);
        camera.SetAspect(1.0f);
        // Deferred paths need buffers of the camera's own size: faces render forward.
        if (path > 1)
            camera.SetRenderingPath(1);
    }
    ~CameraOverride()
    {
        camera.SetRenderingPath(path);
        camera.SetFov(fov);
        camera.SetTargetTexture(targetTexture);
        // An automatic aspect is reset, not set to the saved number, which would pin it and stop
        // it from being automatic.
        if (aspectAutomatic)
            camera.ResetAspect();
        else
            camera.SetAspect(aspect);
        // Drops the face matrix that RenderFaces set last.
        camera.ResetWorldToCameraMatrix();
    }
    CameraOverride(const CameraOverride&) = delete;
    CameraOverride& operator=(const CameraOverride&) = delete;

    Camera& camera;
    int32_t path;
    float fov, aspect;
    bool aspectAutomatic;
    RenderTexture* targetTexture;
};

void RenderFaces(Camera& camera, RenderTexture& temporary, Texture& texture, uint32_t faceMask)
{
    auto* cube = dynamic_cast<Cubemap*>(&texture);
    auto* target = dynamic_cast<RenderTexture*>(&texture);
    // RenderToCubemap makes the temporary with this same width and height, so a face is copied
    // texel for texel.
    const int32_t size = texture.GetDataWidth();
    const Vector3f position = camera.GetPosition();
    for (int32_t face = 0; face < 6; ++face)
    {
        if ((faceMask & (1u << face)) == 0)
            continue;
        // Copying a face into a render texture makes that texture active, so the temporary has to
        // be made active again for each face.
        RenderTexture::SetActive(&temporary);
        camera.SetWorldToCameraMatrix(FaceWorldToCamera(face, position));
        CameraCullingOutput results;
        // Each face looks in another direction, so objects are culled anew for each one.
        camera.CullWithReplacement(nullptr, "", results);
        camera.Render(results, 3);
        // A Cubemap takes the pixels from the active temporary, so this must come before another
        // target is made active.
        if (cube != nullptr)
            cube->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        else if (target != nullptr)
        {
            RenderTexture::SetActive(target, 0, face);
            ImageFilters::Blit(&temporary, target, GetBlitCopyMaterial(), -1, true, face,
                               Vector2f{1.0f, 1.0f}, Vector2f{0.0f, 0.0f});
        }
        results.Destroy();
    }
}

bool HasFace(uint32_t faceMask, int32_t face)
{
    return (faceMask & (1u << face)) != 0;
}

// Draws with the copy or blur material from one texture's level into another's,
// each drawn face lowering the depth.
class FaceDrawer
{
public:
    explicit FaceDrawer(GfxDevice& device) : m_Device(device) {}

    void Draw(Material& material, RenderTexture* from, float readLevel, RenderTexture* to, int32_t level,
              uint32_t faceMask)
    {
        const FastPropertyName mainTex = PropertyName("_MainTex");
        const FastPropertyName levelName = PropertyName("_Level");
        // readLevel is a level of the source and may lie between two levels, as SampledLevel's
        // results can; level is the whole level written in the target.
        material.SetTextureProperty(mainTex, from);
        material.SetFloatProperty(levelName, readLevel);
        for (int32_t face = 0; face < 6; ++face)
            if (HasFace(faceMask, face))
            {
                // The depth runs on from one Draw call to the next for as long as the FaceDrawer
                // lives.
                CubeFaceDraw(m_Device, material, to, level, face, m_Depth);
                m_Depth -= kQuadDepthStep;
            }
    }

private:
    GfxDevice& m_Device;
    float m_Depth = kFirstQuadDepth;
};

int32_t LevelSize(const RenderTexture& texture, int32_t level)
{
    // Gives 0 past the last level, which ends the loops over levels: a width of 256 gives 1 at
    // level 8 and 0 at level 9. The test keeps the shift below the width of the integer.
    return level >= 31 ? 0 : texture.GetDataWidth() >> level;
}

// The level of the blurred chain that roughness t / 6 samples.
float SampledLevel(int32_t t, int32_t faceSize, int32_t levelSize)
{
    if (levelSize < 2)
        return 7.0f;
    // Level t stands for roughness t / 6, so t = 6 is fully rough and larger t go beyond 1.
    const float roughness = float(t) / 6.0f;
    const float b = std::pow(roughness, 1.9f) * 2.0f * float(faceSize);
    // Finds the largest power of two not above b, with the exponent kept between -24 and 8.
    int32_t e = 8;
    while (e > -24 && std::ldexp(1.0f, e) > b)
        --e;
    const float power = std::ldexp(1.0f, e);
    // A logarithm to base 2, linear between powers of two, less one. For a face size of 128, t = 6
    // gives b = 256 and level 7; t = 3 gives b of about 68.6, so e is 6 and the level is about
    // 5.07.
    return float(e - 1) + (b - power) / power;
}
} // namespace

// Keeps only the material's ID, not the material. Passing null clears the entry, and the next
// FilterMaterial call builds the default one again.
void SetCubemapFilterMaterial(CubemapFilter filter, Material* material)
{
    s_FilterMaterials[filter] = material != nullptr ? material->GetInstanceID() : 0;
    s_FilterInstalled[filter] = material != nullptr;
}

void CubeFaceDraw(GfxDevice& device, Material& material, RenderTexture* target, int32_t mip, int32_t face,
                  float depth)
{
    // The target stays active on return, even when no pass could be set and nothing was drawn; the
    // callers here reset it after their last quad.
    RenderTexture::SetActive(target, mip, face);
    LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
    Shader* shader = material.GetShader();
    const ChannelAssigns* channels =
        shader != nullptr
            ? material.SetPassForSubShader(0, GetGlobalPassContext(), shader->GetActiveSubShaderIndex())
            : nullptr;
    if (channels == nullptr)
        return;
    // The corner directions are the texture coordinates. Interpolated over the quad, they give
    // each texel of the face the direction in which to sample a cube texture.
    const float(&corners)[4][3] = kFaceCorners[face];
    // A at (0, 0), D at (0, 1), C at (1, 1), B at (1, 0).
    const struct
    {
        int32_t corner;
        float x, y;
    } vertices[] = {{0, 0, 0}, {3, 0, 1}, {2, 1, 1}, {1, 1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const auto& v : vertices)
    {
        device.ImmediateTexCoordAll(corners[v.corner][0], corners[v.corner][1], corners[v.corner][2]);
        device.ImmediateVertex(v.x, v.y, depth);
    }
    device.ImmediateEnd();
}

// Answers false when nothing could be rendered. Bits of faceMask above the sixth are ignored, and
// a mask without face bits still answers true.
bool RenderToCubemap(Camera& camera, Texture* texture, uint32_t faceMask)
{
    bool withCamera = true;
    // Checked before the device's abilities, so a wrong texture is reported even where cube
    // rendering is not supported; that second case returns false without a message.
    if (const char* problem = CubemapTargetProblem(texture, withCamera))
    {
        LogCubemapError(problem, withCamera ? camera.GetInstanceID() : 0);
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice* device = PeekGfxDevice();
    if (!caps.hasRenderTextures || !caps.hasRenderToCubemap || device == nullptr)
        return false;
    // The frame is ended only if it was begun here, so a caller already inside a frame keeps it
    // open. Every exit from here on has to call endFrame.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    const auto endFrame = [&]
    {
        if (beganFrame)
            device->EndFrame();
    };
    if (!device->IsValidState())
    {
        endFrame();
        return false;
    }
    RenderManager& manager = *GetRenderManager();
    manager.UpdatePendingRenderers();
    const int32_t size = texture->GetDataWidth();
    auto* target = dynamic_cast<RenderTexture*>(texture);
    RenderBufferManager* pool = GetRenderBufferManager();
    // The temporary takes the target's colour format and antialiasing when that is a render
    // texture; a Cubemap gets the device's default format and a single sample.
    RenderTexture* temporary =
        pool != nullptr ? pool->GetTempBuffer(size, size, 2,
                                              target != nullptr ? target->GetColorFormat()
                                                                : device->GetDefaultRenderTextureFormat(),
                                              0, 0, target != nullptr ? target->GetAntiAliasing() : 1)
                        : nullptr;
    if (temporary == nullptr)
    {
        LogCubemapError("Error while rendering to cubemap - failed to get temporary render texture",
                        camera.GetInstanceID());
        endFrame();
        return false;
    }
    // Saved before the current camera changes, so that Restore brings back the state the caller
    // had.
    SavedRenderState saved;
    saved.Save(GetGlobalPassContext());
    manager.SetCurrentCamera(&camera);
    {
        // This scope ends before the state is restored and before the temporary is released, so
        // the camera no longer targets the temporary when it goes back to the pool.
        CameraOverride override(camera, temporary);
        device->SetUserBackfaceMode(true);
        RenderFaces(camera, *temporary, *texture, faceMask);
    }
    saved.Restore(GetGlobalPassContext());
    device->SetUserBackfaceMode(false);
    pool->ReleaseTempBuffer(temporary);
    // The faces were read one by one; they are applied together once all are in.
    if (auto* cube = dynamic_cast<Cubemap*>(texture))
        cube->Apply();
    endFrame();
    return true;
}

// Writes the blend of a and b for every level and face of the destination. A width of 64 has seven
// levels, so 42 quads. Without a material or a device it answers false; a null destination draws
// nothing but still answers true.
bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* destination, float t)
{
    Material* material = FilterMaterial(kCubemapFilterBlend);
    GfxDevice* device = PeekGfxDevice();
    if (material == nullptr || device == nullptr)
        return false;
    const FastPropertyName texA = PropertyName("_TexA");
    const FastPropertyName texB = PropertyName("_TexB");
    const FastPropertyName value = PropertyName("_value");
    const FastPropertyName levelName = PropertyName("_Level");
    material->SetTextureProperty(texA, a);
    material->SetTextureProperty(texB, b);
    material->SetFloatProperty(value, std::clamp(t, 0.0f, 1.0f));
    if (destination != nullptr)
        for (int32_t level = 0; LevelSize(*destination, level) > 0; ++level)
            for (int32_t face = 0; face < 6; ++face)
            {
                material->SetFloatProperty(levelName, float(level));
                CubeFaceDraw(*device, *material, destination, level, face, kFirstQuadDepth);
            }
    RenderTexture::SetActive(nullptr);
    return true;
}

// Answers -1 when a texture, material or device is missing, 1 when the chain has reached its
// one-texel level and the mask includes the last face, and 0 otherwise. A caller that spreads the
// faces over several calls therefore has to do face 5 last for 1 to mean finished.
int32_t ConvolveCubemap(RenderTexture* source, RenderTexture* destination, uint32_t flags, uint32_t faceMask,
                        int32_t firstLevel, int32_t lastLevel, bool finish)
{
    Material* copy = FilterMaterial(kCubemapFilterCopy);
    Material* blur = FilterMaterial(kCubemapFilterBlur);
    GfxDevice* device = PeekGfxDevice();
    if (source == nullptr || destination == nullptr || copy == nullptr || blur == nullptr ||
        device == nullptr)
        return -1;
    const FastPropertyName texel = PropertyName("_Texel");
    const FastPropertyName scale = PropertyName("_Scale");
    const FastPropertyName radius = PropertyName("_Radius");
    RenderTexture* const s = source;
    RenderTexture* const d = destination;
    // Each blur pass reads one exact level, so both textures use the same filter mode until the
    // chain is done.
    s->SetFilterMode(0);
    d->SetFilterMode(0);
    DeviceMatricesState matrices(*device);
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    FaceDrawer drawer(*device);

    // The blur chain: odd levels read S and write D, even levels the other way round.
    int32_t lastSize = 0;
    for (int32_t i = 1; LevelSize(*s, i) >= 1 && i <= lastLevel; ++i)
    {
        // Skipped levels count here too, so lastSize is the size of the last level visited, not of
        // the last one blurred.
        lastSize = LevelSize(*s, i);
        blur->SetFloatProperty(texel, 1.0f / float(lastSize));
        copy->SetFloatProperty(texel, 1.0f / float(lastSize));
        if (i < firstLevel)
        {
            // An even first level reads the odd level below it from D. With firstLevel 4, level 3
            // is copied from S, where an earlier call put it, into D. An odd first level reads S
            // and needs no copy; bit 0 of flags leaves the copy out.
            const int32_t below = firstLevel - 1;
            if (i == below && below % 2 == 1 && s != d && (flags & 1) == 0)
                drawer.Draw(*copy, s, float(below), d, below, faceMask);
            continue;
        }
        blur->SetFloatProperty(scale, 1.0f);
        blur->SetFloatProperty(radius, 3.0f);
        // Level 1 goes from S to D, level 2 from D to S, level 3 from S to D. With two different
        // textures, no pass reads the texture it writes.
        const bool odd = i % 2 == 1;
        drawer.Draw(*blur, odd ? s : d, float(i - 1), odd ? d : s, i, faceMask);
    }

    int32_t result = 0;
    if (lastSize == 1 && finish)
    {
        // After the blur D holds the odd levels of this call and S the even ones. Copying the even
        // levels and those below firstLevel makes the chain in D complete.
        for (int32_t level = 0; LevelSize(*s, level) >= 1; ++level)
            if (level < firstLevel || level % 2 == 0)
                drawer.Draw(*copy, s, float(level), d, level, faceMask);
        // SampledLevel gives fractional levels, so the mode used for exact levels is changed
        // before D is read.
        d->SetFilterMode(2);
        const int32_t faceSize = s->GetDataWidth();
        // Level 0 of S keeps its image. The other levels are replaced from D, which must be
        // complete by now because S is overwritten.
        for (int32_t t = 1; LevelSize(*s, t) >= 1; ++t)
            drawer.Draw(*copy, d, SampledLevel(t, faceSize, LevelSize(*s, t)), s, t, faceMask);
        result = HasFace(faceMask, 5) ? 1 : 0;
    }
    else if (s != d && s->GetDataWidth() >= 2)
    {
        int32_t copiedSize = 0;
        // Brings the odd levels back, so that S holds every level done so far and a later call can
        // go on from it.
        for (int32_t i = std::max(firstLevel, 1); i <= lastLevel && LevelSize(*s, i) >= 1; ++i)
            if (i % 2 == 1)
            {
                drawer.Draw(*copy, d, float(i), s, i, faceMask);
                copiedSize = LevelSize(*s, i);
            }
        // With a width of 128, level 7 is one texel wide and odd, so copying it back makes the
        // result 1 if face 5 was drawn.
        result = copiedSize == 1 && HasFace(faceMask, 5) ? 1 : 0;
    }
    RenderTexture::SetActive(nullptr);
    // Until the chain is finished S keeps the mode that the next blur call needs.
    if (result == 1)
        s->SetFilterMode(2);
    if (beganFrame)
        device->EndFrame();
    return result;
}
