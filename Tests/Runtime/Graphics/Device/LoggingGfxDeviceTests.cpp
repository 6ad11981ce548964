/*
 * Runs the same device calls through two set-ups and compares the logs they leave as text. In the
 * main comparison one side is a RecordingGfxDevice that writes the log itself, and the other is a
 * LoggingGfxDevice in front of an inner device that is given no log, so the text there comes from
 * the wrapper alone. The scripts take a plain GfxDevice reference and do not know which side they
 * run on. A log is declared outside the block its devices live in and is compared after that block
 * has ended. Further tests cover open geometry jobs, built-in values and surfaces made through a
 * client.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/LoggingGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace
{
// A log that cannot be decoded fails the calling test here, with the decoder's message. The
// failure is not fatal, so the caller goes on with whatever text there is.
std::string Text(const GfxLogWriter& log)
{
    std::string text;
    std::string error;
    EXPECT_TRUE(GfxLogToText(log.GetBytes(), text, error)) << error;
    return text;
}

// Puts x in row 0, column 3, the x translation. The frame script uses 1 for the world, 2 for the
// view and 3 for the projection, so matrices that change places show up in the log.
Matrix4x4f Shifted(float x)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = x;
    return matrix;
}

// A frame's calls that any device takes: arguments and state objects only.
void DrawAFrame(GfxDevice& device)
{
    device.BeginFrame();
    GfxBlendState blend;
    DeviceBlendState* opaque = device.CreateBlendState(blend);
    // A write mask of 0 makes this description differ from the first, so the device is asked for a
    // second state before the first description comes back below.
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetBlendState(device.CreateBlendState(GfxBlendState())); // the first one again
    device.SetBlendState(opaque);
    // A null state is an accepted argument and belongs to the calls whose logs are compared.
    device.SetBlendState(nullptr);
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    device.SetStencilState(device.CreateStencilState(stencil), 3);
    GfxRasterState raster;
    raster.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetForceCullMode(1);
    device.SetUserBackfaceMode(true);
    // Writes back the value just read, which runs both the getter and the setter without changing
    // the state for the calls that follow.
    device.SetSRGBWrite(device.GetSRGBWrite());
    device.SetWorldMatrixAndType(Shifted(1.0f), 4);
    device.SetViewMatrix(Shifted(2.0f));
    device.SetProjectionMatrix(Shifted(3.0f));
    device.SetInvertProjectionMatrix(true);
    device.SetLODFade(0.5f);
    device.SetGlobalDepthBias(1.0f, 2.0f);
    // 8 by 6 is the whole target: the recording options and the OpenGL ES test screen use the same
    // size.
    device.SetViewport({0, 0, 8, 6});
    device.SetScissorRect({1, 1, 2, 2});
    // Has to come before the clear. An OpenGL ES clear keeps to the scissor rectangle, and the one
    // set above starts at (1, 1), so pixel (0, 0), which is read back below, would lie outside it.
    device.DisableScissor();
    device.Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    device.EndAllGeometryJobs();
    device.EndFrame();
    // Room for 2 x 2 pixels of 4 bytes each, which is what ReadPixels is asked for.
    uint8_t pixels[4 * 4] = {};
    EXPECT_TRUE(device.ReadPixels(0, 0, 2, 2, pixels));
    // The clear's red of 0.25 is 63.75 on a scale of 255 and rounds to 64.
    EXPECT_EQ(pixels[0], 64);
    device.SetActiveDisplay(0);
    device.ProcessAsyncResourceUploads(2, 4);
    EXPECT_TRUE(device.IsValidState());
    device.PresentFrame();
    device.ResetFrameStats();
    device.Flush();
    // Comes last because it drops device state: the recording comparison reads the forced cull
    // mode afterwards and expects -1, not the 1 set earlier in this frame.
    device.InvalidateState();
}

// Resources: only the recording device makes them so far.
void UseResources(GfxDevice& device)
{
    GfxBuffer* indices = device.CreateIndexBuffer();
    GfxBuffer* vertices = device.CreateVertexBuffer();
    const uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
    device.UpdateBuffer(vertices, 0, 1, sizeof(data), data, 0);
    device.UpdateBuffer(indices, 0, 1, 4, data, 0);
    // Null buffers are passed on purpose here and in the last delete: the wrapper has to log and
    // forward them as the recording device does.
    device.UpdateBuffer(nullptr, 0, 1, 0, nullptr, 0);
    // Maps bytes 2 to 5, which lie inside the 7 bytes uploaded above.
    auto* write = static_cast<uint8_t*>(device.BeginBufferWrite(vertices, 2, 4));
    ASSERT_NE(write, nullptr);
    write[0] = 9;
    write[1] = 8;
    // Ends with 3 where 4 bytes were mapped, so a log that mixed up the two sizes would differ.
    device.EndBufferWrite(vertices, 3);
    // The second stream has no buffer. The indexed draw passes both streams, the draw without
    // indices passes just the first, so the log has to cope with an empty stream and with both
    // counts.
    const GfxVertexStream streams[2] = {{vertices, 12}, {nullptr, 0}};
    DrawBuffersRange range;
    range.indexCount = 3;
    range.vertexCount = 3;
    device.DrawBuffers(indices, streams, 2, &range, 1, nullptr, nullptr);
    device.DrawBuffers(nullptr, streams, 1, &range, 1, nullptr, nullptr);

    const TextureID texture(17);
    const TextureID other(5);
    device.UploadTexture2D(texture, 2, data, 4, 1, 1, 4, 1, 0, 0, 0);
    device.UploadTextureSubData2D(other, data, 4, 0, 0, 0, 1, 1, 4, 0);
    device.UploadTextureCube(TextureID(9), data, 6, 1, 1, 4, 1, 0, 0);
    device.UploadTexture3D(TextureID(11), data, 7, 1, 1, 7, 4, 1, 0);
    const GfxTextureBinding bindings[2] = {{0, -1, texture}, {1, 2, TextureID()}};
    device.SetTextures(0, 2, bindings);
    device.SetTextureParams(other, 2, 1, 0, 1, 0.5f, true, 0, 0);
    device.DeleteTexture(texture);

    // Names texture 17 again although it was deleted just above, so the logs also have to agree on
    // an id that comes back.
    RenderSurfaceBase* color = device.CreateRenderColorSurface(texture, 4, 4, 1, 0, 2, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(TextureID(), 4, 4, 1, 2, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.GrabIntoRenderTexture(color, nullptr, 0, 0, 2, 2);
    // The back buffer is bound again first, so that neither surface is a bound target when it is
    // destroyed.
    RenderTargetSetup back;
    back.color[0] = device.GetBackBufferColorSurface();
    back.depth = device.GetBackBufferDepthSurface();
    back.colorCount = 1;
    device.SetRenderTargets(back);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    device.DeleteBuffer(nullptr);
}

// The device gets a bare pointer to the log, so the log has to outlive it. Null gives an inner
// device that writes no log of its own.
RecordingGfxDevice::Options RecordingOptions(GfxLogWriter* log)
{
    RecordingGfxDevice::Options options;
    options.renderer = kGfxRendererOpenGLES3x;
    options.width = 8;
    options.height = 6;
    options.log = log;
    return options;
}

TEST(LoggingGfxDeviceTest, InFrontOfTheRecordingDeviceItLogsWhatTheRecordingDeviceLogs)
{
    GfxLogWriter recorded;
    {
        RecordingGfxDevice device(RecordingOptions(&recorded));
        EXPECT_TRUE(device.Init(2));
        DrawAFrame(device);
        UseResources(device);
    }
    GfxLogWriter forwarded;
    {
        // The raw pointer is kept to look at the inner device later. The test does not delete it
        // and uses it just while the wrapper is alive.
        auto* inner = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingOptions(nullptr));
        LoggingGfxDevice device(inner, forwarded);
        EXPECT_TRUE(device.Init(2));
        DrawAFrame(device);
        UseResources(device);
        EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES3x);
        EXPECT_TRUE(device.GetInvertProjectionMatrix()) << "the base's flags follow the inner device";
        EXPECT_EQ(device.GetForceCullMode(), -1) << "cleared by the last InvalidateState";
        EXPECT_EQ(inner->GetPresentCount(), 1u) << "every call reached the inner device";
    }
    // Two logs that were both empty or cut short would compare equal, so a minimum number of
    // records is asked for first.
    ASSERT_GT(recorded.GetRecordCount(), 60u);
    // The texts decide the result. The byte comparison after it is worked out on a failure, to say
    // where the logs part.
    EXPECT_EQ(Text(forwarded), Text(recorded))
        << DescribeGfxLogDifference(CompareGfxLogs(recorded.GetBytes(), forwarded.GetBytes()));
}

// A geometry job still open when the frame ends all jobs: its buffer write ends in a record of its own just
// before the end of all jobs, on the recording device and in front of it, where a threaded client, which ends
// its own jobs before it passes the call on, has its device end the write.
TEST(LoggingGfxDeviceTest, AJobStillOpenEndsItsWriteJustBeforeTheEndOfAllJobs)
{
    // Fits a RecordingGfxDevice alone, because the check near its end casts the reference to that
    // type. The half with the wrapper therefore repeats the steps by hand, without the cast.
    const auto leaveAJobOpen = [](GfxDevice& device)
    {
        GfxBuffer* vertices = device.CreateVertexBuffer();
        // Gives the buffer 8 bytes of room and no data, so what is read back later must have come
        // from the job.
        device.UpdateBuffer(vertices, 1, 0, 8, nullptr, 0);
        GeometryJobOutput output;
        GeometryJobData job;
        job.handle = device.AllocateGeometryJobHandle();
        job.output = &output;
        job.vertexBuffer = vertices;
        job.vertexSize = 8;
        // The job and its output are locals of this function, so the jobs have to be ended before
        // it returns. EndAllGeometryJobs below does that.
        device.ScheduleGeometryJobs(
            [](void* data)
            {
                auto& out = *static_cast<GeometryJobOutput*>(data);
                if (out.vertices != nullptr)
                    std::memset(out.vertices, 7, 8);
            },
            &job, 1);
        device.EndAllGeometryJobs();
        // Eight sevens show that the job ran and that its write was ended before the buffer was
        // read.
        EXPECT_EQ(static_cast<const RecordingGfxDevice&>(device).GetBufferBytes(vertices),
                  std::vector<uint8_t>(8, 7));
        device.DeleteBuffer(vertices);
    };
    GfxLogWriter recorded;
    {
        RecordingGfxDevice device(RecordingOptions(&recorded));
        EXPECT_TRUE(device.Init(2));
        leaveAJobOpen(device);
    }
    GfxLogWriter forwarded;
    {
        auto* inner = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingOptions(nullptr));
        LoggingGfxDevice device(inner, forwarded);
        EXPECT_TRUE(device.Init(2));
        GfxBuffer* vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(vertices, 1, 0, 8, nullptr, 0);
        GeometryJobOutput output;
        GeometryJobData job;
        job.handle = device.AllocateGeometryJobHandle();
        job.output = &output;
        job.vertexBuffer = vertices;
        job.vertexSize = 8;
        // The job does nothing here, since this half looks at the order of the records and not at
        // the bytes.
        device.ScheduleGeometryJobs([](void*) {}, &job, 1);
        device.EndAllGeometryJobs();
        device.DeleteBuffer(vertices);
    }
    for (const GfxLogWriter* log : {&recorded, &forwarded})
    {
        const std::string text = Text(*log);
        // The leading newline ties the match to the start of a line, and its position is that of
        // the newline before the record.
        const size_t end = text.find("\nEndBufferWrite buffer#0 ");
        ASSERT_NE(end, std::string::npos) << text;
        // The first newline after the EndBufferWrite line must be the very one that opens the
        // EndAllGeometryJobs line, which means that no record stands between the two.
        EXPECT_EQ(text.find('\n', end + 1), text.find("\nEndAllGeometryJobs\n")) << text;
    }
}

// Built-in values the engine writes (a camera's depth parameters) survive
// the calls after which the logger takes the inner device's block back, and
// the inner device has them when it draws.
TEST(LoggingGfxDeviceTest, BuiltinValuesWrittenThroughItReachTheInnerDeviceAndStay)
{
    GfxLogWriter forwarded;
    auto* inner = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingOptions(nullptr));
    LoggingGfxDevice device(inner, forwarded);
    EXPECT_TRUE(device.Init(2));
    const Vector4f depth{-332.0f, 333.0f, -3.32f, 3.33f};
    using Call = void (*)(GfxDevice&);
    // Lambdas without captures convert to plain function pointers, so the calls fit in a table,
    // and the name beside each tells in a failure which call lost the value.
    const std::pair<const char*, Call> calls[] = {
        {"SetViewMatrix", [](GfxDevice& d) { d.SetViewMatrix(Shifted(2.0f)); }},
        {"SetProjectionMatrix", [](GfxDevice& d) { d.SetProjectionMatrix(Shifted(3.0f)); }},
        {"SetLODFade", [](GfxDevice& d) { d.SetLODFade(0.25f); }},
        {"SetInvertProjectionMatrix", [](GfxDevice& d) { d.SetInvertProjectionMatrix(false); }},
        {"InvalidateState", [](GfxDevice& d) { d.InvalidateState(); }},
        {"DrawNullGeometry", [](GfxDevice& d) { d.DrawNullGeometry(0, 3, 1); }},
    };
    for (const auto& [name, call] : calls)
    {
        SCOPED_TRACE(name);
        // Written straight into the wrapper's block, past any device call, so the inner device can
        // learn of it just through the call that follows.
        device.GetBuiltinParamValues().SetVector(kShaderVecZBufferParams, depth);
        call(device);
        // The wrapper must still hold the value after the call, and the inner device must have
        // received it. The casts give both pointers one type for the list.
        for (const GfxDevice* d :
             {static_cast<const GfxDevice*>(&device), static_cast<const GfxDevice*>(inner)})
        {
            const Vector4f& kept = d->GetBuiltinParamValues().GetVector(kShaderVecZBufferParams);
            EXPECT_EQ(kept.x, depth.x);
            EXPECT_EQ(kept.w, depth.w);
        }
        device.GetBuiltinParamValues().SetVector(kShaderVecZBufferParams, Vector4f{0.0f, 0.0f, 0.0f, 0.0f});
    }
    // The 2 comes from the first call in the table. It has to outlast the five calls after it, in
    // the inner device's block and in the wrapper's.
    EXPECT_EQ(inner->GetBuiltinParamValues().GetMatrix(kShaderMatView).Get(0, 3), 2.0f)
        << "what the inner device sets itself comes back";
    EXPECT_EQ(device.GetBuiltinParamValues().GetMatrix(kShaderMatView).Get(0, 3), 2.0f);
}

// Two surfaces made, drawn into and destroyed, then two more made where
// the first may have been (their numbers must be new).
void MakeAndDestroySurfaces(GfxDevice& device)
{
    // The texture id (3, then 4) and the depth surface's height (2, then 3) change with the round,
    // so the lines of one round cannot pass for those of the other.
    for (int32_t round = 0; round < 2; ++round)
    {
        RenderSurfaceBase* color = device.CreateRenderColorSurface(TextureID(3 + round), 4, 2, 1, 0, 2, 7, 1);
        RenderSurfaceBase* depth = device.CreateRenderDepthSurface(TextureID(), 4, 2 + round, 1, 2, 2, 0);
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        device.SetRenderTargets(setup);
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
    }
}

// The log's lines of surface creation, destruction and binding.
std::string SurfaceLines(const std::string& text)
{
    // Filters by name, since a client may make other calls that a direct caller does not.
    // SetRenderTargets needs a test of its own because its name does not contain "Surface".
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("Surface") != std::string::npos || line.find("SetRenderTargets") != std::string::npos)
            kept += line + "\n";
    return kept;
}

// A client makes a back end's surfaces in steps (allocation, platform
// surface), as a render worker does: the log shows the one-call creations
// and destructions a direct caller's calls give.
TEST(LoggingGfxDeviceTest, SurfacesAClientMakesInStepsLogAsTheDirectCallsDo)
{
    GfxLogWriter direct;
    {
        LoggingGfxDevice device(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingOptions(nullptr)),
                                direct);
        EXPECT_TRUE(device.Init(2));
        MakeAndDestroySurfaces(device);
    }
    GfxLogWriter stepped;
    {
        LoggingGfxDevice device(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingOptions(nullptr)),
                                stepped);
        EXPECT_TRUE(device.Init(2));
        // Declared after the device, so it is destroyed first, while the back end it is attached
        // to still exists.
        GfxDeviceClient client(false, 0);
        client.AttachBackend(&device);
        MakeAndDestroySurfaces(client);
    }
    const std::string lines = SurfaceLines(Text(direct));
    // These two checks keep the comparison below from passing on two empty texts.
    EXPECT_NE(lines.find("CreateRenderDepthSurface"), std::string::npos) << lines;
    EXPECT_NE(lines.find("DestroyRenderSurface"), std::string::npos) << lines;
    EXPECT_EQ(SurfaceLines(Text(stepped)), lines);
}

// Stands at namespace scope so that the callback lambda can read it without a capture.
int s_ShellAPI = 3;

TEST(LoggingGfxDeviceTest, InFrontOfTheOpenGLESDeviceAFrameLogsAsOnTheRecordingDevice)
{
    GfxLogWriter recorded;
    {
        RecordingGfxDevice device(RecordingOptions(&recorded));
        EXPECT_TRUE(device.Init(2));
        DrawAFrame(device);
    }
    ShellCallbacks shell;
    shell.selectedRenderingAPI = [] { return s_ShellAPI; };
    SetShellCallbacks(shell);
    GfxLogWriter forwarded;
    {
        GLTestScreen screen;
        ASSERT_TRUE(screen.Start(3, 8, 6));
        ConsoleCapture quiet;
        auto* gles = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
        LoggingGfxDevice device(gles, forwarded);
        EXPECT_TRUE(device.Init(2));
        screen.Show(*gles);
        DrawAFrame(device);
        EXPECT_EQ(screen.storage.GetPresentCount(), 1u);
        // Pixel (7, 5) is the far corner of the 8 by 6 screen, so the clear must have covered the
        // whole of it. The clear colour 0.25, 0.5, 0.75, 1 times 255 gives 63.75, 127.5, 191.25
        // and 255, rounded to these values.
        EXPECT_EQ(screen.ReadPixel(7, 5), (std::array<int, 4>{64, 128, 191, 255}));
    }
    // The callbacks are global, so empty ones are set again before later tests run.
    SetShellCallbacks(ShellCallbacks());
    EXPECT_EQ(Text(forwarded), Text(recorded))
        << DescribeGfxLogDifference(CompareGfxLogs(recorded.GetBytes(), forwarded.GetBytes()));
}
} // namespace
