// The filled image type: bars along x or y and radial sweeps around a corner, an edge's middle or the
// centre, built from sub-quads cut by RadialCutQuad.
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/Image.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::Sprites::DataUtility;

namespace OrvelEngine::UI
{
namespace
{
// Staging shared by every image's fill: positions and UVs of the quad being cut.
Vector3 s_FillPositions[4];
Vector3 s_FillUVs[4];

// Takes the part of a rectangle between the fractions fx0..fx1 and fy0..fy1 and writes its corners
// in the order RadialCutQuad expects. Running it with the same fractions on positions and UVs
// keeps the texture aligned with the geometry.
void SetSubQuad(Vector3* points, float x0, float y0, float x1, float y1, float fx0, float fx1, float fy0,
                float fy1)
{
    const float left = Mathf::Lerp(x0, x1, fx0), right = Mathf::Lerp(x0, x1, fx1);
    const float bottom = Mathf::Lerp(y0, y1, fy0), top = Mathf::Lerp(y0, y1, fy1);
    points[0] = Vector3{left, bottom, 0.0f};
    points[1] = Vector3{left, top, 0.0f};
    points[2] = Vector3{right, top, 0.0f};
    points[3] = Vector3{right, bottom, 0.0f};
}
} // namespace

void Image::BuildFilledMesh(const Ref<VertexHelper>& vh, bool preserve)
{
    // Clearing comes before the early return, so an empty fill also removes the previous mesh.
    vh->Clear();
    const float amount = m_FillFraction;
    // NaN from data draws nothing, like an empty fill.
    if (!(amount >= 0.001f))
        return;
    Vector4 v = ComputeDrawingRect(preserve);
    const Ref<Sprite> sprite = activeSprite();
    Vector4 uv = sprite != nullptr ? DataUtility::GetOuterUV(sprite) : Vector4{0, 0, 0, 0};
    const Color32 color = Color32::FromColor(m_Color);
    if (m_FillMode == FillMode::Horizontal || m_FillMode == FillMode::Vertical)
    {
        // The vectors hold the minimum in x, y and the maximum in z, w, so axis + 2 is the
        // opposite edge on the same axis.
        const int32_t axis = m_FillMode == FillMode::Horizontal ? 0 : 1;
        const float lo = v.GetAt(axis), hi = v.GetAt(axis + 2);
        const float uvLo = uv.GetAt(axis), uvHi = uv.GetAt(axis + 2);
        // The UV span shrinks by the same fraction as the rect, so the sprite is cropped, not
        // squeezed.
        const float f = (uvHi - uvLo) * amount;
        // Origin 1 keeps the right or top edge fixed; other values keep the left or bottom one.
        // From 0 to 200 with amount 0.25, origin 1 leaves 150..200, otherwise 0..50.
        if (m_FillStart == 1)
        {
            v.SetAt(axis, hi - (hi - lo) * amount);
            uv.SetAt(axis, uvHi - f);
        }
        else
        {
            v.SetAt(axis + 2, lo + (hi - lo) * amount);
            uv.SetAt(axis + 2, uvLo + f);
        }
    }
    SetSubQuad(s_FillPositions, v.x, v.y, v.z, v.w, 0, 1, 0, 1);
    SetSubQuad(s_FillUVs, uv.x, uv.y, uv.z, uv.w, 0, 1, 0, 1);
    // A full fill needs no cut, so it skips the radial branches and draws the whole quad.
    if (amount >= 1.0f || m_FillMode == FillMode::Horizontal || m_FillMode == FillMode::Vertical)
    {
        AppendQuad(*vh, s_FillPositions, color, s_FillUVs);
        return;
    }
    if (m_FillMode == FillMode::Radial90)
    {
        if (RadialCutQuad(s_FillPositions, s_FillUVs, amount, m_SweepClockwise, m_FillStart))
            AppendQuad(*vh, s_FillPositions, color, s_FillUVs);
        return;
    }
    if (m_FillMode == FillMode::Radial180)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            // Makes side 0 the half that a clockwise sweep enters first: left for origin 0, top
            // for 1, right for 2, bottom for 3.
            const int32_t even = m_FillStart > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (m_FillStart == 0 || m_FillStart == 2)
            {
                fy0 = 0.0f;
                fy1 = 1.0f;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fx0 = 0.0f;
                fx1 = 1.0f;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            // Both arrays are refilled for each half because RadialCutQuad edits them in place.
            SetSubQuad(s_FillPositions, v.x, v.y, v.z, v.w, fx0, fx1, fy0, fy1);
            SetSubQuad(s_FillUVs, uv.x, uv.y, uv.z, uv.w, fx0, fx1, fy0, fy1);
            // Each half takes half of the amount. At 0.75 clockwise, side 0 gets 1.5, clamped to
            // 1, and side 1 gets 0.5; counterclockwise the two swap.
            const float value =
                Mathf::Clamp01(m_SweepClockwise ? amount * 2.0f - static_cast<float>(side)
                                                : amount * 2.0f - static_cast<float>(1 - side));
            // An origin from data outside 0..3 still names a corner.
            const int32_t corner = (((side + m_FillStart + 3) % 4) + 4) % 4;
            // For origins 0 to 3 both halves pivot on the same point, the middle of an edge:
            // origin 0 uses the left half's lower right and the right half's lower left corner.
            if (RadialCutQuad(s_FillPositions, s_FillUVs, value, m_SweepClockwise, corner))
                AppendQuad(*vh, s_FillPositions, color, s_FillUVs);
        }
        return;
    }
    if (m_FillMode == FillMode::Radial360)
    {
        for (int32_t q = 0; q < 4; ++q)
        {
            // Quarters run clockwise from the lower left: 0 lower left, 1 upper left, 2 upper
            // right, 3 lower right.
            const float fx0 = q < 2 ? 0.0f : 0.5f, fx1 = q < 2 ? 0.5f : 1.0f;
            const float fy0 = q == 0 || q == 3 ? 0.0f : 0.5f, fy1 = q == 0 || q == 3 ? 0.5f : 1.0f;
            SetSubQuad(s_FillPositions, v.x, v.y, v.z, v.w, fx0, fx1, fy0, fy1);
            SetSubQuad(s_FillUVs, uv.x, uv.y, uv.z, uv.w, fx0, fx1, fy0, fy1);
            // k is the quarter's turn in a clockwise sweep. With origin 0 and amount 0.6, the
            // values 2.4 - k give 1, 1, 0.4 and 0.
            const int32_t k = (((q + m_FillStart) % 4) + 4) % 4;
            const float value = Mathf::Clamp01(m_SweepClockwise ? amount * 4.0f - static_cast<float>(k)
                                                                : amount * 4.0f - static_cast<float>(3 - k));
            // The corner opposite a quarter's own outer corner is the rect's centre, the shared
            // pivot.
            if (RadialCutQuad(s_FillPositions, s_FillUVs, value, m_SweepClockwise, (q + 2) % 4))
                AppendQuad(*vh, s_FillPositions, color, s_FillUVs);
        }
    }
}

