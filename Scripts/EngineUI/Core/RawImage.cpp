/*
 * Draws a texture as a single quad and marks only what a property change affects. The drawn
 * texture is resolved in get_mainTexture, which both the mesh building and SetNativeSize go
 * through, so a fallback texture is measured and drawn like an assigned one.
 */
#include "Scripts/EngineUI/Core/RawImage.h"

#include "Platform/Calvex/FieldFormerNames.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Math/Mathf.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void RawImage::Reflect(calvex::ClassBuilder<RawImage>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("m_SourceTexture", &RawImage::m_SourceTexture, Private).Attr<SerializeField>();
    calvex::FormerName(r, "m_Tex");
    r.Field("m_TextureRegion", &RawImage::m_TextureRegion, Private).Attr<SerializeField>();
    r.Method(".ctor", &RawImage::Ctor);
    r.Property("sourceTexture", &RawImage::get_sourceTexture, &RawImage::set_sourceTexture);
    r.Property("textureRegion", &RawImage::get_textureRegion, &RawImage::set_textureRegion);
    r.Method("get_mainTexture", &RawImage::get_mainTexture, kVirtual);
    r.Method("SetNativeSize", &RawImage::SetNativeSize, kVirtual);
}

void RawImage::Ctor()
{
    m_TextureRegion = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    MaskableGraphic::Ctor();
    set_useLegacyMeshGeneration(false);
}

void RawImage::set_sourceTexture(Ref<Texture> value)
{
    if (m_SourceTexture == value)
        return;
    m_SourceTexture = std::move(value);
    // The vertices depend on the texture too: OnPopulateMesh emits no quad when none is found.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_textureRegion(Rect value)
{
    if (Rect::AreEqual(m_TextureRegion, value))
        return;
    m_TextureRegion = value;
    // The region only enters the texture coordinates, so the material stays as it is.
    SetVerticesDirty();
}

Ref<Texture> RawImage::get_mainTexture()
{
    if (m_SourceTexture != nullptr)
        return m_SourceTexture;
    const Ref<Material> material = get_material();
    if (material != nullptr)
    {
        Ref<Texture> texture = material->GetFixedPropertyTexture();
        if (texture != nullptr)
            return texture;
    }
    return Graphic::get_mainTexture();
}

void RawImage::SetNativeSize()
{
    const Ref<Texture> texture = get_mainTexture();
    if (texture == nullptr)
        return;
    // A texture 256 wide with a region width of 0.5 gives 128; one 5 wide gives 2.5, which rounds
    // to 2.
    const int32_t w = Mathf::RoundToInt(static_cast<float>(texture->get_width()) * m_TextureRegion.width);
    const int32_t h = Mathf::RoundToInt(static_cast<float>(texture->get_height()) * m_TextureRegion.height);
    const Ref<RectTransform> rect = get_rectTransform();
    // sizeDelta is relative to the distance between the anchors, so they are brought together
    // first to make it the size itself.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{static_cast<float>(w), static_cast<float>(h)});
}

void RawImage::OnPopulateMesh(Ref<VertexHelper> vh)
{
    const Ref<Texture> texture = get_mainTexture();
    // Clearing comes before the texture test, so that a graphic without a texture ends up empty
    // instead of keeping old geometry.
    vh->Clear();
    if (texture == nullptr)
        return;
    const Rect r = GetPixelAdjustedRect();
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const Color32 color = Color32::FromColor(m_Color);
    const Rect uv = m_TextureRegion;
    // The corners run round the rect from (x0, y0) by way of (x0, y1). A region of (0.25, 0, 0.5,
    // 1) gives u from 0.25 to 0.75.
    vh->AddVertex(Vector3{x0, y0, 0.0f}, color, Vector2{uv.x, uv.y});
    vh->AddVertex(Vector3{x0, y1, 0.0f}, color, Vector2{uv.x, uv.y + uv.height});
    vh->AddVertex(Vector3{x1, y1, 0.0f}, color, Vector2{uv.x + uv.width, uv.y + uv.height});
    vh->AddVertex(Vector3{x1, y0, 0.0f}, color, Vector2{uv.x + uv.width, uv.y});
    // Both triangles share the diagonal from 0 to 2 and wind the same way; the indices start at 0
    // because the helper was cleared.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
} // namespace OrvelEngine::UI
