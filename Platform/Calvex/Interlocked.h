#pragma once

#include <atomic>
#include <cstdint>

namespace calvex
{
// System.Threading.Interlocked.Increment: adds one to the location as one atomic step (wrapping past the
// largest value) and returns the new value.
inline int32_t InterlockedIncrement(int32_t& location) noexcept
{
    const auto old = static_cast<uint32_t>(std::atomic_ref<int32_t>(location).fetch_add(1));
    return static_cast<int32_t>(old + 1u);
}
} // namespace calvex
