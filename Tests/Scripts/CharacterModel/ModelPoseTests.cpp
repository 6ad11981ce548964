/*
 * Runs poses, which show one part of each group and fade between parts when the choice changes.
 * The choice is read from the model's visibility parameters, named by a prefix and the part's id,
 * and the result is written to the part opacities, which linked parts copy. UpdateParam takes its
 * time from ModelClock, so tests set the clock before each update. The first update on a model
 * initialises it and shows the first part of each group; only later ones fade.
 */
#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPose.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using calvex::Ref;
namespace W = PuppetWriter;

// Gives each test a model with five plain parts and the clock at 0. The clock override is global
// and is restored afterwards.
class ModelPoses : public ModelStateFixture
{
protected:
    void SetUp() override
    {
        ModelStateFixture::SetUp();
        m_SavedClock = ModelClock::GetOverride();
        ModelClock::SetOverride(0);
        model = Make(WithParts({"ArmA", "ArmB", "Sleeve", "Hat", "Cap"}));
        // Some tests expect an empty log or exactly one line, so lines from making the model must
        // not stay.
        m_Log.clear();
    }
    void TearDown() override
    {
        ModelClock::SetOverride(m_SavedClock);
        ModelStateFixture::TearDown();
    }
    static W::PuppetData WithParts(const std::vector<std::string>& ids)
    {
        W::PuppetData data;
        for (const std::string& id : ids)
        {
            W::PuppetPart part;
            part.id = id;
            data.parts.push_back(part);
        }
        return data;
    }
    static Ref<ModelPose> Load(const std::string& json)
    {
        calvex::InvocationScope scope;
        return ModelPose::Load(json, "arms.pose.json");
    }
    static Ref<calvex::String> Name(const std::string& text)
    {
        return calvex::NewString(std::string_view(text));
    }
    float Opacity(const char* part) { return model->GetPartOpacity(model->GetPartIndex(PartId::Get(part))); }
    // Visibility is what is asked for, a model parameter; Opacity above is what the pose made of
    // it.
    float Visibility(const char* part)
    {
        return model->GetParamFloat(Name(kPoseVisibilityPrefix + std::string(part)));
    }
    void SetVisibility(const char* part, float v)
    {
        model->SetParamFloat(Name(kPoseVisibilityPrefix + std::string(part)), v);
    }
    // The clock goes first, because the update gets no time argument and measures from the
    // previous update by the clock.
    void UpdateAt(const Ref<ModelPose>& pose, int64_t millis)
    {
        ModelClock::SetOverride(millis);
        pose->UpdateParam(model);
    }

    // Sleeve is in no group and only follows ArmA through its link. The second group shows that
    // groups are handled apart from each other.
    static constexpr const char* kArms =
        R"({"partsVisible": [{"group": [{"id": "ArmA", "link": ["Sleeve"]}, {"id": "ArmB"}]},
                              {"group": [{"id": "Hat"}, {"id": "Cap"}]}]})";
    Ref<PuppetModel> model;
    int64_t m_SavedClock = ModelClock::kNoOverride;
};

TEST_F(ModelPoses, TheFileGivesGroupsPartsLinksAndTheFadeTime)
{
    const Ref<ModelPose> pose = Load(kArms);
    ASSERT_FALSE(pose.IsNull());
    EXPECT_EQ(pose->fadeTimeMs, ModelPose::kDefaultFadeMillis);
    ASSERT_EQ(pose->partsGroups->Count(), 2);
    const ModelPose::Group& arms = *pose->partsGroups->At(0);
    ASSERT_EQ(arms.Length(), 2u);
    EXPECT_EQ(arms[0]->id->ToUtf8(), "ArmA");
    ASSERT_FALSE(arms[0]->link.IsNull());
    EXPECT_EQ(arms[0]->link->At(0)->id->ToUtf8(), "Sleeve");
    // A part without a "link" member has a null list, not an empty one, so code that walks links
    // must check for it.
    EXPECT_TRUE(arms[1]->link.IsNull());
    // -1 stands for a part not found in a model; loading alone looks up nothing, since no model is
    // known yet.
    EXPECT_EQ(arms[1]->partsIndex, -1);

    // A number is taken as it is, a value that is not a number becomes 0, and one too large for 32
    // bits is held at the largest int32.
    EXPECT_EQ(Load(R"({"fadeIn": 250, "partsVisible": []})")->fadeTimeMs, 250);
    EXPECT_EQ(Load(R"({"fadeIn": "slow", "partsVisible": []})")->fadeTimeMs, 0);
    EXPECT_EQ(Load(R"({"fadeIn": 99999999999, "partsVisible": []})")->fadeTimeMs, 2147483647);
}

