#include "Platform/ElapsedTime.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<ElapsedTimeSource> s_Source{nullptr};

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace

double GetElapsedSeconds()
{
    if (ElapsedTimeSource source = s_Source.load(std::memory_order_acquire))
        return source();
    static const double start = MonotonicSeconds();
    return MonotonicSeconds() - start;
}

void SetElapsedTimeSource(ElapsedTimeSource source)
{
    s_Source.store(source, std::memory_order_release);
}
