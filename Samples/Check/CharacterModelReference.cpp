/*
 * Works out a keyed character model one frame at a time and turns the result into a comparable
 * list of draw calls. The constructor flattens the description's parts into one list of deformers,
 * parents before children, and one of drawables; both hold pointers into the description, which
 * must outlive the model. Update runs the deformers first, then the drawables: Locate turns the
 * current parameter values into weighted key corners, a Blend mixes the keyed data with them, and
 * Transform carries the points through the already placed parent. Draw sorts what Update left
 * behind and multiplies in the part opacities, and EvalLines and LinesAgree print and compare the
 * outcome.
 */
#include "Samples/Check/CharacterModelReference.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace CharacterModelReference
{
namespace W = PuppetWriter;

namespace
{
// A value this close to a key selects the key without blending.
constexpr float kKeySnap = 0.0001f;
constexpr float kUnknownParameterRange = 1000000.0f;
// The most blending axes one evaluation takes: the library's corner table holds 64 corners.
constexpr size_t kMaxBlendingAxes = 6;

// An empty target and the root's name both mean no parent: such a deformer gets parent -1 and such
// a drawable's blended points are used without a transform.
bool OnCanvas(const std::string& target)
{
    return target.empty() || target == Puppet::kRootDeformerName;
}

struct Point
{
    double x = 0;
    double y = 0;
};

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}
Point operator*(double f, Point a)
{
    return {f * a.x, f * a.y};
}

// The corner's value blended over a cell's triangle pair: lower triangle from q00, upper from q11.
Point CellPoint(double s, double t, Point q00, Point q10, Point q01, Point q11)
{
    // At s = t = 0.25 this gives half of q00 and a quarter each of q10 and q01. On the diagonal s
    // + t = 1 both formulas come to s * q10 + t * q01, so the two triangles meet without a step.
    if (s + t <= 1)
        return q00 + s * (q10 - q00) + t * (q01 - q00);
    return q11 + (1 - s) * (q01 - q11) + (1 - t) * (q10 - q11);
}

// A lattice of (columns + 1) x (rows + 1) points and the affine fit of its four corners.
class Lattice
{
public:
    // Keeps a reference to the grid, not a copy, so the grid must outlive the lattice and must not
    // change while points are mapped. A grid too short for its corners throws std::out_of_range
    // here, before a point is touched.
    Lattice(const std::vector<double>& grid, int32_t columns, int32_t rows)
        : m_Grid(grid), m_Columns(columns), m_Rows(rows)
    {
        const Point p00 = P(0, 0), p10 = P(columns, 0), p01 = P(0, rows), p11 = P(columns, rows);
        // U is the mean of the two edges along the columns, V the mean of the two along the rows,
        // and K is set so that E(0.5, 0.5) is the mean of the corners. With corners (0,0), (2,0),
        // (0,2), (4,4), U is (3,1), V is (1,3) and K is (-0.5,-0.5), so E(0,0) does not hit the
        // corner (0,0) itself: the fit averages a bent lattice.
        m_U = 0.5 * ((p11 - p00) + (p10 - p01));
        m_V = 0.5 * ((p11 - p00) - (p10 - p01));
        m_K = 0.25 * (p00 + p10 + p01 + p11) - 0.5 * (m_U + m_V);
    }

    // Points lie row by row as x, y pairs: with 2 columns a row has 3 points, so P(1, 1) is point
    // 4, floats 8 and 9. The at() calls matter, as Update relies on std::out_of_range to contain a
    // bad index; a negative one wraps to a huge value and throws as well.
    Point P(int32_t i, int32_t j) const
    {
        const size_t at = 2 * size_t(i + j * (m_Columns + 1));
        return {m_Grid.at(at), m_Grid.at(at + 1)};
    }
    Point E(double u, double v) const { return m_K + u * m_U + v * m_V; }

    // False for a point the lattice cannot place (zero columns or rows), which stays where it is.
    bool Map(double x, double y, Point& out) const
    {
        const int32_t c = m_Columns, r = m_Rows;
        const double gx = x * c, gy = y * r;
        // The unit square is taken half-open, so a coordinate of exactly 1 goes on to the border
        // code below, which gives the same lattice edge there. With zero columns or rows the test
        // cannot pass.
        if (gx >= 0 && gx < c && gy >= 0 && gy < r)
            return Inside(gx, gy, out);
        // A coordinate that is not finite fails every test above and goes with the far points.
        if (!std::isfinite(x) || !std::isfinite(y) || x <= -2 || x >= 3 || y <= -2 || y >= 3)
        {
            out = E(x, y);
            return true;
        }
        // The far test has left finite coordinates between -2 and 3, which the integer casts need.
        // A coordinate of exactly 1 is counted to the last cell: y = 1 with 4 rows gives 4, then
        // 3.
        int32_t a = int32_t(gx), b = int32_t(gy);
        if (a == c)
            a = c - 1;
        if (b == r)
            b = r - 1;
        // Around the lattice lies a border two units wide, from -2 to 0 and from 1 to 3, so
        // halving brings each side to 0..1; x = -0.5 gives sLow = 0.75. Its cells take their inner
        // corners from the lattice and their outer ones from the affine fit, which joins the bent
        // lattice to the plain affine map used farther out.
        const double sLow = (x + 2) / 2, sHigh = (x - 1) / 2, tLow = (y + 2) / 2, tHigh = (y - 1) / 2;
        if (x <= 0)
        {
            // A diagonal neighbour touches the lattice in one point, so three of its corners come
            // from E. A side neighbour shares a whole lattice edge cell, hence the two P corners
            // and the outer points at the same row fractions b / r and (b + 1) / r.
            if (y <= 0)
                out = CellPoint(sLow, tLow, E(-2, -2), E(0, -2), E(-2, 0), P(0, 0));
            else if (y >= 1)
                out = CellPoint(sLow, tHigh, E(-2, 1), P(0, r), E(-2, 3), E(0, 3));
            else
                out = CellPoint(sLow, gy - b, E(-2, double(b) / r), P(0, b), E(-2, double(b + 1) / r),
                                P(0, b + 1));
            return true;
        }
        if (x >= 1)
        {
            if (y <= 0)
                out = CellPoint(sHigh, tLow, E(1, -2), E(3, -2), P(c, 0), E(3, 0));
            else if (y >= 1)
                out = CellPoint(sHigh, tHigh, P(c, r), E(3, 1), E(1, 3), E(3, 3));
            else
                out = CellPoint(sHigh, gy - b, P(c, b), E(3, double(b) / r), P(c, b + 1),
                                E(3, double(b + 1) / r));
            return true;
        }
        // Here x lies strictly between 0 and 1, so a names a real column and the cell is blended
        // across it. If y lies strictly inside as well, the point missed the first test because
        // the lattice has no cells, and it is reported as not placed.
        if (y <= 0)
            out =
                CellPoint(gx - a, tLow, E(double(a) / c, -2), E(double(a + 1) / c, -2), P(a, 0), P(a + 1, 0));
        else if (y >= 1)
            out =
                CellPoint(gx - a, tHigh, P(a, r), P(a + 1, r), E(double(a) / c, 3), E(double(a + 1) / c, 3));
        else
            return false;
        return true;
    }

private:
    // The casts round down because both values are 0 or more here. The cell is split along the
    // diagonal from P(a + 1, b) to P(a, b + 1): at fx = 0.75, fy = 0.5 the weights are 0.25 for
    // P(a + 1, b + 1), 0.25 for P(a, b + 1) and 0.5 for P(a + 1, b), which add up to 1.
    bool Inside(double gx, double gy, Point& out) const
    {
        const int32_t a = int32_t(gx), b = int32_t(gy);
        const double fx = gx - a, fy = gy - b;
        if (fx + fy >= 1)
            out = (fx - 1 + fy) * P(a + 1, b + 1) + (1 - fx) * P(a, b + 1) + (1 - fy) * P(a + 1, b);
        else
            out = (1 - fx - fy) * P(a, b) + fx * P(a + 1, b) + fy * P(a, b + 1);
        return true;
    }

    const std::vector<double>& m_Grid;
    int32_t m_Columns;
    int32_t m_Rows;
    Point m_U, m_V, m_K;
};

// Rewrites the points in place, so they must be in another vector than the grid, which is read
// throughout. Points that Map cannot place keep their coordinates.
void Warp(std::vector<double>& points, const std::vector<double>& grid, int32_t columns, int32_t rows)
{
    const Lattice lattice(grid, columns, rows);
    for (size_t i = 0; i + 1 < points.size(); i += 2)
    {
        Point mapped;
        if (lattice.Map(points[i], points[i + 1], mapped))
        {
            points[i] = mapped.x;
            points[i + 1] = mapped.y;
        }
    }
}

// Six significant digits, as in 0.333333 or 1.23457e+06; the longest such text with sign and
// exponent fits well within the 32 characters.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// The whole word must be a number: "12" passes, "12a" and an empty word do not. The words strtod
// knows for infinity and not-a-number count as numbers too.
bool ParseNumber(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}
} // namespace

