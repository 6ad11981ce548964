/*
 * Checks PuppetState on whole models: how it orders deformers and drawables when a model is made,
 * and what an update, a prepare step and a draw then do. Model data is built in memory, Make turns
 * it into a PuppetModel, and the fixture records render calls by name in calls. Update has to come
 * before PrepareDraw and drawing, since these work from what it calculated. A failing or hidden
 * element must not stop the rest of the frame.
 */
#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/DeformerState.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/CharacterModel/Runtime/TextureTint.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::DeformerId;
using Puppet::PuppetModel;
namespace W = PuppetWriter;
using Ids = std::vector<std::string>;

class PuppetStateTest : public ModelStateFixture
{
protected:
    static std::string Text(const Ref<calvex::String>& text) { return text->ToUtf8(); }
    // The cast is unchecked, so the index must belong to a mesh. The same holds for MeshState
    // below.
    static Puppet::MeshDrawable& Mesh(const Ref<PuppetModel>& model, int32_t index)
    {
        return static_cast<Puppet::MeshDrawable&>(*model->state->GetDrawable(index));
    }
    static Puppet::MeshDrawableState& MeshState(const Ref<PuppetModel>& model, int32_t index)
    {
        return static_cast<Puppet::MeshDrawableState&>(*model->state->GetDrawableState(index));
    }
    // The deformer identifiers in evaluation order.
    static Ids DeformerOrder(const Ref<PuppetModel>& model)
    {
        Ids ids;
        for (int32_t i = 0; i < model->state->deformers->Count(); ++i)
            ids.push_back(Text(model->state->GetDeformer(i)->id->text));
        return ids;
    }
};

TEST_F(PuppetStateTest, DeformersAreEvaluatedAfterTheirTargets)
{
    // Listed child first, the grandchild in an earlier part than its parent;
    // one whose target names no deformer is left out.
    W::PuppetData data = OnePart({Affine("child", "parent"), Affine("lost", "nowhere")}, {});
    W::PuppetPart second;
    second.id = "second";
    // The chain runs root, top, parent, child, but the parts list it backwards. Evaluation needs
    // each target's result first, so sorting must cross part borders.
    second.deformers = {Affine("parent", "top"), Affine("top", Puppet::kRootDeformerName)};
    data.parts.push_back(second);
    Ref<PuppetModel> model = Make(data);
    EXPECT_EQ(DeformerOrder(model), (Ids{"top", "parent", "child"}));
    EXPECT_EQ(model->state->FindDeformerIndex(DeformerId::Get("lost")), -1);
    // Indices here follow evaluation order while partIndex keeps the part of origin: 2 is child
    // from part 0, and 0 is top from part 1.
    EXPECT_EQ(model->state->GetDeformerState(2)->partIndex, 0);
    EXPECT_EQ(model->state->GetDeformerState(0)->partIndex, 1);
}

TEST_F(PuppetStateTest, DuplicateIdentifiersOfDrawablesAreRenamedAndOfDeformersReported)
{
    const std::string root = Puppet::kRootDeformerName;
    Ref<PuppetModel> model =
        Make(OnePart({Affine("twin", root), Affine("twin", root)},
                     {Triangle("head", root), Triangle("head", root), Triangle("head", root)}));
    // One underscore is put in front until the name is free: the second head becomes _head, and
    // the third finds that taken and becomes __head. Each of the two renames logs the original
    // name, and the first drawable keeps it.
    EXPECT_EQ(Text(model->state->GetDrawable(1)->id->text), "_head");
    EXPECT_EQ(Text(model->state->GetDrawable(2)->id->text), "__head");
    EXPECT_EQ(LogsContaining("Duplicate drawable identifier head").size(), 2u);
    EXPECT_EQ(LogsContaining("Duplicate deformer identifier twin").size(), 1u);
    EXPECT_EQ(model->GetDrawableIndex(calvex::NewString(std::string_view("head"))), 0);
    EXPECT_EQ(model->GetDrawableIndex(calvex::NewString(std::string_view("__head"))), 2);
}

TEST_F(PuppetStateTest, DrawablesAreDrawnByDrawOrderThenListOrder)
{
    const std::string root = Puppet::kRootDeformerName;
    Ref<PuppetModel> model = Make(OnePart({}, {Triangle("a", root, 600), Triangle("b", root, 500),
                                               Triangle("c", root, 600), Triangle("d", root, 500)}));
    model->Update();
    // Order 500 comes before 600, and equal orders keep their place in the list: b and d, then a
    // and c.
    EXPECT_EQ(DrawnIds(model), (Ids{"b", "d", "a", "c"}));
    // The buckets start empty every frame: the same frame again draws each once.
    model->Update();
    EXPECT_EQ(DrawnIds(model), (Ids{"b", "d", "a", "c"}));
    EXPECT_EQ(calls.front(), "BeginDraw");
    EXPECT_EQ(calls.back(), "EndDraw");
}

