/*
 * Places parameter values between the keys of a grid's axes and checks the values blended from the
 * grid's corners. LocateKeys stores a key index and a fraction on each axis and returns how many
 * axes blend; BuildCornerTable turns these into flat corner indices and a list of fractions; the
 * Interpolate functions produce the blended result from state, grid and corner values. The corner
 * table and the fraction list belong to the state, not to the grid, so evaluations on one state
 * share them. Keyed and Unit set up a state and a matching grid for each case.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using calvex::Ref;
using Floats = calvex::Array<float>;
using Keys = CharacterModelFixture;

// Taken from the code under test, so the boundary cases move along if the tolerance is changed.
constexpr float kEps = KeyGrid::kKeyEpsilon;

template <class T> Ref<calvex::Array<T>> ArrayOf(const std::vector<T>& values)
{
    Ref<calvex::Array<T>> array = calvex::Array<T>::New(static_cast<int64_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i)
        (*array)[i] = values[i];
    return array;
}

// A state holding one parameter per axis (named "KeyTest<i>", at the given
// values) and a grid of those axes with the given keys.
struct Keyed
{
    Ref<PuppetState> state = calvex::New<PuppetState>();
    Ref<KeyGrid> grid = calvex::New<KeyGrid>();
    Ref<KeyGrid::Flags> outside = KeyGrid::Flags::New(1);

    // Needs one value for each axis, as values is indexed by the axis number. Parameters are added
    // in axis order to a new state, so parameter i belongs to axis i; the change test below relies
    // on this when it sets parameter 1.
    Keyed(const std::vector<std::vector<float>>& keys, const std::vector<float>& values)
    {
        grid->axes = calvex::Array<Ref<KeyAxis>>::New(static_cast<int64_t>(keys.size()));
        for (uint32_t i = 0; i < keys.size(); ++i)
        {
            Ref<KeyAxis> axis = calvex::New<KeyAxis>();
            axis->parameter = ParameterId::Get("KeyTest" + std::to_string(i));
            axis->keyCount = static_cast<int32_t>(keys[i].size());
            axis->keys = ArrayOf(keys[i]);
            (*grid->axes)[i] = axis;
            // The range is wide enough to hold each value the tests use, the largest being 9.
            state->AddParam(axis->parameter, values[i], -10.0f, 10.0f);
        }
    }
    KeyAxis& Axis(uint32_t i) { return *(*grid->axes)[i]; }
};

// Axes of keys {0, 1} with every parameter at its fraction.
Keyed Unit(const std::vector<float>& fractions)
{
    // With keys at 0 and 1 the parameter value is itself the fraction: 0.3 lies at key 0 with
    // fraction 0.3. An empty list gives a grid without axes.
    return Keyed(std::vector<std::vector<float>>(fractions.size(), {0.0f, 1.0f}), fractions);
}

TEST_F(Keys, KeySearchSnapsClampsAndFlagsOutside)
{
    struct Case
    {
        std::vector<float> keys;
        float value;
        int32_t key;
        float fraction;
        bool outside;
    };
    // The keys are unevenly spaced, so the fraction has to be divided by the gap: 2.0 lies between
    // 1 and 3 and gives (2 - 1) / (3 - 1) = 0.5 at key 1.
    const std::vector<float> three{0.0f, 1.0f, 3.0f};
    for (const Case& c : {
             Case{three, 0.5f, 0, 0.5f, false},
             Case{three, 2.0f, 1, 0.5f, false},
             Case{three, 1.0f - kEps / 2, 1, 0.0f, false}, // within ε of a key: snaps, no blend
             Case{three, 1.0f + kEps / 2, 1, 0.0f, false},
             Case{three, 0.0f - kEps / 2, 0, 0.0f, false},
             Case{three, 0.0f - 2 * kEps, 0, 0.0f, true}, // below the first key − ε
             Case{three, 3.0f + kEps / 2, 2, 0.0f, false},
             Case{three, 3.0f + kEps, 2, 0.0f, true}, // at the last key + ε
             Case{three, 9.0f, 2, 0.0f, true},
             Case{{2.0f}, 2.0f + kEps / 2, 0, 0.0f, false}, // one key: inside only strictly within ε
             Case{{2.0f}, 2.0f + kEps, 0, 0.0f, true},
             Case{{2.0f}, 1.0f, 0, 0.0f, true},
             Case{{}, 0.0f, -1, 0.0f, false},
         })
    {
        Keyed k({c.keys}, {c.value});
        // The result counts the axes with a fraction other than zero. A snapped or clamped axis
        // does not count, and an axis without keys gets index -1 without being flagged as outside.
        const int32_t blending = k.grid->LocateKeys(k.state, k.outside);
        EXPECT_EQ(k.Axis(0).GetKeyIndex(), c.key) << c.value;
        EXPECT_FLOAT_EQ(k.Axis(0).GetFraction(), c.fraction) << c.value;
        EXPECT_EQ(blending, c.fraction != 0.0f ? 1 : 0) << c.value;
        EXPECT_EQ((*k.outside)[0], c.outside) << c.value;
    }
    // The search sets the flag and never clears it.
    Keyed k({three}, {0.5f});
    (*k.outside)[0] = true;
    // 0.5 lies inside the keys, so the flag can only be left over from before. Whoever reuses a
    // flag array has to reset it first; in return one flag can gather the result of several
    // searches.
    k.grid->LocateKeys(k.state, k.outside);
    EXPECT_TRUE((*k.outside)[0]);
}

TEST_F(Keys, CornerTableListsFlatIndicesOfTheBlendingAxes)
{
    struct Case
    {
        std::vector<std::vector<float>> keys;
        std::vector<float> values;
        std::vector<int16_t> corners;
        std::vector<float> fractions;
    };
    // An axis's stride is the product of the key counts before it. In the first case the strides
    // are 1 and 3 and the base is 1 + 0 * 3 = 1, so the corners are 1, 2, 1 + 3 and 2 + 3. In the
    // last one the single corner is 1 + 2 * 2 = 5. The entry 32767 follows the last corner, and -1
    // the last fraction.
    for (const Case& c : {
             // 3 and 2 keys at key indices 1 and 0, both blending.
             Case{{{0, 1, 2}, {0, 1}}, {1.5f, 0.25f}, {1, 2, 4, 5, 32767}, {0.5f, 0.25f, -1}},
             // A snapped axis in front only moves every corner by its key times the stride.
             Case{{{0, 1}, {0, 1, 2}}, {1.0f, 0.5f}, {1, 3, 32767}, {0.5f, -1}},
             // Nothing blends: one corner.
             Case{{{0, 1}, {0, 1, 2}}, {1.0f, 2.0f}, {5, 32767}, {-1}},
         })
    {
        Keyed k(c.keys, c.values);
        const int32_t blending = k.grid->LocateKeys(k.state, k.outside);
        // LocateKeys has to run first: it supplies the blending count, and the corners depend on
        // the key indices it stored on the axes.
        k.grid->BuildCornerTable(k.state, k.state->GetCornerTable(), k.state->GetFractionList(), blending);
        for (uint32_t i = 0; i < c.corners.size(); ++i)
            EXPECT_EQ((*k.state->GetCornerTable())[i], c.corners[i]) << i;
        for (uint32_t i = 0; i < c.fractions.size(); ++i)
            EXPECT_FLOAT_EQ((*k.state->GetFractionList())[i], c.fractions[i]) << i;
    }
}

TEST_F(Keys, FloatsBlendMultilinearlyAtEveryAxisCount)
{
    const std::vector<float> fractions{0.3f, 0.6f, 0.2f, 0.7f, 0.4f, 0.9f};
    // Starts at zero axes, where the grid has a single corner and its value is the result.
    for (uint32_t axes = 0; axes <= fractions.size(); ++axes)
    {
        const std::vector<float> t(fractions.begin(), fractions.begin() + axes);
        Keyed k = Unit(t);
        std::vector<float> values(1u << axes);
        double expected = 0.0;
        for (uint32_t c = 0; c < values.size(); ++c)
        {
            // Quadratic in the corner number, so the corners don't lie on a plane and a blend that
            // drops a cross term is noticed.
            values[c] = static_cast<float>(c * c) - 3.0f * static_cast<float>(c);
            // Bit j of the corner number picks the upper key on axis j. With two axes, corner 2 is
            // lower on axis 0 and upper on axis 1, so it weighs 0.7 * 0.6 = 0.42.
            double w = 1.0;
            for (uint32_t j = 0; j < axes; ++j)
                w *= (c >> j & 1) != 0 ? t[j] : 1.0 - t[j];
            expected += w * values[c];
        }
        // At six axes the corner values reach 3780, where neighbouring floats are about 0.00024
        // apart, hence the wide tolerance.
        EXPECT_NEAR(KeyGrid::InterpolateFloat(k.state, k.grid, k.outside, ArrayOf(values)), expected, 1e-3)
            << axes << " axes";
    }
}

TEST_F(Keys, IntegersTruncateEachLevelUpToFourAxesAndRoundFromFive)
{
    struct Case
    {
        std::vector<float> fractions;
        std::vector<int32_t> values; // the rest of the corners repeat these
        int32_t blended;
    };
    // The last two cases bracket the rounding: 0.9 + 0.5 = 1.4 gives 1, while 0.4 + 0.5 = 0.9
    // gives 0.
    for (const Case& c : {
             Case{{0.5f}, {0, 3}, 1},
             Case{{0.5f}, {0, -3}, -1}, // toward zero
             // Along axis 0, 0.5 and 1.5 truncate to 0 and 1 before axis 1
             // blends them: 0, where the whole sum 1.4995 would give 1.
             Case{{0.5f, 0.999f}, {0, 1, 1, 2}, 0},
             Case{{0.5f, 0.999f, 0.5f, 0.5f}, {0, 1, 1, 2}, 0},
             // From five axes the weighted sum is rounded once: 1.4995 + 0.5 gives 1.
             Case{{0.5f, 0.999f, 0.5f, 0.5f, 0.5f}, {0, 1, 1, 2}, 1},
             Case{{0.9f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 1}, 1},
             Case{{0.4f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 1}, 0},
         })
    {
        Keyed k = Unit(c.fractions);
        std::vector<int32_t> values(1u << c.fractions.size());
        // Repeating the values makes the further axes blend equal numbers, so they change the
        // method used but not the exact sum. This needs a power of two as the length of the list,
        // or the axes would mix.
        for (uint32_t i = 0; i < values.size(); ++i)
            values[i] = c.values[i % c.values.size()];
        EXPECT_EQ(KeyGrid::InterpolateInt(k.state, k.grid, k.outside, ArrayOf(values)), c.blended)
            << c.fractions.size() << " axes";
    }
}

TEST_F(Keys, PointsAreWrittenAtTheirStrideAndNowhereElse)
{
    constexpr float kUntouched = -7.0f;
    const std::vector<float> lower{1, 2, 3, 4, 5, 6};
    const std::vector<float> upper{11, 12, 13, 14, 15, 16};
    for (const float t : {0.0f, 0.25f})
    {
        Keyed k = Unit({t});
        // One array for each corner, holding three points as x, y pairs.
        Ref<KeyGrid::PointArrays> points = KeyGrid::PointArrays::New(2);
        (*points)[0] = ArrayOf(lower);
        (*points)[1] = ArrayOf(upper);
        Ref<Floats> destination = ArrayOf(std::vector<float>(17, kUntouched));
        // Offset 3 and stride 5 put the points at 3 and 4, 8 and 9, 13 and 14. The two elements
        // after the last point must stay untouched as well.
        KeyGrid::InterpolatePoints(k.state, k.grid, k.outside, 3, points, destination, 3, 5);
        for (uint32_t i = 0; i < destination->Length(); ++i)
        {
            // Wraps around to a huge number for i below 3. It is used as an index only where
            // written holds, which excludes those elements.
            const uint32_t m = (i - 3) / 5;
            const bool written = i >= 3 && (i - 3) % 5 < 2;
            const float expected =
                written ? lower[2 * m + (i - 3) % 5] * (1 - t) + upper[2 * m + (i - 3) % 5] * t : kUntouched;
            EXPECT_FLOAT_EQ((*destination)[i], expected) << "t " << t << " at " << i;
        }
        // A destination too short for the last point raises before anything is written.
        Ref<Floats> shorter = ArrayOf(std::vector<float>(14, kUntouched));
        // Fourteen elements end at index 13, one short of the last y. The first point would have
        // fitted, so its untouched slot shows that the length is checked before the copying
        // starts.
        EXPECT_EQ(
            Raised([&] { KeyGrid::InterpolatePoints(k.state, k.grid, k.outside, 3, points, shorter, 3, 5); })
                .rfind("System.IndexOutOfRangeException", 0),
            0u);
        EXPECT_EQ((*shorter)[3], kUntouched);
    }
}

TEST_F(Keys, SevenBlendingAxesLogAndRaiseWithoutWritingPastTheTable)
{
    Keyed k = Unit(std::vector<float>(7, 0.5f));
    // Marks the whole table, so that entries the failing call wrote can be told from those it left
    // alone.
    for (uint32_t i = 0; i < PuppetState::kCornerTableLength; ++i)
        (*k.state->GetCornerTable())[i] = -5;
    (*k.state->GetFractionList())[0] = 42.0f;
    m_Log.clear();
    const std::string raised = Raised(
        [&]
        { KeyGrid::InterpolateFloat(k.state, k.grid, k.outside, ArrayOf(std::vector<float>(128, 1.0f))); });
    EXPECT_EQ(raised.rfind("System.IndexOutOfRangeException", 0), 0u) << raised;
    // Seven blending axes need 2^7 = 128 corners. The log gets a frame line, the number needed,
    // the advice and the frame line again, all before the error is raised.
    ASSERT_EQ(m_Log.size(), 4u);
    EXPECT_EQ(m_Log[0].message, kTooManyCornersLine);
    EXPECT_NE(m_Log[1].message.find("128"), std::string::npos) << m_Log[1].message;
    EXPECT_EQ(m_Log[2].message, kTooManyCornersAdvice);
    EXPECT_EQ(m_Log[3].message, kTooManyCornersLine);
    for (uint32_t i = 0; i < KeyGrid::kMaxCorners; ++i)
        EXPECT_EQ((*k.state->GetCornerTable())[i], 0) << i;
    // The failing call zeroes the table up to kMaxCorners and stops there; this entry is the first
    // beyond it, and the fraction list is not reached at all.
    EXPECT_EQ((*k.state->GetCornerTable())[KeyGrid::kMaxCorners], -5);
    EXPECT_EQ((*k.state->GetFractionList())[0], 42.0f);
    // Six still fit.
    Keyed six = Unit(std::vector<float>(6, 0.5f));
    // All 64 corners hold 2, and the weights sum to one, so the result is 2 if no corner is lost
    // or counted twice.
    EXPECT_FLOAT_EQ(
        KeyGrid::InterpolateFloat(six.state, six.grid, six.outside, ArrayOf(std::vector<float>(64, 2.0f))),
        2.0f);
}

TEST_F(Keys, ChangesAreSeenThroughTheCachedParameterIndex)
{
    Keyed k({{0, 1}, {0, 1}}, {0.5f, 0.5f});
    k.state->dirty = false;
    k.state->ClearParamChanges();
    // No evaluation has run yet, so this has to work before LocateKeys has stored a parameter
    // index.
    EXPECT_FALSE(k.grid->NeedsUpdate(k.state));
    k.state->SetParamFloat(1, 0.75f);
    k.state->DetectParamChanges();
    EXPECT_TRUE(k.grid->NeedsUpdate(k.state));
    k.state->ClearParamChanges();
    // The changes were just cleared, so the dirty flag alone must ask for the update.
    k.state->dirty = true;
    EXPECT_TRUE(k.grid->NeedsUpdate(k.state));
    // The index found by an evaluation is kept for the state's initialisation stamp only.
    k.grid->LocateKeys(k.state, k.outside);
    // The stored index counts only together with the stamp it was found under. With any other
    // stamp the axis reports kNotResolved, so an index from before a new initialisation is not
    // used.
    EXPECT_EQ(k.Axis(1).GetCachedParameterIndex(k.state->get_InitCount()), 1);
    EXPECT_EQ(k.Axis(1).GetCachedParameterIndex(k.state->get_InitCount() + 1), KeyAxis::kNotResolved);
}
} // namespace
