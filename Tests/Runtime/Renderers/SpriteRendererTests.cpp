/*
 * Checks how sprite renderers turn sprites into draws: vertices go through each instance's matrix
 * into shared buffers, and a run becomes several draws where a vertex or job limit is met. The
 * fixture builds quad sprites and runs of renderers, passes a run to RenderMultiple and reads back
 * the bytes that its device copied at the draw call. Other tests cover vertex colours, layouts,
 * flips, shader properties, bounds and the animation binding. The device must be swapped in before
 * the textures are made, and geometry jobs must end before the job queue goes.
 */
#include "Runtime/Renderers/SpriteRenderer.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// One draw as the device saw it: its counts and what its buffers held.
struct SeenDraw
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t stride = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

class SpriteDrawDevice : public DrawCapturingDevice
{
public:
    // Copies what the draw reads at the moment of the call, since the buffers may be reused
    // afterwards, then lets the base class record the draw as well. Only the first range and the
    // first stream are looked at.
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        SeenDraw draw;
        draw.vertexCount = ranges[0].vertexCount;
        draw.indexCount = ranges[0].indexCount;
        draw.stride = streams[0].stride;
        const std::vector<uint8_t>& vb = GetBufferBytes(streams[0].buffer);
        // The range counts in vertices, so both its start and its length are scaled by the stride:
        // 12 vertices of 24 bytes are 288 bytes.
        const size_t first = size_t(ranges[0].baseVertex) * draw.stride;
        const size_t bytes = size_t(draw.vertexCount) * draw.stride;
        // A range that reaches past the buffer leaves the vertices empty, which a test notices by
        // their size.
        if (first + bytes <= vb.size())
            draw.vertices.assign(vb.begin() + long(first), vb.begin() + long(first + bytes));
        if (indexBuffer != nullptr)
        {
            const std::vector<uint8_t>& ib = GetBufferBytes(indexBuffer);
            // Sized before the bounds check, so a range past the buffer yields zeros in place of
            // indices. Each index takes 2 bytes.
            draw.indices.resize(draw.indexCount);
            if (ranges[0].firstIndexByte + draw.indexCount * 2u <= ib.size())
                std::memcpy(draw.indices.data(), ib.data() + ranges[0].firstIndexByte, draw.indexCount * 2u);
        }
        seen.push_back(draw);
        DrawCapturingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration,
                                         channels);
    }
    std::vector<SeenDraw> seen;
};

// An animation module that keeps what is registered.
class RegisteringAnimation : public IAnimation
{
public:
    void RegisterBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override
    {
        // A null binding is recorded too, with set as false, so a removal shows up as an entry of
        // its own.
        registrations.push_back({classID, bindingType, binding != nullptr});
        // Not owned here, and null again once the binding has been withdrawn.
        current = binding;
    }
    struct Registration
    {
        int32_t classID;
        int32_t bindingType;
        bool set;
        bool operator==(const Registration&) const = default;
    };
    std::vector<Registration> registrations;
    IAnimationBinding* current = nullptr;
};

// Sprite renderers without game objects, their sprites on a 64 x 32
// texture, drawn on a device that keeps what each draw read; jobs run on
// the job system's workers.
class SpriteRendererThreaded : public Texture2DTest
{
protected:
    void SetUp() override
    {
        Texture2DTest::SetUp();
        RegisterMeshSubsystem();
        Object::AddClassRegistration(PlayerSettings::kClassID, &RegisterClass_PlayerSettings, nullptr,
                                     nullptr, nullptr);
        // Runs after the registrations above, so that the classes they add are part of the set-up.
        Object::SetUpClassRegistry();
        // The device in use so far is remembered before it is replaced, because the base TearDown
        // expects to find it current again.
        m_Textures = PeekGfxDevice();
        SetGfxDevice(&m_Device);
        CreateJobQueue();
        m_Texture = NewTexture(64, 32, kTexFormatRGBA32);
        channels.Bind(0, 0);
    }
    void TearDown() override
    {
        // The geometry jobs are ended while the workers that run them still exist; the queue is
        // destroyed only after that.
        m_Device.EndAllGeometryJobs();
        DestroyJobQueue();
        SetGfxDevice(m_Textures);
        // The slot may point at settings held in m_Objects, so it is emptied before those objects
        // are destroyed.
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        // The capabilities are global, so a value left by a linear colour test would reach the
        // tests after it.
        GetGraphicsCaps().hasSRGBReadWrite = false;
        // Renderers go before the sprites they refer to, which are in m_Objects.
        for (SpriteRenderer* renderer : m_Renderers)
            DestroyObjectInstance(renderer);
        for (Object* object : m_Objects)
            DestroyObjectInstance(object);
        Texture2DTest::TearDown();
    }

