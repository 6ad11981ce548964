#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/ValueRecords.h"

#include <cstdint>

// One group of clipped drawables that share a mask: the drawables of one clip
// list. Made once by its mask manager when the model is set up; every frame
// the mask pass recomputes its bounds, deals it a cell of one colour channel
// of the shared mask texture and writes its two matrices. What the drawing
// reads: `layout` (the cell, texture units 0 … 1; zero while it has none),
// `channel` (0 … 3), `maskMatrix` (model space to the cell in the render
// target's −1 … 1 space, the masks are drawn with it) and `textureMatrix`
// (model space to the cell in texture units, the clipped drawables sample the
// mask with it), and the owner's mask texture. Main thread only.
namespace Puppet
{
class MaskManager;
class PuppetState;

class ClipContext : public calvex::MObject
{
    CALVEX_CLASS(ClipContext, calvex::MObject);

public:
    using Ids = calvex::Array<calvex::Ref<DrawableId>>;

    calvex::Ref<MaskManager> owner;
    // The mask drawables, as the clipped drawable's clip list names them, and
    // their drawable indices in the state (−1 for one the state lacks).
    calvex::Ref<Ids> clipIds;
    calvex::Ref<calvex::Array<int32_t>> maskIndices;
    // The clipped drawables, two lists in step: identifier and drawable index.
    calvex::Ref<calvex::List<calvex::Ref<DrawableId>>> clippedIds;
    calvex::Ref<calvex::List<int32_t>> clippedIndices;
    bool hasBounds;
    calvex::Ref<FloatRect> layout;
    int32_t channel;
    // Model units.
    calvex::Ref<FloatRect> bounds;
    OrvelEngine::Matrix4x4 maskMatrix;
    OrvelEngine::Matrix4x4 textureMatrix;

    // Resolves every clip identifier in the state; no clipped drawables, zero
    // layout and bounds.
    void Ctor(const calvex::Ref<MaskManager>& manager, const calvex::Ref<PuppetState>& state,
              const calvex::Ref<Ids>& ids);
    void AddClippedDrawable(const calvex::Ref<DrawableId>& id, int32_t index);
    // Whether the last layout dealt it a cell.
    bool HasCell() const { return layout->width > 0.0f; }
};
} // namespace Puppet
