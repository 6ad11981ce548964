/*
 * Implements a sprite as a rectangle of a texture plus a small mesh, whose vertices and indices
 * live in a reference-counted block. Transfer reads the fields and empties a mesh whose indices
 * are damaged; AfterLoad then derives the pivot and has UpdateUVs rebuild the texture coordinates
 * if they are marked dirty. Code that rewrites the mesh calls UnshareData first, so other holders
 * of the block keep their contents. The remaining getters work out bounds, borders and padding
 * from the full rectangle and the packed texture rectangle.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

// Version 2 stores the position alone, because GenerateUVs can compute the texture coordinate from
// it.
template <typename TransferFunction> void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos");
    // The first version stored the texture coordinate too.
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(uv, "uv");
}

SharedSpriteRenderData::SharedSpriteRenderData() : vertices(kMemSprites), indices(kMemSprites)
{
}

SharedSpriteRenderData* SharedSpriteRenderData::Create()
{
    return new (AllocateWithLabel(sizeof(SharedSpriteRenderData), kMemSprites, 16, __FILE__, __LINE__))
        SharedSpriteRenderData();
}

// The copy is a separate block with its own reference count; the count of the source is not
// carried over.
SharedSpriteRenderData* SharedSpriteRenderData::Clone() const
{
    SharedSpriteRenderData* copy = Create();
    copy->vertices = vertices;
    copy->indices = indices;
    return copy;
}

void SharedSpriteRenderData::Release()
{
    // The label must be the one Create allocates under.
    ReleaseWithLabel(kMemSprites);
}

SpriteRenderData::SpriteRenderData() : m_Shared(SharedSpriteRenderData::Create())
{
}

SpriteRenderData::~SpriteRenderData()
{
    if (m_Shared != nullptr)
        m_Shared->Release();
}

SharedSpriteRenderData* SpriteRenderData::GetSharedData()
{
    if (m_Shared == nullptr)
        m_Shared = SharedSpriteRenderData::Create();
    return m_Shared;
}

// Copy on write: a block with one reference is kept, a block with more is replaced by a private
// clone. Afterwards m_Shared is not null and may be changed.
void SpriteRenderData::UnshareData()
{
    SharedSpriteRenderData* shared = GetSharedData();
    if (shared->GetRefCount() == 1)
        return;
    // Cloned while this reference is still held; after the release another holder could free the
    // block.
    m_Shared = shared->Clone();
    shared->Release();
}

// The texture is looked up by instance ID on each call, so callers must handle a null result.
Texture2D* SpriteRenderData::GetTexture() const
{
    return static_cast<Texture2D*>(
        DereferenceInstanceIDOfClass(texture.GetInstanceID(), Texture2D::kClassID));
}

void SpriteRenderData::UpdateUVs(float pivotX, float pivotY, const Rectf& rect, bool force)
{
    if (!uvDirty && !force)
        return;
    const Texture2D* source = GetTexture();
    // Returning here leaves uvDirty set, so a later call tries again once the texture can be
    // found.
    if (source == nullptr)
        return;
    UnshareData();
    GenerateUVs(m_Shared->vertices, float(source->GetGLWidth()), float(source->GetGLHeight()), pivotX, pivotY,
                rect, uvTransform, textureRect, textureRectOffset, GetPackingRotation());
    uvDirty = false;
}

// Scales and offsets each position into texels, then divides by the texture size. With a scale of
// 100, an offset of 78 and a width of 256, x = 0.5 gives (50 + 78) / 256 = 0.5. The pivot matters
// only to the mirrored rotations.
void SpriteRenderData::GenerateUVs(dynamic_array<SpriteVertex>& vertices, float width, float height,
                                   float pivotX, float pivotY, const Rectf& rect, const Vector4f& uvTransform,
                                   const Rectf& textureRect, const Vector2f& textureRectOffset,
                                   uint32_t rotation)
{
    // An unknown rotation leaves the coordinates as they were.
    if (rotation > 4)
        return;
    const float sx = uvTransform.x, ox = uvTransform.y, sy = uvTransform.z, oy = uvTransform.w;
    const Rectf& r = textureRect;
    const Vector2f& t = textureRectOffset;
    // The mirrored rotations reflect about the packed rectangle's far edges.
    const float l = t.x + (r.width + (ox - rect.width * pivotX));
    const float m = t.y + (r.height + (oy - rect.height * pivotY));
    // Rotation 0 mirrors nothing, 1 mirrors u, 2 mirrors v, and 3 mirrors both, which is a half
    // turn.
    const bool mirrorU = rotation == 1 || rotation == 3;
    const bool mirrorV = rotation == 2 || rotation == 3;
    for (SpriteVertex& vertex : vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        if (rotation == 4)
        {
            // The quarter turn exchanges the axes: y drives u and x drives v, while scale and
            // offset stay with the texture axis.
            vertex.uv = Vector2f((y * sx + ox) / width, (x * sy + oy) / height);
            continue;
        }
        const float u = (x * sx + ox) / width;
        const float v = (y * sy + oy) / height;
        // In texels this is 2 * l - r.width - u, which reverses the span from l - r.width to l.
        // With l = 150 and r.width = 100, texel 50 becomes 150 and texel 150 becomes 50.
        vertex.uv.x = mirrorU ? (l / width - u) + (l - r.width) / width : u;
        vertex.uv.y = mirrorV ? (m / height - v) + (m - r.height) / height : v;
    }
}

template <typename TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    // Render jobs holding the current block keep it as it is.
    if constexpr (!std::is_same_v<TransferFunction, TypeTreeBuilder> &&
                  !std::is_same_v<TransferFunction, PPtrRemapper>)
        UnshareData();
    SharedSpriteRenderData& shared = *GetSharedData();
    transfer.Transfer(shared.vertices, "vertices");
    transfer.Transfer(shared.indices, "indices");
    // The 16-bit indices can end off a four-byte boundary. This step and the field order are part
    // of the stored format.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

Sprite::Sprite(int32_t label, CreationMode mode) : NamedObject(label, mode)
{
}

void Sprite::AfterLoad(int32_t)
{
    const Rectf& r = m_RD.textureRect;
    // r.x cancels out, leaving 0.5 + m_Offset.x / r.width: an offset of 10 on a width of 100 gives
    // a pivot of 0.6.
    const float pivotX = ((r.x + r.width * 0.5f + m_Offset.x) - r.x) / r.width;
    const float pivotY = ((r.y + r.height * 0.5f + m_Offset.y) - r.y) / r.height;
    m_RD.UpdateUVs(pivotX, pivotY, m_Rect, false);
}

// Converts pixels to units, so m_PixelsToUnits must not be zero. A 200 x 100 rectangle at 100
// pixels per unit, with no offset or shift, gives extents of 1, 0.5 and 0.1.
AABB Sprite::GetBounds(Vector2f pivotShift) const
{
    const float s = m_PixelsToUnits;
    const float w = m_Rect.width / s, h = m_Rect.height / s;
    const float ox = m_Offset.x / s, oy = m_Offset.y / s;
    const Vector3f a(pivotShift.x - ox - w / 2, pivotShift.y - oy + h / 2, 0.1f);
    const Vector3f b(pivotShift.x - ox + w / 2, pivotShift.y - oy - h / 2, -0.1f);
    // Corner a has the smaller x but the larger y and z, so the components must be sorted to keep
    // the extents from going negative.
    const Vector3f low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    AABB bounds;
    bounds.m_Center = (low + high) * 0.5f;
    bounds.m_Extent = (high - low) * 0.5f;
    return bounds;
}

// Returns left, bottom, right and top as fractions of the texture size; without a texture, the
// whole 0 to 1 range.
Vector4f Sprite::GetOuterUVs() const
{
    const Texture2D* source = m_RD.GetTexture();
    if (source == nullptr)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const float invW = 1.0f / float(source->GetGLWidth()), invH = 1.0f / float(source->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    return {r.x * invW, r.y * invH, (r.x + r.width) * invW, (r.y + r.height) * invH};
}

// Borders are measured from the full rectangle, so the margin missing from the packed one is taken
// off first. With r.x = 10, r.width = 80, t.x = 5, a full width of 100 and borders of 20, the
// lines fall at texels 25 and 85.
Vector4f Sprite::GetInnerUVs() const
{
    const Texture2D* source = m_RD.GetTexture();
    if (source == nullptr)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const float invW = 1.0f / float(source->GetGLWidth()), invH = 1.0f / float(source->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    const Vector2f& t = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    // The border lines of the full rectangle, whose left edge lies at r.x - t.x.
    return {(r.x + b.x - t.x) * invW, (r.y + b.y - t.y) * invH,
            (r.x + r.width - (b.z - (m_Rect.width - (t.x + r.width)))) * invW,
            (r.y + r.height - (b.w - (m_Rect.height - (t.y + r.height)))) * invH};
}

// The margins between the full and the packed rectangle, as left, bottom, right, top. A full width
// of 100 with 80 packed at offset 5 gives 5 and 15.
Vector4f Sprite::GetPadding() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& t = m_RD.textureRectOffset;
    return {t.x, t.y, m_Rect.width - (t.x + r.width), m_Rect.height - (t.y + r.height)};
}

// Below this size opposite borders would overlap.
Vector2f Sprite::GetMinSize() const
{
    return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w);
}

bool Sprite::GetTextureRect(Rectf& out) const
{
    // A tightly packed sprite has no rectangle to report; out is left untouched, so the result
    // must be checked.
    if (m_RD.IsTightlyPacked())
        return false;
    out = m_RD.textureRect;
    return true;
}

bool Sprite::GetTextureRectOffset(Vector2f& out) const
{
    if (m_RD.IsTightlyPacked())
        return false;
    out = m_RD.textureRectOffset;
    return true;
}

// Only sets the flags; each sprite's coordinates are rebuilt by a later UpdateUVs that finds its
// texture.
void Sprite::MarkAllUVsDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvDirty = true;
}

// Returns null for a usable mesh, otherwise text for the log message. An empty mesh passes.
const char* Sprite::FindLoadedDamage()
{
    const SharedSpriteRenderData& shared = *m_RD.GetSharedData();
    if (shared.indices.size() % 3 != 0)
        return "an index count that is no whole number of triangles";
    // With 4 vertices the valid indices are 0 to 3.
    const size_t vertexCount = shared.vertices.size();
    for (uint16_t index : shared.indices)
        if (index >= vertexCount)
            return "an index past the vertices";
    return nullptr;
}

template <typename TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (kIsReadPass<TransferFunction>)
    {
        if (const char* damage = FindLoadedDamage())
        {
            char message[512];
            std::snprintf(message, sizeof(message), "Sprite '%s' is damaged (%s) and is loaded empty.",
                          GetName(), damage);
            ORVEL_LOG_ERROR(message);
            // Both arrays are emptied together, so no index is left without its vertex.
            SharedSpriteRenderData& shared = *m_RD.GetSharedData();
            shared.vertices.clear();
            shared.indices.clear();
        }
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void RegisterClass_Sprite()
{
    // The base class is registered first, and only if it is not yet known.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(Sprite::kClassID, NamedObject::kClassID, "Sprite", sizeof(Sprite),
                          &ProduceObject<Sprite>, false);
}
