/*
 * Forwards seeding and draws to the engine's generator through internal calls, with the integer
 * Range and RandomRangeInt sharing one slot and so one sequence.
 */
#include "Scripts/EngineAPI/Math/Random.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(int32_t)> s_SetSeed{"OrvelEngine.Random::set_seed(System.Int32)"};
InternalCall<float(float, float)> s_Range{"OrvelEngine.Random::Range(System.Single,System.Single)"};
InternalCall<int32_t(int32_t, int32_t)> s_RandomRangeInt{
    "OrvelEngine.Random::RandomRangeInt(System.Int32,System.Int32)"};
} // namespace

void Random::Reflect(calvex::ClassBuilder<Random>& r)
{
    r.Method("set_seed", &Random::set_seed, Public | Static);
    r.Method("RandomRangeInt", &Random::RandomRangeInt, Public | Static);
}

void Random::set_seed(int32_t seed)
{
    s_SetSeed(seed);
}
float Random::Range(float min, float max)
{
    return s_Range(min, max);
}
// The argument types choose the overload: Range(0, 1) with ints can only give 0, while the float
// version can reach 1.
int32_t Random::Range(int32_t min, int32_t max)
{
    return s_RandomRangeInt(min, max);
}
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return s_RandomRangeInt(min, max);
}
} // namespace OrvelEngine
