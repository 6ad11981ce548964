/*
 * Runs render passes on a recording queue and checks the bytes an attachment holds afterwards and
 * the record kept of the pass and its draws. A queue makes a command buffer, the buffer makes an
 * encoder from a pass descriptor, the encoder is filled and ended, and the buffer is committed and
 * waited for. Results are read after that wait, because the work runs once the buffer is committed
 * and not while it is encoded. Expected values are written out as bytes, in the order they have in
 * memory.
 */
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using mtl::Ref;
using Bytes = std::vector<uint8_t>;

class RenderPassTest : public MetalFixture
{
protected:
    void SetUp() override
    {
        MetalFixture::SetUp();
        m_Queue = Adopt(m_Device->NewCommandQueue());
        m_Queue->SetRecording(true);
    }
    void TearDown() override
    {
        // The queue goes first, since the base TearDown expects the live object count to be back
        // where it started.
        m_Queue = {};
        MetalFixture::TearDown();
    }

    // Encodes one pass (with `encode` run on its encoder) and waits for it.
    template <class Encode> void RunPass(const mtl::RenderPassDescriptor& pass, Encode encode)
    {
        auto buffer = Adopt(m_Queue->NewCommandBuffer());
        auto encoder = Adopt(buffer->NewRenderCommandEncoder(pass));
        // A failed ASSERT leaves just this function, not the test that called it, so the caller
        // still runs its own checks afterwards.
        ASSERT_TRUE(encoder);
        encode(*encoder.Get());
        encoder->EndEncoding();
        buffer->Commit();
        buffer->WaitUntilCompleted();
    }
    void RunPass(const mtl::RenderPassDescriptor& pass)
    {
        RunPass(pass, [](mtl::RenderCommandEncoder&) {});
    }

    Ref<mtl::CommandQueue> m_Queue;
};

Bytes Repeat(const Bytes& texel, size_t count)
{
    Bytes bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), texel.begin(), texel.end());
    return bytes;
}

TEST_F(RenderPassTest, LoadAndStoreActionsDecideWhatTheAttachmentHoldsAfterThePass)
{
    const Bytes before{0x11, 0x22, 0x33, 0x44};
    const Bytes red{0xFF, 0x00, 0x00, 0xFF};
    // Stands for contents that a DontCare action leaves undefined: the layer is expected to
    // overwrite them with 0xCD and not to keep the old bytes.
    const Bytes poison{0xCD, 0xCD, 0xCD, 0xCD};
    struct Case
    {
        uint32_t load, store;
        Bytes expected;
    };
    // The load action fixes what the pass starts with, the store action what survives it. A
    // DontCare load that is stored shows the fill pattern, since nothing is drawn over it. A
    // DontCare store wins over either load beside it: even after a clear to red the texture ends
    // up as the pattern.
    const Case cases[] = {
        {mtl::kLoadActionClear, mtl::kStoreActionStore, red},
        {mtl::kLoadActionLoad, mtl::kStoreActionStore, before},
        {mtl::kLoadActionDontCare, mtl::kStoreActionStore, poison},
        {mtl::kLoadActionClear, mtl::kStoreActionDontCare, poison},
        {mtl::kLoadActionLoad, mtl::kStoreActionDontCare, poison},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "load " << c.load << " store " << c.store);
        auto target = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 3, 2);
        target->Storage(0, 0) = Repeat(before, 6);
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0]->texture = target;
        pass.colorAttachments[0]->loadAction = c.load;
        pass.colorAttachments[0]->storeAction = c.store;
        pass.colorAttachments[0]->clearColor = {1.0, 0.0, 0.0, 1.0};
        RunPass(pass);
        EXPECT_EQ(target->Storage(0, 0), Repeat(c.expected, 6));
    }
}

