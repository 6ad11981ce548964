#pragma once

#include "Platform/Calvex/Metadata.h"

#include <cstdint>

namespace calvex
{
// System.Environment, as far as scripts ask it: the millisecond tick count of
// the runtime's clock (ClockSeconds), wrapping around at the int range as
// the class library's does. In a deterministic run it counts virtual time,
// so a generator seeded from it repeats its numbers.
class Environment final
{
public:
    static int32_t get_TickCount();
};

void RegisterEnvironment(Image& image, const ClassInfo* object);
} // namespace calvex
