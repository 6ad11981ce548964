/*
 * Exercises PuppetModel through its public calls, by name and by index, on a small one-triangle
 * model that SetUp builds before each test. Parameter calls go through the model into its
 * PuppetState, which the tests also read directly to see counts and draw structures. Two tests
 * make fresh models with the fixture's Load instead, to see what stays at zero when a file is
 * rejected or unsupported.
 */
#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"
#include "Tests/Scripts/CharacterModel/TestModelFile.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::PuppetModel;

class PuppetModelOperations : public ModelStateFixture
{
protected:
    void SetUp() override
    {
        ModelStateFixture::SetUp();
        model = Make(OnePart({}, {Triangle("a", Puppet::kRootDeformerName)}));
    }
    static Ref<calvex::String> Name(const char* text) { return calvex::NewString(std::string_view(text)); }

    Ref<PuppetModel> model;
};

TEST_F(PuppetModelOperations, AnUnknownParameterNameReadsZeroAndIsAdded)
{
    // The count is taken first because the model already has parameters of its own; reading a
    // missing name must raise it by exactly one.
    const int32_t before = model->state->paramCount;
    EXPECT_EQ(model->GetParamFloat(Name("new")), 0.0f);
    EXPECT_EQ(model->state->paramCount, before + 1);
    // The added entry has a wide range, so 5000000 is stored as 1000000. The later calls find the
    // same entry, which is why the count stays at before + 1.
    model->SetParamFloat(Name("new"), 5000000.0f);
    EXPECT_EQ(model->GetParamFloat(Name("new")), 1000000.0f);
    EXPECT_EQ(model->state->paramCount, before + 1);
}

TEST_F(PuppetModelOperations, WeightedOperationsCombineWithTheCurrentValueAndClamp)
{
    using Step = std::function<void(PuppetModel&, bool byName)>;
    struct Case
    {
        const char* what;
        Step step;
        float expected;
    };
    const Ref<calvex::String> p = Name("p");
    // The steps form a chain, each starting from the value the last one left. From 0: setting 1 at
    // weight 0.25 gives 0.25, adding 1 * 0.5 gives 0.75, and multiplying by 1 + (3 - 1) * 0.5 = 2
    // gives 1.5, which the parameter's maximum cuts to 1.
    const std::vector<Case> steps = {
        {"set 1 at 0.25",
         [&](PuppetModel& m, bool n)
         { n ? m.SetParamFloat(p, 1.0f, 0.25f) : m.SetParamFloat(0, 1.0f, 0.25f); },
         0.25f},
        {"add 1 at 0.5",
         [&](PuppetModel& m, bool n)
         { n ? m.AddToParamFloat(p, 1.0f, 0.5f) : m.AddToParamFloat(0, 1.0f, 0.5f); },
         0.75f},
        {"multiply by 3 at 0.5, clamped",
         [&](PuppetModel& m, bool n)
         { n ? m.MultParamFloat(p, 3.0f, 0.5f) : m.MultParamFloat(0, 3.0f, 0.5f); },
         1.0f},
    };
    for (bool byName : {true, false})
    {
        SCOPED_TRACE(byName ? "by name" : "by index");
        // Back to 0 before each round, or the run by index would start from the 1.0 left by the
        // run by name.
        model->SetParamFloat(p, 0.0f);
        for (const Case& c : steps)
        {
            SCOPED_TRACE(c.what);
            c.step(*model, byName);
            EXPECT_FLOAT_EQ(model->GetParamFloat(0), c.expected);
        }
    }
}

TEST_F(PuppetModelOperations, SavedParametersComeBack)
{
    model->SetParamFloat(Name("p"), 0.5f);
    model->SaveParam();
    model->SetParamFloat(Name("p"), -0.5f);
    model->LoadParam();
    EXPECT_EQ(model->GetParamFloat(Name("p")), 0.5f);
}

TEST_F(PuppetModelOperations, PartLookUpsOfUnknownPartsDoNothing)
{
    // Neither an index of -1 nor an unknown name raises or changes a part: part 0 still reads 1
    // afterwards, and reading index -1 gives 0.
    model->SetPartOpacity(-1, 0.3f);
    model->SetPartOpacity(Name("nothing"), 0.3f);
    EXPECT_EQ(model->GetPartOpacity(-1), 0.0f);
    EXPECT_EQ(model->GetPartOpacity(0), 1.0f);
    EXPECT_EQ(model->GetPartIndex(Puppet::PartId::Get("nothing")), -1);
    model->SetPartOpacity(Name("part"), 0.3f);
    EXPECT_EQ(model->GetPartOpacity(model->GetPartIndex(Puppet::PartId::Get("part"))), 0.3f);
    EXPECT_EQ(model->GetDrawableIndex(Name("nothing")), -1);
}

TEST_F(PuppetModelOperations, WithoutALoadedFileTheCanvasIsEmptyAndUpdatesChangeNothing)
{
    Ref<PuppetModel> fresh = calvex::New<PuppetModel>();
    EXPECT_EQ(fresh->get_CanvasWidth(), 0.0f);
    EXPECT_EQ(fresh->get_CanvasHeight(), 0.0f);
    // Four bytes are too little for a model, so loading raises, and the canvas width must still
    // read 0 after the failure.
    EXPECT_NE(Load(fresh, {'x', 'o', 'c', 11}), "<nothing raised>");
    EXPECT_EQ(fresh->get_CanvasWidth(), 0.0f);

    TestModelFile newer;
    newer.version = 12;
    Ref<PuppetModel> unsupported = calvex::New<PuppetModel>();
    // A version that is too new is not an exception: the load returns normally and leaves the
    // reason in errorFlags, so a caller has to look there.
    ASSERT_EQ(Load(unsupported, newer.Bytes()), "<nothing raised>");
    EXPECT_EQ(unsupported->errorFlags, PuppetModel::kUnsupportedVersion);
    // Update and drawing must stay silent on such a model, so the log size is compared before and
    // after. Drawing still issues its BeginDraw and EndDraw pair with nothing between.
    const size_t logged = m_Log.size();
    unsupported->Update();
    EXPECT_EQ(unsupported->state->paramCount, 0);
    EXPECT_EQ(unsupported->state->drawables->Count(), 0);
    EXPECT_TRUE(Drawn(unsupported) == (std::vector<std::string>{"BeginDraw", "EndDraw"}));
    EXPECT_EQ(m_Log.size(), logged);
}

TEST_F(PuppetModelOperations, ALoadedModelIsOfKindZeroSoTheDefaultModeTakesTheShortProbe)
{
    EXPECT_EQ(model->get_ModelKind(), 0);
    EXPECT_FALSE(model->state->CompatibilityRule());
}

TEST_F(PuppetModelOperations, TheSkipFlagStopsUpdates)
{
    model->skipUpdate = true;
    model->Update();
    // orderHeads is null until an update has really run, which makes it the sign that the flagged
    // call returned early.
    EXPECT_TRUE(model->state->orderHeads.IsNull());
    model->skipUpdate = false;
    model->Update();
    EXPECT_FALSE(model->state->orderHeads.IsNull());
}
} // namespace