    // A sprite of quads: vertexCount / 4 of them, 6 indices each, at x = 0 ... count.
    Sprite& QuadSprite(uint32_t vertexCount)
    {
        auto* sprite =
            static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Objects.push_back(sprite);
        sprite->SetRect({0, 0, 64, 32});
        sprite->GetRenderData().texture = PPtr<Texture2D>(m_Texture->GetInstanceID());
        SharedSpriteRenderData& shared = *sprite->GetRenderData().GetSharedData();
        // Quad n has corners (n,0), (n+1,0), (n,1) and (n+1,1), in that order. Vertex 5, for
        // example, gets x = 1 + 1 = 2 and y = (5 / 2) % 2 = 0. The flip tests rely on vertex 1
        // having x = 1 and vertex 2 having y = 1.
        for (uint32_t i = 0; i < vertexCount; ++i)
            shared.vertices.push_back({Vector3f(float(i / 4) + float(i % 2), float((i / 2) % 2), 0), {0, 0}});
        // Quad 1 gets 4, 5, 6, 6, 7, 4. The largest sprite used here has 32768 vertices, so its
        // highest index, 32767, still fits in 16 bits.
        for (uint32_t q = 0; q < vertexCount / 4; ++q)
            for (uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
                shared.indices.push_back(uint16_t(q * 4 + corner));
        return *sprite;
    }
    // A null sprite becomes instance ID 0, a renderer without a sprite. The fixture destroys the
    // renderer, even when a test takes it out of a run.
    SpriteRenderer& Renderer(const Sprite* sprite)
    {
        auto* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Renderers.push_back(renderer);
        renderer->SetSprite(sprite != nullptr ? sprite->GetInstanceID() : 0);
        return *renderer;
    }
    // count renderers of the one sprite, each under a translation by its place in the run.
    std::vector<BatchInstance> Run(const Sprite& sprite, uint32_t count)
    {
        std::vector<BatchInstance> items(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            // The place in the run becomes the z of every vertex of that sprite, as the sprites
            // themselves lie at z = 0. A written vertex thus tells whose matrix it went through.
            items[i].matrix.SetTranslate(Vector3f(0, 0, float(i)));
            items[i].renderer = &Renderer(&sprite);
        }
        return items;
    }
    std::vector<SeenDraw> Draw(const std::vector<BatchInstance>& items)
    {
        m_Device.seen.clear();
        // The first item's renderer draws the whole run, so the run must not be empty.
        items[0].renderer->RenderMultiple(items.data(), uint32_t(items.size()), channels, true);
        return m_Device.seen;
    }
    // Sets both the project setting and the device capability. TearDown takes both back, and the
    // settings object is destroyed with m_Objects.
    void UseLinearColorSpace()
    {
        auto* settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Objects.push_back(settings);
        settings->m_ActiveColorSpace = kLinearColorSpace;
        GetManagerTable().SetManager(kPlayerSettingsSlot, settings);
        GetGraphicsCaps().hasSRGBReadWrite = true;
    }
    // Copies the bytes because the offset is a byte position in raw data. There is no range check,
    // so the draw must have captured its vertices.
    static float Float(const SeenDraw& draw, uint32_t vertex, uint32_t offset)
    {
        float value;
        std::memcpy(&value, draw.vertices.data() + vertex * draw.stride + offset, 4);
        return value;
    }

    SpriteDrawDevice m_Device;
    // The device that was current before SetUp put its own in place; TearDown restores it.
    GfxDevice* m_Textures = nullptr;
    ChannelAssigns channels;
    Texture2D* m_Texture = nullptr;
    std::vector<SpriteRenderer*> m_Renderers;
    std::vector<Object*> m_Objects;
};

TEST_F(SpriteRendererThreaded, ARunIsOneDrawWhoseIndicesAddressEachSpritesVertices)
{
    const std::vector<SeenDraw> draws = Draw(Run(QuadSprite(4), 3));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 12u);
    EXPECT_EQ(draws[0].indexCount, 18u);
    // 12 bytes of position, 4 of colour and 8 of texture coordinates.
    EXPECT_EQ(draws[0].stride, 24u);
    // Every sprite brings the same six indices, raised by the vertices before it in the draw: by 4
    // for the second sprite and by 8 for the third.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8};
    EXPECT_EQ(draws[0].indices, expected);
    // Each sprite's vertices went through its own matrix.
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(Float(draws[0], i, 8), float(i / 4)) << i;
}

