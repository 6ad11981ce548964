#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

namespace TouchGame
{
// Integers drawn from the engine's one random generator. Constructing a source with a seed reseeds that
// generator for every user of it: two sources of one seed share one sequence, they do not repeat it.
class RandomSource : public calvex::MObject
{
    CALVEX_CLASS(RandomSource, calvex::MObject);

public:
    int32_t seed;

    void Ctor() {}
    void Ctor(int32_t sourceSeed);

    // 0 to 9999.
    int32_t Next();
    // From min (included) to max (excluded); Between is the same draw.
    int32_t Range(int32_t min, int32_t max);
    int32_t Between(int32_t min, int32_t max) { return Range(min, max); }
};
} // namespace TouchGame
