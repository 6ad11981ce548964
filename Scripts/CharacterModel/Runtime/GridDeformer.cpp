#include "Scripts/CharacterModel/Runtime/GridDeformer.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/GridDeformerState.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cmath>

namespace Puppet
{
namespace
{
struct Vec
{
    float x, y;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(float k, Vec a)
{
    return {k * a.x, k * a.y};
}

// Beyond this margin around the unit square a point maps through the fit alone.
constexpr float kFarLow = -2.0f;
constexpr float kFarHigh = 3.0f;

// One lattice and its affine fit E(u, v) = K + U·u + V·v to the four
// corners, made on the first point outside the square.
class Lattice
{
public:
    Lattice(const calvex::Array<float>& grid, int32_t columns, int32_t rows)
        : m_Grid(grid), m_Columns(columns), m_Rows(rows)
    {
    }

    // Checked: a cell of a lattice without cells may name points before it.
    Vec At(int32_t i, int32_t j) const
    {
        const int64_t index = 2 * (int64_t{i} + int64_t{j} * (m_Columns + 1));
        m_Grid.CheckIndex(index);
        m_Grid.CheckIndex(index + 1);
        return {m_Grid[static_cast<uint32_t>(index)], m_Grid[static_cast<uint32_t>(index + 1)]};
    }
    // Raises unless the lattice holds all its points.
    void CheckLength() const { m_Grid.CheckIndex(2 * (int64_t{m_Columns} + 1) * (int64_t{m_Rows} + 1) - 1); }
    Vec Fit(float u, float v)
    {
        if (!m_Fitted)
            MakeFit();
        return m_K + u * m_U + v * m_V;
    }

private:
    void MakeFit()
    {
        const Vec p00 = At(0, 0), p10 = At(m_Columns, 0), p01 = At(0, m_Rows), p11 = At(m_Columns, m_Rows);
        m_U = 0.5f * ((p11 - p00) + (p10 - p01));
        m_V = 0.5f * ((p11 - p00) - (p10 - p01));
        m_K = 0.25f * (p00 + p10 + p01 + p11) - 0.5f * (m_U + m_V);
        m_Fitted = true;
    }