TEST_F(RenderPassTest, ClearWritesTheClearValueInTheAttachmentsFormat)
{
    struct Case
    {
        uint32_t format;
        mtl::ClearColor color;
        Bytes texel;
    };
    // The Unorm formats clamp to 0..1 and round: 0.5 * 255 = 127.5 gives 0x80, 0.2 * 255 = 51
    // gives 0x33, and 2.0 and -1.0 become 0xFF and 0x00. BGRA stores blue first. The sRGB formats
    // encode colour but keep alpha linear, so 0.5 is 0xBC in red and 0x80 in alpha. RGBA16Float
    // holds little-endian half floats, where 1.0 is 0x3C00 and 65520 is too large and rounds to
    // infinity, 0x7C00. In B5G6R5 red fills the top five bits, 0xF800.
    const Case cases[] = {
        {mtl::kPixelFormatBGRA8Unorm, {1.0, 0.5, 0.0, 1.0}, {0x00, 0x80, 0xFF, 0xFF}},
        {mtl::kPixelFormatBGRA8Unorm_sRGB, {0.0, 0.0, 1.0, 0.0}, {0xFF, 0x00, 0x00, 0x00}},
        {mtl::kPixelFormatRGBA8Unorm_sRGB, {0.5, 0.0, 0.0, 0.5}, {0xBC, 0x00, 0x00, 0x80}},
        {mtl::kPixelFormatRGBA8Unorm, {2.0, -1.0, 0.2, 1.0}, {0xFF, 0x00, 0x33, 0xFF}},
        {mtl::kPixelFormatRGBA16Float,
         {1.0, 0.5, -2.0, 65520.0},
         {0x00, 0x3C, 0x00, 0x38, 0x00, 0xC0, 0x00, 0x7C}},
        {mtl::kPixelFormatR32Float, {0.25, 0.0, 0.0, 0.0}, {0x00, 0x00, 0x80, 0x3E}},
        {mtl::kPixelFormatB5G6R5Unorm, {1.0, 0.0, 0.0, 1.0}, {0x00, 0xF8}},
        {mtl::kPixelFormatR8Unorm, {0.5, 1.0, 1.0, 1.0}, {0x80}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        auto target = MakeTexture(c.format, 2, 2);
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0]->texture = target;
        pass.colorAttachments[0]->loadAction = mtl::kLoadActionClear;
        pass.colorAttachments[0]->storeAction = mtl::kStoreActionStore;
        pass.colorAttachments[0]->clearColor = c.color;
        RunPass(pass);
        EXPECT_EQ(target->Storage(0, 0), Repeat(c.texel, 4));
    }
}

TEST_F(RenderPassTest, DepthAndStencilOfOneTextureClearTheirOwnBytes)
{
    auto depthStencil = MakeTexture(mtl::kPixelFormatDepth32Float_Stencil8, 2, 1);
    mtl::RenderPassDescriptor pass;
    pass.depthAttachment->texture = depthStencil;
    pass.depthAttachment->loadAction = mtl::kLoadActionClear;
    pass.depthAttachment->storeAction = mtl::kStoreActionStore;
    pass.depthAttachment->clearDepth = 0.5;
    pass.stencilAttachment->texture = depthStencil;
    pass.stencilAttachment->loadAction = mtl::kLoadActionClear;
    pass.stencilAttachment->storeAction = mtl::kStoreActionStore;
    pass.stencilAttachment->clearStencil = 7;
    RunPass(pass);
    // One texel takes 8 bytes: 0.5 as a little-endian float, 0x3F000000, then the stencil value 7,
    // then three bytes that stay 0. If either clear wrote the whole texel, the other's value would
    // be lost.
    const Bytes texel{0x00, 0x00, 0x00, 0x3F, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(depthStencil->Storage(0, 0), Repeat(texel, 2));
}

TEST_F(RenderPassTest, MultisampleResolveCopiesSampleZeroAndDiscardsTheSamplesAndDepth)
{
    auto msaa = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 2, 2, 1, mtl::kTextureType2DMultisample, 4);
    auto resolve = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 2, 2);
    auto depth = MakeTexture(mtl::kPixelFormatDepth32Float, 2, 2, 1, mtl::kTextureType2DMultisample, 4);
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0]->texture = msaa;
    pass.colorAttachments[0]->loadAction = mtl::kLoadActionClear;
    // With this action the result goes to resolveTexture and the samples themselves are not kept,
    // so the multisampled texture must hold the fill pattern afterwards although it was cleared to
    // green.
    pass.colorAttachments[0]->storeAction = mtl::kStoreActionMultisampleResolve;
    pass.colorAttachments[0]->resolveTexture = resolve;
    pass.colorAttachments[0]->clearColor = {0.0, 1.0, 0.0, 1.0};
    pass.depthAttachment->texture = depth;
    pass.depthAttachment->loadAction = mtl::kLoadActionClear;
    pass.depthAttachment->storeAction = mtl::kStoreActionDontCare;
    RunPass(pass);
    EXPECT_EQ(resolve->Storage(0, 0), Repeat({0x00, 0xFF, 0x00, 0xFF}, 4));
    for (uint32_t sample = 0; sample < 4; ++sample)
    {
        EXPECT_EQ(msaa->Storage(0, 0, sample), Repeat({0xCD}, 16));
        EXPECT_EQ(depth->Storage(0, 0, sample), Repeat({0xCD}, 16));
    }
    const std::vector<mtl::PassRecord> record = m_Queue->TakeRecord();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].colors[0].resolveTexture, resolve->Id());
    EXPECT_EQ(record[0].depth.storeAction, mtl::kStoreActionDontCare);
}

