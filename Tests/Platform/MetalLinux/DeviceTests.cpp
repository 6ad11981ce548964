/*
 * Checks what the bundle and the device hand out: descriptors made by class name, libraries,
 * functions, pipelines, samplers and buffers, with the reference counts behind them. A refused
 * request shows as a null result and, for libraries and pipelines, as text in an mtl::Error. New
 * objects arrive as raw pointers carrying one reference, which Adopt takes over or the test
 * releases by hand. That balance matters because the fixture compares the live object count before
 * and after each test.
 */
#include "Platform/MetalLinux/Descriptors.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using mtl::Ref;
using DeviceTest = MetalFixture;

TEST_F(DeviceTest, BundleMakesEachDescriptorClassByNameAndAnswersNullForOthers)
{
    const char* names[] = {"MTLDepthStencilDescriptor",
                           "MTLStencilDescriptor",
                           "MTLRenderPipelineDescriptor",
                           "MTLRenderPipelineColorAttachmentDescriptor",
                           "MTLRenderPassDescriptor",
                           "MTLRenderPassAttachmentDescriptor",
                           "MTLRenderPassColorAttachmentDescriptor",
                           "MTLRenderPassDepthAttachmentDescriptor",
                           "MTLRenderPassStencilAttachmentDescriptor",
                           "MTLSamplerDescriptor",
                           "MTLVertexDescriptor",
                           "MTLVertexAttributeDescriptor",
                           "MTLVertexBufferLayoutDescriptor",
                           "MTLTextureDescriptor"};
    auto bundle = Adopt(new mtl::Bundle);
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const mtl::DescriptorClass* descriptorClass = bundle->ClassNamed(name);
        ASSERT_NE(descriptorClass, nullptr);
        EXPECT_STREQ(descriptorClass->name, name);
        // make() hands over one reference, so the count starts at 1 and the Release below has to
        // follow, or the fixture would find one live object too many.
        mtl::Object* instance = descriptorClass->make();
        EXPECT_EQ(instance->RetainCount(), 1);
        mtl::Release(instance);
    }
    EXPECT_EQ(bundle->ClassNamed("MTLDevice"), nullptr);
    EXPECT_EQ(bundle->ClassNamed("MTLTextureDescriptorX"), nullptr);
    EXPECT_EQ(bundle->ClassNamed(""), nullptr);
}