// Where runs split: where they would reach 32768 vertices and after the 128th
// job of a draw (which holds one sprite), not at the 64 sprites of one job.
TEST_F(SpriteRendererThreaded, RunsSplitOnlyWhereTheVertexLimitIsReached)
{
    struct Case
    {
        uint32_t spriteVertices;
        uint32_t sprites;
        // One vertex count for each expected draw, in order.
        std::vector<uint32_t> drawVertices;
    };
    // Seven sprites of 4096 make 28672 vertices; an eighth would reach 32768 and so starts a new
    // draw, while four of 8191 make 32764 and fit. The case of 127 * 64 + 2 splits by jobs: 127
    // full jobs hold 32512 vertices, the 128th adds one sprite of 4, and the last sprite begins
    // another draw although the vertex limit is still far enough away.
    const Case cases[] = {
        {4, 65, {260}},
        {4, 64, {256}},
        {4096, 8, {28672, 4096}},
        {4096, 7, {28672}},
        {32764, 2, {32764, 32764}},
        {4, 127 * 64 + 2, {127 * 64 * 4 + 4, 4}},
        {8192, 4, {24576, 8192}},
        {8191, 4, {32764}},
    };
    for (const Case& c : cases)
    {
        const std::vector<SeenDraw> draws = Draw(Run(QuadSprite(c.spriteVertices), c.sprites));
        std::vector<uint32_t> counts;
        for (const SeenDraw& draw : draws)
            counts.push_back(draw.vertexCount);
        EXPECT_EQ(counts, c.drawVertices) << c.spriteVertices << " x " << c.sprites;
        // The sprite that begins a draw starts its indices at 0 again.
        for (const SeenDraw& draw : draws)
            EXPECT_EQ(draw.indices.front(), 0u);
    }
}

TEST_F(SpriteRendererThreaded, TheSixtyFifthSpriteIsASecondJobCountedFromTheStartOfTheDraw)
{
    const std::vector<SeenDraw> draws = Draw(Run(QuadSprite(4), 65));
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].indices.size(), 65u * 6u);
    // The sprite at place 64 starts after 64 * 4 = 256 vertices. A job that counted from its own
    // first sprite would write 0 here.
    EXPECT_EQ(draws[0].indices[64 * 6], 256u);
    // Each quad's index pattern ends on its first corner, so the last index is 256 again.
    EXPECT_EQ(draws[0].indices.back(), 256u);
    EXPECT_EQ(Float(draws[0], 256, 8), 64.0f);
}

TEST_F(SpriteRendererThreaded, ASpriteTooLargeForAnyBatchIsDrawnAloneWithOneWarning)
{
    Sprite& small = QuadSprite(4);
    // 32768 vertices reach the limit with one sprite, so it cannot share a draw with any other.
    Sprite& large = QuadSprite(32768);
    std::vector<BatchInstance> items = Run(small, 3);
    items[1].renderer = &Renderer(&large);
    // The second frame shows that the warning is not repeated, while the draws stay the same.
    for (int frame = 0; frame < 2; ++frame)
    {
        const std::vector<SeenDraw> draws = Draw(items);
        std::vector<uint32_t> counts;
        for (const SeenDraw& draw : draws)
            counts.push_back(draw.vertexCount);
        // In its place in the run: the sprites around it are drawn before and after.
        EXPECT_EQ(counts, (std::vector<uint32_t>{4, 32768, 4}));
    }
    int warnings = 0;
    for (const LogCapture::Entry& entry : m_Log.entries)
        warnings += entry.message.find("too many vertices") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(SpriteRendererThreaded, SpritesWithoutMeshAreLeftOutOfTheRun)
{
    Sprite& empty = QuadSprite(0);
    std::vector<BatchInstance> items = Run(QuadSprite(4), 3);
    // RenderMultiple is called on this renderer, so a first item with nothing to draw must not
    // stop the rest of the run.
    items[0].renderer = &Renderer(&empty);
    // No sprite at all, as opposed to a sprite with no vertices; both are passed over, and the
    // middle item's 4 vertices remain.
    items[2].renderer = &Renderer(nullptr);
    const std::vector<SeenDraw> draws = Draw(items);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexCount, 4u);
}

