/*
 * Builds small chains of affine and grid deformers in memory and checks how they place one another
 * and map points. A Rig keeps each deformer and its state at the same index in two lists; its
 * update interpolates a deformer's keys and then places it under its parent, in list order, so
 * parents are added before children. After an update, points can be sent through any deformer by
 * its index. Expected values come from formulas worked out beside the tests, and one test loads a
 * model file to check how its version affects opacity.
 */
#include "Tests/Scripts/CharacterModel/ModelFileFixture.h"
#include "Tests/Scripts/CharacterModel/TestModelFile.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformerState.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/GridDeformerState.h"
#include "Scripts/CharacterModel/Runtime/PartState.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using calvex::Ref;
using Floats = calvex::Array<float>;
using Deformers = ModelFileFixture;

// Expectations are computed in double and narrowed to float only on the way into the deformers, so
// the tolerances cover the deformers' rounding.
struct Point
{
    double x, y;
};

// The result has the length of the list; an empty list gives an empty array, not null.
Ref<Floats> FloatsOf(const std::vector<float>& values)
{
    Ref<Floats> array = Floats::New(static_cast<int64_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i)
        (*array)[i] = values[i];
    return array;
}

// A key grid without axes: one combination, evaluated once per dirty state.
Ref<KeyGrid> NoKeys()
{
    Ref<KeyGrid> grid = calvex::New<KeyGrid>();
    grid->axes = calvex::Array<Ref<KeyAxis>>::New(0);
    return grid;
}

// The angle is in degrees. The single scale goes to scaleX, the one that takes part in the
// transform.
Ref<AffineFrame> Frame(float x, float y, float scale, float angle, bool reflectX = false,
                       bool reflectY = false)
{
    Ref<AffineFrame> frame = calvex::New<AffineFrame>();
    frame->originX = x;
    frame->originY = y;
    frame->scaleX = scale;
    frame->scaleY = 7.0f; // never enters the transform
    frame->angle = angle;
    frame->reflectX = reflectX;
    frame->reflectY = reflectY;
    return frame;
}

// An empty name gives the root, and a deformer with that target has no parent. Other names get a
// prefix that keeps these ids apart from equal plain names used elsewhere.
Ref<DeformerId> Target(const std::string& name)
{
    return name.empty() ? DeformerId::Root() : DeformerId::Get("DeformerTest" + name);
}

// One frame matches the one combination of a key grid without axes. Opacities stay unset; a test
// that needs them adds one value per frame.
Ref<AffineDeformer> Affine(const std::string& id, const std::string& target, const Ref<AffineFrame>& frame)
{
    Ref<AffineDeformer> affine = calvex::New<AffineDeformer>();
    affine->id = Target(id);
    affine->targetId = Target(target);
    affine->keyGrid = NoKeys();
    affine->frames = calvex::Array<Ref<AffineFrame>>::New(1);
    (*affine->frames)[0] = frame;
    return affine;
}

// A lattice of (columns + 1) × (rows + 1) points at f(i / columns, j / rows).
template <class F>
Ref<GridDeformer> Grid(const std::string& id, const std::string& target, int32_t columns, int32_t rows, F f)
{
    Ref<GridDeformer> grid = calvex::New<GridDeformer>();
    grid->id = Target(id);
    grid->targetId = Target(target);
    grid->keyGrid = NoKeys();
    grid->columns = columns;
    grid->rows = rows;
    // Row by row with the column running fastest, two floats a point: with 3 columns, point (1, 1)
    // starts at float 2 * (1 * 4 + 1) = 10.
    std::vector<float> points;
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i <= columns; ++i)
        {
            // A lattice with no columns or no rows has a single coordinate in that direction,
            // taken as 0 to avoid dividing by zero.
            const Point p = f(columns == 0 ? 0.0 : double(i) / columns, rows == 0 ? 0.0 : double(j) / rows);
            points.push_back(static_cast<float>(p.x));
            points.push_back(static_cast<float>(p.y));
        }
    grid->grids = calvex::Array<Ref<Floats>>::New(1);
    (*grid->grids)[0] = FloatsOf(points);
    return grid;
}

// A model's state with deformers appended in the given (parent-first) order.
struct Rig
{
    Ref<PuppetModel> model = calvex::New<PuppetModel>();
    Ref<PuppetState> state = model->state;

