#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Drawing/DrawBatch.h"
#include "Scripts/CharacterModel/Drawing/DrawableMesh.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

#include <cstdint>

// The renderer settings that draw a model through engine meshes, the base of
// ImmediateDrawContext and QueuedDrawContext. Each pass: BeginDraw resets the
// batches, then per drawable SetDrawClipContext, SetDrawable and DrawTexture
// update that drawable's own engine mesh in place and add it to the batch of
// its render state (consecutive drawables of equal state share one, up to
// DrawBatch::kMaxVertices; drawables are never reordered), and EndDraw
// combines and draws every non-empty batch whose texture is set, with the
// material ModelMaterials chooses and the model matrix. A drawable below
// kMinOpacity is skipped unless masks are being drawn or the mask phase is
// set; one whose texture number has no texture is skipped. Texture
// coordinates reach the engine as (u, 1 − v). Main thread only.
namespace Puppet
{
class ClipContext;
class EngineTextureSettings;

class EngineDrawSettings : public DrawSettings
{
    CALVEX_CLASS(EngineDrawSettings, DrawSettings);

public:
    using Textures = calvex::List<calvex::Ref<OrvelEngine::Texture>>;
    using Batches = calvex::List<calvex::Ref<DrawBatch>>;
    using Meshes = calvex::List<calvex::Ref<DrawableMesh>>;

    static constexpr float kMinOpacity = 0.01f;

    // One per drawable drawn so far, in first-draw order.
    calvex::Ref<Meshes> meshes;
    calvex::Ref<Batches> batches;
    int32_t batchIndex;
    calvex::Ref<Textures> textures;
    // The model matrix as the engine takes it, made from `matrix` at BeginDraw.
    OrvelEngine::Matrix4x4 drawMatrix;
    // While masks are drawn: the context whose masks these are.
    calvex::Ref<ClipContext> currentClipContext;
    // The clip context of the drawable being drawn, null when unclipped.
    calvex::Ref<ClipContext> drawClipContext;
    calvex::Ref<DrawableId> currentDrawable;
    // Makes the next updated mesh rewrite its colours even when unchanged.
    bool colorChanged;
    // Where the current drawable's mesh was found last, so a frame drawing in
    // last frame's order finds each at once.
    int32_t meshCursor;
    // Raised with every change of a drawable's mesh (made, moved, recoloured).
    int64_t meshChanges;

    void Ctor();

    void SetCurrentClipContext(const calvex::Ref<ClipContext>& context) { currentClipContext = context; }
    // A non-null context that is not a ClipContext counts as none.
    void SetDrawClipContext(const calvex::Ref<calvex::MObject>& context) override;
    using DrawSettings::SetMatrix;
    // Element i of the engine matrix (column-major) into element i of `matrix`.
    void SetMatrix(const OrvelEngine::Matrix4x4& value);
    // Empties every batch, zeroes the draw count and batch index, forgets the
    // current drawable and makes drawMatrix from `matrix`.
    void ResetForDraw();

    // ResetForDraw, then applies the anisotropic level (textureOption) to the
    // materials when it is above 0.
    void BeginDraw() override;
    void SetDrawable(const calvex::Ref<DrawableId>& id) override;
    void DrawTexture(int32_t textureNumber, int32_t indexCount,
                     const calvex::Ref<calvex::Array<uint16_t>>& indices,
                     const calvex::Ref<calvex::Array<float>>& points,
                     const calvex::Ref<calvex::Array<float>>& uvs, float opacity, int32_t blendMode) override;
    // Draws every batch of this pass.
    void EndDraw() override;

    // Grows the list with empty entries up to the number, and the tints with it.
    void SetTexture(int32_t textureNumber, const calvex::Ref<OrvelEngine::Texture>& texture);
    calvex::Ref<Textures> GetTextures() const { return textures; }
    // The texture settings of a texture-settings index, made on first request;
    // null for a negative index.
    calvex::Ref<EngineTextureSettings> GetTextureSettings(int32_t index);

    // The depth of the next drawable's vertices, given to each drawable in turn.
    virtual float NextDepth() = 0;
    // The engine layer queued batches go to.
    virtual int32_t DrawLayer() const { return 0; }

protected:
    calvex::Ref<TextureSlot> MakeTextureSlot() override;

private:
    // The holder lives in `meshes`: the reference holds until the list next grows.
    const calvex::Ref<DrawableMesh>& MeshOf(const calvex::Ref<DrawableId>& id);
    void MakeMesh(DrawableMesh& holder, int32_t indexCount, const calvex::Array<uint16_t>& indices,
                  const calvex::Array<float>& points, const calvex::Array<float>& uvs,
                  const OrvelEngine::Color& color);
    void UpdateMesh(DrawableMesh& holder, const calvex::Array<float>& points,
                    const OrvelEngine::Color& color);
    static void StoreApplied(DrawableMesh& holder, const OrvelEngine::Color& color);
    DrawBatch& BatchFor(const BatchState& state, int32_t vertices);
};
} // namespace Puppet
