#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/TextureSlot.h"
#include "Scripts/CharacterModel/Runtime/TextureTint.h"

#include <cstdint>

// The renderer settings every mesh of a model is drawn through. The model
// runtime draws nothing itself: each frame it calls BeginDraw, then per
// visible mesh SetDrawable and DrawTexture, then EndDraw; an engine-specific
// subclass turns those calls into engine meshes. The base keeps what every
// renderer shares: the model matrix (16 floats, zero until set), a base
// colour (white), the culling flag and its lock, one tint per texture number,
// one slot per texture number, and the option number of the mesh being drawn.
// Main thread only.
namespace Puppet
{
class DrawSettings : public calvex::MObject
{
    CALVEX_CLASS(DrawSettings, calvex::MObject);

public:
    // The one render mode of the runtime: clipping masks are drawn into an
    // off-screen texture by the mask pass before the meshes.
    static constexpr int32_t kRenderMode = 3;

    // Mask drawing goes through the mask pass, so the phase stays 0.
    int32_t maskPhase;
    float baseRed;
    float baseGreen;
    float baseBlue;
    float baseAlpha;
    bool culling;
    bool cullingLocked;
    calvex::Ref<calvex::Array<float>> matrix;
    int32_t textureOption;
    calvex::Ref<calvex::Array<calvex::Ref<TextureTint>>> tints;
    calvex::Ref<calvex::Array<int32_t>> slotNumbers;
    calvex::Ref<calvex::Array<calvex::Ref<TextureSlot>>> slots;
    int32_t optionNumber;
    // Meshes handed over in the current pass: subclasses count them in
    // DrawTexture and reset the count in BeginDraw.
    int32_t drawCount;

    void Ctor();

    virtual void BeginDraw() {}
    // One mesh: its texture number, 3 × triangle count indices into its
    // points, the points and texture coordinates as x, y (u, v) pairs, the
    // final opacity and the blend mode.
    virtual void DrawTexture(int32_t textureNumber, int32_t indexCount,
                             const calvex::Ref<calvex::Array<uint16_t>>& indices,
                             const calvex::Ref<calvex::Array<float>>& points,
                             const calvex::Ref<calvex::Array<float>>& uvs, float opacity,
                             int32_t blendMode) = 0;
    virtual void EndDraw() {}
    // The drawable whose mesh the next DrawTexture carries.
    virtual void SetDrawable(const calvex::Ref<DrawableId>& id) = 0;
    // The clip context of the mesh about to be drawn (null when it is not
    // clipped), handed over before its SetDrawable; the base ignores it.
    virtual void SetDrawClipContext(const calvex::Ref<calvex::MObject>& clipContext);

    void SetCullingLocked(bool locked) { cullingLocked = locked; }
    bool IsCullingLocked() const { return cullingLocked; }
    // Ignored while culling is locked.
    void SetCulling(bool value);
    bool GetCulling() const { return culling; }
    // Copies the values when there are exactly 16; any other length is ignored.
    void SetMatrix(const calvex::Ref<calvex::Array<float>>& values);
    calvex::Ref<calvex::Array<float>> GetMatrix() const { return matrix; }
    // Appends white tints until texture number n has one.
    void EnsureTint(int32_t n);
    void SetOptionNumber(int32_t number) { optionNumber = number; }
    // The slot of a texture number, made on its first request.
    calvex::Ref<TextureSlot> GetTextureSlot(int32_t textureNumber);

protected:
    // A new slot; renderers that keep more per slot hand in their settings.
    virtual calvex::Ref<TextureSlot> MakeTextureSlot();
};
} // namespace Puppet
