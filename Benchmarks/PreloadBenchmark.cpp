// Stopping the preload thread, as the quit frame does: the thread has just
// performed one operation and waits for more; the stop integrates it (unless the
// frame already did), wakes the thread with the quit flag and joins it. Only the
// stop is timed.
#include "Runtime/Loading/PreloadManager.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
class EmptyOperation : public PreloadManagerOperation
{
public:
    EmptyOperation() { SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr); }
    void Perform() override {}
};

void BM_StopPreloadThread(benchmark::State& state)
{
    PreloadManager manager;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* operation = new EmptyOperation();
        manager.AddToQueue(operation);
        manager.UpdatePreloading(); // starts the thread, and integrates when the thread was quick
        while (operation->GetState() == PreloadManagerOperation::kQueued)
            std::this_thread::yield();
        state.ResumeTiming();
        manager.StopThread();
        state.PauseTiming();
        operation->Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopPreloadThread)->Unit(benchmark::kMillisecond);
} // namespace