TEST_F(ModelPoses, AFileLackingAMemberIsNotLoaded)
{
    struct Case
    {
        const char* json;
        const char* reason;
    };
    for (const Case& c : {
             Case{R"({"fadeIn": 100})", "partsVisible is missing"},
             Case{R"({"partsVisible": [{"parts": []}]})", "partsVisible[0].group is missing"},
             Case{R"({"partsVisible": [{"group": [{"id": "A"}, {"link": []}]}]})",
                  "partsVisible[0].group[1].id is missing"},
             Case{R"({"partsVisible": [{"group": [{"id": "A", "link": "B"}]}]})",
                  "partsVisible[0].group[0].link is not a list"},
             Case{R"({"partsVisible": [{"group": [}]})", "JSON text refused"},
         })
    {
        SCOPED_TRACE(c.json);
        m_Log.clear();
        EXPECT_TRUE(Load(c.json).IsNull());
        // Counts the whole log, not just the errors: a refused file gives this one line and
        // nothing else.
        ASSERT_EQ(m_Log.size(), 1u);
        EXPECT_NE(m_Log[0].message.find("arms.pose.json"), std::string::npos) << m_Log[0].message;
        EXPECT_NE(m_Log[0].message.find(c.reason), std::string::npos) << m_Log[0].message;
        EXPECT_NE(m_Log[0].message.find(kLogErrorSuffix), std::string::npos);
    }
}

TEST_F(ModelPoses, TheFirstUpdateShowsTheFirstPartOfEachGroup)
{
    // These values ask for ArmB and Cap, but the first update overrides them: each grouped part's
    // visibility becomes 1 and the first of each group is shown.
    SetVisibility("ArmA", 0.0f);
    SetVisibility("ArmB", 1.0f);
    SetVisibility("Cap", 1.0f);
    const Ref<ModelPose> pose = Load(kArms);
    UpdateAt(pose, 0);
    for (const char* part : {"ArmA", "ArmB", "Hat", "Cap"})
        EXPECT_EQ(Visibility(part), 1.0f) << part;
    EXPECT_EQ(Opacity("ArmA"), 1.0f);
    EXPECT_EQ(Opacity("ArmB"), 0.0f);
    EXPECT_EQ(Opacity("Sleeve"), 1.0f);
    EXPECT_EQ(Opacity("Hat"), 1.0f);
    EXPECT_EQ(Opacity("Cap"), 0.0f);
}

TEST_F(ModelPoses, ThePartTurnedOnFadesInAndTheOtherFadesOutNoSlower)
{
    struct Frame
    {
        int64_t millis;
        float armB, armA;
    };
    const Ref<ModelPose> pose = Load(kArms);
    UpdateAt(pose, 0);
    // The first update left ArmB's visibility at 1 as well, so turning ArmA off is enough to make
    // ArmB the part shown.
    SetVisibility("ArmA", 0.0f);
    // B rises by dt / 0.5 s; A keeps at most the limit that lets 0.15 show through B.
    for (const Frame& f : {
             // A is held to 1 - 0.15 / (1 - B). With B at 0.2 that is 1 - 0.1875 = 0.8125, and
             // with B at 0.8 it is 1 - 0.75 = 0.25; once B is full, A is 0. The second frame at
             // 200 ms has no time passed and changes nothing.
             Frame{100, 0.2f, 0.8125f},
             Frame{200, 0.4f, 0.75f},
             Frame{200, 0.4f, 0.75f},
             Frame{300, 0.6f, 0.625f},
             Frame{400, 0.8f, 0.25f},
             Frame{500, 1.0f, 0.0f},
             Frame{900, 1.0f, 0.0f},
         })
    {
        SCOPED_TRACE(f.millis);
        UpdateAt(pose, f.millis);
        EXPECT_NEAR(Opacity("ArmB"), f.armB, 1e-5f);
        EXPECT_NEAR(Opacity("ArmA"), f.armA, 1e-5f);
        EXPECT_EQ(Opacity("Sleeve"), Opacity("ArmA"));
    }
}

