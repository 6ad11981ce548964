/*
 * Draws the on-screen view of one GI texture and lets callers step through the renderers that use
 * such textures. Install creates the single view and points the camera overlay hooks at it; Remove
 * undoes both. Draw first moves the selection on when the cycle timer is due, then fetches the
 * texture again if its hash has changed, and finally draws bounds and preview. Renderers and debug
 * materials are kept as instance IDs and looked up at each use, whereas the shown texture is a
 * plain pointer that the view owns and destroys.
 */
#include "Runtime/GI/Enlighten/GIDebugView.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraDebugOverlay.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIAlbedoRendering.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// Null before Create and again after Destroy. Get dereferences it unchecked, so callers must test
// Exists first or know that the view has been created.
GIDebugView* s_View = nullptr;

constexpr uint32_t kDebugMaterialHideFlags = 61;
constexpr int32_t kImmediateQuads = 2;
constexpr int32_t kImmediateLines = 3;
constexpr float kPreviewMargin = 10.0f;
const ColorRGBAf kOverlayColor(0.4901961f, 0.6901961f, 0.98039216f, 0.37254903f);
const ColorRGBAf kFrameColor(1, 1, 1, 1);
const ColorRGBAf kUnscaledFrameColor(0.9490196f, 0.72156864f, 0.26666668f, 1);

StaticPropertyName s_MainTex("_MainTex");
StaticPropertyName s_Color("_Color");
StaticPropertyName s_StaticUV1("_StaticUV1");
StaticPropertyName s_DecodeHDR("_Decode_HDR");
StaticPropertyName s_ConvertToLinearSpace("_ConvertToLinearSpace");

// One debug material per shader, kept by instance ID so a material destroyed
// with the scene's objects is made again; while the shader is missing there
// is none and the next use looks again.
struct DebugMaterial
{
    const char* shaderName;
    int32_t instanceID = 0;

    Orvel::Material* Get()
    {
        if (Object* kept = DereferenceInstanceIDOfClass(instanceID, Orvel::Material::kClassID))
            return static_cast<Orvel::Material*>(kept);
        ScriptMapper* mapper = GetScriptMapperIfExists();
        Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
        if (shader == nullptr)
            return nullptr;
        Orvel::Material* material = Orvel::Material::CreateMaterial(shader, kDebugMaterialHideFlags);
        // A failed creation stores 0, so no stale ID is kept and the next call tries to create the
        // material again.
        instanceID = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }
};
DebugMaterial s_TextureUVMaterial{"Hidden/GIDebug/TextureUV"};
DebugMaterial s_ColorMaterial{"Unlit/Color"};
DebugMaterial s_UVOverlayMaterial{"Hidden/GIDebug/UV1sAsPositions"};

// Gives null for ID 0, for an ID without an object and for an object that is not a renderer. The
// view looks the ID up at each use instead of keeping the pointer from one frame to the next.
Renderer* FindRenderer(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = FindObjectByInstanceID(instanceID);
    return object != nullptr && object->IsDerivedFrom(Renderer::kClassID) ? static_cast<Renderer*>(object)
                                                                          : nullptr;
}

// The returned channels belong to the draw that follows, and callers treat null as nothing to
// draw. Material properties are set before this call, so that the applied pass carries them.
const ChannelAssigns* ApplyFirstPass(Orvel::Material& material)
{
    return material.SetPassForSubShader(0, GetGlobalPassContext(), 0);
}

// A quad over the whole viewport, in the [0, 1] units of the preview's projection.
void DrawViewportQuad(const ChannelAssigns* channels)
{
    GfxDevice& device = GetGfxDevice();
    // Positions double as texture coordinates: the corners run (0,0), (0,1), (1,1), (1,0), so the
    // texture covers the quad exactly once.
    const float us[4] = {0, 0, 1, 1};
    const float vs[4] = {0, 1, 1, 0};
    device.ImmediateBegin(kImmediateQuads, channels);
    for (int32_t i = 0; i < 4; ++i)
    {
        device.ImmediateTexCoordAll(us[i], vs[i], 0.0f);
        device.ImmediateVertex(us[i], vs[i], 0.0f);
    }
    device.ImmediateEnd();
}

// Fills by moving the viewport onto the rectangle and drawing the unit quad there. The viewport
// stays moved afterwards; DrawPreview puts the old one back at its end.
void FillRect(const GfxRect& rect, Orvel::Material& material)
{
    const ChannelAssigns* channels = ApplyFirstPass(material);
    if (channels == nullptr)
        return;
    GetGfxDevice().SetViewport(rect);
    DrawViewportQuad(channels);
}