// The corners of one keyed evaluation (flat indices, bit j of a corner's number selecting the upper key of
// the j-th blending axis), their product weights and the blending axes' single-precision fractions.
struct ReferenceModel::Blend
{
    // Corners and weights run in parallel and number 2 to the power of the fractions' count; an
    // evaluation without a blending axis has one corner of weight 1.
    std::vector<size_t> corners;
    std::vector<double> weights;
    std::vector<float> fractions;

    double Value(const std::vector<float>& values) const
    {
        double sum = 0;
        for (size_t c = 0; c < corners.size(); ++c)
            sum += weights[c] * double(values.at(corners[c]));
        return sum;
    }

    // Up to four axes every level truncates before the next blends; more round the weighted sum.
    int32_t Integer(const std::vector<int32_t>& values) const
    {
        // The truncation at each level shows in the result. For corners 500, 503, 501, 504 and
        // both fractions 0.5, the first axis gives 501 (from 501.5) and 502 (from 502.5), the
        // second 501 (from 501.5), while the plain average is 502. Blending in another axis order
        // or in one step would therefore change draw orders.
        if (fractions.size() >= 5)
        {
            float sum = 0;
            for (size_t c = 0; c < corners.size(); ++c)
            {
                // The weight is built again from the float fractions instead of taken from the
                // double weights, so that the sum rounds as single precision does. Corner 5,
                // binary 101, takes the fractions of axes 0 and 2 and one minus the fraction for
                // the others.
                float weight = 1;
                for (size_t j = 0; j < fractions.size(); ++j)
                    weight *= ((c >> j) & 1) ? fractions[j] : 1 - fractions[j];
                sum += weight * float(values.at(corners[c]));
            }
            return int32_t(sum + 0.5f);
        }
        std::vector<int32_t> level;
        for (size_t corner : corners)
            level.push_back(values.at(corner));
        for (float t : fractions)
        {
            // Neighbours in the list differ in the lowest remaining bit, so each pass blends the
            // next axis and halves the list until one value is left.
            std::vector<int32_t> next;
            for (size_t i = 0; i + 1 < level.size(); i += 2)
                next.push_back(int32_t(float(level[i]) + float(level[i + 1] - level[i]) * t));
            level = next;
        }
        return level[0];
    }