bool Image::RadialCutQuad(Vector3* positions, Vector3* uvs, float fill, bool clockwise, int32_t corner)
{
    // Halves and quarters the hand has not reached arrive as 0 and are dropped here.
    if (!(fill >= 0.001f))
        return false;
    // Origins from data outside 0..3 wrap onto a corner instead of indexing past the quad.
    corner = ((corner % 4) + 4) % 4;
    // The angle is measured from the horizontal edge at the pivot. Without invert the part between
    // that edge and the hand stays; with it, the part between the hand and the vertical edge.
    // Neighbouring corners swap which edge a clockwise sweep starts from, hence the flip for odd
    // ones.
    bool invert = clockwise;
    if ((corner & 1) == 1)
        invert = !invert;
    // A full inverted fill needs no shortcut: its angle is 0 and the cut leaves the corners in
    // place.
    if (!invert && fill > 0.999f)
        return true;
    const float f = invert ? 1.0f - Mathf::Clamp01(fill) : Mathf::Clamp01(fill);
    const float angle = f * 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Positions and UVs get the same cosine and sine, applied as fractions of each quad's own
    // size. A half fill therefore cuts along the diagonal even when the rect is not square.
    RadialCutCorners(positions, c, s, invert, corner);
    RadialCutCorners(uvs, c, s, invert, corner);
    return true;
}

// Dividing by the larger of cos and sin stretches the hand to the quad's far edge, so the two
// become the crossing point as fractions of width and height. At 22.5 degrees that is (1, 0.414).
// Corners then move onto this point, two of them coinciding when a triangle remains.
void Image::RadialCutCorners(Vector3* p, float cos, float sin, bool invert, int32_t corner)
{
    // i0 is the pivot and i2 its opposite. For odd corners i1 shares the pivot's horizontal edge
    // and i3 its vertical one; for even corners it is the reverse, so the two branches mirror each
    // other.
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i2].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        // Reads the axis that the block above left alone, so p[i2] still gives the full extent
        // here.
        if (!invert)
            p[i3].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
        return;
    }
    if (cos > sin)
    {
        sin /= cos;
        cos = 1.0f;
        if (!invert)
        {
            // Below the diagonal the hand leaves through the far vertical edge, so both upper
            // corners drop to the crossing height. The interpolation must come before p[i2].y is
            // overwritten.
            p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
            p[i2].y = p[i1].y;
        }
    }
    else if (sin > cos)
    {
        cos /= sin;
        sin = 1.0f;
        if (invert)
        {
            p[i2].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
            p[i3].x = p[i2].x;
        }
    }
    else
    {
        cos = 1.0f;
        sin = 1.0f;
    }
    if (invert)
        p[i3].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
    else
        p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
}
} // namespace OrvelEngine::UI
