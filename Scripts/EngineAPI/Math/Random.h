#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The scripts' random numbers: one process-wide generator the engine keeps,
// seeded from the clock at launch; the same seed repeats the same draws.
namespace OrvelEngine
{
class Random : public calvex::MObject
{
    CALVEX_CLASS(Random, calvex::MObject);
    static void set_seed(int32_t seed);
    // Between min and max, both included.
    static float Range(float min, float max);
    // From min (included) toward max (excluded); min == max gives min and draws nothing.
    static int32_t Range(int32_t min, int32_t max);
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};
} // namespace OrvelEngine