    // The first corner sets the number of values. Another corner with fewer throws
    // std::out_of_range; surplus values are ignored.
    std::vector<double> Points(const std::vector<std::vector<float>>& perKey) const
    {
        std::vector<double> out(perKey.at(corners[0]).size(), 0.0);
        for (size_t c = 0; c < corners.size(); ++c)
        {
            const std::vector<float>& values = perKey.at(corners[c]);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += weights[c] * double(values.at(i));
        }
        return out;
    }
};

ReferenceModel::ReferenceModel(const W::PuppetData& data) : m_Version(data.version)
{
    // The default goes in as given; clamping to the range happens in SetParameter.
    for (const W::ParameterSpec& definition : data.parameters)
        m_Parameters.push_back(
            {definition.id, definition.defaultValue, definition.minimum, definition.maximum});
    std::vector<DeformerState> candidates;
    for (size_t p = 0; p < data.parts.size(); ++p)
    {
        const W::PuppetPart& part = data.parts[p];
        m_PartIds.push_back(part.id);
        m_PartOpacities.push_back(part.visible ? 1.0 : 0.0);
        for (const W::Deformer& deformer : part.deformers)
        {
            DeformerState state;
            state.record = &deformer;
            candidates.push_back(state);
        }
        for (const W::MeshDrawable& drawable : part.drawables)
        {
            DrawableState state;
            state.record = &drawable;
            state.part = int32_t(p);
            // Zeros of the right length, so that a drawable whose keys have not yet been met still
            // reports a full set of points.
            state.points.assign(2 * size_t(drawable.pointCount), 0.0);
            state.transformed.assign(2 * size_t(drawable.pointCount), 0.0);
            m_Drawables.push_back(state);
        }
    }
    // Parents first: passes over the candidates until one places nothing; a deformer whose target never
    // turns up is left out.
    auto find = [this](const std::string& id)
    {
        // Searching from the end makes the last placed of several deformers with one id win.
        for (size_t i = m_Deformers.size(); i-- > 0;)
            if (m_Deformers[i].record->id == id)
                return int32_t(i);
        return int32_t(-1);
    };
    // If A targets B and B the canvas, the first pass places B, the second A, and the third places
    // nothing and ends the loop. Two deformers that target each other are left out in the same
    // way, so a cycle cannot hang the constructor.
    for (bool placed = true; placed;)
    {
        placed = false;
        for (DeformerState& candidate : candidates)
        {
            if (candidate.record == nullptr)
                continue;
            const std::string& target = candidate.record->target;
            if (!OnCanvas(target) && find(target) < 0)
                continue;
            // The parent is already in the list, so its index is smaller than the child's. Update
            // depends on this, as it walks the list once from the front.
            candidate.parent = OnCanvas(target) ? -1 : find(target);
            const size_t gridFloats =
                2 * size_t(candidate.record->columns + 1) * size_t(candidate.record->rows + 1);
            if (candidate.record->kind == W::DeformerKind::Grid)
            {
                candidate.grid.assign(gridFloats, 0.0);
                candidate.placedGrid.assign(gridFloats, 0.0);
            }
            m_Deformers.push_back(candidate);
            // A null record marks the candidate as placed, so later passes skip it.
            candidate.record = nullptr;
            placed = true;
        }
    }
    // Linked after the last deformer is placed, when indices are final. A target that was left out
    // gives -1, which UpdateDrawable turns into a failure.
    for (DrawableState& drawable : m_Drawables)
        if (!OnCanvas(drawable.record->target))
            drawable.deformer = find(drawable.record->target);
}

