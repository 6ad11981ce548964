/*
 * Checks how expressions are read from JSON and how they change model parameters. Load reads a
 * single expression, whose values are stored relative to their defaults; LoadAll reads several
 * that share one entry of defaults. The tests then look at the stored parameters, run an
 * expression through the motion queue, or apply it directly with a chosen weight. The last test
 * covers input that must raise an error.
 */
#include "Tests/Scripts/CharacterModel/MotionFixture.h"

#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using calvex::Ref;
using Puppet::ExpressionMotion;
using Puppet::ExpressionParam;
using Expressions = MotionFixture;

Ref<calvex::Array<uint8_t>> Bytes(std::string_view text)
{
    // Load takes a managed byte array, so the text is copied into one of exactly its length,
    // without a terminating zero.
    auto bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Elements());
    return bytes;
}

Ref<ExpressionMotion> Expression(std::string_view text)
{
    return ExpressionMotion::Load(Bytes(text));
}

// "id calc value;" for every parameter in stored order.
std::string ParamsOf(const ExpressionMotion& expression)
{
    std::string text;
    for (int32_t i = 0; i < expression.params->Count(); ++i)
    {
        // The value is printed by std::to_string with six decimals, which is why the expected
        // texts read like 3.000000.
        const ExpressionParam& param = *expression.params->At(i);
        text +=
            param.id->ToUtf8() + " " + std::to_string(param.calc) + " " + std::to_string(param.value) + ";";
    }
    return text;
}

TEST_F(Expressions, CalcKeywordsStoreTheValueRelativeToTheDefault)
{
    struct Case
    {
        const char* element;
        int32_t calc;
        float value;
    };
    // An add stores the value minus the default, 15 - 10 = 5. A multiply stores the value divided
    // by it, 2 / 4 = 0.5, and a default that is missing or not a number leaves 3 as it is. A set
    // ignores the default and keeps 0.25. These results are exact in a float, so plain equality
    // works.
    for (const Case& c : {
             Case{R"("calc":"multiply","value":2,"default":0)", ExpressionParam::kMultiply,
                  2.0f}, // 0 divides by 1
             Case{R"("calc":"multiply","value":2,"default":4)", ExpressionParam::kMultiply, 0.5f},
             Case{R"("calc":"multiply","value":3)", ExpressionParam::kMultiply, 3.0f},
             Case{R"("calc":"multiply","value":3,"default":"x")", ExpressionParam::kMultiply, 3.0f},
             Case{R"("calc":"add","value":15,"default":10)", ExpressionParam::kAdd, 5.0f},
             Case{R"("value":3)", ExpressionParam::kAdd, 3.0f},
             Case{R"("calc":"frown","value":3,"default":1)", ExpressionParam::kAdd, 2.0f}, // unknown: add
             Case{R"("calc":"set","value":0.25,"default":5)", ExpressionParam::kSet, 0.25f},
         })
    {
        const Ref<ExpressionMotion> expression =
            Expression(std::string(R"({"parameters":[{"id":"unit",)") + c.element + "}]}");
        // Stops the test when the list is empty, before At(0) is used on it.
        ASSERT_EQ(expression->params->Count(), 1) << c.element;
        EXPECT_EQ(expression->params->At(0)->calc, c.calc) << c.element;
        EXPECT_EQ(expression->params->At(0)->value, c.value) << c.element;
    }
}

TEST_F(Expressions, FadeTimesAreReadAndAnExpressionWithoutParametersStillFades)
{
    const Ref<ExpressionMotion> expression = Expression(R"({"fadeIn":250,"fadeOut":"slow"})");
    EXPECT_EQ(expression->GetFadeIn(), 250);
    // A fade time that is not a number falls back to 1000, the same value that a missing one gets
    // in the combined format below.
    EXPECT_EQ(expression->GetFadeOut(), 1000);
    EXPECT_EQ(expression->params->Count(), 0);
    EXPECT_EQ(expression->GetDurationMillis(), Puppet::PuppetMotion::kEndless);
    At(0);
    // There is no parameter to change, so the true results below show that the queue still holds
    // the expression, even long after both fade times have passed.
    queue->StartMotion(expression, false);
    EXPECT_TRUE(queue->UpdateParam(model));
    At(100000);
    EXPECT_TRUE(queue->UpdateParam(model)); // kept: an expression does not end by time
    EXPECT_FALSE(queue->IsFinished());
}

