#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

#include <cstdint>

// The base of the deformer records: the deformer's identifier, the deformer
// it is attached to (the root identifier or null for the canvas), a visible
// flag the file does not carry, and from version 10 one opacity per key
// combination (null before). Each kind makes the state a model keeps for it,
// blends its keyed data for the state's parameters, places itself in its
// parent's output space (parents are set up first) and maps points through
// itself. Points are (x, y) floats at offset, offset + stride, … below
// pointCount · stride; source and destination may be one array.
namespace Puppet
{
class DeformerState;
class PuppetState;

class Deformer : public StreamRecord
{
    CALVEX_CLASS(Deformer, StreamRecord);

public:
    using Floats = calvex::Array<float>;
    using Flags = calvex::Array<bool>;

    static constexpr int32_t kAffineKind = 1;
    static constexpr int32_t kGridKind = 2;

    calvex::Ref<DeformerId> id;
    calvex::Ref<DeformerId> targetId;
    bool visible;
    calvex::Ref<Floats> opacities;

    void Ctor();

    virtual calvex::Ref<DeformerState> CreateState(const calvex::Ref<PuppetState>& state) = 0;
    virtual void SetupInterpolate(const calvex::Ref<PuppetState>& state,
                                  const calvex::Ref<DeformerState>& deformerState) = 0;
    virtual void SetupTransform(const calvex::Ref<PuppetState>& state,
                                const calvex::Ref<DeformerState>& deformerState) = 0;
    virtual void TransformPoints(const calvex::Ref<PuppetState>& state,
                                 const calvex::Ref<DeformerState>& deformerState,
                                 const calvex::Ref<Floats>& source, const calvex::Ref<Floats>& destination,
                                 int32_t pointCount, int32_t offset, int32_t stride) = 0;
    virtual int32_t GetKind() = 0;

    const calvex::Ref<DeformerId>& GetId() const { return id; }
    const calvex::Ref<DeformerId>& GetTargetId() const { return targetId; }
    // Attached to another deformer, not to the canvas.
    bool HasParent() const;
    // The state's opacity: the keyed opacities blended at the corners the
    // key grid's last evaluation listed, or 1 without them.
    void InterpolateOpacity(const calvex::Ref<PuppetState>& state, int32_t blending,
                            const calvex::Ref<DeformerState>& deformerState);

protected:
    // The identifier and the target: the fields every deformer starts with.
    void ReadHeader(PuppetReader& reader);
    // From version 10 the opacities, a float array without a tag.
    void ReadOpacities(PuppetReader& reader);
    // The parent's index in the state, looked up once per deformer state
    // (-1 when the target is missing).
    static int32_t ParentIndex(PuppetState& state, DeformerState& deformerState,
                               const calvex::Ref<DeformerId>& target);
    // Raises IndexOutOfRangeException unless every (x, y) at offset,
    // offset + stride, … below end lies in the array.
    static void CheckPointRange(const Floats& points, int32_t offset, int32_t stride, int64_t end);
};
} // namespace Puppet