// Looking up an unknown name adds it, which is why this and Locate are not const. The value is
// returned as a copy, since a later addition may move the list.
float ReferenceModel::Value(const std::string& id)
{
    for (const Parameter& parameter : m_Parameters)
        if (parameter.id == id)
            return parameter.value;
    m_Parameters.push_back({id, 0, -kUnknownParameterRange, kUnknownParameterRange});
    return 0;
}

void ReferenceModel::SetParameter(const std::string& id, float value)
{
    // Called for its side effect: it adds an unknown parameter, so the loop below finds one to
    // set.
    Value(id);
    for (Parameter& parameter : m_Parameters)
        if (parameter.id == id)
        {
            // Must come before the clamp: std::max and std::min, called in this order, would pass
            // a NaN through, and it would reach the key search.
            if (std::isnan(value))
                value = 0;
            parameter.value = std::min(std::max(value, parameter.minimum), parameter.maximum);
            return;
        }
}

void ReferenceModel::SetPartOpacity(const std::string& id, float opacity)
{
    for (size_t p = m_PartIds.size(); p-- > 0;)
        if (m_PartIds[p] == id)
        {
            // Read by Draw itself, so the new opacity shows in the next draw pass without another
            // Update.
            m_PartOpacities[p] = opacity;
            return;
        }
}

