/*
 * Drives a RecordingGfxDevice through the GfxDevice interface and checks what callers can observe:
 * state objects, built-in shader values, buffer and texture bytes, pixels read back, frame
 * statistics and the log of calls. Each test gets a new fixture, so the device starts with a small
 * back buffer bound, no cached state and an empty log. Most checks read the result straight from
 * the device; those about how often something happened turn the binary log into text and count
 * lines. Several tests are sequences in which a step depends on the state left by the one before,
 * so their steps can't be reordered freely.
 */
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A recording device of 4 x 2 pixels with a log of its calls.
class GfxDeviceTest : public testing::Test
{
protected:
    GfxDeviceTest() : m_Device(Options(m_Log)) {}

    static RecordingGfxDevice::Options Options(GfxLogWriter& log)
    {
        RecordingGfxDevice::Options options;
        options.width = 4;
        options.height = 2;
        options.log = &log;
        return options;
    }
    // Converts the whole log to text and searches it for the operation's name. A hit counts only
    // at the start of a line and when a space or line break follows, so a longer operation name
    // that begins with this one, or the same word inside a quoted text field, is not counted. The
    // count covers the log since the fixture was built; a test that wants the calls of one step
    // subtracts the count taken before it.
    size_t CallsOf(GfxDeviceOp op) const
    {
        std::string text;
        std::string error;
        EXPECT_TRUE(GfxLogToText(m_Log.GetBytes(), text, error)) << error;
        const std::string name = std::string(GetGfxDeviceOpName(op));
        size_t count = 0;
        for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += name.size())
            count += (at == 0 || text[at - 1] == '\n') &&
                     (text[at + name.size()] == ' ' || text[at + name.size()] == '\n');
        return count;
    }

    // Must stay declared before m_Device: the device is constructed with a pointer to this log,
    // and members are destroyed in reverse order, so the log outlives the device that writes to
    // it.
    GfxLogWriter m_Log;
    RecordingGfxDevice m_Device;
};

TEST_F(GfxDeviceTest, EqualDescriptorsGiveOneStateObjectAndAnyChangedFieldAnother)
{
    GfxBlendState blend;
    DeviceBlendState* first = m_Device.CreateBlendState(blend);
    EXPECT_EQ(m_Device.CreateBlendState(GfxBlendState()), first);
    blend.renderTargetWriteMask = 7;
    EXPECT_NE(m_Device.CreateBlendState(blend), first);
    // Back to the default mask, so that this descriptor differs from the first in alphaToMask
    // alone. With mask 7 left in place the check could pass even if alphaToMask were ignored in
    // the comparison.
    blend.renderTargetWriteMask = 15;
    blend.alphaToMask = 1;
    EXPECT_NE(m_Device.CreateBlendState(blend), first);
    // Four requests gave three objects: the default (asked for twice), the one with mask 7 and the
    // one with alphaToMask.
    EXPECT_EQ(m_Device.GetStateObjectCount(GfxObjectKind::BlendState), 3u);

    GfxDepthState depth;
    DeviceDepthState* less = m_Device.CreateDepthState(depth);
    depth.depthFunc = 4;
    EXPECT_NE(m_Device.CreateDepthState(depth), less);
    EXPECT_EQ(m_Device.CreateDepthState(GfxDepthState()), less);
    GfxStencilState stencil;
    // The same pattern for the other kinds: take the default, change one field, expect another
    // object, then ask for the default again and expect the first pointer.
    DeviceStencilState* off = m_Device.CreateStencilState(stencil);
    stencil.stencilFuncBack = 3;
    EXPECT_NE(m_Device.CreateStencilState(stencil), off);
    EXPECT_EQ(m_Device.CreateStencilState(GfxStencilState()), off);
    GfxRasterState raster;
    DeviceRasterState* back = m_Device.CreateRasterState(raster);
    raster.slopeScaledDepthBias = 1.0f;
    EXPECT_NE(m_Device.CreateRasterState(raster), back);
    EXPECT_EQ(m_Device.CreateRasterState(GfxRasterState()), back);
    // The local descriptor was edited after this object was made from it, so a mask of 15 shows
    // that the object doesn't follow the caller's struct.
    EXPECT_EQ(first->sourceState.renderTargetWriteMask, 15u) << "an object keeps its descriptor";
}