// The vertex colour byte by colour space, including NaN and out-of-range components.
TEST_F(SpriteRendererThreaded, ColoursArePackedPerColourSpaceAndNaNIsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Red is in the lowest byte and alpha in the highest. 0.5 * 255 = 127.5 rounds to 128, which
    // is 0x80.
    EXPECT_EQ(SpriteRenderer::PackVertexColor({0.5f, 1.0f, 0.0f, 0.5f}), 0x8000FF80u);
    // NaN becomes 0, also in the alpha; 2.0 is clamped to 0xFF and -1.0 to 0.
    EXPECT_EQ(SpriteRenderer::PackVertexColor({nan, 2.0f, -1.0f, nan}), 0x0000FF00u);
    UseLinearColorSpace();
    // 0.5 to linear is 0.214041; the alpha stays as it is.
    EXPECT_EQ(SpriteRenderer::PackVertexColor({0.5f, 1.0f, 0.0f, 0.5f}), 0x8000FF37u);
    EXPECT_EQ(SpriteRenderer::PackVertexColor({nan, 0.5f, 0.5f, 1.0f}), 0xFF373700u);

    std::vector<BatchInstance> items = Run(QuadSprite(4), 1);
    static_cast<SpriteRenderer*>(items[0].renderer)->SetColor({0.5f, nan, 1.0f, 1.0f});
    const std::vector<SeenDraw> draws = Draw(items);
    ASSERT_EQ(draws.size(), 1u);
    // The colour follows the three position floats, so red is byte 12. The bytes match the packed
    // form: 55 for 0.5, 0 for NaN, 255 for 1.
    EXPECT_EQ(draws[0].vertices[12], 55u);
    EXPECT_EQ(draws[0].vertices[13], 0u);
    EXPECT_EQ(draws[0].vertices[14], 255u);
}

// The written vertex by the pass's channels: a tangent is kept only with a normal.
TEST_F(SpriteRendererThreaded, TheVertexLayoutFollowsThePassAndKeepsTangentOnlyWithNormal)
{
    struct Case
    {
        uint32_t required;
        uint32_t mask;
        uint32_t stride;
    };
    // Bits 0, 2 and 3 are written whatever the pass asks for, which gives 0x0D and 24 bytes. Bit
    // 1, the normal, adds 12 bytes for 36, and bit 7, the tangent, adds 16 for 52. 0x80 alone asks
    // for a tangent without a normal and falls back to 24; 0xFF shows that bits 4 to 6 are
    // dropped.
    const Case cases[] = {
        {0x00, 0x0D, 24}, {0x02, 0x0F, 36}, {0x82, 0x8F, 52}, {0x80, 0x0D, 24}, {0xFF, 0x8F, 52},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SpriteRenderer::GetSpriteChannelMask(c.required), c.mask) << c.required;
        // Starts from no bindings, so that neither the one from SetUp nor those of the previous
        // case take part.
        channels = ChannelAssigns();
        for (uint32_t bit = 0; bit < 8; ++bit)
            if ((c.required >> bit) & 1u)
                channels.Bind(int32_t(bit), int32_t(bit));
        const std::vector<SeenDraw> draws = Draw(Run(QuadSprite(4), 2));
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].stride, c.stride) << c.required;
        // Two sprites of 4 vertices. The full size also shows that the drawn range lay inside the
        // buffer.
        EXPECT_EQ(draws[0].vertices.size(), 8u * c.stride) << c.required;
    }
}

TEST_F(SpriteRendererThreaded, FlipXMirrorsTheLocalXButNotTheNormal)
{
    channels = ChannelAssigns();
    // Normal and tangent together give the 52-byte vertex: position at 0, normal at 12, colour at
    // 24, texture coordinates at 28 and tangent at 36. The offsets read below follow from this.
    channels.Bind(1, 1);
    channels.Bind(7, 7);
    std::vector<BatchInstance> items = Run(QuadSprite(4), 1);
    static_cast<SpriteRenderer*>(items[0].renderer)->SetFlipX(true);
    const std::vector<SeenDraw> draws = Draw(items);
    ASSERT_EQ(draws.size(), 1u);
    // Vertex 1 lies at x = 1 in the sprite, and the instance matrix moves nothing at place 0, so
    // the sign comes from the flip alone.
    EXPECT_EQ(Float(draws[0], 1, 0), -1.0f);
    EXPECT_EQ(Float(draws[0], 1, 20), -1.0f); // normal z
    EXPECT_EQ(Float(draws[0], 1, 36), -1.0f); // tangent x
}