// Finds the key or key pair on each axis and combines them into flat indices, the first axis
// varying fastest. With axes of 3 and 2 keys, key 1 on both is 1 + 1 * 3 = 4, and blending keys 0
// and 1 on both gives corners 0, 1, 3 and 4. The flag outside is set here but not cleared, so the
// caller clears it first. Outside the keys the nearest end key is still chosen, and the result
// stays usable.
ReferenceModel::Blend ReferenceModel::Locate(const W::KeyGrid& keys, bool& outside)
{
    Blend blend;
    blend.corners = {0};
    blend.weights = {1.0};
    size_t stride = 1;
    for (const W::KeyAxis& axis : keys.axes)
    {
        const float v = Value(axis.parameter);
        const std::vector<float>& k = axis.keys;
        size_t key = 0;
        bool blending = false;
        float fraction = 0;
        if (k.size() == 1)
            outside |= !(k[0] - kKeySnap < v && v < k[0] + kKeySnap);
        else if (k.size() >= 2)
        {
            if (v < k[0] - kKeySnap)
                outside = true;
            else if (v >= k[0] + kKeySnap)
            {
                // Finds the first later key that the value does not pass. For keys 0, 10, 20 and
                // value 12 it stops at 20, which gives key 1 and fraction 0.2; value 25 runs off
                // the end and takes the last key as outside.
                size_t i = 1;
                while (i < k.size() && !(v < k[i] + kKeySnap))
                    ++i;
                if (i == k.size())
                {
                    key = k.size() - 1;
                    outside = true;
                }
                else if (v > k[i] - kKeySnap)
                    key = i;
                else
                {
                    key = i - 1;
                    blending = true;
                    fraction = (v - k[i - 1]) / (k[i] - k[i - 1]);
                }
            }
        }
        const size_t count = blend.corners.size();
        if (blending)
        {
            // Geometry and opacity get a fraction worked in double precision, while the float one
            // above is kept for the draw orders.
            const double t = (double(v) - k[key]) / (double(k[key + 1]) - k[key]);
            for (size_t c = 0; c < count; ++c)
            {
                // The upper corner is appended before the lower one is changed, because it is
                // derived from the corner and weight as they stood before this axis. The loop runs
                // to the count taken beforehand, so the appended corners are not split again.
                blend.corners.push_back(blend.corners[c] + (key + 1) * stride);
                blend.weights.push_back(blend.weights[c] * t);
                blend.corners[c] += key * stride;
                blend.weights[c] *= 1 - t;
            }
            blend.fractions.push_back(fraction);
            // A seventh blending axis would make 128 corners. The exception type matters: Update
            // catches std::out_of_range and nothing else.
            if (blend.fractions.size() > kMaxBlendingAxes)
                throw std::out_of_range("more corners than the corner table holds");
        }
        else
            for (size_t c = 0; c < count; ++c)
                blend.corners[c] += key * stride;
        stride *= size_t(std::max(axis.keyCount, 0));
    }
    return blend;
}