TEST_F(ModelPoses, FadesByTheFadeTime)
{
    struct Case
    {
        int32_t fadeMillis;
        int64_t dt;
        float armB;
    };
    // B gets dt / fade time, limited to 0 to 1: 50 / 500 = 0.1, 50 / 250 = 0.2, and 2000 / 1000
    // stops at 1. A fade time of 0 or below switches at once, even when no time has passed, and a
    // clock that goes back by 100 ms counts as no time.
    for (const Case& c : {Case{500, 50, 0.1f}, Case{250, 50, 0.2f}, Case{1000, 2000, 1.0f}, Case{0, 0, 1.0f},
                          Case{-5, 16, 1.0f}, Case{500, -100, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.fadeMillis << " ms, dt " << c.dt);
        // A new pose for each case, so that its update at 1000 is a first one: it shows ArmA and
        // sets the time from which dt counts.
        const Ref<ModelPose> pose = Load(kArms);
        pose->fadeTimeMs = c.fadeMillis;
        UpdateAt(pose, 1000);
        SetVisibility("ArmA", 0.0f);
        UpdateAt(pose, 1000 + c.dt);
        EXPECT_NEAR(Opacity("ArmB"), c.armB, 1e-5f);
        if (c.armB == 1.0f)
        {
            EXPECT_EQ(Opacity("ArmA"), 0.0f);
        }
        SetVisibility("ArmA", 1.0f);
        SetVisibility("ArmB", 0.0f);
        model->SetPartOpacity(model->GetPartIndex(PartId::Get("ArmA")), 1.0f);
        model->SetPartOpacity(model->GetPartIndex(PartId::Get("ArmB")), 0.0f);
    }
}

TEST_F(ModelPoses, AGroupWithNothingVisibleShowsItsFirstPart)
{
    const Ref<ModelPose> pose = Load(kArms);
    UpdateAt(pose, 0);
    SetVisibility("ArmA", 0.0f);
    UpdateAt(pose, 100);
    // Now both arms are off in the middle of the fade. The next update does not fade back but sets
    // the first part to full and the other to 0 at once.
    SetVisibility("ArmB", 0.0f);
    UpdateAt(pose, 116);
    EXPECT_EQ(Opacity("ArmA"), 1.0f);
    EXPECT_EQ(Opacity("ArmB"), 0.0f);
    EXPECT_EQ(Opacity("Sleeve"), 1.0f);
}

TEST_F(ModelPoses, PartsTheModelLacksAreIgnoredAndLinksLookedUpAtUse)
{
    const Ref<ModelPose> pose =
        Load(R"({"partsVisible": [{"group": [{"id": "Ghost"}, {"id": "ArmA", "link": ["Nowhere", "Sleeve"]},
                                              {"id": "ArmB"}]}]})");
    ASSERT_FALSE(pose.IsNull());
    const ModelPose::Group& group = *pose->partsGroups->At(0);
    UpdateAt(pose, 0);
    // Ghost comes first in the group but is not in the model, so the first part that does exist,
    // ArmA, is shown in its place.
    EXPECT_EQ(group[0]->partsIndex, -1);
    EXPECT_EQ(Opacity("ArmA"), 1.0f);
    EXPECT_EQ(Opacity("ArmB"), 0.0f);
    // Links are not set up by the first update's initialisation but where they are first used.
    EXPECT_EQ(group[1]->link->At(0)->partsIndex, -1);
    EXPECT_GE(group[1]->link->At(1)->partsIndex, 0);
    EXPECT_EQ(Opacity("Sleeve"), 1.0f);
    SetVisibility("ArmA", 0.0f);
    // 250 ms of the default 500 ms bring ArmB to 0.5. The missing link "Nowhere" does not keep the
    // Sleeve after it from following ArmA.
    UpdateAt(pose, 250);
    EXPECT_NEAR(Opacity("ArmB"), 0.5f, 1e-5f);
    EXPECT_EQ(Opacity("Sleeve"), Opacity("ArmA"));
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(ModelPoses, AnotherModelIsInitialisedAgainAndNullIsIgnored)
{
    const Ref<ModelPose> pose = Load(kArms);
    UpdateAt(pose, 0);
    SetVisibility("ArmA", 0.0f);
    UpdateAt(pose, 500);
    EXPECT_EQ(Opacity("ArmB"), 1.0f);
    // A null model changes nothing and does not make the pose forget the model it last updated.
    pose->UpdateParam(Ref<PuppetModel>());
    EXPECT_EQ(Opacity("ArmB"), 1.0f);

    // This model lacks Hat and Cap, so the pose's second group finds none of its parts here. ArmA
    // is shown again although the pose had already faded to ArmB on the first model.
    Ref<PuppetModel> other = Make(WithParts({"ArmA", "ArmB", "Sleeve"}));
    ModelClock::SetOverride(600);
    pose->UpdateParam(other);
    EXPECT_EQ(pose->lastModel.Get(), other.Get());
    EXPECT_EQ(other->GetPartOpacity(other->GetPartIndex(PartId::Get("ArmA"))), 1.0f);
    EXPECT_EQ(other->GetPartOpacity(other->GetPartIndex(PartId::Get("ArmB"))), 0.0f);
}

TEST_F(ModelPoses, GroupsMadeFromIdsHaveNoLinks)
{
    Ref<ModelPose> pose = calvex::New<ModelPose>();
    Ref<ModelPose::Ids> ids = ModelPose::Ids::New(2);
    (*ids)[0] = Name("Hat");
    (*ids)[1] = Name("Cap");
    pose->AddPartsGroup(ids);
    ASSERT_EQ(pose->partsGroups->Count(), 1);
    EXPECT_TRUE((*pose->partsGroups->At(0))[1]->link.IsNull());
    UpdateAt(pose, 0);
    EXPECT_EQ(Opacity("Hat"), 1.0f);
    EXPECT_EQ(Opacity("Cap"), 0.0f);
}
} // namespace