// DrawPreview passes this as the first component of _Decode_HDR. Texture types 2, 3 and 5 get a
// positive scale, and other types get -1.
float DecodeHDRScale(int32_t textureType)
{
    if (textureType == 2)
        return 97.0f;
    if (textureType == 3 || textureType == 5)
        return 5.0f;
    return -1.0f;
}

// The renderer's scale-offset into its lightmap of that index: the real-time
// one in its system (index 1) or its baked one (index 0).
bool RendererScaleOffset(const Renderer& renderer, int32_t lightmapIndex, Vector4f& scaleOffset)
{
    if (lightmapIndex == 0)
    {
        // Indices from 0xFFFE up count as having no baked lightmap. The output is then left
        // untouched and the overlay is skipped.
        if (renderer.GetLightmapIndex() >= 0xFFFE)
            return false;
        scaleOffset = renderer.GetLightmapST();
        return true;
    }
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    const EnlightenRendererInformation* info =
        settings != nullptr ? settings->GetSceneMapping().GetRendererInformation(renderer.GetInstanceID())
                            : nullptr;
    // A renderer without an entry in the scene mapping has no known place in a real-time lightmap,
    // so there is nothing to overlay.
    if (info == nullptr)
        return false;
    scaleOffset = info->dynamicLightmapSTInSystem;
    return true;
}

// Draws the renderer's own mesh with the UV overlay material. It sets no viewport itself: it
// relies on DrawPreview having left the picture rectangle active, so that the wires land on the
// texture shown there.
void DrawUVOverlay(MeshRenderer& renderer, int32_t lightmapIndex)
{
    Orvel::Material* material = s_UVOverlayMaterial.Get();
    Vector4f scaleOffset{1, 1, 0, 0};
    if (material == nullptr || !RendererScaleOffset(renderer, lightmapIndex, scaleOffset))
        return;
    material->SetColorProperty(s_Color, kOverlayColor);
    material->SetFloatProperty(s_StaticUV1, lightmapIndex == 0 ? 1.0f : 0.0f);
    SetGILightmapScaleOffsets(scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    const ChannelAssigns* channels = ApplyFirstPass(*material);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Wireframe is device state, not material state. It must be switched off after the loop, or
    // later draws would come out as lines too.
    device.SetWireframe(true);
    for (int32_t slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        renderer.Render(renderer.GetSubsetIndex(slot), *channels);
    device.SetWireframe(false);
}
} // namespace

bool GIDebugView::Exists()
{
    return s_View != nullptr;
}

GIDebugView& GIDebugView::Get()
{
    return *s_View;
}

void GIDebugView::Create()
{
    // The 16-byte alignment matches the alignas of the class. As the object is placed into raw
    // memory, Destroy has to call the destructor and free the block under the same memory label.
    if (s_View == nullptr)
        s_View = new (ORVEL_MALLOC_ALIGNED(kMemGI, sizeof(GIDebugView), 16)) GIDebugView();
}

void GIDebugView::Destroy()
{
    if (s_View == nullptr)
        return;
    // The class declares no destructor that would do this, so the texture would outlive the view
    // if it were not released here.
    s_View->ReleaseShownTexture();
    s_View->~GIDebugView();
    ORVEL_FREE(kMemGI, s_View);
    s_View = nullptr;
}

void GIDebugView::Install()
{
    // The view has to exist before the hooks do: the draw hook calls Get without a check, while
    // wantsDraw tests Exists before it reads the selection.
    Create();
    CameraDebugOverlayHooks& hooks = GetCameraDebugOverlayHooks();
    hooks.wantsDraw = [] { return Exists() && Get().m_SelectedRenderer != 0; };
    hooks.draw = [] { Get().Draw(); };
}

void GIDebugView::Remove()
{
    // The hooks are cleared first, so that none can reach the view once it has been freed.
    GetCameraDebugOverlayHooks() = CameraDebugOverlayHooks();
    Destroy();
}

int32_t GIDebugView::StepIndex(int32_t index, int32_t step, int32_t count)
{
    // The remainder keeps the move shorter than count, so one correction is enough for an index in
    // range. With count 5, index 0 and step -1 give -1 and then 4; index 4 and step 1 give 5 and
    // then 0. The final clamp is for an index left over from a longer list: index 9, step 1 and
    // count 4 give 10, then 6, then 3.
    int32_t next = index + step % count;
    if (next < 0)
        next += count;
    else if (next >= count)
        next -= count;
    return std::clamp(next, 0, count - 1);
}

GIDebugView::PreviewSize GIDebugView::ComputePreviewSize(int32_t width, int32_t height, int32_t screenWidth,
                                                         int32_t screenHeight, float scale)
{
    if (scale <= 0.0f || width <= 0 || height <= 0)
        return {width, height};
    // Both candidates are heights: the one the screen height allows and the one the screen width
    // allows at the texture's aspect. The smaller one fits both ways. For a 256 x 128 texture on a
    // 1920 x 1080 screen at scale 1, the aspect is 0.5, a is 1070 and b is 1910 * 0.5 = 955, so
    // the preview is 1910 x 955.
    const float aspect = float(height) / float(width);
    const int32_t a = int32_t((float(screenHeight) - kPreviewMargin + 0.5f) * scale);
    const int32_t b = int32_t(float(int32_t((float(screenWidth) - kPreviewMargin + 0.5f) * scale)) * aspect);
    const int32_t side = std::min(a, b);
    return {int32_t(float(side) / aspect), side};
}

void GIDebugView::SelectStep(int32_t step)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    const int32_t count = int32_t(mapping.m_Renderers.size());
    if (count == 0)
        return;
    // The index moves even if the renderer found there no longer exists. The old selection then
    // stays, and the next step goes on from the new index instead of meeting the same dead entry
    // again.
    m_SelectedIndex = StepIndex(m_SelectedIndex, step, count);
    const EnlightenRendererInformation& entry = mapping.m_Renderers[size_t(m_SelectedIndex)];
    if (FindRenderer(entry.renderer.instanceID) == nullptr)
        return;
    m_SelectedRenderer = entry.renderer.instanceID;
    const int32_t system = entry.systemId;
    // A system ID outside the mapping, such as -1, selects the zero hash instead of reading past
    // the list.
    m_SelectedSystem = system >= 0 && size_t(system) < mapping.m_Systems.size()
                           ? mapping.m_Systems[size_t(system)].inputSystemHash.hash
                           : Hash128();
}

