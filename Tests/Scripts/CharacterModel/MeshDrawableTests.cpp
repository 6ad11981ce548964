/*
 * Updates small puppet models built in memory and compares the mesh results with exact values,
 * partly in the runtime's state objects and partly in the text log of a recorded draw. A test
 * makes a model, calls Update so that points, draw order and opacity are blended, and then draws
 * it so that the calls come back as lines. The draw-order tests at the end run each case in a
 * child process, because the range they check outlives a model.
 */
#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/CharacterModel/Runtime/TextureTint.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::PuppetModel;
namespace W = PuppetWriter;

const std::string kRoot = Puppet::kRootDeformerName;

class MeshDrawableTest : public ModelStateFixture
{
protected:
    static Puppet::MeshDrawableState& MeshState(const Ref<PuppetModel>& model, int32_t index)
    {
        // The cast is unchecked, so the index must name a mesh drawable. The reference points into
        // the model's state, so the model has to outlive it.
        return static_cast<Puppet::MeshDrawableState&>(*model->state->GetDrawableState(index));
    }
    static std::vector<float> Values(const Ref<calvex::Array<float>>& array)
    {
        return std::vector<float>(array->Elements(), array->Elements() + array->Length());
    }
    // The DrawTexture line of the last draw.
    std::string Drawing(const Ref<PuppetModel>& model)
    {
        // rfind with position 0 is a prefix test. The search stops at the first hit, so with
        // several meshes this gives the first one drawn.
        for (const std::string& call : Drawn(model))
            if (call.rfind("DrawTexture", 0) == 0)
                return call;
        return "<not drawn>";
    }
};