TEST_F(PuppetStateTest, ADrawOrderOutsideTheRangeIsLoggedAndNotDrawn)
{
    const std::string root = Puppet::kRootDeformerName;
    Ref<PuppetModel> model = Make(OnePart({}, {Triangle("a", root), Triangle("b", root)}));
    (*Mesh(model, 0).orders)[0] = Puppet::Drawable::get_TotalMaxOrder() + 1;
    model->Update();
    // One past the maximum has no bucket, so a is left out and logged while b is still drawn.
    EXPECT_EQ(DrawnIds(model), (Ids{"b"}));
    EXPECT_EQ(LogsContaining("of drawable a lies outside the range").size(), 1u);
}

TEST_F(PuppetStateTest, ADrawableOutsideItsKeysIsNeitherMovedNorDrawnUntilItsParameterReturns)
{
    const std::string root = Puppet::kRootDeformerName;
    W::MeshDrawable keyed = Triangle("keyed", "move");
    keyed.keys = OnP({0.0f, 0.5f});
    keyed.orders = {500, 500};
    keyed.opacities = {1.0f, 1.0f};
    // Each key has its own three points as x, y pairs. Element 2 is the x of the second point, 1
    // at key 0 and 2 at key 0.5, so it shows which key was last blended.
    keyed.points = {{0, 0, 1, 0, 0, 1}, {0, 0, 2, 0, 0, 2}};
    W::AffineFrame moved;
    moved.originX = 10;
    Ref<PuppetModel> model = Make(OnePart({Affine("move", root, moved)}, {keyed, Triangle("plain", root)}));
    model->Update();
    EXPECT_EQ(DrawnIds(model), (Ids{"keyed", "plain"}));
    // The six floats are copied out, since comparing the live buffer with itself later would prove
    // nothing.
    const std::vector<float> before(MeshState(model, 0).transformedPoints->Elements(),
                                    MeshState(model, 0).transformedPoints->Elements() + 6);

    model->SetParamFloat(calvex::NewString(std::string_view("p")), 1.0f); // above the last key
    model->Update();
    EXPECT_EQ(DrawnIds(model), (Ids{"plain"}));
    EXPECT_TRUE(MeshState(model, 0).IsOutside());
    // Outside the keys nothing is blended: the value stays at the 1 of the earlier update and does
    // not move to the last key's 2.
    EXPECT_EQ((*MeshState(model, 0).interpolatedPoints)[2], 1.0f);
    EXPECT_EQ(std::vector<float>(MeshState(model, 0).transformedPoints->Elements(),
                                 MeshState(model, 0).transformedPoints->Elements() + 6),
              before);

    model->SetParamFloat(calvex::NewString(std::string_view("p")), 0.5f);
    model->Update();
    EXPECT_EQ(DrawnIds(model), (Ids{"keyed", "plain"}));
    EXPECT_EQ((*MeshState(model, 0).interpolatedPoints)[2], 2.0f);
}

TEST_F(PuppetStateTest, DrawingBeforeTheFirstUpdateLogsAndDrawsNothing)
{
    Ref<PuppetModel> model = Make(OnePart({}, {Triangle("a", Puppet::kRootDeformerName)}));
    EXPECT_TRUE(Drawn(model).empty());
    model->state->PrepareDraw(settings);
    // Both calls return before BeginDraw, so the renderer sees no half-open frame. Each logs its
    // own message once.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(LogsContaining(std::string(Puppet::kDrawBeforeUpdateMessage) + Puppet::kLogErrorSuffix).size(),
              1u);
    EXPECT_EQ(
        LogsContaining(std::string(Puppet::kPrepareBeforeUpdateMessage) + Puppet::kLogErrorSuffix).size(),
        1u);
}