TEST_F(SpriteRendererThreaded, RenderDrawsSubsetZeroAloneAndWarnsForOthers)
{
    Sprite& sprite = QuadSprite(8);
    SpriteRenderer& renderer = Renderer(&sprite);
    renderer.SetFlipY(true);
    m_Device.seen.clear();
    renderer.Render(0, channels);
    // Subset 1 adds no draw, only the warning that is looked for as the last log entry.
    renderer.Render(1, channels);
    ASSERT_EQ(m_Device.seen.size(), 1u);
    EXPECT_EQ(m_Device.seen[0].vertexCount, 8u);
    EXPECT_EQ(m_Device.seen[0].indexCount, 12u);
    // Vertex 2 lies at y = 1 in the sprite, and byte 4 is the y of its position, so flipping gives
    // -1.
    EXPECT_EQ(Float(m_Device.seen[0], 2, 4), -1.0f);
    ASSERT_FALSE(m_Log.entries.empty());
    EXPECT_NE(m_Log.entries.back().message.find("has more than 1 material attached to its SpriteRenderer"),
              std::string::npos);
}

TEST_F(SpriteRendererThreaded, PropertiesFollowTheSpritesTexturesAndAlphaTexture)
{
    Sprite& plain = QuadSprite(4);
    Sprite& split = QuadSprite(4);
    split.GetRenderData().alphaTexture =
        PPtr<Texture2D>(NewTexture(16, 16, kTexFormatRGBA32)->GetInstanceID());
    SpriteRenderer& renderer = Renderer(&split);
    FastPropertyName alphaSplit, texelSize;
    alphaSplit.Init("_AlphaSplitEnabled");
    texelSize.Init("_MainTex_TexelSize");
    // Reads one float of a property. A property that is not found has a negative offset and gives
    // -1, which differs from every value expected below, so a missing property cannot pass for a
    // 0.
    const auto value = [](const ShaderPropertySheet& sheet, int32_t offset, int32_t component)
    {
        float stored = -1.0f;
        if (offset >= 0)
            std::memcpy(&stored, sheet.GetValueData(offset) + 4 * component, 4);
        return stored;
    };
    const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(value(*sheet, sheet->FindFloat(alphaSplit), 0), 1.0f);
    // Components 2 and 3 carry the texture's width and height, here the 64 x 32 of the fixture's
    // texture and not the 16 x 16 of the alpha texture.
    EXPECT_EQ(value(*sheet, sheet->FindVector(texelSize), 2), 64.0f);
    EXPECT_EQ(value(*sheet, sheet->FindVector(texelSize), 3), 32.0f);
    // Kept as a number, because the sheet may be changed in place when the sprite changes.
    const uint32_t withAlpha = sheet->GetHash();
    renderer.SetSprite(plain.GetInstanceID());
    // Fetched again after the change, so the test does not depend on the earlier pointer staying
    // valid.
    sheet = renderer.GetCustomProperties();
    EXPECT_EQ(value(*sheet, sheet->FindFloat(alphaSplit), 0), 0.0f);
    EXPECT_NE(sheet->GetHash(), withAlpha);
}

TEST_F(SpriteRendererThreaded, BoundsComeFromTheSpriteAndTheTransformTypeNeverMirrors)
{
    Sprite& sprite = QuadSprite(4);
    sprite.SetRect({0, 0, 200, 100});
    SpriteRenderer& renderer = Renderer(&sprite);
    renderer.UpdateTransformInfo();
    // Extents are half sizes: 200 x 100 in the rect becomes 2 x 1 in local space, so 100 rect
    // units make one local unit. The z extent is 0.1 although the sprite is flat.
    EXPECT_EQ(renderer.GetLocalBounds().m_Extent, Vector3f(1.0f, 0.5f, 0.1f));
    EXPECT_EQ(renderer.GetTransformType() & 7u, 2u);
    SpriteRenderer& none = Renderer(nullptr);
    none.UpdateTransformInfo();
    // Without a sprite the extent is zero on all axes, the 0.1 in z included.
    EXPECT_EQ(none.GetLocalBounds().m_Extent, Vector3f());
}

