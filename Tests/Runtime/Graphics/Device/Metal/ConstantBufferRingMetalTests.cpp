/*
 * Tests the ring that hands out constant memory for draws. A draw begins a block, reserves an area
 * for a stage, finishes the reservation, writes and binds the values, and then carries them
 * forward as the start of the next draw's block. The ring shares the frame counter and the last
 * completed frame with the MetalContext singleton, which decide whether a buffer can be used
 * again. Tests therefore set the completed frame themselves, or hold the queue so that nothing
 * completes.
 */
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Runtime/Graphics/Device/Metal/ConstantBufferRingMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using Ring = ConstantBufferRingMetal;

class ConstantBufferRingMetalTest : public MetalFixture
{
protected:
    // The GPU completed every frame up to this one.
    void CompleteUpTo(uint32_t frame) { MetalContext::Get().SetLastCompletedFrame(frame); }
};

TEST_F(ConstantBufferRingMetalTest, StageAreasAreAlignedAndBlocksMoveOnWhenTheyDoNotFit)
{
    struct Case
    {
        const char* name;
        size_t base;   // where the block starts
        size_t cursor; // bytes the draw reserved
        bool movesOnCarry;
    };
    // Worked out for a buffer of 0x80000 bytes: 0x7FD00 + 0x200 = 0x7FF00, and another 0x200 would
    // end at 0x80100, so the block moves. From 0x7FC00 the carried block ends at 0x80000 exactly
    // and stays.
    const Case cases[] = {
        {"carried block ends 256 bytes past the end", 0x7FD00, 0x200, true},
        {"carried block ends exactly at the end", 0x7FC00, 0x200, false},
        {"small block at the start", 0, 0x100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompleteUpTo(MetalContext::Get().FrameCounter());
        Ring ring(*m_Device.Get(), MetalContext::Get());
        if (c.base != 0)
        {
            // Uses up the first bytes of the buffer with a block of that size, so that the block
            // under test starts at the wanted base.
            ASSERT_TRUE(ring.ReserveStageConstants(1, c.base));
            ring.FinishConstantReservation();
            ring.BeginConstantBlock();
        }
        ASSERT_EQ(ring.BlockBase(), c.base);
        // One byte still takes a full 256-byte area, so stage 2 gets the rest. For a cursor of
        // 0x200 that is 256 bytes, for 0x100 it is none.
        ASSERT_TRUE(ring.ReserveStageConstants(1, 1));
        ASSERT_TRUE(ring.ReserveStageConstants(2, c.cursor - 256));
        ring.FinishConstantReservation();
        EXPECT_EQ(ring.Cursor(), c.cursor);
        EXPECT_EQ(ring.StageConstantsPointer(2) - ring.StageConstantsPointer(1), 256);
        ring.StageConstantsPointer(1)[0] = 0x42;
        const mtl::Buffer* before = ring.CurrentBuffer();
        ring.CarryConstantsForward();
        EXPECT_EQ(ring.CurrentBuffer() != before, c.movesOnCarry);
        // A moved block starts at 0 in another buffer. One that stays starts right after the old
        // block, for instance at 0x7FC00 + 0x200 = 0x7FE00.
        EXPECT_EQ(ring.BlockBase(), c.movesOnCarry ? 0 : c.base + c.cursor);
        // The next draw starts from the same values.
        EXPECT_EQ(ring.StageConstantsPointer(1)[0], 0x42);
    }
}

TEST_F(ConstantBufferRingMetalTest, ABlockLargerThanABufferIsRefused)
{
    Ring ring(*m_Device.Get(), MetalContext::Get());
    EXPECT_TRUE(ring.ReserveStageConstants(1, Ring::kBufferSize));
    EXPECT_FALSE(ring.ReserveStageConstants(2, Ring::kBufferSize + 1));
    // The refused reservation must leave the cursor where the accepted one put it.
    EXPECT_EQ(ring.Cursor(), Ring::kBufferSize);
    // Valid stages run from 1 to kStages - 1, so the two ends just outside are tried with a size
    // that would otherwise fit.
    EXPECT_FALSE(ring.ReserveStageConstants(0, 16));
    EXPECT_FALSE(ring.ReserveStageConstants(Ring::kStages, 16));
}

TEST_F(ConstantBufferRingMetalTest, HeldFramesGetNewBuffersAndDrawsReadWhatWasEncodedThreaded)
{
    MetalContext& context = MetalContext::Get();
    // The frame the ring starts in has not completed either.
    CompleteUpTo(context.FrameCounter() - 1);
    auto queue = Adopt(m_Device->NewCommandQueue());
    queue->SetRecording(true);
    auto target = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 2, 2);
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = Adopt(new mtl::Function("xlatMtlMain"));
    descriptor.colorAttachments[0]->pixelFormat = mtl::kPixelFormatBGRA8Unorm;
    auto pipeline = Adopt(m_Device->NewRenderPipelineState(descriptor, nullptr));
    Ring ring(*m_Device.Get(), context);

    // While the queue is held, committed work does not run and its completion handlers do not
    // report, so no earlier buffer may be taken again.
    queue->SetHeld(true);
    std::set<uint64_t> buffers;
    std::vector<std::string> labels;
    constexpr int kFrames = 6;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        // Kept per frame and captured by value below, so that a completion handler reports its own
        // frame and not the latest one.
        const uint32_t counter = context.NextFrame();
        ring.StartFrame();
        buffers.insert(ring.CurrentBuffer()->Id());
        labels.push_back(ring.CurrentBuffer()->Label());
        EXPECT_EQ(labels.back(), "ConstBuffer_" + std::to_string(counter));
        auto commands = Adopt(queue->NewCommandBuffer());
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0]->texture = target;
        auto encoder = Adopt(commands->NewRenderCommandEncoder(pass));
        encoder->SetRenderPipelineState(pipeline.Get());
        // Two draws per frame, each with its own value.
        for (int draw = 0; draw < 2; ++draw)
        {
            ring.BeginConstantBlock();
            ring.ReserveStageConstants(1, 64);
            ring.FinishConstantReservation();
            // The twelve draws write the values 0 to 11; frame 4, draw 1 writes 9. A buffer reused
            // too early would show a later number in an earlier draw.
            ring.StageConstantsPointer(1)[0] = static_cast<uint8_t>(frame * 2 + draw);
            ring.BindStageConstants(1, *encoder.Get());
            encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
            // Has to follow the draw: it moves the ring on, so the next draw's write does not
            // touch the values just bound.
            ring.CarryConstantsForward();
        }
        encoder->EndEncoding();
        commands->AddCompletedHandler([counter](mtl::CommandBuffer*)
                                      { MetalContext::Get().SetLastCompletedFrame(counter); });
        commands->Commit();
    }
    // Nothing completed: every frame took a buffer of its own.
    EXPECT_EQ(buffers.size(), size_t(kFrames));
    queue->SetHeld(false);
    // The record is complete, and the completed frame up to date, after the queue has run dry.
    queue->WaitUntilIdle();

    const std::vector<mtl::PassRecord> record = queue->TakeRecord();
    ASSERT_EQ(record.size(), size_t(kFrames));
    for (int frame = 0; frame < kFrames; ++frame)
        for (int draw = 0; draw < 2; ++draw)
        {
            const mtl::DrawRecord& executed = record[frame].draws.at(draw);
            ASSERT_FALSE(executed.vertexBuffers.empty());
            EXPECT_EQ(executed.vertexBuffers[0].bytes.at(0), frame * 2 + draw) << frame << " " << draw;
        }
    // Everything completed: the next slot's buffer is used again.
    context.NextFrame();
    ring.StartFrame();
    EXPECT_EQ(buffers.count(ring.CurrentBuffer()->Id()), 1u);
}
} // namespace
