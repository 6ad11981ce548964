#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// What a model state keeps per deformer, the base of each deformer kind's
// state: the record, its part's index, whether a parameter of its keys lies
// outside them, whether it could be placed this frame, and the scale and
// opacity it carries through its chain of parents. A new state is
// available, inside, at scale and opacity 1, its parent not looked up (-2).
namespace Puppet
{
class Deformer;

class DeformerState : public calvex::MObject
{
    CALVEX_CLASS(DeformerState, calvex::MObject);

public:
    static constexpr int32_t kParentNotLookedUp = -2;

    calvex::Ref<Deformer> deformer;
    int32_t partIndex;
    bool outside;
    bool available;
    float totalScale;
    float opacity;
    float totalOpacity;
    int32_t parentIndexCache;

    void Ctor(const calvex::Ref<Deformer>& owner);

    // Placed this frame and inside its keys.
    bool IsAvailable() const { return available && !outside; }

    const calvex::Ref<Deformer>& GetDeformer() const { return deformer; }
    void SetPartIndex(int32_t index) { partIndex = index; }
    bool IsOutside() const { return outside; }
    void SetOutside(bool value) { outside = value; }
    void SetAvailable(bool value) { available = value; }
    float GetTotalScale() const { return totalScale; }
    void SetTotalScale(float value) { totalScale = value; }
    float GetOpacity() const { return opacity; }
    void SetOpacity(float value) { opacity = value; }
    float GetTotalOpacity() const { return totalOpacity; }
    void SetTotalOpacity(float value) { totalOpacity = value; }
};
} // namespace Puppet