TEST_F(MeshDrawableTest, AMeshOnTheRootIsDrawnWithItsBlendedPoints)
{
    Ref<PuppetModel> model = Make(OnePart({}, {Triangle("a", kRoot)}));
    EXPECT_TRUE(MeshState(model, 0).transformedPoints.IsNull());
    model->Update();
    // Compares the array objects, not their contents: a mesh on the root needs no transform, so
    // its blended points serve as the transformed ones without a copy.
    EXPECT_EQ(model->GetTransformedPoints(0).Get(), MeshState(model, 0).interpolatedPoints.Get());
    EXPECT_EQ(Values(model->GetTransformedPoints(0)), (std::vector<float>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(Drawing(model), "DrawTexture 0 1 0 3 0 0 1 0 0 1");
    EXPECT_EQ(calls, (std::vector<std::string>{"BeginDraw", "Clip none", "SetDrawable a",
                                               "DrawTexture 0 1 0 3 0 0 1 0 0 1", "EndDraw"}));
    EXPECT_TRUE(model->GetTransformedPoints(-1).IsNull());
}

TEST_F(MeshDrawableTest, NothingChangedLeavesLastFramesValues)
{
    W::MeshDrawable keyed = Triangle("a", kRoot);
    keyed.keys = OnP({-1.0f, 1.0f});
    keyed.orders = {500, 600};
    keyed.opacities = {1.0f, 0.5f};
    keyed.points = {{0, 0, 1, 0, 0, 1}, {0, 0, 2, 0, 0, 2}};
    Ref<PuppetModel> model = Make(OnePart({}, {keyed}));
    model->Update();
    // Plants values that a second blend would overwrite. 42 and 0.25 lie outside what the two keys
    // can give (1 to 2 and 0.5 to 1), so finding them again shows that the update skipped the
    // blend.
    Puppet::MeshDrawableState& own = MeshState(model, 0);
    (*own.interpolatedPoints)[2] = 42.0f;
    own.drawOrder = 510;
    own.opacity = 0.25f;
    model->Update();
    EXPECT_EQ((*own.interpolatedPoints)[2], 42.0f);
    EXPECT_EQ(own.drawOrder, 510);
    EXPECT_EQ(own.opacity, 0.25f);
    // A change of its parameter blends again.
    model->SetParamFloat(calvex::NewString(std::string_view("p")), 1.0f);
    model->Update();
    // At 1.0 the parameter sits on the second key, so the results are that key's own numbers with
    // nothing mixed in.
    EXPECT_EQ((*own.interpolatedPoints)[2], 2.0f);
    EXPECT_EQ(own.drawOrder, 600);
    EXPECT_EQ(own.opacity, 0.5f);
}

TEST_F(MeshDrawableTest, OpacityIsTheDrawablesTimesItsPartsTimesItsDeformers)
{
    W::Deformer faded = Affine("faded", kRoot);
    faded.opacities = {0.5f};
    W::PuppetData data = OnePart({faded}, {Triangle("a", "faded", 500, 0.8f)});
    W::PuppetPart hidden;
    hidden.id = "hidden";
    hidden.visible = false;
    hidden.drawables = {Triangle("b", kRoot)};
    data.parts.push_back(hidden);
    Ref<PuppetModel> model = Make(data);
    EXPECT_EQ(model->GetPartOpacity(0), 1.0f);
    EXPECT_EQ(model->GetPartOpacity(1), 0.0f);
    model->SetPartOpacity(0, 0.5f);
    // The setter does not clamp, so 1.5 is kept and reaches the draw below.
    model->SetPartOpacity(1, 1.5f);
    EXPECT_EQ(model->GetPartOpacity(1), 1.5f);
    model->Update();
    // BeginDraw is entry 0 and each mesh adds three lines, so the DrawTexture lines are entries 3
    // and 6. For mesh a the product is 0.8 * 0.5 (part) * 0.5 (deformer) = 0.2.
    const std::vector<std::string> drawn = Drawn(model);
    EXPECT_EQ(drawn[3], "DrawTexture 0 0.2 0 3 0 0 1 0 0 1");
    EXPECT_EQ(drawn[6], "DrawTexture 0 1.5 0 3 0 0 1 0 0 1");
}

TEST_F(MeshDrawableTest, AMeshWhoseDeformerIsMissingLogsEveryUpdateAndDrawsAtTheOrigin)
{
    Ref<PuppetModel> model = Make(OnePart({}, {Triangle("a", "nowhere")}));
    model->Update();
    model->Update();
    EXPECT_EQ(LogsContaining("nowhere").size(), 2u);
    EXPECT_EQ(Drawing(model), "DrawTexture 0 1 0 3 0 0 0 0 0 0");
}

TEST_F(MeshDrawableTest, CullingFollowsEachMeshUnlessLockedAndTheOptionNumberIsHandedOver)
{
    W::MeshDrawable open = Triangle("a", kRoot);
    open.optionBits = 0x21; // an option number follows; culling off
    open.optionNumber = 7;
    Ref<PuppetModel> model = Make(OnePart({}, {open}));
    model->Update();
    // Turned on by hand, so the false read after the draw must come from the mesh.
    settings->culling = true;
    Drawn(model);
    EXPECT_FALSE(settings->GetCulling());
    EXPECT_EQ(settings->optionNumber, 7);
    settings->culling = true;
    settings->SetCullingLocked(true);
    Drawn(model);
    EXPECT_TRUE(settings->GetCulling());
}

TEST_F(MeshDrawableTest, SettingsKeepTheirMatrixTintsAndSlots)
{
    for (int32_t length : {15, 17, 16})
    {
        SCOPED_TRACE(length);
        Ref<RecordingSettings> fresh = calvex::New<RecordingSettings>(&calls);
        auto values = calvex::Array<float>::New(length);
        // Element 15 gets the value 16 in the longer array too, so reading 0 there shows that a
        // wrong length is refused and not cut down to fit.
        for (int32_t i = 0; i < length; ++i)
            (*values)[static_cast<uint32_t>(i)] = static_cast<float>(i + 1);
        fresh->SetMatrix(values);
        EXPECT_EQ((*fresh->GetMatrix())[15], length == 16 ? 16.0f : 0.0f);
    }
    // The argument is an index: 3 grows the array to four entries, and the smaller index further
    // down does not shrink it.
    settings->EnsureTint(3);
    ASSERT_EQ(settings->tints->Length(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const Puppet::TextureTint& tint = *(*settings->tints)[i];
        EXPECT_EQ(tint.red + tint.green + tint.blue + tint.alpha, 4.0f);
    }
    settings->EnsureTint(1);
    EXPECT_EQ(settings->tints->Length(), 4u);
    EXPECT_EQ(settings->GetTextureSlot(2).Get(), settings->GetTextureSlot(2).Get());
    EXPECT_NE(settings->GetTextureSlot(2).Get(), settings->GetTextureSlot(0).Get());
}

// The process-wide draw-order range starts at [500, 500] and only widens, so
// each case runs in a fresh process of its own.
class DrawOrderRangeFreshProcess : public MeshDrawableTest
{
protected:
    void ExpectRange(std::vector<int32_t> orders, int32_t minimum, int32_t maximum)
    {
        // The style is a global flag, so it is saved here and put back at the end for other tests.
        const std::string style = GTEST_FLAG_GET(death_test_style);
        // This style starts the test program again for the child, so its range begins untouched. A
        // plain fork would inherit whatever earlier tests had widened.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A failed expectation inside the child would not reach the parent, so the result travels
        // as the exit code: 0 when both ends and the bucket count match.
        EXPECT_EXIT(
            {
                W::MeshDrawable mesh = Triangle("a", kRoot);
                mesh.keys = OnP(std::vector<float>(orders.size(), 0.0f));
                for (size_t i = 1; i < orders.size(); ++i)
                    mesh.keys.axes[0].keys[i] = static_cast<float>(i);
                mesh.orders = orders;
                mesh.opacities.assign(orders.size(), 1.0f);
                mesh.points.assign(orders.size(), mesh.points[0]);
                Ref<PuppetModel> model = Make(OnePart({}, {mesh}));
                model->Update();
                // One bucket per draw order of the range.
                const bool widened = Puppet::Drawable::get_TotalMinOrder() == minimum &&
                                     Puppet::Drawable::get_TotalMaxOrder() == maximum &&
                                     model->state->orderHeads->GetLength() == maximum - minimum + 1;
                std::exit(widened ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, style);
    }
};

TEST_F(DrawOrderRangeFreshProcess, OrdersBelowAndAboveWidenBothEnds)
{
    // Both ends count, so this range has 1000 - 0 + 1 = 1001 buckets.
    ExpectRange({0, 1000}, 0, 1000);
}

TEST_F(DrawOrderRangeFreshProcess, OrdersAboveWidenOnlyTheTop)
{
    // The bottom stays at the starting 500 although no mesh uses it, which gives 101 buckets.
    ExpectRange({600}, 500, 600);
}

TEST_F(DrawOrderRangeFreshProcess, OrdersAtTheStartLeaveOneBucket)
{
    ExpectRange({500, 500}, 500, 500);
}
} // namespace
