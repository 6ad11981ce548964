/*
 * Drives the MetalContext singleton through attaching, descriptor lookup, the current command
 * buffer and the frame counters. The context asks the shell for its command queue, and the fixture
 * answers with whatever s_Queue points at, so a test can take the queue away by clearing that
 * pointer. The context outlives each test, so TearDown has to detach it.
 */
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

namespace
{
// Read by the shell callback, which captures nothing; m_Queue holds the reference.
mtl::CommandQueue* s_Queue = nullptr;

class MetalContextTest : public MetalFixture
{
protected:
    void SetUp() override
    {
        MetalFixture::SetUp();
        m_Queue = Adopt(m_Device->NewCommandQueue());
        s_Queue = m_Queue.Get();
        MetalShellCalls calls;
        calls.mainDisplayCommandQueue = [] { return s_Queue; };
        SetMetalShellCalls(calls);
    }
    void TearDown() override
    {
        // The context gives back its device and the queue is released before the base teardown
        // counts the objects left.
        MetalContext::Get().Detach();
        SetMetalShellCalls({});
        s_Queue = nullptr;
        m_Queue = {};
        MetalFixture::TearDown();
    }
    mtl::Ref<mtl::CommandQueue> m_Queue;
};

TEST_F(MetalContextTest, AttachKeepsTheDeviceAndFindsEveryDescriptorClass)
{
    auto bundle = Adopt(new mtl::Bundle);
    MetalContext& context = MetalContext::Get();
    context.Attach(m_Device.Get(), bundle.Get());
    EXPECT_EQ(context.Device(), m_Device.Get());
    // One reference is the fixture's and one was taken by Attach; Detach returns it, hence 1
    // below.
    EXPECT_EQ(m_Device->RetainCount(), 2);
    for (int i = 0; i < static_cast<int>(MetalDescriptorClass::kCount); ++i)
        EXPECT_NE(context.Class(static_cast<MetalDescriptorClass>(i)), nullptr) << i;
    EXPECT_STREQ(context.Class(MetalDescriptorClass::kTexture)->name, "MTLTextureDescriptor");
    auto sampler = context.MakeDescriptor<mtl::SamplerDescriptor>(MetalDescriptorClass::kSampler);
    EXPECT_EQ(sampler->maxAnisotropy, 1u);
    context.Detach();
    EXPECT_EQ(m_Device->RetainCount(), 1);
    // Without a bundle every class stays null and so does what is made of it.
    context.Attach(m_Device.Get(), nullptr);
    EXPECT_FALSE(context.MakeDescriptor<mtl::SamplerDescriptor>(MetalDescriptorClass::kSampler));
}

TEST_F(MetalContextTest, CommandBufferIsMadeOnceFromTheShellsQueueUntilTakenThreaded)
{
    MetalContext& context = MetalContext::Get();
    EXPECT_EQ(GetCurrentMetalCommandBuffer(), nullptr);
    mtl::CommandBuffer* first = context.EnsureCommandBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(context.EnsureCommandBuffer(), first);
    EXPECT_EQ(GetCurrentMetalCommandBuffer(), first);
    // Taking hands the buffer to the caller and leaves the context without one, so the last check
    // below needs a queue again.
    mtl::Ref<mtl::CommandBuffer> taken = context.TakeCommandBuffer();
    EXPECT_EQ(GetCurrentMetalCommandBuffer(), nullptr);
    // The completion handler, on the GPU thread, moves the last completed frame.
    const uint32_t frame = context.NextFrame();
    EXPECT_EQ(context.FrameCounter(), frame);
    // Metal wants handlers added before the commit. The wait then makes sure that the frame number
    // is stored when it is read.
    taken->AddCompletedHandler([frame](mtl::CommandBuffer*)
                               { MetalContext::Get().SetLastCompletedFrame(frame); });
    taken->Commit();
    taken->WaitUntilCompleted();
    EXPECT_EQ(context.LastCompletedFrame(), frame);
    s_Queue = nullptr;
    EXPECT_EQ(context.EnsureCommandBuffer(), nullptr);
}
} // namespace