TEST_F(GfxDeviceTest, InvertingTheProjectionNegatesItsYRowOnlyWhenTheFlagChanges)
{
    Matrix4x4f projection;
    // The values 1 to 16 are distinct and non-zero, so a changed sign or a swapped element can't
    // go unnoticed.
    for (int i = 0; i < 16; ++i)
        projection.m_Data[i] = float(i + 1);
    m_Device.GetBuiltinParamValues().SetMatrix(kShaderMatProj, projection);
    struct Step
    {
        bool invert;
        float sign;    // of the Y row's scale and translation afterwards
        float paramsX; // _ProjectionParams.x afterwards
    };
    // Each value of the flag is set twice in a row, because the stored matrix is modified in
    // place: negating on every call would undo the inversion on the second one. Element (1, 1)
    // starts as 6 and must read -6, -6, 6, 6, -6.
    const Step steps[] = {{true, -1, -1}, {true, -1, -1}, {false, 1, 1}, {false, 1, 1}, {true, -1, -1}};
    for (const Step& step : steps)
    {
        m_Device.SetInvertProjectionMatrix(step.invert);
        const Matrix4x4f& stored = m_Device.GetBuiltinParamValues().GetMatrix(kShaderMatProj);
        EXPECT_EQ(stored.Get(1, 1), step.sign * projection.Get(1, 1)) << step.invert;
        EXPECT_EQ(stored.Get(1, 3), step.sign * projection.Get(1, 3)) << step.invert;
        // Only the scale and translation elements of the row are expected to change sign here,
        // whereas CalculateDeviceProjectionMatrix, tested below, negates all four elements of the
        // row.
        EXPECT_EQ(stored.Get(1, 0), projection.Get(1, 0)) << "the rest of the row stays";
        EXPECT_EQ(stored.Get(0, 0), projection.Get(0, 0));
        EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVector(kShaderVecProjectionParams).x, step.paramsX);
        EXPECT_EQ(m_Device.GetInvertProjectionMatrix(), step.invert);
    }
}

TEST_F(GfxDeviceTest, TheLODFadeStoresTheFadeAndItsSixteenthStep)
{
    // The second number is the fade rounded down to a multiple of 1/16 and held at 15/16 at most.
    // 0.99 * 16 = 15.84 gives 15/16 = 0.9375, and 0.0624 * 16 = 0.9984 gives 0, while 0.0625 just
    // reaches the first step. Fades of 1 and 2 would give 16 and 32 steps and are held at 15. The
    // fade itself is stored unlimited, so x is 2 in the last case.
    const std::pair<float, float> cases[] = {{0.99f, 0.9375f}, {0.5f, 0.5f},    {0.0f, 0.0f},
                                             {1.0f, 0.9375f},  {0.0624f, 0.0f}, {0.0625f, 0.0625f},
                                             {2.0f, 0.9375f}};
    for (const auto& [fade, step] : cases)
    {
        m_Device.SetLODFade(fade);
        const Vector4f& stored = m_Device.GetBuiltinParamValues().GetVector(kShaderVecLODFade);
        EXPECT_EQ(stored.x, fade);
        EXPECT_EQ(stored.y, step) << fade;
        EXPECT_EQ(stored.z, 0.0f);
        EXPECT_EQ(stored.w, 0.0f);
    }
}

