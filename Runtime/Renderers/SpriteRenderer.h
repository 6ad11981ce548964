#pragma once

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/Renderer.h"

#include <cstdint>

ORVEL_PPTR_TYPE_NAME(Sprite, "Sprite")

struct GeometryJobOutput;

// Draws a sprite at its game object's transform, tinted by a colour and
// optionally mirrored in x and y (class 212). The sprite's textures reach
// the material through the renderer's own property sheet, refreshed when
// the sprite changes. A run of sprite renderers is drawn in few calls:
// worker jobs write up to 64 sprites each into one dynamic-buffer chunk per
// draw, a draw holding at most 32767 vertices and 128 jobs. A sprite too
// large for any batch is drawn on its own (warned about once). Main thread;
// the jobs read only the shared sprite data they hold references to.
class SpriteRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 212;
    static constexpr uint8_t kRendererType = 4;
    static constexpr uint32_t kMaxBatchVertices = 0x8000;
    static constexpr uint32_t kSpritesPerJob = 64;
    static constexpr uint32_t kJobsPerDraw = 128;

    SpriteRenderer(int32_t label, CreationMode mode);
    ~SpriteRenderer() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    // One material slot holding the default sprite material (empty without one).
    void ResetFull() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    bool CanBatch() const override { return true; }
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                        bool allowDynamic) override;

    // Equal IDs change nothing.
    void SetSprite(int32_t instanceID);
    int32_t GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    // Fills the property sheet from the sprite; returns its hash, 0 without a sprite.
    uint32_t RefreshSpriteProperties();
    // The sprite's mesh with one more reference, or null when there is no
    // sprite or its mesh is empty; the caller releases it.
    SharedSpriteRenderData* AcquireSpriteData() const;

    // The channels a sprite vertex carries for a pass's required channels:
    // position, colour and uv always, normal when asked, tangent only with
    // the normal.
    static uint32_t GetSpriteChannelMask(uint32_t requiredChannels);
    // The vertex colour as written: converted to linear in linear colour space.
    static uint32_t PackVertexColor(const ColorRGBAf& color);
    // The built-in "Sprites-Default.mat", looked up once on first need; null when missing.
    static Orvel::Material* GetDefaultMaterial();
    static void LoadDefaultMaterial();
    static void ForgetDefaultMaterial();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Renderer::Transfer(transfer);
        transfer.Transfer(m_Sprite, "m_Sprite");
        transfer.Transfer(m_Color, "m_Color", 0x200000);
        transfer.Align();
        transfer.Transfer(m_FlipX, "m_FlipX");
        transfer.Transfer(m_FlipY, "m_FlipY");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    Sprite* ResolveSprite() const;
    void DrawAlone(SharedSpriteRenderData& data, const Matrix4x4f& objectMatrix, uint32_t channelMask,
                   const ChannelAssigns& channels);
    // A sprite too large for a batch, drawn under its world matrix; the device is left at identity.
    void DrawAloneInRun(SharedSpriteRenderData& data, const Matrix4x4f& world, uint32_t channelMask,
                        const ChannelAssigns& channels);
    // Warns once per renderer that its sprite is too large for a batch.
    void WarnTooLargeForBatch();

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_FlipX = false;
    bool m_FlipY = false;
    bool m_WarnedTooLarge = false;
};

void RegisterClass_SpriteRenderer();
// The animation binding (with an animation module); the clean-up also forgets the default material.
void InitializeSpriteRendererClass();
void CleanupSpriteRendererClass();