void GIDebugView::Draw()
{
    EnlightenRuntimeManager* manager = GetRuntimeManager();
    if (manager == nullptr)
        return;
    if (m_Cycling != 0 && m_Paused == 0)
    {
        const double now = GetElapsedSeconds();
        if (now > m_NextSwitchTime)
        {
            // The next switch is counted from now and not from the missed deadline, so a long gap
            // between draws causes one step and no burst. With an interval of 2, a switch at 10.5
            // seconds allows the next one after 12.5. The deadline starts at 0, so cycling makes
            // its first step at once.
            m_NextSwitchTime = now + double(m_CycleInterval);
            SelectStep(1);
        }
    }
    // Looked up after the timer, because SelectStep may just have changed the selection. Without a
    // live renderer the held texture is kept but not refreshed.
    if (FindRenderer(m_SelectedRenderer) != nullptr)
        RefreshShownTexture();
    if (m_ShownTexture == nullptr)
        return;
    // The filter mode belongs to the texture object, so it is changed only for the time of the
    // preview and restored below.
    const int32_t filterMode = m_ShownTexture->GetFilterMode();
    m_ShownTexture->SetFilterMode(m_FilterMode);
    if (Renderer* renderer = FindRenderer(m_SelectedRenderer))
    {
        // Other kinds of renderer still get the texture preview, but neither the bounds here nor
        // the UV overlay in DrawPreview.
        if (renderer->GetClassID() == MeshRenderer::kClassID)
        {
            AABB bounds;
            renderer->GetWorldAABB(bounds);
            DrawBounds(bounds);
        }
        DrawPreview(1, renderer, m_TextureType, 1.0f);
    }
    m_ShownTexture->SetFilterMode(filterMode);
}

// Asks for the texture only when its hash differs from that of the one held, so an unchanged
// texture is not fetched every frame. It dereferences the runtime manager unchecked; Draw has
// tested it before.
void GIDebugView::RefreshShownTexture()
{
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    const Hash128 key = manager.GetGITextureHash(m_SelectedSystem, m_TextureType);
    uint64_t words[2];
    std::memcpy(words, key.bytes, sizeof(words));
    if (words[0] == m_ShownTextureKey[0] && words[1] == m_ShownTextureKey[1])
        return;
    ReleaseShownTexture();
    m_ShownTexture = manager.GetGITexture(m_SelectedSystem, m_TextureType);
    // The key is stored even when the manager returned no texture, so the request is not repeated
    // until the hash changes.
    m_ShownTextureKey[0] = words[0];
    m_ShownTextureKey[1] = words[1];
}

void GIDebugView::ReleaseShownTexture()
{
    if (m_ShownTexture != nullptr)
        DestroyObjectInstance(m_ShownTexture);
    m_ShownTexture = nullptr;
}

