#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

#include <cmath>
#include <cstdint>
#include <vector>

// One model's runtime state. Its parameter table: parallel arrays indexed by
// parameter index (identifier, current value, value at the previous update,
// bounds, changed flag), all of one length, the capacity: 32 at first,
// doubled whenever an entry is added to a full table. Entries at paramCount
// and above are unused (value 0). The saved values may be shorter than the
// others after growth, until the next save. Getters read the arrays
// directly: an index at or beyond the capacity raises
// IndexOutOfRangeException. Lookups by identifier compare identity, return
// the first entry and add an unknown identifier at 0 with range ±1,000,000.
//
// Init builds, from the model's data, flat lists of the parts, the deformers
// (ordered so that each comes after its target; those whose target never
// turns up are left out) and the drawables (file order), each with a state
// object, makes drawable identifiers unique and registers the parameters.
// Update evaluates the deformers in that order, then the drawables, and
// sorts the drawables into draw-order buckets (equal orders keep list
// order); a failure stays in its deformer or drawable and the frame goes on.
// Draw hands every available drawable to the renderer settings in that
// order. After the first frame an update allocates nothing. Main thread only.
namespace Puppet
{
class Deformer;
class DeformerState;
class Drawable;
class DrawableState;
class DrawSettings;
class PartState;
class PuppetModel;
class PuppetPart;

class PuppetState : public calvex::MObject
{
    CALVEX_CLASS(PuppetState, calvex::MObject);

    using Ids = calvex::Array<calvex::Ref<ParameterId>>;
    using Floats = calvex::Array<float>;
    using Flags = calvex::Array<bool>;

    static constexpr int32_t kInitialParamCapacity = 32;
    static constexpr float kDefaultParamRange = 1000000.0f;

    int32_t paramCount;
    calvex::Ref<Ids> paramIds;
    calvex::Ref<Floats> values;
    calvex::Ref<Floats> lastValues;
    calvex::Ref<Floats> minimums;
    calvex::Ref<Floats> maximums;
    calvex::Ref<Floats> savedValues;
    calvex::Ref<Flags> changed;

    calvex::Ref<PuppetModel> model;

    // Set at creation and by every initialisation, cleared by each update:
    // while set, keyed data counts all its parameters as changed. The count
    // of initialisations (-1 before the first) stamps the key axes' caches.
    bool dirty;
    int32_t initCount;
    // The deformers, every one after its target, and one state each.
    calvex::Ref<calvex::List<calvex::Ref<Deformer>>> deformers;
    calvex::Ref<calvex::List<calvex::Ref<DeformerState>>> deformerStates;

    // Scratch of every keyed evaluation on this state, valid until the next
    // one: the corners' flat indices (64 and a terminator) and the blending
    // axes' fractions (terminated by -1).
    static constexpr int32_t kCornerTableLength = 65;
    static constexpr int32_t kFractionListLength = 10;
    calvex::Ref<calvex::Array<int16_t>> cornerTable;
    calvex::Ref<Floats> fractionList;

    // The parts in file order and the drawables of every part in file
    // order, each with its state.
    calvex::Ref<calvex::List<calvex::Ref<PuppetPart>>> parts;
    calvex::Ref<calvex::List<calvex::Ref<PartState>>> partStates;
    calvex::Ref<calvex::List<calvex::Ref<Drawable>>> drawables;
    calvex::Ref<calvex::List<calvex::Ref<DrawableState>>> drawableStates;
    // The draw-order buckets: per draw order (from the process-wide
    // minimum) its first and last drawable index, per drawable index the
    // next one in its bucket; −1 ends. Null until the first update.
    using Buckets = calvex::Array<int16_t>;
    calvex::Ref<Buckets> orderHeads;
    calvex::Ref<Buckets> orderTails;
    calvex::Ref<Buckets> orderNext;
    // Made by the installed clip-context builder; null without one.
    calvex::Ref<calvex::MObject> maskManager;

    // While false the update writes no failure lines.
    static bool s_LogErrors;

    void Ctor();
    void Ctor(const calvex::Ref<PuppetModel>& owner);

    // Builds the state from the model's data after a successful load; a
    // second call rebuilds it (the parameter table starts again; the
    // draw-order buckets and the mask manager stay until replaced).
    virtual void Init();
    // Empties the lists and the parameter table, keeping its capacity.
    void Release();
    void Update();
    // Draws the masks before drawing: BeginDraw, then the mask manager's
    // pass; nothing without a mask manager. Before the first update it logs
    // and does nothing.
    void PrepareDraw(const calvex::Ref<DrawSettings>& settings);
    // BeginDraw, every available drawable in draw order with its part's
    // opacity, EndDraw. Before the first update it logs and draws nothing.
    void Draw(const calvex::Ref<DrawSettings>& settings);