TEST_F(RenderPassTest, ClearOfACubeFaceChangesOnlyThatSlice)
{
    auto cube = MakeTexture(mtl::kPixelFormatR8Unorm, 2, 2, 1, mtl::kTextureTypeCube);
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0]->texture = cube;
    pass.colorAttachments[0]->slice = 5;
    pass.colorAttachments[0]->loadAction = mtl::kLoadActionClear;
    pass.colorAttachments[0]->storeAction = mtl::kStoreActionStore;
    pass.colorAttachments[0]->clearColor = {1.0, 0.0, 0.0, 0.0};
    RunPass(pass);
    // With R8Unorm a 2 by 2 face takes 4 bytes. Slice 5 is the last of six; the others must still
    // hold the zeros they had before the pass.
    for (uint32_t slice = 0; slice < 6; ++slice)
        EXPECT_EQ(cube->Storage(0, slice), Repeat({slice == 5 ? uint8_t(0xFF) : uint8_t(0)}, 4)) << slice;
}

TEST_F(RenderPassTest, DrawsAreRecordedWithTheirStateAndTheBytesReadWhenTheyRun)
{
    auto target = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4);
    auto sampled = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 1, 1);
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.SetLabel("Shapes");
    descriptor.vertexFunction = Adopt(new mtl::Function("vprog"));
    descriptor.colorAttachments[0]->pixelFormat = mtl::kPixelFormatRGBA8Unorm;
    descriptor.vertexDescriptor = Adopt(new mtl::VertexDescriptor);
    descriptor.vertexDescriptor->attributes[0]->format = mtl::kVertexFormatFloat;
    descriptor.vertexDescriptor->layouts[0]->stride = 4;
    auto pipeline = Adopt(m_Device->NewRenderPipelineState(descriptor, nullptr));
    ASSERT_TRUE(pipeline);
    // Five vertices of one float each, matching the stride of 4 set above. The draw starts at
    // vertex 1 and takes 3, so it reads bytes 4 to 15 and leaves out 0.0 and 4.0.
    const float vertices[5] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    auto vertexBuffer = Adopt(m_Device->NewBuffer(vertices, sizeof(vertices)));
    auto constants = Adopt(m_Device->NewBuffer(512));
    auto sampler = Adopt(m_Device->NewSamplerState(mtl::SamplerDescriptor{}));

    auto buffer = Adopt(m_Queue->NewCommandBuffer());
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0]->texture = target;
    auto encoder = Adopt(buffer->NewRenderCommandEncoder(pass));
    encoder->SetRenderPipelineState(pipeline.Get());
    encoder->SetVertexBuffer(vertexBuffer.Get(), 0, 0);
    encoder->SetVertexBuffer(constants.Get(), 256, 1);
    encoder->SetFragmentTexture(sampled.Get(), 2);
    encoder->SetFragmentSamplerState(sampler.Get(), 2);
    // The origin lies far outside the 4 by 4 target; the record is expected to hold it as given,
    // not clipped.
    encoder->SetViewport({0, 430, 100, 50, 0, 1});
    encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 1, 3);
    encoder->EndEncoding();
    // Written after encoding, before the GPU runs: the draw sees this value.
    constants->Contents()[256] = 0x5A;
    buffer->Commit();
    buffer->WaitUntilCompleted();

    const std::vector<mtl::PassRecord> record = m_Queue->TakeRecord();
    ASSERT_EQ(record.size(), 1u);
    ASSERT_EQ(record[0].draws.size(), 1u);
    const mtl::DrawRecord& draw = record[0].draws[0];
    EXPECT_EQ(draw.pipelineLabel, "Shapes");
    EXPECT_EQ(draw.vertexStart, 1u);
    EXPECT_EQ(draw.viewport.originY, 430.0);
    ASSERT_EQ(draw.vertexBuffers.size(), 2u);
    // Vertices 1 to 3: the bytes of 1.0, 2.0 and 3.0.
    EXPECT_EQ(draw.vertexBuffers[0].bytes.size(), 12u);
    float read[3];
    std::memcpy(read, draw.vertexBuffers[0].bytes.data(), sizeof(read));
    EXPECT_EQ(read[0], 1.0f);
    EXPECT_EQ(read[2], 3.0f);
    EXPECT_EQ(draw.vertexBuffers[1].offset, 256u);
    // No attribute set here reads slot 1, so the vertex range says nothing about its size, and the
    // record runs from the offset to the buffer's end: 512 - 256 = 256 bytes. Its byte 0 is
    // therefore byte 256 of the buffer, the one written after encoding.
    EXPECT_EQ(draw.vertexBuffers[1].bytes.size(), 256u);
    EXPECT_EQ(draw.vertexBuffers[1].bytes[0], 0x5A);
    ASSERT_EQ(draw.fragmentTextures.size(), 1u);
    // The list has entries for bound slots alone, so position 0 is slot 2 here and the slot number
    // has to be read from index.
    EXPECT_EQ(draw.fragmentTextures[0].index, 2u);
    EXPECT_EQ(draw.fragmentTextures[0].object, sampled->Id());
    EXPECT_EQ(draw.fragmentSamplers[0].object, sampler->Id());
}
// Each draw keeps the bindings as they were when it was encoded, however the
// slots change after it, and the pass keeps what it bound alive until it ran
// even when the caller lets go first.
TEST_F(RenderPassTest, EachDrawRecordsTheBindingsSetBeforeIt)
{
    auto target = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4);
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = Adopt(new mtl::Function("vprog"));
    descriptor.colorAttachments[0]->pixelFormat = mtl::kPixelFormatRGBA8Unorm;
    auto pipeline = Adopt(m_Device->NewRenderPipelineState(descriptor, nullptr));
    ASSERT_TRUE(pipeline);
    auto first = Adopt(m_Device->NewBuffer(1024));
    auto second = Adopt(m_Device->NewBuffer(1024));
    auto texture = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 1, 1);
    auto sampler = Adopt(m_Device->NewSamplerState(mtl::SamplerDescriptor{}));
    // Kept as numbers because the references are dropped before the record is compared.
    const uint64_t firstId = first->Id(), secondId = second->Id(), textureId = texture->Id();

    auto buffer = Adopt(m_Queue->NewCommandBuffer());
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0]->texture = target;
    auto encoder = Adopt(buffer->NewRenderCommandEncoder(pass));
    encoder->SetRenderPipelineState(pipeline.Get());
    encoder->SetFragmentBuffer(first.Get(), 0, 0);
    encoder->SetFragmentTexture(texture.Get(), 3);
    encoder->SetVertexSamplerState(sampler.Get(), 1);
    encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
    encoder->SetFragmentBufferOffset(256, 0);
    encoder->SetFragmentBufferOffset(512, 0); // only the last value before a draw counts
    encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
    encoder->SetFragmentBuffer(second.Get(), 256, 0);
    // A null texture empties slot 3, so the two draws after it must record no texture.
    encoder->SetFragmentTexture(nullptr, 3);
    encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
    encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
    encoder->EndEncoding();
    // Dropped after EndEncoding, because letting go of an encoder that is still open is reported
    // as a misuse.
    encoder = {};
    first = {};
    texture = {};
    // Holding the queue keeps the committed pass from running. Without it the pass could finish
    // before second is dropped, and the test would no longer show that the pass keeps its buffer
    // alive. The hold must end before WaitUntilCompleted, which would otherwise wait for work that
    // can't start.
    m_Queue->SetHeld(true);
    buffer->Commit();
    // Dropped before the pass runs: the pass holds them.
    second = {};
    m_Queue->SetHeld(false);
    buffer->WaitUntilCompleted();

    const std::vector<mtl::PassRecord> record = m_Queue->TakeRecord();
    ASSERT_EQ(record.size(), 1u);
    ASSERT_EQ(record[0].draws.size(), 4u);
    struct Expected
    {
        uint64_t buffer;
        size_t offset;
        size_t textures;
    };
    // Draw 0 sees first at offset 0. Draw 1 sees it at 512, because the 256 was replaced with no
    // draw in between. Draws 2 and 3 see second at 256 and no texture; the last one repeats its
    // bindings although nothing was set before it.
    const Expected expected[] = {{firstId, 0, 1}, {firstId, 512, 1}, {secondId, 256, 0}, {secondId, 256, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        const mtl::DrawRecord& draw = record[0].draws[i];
        ASSERT_EQ(draw.fragmentBuffers.size(), 1u) << i;
        EXPECT_EQ(draw.fragmentBuffers[0].buffer, expected[i].buffer) << i;
        EXPECT_EQ(draw.fragmentBuffers[0].offset, expected[i].offset) << i;
        // The recorded bytes run from the offset to the buffer's end: 1024, 512, 768 and 768 for
        // the four draws.
        EXPECT_EQ(draw.fragmentBuffers[0].bytes.size(), 1024 - expected[i].offset) << i;
        ASSERT_EQ(draw.fragmentTextures.size(), expected[i].textures) << i;
        if (expected[i].textures != 0)
        {
            EXPECT_EQ(draw.fragmentTextures[0].object, textureId);
        }
        ASSERT_EQ(draw.vertexSamplers.size(), 1u) << i;
        EXPECT_EQ(draw.vertexSamplers[0].index, 1u);
    }
}

} // namespace
