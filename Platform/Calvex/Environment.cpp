/*
 * Serves the tick count from the runtime's clock and declares the class through which scripts read
 * it.
 */
#include "Platform/Calvex/Environment.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Runtime.h"

#include <cmath>

namespace calvex
{
ClassInfo* DeclareClass(Image& image, std::string_view nameSpace, std::string_view name,
                        const ClassInfo* declaring, uint32_t flags);

int32_t Environment::get_TickCount()
{
    // A count of 2147483648 ms comes out as -2147483648; casting the double straight to int32_t
    // would be undefined there.
    const double milliseconds = std::floor(ClockSeconds() * 1000.0);
    // Whole milliseconds modulo 2^32, read as a signed count.
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(milliseconds))));
}

void RegisterEnvironment(Image& image, const ClassInfo* object)
{
    // Abstract and sealed together are how metadata marks a static class.
    ClassInfo* klass =
        DeclareClass(image, "System", "Environment", nullptr, TA::Public | TA::Abstract | TA::Sealed);
    klass->parent = object;
    klass->byValue = TypeInfo{kTypeClass, klass};
    ClassBuilder<Environment> r(*klass);
    r.Property("TickCount", &Environment::get_TickCount);
    CompleteClass(*klass, object);
}
} // namespace calvex