    const calvex::Array<float>& m_Grid;
    int32_t m_Columns;
    int32_t m_Rows;
    bool m_Fitted = false;
    Vec m_K{}, m_U{}, m_V{};
};

// A border cell's corners, split along the diagonal from Q10 to Q01.
Vec BorderCell(Vec q00, Vec q10, Vec q01, Vec q11, float s, float t)
{
    if (s + t <= 1.0f)
        return q00 + s * (q10 - q00) + t * (q01 - q00);
    return q11 + (1.0f - s) * (q01 - q11) + (1.0f - t) * (q10 - q11);
}

// A point of the square through its cell's triangle; points is the lattice's
// first float and row the floats of one row of points.
Vec Inside(const float* points, int32_t row, float gx, float gy)
{
    const int32_t a = static_cast<int32_t>(gx);
    const int32_t b = static_cast<int32_t>(gy);
    const float fx = gx - static_cast<float>(a);
    const float fy = gy - static_cast<float>(b);
    const float* p00 = points + 2 * a + b * row;
    const float* p10 = p00 + 2;
    const float* p01 = p00 + row;
    const float* p11 = p01 + 2;
    if (fx + fy >= 1.0f)
    {
        const float w11 = fx - 1.0f + fy, w01 = 1.0f - fx, w10 = 1.0f - fy;
        return {w11 * p11[0] + w01 * p01[0] + w10 * p10[0], w11 * p11[1] + w01 * p01[1] + w10 * p10[1]};
    }
    const float w00 = 1.0f - fx - fy;
    return {w00 * p00[0] + fx * p10[0] + fy * p01[0], w00 * p00[1] + fx * p10[1] + fy * p01[1]};
}

// The band cell index of a coordinate strictly inside (0, 1): its cell, the
// last one where rounding lands on the far edge.
int32_t BandCell(float g, int32_t cells)
{
    const int32_t cell = static_cast<int32_t>(g);
    return cell == cells ? cells - 1 : cell;
}

// Where a coordinate near the square falls along one axis: the two sides of
// its border cell (their unit-square coordinates, lattice indices and
// whether they lie on the lattice) and the position between them.
struct Span
{
    float u[2];
    int32_t index[2];
    bool onLattice[2];
    float local;
};

Span SpanOf(float x, float g, int32_t cells)
{
    if (x <= 0.0f)
        return {{kFarLow, 0.0f}, {0, 0}, {false, true}, (x - kFarLow) * 0.5f};
    if (x >= 1.0f)
        return {{1.0f, kFarHigh}, {cells, 0}, {true, false}, (x - 1.0f) * 0.5f};
    const int32_t k = BandCell(g, cells);
    const float n = static_cast<float>(cells);
    return {{static_cast<float>(k) / n, static_cast<float>(k + 1) / n},
            {k, k + 1},
            {true, true},
            g - static_cast<float>(k)};
}

// A point near the square, through its border cell: a corner on the lattice
// is its point, any other the fit there. False for a point in the square of
// a lattice without cells, which has no cell to take it.
bool NearOutside(Lattice& lattice, float x, float y, float gx, float gy, int32_t columns, int32_t rows,
                 Vec& result)
{
    const Span sx = SpanOf(x, gx, columns);
    const Span sy = SpanOf(y, gy, rows);
    if (sx.onLattice[0] && sx.onLattice[1] && sy.onLattice[0] && sy.onLattice[1])
        return false;
    const auto corner = [&](int32_t i, int32_t j)
    {
        return sx.onLattice[i] && sy.onLattice[j] ? lattice.At(sx.index[i], sy.index[j])
                                                  : lattice.Fit(sx.u[i], sy.u[j]);
    };
    result = BorderCell(corner(0, 0), corner(1, 0), corner(0, 1), corner(1, 1), sx.local, sy.local);
    return true;
}
} // namespace

calvex::Ref<calvex::Array<bool>> GridDeformer::s_Outside;

void GridDeformer::Reflect(calvex::ClassBuilder<GridDeformer>& r)
{
    using calvex::FA::Public;
    r.Field("rows", &GridDeformer::rows, Public);
    r.Field("columns", &GridDeformer::columns, Public);
    r.Field("keyGrid", &GridDeformer::keyGrid, Public);
    r.Field("grids", &GridDeformer::grids, Public);
    r.StaticField("outside", &GridDeformer::s_Outside, calvex::FA::Private);
    r.Method("GetGridPointCount", &GridDeformer::GetGridPointCount);
    r.Method("WarpPoints", &GridDeformer::WarpPoints);
}

void GridDeformer::Read(const calvex::Ref<PuppetReader>& reader)
{
    ReadHeader(*reader);
    rows = reader->ReadInt();
    columns = reader->ReadInt();
    keyGrid = reader->ReadObjectOf<KeyGrid>();
    grids = reader->ReadListOf<calvex::Array<float>>();
    ReadOpacities(*reader);
}

calvex::Ref<DeformerState> GridDeformer::CreateState(const calvex::Ref<PuppetState>&)
{
    return calvex::New<GridDeformerState>(calvex::Ref<Deformer>(this), GetGridPointCount(), HasParent());
}

void GridDeformer::SetupInterpolate(const calvex::Ref<PuppetState>& state,
                                    const calvex::Ref<DeformerState>& deformerState)
{
    if (!keyGrid->NeedsUpdate(state))
        return;
    if (s_Outside.IsNull())
        s_Outside = Flags::New(1);
    GridDeformerState& own = static_cast<GridDeformerState&>(*deformerState);
    (*s_Outside)[0] = false;
    // One evaluation serves the lattices and the opacities: both follow the same keys.
    const int32_t blending = KeyGrid::Prepare(state, keyGrid, s_Outside);
    KeyGrid::BlendPoints(state, blending, GetGridPointCount(), grids, own.interpolatedGrid, 0, 2);
    own.SetOutside((*s_Outside)[0]);
    InterpolateOpacity(state, blending, deformerState);
}

void GridDeformer::SetupTransform(const calvex::Ref<PuppetState>& state,
                                  const calvex::Ref<DeformerState>& deformerState)
{
    GridDeformerState& own = static_cast<GridDeformerState&>(*deformerState);
    own.SetAvailable(true);
    if (!HasParent())
    {
        own.SetTotalOpacity(own.GetOpacity());
        return;
    }
    const int32_t index = ParentIndex(*state, own, targetId);
    const calvex::Ref<Deformer> parent = index < 0 ? nullptr : state->GetDeformer(index);
    const calvex::Ref<DeformerState> parentState = parent.IsNull() ? nullptr : state->GetDeformerState(index);
    if (parentState.IsNull() || !parentState->IsAvailable())
    {
        own.SetAvailable(false);
        return;
    }
    own.SetTotalScale(parentState->GetTotalScale());
    own.SetTotalOpacity(parentState->GetTotalOpacity() * own.GetOpacity());
    parent->TransformPoints(state, parentState, own.interpolatedGrid, own.placedGrid, GetGridPointCount(), 0,
                            2);
}

void GridDeformer::TransformPoints(const calvex::Ref<PuppetState>&,
                                   const calvex::Ref<DeformerState>& deformerState,
                                   const calvex::Ref<Floats>& source, const calvex::Ref<Floats>& destination,
                                   int32_t pointCount, int32_t offset, int32_t stride)
{
    const GridDeformerState& own = static_cast<const GridDeformerState&>(*deformerState);
    WarpPoints(source, destination, pointCount, offset, stride, own.ActiveGrid(), columns, rows);
}

void GridDeformer::WarpPoints(const calvex::Ref<Floats>& source, const calvex::Ref<Floats>& destination,
                              int32_t pointCount, int32_t offset, int32_t stride,
                              const calvex::Ref<Floats>& grid, int32_t columns, int32_t rows)
{
    const int64_t end = int64_t{pointCount} * stride;
    CheckPointRange(*source, offset, stride, end);
    CheckPointRange(*destination, offset, stride, end);
    Lattice lattice(*grid, columns, rows);
    if (offset < end)
        lattice.CheckLength();
    const float c = static_cast<float>(columns);
    const float r = static_cast<float>(rows);
    const float* in = source->Elements();
    float* out = destination->Elements();
    const float* points = grid->Elements();
    const int32_t row = 2 * (columns + 1);
    for (int64_t i = offset; i < end; i += stride)
    {
        const float x = in[i];
        const float y = in[i + 1];
        const float gx = x * c;
        const float gy = y * r;
        Vec result;
        if (0.0f <= gx && gx < c && 0.0f <= gy && gy < r)
            result = Inside(points, row, gx, gy);
        // A value that is not finite fails every region test: only the fit takes it.
        else if (!std::isfinite(x) || !std::isfinite(y) || x <= kFarLow || x >= kFarHigh || y <= kFarLow ||
                 y >= kFarHigh)
            result = lattice.Fit(x, y);
        else if (!NearOutside(lattice, x, y, gx, gy, columns, rows, result))
        {
            PuppetLog::Log(kWarpUnplacedTemplate,
                           {calvex::Boxed<float>::New(x), calvex::Boxed<float>::New(y)});
            continue;
        }
        out[i] = result.x;
        out[i + 1] = result.y;
    }
}
} // namespace Puppet
