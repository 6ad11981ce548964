#pragma once

#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

#include <cstdint>
#include <string>

// The base of the drawable records: identifier, the deformer whose space the
// points live in (the root identifier or null for none), the key grid, the
// draw order and opacity per key combination, and the drawables that clip it
// (null for none). The process keeps the range of draw orders over every
// drawable committed so far, [500, 500] at start; it only widens.
//
// Each model state gives every drawable a state of its own (CreateState) and
// calls, every frame, SetupInterpolate (this frame's draw order, opacity and
// keyed values) and SetupTransform (into model space), then, in draw order,
// PrepareDraw and Draw with the renderer settings. A failure raises; the
// model state contains it to this drawable.
namespace Puppet
{
class DrawableState;
class DrawSettings;
class PuppetState;

class Drawable : public StreamRecord
{
    CALVEX_CLASS(Drawable, StreamRecord);

public:
    calvex::Ref<DrawableId> id;
    calvex::Ref<DeformerId> targetId;
    calvex::Ref<KeyGrid> keyGrid;
    int32_t baseOrder;
    calvex::Ref<calvex::Array<int32_t>> orders;
    calvex::Ref<calvex::Array<float>> opacities;
    calvex::Ref<calvex::Array<calvex::Ref<DrawableId>>> clipIds;

    using State = calvex::Ref<PuppetState>;
    using Settings = calvex::Ref<DrawSettings>;
    using ItsState = calvex::Ref<DrawableState>;

    virtual ItsState CreateState(const State& state) = 0;
    virtual void SetupInterpolate(const State& state, const ItsState& own) = 0;
    virtual void SetupTransform(const State& state, const ItsState& own) = 0;
    // Empty: the one render mode prepares nothing per drawable.
    virtual void PrepareDraw(const Settings& settings, const State& state, const ItsState& own);
    virtual void Draw(const Settings& settings, const State& state, const ItsState& own) = 0;
    // Asks the memory system for what Draw will read of this drawable and its state, so that a state
    // drawing many can start on the next one's while it draws this one. Changes nothing.
    virtual void PrefetchDraw(const DrawableState& own) const;

    calvex::Ref<DrawableId> GetId() const { return id; }
    void SetId(const calvex::Ref<DrawableId>& value) { id = value; }
    calvex::Ref<DeformerId> GetTargetId() const { return targetId; }
    calvex::Ref<calvex::Array<calvex::Ref<DrawableId>>> GetClipIds() const { return clipIds; }
    // The state's values of this frame.
    int32_t GetDrawOrder(const State& state, const ItsState& own) const;
    float GetOpacity(const State& state, const ItsState& own) const;
    // Attached to a deformer other than the root.
    bool HasParent() const;
    // A diagnostic text: identifier, target and clip list.
    virtual calvex::Ref<calvex::String> ToString();

    // Run once the whole file has been read and validated: widens the
    // process-wide draw-order range by this drawable's orders.
    virtual void Commit();

    static int32_t get_TotalMinOrder() { return s_TotalMinOrder; }
    static int32_t get_TotalMaxOrder() { return s_TotalMaxOrder; }

    // The clip list of a clip object: null unless it is a DrawableId with a
    // non-empty text; the text split at every comma otherwise (pieces not
    // trimmed, empty ones kept), each piece interned.
    static calvex::Ref<calvex::Array<calvex::Ref<DrawableId>>>
    ParseClipList(const calvex::Ref<calvex::MObject>& clip);

protected:
    // The fields every drawable starts with, in file order.
    void ReadHeader(PuppetReader& reader);
    // Clears the outside flag and interpolates the draw order, then, unless
    // a parameter lies outside its keys (the opacity then keeps its last
    // value), the opacity. The keys are located once: the result is the
    // number of blending axes, with which more of the drawable's keyed
    // arrays blend at the same corners (KeyGrid::Blend*).
    int32_t InterpolateOrderAndOpacity(const State& state, const ItsState& own);
    // The identifier, target and clip list as ToString gives them.
    std::string DescribeHeader() const;

private:
    static int32_t s_TotalMinOrder;
    static int32_t s_TotalMaxOrder;
};
} // namespace Puppet
