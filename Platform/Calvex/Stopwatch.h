#pragma once

#include "Platform/Calvex/DateTime.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"

#include <cstdint>

namespace calvex
{
// System.Diagnostics.Stopwatch over the runtime's clock (ClockSeconds), so a
// deterministic run measures its virtual time. Ticks are 100 nanoseconds
// (Frequency 10,000,000), the same as a TimeSpan's.
class Stopwatch final : public MObject
{
public:
    explicit Stopwatch(NoInit tag) noexcept : MObject(tag) {}

    static constexpr int64_t kFrequency = 10000000;

    static Ref<Stopwatch> New();
    static Ref<Stopwatch> StartNew();
    // The clock's current tick count.
    static int64_t GetTimestamp();

    // Start and Stop of a watch already in that state do nothing.
    void Start();
    void Stop();
    void Reset();
    void Restart();

    bool get_IsRunning() const { return _isRunning; }
    int64_t get_ElapsedTicks() const;
    int64_t get_ElapsedMilliseconds() const { return get_ElapsedTicks() / 10000; }
    TimeSpan get_Elapsed() const { return TimeSpan{get_ElapsedTicks()}; }

    int64_t _elapsed;
    int64_t _started;
    bool _isRunning;
};

void RegisterStopwatch(Image& image, const ClassInfo* object);
} // namespace calvex
