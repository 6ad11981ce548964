/*
 * Misuses the layer in one way per case and checks that it is reported exactly once, then repeats
 * the same kind of work correctly and expects silence. The fixture prepares valid objects, so that
 * a case has to get just one thing wrong. The cases run in one test and share these objects, apart
 * from the command buffer, which is replaced for each. A case must therefore clean up after
 * itself, ending its encoder unless leaving it open is the point.
 */
#include "Platform/MetalLinux/BlitCommandEncoder.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using mtl::Ref;

// The cases are lambdas that reach the fixture through a ValidationTest reference, which gives no
// access to protected members. Hence the using declarations and the public helpers and fields.
class ValidationTest : public MetalFixture
{
public:
    using MetalFixture::m_Device;
    using MetalFixture::MakeTexture;

protected:
    void SetUp() override
    {
        MetalFixture::SetUp();
        m_Queue = Adopt(m_Device->NewCommandQueue());
        m_Target = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4);
        m_Buffer = Adopt(m_Queue->NewCommandBuffer());
        auto vertex = Adopt(new mtl::Function("vs"));
        mtl::RenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = vertex;
        descriptor.colorAttachments[0]->pixelFormat = mtl::kPixelFormatRGBA8Unorm;
        descriptor.vertexDescriptor = Adopt(new mtl::VertexDescriptor);
        descriptor.vertexDescriptor->attributes[0]->format = mtl::kVertexFormatFloat2;
        descriptor.vertexDescriptor->layouts[0]->stride = 8;
        m_Pipeline = Adopt(m_Device->NewRenderPipelineState(descriptor, nullptr));
        // Room for exactly three vertices of two floats, 24 bytes, so that one vertex more is
        // already out of range.
        m_Vertices = Adopt(m_Device->NewBuffer(8 * 3));
        m_Constants = Adopt(m_Device->NewBuffer(1024));
    }
    void TearDown() override
    {
        m_Queue = {};
        m_Target = {};
        m_Buffer = {};
        m_Pipeline = {};
        m_Vertices = {};
        m_Constants = {};
        MetalFixture::TearDown();
    }

public:
    Ref<mtl::RenderCommandEncoder> OpenPass()
    {
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0]->texture = m_Target;
        // Encodes into whichever command buffer m_Buffer holds now, so a test has to replace that
        // buffer before it opens the pass.
        return Adopt(m_Buffer->NewRenderCommandEncoder(pass));
    }
    Ref<mtl::RenderCommandEncoder> OpenPassWithPipeline()
    {
        auto encoder = OpenPass();
        encoder->SetRenderPipelineState(m_Pipeline.Get());
        encoder->SetVertexBuffer(m_Vertices.Get(), 0, 0);
        return encoder;
    }

    Ref<mtl::CommandQueue> m_Queue;
    Ref<mtl::Texture> m_Target;
    Ref<mtl::CommandBuffer> m_Buffer;
    Ref<mtl::RenderPipelineState> m_Pipeline;
    Ref<mtl::Buffer> m_Vertices, m_Constants;
};

struct MisuseCase
{
    const char* name;
    std::function<void(ValidationTest&)> misuse;
};

