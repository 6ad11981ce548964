/*
 * Loads hair physics from JSON text and runs it on a model under a clock that the test sets.
 * OneHair and Link put the text together, Load turns it into a ModelPhysics or into null with a
 * logged error, and UpdateParam then carries source parameters through each hair to its target
 * parameters. Time is counted from the moment of the load, so the clock has to be set before Load,
 * and a hair needs one update to start before a later one writes its target.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using calvex::Ref;

// Holds an empty model and a clock fixed at 5000 ms. The clock override is global, so the value
// found at the start is put back at the end.
class ModelPhysicsFiles : public CharacterModelFixture
{
protected:
    void SetUp() override
    {
        CharacterModelFixture::SetUp();
        m_SavedClock = ModelClock::GetOverride();
        ModelClock::SetOverride(5000);
        model = calvex::New<PuppetModel>();
        // Lines logged during the set-up would otherwise be counted by Errors().
        m_Log.clear();
    }
    void TearDown() override
    {
        ModelClock::SetOverride(m_SavedClock);
        CharacterModelFixture::TearDown();
    }
    // The file name passed here is what the error messages must quote.
    static Ref<ModelPhysics> Load(const std::string& json)
    {
        calvex::InvocationScope scope;
        return ModelPhysics::Load(json, "hair.physics.json");
    }
    // One hair of the given setup, sources and targets (JSON members).
    static std::string OneHair(const std::string& setup, const std::string& sources,
                               const std::string& targets)
    {
        return R"({"hairs": [{"setup": )" + setup + R"(, "src": )" + sources + R"(, "targets": )" + targets +
               "}]}";
    }
    // Scale and weight are pasted in as raw JSON, not as quoted text, so a caller can also pass a
    // value of the wrong type, such as "\"many\"".
    static std::string Link(const std::string& id, const std::string& kind, const std::string& scale = "1",
                            const std::string& weight = "1")
    {
        return R"({"id": ")" + id + R"(", "ptype": ")" + kind + R"(", "scale": )" + scale +
               R"(, "weight": )" + weight + "}";
    }
    static constexpr const char* kSetup = R"({"length": 0.4, "resistance": 0.6, "mass": 0.2})";
    float Param(const char* name) { return model->GetParamFloat(calvex::NewString(std::string_view(name))); }
    // Keeps the order of logging, which lets a test tell the first error from the last.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const ScriptLogEntry& entry : m_Log)
            if (entry.message.find(kLogErrorSuffix) != std::string::npos)
                errors.push_back(entry.message);
        return errors;
    }

    Ref<PuppetModel> model;
    int64_t m_SavedClock = ModelClock::kNoOverride;
};

TEST_F(ModelPhysicsFiles, AHairGetsItsSetupSourcesAndTargetsInOrder)
{
    const Ref<ModelPhysics> physics = Load(
        OneHair(kSetup, "[" + Link("ParamAngleX", "x", "0.1", "0.5") + "," + Link("ParamAngleY", "y") + "]",
                "[" + Link("ParamHair", "angle", "\"many\"", "1") + "]"));
    ASSERT_FALSE(physics.IsNull());
    ASSERT_EQ(physics->hairs->Count(), 1);
    const PhysicsHair& hair = *physics->hairs->At(0);
    EXPECT_FLOAT_EQ(hair.length, 0.4f);
    EXPECT_FLOAT_EQ(hair.airResistance, 0.6f);
    EXPECT_FLOAT_EQ(hair.weight->mass, 0.2f);
    // The weight's y starts out equal to the hair's length, which shows that the setup has been
    // applied to the hair and not merely stored.
    EXPECT_FLOAT_EQ(hair.weight->y, 0.4f);
    ASSERT_EQ(hair.sources->Count(), 2);
    // Compares the objects, not their text: ParameterId::Get must give the same object for the
    // same name.
    EXPECT_EQ(hair.sources->At(0)->id.Get(), ParameterId::Get("ParamAngleX").Get());
    EXPECT_FLOAT_EQ(hair.sources->At(0)->scale, 0.1f);
    EXPECT_FLOAT_EQ(hair.sources->At(0)->weight, 0.5f);
    EXPECT_EQ(hair.sources->At(1)->kind, PhysicsSource::kY);
    ASSERT_EQ(hair.targets->Count(), 1);
    // A value that is not a number reads as 0.
    EXPECT_EQ(hair.targets->At(0)->scale, 0.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ModelPhysicsFiles, KindWordsSelectKindsAndUnknownOnesAreLoggedAsZero)
{
    struct Case
    {
        const char* word;
        int32_t source, target;
        bool sourceLogged, targetLogged;
    };
    // Each word is used for both a source and a target. The x and y kinds are valid for sources
    // only, angular velocity for targets only, and angle for both. A word that does not fit falls
    // back to kX or kAngle and is logged, but the hair still loads. Case matters: "X" is refused
    // although "x" is a source kind.
    for (const Case& c : {
             Case{kPhysicsKindX, PhysicsSource::kX, PhysicsTarget::kAngle, false, true},
             Case{kPhysicsKindY, PhysicsSource::kY, PhysicsTarget::kAngle, false, true},
             Case{kPhysicsKindAngle, PhysicsSource::kAngle, PhysicsTarget::kAngle, false, false},
             Case{kPhysicsKindAngleVelocity, PhysicsSource::kX, PhysicsTarget::kAngularVelocity, true, false},
             Case{"X", PhysicsSource::kX, PhysicsTarget::kAngle, true, true},
             Case{"", PhysicsSource::kX, PhysicsTarget::kAngle, true, true},
         })
    {
        SCOPED_TRACE(c.word);
        m_Log.clear();
        const Ref<ModelPhysics> physics =
            Load(OneHair(kSetup, "[" + Link("in", c.word) + "]", "[" + Link("out", c.word) + "]"));
        ASSERT_FALSE(physics.IsNull());
        const PhysicsHair& hair = *physics->hairs->At(0);
        EXPECT_EQ(hair.sources->At(0)->kind, c.source);
        EXPECT_EQ(hair.targets->At(0)->kind, c.target);
        const std::vector<std::string> errors = Errors();
        // The flags add up as 0 or 1, so a word refused on both sides must give exactly two
        // errors.
        ASSERT_EQ(errors.size(), static_cast<size_t>(c.sourceLogged + c.targetLogged));
        if (c.sourceLogged)
        {
            EXPECT_NE(errors[0].find("source"), std::string::npos) << errors[0];
        }
        if (c.targetLogged)
        {
            // Sources are read before targets, so the target's error is the last one whether or
            // not the source was refused too.
            EXPECT_NE(errors.back().find("target"), std::string::npos) << errors.back();
        }
    }
}

TEST_F(ModelPhysicsFiles, AFileWithoutARequiredMemberOrWithABadSetupIsNotLoaded)
{
    struct Case
    {
        std::string json;
        const char* reason;
    };
    const std::string in = "[" + Link("in", "x") + "]";
    const std::string out = "[" + Link("out", "angle") + "]";
    // Each text has one fault, and the reason must name its path with indexes from 0. A hair that
    // is no object, like the 1 in the third case, is reported by its first missing member. The
    // mass "heavy" reads as 0 and so fails the check for being above 0. The length of 1 followed
    // by fifty zeros is 1e50, beyond the float range of about 3.4e38, and so is not finite.
    const std::vector<Case> cases = {
        {"{}", "hairs is missing"},
        {R"({"hairs": {}})", "hairs is not a list"},
        {R"({"hairs": [1]})", "hairs[0].setup is missing"},
        {OneHair(R"({"length": 1, "resistance": 1})", in, out), "hairs[0].setup.mass is missing"},
        {OneHair(R"({"length": 1, "mass": 1})", in, out), "hairs[0].setup.resistance is missing"},
        {OneHair(kSetup, in, R"("none")"), "hairs[0].targets is not a list"},
        {R"({"hairs": [{"setup": {"length": 1, "resistance": 1, "mass": 1}, "targets": []}]})",
         "hairs[0].src is missing"},
        {OneHair(kSetup, R"([{"id": "in", "ptype": "x", "scale": 1}])", out),
         "hairs[0].src[0].weight is missing"},
        {OneHair(kSetup, in, R"([{"ptype": "angle", "scale": 1, "weight": 1}])"),
         "hairs[0].targets[0].id is missing"},
        {OneHair(R"({"length": 1, "resistance": 1, "mass": 0})", in, out),
         "hairs[0].setup.mass is not above 0"},
        {OneHair(R"({"length": 1, "resistance": 1, "mass": -0.1})", in, out),
         "hairs[0].setup.mass is not above 0"},
        {OneHair(R"({"length": 1, "resistance": 1, "mass": "heavy"})", in, out),
         "hairs[0].setup.mass is not above 0"},
        {OneHair(R"({"length": 1)" + std::string(50, '0') + R"(, "resistance": 1, "mass": 1})", in, out),
         "hairs[0].setup.length is not a finite number"},
        {R"({"hairs": [)", "JSON text refused"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        m_Log.clear();
        EXPECT_TRUE(Load(c.json).IsNull());
        const std::vector<std::string> errors = Errors();
        // Exactly one error: loading stops at the first fault and adds no second message on the
        // way out.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("hair.physics.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST_F(ModelPhysicsFiles, AnEmptyHairListLoadsAndDoesNothing)
{
    const Ref<ModelPhysics> physics = Load(R"({"hairs": []})");
    ASSERT_FALSE(physics.IsNull());
    EXPECT_EQ(physics->hairs->Count(), 0);
    // A model takes on a parameter when it is first set, as "out" in the next test, so an
    // unchanged count shows that the update set no new one.
    const int32_t params = model->state->paramCount;
    physics->UpdateParam(model);
    EXPECT_EQ(model->state->paramCount, params);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ModelPhysicsFiles, HairsRunOnTheMillisecondsSinceTheLoadAndStartUnderAFrozenClock)
{
    const Ref<ModelPhysics> physics =
        Load(OneHair(kSetup, "[" + Link("in", "x") + "]", "[" + Link("out", "angle") + "]"));
    ASSERT_FALSE(physics.IsNull());
    EXPECT_EQ(physics->startTimeMillis, 5000);
    // 7 is a marker: as long as it is still there, the hair has not written its target.
    model->SetParamFloat(calvex::NewString(std::string_view("out")), 7.0f);
    // The clock stands still: the first update starts the hair at 0, the next one writes its angle.
    physics->UpdateParam(model);
    EXPECT_EQ(Param("out"), 7.0f);
    physics->UpdateParam(model);
    EXPECT_EQ(Param("out"), 0.0f);

    // Scale and weight are both 1 here, so the input of 0.2 becomes the suspension's x unchanged.
    // The clock at 5020 is 20 ms after the load at 5000, which is the hair's last time; its start
    // time stays 0 from the first update. Of the angle only the sign is checked.
    model->SetParamFloat(calvex::NewString(std::string_view("in")), 0.2f);
    ModelClock::SetOverride(5020);
    physics->UpdateParam(model);
    const PhysicsHair& hair = *physics->hairs->At(0);
    EXPECT_EQ(hair.startTime, 0);
    EXPECT_EQ(hair.lastTime, 20);
    EXPECT_FLOAT_EQ(hair.suspension->x, 0.2f);
    EXPECT_LT(Param("out"), 0.0f);
}
} // namespace