TEST_F(GfxDeviceTest, TheDeviceProjectionMapsDepthUnlessTheAPIUsesGLClipSpace)
{
    Matrix4x4f source;
    // The values run from -5.5 to 9.5 in whole steps: both signs occur, none is zero, and halving
    // or adding them is exact in a float, which lets the checks below compare with plain equality.
    for (int i = 0; i < 16; ++i)
        source.m_Data[i] = float(i) - 5.5f;
    for (bool invertY : {false, true})
    {
        Matrix4x4f gl = source;
        // With the GL flag set, the matrix must come back untouched even when invertY is true.
        // Comparing memory rather than floats would also reveal a zero whose sign had changed.
        m_Device.CalculateDeviceProjectionMatrix(gl, true, invertY);
        EXPECT_EQ(std::memcmp(gl.m_Data, source.m_Data, sizeof(source.m_Data)), 0) << "bit-identical";
        Matrix4x4f mapped = source;
        m_Device.CalculateDeviceProjectionMatrix(mapped, false, invertY);
        for (int column = 0; column < 4; ++column)
        {
            const float y = invertY ? -source.Get(1, column) : source.Get(1, column);
            EXPECT_EQ(mapped.Get(1, column), y);
            // The new depth row is the average of the old rows 2 and 3, which moves clip depth
            // from -w..w to 0..w: z = -w becomes 0 and z = w stays w. Row 3 itself must stay as it
            // was, as checked below.
            EXPECT_EQ(mapped.Get(2, column), 0.5f * source.Get(2, column) + 0.5f * source.Get(3, column));
            EXPECT_EQ(mapped.Get(0, column), source.Get(0, column));
            EXPECT_EQ(mapped.Get(3, column), source.Get(3, column));
        }
    }
}