    // Both lists grow together, because Update and Map pair a deformer with its state by index
    // alone.
    Ref<DeformerState> Add(const Ref<Deformer>& deformer)
    {
        Ref<DeformerState> deformerState = deformer->CreateState(state);
        state->deformers->Add(deformer);
        state->deformerStates->Add(deformerState);
        return deformerState;
    }
    void Update()
    {
        // Each deformer finishes both steps before the next begins: a child is placed using what
        // its parent's placement wrote in this same pass.
        for (int32_t i = 0; i < state->deformers->Count(); ++i)
        {
            state->deformers->At(i)->SetupInterpolate(state, state->deformerStates->At(i));
            state->deformers->At(i)->SetupTransform(state, state->deformerStates->At(i));
        }
    }
    // Maps one point in place, with the same array as source and destination: count 1, offset 0,
    // stride 2. The index is the order of Add, and Update must have run first.
    Point Map(int32_t index, Point p)
    {
        Ref<Floats> point = FloatsOf({static_cast<float>(p.x), static_cast<float>(p.y)});
        state->deformers->At(index)->TransformPoints(state, state->deformerStates->At(index), point, point, 1,
                                                     0, 2);
        return {(*point)[0], (*point)[1]};
    }
};

// A lattice that is no affine image of the square.
Point Bent(double u, double v)
{
    // The corners go to (0, 0), (1, 0.2), (0.1, 1) and (2.1, 3.2). An affine map with the first
    // three would send the last to (1.1, 1.2), so the different ways of mapping a point give
    // different results here.
    return {u + 0.1 * v + u * v, 0.2 * u + v + 2 * u * v};
}

// Valid only for an affine deformer that has a parent: the cast is unchecked, and a deformer under
// the root leaves placedFrame null.
AffineFrame& Placed(const Ref<DeformerState>& state)
{
    return *static_cast<AffineDeformerState&>(*state).placedFrame;
}

TEST_F(Deformers, AChildUnderATurnedParentTurnsWithIt)
{
    struct Case
    {
        float parentAngle, childAngle, placedAngle;
    };
    for (const Case& c : {Case{90, 30, 120}, Case{-45, 10, -35}, Case{120, 0, 120}})
    {
        Rig rig;
        Ref<DeformerState> parent = rig.Add(Affine("Parent", "", Frame(5, 5, 2, c.parentAngle)));
        Ref<DeformerState> child = rig.Add(Affine("Child", "Parent", Frame(1, 0, 3, c.childAngle)));
        rig.Update();
        EXPECT_NEAR(Placed(child).angle, c.placedAngle, 1e-3) << c.parentAngle;
        // With the parent at 90 degrees, the child's origin (1, 0) is doubled and turned to (0,
        // 2), then moved by (5, 5) to (5, 7). The angles add up: 90 + 30 = 120.
        const double r = c.parentAngle * M_PI / 180;
        EXPECT_NEAR(Placed(child).originX, 5 + 2 * std::cos(r), 1e-5);
        EXPECT_NEAR(Placed(child).originY, 5 + 2 * std::sin(r), 1e-5);
        // Scales multiply down the chain: 2 * 3 = 6.
        EXPECT_FLOAT_EQ(child->GetTotalScale(), 6.0f);
        EXPECT_FLOAT_EQ(parent->GetTotalScale(), 2.0f);
        // Under the root there is no parent to be placed in, so no placed frame is written.
        EXPECT_TRUE(static_cast<AffineDeformerState&>(*parent).placedFrame.IsNull());
        EXPECT_TRUE(child->IsAvailable());
    }
}

TEST_F(Deformers, AParentThatCollapsesEveryProbeKeepsTheLastDirection)
{
    for (const float angle : {90.0f, -45.0f})
    {
        Rig rig;
        rig.Add(Affine("Turned", "", Frame(0, 0, 1, angle)));
        // This child is here so that a direction is found under the turned parent just before the
        // collapsed grid comes up. The order of the Add calls therefore decides the expected
        // angle.
        rig.Add(Affine("Before", "Turned", Frame(0, 0, 1, 0)));
        // Every lattice point is (4, 4), so points probed around a child's origin land on the same
        // spot and show no direction. The last child's own angle is 0, so the expected 90 or -45
        // can only come from the earlier placement.
        rig.Add(Grid("Collapsed", "", 1, 1, [](double, double) { return Point{4, 4}; }));
        Ref<DeformerState> child = rig.Add(Affine("After", "Collapsed", Frame(0.5f, 0.5f, 1, 0)));
        rig.Update();
        EXPECT_NEAR(Placed(child).angle, angle, 1e-3);
        EXPECT_FLOAT_EQ(Placed(child).originX, 4.0f);
    }
}

