#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include <cstdlib>

// The kit tests' callbacks: an allocator counting its live blocks, a
// dispatcher running each task at once on the caller's thread, and a
// completion task that does nothing.
namespace pkit::test
{
struct CountingAllocator : AllocatorCallback
{
    int live = 0;
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* pointer) override
    {
        --live;
        std::free(pointer);
    }
};

struct InlineDispatcher : CpuDispatcher
{
    void submitTask(BaseTask& task) override
    {
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
};

struct Completion : LightCpuTask
{
    void run() override {}
    const char* getName() const override { return "completion"; }
};
} // namespace pkit::test
