/*
 * Supplies what the deformer kinds share: reading the common fields, blending the opacity, finding
 * the parent and checking point ranges. A kind calls ReadHeader before its own data, and
 * InterpolateOpacity only after its key grid has been evaluated.
 */
#include "Scripts/CharacterModel/Runtime/Deformer.h"

#include "Scripts/CharacterModel/Runtime/DeformerState.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

namespace Puppet
{
namespace
{
constexpr int32_t kFirstVersionWithOpacities = 10;
}

void Deformer::Reflect(calvex::ClassBuilder<Deformer>& r)
{
    using calvex::FA::Public;
    r.Field("id", &Deformer::id, Public);
    r.Field("targetId", &Deformer::targetId, Public);
    r.Field("visible", &Deformer::visible, Public);
    r.Field("opacities", &Deformer::opacities, Public);
    r.Method(".ctor", &Deformer::Ctor);
    r.Method("CreateState", &Deformer::CreateState);
    r.Method("SetupInterpolate", &Deformer::SetupInterpolate);
    r.Method("SetupTransform", &Deformer::SetupTransform);
    r.Method("TransformPoints", &Deformer::TransformPoints);
    r.Method("GetKind", &Deformer::GetKind);
    r.Method("HasParent", &Deformer::HasParent);
    r.Method("InterpolateOpacity", &Deformer::InterpolateOpacity);
}

void Deformer::Ctor()
{
    visible = true;
}

void Deformer::ReadHeader(PuppetReader& reader)
{
    id = reader.ReadObjectOf<DeformerId>();
    targetId = reader.ReadObjectOf<DeformerId>();
}

void Deformer::ReadOpacities(PuppetReader& reader)
{
    // In older streams nothing is consumed and the array stays null, which InterpolateOpacity
    // takes as fully opaque.
    if (reader.get_FormatVersion() >= kFirstVersionWithOpacities)
        opacities = reader.ReadFloatArray();
}

bool Deformer::HasParent() const
{
    // Compared by object, not by content: an identifier counts as the root only when it is the
    // very object Root returns.
    return !targetId.IsNull() && targetId.Get() != DeformerId::Root().Get();
}

void Deformer::InterpolateOpacity(const calvex::Ref<PuppetState>& state, int32_t blending,
                                  const calvex::Ref<DeformerState>& deformerState)
{
    deformerState->SetOpacity(opacities.IsNull() ? 1.0f : KeyGrid::BlendFloat(state, blending, opacities));
}

int32_t Deformer::ParentIndex(PuppetState& state, DeformerState& deformerState,
                              const calvex::Ref<DeformerId>& target)
{
    // The target is read only while the cache is unset, so changing it later has no effect on an
    // existing deformer state.
    if (deformerState.parentIndexCache == DeformerState::kParentNotLookedUp)
        deformerState.parentIndexCache = state.FindDeformerIndex(target);
    return deformerState.parentIndexCache;
}

void Deformer::CheckPointRange(const Floats& points, int32_t offset, int32_t stride, int64_t end)
{
    // No points means nothing to check, even when the offset lies outside the array.
    if (offset >= end)
        return;
    points.CheckIndex(offset);
    // Start of the last point visited. Offset 1, stride 3 and end 9 visit 1, 4 and 7: 1 + 7 / 3 *
    // 3 = 7, so index 8 is checked for its y. With a positive stride the points between lie within
    // the two checked ends.
    const int64_t last = offset + (end - offset - 1) / stride * stride;
    points.CheckIndex(last + 1);
}
} // namespace Puppet