TEST_F(Deformers, AMissingOrUnavailableParentMakesTheChildUnavailable)
{
    Rig rig;
    // No deformer has this target id, so the lookup of the parent fails during the update.
    Ref<DeformerState> orphan = rig.Add(Affine("Orphan", "Nowhere", Frame(0, 0, 1, 0)));
    Ref<DeformerState> lost = rig.Add(Grid("Lost", "Nowhere", 1, 1,
                                           [](double u, double v) {
                                               return Point{u, v};
                                           }));
    // Despite its name, this parent starts inside its keys; the first update must find its child
    // available before the flag is changed below.
    Ref<DeformerState> parent = rig.Add(Affine("Outside", "", Frame(0, 0, 1, 0)));
    Ref<DeformerState> child = rig.Add(Affine("UnderOutside", "Outside", Frame(0, 0, 1, 0)));
    Ref<DeformerState> grid = rig.Add(Grid("GridUnderOutside", "Outside", 1, 1,
                                           [](double u, double v) {
                                               return Point{u, v};
                                           }));
    rig.Update();
    EXPECT_FALSE(orphan->IsAvailable());
    EXPECT_FALSE(lost->IsAvailable());
    EXPECT_TRUE(child->IsAvailable());
    // A state outside its keys is unavailable whatever its flag, and so are its children.
    rig.state->dirty = false; // as after an update: the keys are not evaluated again
    parent->SetOutside(true);
    EXPECT_FALSE(parent->IsAvailable());
    // Float 6 is the x of the last of the four lattice points. The interpolated value is changed
    // to 9 behind the deformer's back: if the grid were still placed under its unavailable parent,
    // the 9 would reach placedGrid.
    const float before = (*static_cast<GridDeformerState&>(*grid).placedGrid)[6];
    (*static_cast<GridDeformerState&>(*grid).interpolatedGrid)[6] = 9.0f;
    rig.Update();
    EXPECT_FALSE(child->IsAvailable());
    EXPECT_FALSE(grid->IsAvailable());
    EXPECT_EQ((*static_cast<GridDeformerState&>(*grid).placedGrid)[6], before);
}

TEST_F(Deformers, AGridUnderAParentMapsThroughBoth)
{
    Rig rig;
    // Scale 2 and a turn of 90 degrees about (1, 2) send (x, y) to (1 - 2y, 2 + 2x), which is the
    // formula checked below.
    Ref<AffineDeformer> parentRecord = Affine("GridParent", "", Frame(1, 2, 2, 90));
    parentRecord->opacities = FloatsOf({0.5f});
    Ref<DeformerState> parent = rig.Add(parentRecord);
    Ref<GridDeformer> gridRecord = Grid("UnderParent", "GridParent", 3, 2, Bent);
    gridRecord->opacities = FloatsOf({0.8f});
    Ref<DeformerState> grid = rig.Add(gridRecord);
    rig.Update();
    // The same lattice without a parent gives the grid's own result, to which the parent's formula
    // is then applied.
    Rig alone;
    alone.Add(Grid("Alone", "", 3, 2, Bent));
    alone.Update();
    // One point lies inside the square, one in the border around it and one far away, so each way
    // of mapping is checked under a parent.
    for (const Point in : std::vector<Point>{{0.4, 0.6}, {-1, 0.5}, {4, 4}})
    {
        const Point own = alone.Map(0, in);
        const Point p = rig.Map(1, in);
        EXPECT_NEAR(p.x, 1 - 2 * own.y, 1e-4) << in.x << ", " << in.y;
        EXPECT_NEAR(p.y, 2 + 2 * own.x, 1e-4) << in.x << ", " << in.y;
    }
    // The grid adds no scale of its own and takes the parent's 2, while the opacities multiply:
    // 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(grid->GetTotalScale(), 2.0f);
    EXPECT_FLOAT_EQ(grid->GetTotalOpacity(), 0.4f);
    EXPECT_TRUE(grid->IsAvailable());
}