// Drawables read the grids, scales and opacities of their deformers, so the deformer loop has to
// finish first. A try block per item lets the rest of the frame go on after one fails.
void ReferenceModel::Update()
{
    m_Updated = true;
    // A failure (an index outside the keyed data or the lattice) stays inside its deformer or drawable, which
    // keeps what it had; a drawable that fails is not drawn this frame.
    for (DeformerState& state : m_Deformers)
        try
        {
            UpdateDeformer(state);
        }
        catch (const std::out_of_range&)
        {
        }
    for (DrawableState& state : m_Drawables)
        try
        {
            UpdateDrawable(state);
        }
        catch (const std::out_of_range&)
        {
            state.ordered = false;
        }
}

void ReferenceModel::UpdateDeformer(DeformerState& state)
{
    const W::Deformer& record = *state.record;
    state.outside = false;
    const Blend blend = Locate(record.keys, state.outside);
    // Deformer opacities count from version 10 on; below that, or with an empty list, the deformer
    // is fully opaque.
    state.opacity = m_Version >= 10 && !record.opacities.empty() ? blend.Value(record.opacities) : 1.0;
    if (record.kind == W::DeformerKind::Grid)
    {
        state.grid = blend.Points(record.points);
        return PlaceGrid(state);
    }
    const W::AffineFrame& first = record.frames.at(blend.corners[0]);
    Frame frame;
    // The frame's default scale is 1, so the fields are zeroed before weighted values are summed
    // into them. Angles blend as plain numbers: 170 and -170 half way give 0, not 180.
    frame.originX = frame.originY = frame.scaleX = frame.scaleY = frame.angle = 0;
    for (size_t c = 0; c < blend.corners.size(); ++c)
    {
        const W::AffineFrame& corner = record.frames.at(blend.corners[c]);
        const double w = blend.weights[c];
        frame.originX += w * corner.originX;
        frame.originY += w * corner.originY;
        frame.scaleX += w * corner.scaleX;
        frame.scaleY += w * corner.scaleY;
        frame.angle += w * corner.angle;
    }
    // Flags cannot be blended, so they come from the first corner, the lower key of each blending
    // axis.
    frame.reflectX = first.reflectX;
    frame.reflectY = first.reflectY;
    state.local = frame;
    PlaceAffine(state);
}

// Places an affine deformer in its parent's output space: the origin is sent through the parent,
// and the turn the parent gives to a short probe at that origin is added to the angle. A deformer
// on the canvas needs none of this, and Transform then reads its local frame.
void ReferenceModel::PlaceAffine(DeformerState& state)
{
    state.available = true;
    if (state.parent < 0)
    {
        state.totalScale = state.local.scaleX;
        state.totalOpacity = state.opacity;
        return;
    }
    const DeformerState& parent = m_Deformers[size_t(state.parent)];
    // The long probe under an affine parent; under a grid the short one, as the compatibility rule is false
    // for the model kind the library gives every model.
    const Point direction{0, parent.record->kind == W::DeformerKind::Affine ? -10.0 : -0.1};
    const Point origin{state.local.originX, state.local.originY};
    auto through = [&](Point p)
    {
        std::vector<double> points{p.x, p.y};
        Transform(parent, points);
        return Point{points[0], points[1]};
    };
    const Point placedOrigin = through(origin);
    double factor = 1;
    // The probe shrinks tenfold per attempt, down to a billionth of its length. A backward probe
    // is negated so that it still stands for the forward direction. If no attempt moves the point,
    // the direction found by an earlier placement stays in force.
    for (int attempt = 0; attempt < 10; ++attempt, factor *= 0.1)
    {
        const Point forward = through(origin + factor * direction) - placedOrigin;
        if (forward.x != 0 || forward.y != 0)
        {
            m_LastDirectionX = forward.x;
            m_LastDirectionY = forward.y;
            break;
        }
        const Point backward = through(origin - factor * direction) - placedOrigin;
        if (backward.x != 0 || backward.y != 0)
        {
            m_LastDirectionX = -backward.x;
            m_LastDirectionY = -backward.y;
            break;
        }
    }
    // Under an affine parent turned by 30 degrees the probe (0, -10) comes out as (5, -8.66). The
    // difference is -90 - (-60) = -30 degrees, and subtracting it below adds 30 to the local
    // angle. The loops bring the difference within half a turn, so -270 becomes 90.
    double difference = std::atan2(direction.y, direction.x) - std::atan2(m_LastDirectionY, m_LastDirectionX);
    while (difference < -std::numbers::pi)
        difference += 2 * std::numbers::pi;
    while (difference > std::numbers::pi)
        difference -= 2 * std::numbers::pi;
    state.placed = state.local;
    state.placed.originX = placedOrigin.x;
    state.placed.originY = placedOrigin.y;
    state.placed.angle = state.local.angle - difference * 180 / std::numbers::pi;
    state.totalScale = parent.totalScale * state.local.scaleX;
    state.totalOpacity = parent.totalOpacity * state.opacity;
    state.available = parent.available && !parent.outside;
}

