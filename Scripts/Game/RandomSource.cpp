/*
 * Draws hold no state here: they go straight to the engine's static generator, and the stored seed
 * is a record that no draw reads, so other users' draws in between change the sequence.
 */
#include "Scripts/Game/RandomSource.h"

#include "Scripts/EngineAPI/Math/Random.h"

namespace TouchGame
{
void RandomSource::Reflect(calvex::ClassBuilder<RandomSource>& r)
{
    r.Field("seed", &RandomSource::seed, calvex::FA::Private);
    r.Method("Next", &RandomSource::Next);
    r.Method("Range", &RandomSource::Range);
    r.Method("Between", &RandomSource::Between);
}

void RandomSource::Ctor(int32_t sourceSeed)
{
    OrvelEngine::Random::set_seed(sourceSeed);
    seed = sourceSeed;
}

int32_t RandomSource::Next()
{
    return OrvelEngine::Random::Range(0, 10000);
}

int32_t RandomSource::Range(int32_t min, int32_t max)
{
    return OrvelEngine::Random::Range(min, max);
}
} // namespace TouchGame