    // Empties the table for a new initialisation, keeping the capacity.
    void ClearParams();
    // Appends an entry, the value stored as given (unclamped), marked changed;
    // returns its index. Duplicates are not looked for.
    int32_t AddParam(const calvex::Ref<ParameterId>& id, float value, float minimum, float maximum);
    int32_t GetParamIndex(const calvex::Ref<ParameterId>& id);
    float GetParamFloat(int32_t index);
    // NaN becomes 0, then the value is raised to the minimum and then lowered
    // to the maximum (a minimum above the maximum gives the maximum).
    void SetParamFloat(int32_t index, float value);
    // What SetParamFloat stores, for callers that write the arrays directly.
    static float ClampParam(float value, float minimum, float maximum)
    {
        if (std::isnan(value))
            value = 0.0f;
        if (value < minimum)
            value = minimum;
        if (value > maximum)
            value = maximum;
        return value;
    }
    float GetParamMin(int32_t index);
    float GetParamMax(int32_t index);
    bool IsParamChanged(int32_t index);
    // Saving copies every value (the whole capacity); loading copies back as
    // many as both arrays hold, unclamped, leaving the previous values and the
    // flags to the next update's change detection.
    void SaveParam();
    void LoadParam();

    // The update's change detection, at its start: every slot whose value
    // differs from its previous one is marked changed and its previous value
    // caught up. At the end of the update every flag is cleared.
    void DetectParamChanges();
    void ClearParamChanges();

    int32_t GetParamCapacity() const { return values->GetLength(); }

    bool IsDirty() const { return dirty; }
    int32_t get_InitCount() const { return initCount; }
    // The last deformer whose identifier is that object (nulls skipped), -1 if none.
    int32_t FindDeformerIndex(const calvex::Ref<DeformerId>& id);
    // Bound-checked: a bad index raises IndexOutOfRangeException.
    calvex::Ref<Deformer> GetDeformer(int32_t index);
    calvex::Ref<DeformerState> GetDeformerState(int32_t index);
    // Whether an affine deformer under a grid deformer probes its direction
    // with the long step: by the runtime's compatibility mode, 0 always, 2
    // unless the model's kind is 2, 3 only for kind 1, never otherwise.
    bool CompatibilityRule();
    const calvex::Ref<calvex::Array<int16_t>>& GetCornerTable() const { return cornerTable; }
    const calvex::Ref<Floats>& GetFractionList() const { return fractionList; }

    // The last part or drawable with that identifier, −1 for none.
    int32_t FindPartIndex(const calvex::Ref<PartId>& id);
    int32_t FindDrawableIndex(const calvex::Ref<DrawableId>& id);
    // Null at or past the drawable count.
    calvex::Ref<Drawable> GetDrawable(int32_t index);
    // Bound-checked like GetDeformer.
    calvex::Ref<DrawableState> GetDrawableState(int32_t index);
    // The part state's opacity, not clamped.
    void SetPartOpacity(int32_t index, float opacity);
    float GetPartOpacity(int32_t index);

private:
    void GrowParams();
    void RegisterParams();
    // Appends the part and its drawables with their states; its deformers
    // and their states go to the candidates.
    void AddPart(const calvex::Ref<PuppetPart>& part, int32_t index,
                 const calvex::Ref<calvex::List<calvex::Ref<Deformer>>>& candidates,
                 const calvex::Ref<calvex::List<calvex::Ref<DeformerState>>>& candidateStates);
    void OrderDeformers(const calvex::Ref<calvex::List<calvex::Ref<Deformer>>>& candidates,
                        const calvex::Ref<calvex::List<calvex::Ref<DeformerState>>>& candidateStates);
    void MakeDrawableIdsUnique();
    void ReportDuplicateDeformerIds();
    void PrepareBuckets();
    void UpdateDeformers();
    void UpdateDrawables();
    void AddToBucket(int32_t index, int32_t bucket);
    // The indices of the drawables in the buckets, in draw order.
    std::vector<int32_t> DrawOrder() const;
    // Asks the memory system for a drawable and its state (records false), or for what its draw reads of
    // them (true, once they are at hand); nothing for an index without both.
    void PrefetchDrawable(int32_t index, bool records);
};
} // namespace Puppet