// Carries the blended lattice through the parent. With an unusable parent it returns before
// touching placedGrid, total scale or total opacity, which therefore keep their last values. On
// the canvas the total scale stays at its initial 1.
void ReferenceModel::PlaceGrid(DeformerState& state)
{
    state.available = true;
    if (state.parent < 0)
    {
        state.totalOpacity = state.opacity;
        return;
    }
    const DeformerState& parent = m_Deformers[size_t(state.parent)];
    if (!parent.available || parent.outside)
    {
        state.available = false;
        return;
    }
    state.totalScale = parent.totalScale;
    state.totalOpacity = parent.totalOpacity * state.opacity;
    // Copied first because Transform works in place; the blended grid itself stays in the parent's
    // input space.
    state.placedGrid = state.grid;
    Transform(parent, state.placedGrid);
}

// Takes points from the deformer's own space to model space. Deformers on the canvas do not fill
// their placed fields, hence the choice by parent. An affine frame reflects first, then scales and
// turns, then moves: with total scale 2, angle 90 and origin (100, 50), the point (3, 0) lands on
// (100, 56). The total scale is used since the placed origin and angle already include the
// parents.
void ReferenceModel::Transform(const DeformerState& state, std::vector<double>& points) const
{
    const W::Deformer& record = *state.record;
    if (record.kind == W::DeformerKind::Grid)
        return Warp(points, state.parent < 0 ? state.grid : state.placedGrid, record.columns, record.rows);
    const Frame& frame = state.parent < 0 ? state.local : state.placed;
    const double r = frame.angle * std::numbers::pi / 180;
    const double c = std::cos(r) * state.totalScale, s = std::sin(r) * state.totalScale;
    const double ex = frame.reflectX ? -1 : 1, ey = frame.reflectY ? -1 : 1;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
    {
        const double x = ex * points[i], y = ey * points[i + 1];
        points[i] = frame.originX + (c * x - s * y);
        points[i + 1] = frame.originY + (s * x + c * y);
    }
}

void ReferenceModel::UpdateDrawable(DrawableState& state)
{
    const W::MeshDrawable& record = *state.record;
    state.outside = false;
    state.ordered = false;
    const Blend blend = Locate(record.keys, state.outside);
    // Worked out before the outside test, so the reported order is this frame's even if the
    // drawable is outside its keys.
    state.order = blend.Integer(record.orders);
    // Outside its keys a drawable keeps its last opacity and points and joins no bucket.
    if (state.outside)
        return;
    state.opacity = blend.Value(record.opacities);
    state.points = blend.Points(record.points);
    state.ordered = true;
    if (OnCanvas(record.target))
        return;
    // A drawable whose target was left out holds -1 here; the index wraps, at() throws, and Update
    // takes the drawable out of this frame's order.
    const DeformerState& deformer = m_Deformers.at(size_t(state.deformer));
    state.available = !deformer.outside;
    if (state.available)
    {
        // The blended points are copied, so the transform does not alter what state.points keeps
        // for later frames.
        state.transformed = state.points;
        Transform(deformer, state.transformed);
    }
    state.deformerOpacity = deformer.totalOpacity;
}

