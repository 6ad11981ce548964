/*
 * Measures time as differences between readings of ClockSeconds, and registers the class and its
 * members with the runtime. Finished runs add up in _elapsed, while _started marks the beginning
 * of the current run and counts only while _isRunning is set.
 */
#include "Platform/Calvex/Stopwatch.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

#include <cmath>

namespace calvex
{
ClassInfo* DeclareClass(Image& image, std::string_view nameSpace, std::string_view name,
                        const ClassInfo* declaring, uint32_t flags);

namespace
{
MObject* ConstructStopwatch(void* memory)
{
    return ::new (memory) Stopwatch(NoInit{});
}
} // namespace

Ref<Stopwatch> Stopwatch::New()
{
    Ref<Stopwatch> watch(static_cast<Stopwatch*>(Heap::NewObject(ClassOf<Stopwatch>())));
    if (watch.IsNull())
        RaiseOutOfMemory();
    return watch;
}

Ref<Stopwatch> Stopwatch::StartNew()
{
    Ref<Stopwatch> watch = New();
    watch->Start();
    return watch;
}

int64_t Stopwatch::GetTimestamp()
{
    // 1.25 seconds become 12,500,000 ticks. Rounding to nearest keeps a product that lands just
    // below a whole tick from losing it.
    return std::llround(ClockSeconds() * static_cast<double>(kFrequency));
}

void Stopwatch::Start()
{
    // Moving _started on a running watch would drop the time since it was started.
    if (_isRunning)
        return;
    _started = GetTimestamp();
    _isRunning = true;
}

void Stopwatch::Stop()
{
    if (!_isRunning)
        return;
    // Adds to earlier runs, so runs of 300 and 200 ticks with a pause between them give 500.
    _elapsed += GetTimestamp() - _started;
    _isRunning = false;
}

// Also stops the watch. _started may keep its old value, because Start sets it again before it is
// next read.
void Stopwatch::Reset()
{
    _elapsed = 0;
    _isRunning = false;
}

void Stopwatch::Restart()
{
    _elapsed = 0;
    _started = GetTimestamp();
    _isRunning = true;
}

int64_t Stopwatch::get_ElapsedTicks() const
{
    // The open run is added without being stored, so reading neither stops nor changes the watch.
    return _isRunning ? _elapsed + (GetTimestamp() - _started) : _elapsed;
}

void RegisterStopwatch(Image& image, const ClassInfo* object)
{
    ClassInfo* klass = DeclareClass(image, "System.Diagnostics", "Stopwatch", nullptr, TA::Public);
    klass->parent = object;
    klass->byValue = TypeInfo{kTypeClass, klass};
    TypeSlot<Stopwatch>::klass = klass;
    klass->construct = &ConstructStopwatch;
    klass->instanceSize = sizeof(Stopwatch);
    ClassBuilder<Stopwatch> r(*klass);
    r.Field("elapsed", &Stopwatch::_elapsed, FA::Private);
    r.Field("started", &Stopwatch::_started, FA::Private);
    r.Field("is_running", &Stopwatch::_isRunning, FA::Private);
    r.Method("StartNew", &Stopwatch::StartNew);
    r.Method("GetTimestamp", &Stopwatch::GetTimestamp);
    r.Method("Start", &Stopwatch::Start);
    r.Method("Stop", &Stopwatch::Stop);
    r.Method("Reset", &Stopwatch::Reset);
    r.Method("Restart", &Stopwatch::Restart);
    r.Property("IsRunning", &Stopwatch::get_IsRunning);
    r.Property("ElapsedTicks", &Stopwatch::get_ElapsedTicks);
    r.Property("ElapsedMilliseconds", &Stopwatch::get_ElapsedMilliseconds);
    r.Property("Elapsed", &Stopwatch::get_Elapsed);
    CompleteClass(*klass, object);
}
} // namespace calvex
