#include "Runtime/Camera/Extras/GUITexture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/StaticVertexFormat.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cmath>

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr int32_t kShaderClassID = 48;
constexpr int32_t kGridVertices = 16;
constexpr int32_t kGridIndices = 54;

Orvel::Material* gGUIMaterial = nullptr;

StaticPropertyName s_MainTex("_MainTex");

bool IsPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Rounds to the nearest integer, halves up.
float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

// The texture as _MainTex of the material, with its GUI uv scale.
void SetGUITextureMainTex(Orvel::Material& material, Texture* texture, Vector2f scale)
{
    material.SetTextureProperty(s_MainTex, texture);
    material.SetTextureScaleAndOffset(s_MainTex, scale, Vector2f(0, 0));
}

// Writes the grid's vertices and indices into a chunk and draws it with every
// pass of the material whose set-up succeeds.
void DrawVertices(const FlareVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                  int32_t indexCount, Orvel::Material& material)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    Shader* shader = material.GetShader();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || runtime == nullptr ||
        !vbo->GetChunk(sizeof(FlareVertex), uint32_t(vertexCount), uint32_t(indexCount), kDynamicVBOTriangles,
                       chunk))
        return;
    std::memcpy(chunk.vbPtr, vertices, sizeof(FlareVertex) * size_t(vertexCount));
    std::memcpy(chunk.ibPtr, indices, sizeof(uint16_t) * size_t(indexCount));
    vbo->ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));
    static StaticVertexFormat format(13);
    const int32_t subShader = shader->GetActiveSubShaderIndex();
    const int32_t passes = runtime->GetSubShader(subShader).GetPassCount();
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        const ChannelAssigns* channels =
            material.SetPassForSubShader(pass, GetGlobalPassContext(), subShader);
        if (channels == nullptr)
            continue;
        vbo->DrawChunk(chunk, *channels, channels->GetTargetMask(),
                       format.Get().GetVertexDeclaration(device, channels->GetTargetMask()), nullptr);
    }
}

// The nine-cell index list over a 4 x 4 grid (vertex 4 x row + column).
const uint16_t* GridIndices()
{
    static uint16_t indices[kGridIndices];
    static const bool built = []
    {
        int32_t n = 0;
        for (uint16_t row = 0; row < 3; ++row)
            for (uint16_t column = 0; column < 3; ++column)
            {
                const uint16_t a = uint16_t(row * 4 + column);
                for (uint16_t index :
                     {a, uint16_t(a + 4), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 4), uint16_t(a + 5)})
                    indices[n++] = index;
            }
        return true;
    }();
    (void)built;
    return indices;
}

void DrawGrid(const float xs[4], const float ys[4], const float us[4], const float vs[4], ColorRGBA32 color,
              Orvel::Material& material)
{
    FlareVertex vertices[kGridVertices];
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            vertices[row * 4 + column] = {Vector3f(xs[column], ys[row], 0.0f), color, us[column], vs[row]};
    DrawVertices(vertices, kGridVertices, GridIndices(), kGridIndices, material);
}
} // namespace

Vector2f GUITextureMainTexScale(const Texture& texture)
{
    const int32_t w = texture.GetDataWidth(), h = texture.GetDataHeight();
    if (texture.GetDimension() != 2 || texture.IsDeviceCapable() || (IsPowerOfTwo(w) && IsPowerOfTwo(h)))
        return Vector2f(1, 1);
    const int32_t m = texture.HasMipMap() ? GetGlobalTextureMipLimit() : 0;
    const auto ratio = [m](int32_t data, int32_t rendering)
    {
        const int32_t denominator = rendering >> m;
        return denominator < 1 ? 1.0f : float(data >> m) / float(denominator);
    };
    return Vector2f(ratio(w, texture.GetGLWidth()), ratio(h, texture.GetGLHeight()));
}

Orvel::Material* GetGUITextureMaterial()
{
    if (gGUIMaterial == nullptr)
    {
        auto* shader = static_cast<Shader*>(
            GetBuiltinResourceManager().GetResource(kShaderClassID, "Internal-GUITexture.shader"));
        if (shader != nullptr)
            gGUIMaterial = Orvel::Material::CreateMaterial(shader, kBuiltinHideFlags);
    }
    return gGUIMaterial;
}

void SetGUITextureMaterial(Orvel::Material* material)
{
    gGUIMaterial = material;
}

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_Texture = PPtr<Texture>();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf{0, 0, 0, 0};
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

void GUITexture::AfterLoad(int32_t mode)
{
    GUIElement::AfterLoad(mode);
    BuildPropertySheet();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture != nullptr ? texture->GetInstanceID() : 0);
    BuildPropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return static_cast<Texture*>(DereferenceInstanceIDOfClass(m_Texture.GetInstanceID(), Texture::kClassID));
}