TEST_F(Expressions, ChangesApplyFromTheLastToTheFirstWithTheFadeWeight)
{
    // For "unit" the add runs first, then the set listed before it wins; "ten"
    // gets the add of 2, then the multiply by 1.5.
    const Ref<ExpressionMotion> expression = Expression(
        R"({"parameters":[{"id":"unit","value":0.2,"calc":"set"},{"id":"unit","value":0.5},)"
        R"({"id":"ten","value":1.5,"calc":"multiply"},{"id":"ten","value":2}]})");
    expression->UpdateParamExe(model, 0, 1.0f, {});
    EXPECT_FLOAT_EQ(Param("unit"), 0.2f);
    EXPECT_FLOAT_EQ(Param("ten"), 3.0f);
    // Half weight: unit (0.2 + 0.25) blended halfway to 0.2; ten (3 + 1) × 1.25.
    expression->UpdateParamExe(model, 0, 0.5f, {});
    // The second call continues from the results of the first. At half weight the add of 2 counts
    // as 1 and the factor 1.5 as 1 + 0.5 × 0.5 = 1.25. In the opposite order "unit" would end at
    // 0.45 and "ten" at 4.75.
    EXPECT_FLOAT_EQ(Param("unit"), 0.325f);
    EXPECT_FLOAT_EQ(Param("ten"), 5.0f);
}

TEST_F(Expressions, TheCombinedFormatBuildsEveryNameFromTheDefaultEntry)
{
    // The defaults stand between the two expressions, so "happy" has to find them although they
    // come later in the text. They do not become an expression themselves.
    const Ref<Puppet::OrderedMap> all = ExpressionMotion::LoadAll(
        Bytes(R"({"happy":{"fadeInTime":300,"values":{"unit":0.75,"ten":5}},)"
              R"("defaults":{"values":{"unit":0.5,"ten":2}},"sad":{"values":{"ten":1}}})"));
    ASSERT_EQ(all->Count(), 2);
    EXPECT_EQ(all->KeyAt(0)->ToUtf8() + " " + all->KeyAt(1)->ToUtf8(), "happy sad");
    const auto& happy = static_cast<ExpressionMotion&>(*all->ValueAt(0));
    EXPECT_EQ(happy.GetFadeIn(), 300);
    EXPECT_EQ(happy.GetFadeOut(), 1000);
    // Each value is stored as an add of its distance from the default: 5 - 2 = 3 and 0.75 - 0.5 =
    // 0.25.
    EXPECT_EQ(ParamsOf(happy), "ten 1 3.000000;unit 1 0.250000;");
    // A name the expression leaves out gets no entry, so "unit" is absent here; 1 - 2 gives the
    // negative add.
    EXPECT_EQ(ParamsOf(static_cast<ExpressionMotion&>(*all->ValueAt(1))), "ten 1 -1.000000;");
}

TEST_F(Expressions, MissingMembersAreRefused)
{
    // The first text lacks the id, the second the value, and the third breaks off before its array
    // is closed. Comparing the rfind result with 0 checks that the error starts with the type
    // name.
    for (const char* text : {
             R"({"parameters":[{"value":1}]})",
             R"({"parameters":[{"id":"unit"}]})",
             R"({"parameters":[{"id":"unit","value":1},)",
         })
        EXPECT_EQ(Raised([&] { Expression(text); }).rfind("Puppet.JsonException", 0), 0u) << text;
    // In the combined format a value without a matching default is an error, unlike in the single
    // format, where the default may be left out.
    EXPECT_EQ(
        Raised([]
               { ExpressionMotion::LoadAll(Bytes(R"({"defaults":{"values":{}},"a":{"values":{"x":1}}})")); })
            .rfind("Puppet.JsonException", 0),
        0u);
    // A null array raises the runtime's null reference error and not a JSON error, as nothing has
    // been parsed.
    EXPECT_EQ(Raised([] { ExpressionMotion::Load(Ref<calvex::Array<uint8_t>>()); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}
} // namespace