TEST_F(Deformers, PointsAreMappedAtTheirStrideAndNowhereElse)
{
    Rig rig;
    rig.Add(Affine("Moved", "", Frame(100, 200, 1, 0)));
    // This lattice is the unit square moved by (100, 200), the same map as the affine deformer's,
    // so both must give equal results.
    rig.Add(Grid("Shifted", "", 1, 1, [](double u, double v) { return Point{u + 100, v + 200}; }));
    rig.Update();
    for (int32_t index : {0, 1})
    {
        // Two points, offset 1, stride 3: floats 1 and 2 are the first point and 4 and 5 the
        // second. Float 0, the gap at 3 and the tail from 6 on must keep their values.
        Ref<Floats> points = FloatsOf({0, 1, 2, 3, 4, 5, 6, 7, 8});
        rig.state->deformers->At(index)->TransformPoints(rig.state, rig.state->deformerStates->At(index),
                                                         points, points, 2, 1, 3);
        const std::vector<float> expected{0, 101, 202, 3, 104, 205, 6, 7, 8};
        for (uint32_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ((*points)[i], expected[i]) << index << " at " << i;
    }
}

TEST_F(Deformers, ReflectionMirrorsBeforeTheTurnAndScaleYNeverEnters)
{
    struct Case
    {
        bool reflectX, reflectY;
        float angle;
        Point mapped;
    };
    // The point (1, 3) doubles to (2, 6) and moves to (12, 26). In the last case it is mirrored to
    // (-2, 6), turned to (-6, -2) and moved to (4, 18); turning before mirroring would give (16,
    // 22).
    for (const Case& c : {Case{false, false, 0, {12, 26}}, Case{true, false, 0, {8, 26}},
                          Case{false, true, 0, {12, 14}}, Case{true, false, 90, {4, 18}}})
    {
        Rig rig;
        rig.Add(Affine("Mirror", "", Frame(10, 20, 2, c.angle, c.reflectX, c.reflectY)));
        rig.Update();
        const Point p = rig.Map(0, {1, 3});
        EXPECT_NEAR(p.x, c.mapped.x, 1e-5) << c.reflectX << c.reflectY << c.angle;
        EXPECT_NEAR(p.y, c.mapped.y, 1e-5) << c.reflectX << c.reflectY << c.angle;
    }
    // Copying a frame keeps its reflection.
    Ref<AffineFrame> copy = calvex::New<AffineFrame>();
    // The copy takes scaleY along too, although no transform reads it.
    copy->CopyFrom(*Frame(1, 2, 3, 4, true, true));
    EXPECT_TRUE(copy->reflectX && copy->reflectY);
    EXPECT_EQ(copy->scaleY, 7.0f);
}

TEST_F(Deformers, AOneCellGridMapsThroughItsTrianglesBorderAndFit)
{
    const Point p00 = Bent(0, 0), p10 = Bent(1, 0), p01 = Bent(0, 1), p11 = Bent(1, 1);
    // The fit is an affine map through the averaged edges: u is the mean of the two edges along x
    // and v of the two along y. For these corners u is (1.5, 1.2) and v is (0.6, 2).
    const Point u{((p11.x - p00.x) + (p10.x - p01.x)) / 2, ((p11.y - p00.y) + (p10.y - p01.y)) / 2};
    const Point v{((p11.x - p00.x) - (p10.x - p01.x)) / 2, ((p11.y - p00.y) - (p10.y - p01.y)) / 2};
    // Chosen so that the centre (0.5, 0.5) goes to the mean of the corners: (0.8, 1.1) less half
    // of u + v gives (-0.25, -0.5).
    const Point k{(p00.x + p10.x + p01.x + p11.x) / 4 - (u.x + v.x) / 2,
                  (p00.y + p10.y + p01.y + p11.y) / 4 - (u.y + v.y) / 2};
    const auto fit = [&](double x, double y) {
        return Point{k.x + u.x * x + v.x * y, k.y + u.y * x + v.y * y};
    };
    struct Case
    {
        Point in, out;
    };
    // The centre lies on the diagonal from p10 to p01 and maps to (0.55, 0.6); blending all four
    // corners would give (0.8, 1.1). Points at 3 and -2 are already beyond the border and use the
    // fit alone.
    for (const Case& c : {
             Case{{0, 0}, p00},
             Case{{0.5, 0.5}, {(p10.x + p01.x) / 2, (p10.y + p01.y) / 2}}, // fx + fy = 1: the upper triangle
             Case{{1, 0.25},
                  {p10.x + 0.25 * (p11.x - p10.x), p10.y + 0.25 * (p11.y - p10.y)}}, // the right edge
             Case{{3, 0.5}, fit(3, 0.5)},
             Case{{-2, 0.5}, fit(-2, 0.5)},
         })
    {
        Rig rig;
        rig.Add(Grid("Bent", "", 1, 1, Bent));
        rig.Update();
        const Point p = rig.Map(0, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-5) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(p.y, c.out.y, 1e-5) << c.in.x << ", " << c.in.y;
    }
}

TEST_F(Deformers, AnAffineLatticeMapsEveryRegionThroughItsMap)
{
    // Triangles, border and fit all reproduce an affine map, so one formula serves for each
    // region, and a region that differs has an error of its own. The far point (5, 5), for
    // example, goes to (8, 10.25).
    const auto map = [](double x, double y) { return Point{3 + 1.5 * x - 0.5 * y, -1 + 0.25 * x + 2 * y}; };
    Rig rig;
    rig.Add(Grid("Affine", "", 3, 2, map));
    rig.Update();
    for (const Point in : std::vector<Point>{
             {0.3, 0.7},   {0.999, 0.001},                                              // inside
             {-1, 0.5},    {2, 0.4},       {0.5, -1},   {0.2, 2.5}, {1, 0.5}, {0.5, 1}, // border bands
             {-1.5, -1.5}, {2.5, -0.5},    {-0.5, 2.5}, {2.9, 2.9}, {0, 1.5}, {1, 0},   // border corners
             {5, 5},       {-3, 0.2},      {0.5, 4},    {-2, -2},   {3, 0.5},           // far
         })
    {
        const Point p = rig.Map(0, in);
        EXPECT_NEAR(p.x, map(in.x, in.y).x, 1e-4) << in.x << ", " << in.y;
        EXPECT_NEAR(p.y, map(in.x, in.y).y, 1e-4) << in.x << ", " << in.y;
    }
}

TEST_F(Deformers, APointThatIsNotFiniteMapsThroughTheFit)
{
    Rig rig;
    rig.Add(Grid("Bent", "", 1, 1, Bent));
    rig.Update();
    // Cleared so that the check at the end sees only what the mapping logs.
    m_Log.clear();
    // Comparisons with NaN are false, so such a point counts as neither inside nor in the border.
    // Each output of the fit uses both inputs, so one NaN makes both results NaN.
    for (const Point in : std::vector<Point>{{kNaN, 0.5}, {0.5, kNaN}, {kNaN, kNaN}})
    {
        const Point p = rig.Map(0, in);
        EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y)) << in.x << ", " << in.y;
    }
    const Point far = rig.Map(0, {INFINITY, 0.5});
    EXPECT_TRUE(std::isinf(far.x));
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(Deformers, AGridWithoutColumnsLeavesInteriorPointsUnwritten)
{
    // The first two points lie inside the unit square, the third to its left.
    Ref<Floats> source = FloatsOf({0.5f, 0.5f, 0.25f, 0.75f, -1.0f, 0.5f});
    // The value -9 marks floats that were not written.
    Ref<Floats> destination = FloatsOf({-9, -9, -9, -9, -9, -9});
    // No columns and one row make two points, (0, 0) and (0, 1), so the lattice has no cell for an
    // interior point to fall in.
    Ref<Floats> lattice = FloatsOf({0, 0, 0, 1});
    m_Log.clear();
    GridDeformer::WarpPoints(source, destination, 3, 0, 2, lattice, 0, 1);
    EXPECT_EQ((*destination)[0], -9.0f);
    EXPECT_EQ((*destination)[3], -9.0f);
    EXPECT_NE((*destination)[4], -9.0f); // left of the square the border still maps it
    // One message for each interior point; the second names the coordinates of the second point.
    ASSERT_EQ(m_Log.size(), 2u);
    EXPECT_NE(m_Log[1].message.find("0.25"), std::string::npos) << m_Log[1].message;
    // A lattice shorter than its points raises before writing.
    EXPECT_EQ(Raised([&] { GridDeformer::WarpPoints(source, destination, 3, 0, 2, lattice, 1, 1); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
}

TEST_F(Deformers, OpacityComesFromTheKeysFromVersionTenAndIsOneBefore)
{
    struct Case
    {
        int32_t version;
        float opacity;
    };
    // From version 10 on the opacities are read from the file, and 0.4 is the even blend of 0.2
    // and 0.6. Below that the array stays null and the opacity is 1.
    for (const Case& c : {Case{9, 1.0f}, Case{11, 0.4f}})
    {
        TestModelFile file;
        file.version = c.version;
        file.deformerOpacities = {0.2f, 0.6f};
        Ref<PuppetModel> model = calvex::New<PuppetModel>();
        ASSERT_EQ(Load(model, file.Bytes()), "<nothing raised>");
        const Ref<Deformer> affine = (*(*model->data->parts)[0]->deformers)[0];
        EXPECT_EQ(affine->opacities.IsNull(), c.version < 10);
        Ref<DeformerState> state = affine->CreateState(model->state);
        // Driven by hand without a Rig, in the same order as Rig::Update: the keys give the
        // opacity and the transform step then gives the total.
        affine->SetupInterpolate(model->state, state);
        affine->SetupTransform(model->state, state);
        EXPECT_FLOAT_EQ(state->GetOpacity(), c.opacity) << c.version;
        EXPECT_FLOAT_EQ(state->GetTotalOpacity(), c.opacity) << c.version;
    }
}

// An affine deformer keyed on two parameters of keys {0, 1}, frame c at corner
// c, the upper-key frames reflected in x.
struct KeyedAffine
{
    Rig rig;
    Ref<AffineDeformer> affine = Affine("Keyed", "", Frame(0, 0, 1, 0));
    Ref<DeformerState> state;

    KeyedAffine()
    {
        // Two axes of two keys make four combinations, with the first axis running fastest: corner
        // 1 is the upper key of axis 0 and corner 2 that of axis 1. Frames and opacities follow
        // this order.
        affine->keyGrid->axes = calvex::Array<Ref<KeyAxis>>::New(2);
        affine->frames = calvex::Array<Ref<AffineFrame>>::New(4);
        affine->opacities = FloatsOf({1.0f, 0.5f, 0.25f, 0.0f});
        for (uint32_t i = 0; i < 2; ++i)
        {
            Ref<KeyAxis> axis = calvex::New<KeyAxis>();
            axis->parameter = ParameterId::Get("DeformerTestAxis" + std::to_string(i));
            axis->keyCount = 2;
            axis->keys = FloatsOf({0, 1});
            (*affine->keyGrid->axes)[i] = axis;
            // Parameters are added in axis order, so parameter index 0 drives axis 0 and index 1
            // drives axis 1.
            rig.state->AddParam(axis->parameter, 0.0f, 0.0f, 1.0f);
        }
        // Frame 3, for example, has its origin at (3, 30), scale 4, angle 90 and is reflected.
        for (uint32_t c = 0; c < 4; ++c)
            (*affine->frames)[c] =
                Frame(float(c), 10.0f * float(c), 1.0f + float(c), 30.0f * float(c), c % 2 == 1);
        // Added last, so that the state is created from a record whose axes, frames and opacities
        // are complete.
        state = rig.Add(affine);
    }
};

TEST_F(Deformers, KeyedFramesBlendTheirFieldsAndTakeReflectionFromCornerZero)
{
    struct Case
    {
        float a, b;
        bool reflectX;
    };
    // Reflection cannot be blended and comes from the lowest corner in use. A parameter exactly on
    // its upper key makes that key the lowest, so a = 1 is reflected, while 0.75 still starts from
    // the unreflected frame 0.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, true}, Case{0.25f, 0, false},
                          Case{0.75f, 0.5f, false}, Case{1, 0.5f, true}})
    {
        KeyedAffine k;
        k.rig.state->SetParamFloat(0, c.a);
        k.rig.state->SetParamFloat(1, c.b);
        k.rig.Update();
        // Every field is linear in the corner number: c = a + 2b.
        const double corner = c.a + 2.0 * c.b;
        // For a = 0.75 and b = 0.5 the corner number is 1.75: origin (1.75, 17.5), scale 2.75 and
        // angle 52.5.
        const AffineFrame& frame = *static_cast<AffineDeformerState&>(*k.state).localFrame;
        EXPECT_NEAR(frame.originX, corner, 1e-5) << c.a << ", " << c.b;
        EXPECT_NEAR(frame.originY, 10 * corner, 1e-4) << c.a << ", " << c.b;
        EXPECT_NEAR(frame.scaleX, 1 + corner, 1e-5) << c.a << ", " << c.b;
        EXPECT_NEAR(frame.angle, 30 * corner, 1e-4) << c.a << ", " << c.b;
        EXPECT_EQ(frame.reflectX, c.reflectX) << c.a << ", " << c.b;
        // The opacities are not linear in the corner number, so they are blended along a on each
        // row and then along b: 0.5 * 0.625 + 0.5 * 0.0625 = 0.34375 for a = 0.75 and b = 0.5.
        const double opacity = (1 - c.b) * (1 - 0.5 * c.a) + c.b * 0.25 * (1 - c.a);
        EXPECT_NEAR(k.state->GetOpacity(), opacity, 1e-6) << c.a << ", " << c.b;
        EXPECT_FLOAT_EQ(k.state->GetTotalScale(), frame.scaleX);
    }
    // Once the state is clean and nothing changed, the keys are not evaluated again.
    KeyedAffine k;
    k.rig.Update();
    // The flag and the recorded parameter changes are both cleared; together they make up the
    // unchanged state in which the keys are skipped.
    k.rig.state->dirty = false;
    k.rig.state->ClearParamChanges();
    (*k.affine->frames)[0]->originX = 99.0f;
    k.rig.Update();
    // The frame now says 99, so the old 0 shows that it was not read again.
    EXPECT_EQ(static_cast<AffineDeformerState&>(*k.state).localFrame->originX, 0.0f);
    k.rig.state->SetParamFloat(1, 0.0f);
    k.rig.state->SetParamFloat(0, 0.0f);
    (*k.affine->keyGrid->axes)[0]->keys = FloatsOf({0.5f, 1}); // now outside the first axis
    k.rig.state->dirty = true;
    k.rig.Update();
    EXPECT_TRUE(k.state->IsOutside());
    EXPECT_FALSE(k.state->IsAvailable());
    // Even outside its keys the deformer is evaluated, from frame 0, which is why the 99 arrives
    // now. Only its availability tells that it must not be used.
    EXPECT_EQ(static_cast<AffineDeformerState&>(*k.state).localFrame->originX, 99.0f);
}

TEST_F(Deformers, OnlyATargetOtherThanTheCanvasIsAParent)
{
    EXPECT_FALSE(Affine("Top", "", Frame(0, 0, 1, 0))->HasParent());
    Ref<AffineDeformer> none = Affine("None", "", Frame(0, 0, 1, 0));
    // A null target counts the same as the root.
    none->targetId = nullptr;
    EXPECT_FALSE(none->HasParent());
    // No deformer named Top is in any list here: the answer depends on the target id alone, not on
    // whether the parent exists.
    EXPECT_TRUE(Affine("Under", "Top", Frame(0, 0, 1, 0))->HasParent());
}

TEST_F(Deformers, APartStartsAtItsVisibilityAndKeepsAnyOpacity)
{
    Ref<PuppetPart> part = calvex::New<PuppetPart>();
    // The state starts from the visible flag, 1 when set and 0 when not; the flag is read when the
    // state is created.
    EXPECT_EQ(part->CreateState()->get_Opacity(), 1.0f);
    part->visible = false;
    Ref<PartState> hidden = part->CreateState();
    EXPECT_EQ(hidden->get_Opacity(), 0.0f);
    EXPECT_EQ(hidden->part.Get(), part.Get());
    // Values above 1 are stored without clamping.
    hidden->set_Opacity(1.5f);
    EXPECT_EQ(hidden->get_Opacity(), 1.5f);
}
} // namespace