TEST_F(DeviceTest, FunctionsAreFoundByWholeWordInTheLibraryText)
{
    // The text holds fshader just in a trailing comment and vprog just as the start of
    // vprog_helper, so the cases below tell a text search from a parse, and a whole word from part
    // of one.
    auto library = Adopt(m_Device->NewLibraryWithSource(
        "vertex float4 xlatMtlMain(uint vid) { return vprog_helper(vid); }\n// fshader", nullptr));
    ASSERT_TRUE(library);
    struct Case
    {
        const char* name;
        bool found;
    };
    // Even the keyword vertex is found, since the lookup asks whether the word stands in the text.
    // vprog fails because the underscore continues the word, xlatMtl because Main does, and an
    // empty name matches nothing.
    const Case cases[] = {{"xlatMtlMain", true}, {"fshader", true},  {"vertex", true},
                          {"vprog", false},      {"xlatMtl", false}, {"", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto function = Adopt(library->NewFunctionWithName(c.name));
        EXPECT_EQ(static_cast<bool>(function), c.found);
        if (function)
        {
            EXPECT_EQ(function->Name(), c.name);
        }
    }
}

TEST_F(DeviceTest, CompileHookMakesTheNextCompileFailOrWarnOnce)
{
    mtl::Error error;
    // The outcome is set before the compile and used up by it. With kError the library is null and
    // the text comes back unchanged in error.description.
    mtl::SetNextCompileOutcome(mtl::CompileOutcome::kError, "program_source:3: error: oops");
    EXPECT_FALSE(Adopt(m_Device->NewLibraryWithSource("xlatMtlMain", &error)));
    EXPECT_EQ(error.description, "program_source:3: error: oops");
    mtl::SetNextCompileOutcome(mtl::CompileOutcome::kWarning, "program_source:1: warning: unused");
    error = {};
    EXPECT_TRUE(Adopt(m_Device->NewLibraryWithSource("xlatMtlMain", &error)));
    EXPECT_EQ(error.description, "program_source:1: warning: unused");
    error = {};
    // No outcome was set for this third compile, so it succeeds and leaves the freshly cleared
    // error empty: the warning did not stick.
    EXPECT_TRUE(Adopt(m_Device->NewLibraryWithSource("xlatMtlMain", &error)));
    EXPECT_TRUE(error.description.empty());
}

TEST_F(DeviceTest, PipelineCreationRefusesWithADescriptionAndAReason)
{
    using Change = std::function<void(mtl::RenderPipelineDescriptor&)>;
    struct Case
    {
        const char* name;
        Change change;
        bool made;
    };
    const Case cases[] = {
        {"valid", [](mtl::RenderPipelineDescriptor&) {}, true},
        {"constant step with stride 0",
         [](mtl::RenderPipelineDescriptor& d)
         {
             // Attribute 1 reads buffer 5, whose stride is never set here. With a constant step
             // the data does not advance from vertex to vertex, so this is accepted, while a
             // stride of 0 on the per-vertex layout is refused further down.
             d.vertexDescriptor->attributes[1]->format = mtl::kVertexFormatFloat4;
             d.vertexDescriptor->attributes[1]->bufferIndex = 5;
             d.vertexDescriptor->layouts[5]->stepFunction = mtl::kVertexStepConstant;
         },
         true},
        {"no vertex function", [](mtl::RenderPipelineDescriptor& d) { d.vertexFunction = {}; }, false},
        {"Invalid vertex format naming a buffer",
         [](mtl::RenderPipelineDescriptor& d) { d.vertexDescriptor->attributes[2]->bufferIndex = 1; }, false},
        {"unknown vertex format",
         [](mtl::RenderPipelineDescriptor& d) { d.vertexDescriptor->attributes[0]->format = 77; }, false},
        {"per-vertex stride 0",
         [](mtl::RenderPipelineDescriptor& d) { d.vertexDescriptor->layouts[0]->stride = 0; }, false},
        {"three samples", [](mtl::RenderPipelineDescriptor& d) { d.sampleCount = 3; }, false},
        {"128-bit colour at 4 samples",
         [](mtl::RenderPipelineDescriptor& d)
         {
             // RGBA32Float has 4 channels of 32 bits, so 128 bits a texel; it is that width
             // together with 4 samples that is refused.
             d.sampleCount = 4;
             d.colorAttachments[0]->pixelFormat = mtl::kPixelFormatRGBA32Float;
         },
         false},
        {"compressed colour",
         [](mtl::RenderPipelineDescriptor& d)
         { d.colorAttachments[1]->pixelFormat = mtl::kPixelFormatETC2_RGB8; },
         false},
        {"colour format as depth",
         [](mtl::RenderPipelineDescriptor& d) { d.depthAttachmentPixelFormat = mtl::kPixelFormatBGRA8Unorm; },
         false},
        {"depth format as stencil",
         [](mtl::RenderPipelineDescriptor& d)
         { d.stencilAttachmentPixelFormat = mtl::kPixelFormatDepth32Float; },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one edit can't carry over into the next.
        mtl::RenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = Adopt(new mtl::Function("vprog"));
        descriptor.fragmentFunction = Adopt(new mtl::Function("fshader"));
        descriptor.colorAttachments[0]->pixelFormat = mtl::kPixelFormatBGRA8Unorm;
        descriptor.depthAttachmentPixelFormat = mtl::kPixelFormatDepth32Float_Stencil8;
        descriptor.stencilAttachmentPixelFormat = mtl::kPixelFormatDepth32Float_Stencil8;
        descriptor.vertexDescriptor = Adopt(new mtl::VertexDescriptor);
        descriptor.vertexDescriptor->attributes[0]->format = mtl::kVertexFormatFloat3;
        descriptor.vertexDescriptor->layouts[0]->stride = 12;
        c.change(descriptor);
        mtl::Error error;
        auto state = Adopt(m_Device->NewRenderPipelineState(descriptor, &error));
        EXPECT_EQ(static_cast<bool>(state), c.made);
        // Success must leave both texts empty and a refusal must fill both, so a null state
        // without an explanation fails here too.
        EXPECT_EQ(error.description.empty(), c.made);
        EXPECT_EQ(error.failureReason.empty(), c.made);
    }
}

TEST_F(DeviceTest, StatesCopyTheirDescriptorSoLaterChangesDoNotReachThem)
{
    mtl::SamplerDescriptor descriptor;
    descriptor.maxAnisotropy = 16;
    descriptor.SetLabel("Sampler_flt1_wrap0");
    auto sampler = Adopt(m_Device->NewSamplerState(descriptor));
    // Changed after the sampler exists: a state that looked back at the descriptor and had no copy
    // of its own would now answer 1.
    descriptor.maxAnisotropy = 1;
    EXPECT_EQ(sampler->Values().maxAnisotropy, 16u);
    EXPECT_EQ(sampler->Label(), "Sampler_flt1_wrap0");
}

TEST_F(DeviceTest, RetainsAreCountedAndTheLiveCountFollowsThem)
{
    const int64_t start = mtl::LiveObjectCount();
    mtl::Buffer* buffer = m_Device->NewBuffer(16);
    EXPECT_EQ(mtl::LiveObjectCount(), start + 1);
    mtl::Retain(buffer);
    EXPECT_EQ(buffer->RetainCount(), 2);
    mtl::Release(buffer);
    EXPECT_EQ(mtl::LiveObjectCount(), start + 1);
    mtl::Release(buffer);
    EXPECT_EQ(mtl::LiveObjectCount(), start);
    // A length of 0 gives null without a validation report, since a leftover report would fail the
    // test in TearDown.
    EXPECT_FALSE(Adopt(m_Device->NewBuffer(0)));
}

// Objects made by new are checked through their block, others (a
// descriptor on the stack) through the registry: both count and refuse alike.
TEST_F(DeviceTest, RetainsOfDestroyedObjectsAreRefusedWhereverTheObjectLived)
{
    const int64_t start = mtl::LiveObjectCount();
    {
        mtl::TextureDescriptor onStack;
        EXPECT_EQ(mtl::LiveObjectCount(), start + 1);
        EXPECT_TRUE(mtl::Retain(&onStack));
        EXPECT_EQ(onStack.RetainCount(), 2);
        mtl::Release(&onStack);
        EXPECT_EQ(onStack.RetainCount(), 1);
    }
    EXPECT_EQ(mtl::LiveObjectCount(), start);
    TakeReports();
    mtl::Buffer* buffer = m_Device->NewBuffer(16);
    mtl::Release(buffer);
    // The object is already gone. Retain answers null and reports, then the extra Release reports
    // too, in the order that the checks on reports[0] and reports[1] rely on.
    EXPECT_FALSE(mtl::Retain(buffer));
    mtl::Release(buffer);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("retain of an object that was already destroyed"), std::string::npos);
    EXPECT_NE(reports[1].find("over-release"), std::string::npos);
    // Neither refused call may move the count; a second decrement by the extra Release would leave
    // it at start - 1.
    EXPECT_EQ(mtl::LiveObjectCount(), start);
}
} // namespace
