#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

#include <cstdint>

// One model's runtime state. Its parameter table: parallel arrays indexed by
// parameter index (identifier, current value, value at the previous update,
// bounds, changed flag), all of one length, the capacity: 32 at first,
// doubled whenever an entry is added to a full table. Entries at paramCount
// and above are unused (value 0). The saved values may be shorter than the
// others after growth, until the next save. Getters read the arrays
// directly: an index at or beyond the capacity raises
// IndexOutOfRangeException. Lookups by identifier compare identity, return
// the first entry and add an unknown identifier at 0 with range ±1,000,000.
// Main thread only.
namespace Puppet
{
class PuppetModel;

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

    void Ctor();
    void Ctor(const calvex::Ref<PuppetModel>& owner);

    // Builds the state from the model's data after a successful load; for
    // now it registers the parameters the file declares, in file order, each
    // at its default value (a second call starts the table again).
    virtual void Init();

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

private:
    void GrowParams();
};
} // namespace Puppet
