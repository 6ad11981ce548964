/*
 * Checks seeding, integer ranges, float ranges and repeatability of the script random generator.
 * All draws use one shared state of four words, which tests set through a seed or write directly
 * to force a particular draw. The fixture saves that state before a test and restores it
 * afterwards, so the order of the tests does not matter.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Core/Utilities/ScriptingRandom.h"
#include "Scripts/EngineAPI/Math/Random.h"

#include <array>
#include <set>
#include <vector>

namespace
{
using OrvelEngine::Random;

// The generator is process-wide: each test leaves it as it found it.
class RandomTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Saved = GetScriptingRandom();
    }
    void TearDown() override
    {
        // The state is put back before the base fixture tears down, mirroring the order in SetUp.
        GetScriptingRandom() = m_Saved;
        ScriptFixture::TearDown();
    }
    // Returns a copy, so a state taken earlier does not change when the generator advances.
    static std::array<uint32_t, 4> State()
    {
        const ScriptingRandomState& s = GetScriptingRandom();
        return {s.x, s.y, s.z, s.w};
    }

    ScriptingRandomState m_Saved{};
};

TEST_F(RandomTest, SeedingMultipliesEachWordIntoTheNext)
{
    Random::set_seed(0);
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32. From 0 this gives 1,
    // then 1812433254, and the last product wraps to 1900727103.
    EXPECT_EQ(State(), (std::array<uint32_t, 4>{0u, 1u, 1812433254u, 1900727103u}));
    Random::set_seed(-1);
    EXPECT_EQ(State()[0], 0xFFFFFFFFu);
    EXPECT_EQ(State()[1], 0xFFFFFFFFu * 1812433253u + 1u);
}

TEST_F(RandomTest, IntegerRangesRunFromMinTowardMax)
{
    Random::set_seed(42);
    struct Case
    {
        int32_t min, max, low, high;
    };
    // The first bound is included and the second is not, whichever is larger: 10 to 0 gives 10
    // down to 1.
    for (const Case& c : {Case{0, 10, 0, 9}, Case{10, 0, 1, 10}, Case{-3, 2, -3, 1}})
    {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i)
            seen.insert(Random::Range(c.min, c.max));
        EXPECT_EQ(*seen.begin(), c.low) << c.min << ".." << c.max;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.min << ".." << c.max;
        // With both ends confirmed, the count of distinct values shows that none between them is
        // skipped. The fixed seed gives the same draws in each run.
        EXPECT_EQ(seen.size(), size_t(c.high - c.low + 1)) << c.min << ".." << c.max;
    }
    const auto before = State();
    EXPECT_EQ(Random::RandomRangeInt(5, 5), 5);
    // Code that relies on a repeatable sequence can therefore make such a call without shifting
    // later draws.
    EXPECT_EQ(State(), before) << "an empty range draws nothing";
}

TEST_F(RandomTest, TheFullIntSpanWrapsAndNeverReachesTheTop)
{
    // The span is 4294967295: the draw of 4294967294 lands on 2147483646, one
    // of 4294967295 wraps back to min.
    GetScriptingRandom() = ScriptingRandomState{0, 0, 0, 0};
    // Shifts and xors of zero words give zero again, so this state forces a draw of 0.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX), INT32_MIN) << "a zero draw gives min";
    Random::set_seed(7);
    for (int i = 0; i < 1000; ++i)
        EXPECT_NE(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST_F(RandomTest, FloatRangesIncludeBothEnds)
{
    // Every draw of an empty range gives its end, though the blend rounds past it for some.
    Random::set_seed(7);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Random::Range(3.0f, 3.0f), 3.0f) << "draw " << i;
    for (int i = 0; i < 200; ++i)
    {
        const float value = Random::Range(0.1f, 0.7f);
        ASSERT_TRUE(value >= 0.1f && value <= 0.7f) << value;
    }
    // A draw of w with 23 low zero bits returns max, all ones returns min.
    GetScriptingRandom() = ScriptingRandomState{0, 0, 0, 0};
    // The low 23 bits of the draw become the weight of min, so a draw of 0 puts all the weight on
    // max.
    EXPECT_EQ(Random::Range(-2.0f, 5.0f), 5.0f);
    const ScriptingRandomState allOnes{0, 0, 0, 0x007FFFF0u}; // w ^ (w >> 19) ends in 23 ones
    GetScriptingRandom() = allOnes;
    // Next runs on a copy, so the shared generator still has this draw ahead of it when Range is
    // called.
    const uint32_t next = ScriptingRandomState(allOnes).Next();
    ASSERT_EQ(next & 0x7FFFFFu, 0x7FFFFFu);
    EXPECT_EQ(Random::Range(-2.0f, 5.0f), -2.0f);
}

TEST_F(RandomTest, OneSeedRepeatsTheSameMixedSequence)
{
    auto draw = []
    {
        std::vector<float> values;
        // Integer and float draws alternate, so the sequence repeats only if both kinds advance
        // the shared state in the same way each time.
        for (int i = 0; i < 50; ++i)
            values.push_back(i % 2 == 0 ? float(Random::Range(0, 1000)) : Random::Range(0.0f, 1.0f));
        return values;
    };
    Random::set_seed(1234);
    const std::vector<float> first = draw();
    Random::set_seed(1234);
    EXPECT_EQ(draw(), first);
    Random::set_seed(1235);
    EXPECT_NE(draw(), first);
}
} // namespace
