/*
 * Checks the parameter table of PuppetState on its own, without a model file. Parameters live in
 * parallel arrays sharing one index: value, last value, minimum, maximum, identifier and changed
 * flag. Adding fills the next slot, setting clamps, and saving and loading copy values to and from
 * a separate array. Change detection compares values with those of the previous detection, so the
 * order of load, detect and clear matters.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace Puppet;
using Parameters = CharacterModelFixture;

calvex::Ref<ParameterId> Id(const std::string& name)
{
    return ParameterId::Get("ParamTest" + name);
}

TEST_F(Parameters, AnUnknownIdentifierIsAddedAtZeroWithTheWideRange)
{
    calvex::Ref<PuppetState> state = calvex::New<PuppetState>();
    // A lookup is not a pure read: a missing identifier is added, and the new entry counts as
    // changed at once.
    const int32_t index = state->GetParamIndex(Id("Unknown"));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(state->GetParamIndex(Id("Unknown")), 0);
    EXPECT_EQ(state->paramCount, 1);
    EXPECT_EQ(state->GetParamFloat(index), 0.0f);
    EXPECT_EQ(state->GetParamMin(index), -1000000.0f);
    EXPECT_EQ(state->GetParamMax(index), 1000000.0f);
    EXPECT_TRUE(state->IsParamChanged(index));
    state->SetParamFloat(index, 5000000.0f);
    EXPECT_EQ(state->GetParamFloat(index), 1000000.0f);
    // Unused slots below the capacity read 0; at the capacity the arrays end.
    EXPECT_EQ(state->GetParamFloat(31), 0.0f);
    // Bounds follow the capacity of 32, not the count of 1: index 31 reads an unused slot and
    // index 32 raises.
    EXPECT_EQ(Raised([&] { state->GetParamFloat(32); }).rfind("System.IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(Raised([&] { state->SetParamFloat(-1, 0.0f); }).rfind("System.IndexOutOfRangeException", 0),
              0u);
}

TEST_F(Parameters, SettingSanitisesNaNAndClampsMinimumFirst)
{
    struct Case
    {
        float minimum, maximum, value, stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN becomes 0 before clamping, so the range [2, 3] stores 2 and [-3, -2] stores -2. The
    // minimum is applied first and the maximum last: with 5 and 1, a value of 0 is raised to 5 and
    // then cut to 1.
    for (const Case& c :
         {Case{-1, 1, nan, 0}, Case{2, 3, nan, 2}, Case{-3, -2, nan, -2}, Case{0, 1, 0.25f, 0.25f},
          Case{0, 1, -4, 0}, Case{0, 1, inf, 1}, Case{0, 1, -inf, 0}, Case{5, 1, 0, 1},
          Case{5, 1, 9, 1}}) // a minimum above the maximum gives the maximum
    {
        calvex::Ref<PuppetState> state = calvex::New<PuppetState>();
        const int32_t index = state->AddParam(Id("Clamp"), 0.5f, c.minimum, c.maximum);
        state->SetParamFloat(index, c.value);
        EXPECT_EQ(state->GetParamFloat(index), c.stored) << c.minimum << " " << c.maximum << " " << c.value;
    }
    // The value a parameter is added with stays as given until the first set.
    calvex::Ref<PuppetState> state = calvex::New<PuppetState>();
    const int32_t index = state->AddParam(Id("Default"), 5.0f, 0.0f, 1.0f);
    EXPECT_EQ(state->GetParamFloat(index), 5.0f);
    // Writing the value back unchanged still clamps it: the 5 given at creation becomes 1.
    state->SetParamFloat(index, state->GetParamFloat(index));
    EXPECT_EQ(state->GetParamFloat(index), 1.0f);
}

TEST_F(Parameters, GrowthDoublesEveryArrayButTheSavedValuesUntilTheNextSave)
{
    calvex::Ref<PuppetState> state = calvex::New<PuppetState>();
    for (int32_t i = 0; i < 32; ++i)
        state->AddParam(Id("Grow" + std::to_string(i)), static_cast<float>(i), -100.0f, 100.0f + i);
    // Adding marks each parameter as changed. The flags are cleared here so that the check after
    // the growth can tell copied flags from freshly set ones.
    state->ClearParamChanges();
    state->SaveParam();
    EXPECT_EQ(state->GetParamCapacity(), 32);
    // The first 32 entries fill the initial capacity, so this one, at index 32, forces the arrays
    // to double to 64.
    EXPECT_EQ(state->AddParam(Id("Grow32"), 32.0f, 0.0f, 64.0f), 32);
    EXPECT_EQ(state->GetParamCapacity(), 64);
    for (const auto& array : {state->lastValues, state->minimums, state->maximums})
        EXPECT_EQ(array->GetLength(), 64);
    EXPECT_EQ(state->paramIds->GetLength(), 64);
    EXPECT_EQ(state->changed->GetLength(), 64);
    EXPECT_EQ(state->savedValues->GetLength(), 32);
    for (int32_t i = 0; i < 32; ++i)
    {
        EXPECT_EQ(state->GetParamFloat(i), static_cast<float>(i));
        EXPECT_EQ(state->GetParamMax(i), 100.0f + i);
        EXPECT_FALSE(state->IsParamChanged(i)) << i;
    }
    EXPECT_TRUE(state->IsParamChanged(32));
    // A load before the next save restores the 32 saved values only.
    for (int32_t i = 0; i < 33; ++i)
        state->SetParamFloat(i, -7.0f);
    // Entry 31 had -7 stored, which its range allows, and gets 31 back. Entry 32 has no saved
    // slot, so the load must stop at the shorter array's end.
    state->LoadParam();
    EXPECT_EQ(state->GetParamFloat(31), 31.0f);
    EXPECT_EQ(state->GetParamFloat(32), 0.0f); // clamped into [0, 64] by the set, not restored
    state->SaveParam();
    EXPECT_EQ(state->savedValues->GetLength(), 64);
}

TEST_F(Parameters, LoadingNeitherClampsNorTouchesTheFlagsTheUpdateNotices)
{
    calvex::Ref<PuppetState> state = calvex::New<PuppetState>();
    const int32_t index = state->AddParam(Id("Load"), 0.5f, 0.0f, 1.0f);
    // Detection records 0.5 as the last value, and the clear then removes the flag set by adding.
    // Without both steps the later checks could not show that loading leaves them alone.
    state->DetectParamChanges();
    state->ClearParamChanges();
    (*state->savedValues)[0] = 3.0f;
    state->LoadParam();
    EXPECT_EQ(state->GetParamFloat(index), 3.0f);
    EXPECT_FALSE(state->IsParamChanged(index));
    EXPECT_EQ((*state->lastValues)[0], 0.5f);
    // The loaded 3 differs from the recorded 0.5, so the flag is set now and 3 becomes the new
    // last value. The next detection then finds no difference.
    state->DetectParamChanges();
    EXPECT_TRUE(state->IsParamChanged(index));
    EXPECT_EQ((*state->lastValues)[0], 3.0f);
    state->ClearParamChanges();
    state->DetectParamChanges();
    EXPECT_FALSE(state->IsParamChanged(index)) << "unchanged since the last update";
}

TEST_F(Parameters, DuplicateIdentifiersMakeTwoEntriesOfWhichLookupsReachTheFirst)
{
    calvex::Ref<PuppetState> state = calvex::New<PuppetState>();
    EXPECT_EQ(state->AddParam(Id("Twice"), 0.0f, 0.0f, 1.0f), 0);
    EXPECT_EQ(state->AddParam(Id("Twice"), 0.0f, 0.0f, 10.0f), 1);
    EXPECT_EQ(state->GetParamIndex(Id("Twice")), 0);
    // The lookup gives entry 0, whose maximum is 1, so 5 is stored as 1. The second entry, with
    // its maximum of 10, can be reached by index only.
    state->SetParamFloat(state->GetParamIndex(Id("Twice")), 5.0f);
    EXPECT_EQ(state->GetParamFloat(0), 1.0f);
    EXPECT_EQ(state->GetParamFloat(1), 0.0f);
    EXPECT_EQ(state->paramCount, 2);
    state->ClearParams();
    EXPECT_EQ(state->paramCount, 0);
    EXPECT_EQ(state->GetParamCapacity(), 32);
    // Clearing drops the count but keeps the arrays. The identifier is no longer found, so this
    // lookup adds it again at index 0 with the wide range instead of its old maximum of 1.
    EXPECT_EQ(state->GetParamIndex(Id("Twice")), 0);
    EXPECT_EQ(state->GetParamMax(0), 1000000.0f);
}
} // namespace
