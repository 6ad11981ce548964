/*
 * Checks how engine render state becomes Metal state: first the plain translation tables, then the
 * pipeline, depth stencil and sampler objects that StateCachesMetal makes from keys. The fixture
 * supplies two programs, a vertex layout and a pipeline key that points at them; the tests change
 * a few key fields, ask the cache and read back the values the state was made with. Asking again
 * with an equal key must return the same object, and the cache counts show how many distinct keys
 * were seen.
 */
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/Metal/StateCachesMetal.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
TEST(StateCachesMetalTables, EngineValuesTranslateToMetalValues)
{
    struct Case
    {
        const char* table;
        // The translators share one signature, so a single table can drive all four of them; the
        // row's text names the one that failed.
        uint32_t (*translate)(uint8_t);
        uint8_t value;
        uint32_t metal;
    };
    // Values without an entry of their own fall back instead of failing: blend operations 5 and 35
    // add, and stencil operation 8 keeps. Comparisons 0 and 8 both end up as always.
    const Case cases[] = {
        {"blend op 1", &MetalBlendOperation, 1, mtl::kBlendOperationSubtract},
        {"blend op 4", &MetalBlendOperation, 4, mtl::kBlendOperationMax},
        {"blend op 5 adds", &MetalBlendOperation, 5, mtl::kBlendOperationAdd},
        {"blend op 35 adds", &MetalBlendOperation, 35, mtl::kBlendOperationAdd},
        {"factor 2", &MetalBlendFactor, 2, mtl::kBlendFactorDestinationColor},
        {"factor 3", &MetalBlendFactor, 3, mtl::kBlendFactorSourceColor},
        {"factor 6", &MetalBlendFactor, 6, mtl::kBlendFactorOneMinusSourceColor},
        {"factor 9", &MetalBlendFactor, 9, mtl::kBlendFactorSourceAlphaSaturated},
        {"factor 10", &MetalBlendFactor, 10, mtl::kBlendFactorOneMinusSourceAlpha},
        {"compare 0 is a disabled test", &MetalCompareFunction, 0, mtl::kCompareFunctionAlways},
        {"compare 1", &MetalCompareFunction, 1, mtl::kCompareFunctionNever},
        {"compare 4", &MetalCompareFunction, 4, mtl::kCompareFunctionLessEqual},
        {"compare 7", &MetalCompareFunction, 7, mtl::kCompareFunctionGreaterEqual},
        {"compare 8", &MetalCompareFunction, 8, mtl::kCompareFunctionAlways},
        {"stencil 2", &MetalStencilOperation, 2, mtl::kStencilOperationReplace},
        {"stencil 7", &MetalStencilOperation, 7, mtl::kStencilOperationDecrementWrap},
        {"stencil 8 keeps", &MetalStencilOperation, 8, mtl::kStencilOperationKeep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.translate(c.value), c.metal) << c.table;
    EXPECT_EQ(MetalCullMode(0), uint32_t(mtl::kCullModeNone));
    EXPECT_EQ(MetalCullMode(1), uint32_t(mtl::kCullModeFront));
    EXPECT_EQ(MetalCullMode(2), uint32_t(mtl::kCullModeBack));
    // Quads are drawn from triangle index lists.
    EXPECT_EQ(MetalPrimitiveType(2), MetalPrimitiveType(0));
}

TEST(StateCachesMetalTables, VertexFormatsByChannelFormatAndDimension)
{
    struct Case
    {
        uint8_t format, dimension;
        uint32_t metal;
    };
    // The first number picks the component type and the second how many components there are.
    // Dimension 0 gives Invalid, as do a single half, a single unsigned byte and format 4; a
    // pipeline built on Invalid is refused, as a later test shows.
    const Case cases[] = {
        {0, 1, mtl::kVertexFormatFloat},
        {0, 4, mtl::kVertexFormatFloat4},
        {0, 0, mtl::kVertexFormatInvalid},
        {1, 1, mtl::kVertexFormatInvalid},
        {1, 2, mtl::kVertexFormatHalf2},
        {1, 4, mtl::kVertexFormatHalf4},
        {2, 4, mtl::kVertexFormatUChar4Normalized},
        {3, 2, mtl::kVertexFormatUChar2},
        {3, 3, mtl::kVertexFormatUChar3},
        {3, 1, mtl::kVertexFormatInvalid},
        {4, 4, mtl::kVertexFormatInvalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetalVertexFormat(c.format, c.dimension), c.metal)
            << int(c.format) << "x" << int(c.dimension);
}

// Lends its programs and layout to the keys by raw pointer, so they have to stay alive for as long
// as the caches may be asked about them.
class StateCachesMetalTest : public MetalFixture
{
protected:
    void SetUp() override
    {
        MetalFixture::SetUp();
        const std::string text = "vertex float4 xlatMtlMain() {}";
        m_Vertex->CreateFromVesperineSource(*m_Device.Get(), 23, text.data(), text.size());
        m_Fragment->CreateFromVesperineSource(*m_Device.Get(), 24, text.data(), text.size());
        // Pipelines take their label from the fragment program's name, which the blend test
        // compares.
        m_Fragment->SetName("Flat");
    }
    void TearDown() override
    {
        // The layer's objects go before the fixture counts them.
        m_Caches.reset();
        m_Vertex.reset();
        m_Fragment.reset();
        MetalFixture::TearDown();
    }
    StateCachesMetal& Caches()
    {
        // Made on first use and then kept, so the entry counts cover the whole test. A second
        // instance would answer equal keys with new objects.
        if (!m_Caches)
            m_Caches = std::make_unique<StateCachesMetal>(*m_Device.Get());
        return *m_Caches;
    }
    // One BGRA8 target; input 12 from channel 0 of the layout.
    PipelineStateKey Key(const DeviceBlendState* blend)
    {
        PipelineStateKey key;
        key.vertexProgram = m_Vertex.get();
        key.fragmentProgram = m_Fragment.get();
        key.layout = &m_Layout;
        key.blend = blend;
        // -1 means that the input has no channel. Each entry is set, so input 12 is the only one
        // that reads the layout.
        std::fill(std::begin(key.inputChannels), std::end(key.inputChannels), int8_t(-1));
        key.inputMask = 1u << 12;
        key.inputChannels[12] = 0;
        // Channel 0 holds three floats of 4 bytes, which makes 12 bytes per vertex.
        key.strides[0] = 12;
        key.colorFormats[0] = mtl::kPixelFormatBGRA8Unorm;
        key.sampleCount = 1;
        return key;
    }

    std::unique_ptr<GpuProgramMetal> m_Vertex = std::make_unique<GpuProgramMetal>();
    std::unique_ptr<GpuProgramMetal> m_Fragment = std::make_unique<GpuProgramMetal>();
    // The last two numbers are the format and the dimension: format 0 with dimension 3 becomes
    // Float3.
    VertexChannelsLayout m_Layout{{{0, 0, 0, 3}}};
    std::unique_ptr<StateCachesMetal> m_Caches;
};

TEST_F(StateCachesMetalTest, BlendingIsEnabledUnlessTheStateIsThePlainOne)
{
    struct Case
    {
        const char* name;
        GfxBlendState blend;
        bool enabled;
        uint32_t mask;
    };
    // The default state writes all four channels with One and Zero. Changing only the mask must
    // already turn blending on, and alpha leaves the mask at 15 to show that the factors do so
    // too.
    GfxBlendState masked;
    masked.renderTargetWriteMask = 7;
    GfxBlendState alpha;
    alpha.srcBlend = 5;
    alpha.dstBlend = 10;
    const Case cases[] = {
        {"One/Zero, mask 15", GfxBlendState{}, false, 15},
        {"One/Zero, mask 7: enabled so that the mask applies", masked, true, 7},
        {"alpha blending", alpha, true, 15},
    };
    // Keys hold the state objects' addresses, which live as long as the device's caches.
    std::vector<DeviceBlendState> states;
    // The vector is filled before the first address is taken, since growing it moves the elements
    // and would leave earlier keys pointing at freed memory.
    for (const Case& c : cases)
        states.push_back({c.blend});
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const DeviceBlendState& state = states[i];
        SCOPED_TRACE(c.name);
        mtl::RenderPipelineState* pipeline = Caches().GetPipelineState(Key(&state), 1);
        ASSERT_NE(pipeline, nullptr);
        const mtl::ColorAttachmentValues& color = pipeline->Values().colorAttachments[0];
        EXPECT_EQ(color.blendingEnabled, c.enabled);
        EXPECT_EQ(color.writeMask, c.mask);
        EXPECT_EQ(color.sourceRGBBlendFactor, MetalBlendFactor(c.blend.srcBlend));
        EXPECT_EQ(color.destinationRGBBlendFactor, MetalBlendFactor(c.blend.dstBlend));
        EXPECT_EQ(pipeline->Label(), "Flat");
        // The same key answers the same state.
        EXPECT_EQ(Caches().GetPipelineState(Key(&state), 1), pipeline);
    }
    EXPECT_EQ(Caches().PipelineCount(), 3u);
}

TEST_F(StateCachesMetalTest, InputsWithoutAChannelReadTheConstantDefaultBuffer)
{
    for (int8_t channel : {int8_t(-1), int8_t(5)}) // none, or a channel of dimension 0
    {
        SCOPED_TRACE(int(channel));
        PipelineStateKey key = Key(nullptr);
        // Inputs 12 and 13 are now both in the mask. Attributes are numbered by their order among
        // the used inputs, so 12 becomes attribute 0 and 13 becomes attribute 1.
        key.inputMask |= 1u << 13;
        key.inputChannels[13] = channel;
        key.needsDefaultChannel = 1;
        mtl::RenderPipelineState* pipeline = Caches().GetPipelineState(key, 1);
        ASSERT_NE(pipeline, nullptr);
        const mtl::VertexDescriptorValues& vertex = pipeline->Values().vertexDescriptor;
        // The layout's own data sits at buffer 1 with the stride of 12 from the key, while the
        // input without data reads buffer 5.
        EXPECT_EQ(vertex.attributes[0].bufferIndex, 1u);
        EXPECT_EQ(vertex.attributes[0].format, uint32_t(mtl::kVertexFormatFloat3));
        EXPECT_EQ(vertex.layouts[1].stride, 12u);
        EXPECT_EQ(vertex.attributes[1].bufferIndex, 5u);
        EXPECT_EQ(vertex.attributes[1].format, uint32_t(mtl::kVertexFormatFloat4));
        // One Float4 takes 16 bytes. Metal requires a step rate of 0 for the constant step
        // function, with which every vertex reads the same value.
        EXPECT_EQ(vertex.layouts[5].stride, 16u);
        EXPECT_EQ(vertex.layouts[5].stepFunction, uint32_t(mtl::kVertexStepConstant));
        EXPECT_EQ(vertex.layouts[5].stepRate, 0u);
    }
}

TEST_F(StateCachesMetalTest, ARefusedPipelineIsReportedAndCachedAsNull)
{
    m_Layout.channels[0] = {0, 0, 1, 1}; // a 16-bit float of dimension 1: Invalid
    ConsoleCapture console;
    EXPECT_EQ(Caches().GetPipelineState(Key(nullptr), 1), nullptr);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(console.Text().rfind("Metal: Error creating pipeline state: ", 0), 0u) << console.Text();
    // The null result is stored under its key like a state, so two requests leave a single entry.
    EXPECT_EQ(Caches().GetPipelineState(Key(nullptr), 1), nullptr);
    EXPECT_EQ(Caches().PipelineCount(), 1u);
}

TEST_F(StateCachesMetalTest, DepthStencilStatesFollowTheBoundStatesAndTheFaces)
{
    const DeviceDepthState depth{GfxDepthState{1, 4}};
    GfxStencilState stencil;
    stencil.stencilFuncFront = 3;
    stencil.stencilPassOpFront = 2;
    stencil.stencilFuncBack = 6;
    stencil.readMask = 0x0F;
    // The state keeps its own copy, so changing the mask afterwards does not reach the first one.
    const DeviceStencilState first{stencil};
    stencil.readMask = 0xF0;
    const DeviceStencilState second{stencil};
    DepthStencilKey key;
    key.depth = &depth;
    key.stencil = &first;
    key.hasDepth = 1;
    key.hasStencil = 1;
    mtl::DepthStencilState* a = Caches().GetDepthStencilState(key, true);
    key.stencil = &second;
    mtl::DepthStencilState* b = Caches().GetDepthStencilState(key, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b); // only the read mask differs
    // Labels count the states in the order they are made, so a has to be requested before b.
    EXPECT_EQ(a->Label(), "DepthState_#0");
    EXPECT_EQ(b->Label(), "DepthState_#1");
    EXPECT_EQ(a->Values().depthCompareFunction, uint32_t(mtl::kCompareFunctionLessEqual));
    EXPECT_TRUE(a->Values().depthWriteEnabled);
    EXPECT_EQ(a->Values().frontFaceStencil.stencilCompareFunction, uint32_t(mtl::kCompareFunctionEqual));
    EXPECT_EQ(a->Values().frontFaceStencil.depthStencilPassOperation,
              uint32_t(mtl::kStencilOperationReplace));
    EXPECT_EQ(a->Values().frontFaceStencil.readMask, 0x0Fu);
    EXPECT_EQ(a->Values().backFaceStencil.stencilCompareFunction, uint32_t(mtl::kCompareFunctionNotEqual));
    // Before 8.1 an inverted projection exchanges the faces.
    key.invertProjection = 1;
    // The false argument selects the older behaviour described above, so the front face now gets
    // comparison 6, which was set for the back.
    mtl::DepthStencilState* swapped = Caches().GetDepthStencilState(key, false);
    EXPECT_EQ(swapped->Values().frontFaceStencil.stencilCompareFunction,
              uint32_t(mtl::kCompareFunctionNotEqual));
    // Without a depth attachment depth is not written.
    key.hasDepth = 0;
    EXPECT_FALSE(Caches().GetDepthStencilState(key, true)->Values().depthWriteEnabled);
    // Four distinct keys: the first stencil state, the second, the second with an inverted
    // projection, and that one without depth.
    EXPECT_EQ(Caches().DepthStencilCount(), 4u);
}

TEST_F(StateCachesMetalTest, SamplersFollowTheFilterWrapAndAnisotropyBytes)
{
    struct Case
    {
        uint8_t filter, wrap, anisotropy;
        uint32_t minMag, mip, address, maxAnisotropy;
        const char* label;
    };
    // Filter 0 is nearest, 1 filters linearly within a level, and 2 between levels as well.
    // Anisotropy is held between 1 and 16: 0 is raised to 1, 4 passes, 32 is cut to 16.
    const Case cases[] = {
        {0, 0, 0, mtl::kSamplerMinMagFilterNearest, mtl::kSamplerMipFilterNearest,
         mtl::kSamplerAddressModeRepeat, 1, "Sampler_flt0_wrap0"},
        {1, 1, 4, mtl::kSamplerMinMagFilterLinear, mtl::kSamplerMipFilterNearest,
         mtl::kSamplerAddressModeClampToEdge, 4, "Sampler_flt1_wrap1"},
        {2, 0, 32, mtl::kSamplerMinMagFilterLinear, mtl::kSamplerMipFilterLinear,
         mtl::kSamplerAddressModeRepeat, 16, "Sampler_flt2_wrap0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SamplerKey key;
        key.filter = c.filter;
        key.wrap = c.wrap;
        key.anisotropy = c.anisotropy;
        mtl::SamplerState* sampler = Caches().GetSamplerState(key);
        ASSERT_NE(sampler, nullptr);
        EXPECT_EQ(sampler->Values().minFilter, c.minMag);
        EXPECT_EQ(sampler->Values().magFilter, c.minMag);
        EXPECT_EQ(sampler->Values().mipFilter, c.mip);
        EXPECT_EQ(sampler->Values().sAddressMode, c.address);
        EXPECT_EQ(sampler->Values().rAddressMode, c.address);
        EXPECT_EQ(sampler->Values().maxAnisotropy, c.maxAnisotropy);
        EXPECT_EQ(sampler->Label(), c.label);
        EXPECT_EQ(Caches().GetSamplerState(key), sampler);
    }
}
// A shadow map's sampler compares (less or equal passes, as GL ES's compare
// mode): its own state beside the plain one of the same filter and wrap.
TEST_F(StateCachesMetalTest, AComparingSamplerIsAStateOfItsOwn)
{
    SamplerKey key;
    key.filter = 1;
    key.wrap = 1;
    mtl::SamplerState* plain = Caches().GetSamplerState(key);
    // Only the flag differs from the key above, so it has to take part in the lookup; otherwise
    // the plain sampler would come back and shadow lookups would not compare.
    key.flags = kSamplerCompares;
    mtl::SamplerState* compares = Caches().GetSamplerState(key);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(compares, nullptr);
    EXPECT_NE(compares, plain);
    EXPECT_EQ(plain->Values().compareFunction, 0u);
    EXPECT_EQ(compares->Values().compareFunction, uint32_t(mtl::kCompareFunctionLessEqual));
    EXPECT_EQ(compares->Values().minFilter, uint32_t(mtl::kSamplerMinMagFilterLinear));
    EXPECT_EQ(compares->Label(), "Sampler_flt1_wrap1_compare");
}
} // namespace