TEST_F(SpriteRendererThreaded, TheClassIsRegisteredWithTheSpriteRendererDefaults)
{
    const ClassInfo* info = Object::ClassIDToClassInfo(SpriteRenderer::kClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->className, "SpriteRenderer");
    // In front of "::" the name finds the class and not the fixture's method of the same name,
    // because that lookup ignores functions.
    EXPECT_TRUE(IsDerivedFromClassID(SpriteRenderer::kClassID, Renderer::kClassID));
    SpriteRenderer& renderer = Renderer(nullptr);
    EXPECT_EQ(renderer.GetRendererType(), 4u);
    EXPECT_EQ(renderer.GetCastShadows(), 0u);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    // The shadow defaults above hold before this call; the single empty material slot is checked
    // after it.
    renderer.ResetFull();
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterial(0).GetInstanceID(), 0);
}

// Object-reference curves on "m_Sprite" switch the sprite as SetSprite does:
// the texture properties follow. The binding is registered for class 212 as
// type 23 only when there is an animation module.
TEST_F(SpriteRendererThreaded, SpriteCurvesSwitchTheSpriteThroughItsBinding)
{
    InitializeSpriteRendererClass();
    CleanupSpriteRendererClass(); // without a module: nothing registered, nothing to free
    RegisteringAnimation animation;
    SetIAnimation(&animation);
    InitializeSpriteRendererClass();
    ASSERT_NE(animation.current, nullptr);
    const IAnimationBinding& binding = *animation.current;
    struct Case
    {
        const char* attribute;
        bool pptr;
        bool binds;
    };
    // Only the exact name, in the same case and with the object-reference flag set, is accepted. A
    // longer name, a component suffix and the empty string are refused.
    for (const Case& c :
         {Case{"m_Sprite", true, true}, Case{"m_Sprite", false, false}, Case{"m_Sprites", true, false},
          Case{"m_sprite", true, false}, Case{"m_Sprite.x", true, false}, Case{"", true, false}})
    {
        GenericBinding generic;
        // 7 is a marker: a refused attribute must leave it alone, while an accepted one overwrites
        // it with 0.
        generic.attribute = 7;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.pptr, generic), c.binds) << c.attribute;
        EXPECT_EQ(generic.attribute, c.binds ? 0u : 7u) << c.attribute;
    }
    Sprite& plain = QuadSprite(4);
    Sprite& split = QuadSprite(4);
    split.GetRenderData().alphaTexture =
        PPtr<Texture2D>(NewTexture(16, 16, kTexFormatRGBA32)->GetInstanceID());
    SpriteRenderer& renderer = Renderer(&plain);
    // 5 is a marker too, showing that BindValueType does not write to the curve it is given.
    BoundCurve bound{&renderer, 5};
    // The value type of the curve is the sprite's class, not a number type.
    EXPECT_EQ(binding.BindValueType(GenericBinding{}, bound), Sprite::kClassID);
    EXPECT_EQ(bound.targetAttribute, 5u) << "left as it was";
    EXPECT_EQ(binding.GetPPtrValue(bound), plain.GetInstanceID());
    binding.SetPPtrValue(bound, split.GetInstanceID());
    EXPECT_EQ(renderer.GetSpriteID(), split.GetInstanceID());
    FastPropertyName alphaSplit;
    alphaSplit.Init("_AlphaSplitEnabled");
    const ShaderPropertySheet& sheet = *renderer.GetCustomProperties();
    float enabled = 0.0f;
    std::memcpy(&enabled, sheet.GetValueData(sheet.FindFloat(alphaSplit)), 4);
    // The sheet has switched to the sprite with the alpha texture, so SetPPtrValue did more than
    // store an ID.
    EXPECT_EQ(enabled, 1.0f);
    // The binding carries object references only, so its float side reads 0 even with a sprite
    // set.
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
    // ID 0 is a valid value and leaves the renderer without a sprite.
    binding.SetPPtrValue(bound, 0);
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);

    // The class is cleaned up while the module is still set, because the withdrawal has to reach
    // it. The module is a local, so the global pointer is cleared before the test ends.
    CleanupSpriteRendererClass();
    SetIAnimation(nullptr);
    // Exactly one registration and one withdrawal, which also shows that the first pair of calls,
    // made without a module, left nothing behind.
    EXPECT_EQ(animation.registrations,
              (std::vector<RegisteringAnimation::Registration>{{SpriteRenderer::kClassID, 23, true},
                                                               {SpriteRenderer::kClassID, 23, false}}));
}
} // namespace
