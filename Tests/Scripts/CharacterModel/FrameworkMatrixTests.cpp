/*
 * Checks 4 × 4 matrix operations, the matrices that place a canvas and limit a view, and a colour
 * matrix, largely by sending points through a matrix and comparing them with results worked out by
 * hand. Elements are stored by columns, at row + 4 × column, so the translation sits at 12 to 14.
 * The order of calls on one matrix matters: some steps act before what it already does, some after
 * it, and some overwrite elements.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Framework/ColorMatrixFactory.h"
#include "Scripts/CharacterModel/Framework/Matrix44.h"
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"
#include "Scripts/CharacterModel/Framework/ViewMatrix.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using calvex::Ref;
using FrameworkMatrices = CharacterModelFixture;
using Elements = std::array<float, 16>;

// Copies the elements by value, so a snapshot taken earlier stays as it was when the matrix
// changes.
Elements Of(const Ref<Matrix44>& m)
{
    Elements e{};
    for (uint32_t i = 0; i < 16; ++i)
        e[i] = (*m->tr)[i];
    return e;
}

// The array is exactly as long as the list, so a test can also build one of the wrong length.
Ref<Matrix44::Values> ValuesOf(std::initializer_list<float> values)
{
    Ref<Matrix44::Values> array = Matrix44::Values::New(static_cast<int64_t>(values.size()));
    uint32_t i = 0;
    for (float v : values)
        (*array)[i++] = v;
    return array;
}

// (x, y, z) as a point through the matrix.
std::array<float, 3> Apply(const Ref<Matrix44>& m, float x, float y, float z)
{
    const Elements e = Of(m);
    std::array<float, 3> out{};
    // The bottom row is left out and nothing is divided by w, which is enough for the affine
    // matrices used here.
    for (int row = 0; row < 3; ++row)
        out[row] = e[row] * x + e[row + 4] * y + e[row + 8] * z + e[row + 12];
    return out;
}

// In floating point the cosine of a right angle does not come out as exactly 0, so rotated points
// need a tolerance.
void ExpectNear(const std::array<float, 3>& actual, const std::array<float, 3>& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

TEST_F(FrameworkMatrices, OperationsComposeInTheirOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(Matrix44&)> steps;
        std::array<float, 3> point; // where (1, 2, 0) goes
    };
    const std::vector<Case> cases = {
        {"identity", [](Matrix44&) {}, {1, 2, 0}},
        {"scale, then a translation pre-multiplied acts after it",
         [](Matrix44& m)
         {
             // The scale takes (1, 2) to (2, 6), then the translation adds (1, 1): (3, 7).
             m.Scale(2, 3);
             m.MultTranslate(1, 1);
         },
         {3, 7, 0}},
        {"translation, then a scale pre-multiplied scales it too",
         [](Matrix44& m)
         {
             // (1, 2) moves to (2, 3), which is then scaled to (4, 9).
             m.Translate(1, 1);
             m.MultScale(2, 3);
         },
         {4, 9, 0}},
        {"a rotation post-multiplied acts before the translation",
         [](Matrix44& m)
         {
             // The quarter turn takes (1, 2) to (-2, 1) first, then x gains 10: (8, 1).
             m.Translate(10, 0);
             m.Rotate(90, 0, 0, 1);
         },
         {8, 1, 0}},
        {"a rotation pre-multiplied turns the translation",
         [](Matrix44& m)
         {
             // The arguments are sine and cosine, so (1, 0) is a quarter turn: (1, 2) moves to
             // (11, 2) and turns to (-2, 11).
             m.Translate(10, 0);
             m.RotateZ(1, 0);
         },
         {-2, 11, 0}},
        {"RotateX turns y into z", [](Matrix44& m) { m.RotateX(1, 0); }, {1, 0, 2}},
        {"RotateY turns z into x and x into -z", [](Matrix44& m) { m.RotateY(1, 0); }, {0, 2, -1}},
        {"overwriting setters",
         [](Matrix44& m)
         {
             // The setters replace the 5s in x and y, so 1 − 1 and 2 − 2 give 0. The z translation
             // stays, hence 0 × 4 + 5 = 5.
             m.MultTranslate(5, 5, 5);
             m.TranslateX(-1);
             m.TranslateY(-2);
             m.Scale(1, 1, 4);
         },
         {0, 0, 5}},
        {"a rotation about an axis array",
         [](Matrix44& m) {
             // The first three values are the axis; the 99 after them has no effect on the result.
             m.Rotate(180, ValuesOf({0, 0, 1, 99}));
         },
         {-1, -2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new matrix is the identity, so no steps carry over from the case before.
        Ref<Matrix44> m = calvex::New<Matrix44>();
        c.steps(*m);
        ExpectNear(Apply(m, 1, 2, 0), c.point);
    }
}

TEST_F(FrameworkMatrices, SetMatrixTakesExactlySixteenValues)
{
    Ref<Matrix44> m = calvex::New<Matrix44>();
    const Elements identity = Of(m);
    // One value too few and one too many: both arrays are ignored without an exception, and none
    // of the 7s reaches the matrix.
    for (size_t count : {15u, 17u})
    {
        Ref<Matrix44::Values> values = Matrix44::Values::New(static_cast<int64_t>(count));
        for (uint32_t i = 0; i < count; ++i)
            (*values)[i] = 7.0f;
        m->SetMatrix(values);
        EXPECT_EQ(Of(m), identity) << count << " values";
    }
    // A null array is ignored in the same way.
    m->SetMatrix(Ref<Matrix44::Values>());
    EXPECT_EQ(Of(m), identity);

    Ref<Matrix44::Values> sixteen = Matrix44::Values::New(16);
    for (uint32_t i = 0; i < 16; ++i)
        (*sixteen)[i] = static_cast<float>(i);
    // The constructor copies the sixteen values into an array of the matrix's own. GetArray hands
    // out that live array, while GetCopyMatrix makes a new one, so writes to the copy do not reach
    // the matrix.
    Ref<Matrix44> made = calvex::New<Matrix44>(sixteen);
    EXPECT_EQ((*made->tr)[13], 13.0f);
    EXPECT_NE(made->GetArray().Get(), sixteen.Get());
    EXPECT_EQ(made->GetArray().Get(), made->tr.Get());
    Ref<Matrix44::Values> copy = made->GetCopyMatrix();
    EXPECT_NE(copy.Get(), made->tr.Get());
    EXPECT_EQ((*copy)[13], 13.0f);
    made->Identity();
    EXPECT_EQ(Of(made), identity);
}

TEST_F(FrameworkMatrices, MulMayWriteIntoAnOperand)
{
    Ref<Matrix44> a = calvex::New<Matrix44>();
    a->Rotate(30, 0, 0, 1);
    a->MultTranslate(1, 2, 3);
    Ref<Matrix44> b = calvex::New<Matrix44>();
    b->Scale(2, -1, 0.5f);
    b->Rotate(45, 1, 0, 0);
    b->Translate(-4, 5, 6);
    Ref<Matrix44> separate = calvex::New<Matrix44>();
    Matrix44::Mul(a, b, separate);

    // The operand is rebuilt from a copy, so a itself stays intact for the comparisons further
    // down.
    Ref<Matrix44> intoA = calvex::New<Matrix44>(a->GetCopyMatrix());
    Matrix44::Mul(intoA, b, intoA);
    // The comparison is exact: overwriting an operand must not disturb elements that the product
    // still has to read.
    EXPECT_EQ(Of(intoA), Of(separate));
    Ref<Matrix44> intoB = calvex::New<Matrix44>(b->GetCopyMatrix());
    Matrix44::Mul(a->tr, intoB->tr, intoB->tr);
    EXPECT_EQ(Of(intoB), Of(separate));
    // The translation of b goes through a's rotation, then a's translation follows.
    ExpectNear(Apply(separate, 0, 0, 0), Apply(a, -4, 5, 6));

    // An operand of three values raises an exception. rfind with position 0 returns 0 only when
    // the text starts with the class name, so the message after it does not matter.
    EXPECT_EQ(Raised(
                  [&] {
                      Matrix44::Mul(a->tr, ValuesOf({1, 2, 3}), separate->tr);
                  })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
}

TEST_F(FrameworkMatrices, RotationAndTransforms)
{
    Ref<Matrix44> quarter = Matrix44::RotationMatrix(90, 0, 0, 1);
    ExpectNear(Apply(quarter, 1, 0, 0), {0, 1, 0});
    EXPECT_EQ((*quarter->tr)[15], 1.0f);
    EXPECT_EQ((*quarter->tr)[12], 0.0f);

    Ref<Matrix44> m = calvex::New<Matrix44>();
    m->Scale(4, -2);
    m->Translate(1, 3);
    // With 4x + 1 and -2y + 3, the value 2 goes to 9 and to -1. The inverses give (9 − 1) / 4 = 2
    // and (-1 − 3) / -2 = 2.
    EXPECT_EQ(m->GetXScale(), 4.0f);
    EXPECT_EQ(m->GetYScale(), -2.0f);
    EXPECT_EQ(m->TransformX(2), 9.0f);
    EXPECT_EQ(m->TransformY(2), -1.0f);
    EXPECT_EQ(m->InvertTransformX(9), 2.0f);
    EXPECT_EQ(m->InvertTransformY(-1), 2.0f);

    const std::string text = m->ToString()->ToUtf8();
    // The text is laid out by rows, so the translation stands in the last column although it is
    // stored at 12 and 13. Each number is ten characters wide with four decimals, and the last row
    // ends with a newline too.
    EXPECT_EQ(text, "    4.0000    0.0000    0.0000    1.0000\n"
                    "    0.0000   -2.0000    0.0000    3.0000\n"
                    "    0.0000    0.0000    1.0000    0.0000\n"
                    "    0.0000    0.0000    0.0000    1.0000\n");
}

TEST_F(FrameworkMatrices, ModelMatrixScalesAndPlacesTheCanvas)
{
    struct Case
    {
        const char* what;
        std::function<void(ModelMatrix&)> place;
        // Expected translation, which is the left and top edge of the canvas: the y scale is
        // negative, so the canvas extends downwards from its top.
        float tx, ty;
    };
    // A 400 × 300 canvas two units wide: s = 0.005, so it spans 2 × 1.5.
    const std::vector<Case> cases = {
        {"position", [](ModelMatrix& m) { m.SetPosition(1, 2); }, 1, 2},
        {"centre", [](ModelMatrix& m) { m.SetCenterPosition(0, 0); }, -1, 0.75f},
        {"right and bottom",
         [](ModelMatrix& m)
         {
             // The left edge becomes 1 − 2 = -1 and the top -1 + 1.5 = 0.5.
             m.SetRight(1);
             m.SetBottom(-1);
         },
         -1, 0.5f},
        {"left and top",
         [](ModelMatrix& m)
         {
             m.SetLeft(-3);
             m.SetTop(4);
         },
         -3, 4},
        {"x and y",
         [](ModelMatrix& m)
         {
             m.SetX(5);
             m.SetY(6);
         },
         5, 6},
        {"centre x and y",
         [](ModelMatrix& m)
         {
             // The centre lies half a span from each edge: 1 − 1 = 0 and 1 + 0.75 = 1.75.
             m.SetCenterX(1);
             m.SetCenterY(1);
         },
         0, 1.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<ModelMatrix> m = calvex::New<ModelMatrix>(400.0f, 300.0f);
        // The size comes before the placing, because the expected offsets for right, bottom and
        // centre depend on the scaled width and height.
        m->SetWidth(2);
        EXPECT_FLOAT_EQ((*m->tr)[0], 0.005f);
        EXPECT_FLOAT_EQ((*m->tr)[5], -0.005f);
        c.place(*m);
        EXPECT_FLOAT_EQ((*m->tr)[12], c.tx);
        EXPECT_FLOAT_EQ((*m->tr)[13], c.ty);
    }
    Ref<ModelMatrix> tall = calvex::New<ModelMatrix>(400.0f, 300.0f);
    // 3 / 300 = 0.01 is used for both axes, so the canvas keeps its proportions.
    tall->SetHeight(3);
    EXPECT_FLOAT_EQ(tall->GetXScale(), 0.01f);
    EXPECT_FLOAT_EQ(tall->GetYScale(), -0.01f);
}

TEST_F(FrameworkMatrices, ViewMatrixKeepsItsLimits)
{
    Ref<ViewMatrix> v = calvex::New<ViewMatrix>();
    EXPECT_EQ(v->GetMaxScale(), 1.0f);
    EXPECT_EQ(v->GetMinScale(), 1.0f);
    // Both limits start at 1 and would hold the scale there, so they are widened before any zoom.
    v->SetMinScale(0.5f);
    v->SetMaxScale(2.0f);
    v->SetScreenRect(-1, 1, -1, 1);
    v->SetMaxScreenRect(-2, 2, -2, 2);
    EXPECT_EQ(v->GetScreenLeft(), -1.0f);
    EXPECT_EQ(v->GetMaxTop(), 2.0f);

    struct Zoom
    {
        float factor;
        float scale; // after it, from 1
        float tx;    // zoomed about (1, 0)
    };
    // The point (1, 0) stays in place, so tx is 1 minus the scale: 1 − 1.5 = -0.5. Factor 3 is cut
    // to 2 and 0.1 is raised to 0.5, and tx follows the limited scale, not the requested factor.
    for (const Zoom& z : {Zoom{1.5f, 1.5f, -0.5f}, Zoom{3.0f, 2.0f, -1.0f}, Zoom{0.1f, 0.5f, 0.5f}})
    {
        SCOPED_TRACE(z.factor);
        // Identity resets the scale and the translation but leaves the limits in force.
        v->Identity();
        v->AdjustScale(1, 0, z.factor);
        EXPECT_FLOAT_EQ(v->GetXScale(), z.scale);
        EXPECT_FLOAT_EQ(v->GetYScale(), z.scale);
        EXPECT_FLOAT_EQ((*v->tr)[12], z.tx);
        EXPECT_FLOAT_EQ(v->TransformX(1), 1.0f);
    }
    v->Identity();
    v->AdjustScale(0, 0, 2.0f);
    EXPECT_TRUE(v->IsMaxScale());
    // The factor multiplies the current scale: 2 × 0.01 = 0.02, which is raised to the minimum of
    // 0.5.
    v->AdjustScale(0, 0, 0.01f);
    EXPECT_TRUE(v->IsMinScale());

    struct Pan
    {
        float dx, dy, tx, ty;
    };
    // At scale 1 the maximum rectangle (±2) may move one unit each way over the screen (±1).
    for (const Pan& p : {Pan{0.5f, -0.5f, 0.5f, -0.5f}, Pan{5, 5, 1, 1}, Pan{-5, -5, -1, -1}})
    {
        SCOPED_TRACE(p.dx);
        v->Identity();
        v->AdjustTranslate(p.dx, p.dy);
        EXPECT_FLOAT_EQ((*v->tr)[12], p.tx);
        EXPECT_FLOAT_EQ((*v->tr)[13], p.ty);
    }
}

TEST_F(FrameworkMatrices, ColorMatrixAdjustsAboutTheGreyAxis)
{
    struct Case
    {
        float hue, saturation, brightness;
        std::array<float, 3> colour, expected;
    };
    // The colour goes through the matrix as a point. A hue of 120 degrees turns red into green and
    // leaves grey alone. Saturation 50 puts each channel halfway to the mean of the three: for red
    // the mean is 1/3, so 1 becomes 2/3 and 0 becomes 1/6. Brightness 50 halves the channels and
    // adds 0.5, so black becomes 0.5 and white stays 1, while -50 only halves them.
    for (const Case& c : {
             Case{0, 0, 0, {0.2f, 0.5f, 0.9f}, {0.2f, 0.5f, 0.9f}},
             Case{120, 0, 0, {1, 0, 0}, {0, 1, 0}},
             Case{120, 0, 0, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
             Case{0, 100, 0, {1, 0, 0}, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},
             Case{0, -100, 0, {0, 0.9f, 0}, {0.3f, 0.3f, 0.3f}},
             Case{0, 50, 0, {1, 0, 0}, {2 / 3.0f, 1 / 6.0f, 1 / 6.0f}},
             Case{0, 0, 50, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
             Case{0, 0, 50, {1, 1, 1}, {1, 1, 1}},
             Case{0, 0, -50, {1, 0.5f, 0}, {0.5f, 0.25f, 0}},
         })
    {
        SCOPED_TRACE(testing::Message() << c.hue << " " << c.saturation << " " << c.brightness);
        ExpectNear(Apply(ColorMatrixFactory::Create(c.hue, c.saturation, c.brightness), c.colour[0],
                         c.colour[1], c.colour[2]),
                   c.expected);
    }
}
} // namespace
