#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Drawing/ClipContext.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

#include <cstdint>

// The masks of one model state. Built once from the state's drawables: one
// clip context per distinct clip list (same identifiers in any order), in
// order of first appearance, each clipped drawable's state linked to its
// context. Every frame, before the model draws, RenderMasks draws the mask
// drawables of every context that has bounds into one shared square texture
// (MaskTexturePool): each context into a cell of one colour channel, through
// the manager's own immediate settings with the mask-rendering flag set. It
// leaves the engine's active render target as it found it. Contexts are dealt
// cells in list order among those with bounds only; one without bounds (its
// clipped drawables all unavailable) gets no cell and no mask that frame.
// Main thread only; the class-level scratch matrices make it non-reentrant.
namespace Puppet
{
class Drawable;
class DrawableState;
class DrawSettings;
class ImmediateDrawContext;
class MatrixBuilder;
class PuppetState;

class MaskManager : public calvex::MObject
{
    CALVEX_CLASS(MaskManager, calvex::MObject);

public:
    using Drawables = calvex::List<calvex::Ref<Drawable>>;
    using DrawableStates = calvex::List<calvex::Ref<DrawableState>>;
    using Contexts = calvex::List<calvex::Ref<ClipContext>>;

    // A channel holds at most this many contexts (three by three cells).
    static constexpr int32_t kMaxContextsPerChannel = 9;
    static constexpr int32_t kChannelCount = 4;
    // The bounds grow by this share of their size on every side.
    static constexpr float kBoundsMargin = 0.05f;

    calvex::Ref<OrvelEngine::RenderTexture> maskTexture;
    calvex::Ref<Contexts> clipContexts;
    calvex::Ref<ImmediateDrawContext> maskSettings;

    void Ctor();

    // The drawables and their states in the same order.
    void BuildClipContexts(const calvex::Ref<PuppetState>& state, const calvex::Ref<Drawables>& drawables,
                           const calvex::Ref<DrawableStates>& states);
    // Draws this frame's masks; the main settings lend their matrix and textures.
    void RenderMasks(const calvex::Ref<PuppetState>& state, const calvex::Ref<DrawSettings>& settings);

    calvex::Ref<OrvelEngine::RenderTexture> GetMaskTexture() const { return maskTexture; }

    // The first context whose clip list has as many identifiers, each of them
    // in the given list (the same objects); null when none.
    static calvex::Ref<ClipContext> FindClipContext(const calvex::Ref<MaskManager>& manager,
                                                    const calvex::Ref<ClipContext::Ids>& clipIds);
    // The bounds of the context's available clipped meshes in model space
    // (their transformed points); no bounds and a zero rectangle when none
    // contributes.
    static void ComputeClipBounds(const calvex::Ref<PuppetState>& state,
                                  const calvex::Ref<ClipContext>& context);
    // Deals cells to the first `count` contexts that have bounds, in list
    // order, channel by channel (channel i takes count / 4, one more while
    // i < count % 4): 1 the whole texture, 2 halves side by side, 3 or 4
    // quarters, 5 to 9 ninths row by row. A channel of more than nine is
    // logged with its count and gets no cells; every other context has a zero
    // cell afterwards.
    static void LayoutClipContexts(const calvex::Ref<MaskManager>& manager, int32_t count);
    // Whether the device renders into textures; tried once with a 1 × 1
    // texture, then remembered.
    static bool IsMaskSupported();
    // (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1) for channels 0 to 3.
    static OrvelEngine::Color GetChannelColor(int32_t channel);

    // The context's two matrices from its bounds, grown by the margin, and its cell.
    static void PlaceMasks(ClipContext& context);

    // Whether the next set-up that finds a clipped drawable still checks for
    // mask support (once per process), and the remembered answer (−1 not
    // tried yet, else 0 or 1).
    static bool s_WarnPending;
    static int32_t s_Supported;

private:
    void DrawContexts(const calvex::Ref<PuppetState>& state);
    void DrawMasks(const calvex::Ref<PuppetState>& state, const calvex::Ref<ClipContext>& context);
    void LendSettings(const calvex::Ref<DrawSettings>& settings);

    static calvex::Ref<MatrixBuilder> s_Builder;
};
} // namespace Puppet
