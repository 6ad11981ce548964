#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/VertexKernels/SpriteVertexKernels.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstdint>

class Texture2D;

// A sprite's mesh, shared by reference count between the asset and the
// render jobs that draw it: a job holds a reference for as long as it
// reads, and the asset copies the block before it changes it while anyone
// else holds one. Allocated and freed with the "Sprites" label.
class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    static SharedSpriteRenderData* Create();
    // A new block (count 1) with copies of the vertices and indices.
    SharedSpriteRenderData* Clone() const;
    void Release();

    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;

private:
    SharedSpriteRenderData();
    ~SharedSpriteRenderData() override = default;
};

// The render data of a sprite: its textures, the shared mesh and how the
// piece was packed into the texture. Texture coordinates are derived at
// run time from the texture size, the packing rotation and uvTransform.
class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Never null: an empty block is made when there is none.
    SharedSpriteRenderData* GetSharedData();
    // Copies the block first when anyone else holds it.
    void UnshareData();
    // The texture, resolved through the instance IDs (or loaded); null when unresolved.
    Texture2D* GetTexture() const;

    // Regenerates the coordinates when they are dirty (or force is set) and
    // the texture resolves; otherwise leaves them, dirty.
    void UpdateUVs(float pivotX, float pivotY, const Rectf& rect, bool force);
    // Every vertex's uv from its position, for a texture of width by height
    // (floats) and a packing rotation: 0 as is, 1-3 mirrored in u, v or
    // both, 4 axes exchanged, above 4 left untouched.
    static void GenerateUVs(dynamic_array<SpriteVertex>& vertices, float width, float height, float pivotX,
                            float pivotY, const Rectf& rect, const Vector4f& uvTransform,
                            const Rectf& textureRect, const Vector2f& textureRectOffset, uint32_t rotation);

    // Bits 0-1 of settingsRaw read 1: packed into an atlas with a mesh-shaped outline.
    bool IsTightlyPacked() const { return (settingsRaw & 3u) == 1u; }
    uint32_t GetPackingRotation() const { return (settingsRaw >> 2) & 0xFu; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SpriteRenderData"; }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = {1.0f, 0.0f, 1.0f, 0.0f};
    bool uvDirty = true;

private:
    SharedSpriteRenderData* m_Shared;
};

// A rectangular piece of a texture drawn as a small flat mesh (class 213):
// where the piece lies in the source image, its pivot, nine-slice border
// and pixels per world unit, and its render data. The mesh is used as
// loaded; AfterLoad derives the texture coordinates when the texture
// resolves. A loaded sprite whose indices leave its vertices logs one error
// and keeps no mesh. Main thread; render jobs read only the shared data
// they hold.
class Sprite : public NamedObject
{
public:
    static constexpr int32_t kClassID = 213;

    Sprite(int32_t label, CreationMode mode);
    ~Sprite() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;

    // Local bounds from the rectangle: centre (pivotShift - offset) / ppu,
    // extents half the size in units, 0.1 deep.
    AABB GetBounds(Vector2f pivotShift = {}) const;
    // Texture-space rectangles (left, bottom, right, top) of the packed
    // rectangle and of the part inside the border; (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;
    // The trimmed margins in pixels: left, bottom, right, top.
    Vector4f GetPadding() const;
    // Border widths left plus right, bottom plus top.
    Vector2f GetMinSize() const;
    // False, leaving out unchanged, for a tightly packed sprite, whose packed
    // rectangle means nothing to callers.
    bool GetTextureRect(Rectf& out) const;
    bool GetTextureRectOffset(Vector2f& out) const;

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    // What the asset build writes and tests set.
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }

    // Marks the coordinates of every loaded sprite dirty (texture sizes
    // changed); each is regenerated at its next AfterLoad.
    static void MarkAllUVsDirty();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    // The damage of a loaded mesh, or null.
    const char* FindLoadedDamage();

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteRenderData m_RD;
};

// Registers class 213 under NamedObject (registered first when it is not yet).
void RegisterClass_Sprite();
