#include "Runtime/Core/Utilities/ScriptingRandom.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <algorithm>
#include <bit>

namespace
{
// The float nearest 1/8388607, so that 23 set bits give exactly 1.
constexpr float kUnitScale = std::bit_cast<float>(0x34000001u);

void SetSeed(int32_t seed)
{
    GetScriptingRandom().Seed(static_cast<uint32_t>(seed));
}

// Both ends inclusive: f = 0 gives max, f = 1 gives min. The blend's rounding
// can step past an end (f * 3 + (1 - f) * 3 is 3.00000024 for one draw in
// twelve), so the result is held inside the range; every draw inside is as blended.
float Range(float min, float max)
{
    const float f = static_cast<float>(GetScriptingRandom().Next() & 0x7FFFFFu) * kUnitScale;
    return std::clamp(f * min + (1.0f - f) * max, std::min(min, max), std::max(min, max));
}

// From min toward max, max excluded; min == max draws nothing.
int32_t RandomRangeInt(int32_t min, int32_t max)
{
    const uint32_t from = static_cast<uint32_t>(min);
    const uint32_t to = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int32_t>(from + GetScriptingRandom().Next() % (to - from));
    if (min > max)
        return static_cast<int32_t>(from - GetScriptingRandom().Next() % (from - to));
    return min;
}
} // namespace

void RegisterRandomBindings()
{
    RegisterBinding("OrvelEngine.Random::set_seed", &SetSeed);
    RegisterBinding("OrvelEngine.Random::Range", &Range);
    RegisterBinding("OrvelEngine.Random::RandomRangeInt", &RandomRangeInt);
}