std::vector<DrawCall> ReferenceModel::Draw() const
{
    std::vector<DrawCall> calls;
    if (!m_Updated)
        return calls;
    std::vector<size_t> order;
    for (size_t i = 0; i < m_Drawables.size(); ++i)
        if (m_Drawables[i].ordered)
            order.push_back(i);
    // The sort must be stable: drawables of equal order are drawn in the description's sequence,
    // part by part.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_Drawables[a].order < m_Drawables[b].order; });
    for (size_t i : order)
    {
        const DrawableState& state = m_Drawables[i];
        if (!state.available || state.outside)
            continue;
        const W::MeshDrawable& record = *state.record;
        DrawCall call;
        call.drawable = record.id;
        call.texture = std::max(record.texture, 0);
        call.opacity = state.opacity * m_PartOpacities[size_t(state.part)] * state.deformerOpacity;
        // The blend mode sits in bits 1 to 4 of the option bits, so option bits of 6 give 3. Below
        // version 8 the bits are ignored and the mode is 0.
        call.blend = m_Version >= 8 ? (record.optionBits >> 1) & 15 : 0;
        call.indexCount = 3 * record.triangleCount;
        call.points = OnCanvas(record.target) ? state.points : state.transformed;
        calls.push_back(call);
    }
    return calls;
}

// The index is a position in construction order and stays valid for the model's lifetime. Of
// several drawables with one id the last is found.
int32_t ReferenceModel::DrawableIndex(const std::string& id) const
{
    for (size_t i = m_Drawables.size(); i-- > 0;)
        if (m_Drawables[i].record->id == id)
            return int32_t(i);
    return -1;
}

// A negative index, such as the -1 DrawableIndex gives for an unknown id, wraps to a huge one and
// throws std::out_of_range.
DrawableValues ReferenceModel::Drawable(int32_t index) const
{
    const DrawableState& state = m_Drawables.at(size_t(index));
    return {OnCanvas(state.record->target) ? state.points : state.transformed, state.order, state.opacity,
            state.available && !state.outside};
}

// An updated model with nothing to draw still gives the BeginDraw and EndDraw pair, which tells it
// apart from one that was not updated.
std::vector<std::string> EvalLines(const std::vector<DrawCall>& calls, bool updated)
{
    std::vector<std::string> lines;
    if (!updated)
        return lines;
    lines.push_back("BeginDraw");
    for (const DrawCall& call : calls)
    {
        lines.push_back("SetDrawable " + call.drawable);
        std::string line = "DrawTexture texture " + std::to_string(call.texture) + " opacity " +
                           Number(call.opacity) + " blend " + std::to_string(call.blend) + " indices " +
                           std::to_string(call.indexCount) + " points";
        for (double value : call.points)
            line += " " + Number(value);
        lines.push_back(line);
    }
    lines.push_back("EndDraw");
    return lines;
}

bool LinesAgree(const std::string& expected, const std::string& actual)
{
    const std::vector<std::string> a = Words(expected), b = Words(actual);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        double x = 0, y = 0;
        // Words are compared as numbers if both parse, otherwise they must match exactly, so a
        // number against a name fails.
        if (!ParseNumber(a[i], x) || !ParseNumber(b[i], y))
        {
            if (a[i] != b[i])
                return false;
            continue;
        }
        const double difference = std::fabs(x - y);
        // The absolute limit serves values near zero, the relative one large values: 1000 and
        // 1000.09 agree, 0 and 0.002 do not. The negated form makes a NaN difference count as
        // disagreement.
        if (!(difference <= 1e-3 || difference <= 1e-4 * std::max(std::fabs(x), std::fabs(y))))
            return false;
    }
    return true;
}
} // namespace CharacterModelReference
