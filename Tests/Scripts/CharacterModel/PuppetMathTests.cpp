/*
 * Checks the angle helpers and the random generators of the character code. Angle differences are
 * first minus second, brought into the range from −π to π with both ends kept. Generators take
 * their seed from the engine clock when they are created, which the test shows by holding that
 * clock still and comparing number sequences.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Runtime/PuppetMath.h"

#include <cmath>
#include <numbers>

namespace
{
using Puppet::PuppetMath;
using MathUtilities = CharacterModelFixture;

constexpr double kPi = std::numbers::pi;

calvex::Ref<calvex::Array<float>> Pair(float x, float y)
{
    calvex::Ref<calvex::Array<float>> pair = calvex::Array<float>::New(2);
    (*pair)[0] = x;
    (*pair)[1] = y;
    return pair;
}

double FixedClock()
{
    // Seconds: as a tick count in milliseconds this is 12345, with the fraction dropped, which is
    // the seed expected below.
    return 12.3456;
}

TEST_F(MathUtilities, AnglesAreNormalisedIntoMinusPiToPi)
{
    struct Case
    {
        float ax, ay, bx, by;
        double angle;
    };
    // The first vector's angle minus the second's: (1, 0) and (0, 1) give 0 − π/2. The second row
    // gives π + π/2 = 3π/2, which wraps to −π/2.
    for (const Case& c : {Case{1, 0, 0, 1, -kPi / 2}, Case{-1, 0, 0, -1, -kPi / 2}, Case{0, 1, 1, 0, kPi / 2},
                          Case{-1, 0, 1, 0, kPi}, Case{1, 1, 1, 1, 0.0}})
        EXPECT_NEAR(PuppetMath::AngleBetween(Pair(c.ax, c.ay), Pair(c.bx, c.by)), c.angle, 1e-12)
            << c.ax << " " << c.ay << " " << c.bx << " " << c.by;
    struct Difference
    {
        double a, b, result;
    };
    // Whole turns are removed until the result is in range: 5π + 0.25 needs three turns and ends
    // at −π + 0.25.
    for (const Difference& d :
         {Difference{3 * kPi, 0, kPi}, Difference{-3 * kPi, 0, -kPi}, Difference{kPi, 0, kPi},
          Difference{-kPi, 0, -kPi}, Difference{0.5, 7.0, 0.5 - 7.0 + 2 * kPi},
          Difference{5 * kPi + 0.25, 0, kPi + 0.25 - 2 * kPi}})
        EXPECT_NEAR(PuppetMath::AngleDifference(d.a, d.b), d.result, 1e-12) << d.a << " " << d.b;
    // ±π themselves are kept, not flipped to the other end.
    EXPECT_EQ(PuppetMath::AngleDifference(kPi, 0), kPi);
    EXPECT_EQ(PuppetMath::AngleDifference(-kPi, 0), -kPi);
    // An array of one element has no y, so reading it raises the index error.
    EXPECT_EQ(Raised([] { PuppetMath::AngleBetween(calvex::Array<float>::New(1), Pair(1, 0)); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
}

TEST_F(MathUtilities, TheGeneratorIsSeededFromTheTickCountOfTheEnginesClock)
{
    // On a clock that repeats (a deterministic run's), generators repeat their numbers.
    const calvex::ClockHook previous = calvex::SetClockHook(&FixedClock);
    const calvex::Ref<calvex::Random> first = PuppetMath::NewGenerator();
    const calvex::Ref<calvex::Random> second = PuppetMath::NewGenerator();
    const calvex::Ref<calvex::Random> expected = calvex::Random::New(12345);
    // The clock matters only while the generators are created, so the earlier hook is put back
    // before any number is drawn.
    calvex::SetClockHook(previous);
    for (int i = 0; i < 4; ++i)
    {
        const double value = first->NextDouble();
        // Each generator advances once per round, so the three sequences are compared place by
        // place.
        EXPECT_EQ(value, second->NextDouble());
        EXPECT_EQ(value, expected->NextDouble());
    }
    for (int i = 0; i < 100; ++i)
    {
        const double value = PuppetMath::NextRandom();
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
    }
}
} // namespace
