#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Tests/Runtime/Graphics/DeviceSupport/GraphicsCapsReset.h"

#include <gtest/gtest.h>

namespace
{
StackAllocator* MainThreadTemporaries()
{
    TLSAllocator<StackAllocator>* front = GetMemoryManager().GetThreadTempAllocator();
    return front ? front->GetThreadAllocator() : nullptr;
}

// Code under test that overflows the main thread's temporary block grows it
// at the next maintenance point, in whichever test comes next. Each test gets
// the block start-up made, so no test sees the size an earlier one left.
class MainThreadTemporaryBlockReset : public testing::EmptyTestEventListener
{
public:
    explicit MainThreadTemporaryBlockReset(size_t startSize) : m_StartSize(startSize) {}

    void OnTestEnd(const testing::TestInfo&) override
    {
        StackAllocator* stack = MainThreadTemporaries();
        if (stack == nullptr || stack->GetAllocationCount() != 0)
            return;
        if (stack->GetOverflowPeakBytes() != 0)
            stack->FrameMaintenance(false);
        if (stack->GetStackBlockSize() != m_StartSize)
            stack->ResizeBlock(m_StartSize);
    }

private:
    size_t m_StartSize;
};

// A suite that starts a real device detects its context into the
// process-wide capabilities. Each suite starts from the defaults, as in a
// process of its own, whatever suite ran before it.
class GraphicsCapsReset : public testing::EmptyTestEventListener
{
public:
    void OnTestSuiteStart(const testing::TestSuite&) override { ResetGraphicsCapsToDefaults(); }
};

// A message logged once is keyed by its text and object's instance ID, and
// fresh registries hand out the same IDs again: each test may log its own
// once-messages, whatever an earlier test logged.
class LogOnceReset : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override { ClearLogStringOnceMessages(); }
};
} // namespace

// The test program starts the engine's memory layer on the main thread and
// installs the start-up lists like the player does, so every test runs with
// the labelled allocators in place and may start the engine.
int main(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    testing::InitGoogleTest(&argc, argv);
    if (StackAllocator* stack = MainThreadTemporaries())
        testing::UnitTest::GetInstance()->listeners().Append(
            new MainThreadTemporaryBlockReset(stack->GetStackBlockSize()));
    testing::UnitTest::GetInstance()->listeners().Append(new GraphicsCapsReset());
    testing::UnitTest::GetInstance()->listeners().Append(new LogOnceReset());
    int result = RUN_ALL_TESTS();
    CleanupMemory();
    return result;
}
