/*
 * Turns keyed frames into one mapping for points. SetupInterpolate blends the frames and opacity
 * into the state, SetupTransform derives the totals and, under a parent, the placed frame, and
 * TransformPoints only reads the finished state. The calls must therefore run in that order, with
 * the parent set up before its children. Corners and fractions travel through the PuppetState,
 * where KeyGrid::Prepare leaves them, so they belong to the latest evaluation only.
 */
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"

#include "Scripts/CharacterModel/Runtime/AffineDeformerState.h"
#include "Scripts/CharacterModel/Runtime/PuppetMath.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cmath>

namespace Puppet
{
namespace
{
constexpr int32_t kFrameFields = 5;
constexpr int32_t kDirectionTries = 10;
// Both probes point along negative y; Place chooses the length by the parent's kind.
constexpr float kShortProbe = -0.1f;
constexpr float kLongProbe = -10.0f;

// One field over the corners: the first axes nested as lerps, further axes
// as weighted pairs, five or more axes by product weights.
float BlendField(const float* v, const float* t, int32_t blending, const float* weights)
{
    // The weights are read only in this branch. The recursion below starts under five axes and
    // never gets here, so for fewer axes they may stay unfilled.
    if (blending >= 5)
    {
        float sum = 0.0f;
        for (int32_t c = 0; c < (1 << blending); ++c)
            sum += weights[c] * v[c];
        return sum;
    }
    if (blending == 1)
        return v[0] + t[0] * (v[1] - v[0]);
    // Corners 0 and 1 differ along axis 0, as do 2 and 3; axis 1 separates the pairs. With t =
    // (0.5, 0.25) and v = 0, 10, 20, 30, a is 5, b is 25 and the result is 10.
    if (blending == 2)
    {
        const float a = v[0] + t[0] * (v[1] - v[0]);
        const float b = v[2] + t[0] * (v[3] - v[2]);
        return a + t[1] * (b - a);
    }
    // The highest axis splits the corners into halves: with three axes, v[0..3] lie on its lower
    // key and v[4..7] on its upper key. Blending must be at least 1, which BlendFrames ensures by
    // handling 0 itself.
    const int32_t half = 1 << (blending - 1);
    const float lower = BlendField(v, t, blending - 1, weights);
    const float upper = BlendField(v + half, t, blending - 1, weights);
    return (1.0f - t[blending - 1]) * lower + t[blending - 1] * upper;
}

// The index order here must match the rows BlendFrames reads back into its target. The reflect
// flags are left out because they are not blended.
float Field(const AffineFrame& frame, int32_t field)
{
    const float values[kFrameFields] = {frame.originX, frame.originY, frame.scaleX, frame.scaleY,
                                        frame.angle};
    return values[field];
}

bool IsZero(const calvex::Array<float>& v)
{
    return v[0] == 0.0f && v[1] == 0.0f;
}
} // namespace

calvex::Ref<calvex::Array<float>> AffineDeformer::s_Origin;
calvex::Ref<calvex::Array<float>> AffineDeformer::s_Direction;
calvex::Ref<calvex::Array<float>> AffineDeformer::s_Transformed;
calvex::Ref<calvex::Array<float>> AffineDeformer::s_TransformedOrigin;
calvex::Ref<calvex::Array<float>> AffineDeformer::s_Difference;
calvex::Ref<calvex::Array<float>> AffineDeformer::s_Probe;
calvex::Ref<calvex::Array<bool>> AffineDeformer::s_Outside;

void AffineDeformer::Reflect(calvex::ClassBuilder<AffineDeformer>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("keyGrid", &AffineDeformer::keyGrid, Public);
    r.Field("frames", &AffineDeformer::frames, Public);
    r.StaticField("origin", &AffineDeformer::s_Origin, Private);
    r.StaticField("direction", &AffineDeformer::s_Direction, Private);
    r.StaticField("transformed", &AffineDeformer::s_Transformed, Private);
    r.StaticField("transformedOrigin", &AffineDeformer::s_TransformedOrigin, Private);
    r.StaticField("difference", &AffineDeformer::s_Difference, Private);
    r.StaticField("probe", &AffineDeformer::s_Probe, Private);
    r.StaticField("outside", &AffineDeformer::s_Outside, Private);
}

void AffineDeformer::Read(const calvex::Ref<PuppetReader>& reader)
{
    ReadHeader(*reader);
    keyGrid = reader->ReadObjectOf<KeyGrid>();
    frames = reader->ReadListOf<AffineFrame>();
    ReadOpacities(*reader);
}

void AffineDeformer::EnsureScratch()
{
    // The flag array is created last, so once it exists the six vectors exist too.
    if (!s_Outside.IsNull())
        return;
    for (calvex::Ref<Floats>* pair :
         {&s_Origin, &s_Direction, &s_Transformed, &s_TransformedOrigin, &s_Difference, &s_Probe})
        *pair = Floats::New(2);
    s_Outside = Flags::New(1);
}

// HasParent decides here whether the state gets a placed frame. SetupTransform asks again on each
// call, so a deformer must not gain a parent after its state is made: Place writes into that
// frame.
calvex::Ref<DeformerState> AffineDeformer::CreateState(const calvex::Ref<PuppetState>&)
{
    return calvex::New<AffineDeformerState>(calvex::Ref<Deformer>(this), HasParent());
}

void AffineDeformer::SetupInterpolate(const calvex::Ref<PuppetState>& state,
                                      const calvex::Ref<DeformerState>& deformerState)
{
    // On this return the state keeps the frame, opacity and outside flag of its last evaluation.
    if (!keyGrid->NeedsUpdate(state))
        return;
    EnsureScratch();
    AffineDeformerState& own = static_cast<AffineDeformerState&>(*deformerState);
    (*s_Outside)[0] = false;
    // One evaluation serves the opacities and the frames: both follow the same keys.
    const int32_t blending = KeyGrid::Prepare(state, keyGrid, s_Outside);
    // Copied into the state at once, because the next affine deformer to interpolate resets the
    // shared flag.
    own.SetOutside((*s_Outside)[0]);
    InterpolateOpacity(state, blending, deformerState);
    BlendFrames(state, *own.localFrame, blending);
}

void AffineDeformer::BlendFrames(const calvex::Ref<PuppetState>& state, AffineFrame& target, int32_t blending)
{
    const calvex::Array<int16_t>& corners = *state->GetCornerTable();
    const AffineFrame& first = *frames->At(corners[0]);
    // No axis lies between keys, so corner 0 alone decides and its frame is copied whole, flags
    // included.
    if (blending == 0)
    {
        target.CopyFrom(first);
        return;
    }
    // Each blended axis doubles the corners: three axes give 8. The count must not exceed
    // KeyGrid::kMaxCorners, the size of the local arrays.
    const int32_t count = 1 << blending;
    // Stored by field, then corner, so that each row can go to BlendField as one contiguous array.
    float values[kFrameFields][KeyGrid::kMaxCorners];
    for (int32_t c = 0; c < count; ++c)
    {
        const AffineFrame& frame = *frames->At(corners[static_cast<uint32_t>(c)]);
        for (int32_t f = 0; f < kFrameFields; ++f)
            values[f][c] = Field(frame, f);
    }
    const calvex::Array<float>& fractions = *state->GetFractionList();
    float weights[KeyGrid::kMaxCorners];
    // The threshold must equal the one in BlendField; a lower one there would read weights that
    // were never filled.
    if (blending >= 5)
        KeyGrid::CornerWeights(fractions, blending, weights);
    const float* t = fractions.Elements();
    target.originX = BlendField(values[0], t, blending, weights);
    target.originY = BlendField(values[1], t, blending, weights);
    target.scaleX = BlendField(values[2], t, blending, weights);
    target.scaleY = BlendField(values[3], t, blending, weights);
    // Angles blend as plain numbers, not by the shortest way round: halfway between 350 and 10 is
    // 180.
    target.angle = BlendField(values[4], t, blending, weights);
    target.reflectX = first.reflectX;
    target.reflectY = first.reflectY;
}

void AffineDeformer::SetupTransform(const calvex::Ref<PuppetState>& state,
                                    const calvex::Ref<DeformerState>& deformerState)
{
    AffineDeformerState& own = static_cast<AffineDeformerState&>(*deformerState);
    own.SetAvailable(true);
    if (!HasParent())
    {
        // With no placed frame, TransformPoints maps through the local frame, whose scale x is the
        // whole scale.
        own.SetTotalScale(own.localFrame->scaleX);
        own.SetTotalOpacity(own.GetOpacity());
        return;
    }
    Place(state, own);
}

void AffineDeformer::Place(const calvex::Ref<PuppetState>& state, AffineDeformerState& own)
{
    const int32_t index = ParentIndex(*state, own, targetId);
    const calvex::Ref<Deformer> parent = index < 0 ? nullptr : state->GetDeformer(index);
    // The placed frame and the totals keep their previous values here; only the available flag
    // tells that they are not current.
    if (parent.IsNull())
    {
        own.SetAvailable(false);
        return;
    }
    EnsureScratch();
    // Its totals and available flag are read below, so the parent must already have gone through
    // SetupTransform.
    const calvex::Ref<DeformerState> parentState = state->GetDeformerState(index);
    const AffineFrame& local = *own.localFrame;
    (*s_Origin)[0] = local.originX;
    (*s_Origin)[1] = local.originY;
    const int32_t kind = parent->GetKind();
    // An affine parent is probed 10 units away, a grid parent only under the compatibility rule;
    // otherwise the step is 0.1.
    const bool longProbe = kind == kAffineKind || (kind == kGridKind && state->CompatibilityRule());
    (*s_Direction)[0] = 0.0f;
    (*s_Direction)[1] = longProbe ? kLongProbe : kShortProbe;
    // Must come before the origin is mapped: the probes start from the origin in the parent's
    // input space, and the in-place mapping below overwrites it.
    FindDirection(state, *parent, parentState);
    const double turn = PuppetMath::AngleBetween(s_Direction, s_Transformed);
    parent->TransformPoints(state, parentState, s_Origin, s_Origin, 1, 0, 2);
    AffineFrame& placed = *own.placedFrame;
    placed.originX = (*s_Origin)[0];
    placed.originY = (*s_Origin)[1];
    // The parent's scale is not folded into the placed scales; it reaches the points through the
    // total scale.
    placed.scaleX = local.scaleX;
    placed.scaleY = local.scaleY;
    // The turn is in radians, the frame's angle in degrees: a local angle of 30 and a turn of pi/2
    // give -60.
    placed.angle = local.angle - static_cast<float>(turn) * PuppetMath::kRadiansToDegreesFloat;
    placed.reflectX = local.reflectX;
    placed.reflectY = local.reflectY;
    // Scales and opacities multiply down the chain: a parent total of 2 and a local scale x of 1.5
    // give 3.
    own.SetTotalScale(parentState->GetTotalScale() * local.scaleX);
    own.SetTotalOpacity(parentState->GetTotalOpacity() * own.GetOpacity());
    own.SetAvailable(parentState->IsAvailable());
}

void AffineDeformer::FindDirection(const calvex::Ref<PuppetState>& state, Deformer& parent,
                                   const calvex::Ref<DeformerState>& parentState)
{
    Floats& origin = *s_Origin;
    Floats& direction = *s_Direction;
    Floats& base = *s_TransformedOrigin;
    Floats& probe = *s_Probe;
    Floats& difference = *s_Difference;
    parent.TransformPoints(state, parentState, s_Origin, s_TransformedOrigin, 1, 0, 2);
    float length = 1.0f;
    // The step shrinks tenfold per attempt, and each length is tried forwards and backwards. For a
    // direction of (0, -10) the probes lie at y offsets -10, +10, -1, +1 and so on.
    for (int32_t attempt = 0; attempt < kDirectionTries; ++attempt, length *= 0.1f)
    {
        for (const float sign : {1.0f, -1.0f})
        {
            // Rebuilt from the origin for each probe, since the mapping below replaces the probe
            // with its image.
            probe[0] = origin[0] + sign * length * direction[0];
            probe[1] = origin[1] + sign * length * direction[1];
            parent.TransformPoints(state, parentState, s_Probe, s_Probe, 1, 0, 2);
            difference[0] = probe[0] - base[0];
            difference[1] = probe[1] - base[1];
            // The first probe that moves at all is taken. Multiplying by the sign turns a backward
            // result forwards again: a backward difference of (0, 10) is stored as (0, -10).
            if (!IsZero(difference))
            {
                (*s_Transformed)[0] = sign * difference[0];
                (*s_Transformed)[1] = sign * difference[1];
                return;
            }
        }
    }
}

void AffineDeformer::TransformPoints(const calvex::Ref<PuppetState>&,
                                     const calvex::Ref<DeformerState>& deformerState,
                                     const calvex::Ref<Floats>& source,
                                     const calvex::Ref<Floats>& destination, int32_t pointCount,
                                     int32_t offset, int32_t stride)
{
    const AffineDeformerState& own = static_cast<const AffineDeformerState&>(*deformerState);
    const AffineFrame& frame = own.ActiveFrame();
    const float r = frame.angle * PuppetMath::kDegreesToRadiansFloat;
    const float c = static_cast<float>(std::cos(static_cast<double>(r)));
    const float s = static_cast<float>(std::sin(static_cast<double>(r)));
    // Already includes the parent's scale, so the frame's own scales are not read here.
    const float scale = own.GetTotalScale();
    const float ex = frame.reflectX ? -1.0f : 1.0f;
    const float ey = frame.reflectY ? -1.0f : 1.0f;
    // The matrix has rows (cx, -sy) and (sx, cy); reflect x negates its first column, reflect y
    // its second. At 90 degrees, total scale 2 and origin (5, 0), the point (1, 0) maps to about
    // (5, 2).
    const float cx = c * scale * ex;
    const float sy = s * scale * ey;
    const float sx = s * scale * ex;
    const float cy = c * scale * ey;
    // Widened before multiplying so that a large count cannot overflow. The end is measured from
    // the array's start, not from the offset: 3 points at stride 2 and offset 2 visit only 2 and
    // 4.
    const int64_t end = int64_t{pointCount} * stride;
    // Both arrays are checked before the first write because the loop uses raw pointers; a range
    // error thus leaves the destination untouched.
    CheckPointRange(*source, offset, stride, end);
    CheckPointRange(*destination, offset, stride, end);
    const float* in = source->Elements();
    float* out = destination->Elements();
    for (int64_t i = offset; i < end; i += stride)
    {
        // Both coordinates are read before either is written, which lets source and destination be
        // the same array.
        const float x = in[i];
        const float y = in[i + 1];
        out[i] = frame.originX + (cx * x - sy * y);
        out[i + 1] = frame.originY + (sx * x + cy * y);
    }
}
} // namespace Puppet