TEST_F(GfxDeviceTest, DefaultChannelBuffersGrowToPowersOfTwoAndAreReused)
{
    struct Step
    {
        int32_t kind;
        uint32_t vertices;
        uint32_t entries; // afterwards; 0: no buffer
        bool uploads;
    };
    // The rows run in order on one device, and each relies on the buffer the earlier rows of its
    // kind left behind. For kind 0, 5 vertices round up to 8 entries; 3 and 8 fit in those and
    // upload nothing; 9 grows the buffer to 16 with a new upload. For kind 1, even 0 vertices give
    // the smallest buffer, 2 entries, and 3 vertices grow it to 4. Kinds 2 and -1 have no buffer.
    const Step steps[] = {{0, 5, 8, true},  {0, 3, 8, false}, {0, 8, 8, false}, {0, 9, 16, true},
                          {1, 0, 2, true},  {1, 1, 2, false}, {1, 2, 2, false}, {1, 3, 4, true},
                          {2, 4, 0, false}, {-1, 4, 0, false}};
    const uint32_t words[2][2] = {{0xFFFFFFFFu, 0u}, {0x00FF0000u, 0x000000FFu}};
    GfxBuffer* buffers[2] = {};
    for (const Step& step : steps)
    {
        SCOPED_TRACE("kind " + std::to_string(step.kind) + ", " + std::to_string(step.vertices) +
                     " vertices");
        // The log keeps growing over all steps, so only the difference tells whether this step
        // uploaded.
        const size_t uploadsBefore = CallsOf(GfxDeviceOp::UpdateBuffer);
        GfxBuffer* buffer = m_Device.GetDefaultChannelBuffer(step.kind, step.vertices);
        EXPECT_EQ(CallsOf(GfxDeviceOp::UpdateBuffer) - uploadsBefore, step.uploads ? 1u : 0u);
        if (step.entries == 0)
        {
            EXPECT_EQ(buffer, nullptr);
            // Leaving here also keeps the kinds 2 and -1 from being used as indices into buffers
            // and words, which have room for kinds 0 and 1 only.
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        if (buffers[step.kind] != nullptr)
        {
            EXPECT_EQ(buffer, buffers[step.kind]) << "one buffer per kind, regrown in place";
        }
        buffers[step.kind] = buffer;
        const std::vector<uint8_t>& bytes = m_Device.GetBufferBytes(buffer);
        ASSERT_EQ(bytes.size(), step.entries * 8u);
        // Checks all entries up to the capacity, not just the vertices asked for, since a later,
        // larger request may be served from the same buffer without another upload.
        for (size_t entry = 0; entry < step.entries; ++entry)
        {
            uint32_t pair[2];
            std::memcpy(pair, bytes.data() + entry * 8, 8);
            EXPECT_EQ(pair[0], words[step.kind][0]);
            EXPECT_EQ(pair[1], words[step.kind][1]);
        }
    }
    EXPECT_NE(buffers[0], buffers[1]);
}

TEST_F(GfxDeviceTest, ADefaultChannelBufferPastTwoGigabytesIsRefusedInsteadOfWrapping)
{
    // Four vertices make 4 entries of 8 bytes, the 32 bytes checked at the end. A size that
    // wrapped to 0 would look as if it fitted in this buffer, and the huge requests below would
    // get it back instead of null.
    GfxBuffer* small = m_Device.GetDefaultChannelBuffer(0, 4);
    ASSERT_NE(small, nullptr);
    // 2^28 + 1 vertices need 2^29 entries: 2^32 bytes, which a 32-bit size would read as 0.
    for (uint32_t vertices : {(1u << 28) + 1u, 1u << 31, 0xFFFFFFFFu})
        EXPECT_EQ(m_Device.GetDefaultChannelBuffer(0, vertices), nullptr) << vertices;
    EXPECT_EQ(m_Device.GetDefaultChannelBuffer(0, 4), small) << "the buffer held stays usable";
    EXPECT_EQ(m_Device.GetBufferBytes(small).size(), 32u);
}

TEST_F(GfxDeviceTest, ClearsAndTargetsDecideWhatPixelsReadBack)
{
    RenderSurfaceBase* texture = m_Device.CreateRenderColorSurface(TextureID(7), 2, 2, 1, 1, 2, 0, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->flags & kSurfaceCreateFailed, 0u);
    // No target has been set yet, so this clear goes to the back buffer. Its colour is checked
    // only at the end, after the texture has been cleared several times, to show that each surface
    // keeps its own contents.
    m_Device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    RenderTargetSetup setup;
    setup.color[0] = texture;
    setup.colorCount = 1;
    m_Device.SetRenderTargets(setup);
    m_Device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);
    // The white passed here must be ignored, because only the depth bit is set; the colour stays
    // at the 0, 0, 255, 0 of the clear before.
    m_Device.Clear(kGfxClearDepth, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);

    // Sized for the back buffer, 4 x 2 pixels of 4 bytes. The 2 x 2 reads from the texture fill
    // the first 16 bytes.
    uint8_t pixels[4 * 2 * 4] = {};
    ASSERT_TRUE(m_Device.ReadPixels(0, 0, 2, 2, pixels));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<uint8_t>(pixels + i * 4, pixels + i * 4 + 4),
                  (std::vector<uint8_t>{0, 0, 255, 0}))
            << "a depth clear leaves colour";
    // A 2 x 2 rectangle at (1, 1) ends at 3 in both directions, one past the 2 x 2 texture. Such a
    // rectangle is refused as a whole rather than cut to fit.
    EXPECT_FALSE(m_Device.ReadPixels(1, 1, 2, 2, pixels)) << "outside the target";
    EXPECT_FALSE(m_Device.ReadPixels(0, 0, -1, 1, pixels));
    // Cleared again after a read, and twice before the next: the last clear shows.
    m_Device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    ASSERT_TRUE(m_Device.ReadPixels(0, 0, 2, 2, pixels));
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 16), std::vector<uint8_t>(16, 255));

    RenderTargetSetup back;
    back.color[0] = m_Device.GetBackBufferColorSurface();
    back.colorCount = 1;
    m_Device.SetRenderTargets(back);
    ASSERT_TRUE(m_Device.ReadPixels(0, 0, 4, 2, pixels));
    // 0.5 * 255 = 127.5 is expected to round up to 128.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::vector<uint8_t>(pixels + i * 4, pixels + i * 4 + 4),
                  (std::vector<uint8_t>{255, 128, 0, 255}));
    // The pointer is passed by reference and set to null. The back buffer was bound first, so the
    // texture is no longer the active target when it goes.
    m_Device.DestroyRenderSurface(texture);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(GfxDeviceTest, AnEqualTargetSetIsSkippedUnlessForcedAndDrawsCountTheirPrimitives)
{
    RenderTargetSetup back;
    back.color[0] = m_Device.GetBackBufferColorSurface();
    back.depth = m_Device.GetBackBufferDepthSurface();
    back.colorCount = 1;
    const int32_t before = m_Device.GetFrameStats().GetRenderTargetChanges();
    // A new device already has its back buffer colour and depth surfaces bound, so this equal set
    // must not count as a change.
    m_Device.SetRenderTargets(back);
    EXPECT_EQ(m_Device.GetFrameStats().GetRenderTargetChanges(), before) << "already bound";
    back.flags = kRenderTargetForceBind;
    m_Device.SetRenderTargets(back);
    EXPECT_EQ(m_Device.GetFrameStats().GetRenderTargetChanges(), before + 1);
    // Skipping an equal set affects the change count only; the log records what the caller asked
    // for, so it has two lines for one counted change.
    EXPECT_EQ(CallsOf(GfxDeviceOp::SetRenderTargets), 2u) << "both calls are logged";

    GfxBuffer* indices = m_Device.CreateIndexBuffer();
    // topology, index count, primitives
    const uint32_t cases[][3] = {{0, 12, 4}, {1, 6, 4}, {2, 8, 4}, {3, 8, 4},
                                 {4, 5, 4},  {5, 4, 4}, {1, 1, 0}};
    // Topology 0 gives a primitive for every 3 indices, 1 gives the count minus 2, 2 and 3 give
    // half the count, 4 gives the count minus 1, and 5 one per index. The last row is the edge
    // case: 1 - 2 would be negative, and the result must be 0. That draw still counts as a call.
    for (const auto& c : cases)
    {
        // Without the reset the totals of the earlier rows would be added to this one.
        m_Device.ResetFrameStats();
        DrawBuffersRange range;
        range.topology = c[0];
        range.indexCount = c[1];
        range.vertexCount = 3;
        m_Device.DrawBuffers(indices, nullptr, 0, &range, 1, nullptr, nullptr);
        EXPECT_EQ(m_Device.GetFrameStats().GetDrawCalls().primitives, int32_t(c[2])) << c[0] << " " << c[1];
        EXPECT_EQ(m_Device.GetFrameStats().GetDrawCalls().calls, 1);
    }
}