TEST_F(ValidationTest, EachMisuseIsReportedOnceAndCorrectUseIsNot)
{
    const MisuseCase cases[] = {
        {"encoding on an ended encoder",
         [](ValidationTest& t)
         {
             auto encoder = t.OpenPass();
             encoder->EndEncoding();
             encoder->SetCullMode(1);
         }},
        {"two open encoders",
         [](ValidationTest& t)
         {
             auto encoder = t.OpenPass();
             // The refused encoder comes back null. The first one is still open and has to be
             // ended, or its release would add a second report.
             EXPECT_FALSE(Adopt(t.m_Buffer->NewBlitCommandEncoder()));
             encoder->EndEncoding();
         }},
        {"draw without a pipeline",
         [](ValidationTest& t)
         {
             auto encoder = t.OpenPass();
             encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
             encoder->EndEncoding();
         }},
        {"vertex buffer offset past its end",
         [](ValidationTest& t)
         {
             auto encoder = t.OpenPass();
             // The buffer has 24 bytes, so 25 lies just past its end.
             encoder->SetVertexBuffer(t.m_Vertices.Get(), 25, 0);
             encoder->EndEncoding();
         }},
        {"vertex range outside its buffer",
         [](ValidationTest& t)
         {
             auto encoder = t.OpenPassWithPipeline();
             // Vertices 1 to 3 need bytes 8 to 31, and the buffer ends after byte 23.
             encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 1, 3);
             encoder->EndEncoding();
         }},
        {"index range outside its buffer",
         [](ValidationTest& t)
         {
             auto indices = Adopt(t.m_Device->NewBuffer(6));
             auto encoder = t.OpenPassWithPipeline();
             // Three 16-bit indices from offset 2 need bytes 2 to 7 of a 6-byte buffer. The offset
             // itself is even, so the range alone is wrong.
             encoder->DrawIndexedPrimitives(mtl::kPrimitiveTriangle, 3, mtl::kIndexTypeUInt16, indices.Get(),
                                            2);
             encoder->EndEncoding();
         }},
        {"16-bit index offset not a multiple of 2",
         [](ValidationTest& t)
         {
             // Every byte 0: read at any offset, the indices name vertex 0 and fit the buffer.
             auto indices = Adopt(t.m_Device->NewBuffer(8));
             auto encoder = t.OpenPassWithPipeline();
             encoder->DrawIndexedPrimitives(mtl::kPrimitiveTriangle, 3, mtl::kIndexTypeUInt16, indices.Get(),
                                            1);
             encoder->EndEncoding();
         }},
        {"32-bit index offset not a multiple of 4",
         [](ValidationTest& t)
         {
             auto indices = Adopt(t.m_Device->NewBuffer(16));
             auto encoder = t.OpenPassWithPipeline();
             // Three 32-bit indices from offset 2 end at byte 14 of 16, so the range fits and the
             // alignment alone is wrong.
             encoder->DrawIndexedPrimitives(mtl::kPrimitiveTriangle, 3, mtl::kIndexTypeUInt32, indices.Get(),
                                            2);
             encoder->EndEncoding();
         }},
        {"index naming a vertex outside its buffer",
         [](ValidationTest& t)
         {
             // The index bytes themselves are in range; it is the value 3 that names a fourth
             // vertex in a buffer of three.
             const uint16_t values[3] = {0, 1, 3};
             auto indices = Adopt(t.m_Device->NewBuffer(values, sizeof(values)));
             auto encoder = t.OpenPassWithPipeline();
             encoder->DrawIndexedPrimitives(mtl::kPrimitiveTriangle, 3, mtl::kIndexTypeUInt16, indices.Get(),
                                            0);
             encoder->EndEncoding();
         }},
        {"constant offset not a multiple of 256",
         [](ValidationTest& t)
         {
             auto encoder = t.OpenPassWithPipeline();
             // 128 lies well inside the 1024 bytes, so the alignment is the sole reason for the
             // report.
             encoder->SetFragmentBuffer(t.m_Constants.Get(), 128, 1);
             encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
             encoder->EndEncoding();
         }},
        {"region outside a texture level",
         [](ValidationTest& t)
         {
             const uint8_t bytes[16] = {};
             // The target was made with one level, so level 1 doesn't exist, although the region
             // would fit level 0.
             t.m_Target->ReplaceRegion({{2, 2, 0}, {2, 2, 1}}, 1, 0, bytes, 8);
         }},
        {"blit between differing formats",
         [](ValidationTest& t)
         {
             auto other = t.MakeTexture(mtl::kPixelFormatBGRA8Unorm, 4, 4);
             auto blit = Adopt(t.m_Buffer->NewBlitCommandEncoder());
             // Both textures are 4 by 4 and the region covers them fully, which leaves the format
             // as the one difference.
             blit->CopyFromTexture(t.m_Target.Get(), 0, 0, {}, {4, 4, 1}, other.Get(), 0, 0, {});
             blit->EndEncoding();
         }},
        {"double commit",
         [](ValidationTest& t)
         {
             t.m_Buffer->Commit();
             t.m_Buffer->Commit();
             // The first commit is valid and still runs, so it is waited for before the next case
             // begins.
             t.m_Buffer->WaitUntilCompleted();
         }},
        {"over-release",
         [](ValidationTest& t)
         {
             mtl::Buffer* buffer = t.m_Device->NewBuffer(4);
             mtl::Release(buffer);
             mtl::Release(buffer);
         }},
        {"encoder released without ending", [](ValidationTest& t) { t.OpenPass(); }},
        {"a destroyed texture bound for a draw",
         [](ValidationTest& t)
         {
             // The Ref is a temporary that ends with this statement, so the texture is destroyed
             // before it is bound. The case then commits and waits, which shows that neither the
             // draw nor the run adds a second report.
             mtl::Texture* texture = t.MakeTexture(mtl::kPixelFormatRGBA8Unorm, 2, 2).Get();
             auto encoder = t.OpenPassWithPipeline();
             encoder->SetFragmentTexture(texture, 0);
             encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
             encoder->EndEncoding();
             t.m_Buffer->Commit();
             t.m_Buffer->WaitUntilCompleted();
         }},
    };
    ASSERT_TRUE(m_Pipeline);
    for (const MisuseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new buffer for each case, because the one before may already be committed and could
        // not be encoded into again.
        m_Buffer = Adopt(m_Queue->NewCommandBuffer());
        c.misuse(*this);
        // Exactly one: a missed misuse and one reported twice both fail. Taking the reports also
        // empties the list for the next case.
        EXPECT_EQ(TakeReports().size(), 1u);
    }
    // The same objects used correctly report nothing.
    m_Buffer = Adopt(m_Queue->NewCommandBuffer());
    auto encoder = OpenPassWithPipeline();
    // Offset 256 meets the alignment rule, and the draw below uses vertices 0 to 2, all 24 bytes
    // of the vertex buffer, so both sit right at the permitted limit.
    encoder->SetFragmentBuffer(m_Constants.Get(), 256, 1);
    encoder->DrawPrimitives(mtl::kPrimitiveTriangle, 0, 3);
    encoder->EndEncoding();
    m_Buffer->Commit();
    m_Buffer->WaitUntilCompleted();
    EXPECT_TRUE(TakeReports().empty());
}
} // namespace