TEST_F(PuppetStateTest, AFailingElementStaysInsideItselfAndTheFrameGoesOn)
{
    const std::string root = Puppet::kRootDeformerName;
    Ref<PuppetModel> model = Make(OnePart({Affine("broken", root), Affine("also", root)},
                                          {Triangle("a", root), Triangle("b", "also"), Triangle("c", root)}));
    // The error code is shared by the whole process, so a code left by an earlier test is taken
    // away before the failures are provoked.
    Puppet::PuppetRuntime::TakeErrorCode();
    // Keyed data too short for its grid: blending them raises IndexOutOfRangeException.
    Mesh(model, 0).pointsPerKey = calvex::Array<Ref<calvex::Array<float>>>::New(0);
    Mesh(model, 2).pointsPerKey = calvex::Array<Ref<calvex::Array<float>>>::New(0);
    model->state->GetDeformer(0)->opacities = calvex::Array<float>::New(0);
    {
        // The failures are raised as managed exceptions, which need a script call to run in.
        calvex::InvocationScope invocation;
        model->Update();
    }
    EXPECT_EQ(Puppet::PuppetRuntime::TakeErrorCode(), Puppet::PuppetRuntime::kUpdateErrorCode);
    EXPECT_EQ(Puppet::PuppetRuntime::TakeErrorCode(), 0);
    // Two drawables fail, a and c, but one message is expected: a repeated failure must not flood
    // the log. Deformers have a message of their own.
    EXPECT_EQ(LogsContaining("A drawable failed to update").size(), 1u);
    EXPECT_EQ(LogsContaining("A deformer failed to update").size(), 1u);
    // Only b has intact data and a working deformer, so it alone is drawn, even though its
    // neighbours on both sides failed.
    EXPECT_EQ(DrawnIds(model), (Ids{"b"}));
}

// Records what a state hands the clip-context seam.
class RecordingBuilder : public Puppet::ClipContextBuilder
{
public:
    // The current builder is remembered before this one replaces it, and the destructor puts it
    // back, so nested builders must end in reverse order. The calls vector is held by reference
    // and must outlive the builder.
    explicit RecordingBuilder(std::vector<std::string>& calls) : m_Previous(Installed()), m_Calls(calls)
    {
        Install(this);
    }
    ~RecordingBuilder() override { Install(m_Previous); }

    Ref<calvex::MObject> Build(const Ref<Puppet::PuppetState>&, const Ref<Drawables>& drawables,
                               const Ref<DrawableStates>& states) override
    {
        for (int32_t i = 0; i < drawables->Count(); ++i)
        {
            built.push_back(drawables->At(i)->id->text->ToUtf8());
            // States and drawables are parallel lists: the state at an index must point to the
            // drawable at that same index.
            statesMatch = statesMatch && states->At(i)->drawable.Get() == drawables->At(i).Get();
        }
        statesMatch = statesMatch && states->Count() == drawables->Count();
        // The object serves purely as a recognisable token: the tests compare its address to see
        // that the state hands back the manager it was given.
        manager = calvex::New<Puppet::TextureTint>();
        return manager;
    }
    void RunMaskPass(const Ref<calvex::MObject>& maskManager, const Ref<Puppet::PuppetState>&,
                     const Ref<Puppet::DrawSettings>&) override
    {
        m_Calls.push_back(maskManager.Get() == manager.Get() ? "MaskPass" : "MaskPass of another manager");
    }

    Ids built;
    bool statesMatch = true;
    Ref<calvex::MObject> manager;

private:
    ClipContextBuilder* m_Previous;
    std::vector<std::string>& m_Calls;
};

TEST_F(PuppetStateTest, TheInstalledClipContextBuilderGetsTheDrawablesAndRunsTheMaskPass)
{
    const std::string root = Puppet::kRootDeformerName;
    W::PuppetData data = OnePart({}, {Triangle("a", root), Triangle("b", root)});
    // The part is copied for its remaining fields, then gets its own id and drawable. The builder
    // must receive the drawables of both parts as one list, in part order.
    data.parts.push_back(data.parts[0]);
    data.parts[1].id = "other";
    data.parts[1].drawables = {Triangle("c", root)};
    Ref<PuppetModel> model;
    {
        // The inner scope limits how long the builder is installed; it must still be there for
        // PrepareDraw, which calls its mask pass.
        RecordingBuilder builder(calls);
        model = Make(data);
        EXPECT_EQ(builder.built, (Ids{"a", "b", "c"}));
        EXPECT_TRUE(builder.statesMatch);
        EXPECT_EQ(model->state->maskManager.Get(), builder.manager.Get());
        model->Update();
        // Update and making the model may have recorded calls, so the list is emptied to leave
        // just those of PrepareDraw.
        calls.clear();
        model->state->PrepareDraw(settings);
        EXPECT_EQ(calls, (Ids{"BeginDraw", "MaskPass"}));
    }
    // With no builder there is no manager and no pass.
    Puppet::ClipContextBuilder* installed = Puppet::ClipContextBuilder::Installed();
    // The builder is absent only while the model is made. Putting it back before the update shows
    // that the lack of a manager is settled at that moment, and without one PrepareDraw does not
    // even begin a draw.
    Puppet::ClipContextBuilder::Install(nullptr);
    Ref<PuppetModel> plain = Make(data);
    Puppet::ClipContextBuilder::Install(installed);
    EXPECT_TRUE(plain->state->maskManager.IsNull());
    plain->Update();
    calls.clear();
    plain->state->PrepareDraw(settings);
    EXPECT_TRUE(calls.empty());
}
} // namespace