void GUITexture::SetBorders(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::BuildPropertySheet()
{
    Texture* texture = GetTexture();
    m_MainTexScale = texture != nullptr ? GUITextureMainTexScale(*texture) : Vector2f(1, 1);
    m_CachedWidth = texture != nullptr ? texture->GetDataWidth() : -1;
    m_CachedHeight = texture != nullptr ? texture->GetDataHeight() : -1;
    m_CachedMipLimit = texture != nullptr && texture->HasMipMap() ? GetGlobalTextureMipLimit() : 0;
}

Rectf GUITexture::GetScreenRect(const Rectf& r)
{
    Orvel::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    return Rectf{(p.x - s.x / 2) * r.width + m_PixelInset.x, (p.y - s.y / 2) * r.height + m_PixelInset.y,
                 s.x * r.width + m_PixelInset.width, s.y * r.height + m_PixelInset.height};
}

void GUITexture::Draw(const Rectf& r)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int32_t mipLimit = texture->HasMipMap() ? GetGlobalTextureMipLimit() : 0;
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        mipLimit != m_CachedMipLimit)
        BuildPropertySheet();
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesState saved(device);
    LoadPixelMatrix(Rectf{0.0f, 0.0f, r.width, r.height}, device, true, false);
    DrawBorderMesh(GetScreenRect(r));
}

void GUITexture::DrawBorderMesh(const Rectf& s)
{
    Orvel::Material* material = GetGUITextureMaterial();
    Texture* texture = GetTexture();
    if (material == nullptr || texture == nullptr)
        return;
    const float x0 = RoundHalfUp(s.x), x3 = RoundHalfUp(s.x + s.width);
    const float y0 = RoundHalfUp(s.y), y3 = RoundHalfUp(s.y + s.height);
    const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x3 - float(m_RightBorder), x3};
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y3 - float(m_TopBorder), y3};
    const float us[4] = {0.0f, float(m_LeftBorder) / tw, 1.0f - float(m_RightBorder) / tw, 1.0f};
    const float vs[4] = {0.0f, float(m_BottomBorder) / th, 1.0f - float(m_TopBorder) / th, 1.0f};
    SetGUITextureMainTex(*material, texture, m_MainTexScale);
    DrawGrid(xs, ys, us, vs, ColorRGBA32::FromFloatColor(m_Color), *material);
}

void DrawGUITexture(const Rectf& r, Texture* texture, const Rectf& uv, int32_t left, int32_t right,
                    int32_t top, int32_t bottom, ColorRGBA32 color, Orvel::Material* material)
{
    Orvel::Material* guiMaterial = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ORVEL_LOG_ERROR("DrawGUITexture: texture is null");
        return;
    }
    Orvel::Material* used = material != nullptr ? material : guiMaterial;
    if (used == nullptr)
        return;
    const float x0 = RoundHalfUp(r.x), x3 = RoundHalfUp(r.x + r.width);
    const float ya = RoundHalfUp(r.y), yb = RoundHalfUp(r.y + r.height);
    const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
    SetGUITextureMainTex(*used, texture, GUITextureMainTexScale(*texture));
    if (left != 0 || right != 0 || top != 0 || bottom != 0)
    {
        const float xs[4] = {x0, x0 + float(left), x3 - float(right), x3};
        const float ys[4] = {yb, yb - float(bottom), ya + float(top), ya};
        const float us[4] = {uv.x, uv.x + float(left) / tw, uv.x + uv.width - float(right) / tw,
                             uv.x + uv.width};
        const float vs[4] = {uv.y, uv.y + float(bottom) / th, uv.y + uv.height - float(top) / th,
                             uv.y + uv.height};
        DrawGrid(xs, ys, us, vs, color, *used);
        return;
    }
    const FlareVertex quad[4] = {{Vector3f(x0, yb, 0), color, uv.x, uv.y},
                                 {Vector3f(x3, yb, 0), color, uv.x + uv.width, uv.y},
                                 {Vector3f(x0, ya, 0), color, uv.x, uv.y + uv.height},
                                 {Vector3f(x3, ya, 0), color, uv.x + uv.width, uv.y + uv.height}};
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    DrawVertices(quad, 4, indices, 6, *used);
}

void DrawGUITexture(const Rectf& rect, Texture* texture, int32_t left, int32_t right, int32_t top,
                    int32_t bottom, ColorRGBA32 color, Orvel::Material* material)
{
    DrawGUITexture(rect, texture, Rectf{0, 0, 1, 1}, left, right, top, bottom, color, material);
}

void DrawGUITexture(const Rectf& rect, Texture* texture, ColorRGBA32 color, Orvel::Material* material)
{
    DrawGUITexture(rect, texture, Rectf{0, 0, 1, 1}, 0, 0, 0, 0, color, material);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void RegisterClass_GUITexture()
{
    if (Object::ClassIDToClassInfo(GUIElement::kClassID) == nullptr)
        RegisterClass_GUIElement();
    Object::RegisterClass(GUITexture::kClassID, GUIElement::kClassID, "GUITexture", sizeof(GUITexture),
                          &ProduceObject<GUITexture>, false);
}

void CleanupGUITextureClass()
{
    gGUIMaterial = nullptr;
}