void GIDebugView::DrawBounds(const AABB& bounds)
{
    Orvel::Material* material = s_ColorMaterial.Get();
    if (material == nullptr)
        return;
    material->SetColorProperty(s_Color, kOverlayColor);
    const ChannelAssigns* channels = ApplyFirstPass(*material);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The bounds are already in world space, so they are drawn with an identity world matrix, and
    // the caller's matrix is restored at the end.
    const Matrix4x4f world = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    const Vector3f c = bounds.m_Center;
    // One percent larger than the real bounds, which keeps the lines off surfaces that lie exactly
    // on the box.
    const Vector3f e = bounds.m_Extent * 1.01f;
    // Bits 0, 1 and 2 of the index choose the positive side in x, y and z. Corner 5, binary 101,
    // is at +x, -y, +z.
    auto corner = [&](int32_t i)
    {
        return Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y),
                        c.z + ((i & 4) ? e.z : -e.z));
    };
    device.ImmediateBegin(kImmediateLines, channels);
    // Each edge joins two corners that differ in one axis bit.
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t bit = 1; bit < 8; bit <<= 1)
            if ((i & bit) == 0)
            {
                // Starting only from the corner whose bit is clear draws each edge once: 8 corners
                // with 3 bits each, halved, make the 12 edges of the box.
                const Vector3f from = corner(i), to = corner(i | bit);
                device.ImmediateVertex(from.x, from.y, from.z);
                device.ImmediateVertex(to.x, to.y, to.z);
            }
    device.ImmediateEnd();
    device.SetWorldMatrix(world);
}

void GIDebugView::DrawPreview(int32_t lightmapIndex, Renderer* renderer, int32_t textureType, float scale)
{
    if (m_ShownTexture == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const GfxRect viewport = device.GetViewport();
    DeviceMatricesState matrices(device);
    const ScreenManager* screen = GetScreenManagerPtr();
    const PreviewSize size =
        ComputePreviewSize(m_ShownTexture->GetDataWidth(), m_ShownTexture->GetDataHeight(),
                           screen != nullptr ? screen->GetWidth() : viewport.width,
                           screen != nullptr ? screen->GetHeight() : viewport.height, scale);
    // The frame is a filled rectangle one pixel larger on every side than the picture. The picture
    // is drawn over it, which leaves a one-pixel border, so the frame has to come first.
    const GfxRect frame{4, 4, size.width + 2, size.height + 2};
    const GfxRect picture{5, 5, size.width, size.height};

    Matrix4x4f projection, identity;
    // Maps 0 to 1 in x and y onto the whole viewport, which is what DrawViewportQuad needs. The
    // viewport alone then decides where a quad lands.
    projection.SetOrtho(0, 1, 0, 1, -1, 1);
    identity.SetIdentity();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    bool pictureDrawn = false;
    if (Orvel::Material* color = s_ColorMaterial.Get())
    {
        color->SetColorProperty(s_Color, scale > 0.0f ? kFrameColor : kUnscaledFrameColor);
        FillRect(frame, *color);
    }
    if (Orvel::Material* material = s_TextureUVMaterial.Get())
    {
        material->SetTextureProperty(s_MainTex, m_ShownTexture);
        material->SetFloatProperty(s_StaticUV1, textureType == 5 || textureType == 6 ? 1.0f : 0.0f);
        material->SetColorProperty(s_DecodeHDR, ColorRGBAf(DecodeHDRScale(textureType), 1, 0, 0));
        // Conversion is requested only for texture types 2 and 3, and only while the project
        // renders in gamma space.
        const bool convert =
            (textureType == 2 || textureType == 3) && GetActiveColorSpace() == kGammaColorSpace;
        material->SetFloatProperty(s_ConvertToLinearSpace, convert ? 1.0f : 0.0f);
        SetGILightmapScaleOffsets(1, 1, 0, 0);
        const ChannelAssigns* channels = ApplyFirstPass(*material);
        if (channels != nullptr)
        {
            device.SetViewport(picture);
            DrawViewportQuad(channels);
            pictureDrawn = true;
        }
    }
    auto* mesh = renderer != nullptr && renderer->GetClassID() == MeshRenderer::kClassID
                     ? static_cast<MeshRenderer*>(renderer)
                     : nullptr;
    // Without a drawn picture the viewport would still be the frame or the camera's, and the wires
    // would lie over the wrong area.
    if (mesh != nullptr && scale > 0.0f && pictureDrawn)
        DrawUVOverlay(*mesh, lightmapIndex);
    device.SetViewport(viewport);
}