TEST_F(GfxDeviceTest, DestroyingNoSurfaceOrTheBackBufferDoesNothing)
{
    RenderSurfaceBase* none = nullptr;
    m_Device.DestroyRenderSurface(none);
    RenderSurfaceBase* back = m_Device.GetBackBufferColorSurface();
    // Unlike a texture surface, whose pointer is set to null when it is destroyed, the back buffer
    // ignores the request, and the active target keeps its 4 x 2 size.
    m_Device.DestroyRenderSurface(back);
    EXPECT_EQ(back, m_Device.GetBackBufferColorSurface()) << "the caller's pointer stays";
    EXPECT_EQ(m_Device.GetActiveRenderTargetWidth(), 4);
    EXPECT_EQ(m_Device.GetActiveRenderTargetHeight(), 2);
}

TEST_F(GfxDeviceTest, RenderTextureSizesAreBoundedByTheCapabilities)
{
    // Read from the capabilities, so the test holds for whatever limit they state. The limit
    // itself is allowed, and width and height are each tried one past it on their own.
    const int32_t limit = GetGraphicsCaps().maxRenderTextureSize;
    const struct
    {
        int32_t width, height;
        bool supported;
    } cases[] = {{limit, limit, true}, {1, 1, true}, {limit + 1, 1, false}, {1, limit + 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Device.IsRenderTextureSizeSupported(c.width, c.height), c.supported)
            << c.width << "x" << c.height;
}

TEST_F(GfxDeviceTest, BuffersAndTexturesKeepTheirBytesAndWritesStayInside)
{
    GfxBuffer* vertices = m_Device.CreateVertexBuffer();
    GfxBuffer* indices = m_Device.CreateIndexBuffer();
    EXPECT_EQ(m_Device.GetBufferList(kGfxBufferVertex), vertices);
    EXPECT_EQ(m_Device.GetBufferList(kGfxBufferIndex), indices);
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    m_Device.UpdateBuffer(vertices, 0, 1, 6, data, 0);
    EXPECT_EQ(m_Device.GetBufferBytes(vertices), std::vector<uint8_t>(data, data + 6));
    // Opens bytes 4 and 5 of the 6, the last range of two that fits; the request at offset 5
    // further down would end at 7 and gets null. Only one byte is written, and EndBufferWrite is
    // told so.
    auto* write = static_cast<uint8_t*>(m_Device.BeginBufferWrite(vertices, 4, 2));
    ASSERT_NE(write, nullptr);
    write[0] = 9;
    m_Device.EndBufferWrite(vertices, 1);
    EXPECT_EQ(m_Device.GetBufferBytes(vertices)[4], 9);
    EXPECT_EQ(m_Device.BeginBufferWrite(vertices, 5, 2), nullptr) << "past the end";
    // Null data still sets the size, and the contents read as zeros.
    m_Device.UpdateBuffer(indices, 0, 1, 4, nullptr, 0);
    EXPECT_EQ(m_Device.GetBufferBytes(indices), std::vector<uint8_t>(4, 0));
    m_Device.DeleteBuffer(vertices);
    EXPECT_EQ(m_Device.GetBufferList(kGfxBufferVertex), nullptr);

    const TextureID texture = m_Device.CreateTextureID();
    EXPECT_NE(m_Device.CreateTextureID(), texture) << "identifiers are never reused";
    // A new identifier has no storage until the first upload, which is why this must come before
    // UploadTexture2D.
    EXPECT_EQ(m_Device.GetTextureBytes(texture), nullptr);
    m_Device.UploadTexture2D(texture, 2, data, 4, 1, 1, 4, 1, 0, 0, 0);
    ASSERT_NE(m_Device.GetTextureBytes(texture), nullptr);
    EXPECT_EQ(*m_Device.GetTextureBytes(texture), std::vector<uint8_t>(data, data + 4));
}

TEST_F(GfxDeviceTest, RectanglesFlipBetweenBottomAndTopOriginClampedAtZero)
{
    const struct
    {
        GfxRect rect;
        int32_t height;
        GfxRect flipped;
    } cases[] = {{{0, 0, 10, 4}, 10, {0, 6, 10, 4}},
                 {{2, 6, 3, 4}, 10, {2, 0, 3, 4}},
                 {{0, 8, 3, 4}, 10, {0, 0, 3, 4}},
                 {{0, 0, 3, -2}, 10, {0, 12, 3, 0}}};
    // The new y is the surface height minus the rectangle's bottom or top edge, held at 0: 10 - (0
    // + 4) = 6, and 10 - (8 + 4) = -2 becomes 0. A negative height enters the sum as given, 10 -
    // (0 - 2) = 12, and only afterwards becomes 0 in the result.
    for (const auto& c : cases)
        EXPECT_EQ(GfxDevice::FlipRectY(c.rect, c.height), c.flipped) << c.rect.y << " " << c.rect.height;
}

TEST_F(GfxDeviceTest, AThreadableDeviceRefusesMainThreadShaderBinding)
{
    EXPECT_TRUE(m_Device.IsThreadable());
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    LogCapture log;
    // The capture has to be in place before the callback is registered, since the callback finds
    // it through this static pointer.
    LogCapture::Current() = &log;
    GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    m_Device.SetShadersMainThread(programs, params, nullptr);
    // Undone before the first ASSERT, which returns from the test when it fails: a callback left
    // registered would go on using a capture that no longer exists.
    GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
    LogCapture::Current() = nullptr;
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message,
              "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
    EXPECT_EQ(log.entries[0].type, kLogTypeError);
}

TEST_F(GfxDeviceTest, InvalidatingStateClearsTheCallersOverridesAndTheImmediateVertex)
{
    // Every value set here differs from the one expected after InvalidateState, so the checks
    // can't pass by chance. The cull override goes back to -1 and the vertex colour from 0.5 to 1.
    m_Device.SetUserBackfaceMode(true);
    m_Device.SetForceCullMode(1);
    m_Device.ImmediateColor(0.5f, 0.5f, 0.5f, 0.5f);
    m_Device.ImmediateTexCoord(9, 1, 1, 1); // no such unit: ignored
    m_Device.InvalidateState();
    EXPECT_FALSE(m_Device.GetUserBackfaceMode());
    EXPECT_EQ(m_Device.GetForceCullMode(), -1);
    EXPECT_EQ(m_Device.GetImmediateVertexState().color[0], 1.0f);
}
} // namespace
