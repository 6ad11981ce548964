/*
 * Checks the device client in both its forms: serializing, where calls become words in the main
 * stream, and direct, where they reach the recording back end at once. Most tests run on one
 * thread and read the stream back up to AtEnd, so a missing or an extra word fails them. Calls
 * that wait for an answer are tested against StandInWorker, which reads the stream on a second
 * thread. The last test compares the back-end logs of a direct run and of an unthreaded client.
 */
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ClientTestSupport.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ScriptedFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Compares bits, not values, so 0 and -0 differ. That works here because expected products are
// computed with the same function from the same inputs.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0;
}

TEST(GfxDeviceClient, ThreadedClientSetsUpTheMainRingAndEveryClientTheRecordingRing)
{
    for (bool threaded : {false, true})
    {
        GfxDeviceClient client(threaded, threaded ? uint32_t(kGfxCreateThreaded) : 0u);
        EXPECT_EQ(client.IsThreadedClient(), threaded);
        EXPECT_EQ(client.IsSerializing(), threaded);
        RingStreamBuffer& main = client.GetMainStream().ring;
        EXPECT_EQ(main.GetBuffer() != nullptr, threaded);
        if (threaded)
        {
            EXPECT_EQ(main.GetMode(), RingStreamBuffer::kModeThreaded);
            EXPECT_EQ(main.GetCurrentSize(), 0x800000u);
        }
        EXPECT_EQ(client.GetRecordingStream().ring.GetMode(), RingStreamBuffer::kModeGrowable);
        // Without a back end: renderer 0, and the back-buffer records are the client's own.
        EXPECT_EQ(client.GetRenderer(), 0);
        RenderSurfaceBase* color = client.GetBackBufferColorSurface();
        RenderSurfaceBase* depth = client.GetBackBufferDepthSurface();
        ASSERT_NE(color, nullptr);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(color->backBuffer, 1);
        EXPECT_EQ(color->colorSurface, 1);
        EXPECT_EQ(depth->colorSurface, 0);
        // The surfaces handed out are records of the client's own; the backend field names the
        // real surface and stays null until a back end is attached.
        EXPECT_EQ(static_cast<ClientRenderSurface*>(color)->backend, nullptr);
    }
}

TEST(GfxDeviceClient, AttachingTakesTheBackendsIdentityAndMakesTheDefaultStatesWithoutACommand)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    EXPECT_EQ(client.GetRenderer(), fixture.backend.GetRenderer());
    EXPECT_EQ(static_cast<ClientRenderSurface*>(client.GetBackBufferColorSurface())->backend,
              fixture.backend.GetBackBufferColorSurface());
    EXPECT_EQ(static_cast<ClientRenderSurface*>(client.GetBackBufferDepthSurface())->backend,
              fixture.backend.GetBackBufferDepthSurface());
    // 16 write masks, 2 x 9 depth states and 3 cull modes, on the back end, not in the stream.
    EXPECT_EQ(fixture.backend.GetStateObjectCount(GfxObjectKind::BlendState), 16u);
    EXPECT_EQ(fixture.backend.GetStateObjectCount(GfxObjectKind::DepthState), 18u);
    EXPECT_EQ(fixture.backend.GetStateObjectCount(GfxObjectKind::RasterState), 3u);
    // The 37 default objects were made directly on the back end, so there is nothing for a worker
    // to replay.
    EXPECT_EQ(fixture.Written(), 0u);
}

// The shell sizes the back end's back buffer behind the client's back; a
// bound back buffer must still answer its real size, or a whole-target clear
// is taken for a partial one.
TEST(GfxDeviceClient, TheBoundBackBufferAnswersTheBackendsSizeFromAttachAndEachFrame)
{
    for (bool serializing : {false, true})
    {
        SCOPED_TRACE(serializing ? "serializing" : "direct");
        ClientOverRecording fixture(serializing);
        GfxDeviceClient& client = *fixture.client;
        // The surfaces bound here are the client's records, and their width and height are what
        // the size getters are checked against.
        RenderTargetSetup setup{};
        setup.colorCount = 1;
        setup.color[0] = client.GetBackBufferColorSurface();
        setup.depth = client.GetBackBufferDepthSurface();
        client.SetRenderTargets(setup);
        EXPECT_EQ(client.GetActiveRenderTargetWidth(), 64);
        EXPECT_EQ(client.GetActiveRenderTargetHeight(), 32);
        EXPECT_EQ(client.GetBackBufferDepthSurface()->width, 64);

        // Changes the back end's surface without telling the client; BeginFrame is where the
        // client has to pick up the new size.
        RenderSurfaceBase* backendColor = fixture.backend.GetBackBufferColorSurface();
        backendColor->width = 256;
        backendColor->height = 128;
        client.BeginFrame();
        EXPECT_EQ(client.GetActiveRenderTargetWidth(), 256);
        EXPECT_EQ(client.GetActiveRenderTargetHeight(), 128);
        // The record still names its own back-end surface and stays a back buffer.
        EXPECT_EQ(static_cast<ClientRenderSurface*>(client.GetBackBufferColorSurface())->backend,
                  backendColor);
        EXPECT_EQ(client.GetBackBufferColorSurface()->backBuffer, 1);
        client.EndFrame();
    }
}

TEST(GfxDeviceClient, StateObjectsComeFromTheDefaultsOrAreWrittenOncePerDescriptor)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;

    GfxBlendState masked;
    // With everything but the write mask left as it is, the descriptor matches one of the 16
    // states made on attaching, so no command is needed.
    masked.renderTargetWriteMask = 5;
    DeviceBlendState* defaultBlend = client.CreateBlendState(masked);
    EXPECT_EQ(defaultBlend->sourceState.renderTargetWriteMask, 5u);
    EXPECT_EQ(client.CreateBlendState(masked), defaultBlend);
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 4;
    DeviceDepthState* depthState = client.CreateDepthState(depth);
    EXPECT_EQ(depthState->sourceState.depthFunc, 4);
    GfxRasterState cullFront;
    cullFront.cullMode = 1;
    EXPECT_EQ(client.CreateRasterState(cullFront)->sourceState.cullMode, 1);
    EXPECT_EQ(fixture.Written(), 0u);

    struct Case
    {
        const char* name;
        GfxCommand command;
        // Builds the same descriptor on each call, so calling it twice asks for the same state
        // twice. The lambdas capture nothing, which lets them convert to a plain function pointer.
        const void* (*create)(GfxDeviceClient&);
    };
    const Case cases[] = {
        {"blending", kGfxCmdCreateBlendState,
         [](GfxDeviceClient& c) -> const void*
         {
             GfxBlendState blend;
             blend.srcBlend = 5;
             blend.dstBlend = 10;
             return c.CreateBlendState(blend);
         }},
        {"depth bias", kGfxCmdCreateRasterState,
         [](GfxDeviceClient& c) -> const void*
         {
             GfxRasterState raster;
             // Cull mode 1 alone would be answered from the defaults, as above; the depth bias
             // takes the descriptor out of them and forces a command.
             raster.cullMode = 1;
             raster.depthBias = 1;
             return c.CreateRasterState(raster);
         }},
        {"stencil", kGfxCmdCreateStencilState,
         [](GfxDeviceClient& c) -> const void* { return c.CreateStencilState(GfxStencilState()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one client and one stream, so reading has to start where the case before
        // it stopped.
        const uint32_t before = fixture.Written();
        const void* record = c.create(client);
        WrittenCommands written(client, before);
        EXPECT_EQ(written.reader.ReadCommand(), uint32_t(c.command));
        EXPECT_EQ(written.reader.ReadPtr(), record);
        EXPECT_TRUE(written.AtEnd());
        const uint32_t after = fixture.Written();
        // A second request for an equal descriptor must return the first record and leave the
        // stream as it is; otherwise state objects would pile up with each request.
        EXPECT_EQ(c.create(client), record);
        EXPECT_EQ(fixture.Written(), after);
    }
}

TEST(GfxDeviceClient, InvertProjectionWritesOnlyWhenTheFlagChanges)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    // The flag starts out false, so this changes nothing and writes nothing.
    client.SetInvertProjectionMatrix(false);
    EXPECT_EQ(fixture.Written(), 0u);
    client.SetInvertProjectionMatrix(true);
    client.SetInvertProjectionMatrix(true);
    // Three calls have been made and one changed the flag, so a single command with the value 1 is
    // expected.
    WrittenCommands written(client, 0);
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdSetInvertProjectionMatrix));
    EXPECT_EQ(written.reader.ReadI32(), 1);
    EXPECT_TRUE(written.AtEnd());
    EXPECT_TRUE(client.GetInvertProjectionMatrix());
}

TEST(GfxDeviceClient, MatricesViewportAndScissorAreAnsweredFromTheMirrors)
{
    for (bool serializing : {false, true})
    {
        SCOPED_TRACE(serializing);
        ClientOverRecording fixture(serializing);
        GfxDeviceClient& client = *fixture.client;
        const Matrix4x4f world = Translation(1, 2, 3);
        const Matrix4x4f view = Translation(0, 0, -10);
        client.SetWorldMatrix(world);
        client.SetViewMatrix(view);
        // Setting the view resets the world matrix.
        EXPECT_TRUE(SameMatrix(client.GetWorldMatrix(), Matrix4x4f()));
        EXPECT_TRUE(SameMatrix(client.GetWorldViewMatrix(), view));
        // The view change above dropped the world matrix, so it has to be set again before the
        // combined matrix can be checked.
        client.SetWorldMatrix(world);
        Matrix4x4f viewWorld;
        // The product is view times world; swapping the arguments would give another matrix as
        // soon as rotation or scale is involved.
        MultiplyMatrices4x4(view, world, viewWorld);
        EXPECT_TRUE(SameMatrix(client.GetWorldViewMatrix(), viewWorld));
        EXPECT_TRUE(SameMatrix(client.GetViewMatrix(), view));

        const Matrix4x4f projection = Translation(0.5f, 0.25f, 0);
        client.SetProjectionMatrix(projection);
        EXPECT_TRUE(SameMatrix(client.GetProjectionMatrix(), projection));

        const GfxRect viewport{1, 2, 30, 40};
        client.SetViewport(viewport);
        EXPECT_EQ(client.GetViewport(), viewport);
        EXPECT_FALSE(client.IsScissorEnabled());
        // Setting the rectangle also switches the scissor on, and the stream below shows no
        // separate command for that.
        client.SetScissorRect({3, 4, 5, 6});
        EXPECT_TRUE(client.IsScissorEnabled());
        EXPECT_EQ(client.GetScissorRect(), (GfxRect{3, 4, 5, 6}));
        client.DisableScissor();
        EXPECT_FALSE(client.IsScissorEnabled());

        // A direct client writes no stream, so its effect is checked on the back end, which must
        // agree with the mirrors.
        if (!serializing)
        {
            EXPECT_EQ(fixture.backend.GetViewport(), viewport);
            EXPECT_TRUE(SameMatrix(fixture.backend.GetWorldMatrix(), world));
            continue;
        }
        WrittenCommands written(client, 0);
        GfxCommandReader& reader = written.reader;
        // The commands are the setter calls in their order. The getters wrote nothing, and neither
        // did the reset of the world matrix, so a reader has to do that reset itself when it runs
        // the view command.
        for (GfxCommand command :
             {kGfxCmdSetWorldMatrix, kGfxCmdSetViewMatrix, kGfxCmdSetWorldMatrix, kGfxCmdSetProjectionMatrix})
        {
            EXPECT_EQ(reader.ReadCommand(), uint32_t(command));
            reader.ReadBlock<Matrix4x4f>(false);
        }
        EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdSetViewport));
        for (int32_t value : {1, 2, 30, 40})
            EXPECT_EQ(reader.ReadI32(), value);
        EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdSetScissorRect));
        for (int32_t value : {3, 4, 5, 6})
            EXPECT_EQ(reader.ReadI32(), value);
        EXPECT_EQ(reader.ReadCommand(), uint32_t(kGfxCmdDisableScissor));
        EXPECT_TRUE(written.AtEnd());
    }
}

TEST(GfxDeviceClient, ClearTravelsAsOneBlockAndIsPublished)
{
    ClientOverRecording fixture(true);
    fixture.client->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 3);
    WrittenCommands written(*fixture.client, 0);
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdClear));
    // After the flags come the four colour channels, the depth 0.5 and the stencil value 3, which
    // with the command makes eight words.
    EXPECT_EQ(written.reader.ReadI32(), kGfxClearAll);
    for (float value : {0.25f, 0.5f, 0.75f, 1.0f, 0.5f})
        EXPECT_EQ(written.reader.ReadF32(), value);
    EXPECT_EQ(written.reader.ReadI32(), 3);
    EXPECT_TRUE(written.AtEnd());
}

// Each immediate-mode call as the words it writes.
TEST(GfxDeviceClient, ImmediateModeAndStereoCallsTravelAsTheirValues)
{
    struct Case
    {
        const char* name;
        void (*call)(GfxDevice&);
        // The whole expected stream, with the command identifier first.
        std::vector<int32_t> words;
    };
    // Gives the bits of a float as a word, so that float arguments can stand in the same list as
    // integers: f(1) is 0x3F800000.
    const auto f = [](float value)
    {
        int32_t word;
        std::memcpy(&word, &value, 4);
        return word;
    };
    const Case cases[] = {
        {"vertex", [](GfxDevice& d) { d.ImmediateVertex(1, 2, 3); }, {10074, f(1), f(2), f(3)}},
        {"normal", [](GfxDevice& d) { d.ImmediateNormal(1, 2, 3); }, {10075, f(1), f(2), f(3)}},
        {"colour", [](GfxDevice& d) { d.ImmediateColor(1, 2, 3, 4); }, {10076, f(1), f(2), f(3), f(4)}},
        {"all coordinates", [](GfxDevice& d) { d.ImmediateTexCoordAll(1, 2, 3); }, {10077, f(1), f(2), f(3)}},
        {"one coordinate",
         [](GfxDevice& d) { d.ImmediateTexCoord(7, 1, 2, 3); },
         {10078, 7, f(1), f(2), f(3)}},
        {"begin without layout", [](GfxDevice& d) { d.ImmediateBegin(4, nullptr); }, {10079, 4, 0}},
        {"end", [](GfxDevice& d) { d.ImmediateEnd(); }, {10080}},
        {"stereo target", [](GfxDevice& d) { d.SetStereoTarget(true); }, {10150, 1}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new client for each case, so the stream starts at offset 0 and AtEnd covers this one
        // call.
        ClientOverRecording fixture(true);
        test.call(*fixture.client);
        WrittenCommands written(*fixture.client, 0);
        for (int32_t word : test.words)
            EXPECT_EQ(written.reader.ReadI32(), word);
        EXPECT_TRUE(written.AtEnd());
    }
    ClientOverRecording fixture(true);
    ChannelAssigns channels;
    channels.Bind(0, 3);
    fixture.client->ImmediateBegin(2, &channels);
    WrittenCommands written(*fixture.client, 0);
    EXPECT_EQ(written.reader.ReadI32(), 10079);
    EXPECT_EQ(written.reader.ReadI32(), 2);
    // The word after the mode says whether a layout follows: 1 here, with the ChannelAssigns block
    // behind it, and 0 in the table's case without a layout.
    EXPECT_EQ(written.reader.ReadI32(), 1);
    const ChannelAssigns* layout = written.reader.ReadBlock<ChannelAssigns>(false);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(std::memcmp(layout, &channels, sizeof(channels)), 0);
    EXPECT_TRUE(written.AtEnd());
}

TEST(GfxDeviceClient, MismatchedColourAndDepthSizesAreReportedAndStillBound)
{
    for (bool serializing : {false, true})
    {
        SCOPED_TRACE(serializing);
        ClientOverRecording fixture(serializing);
        GfxDeviceClient& client = *fixture.client;
        RenderSurfaceBase* color = client.AllocRenderSurface(true);
        RenderSurfaceBase* depth = client.AllocRenderSurface(false);
        color->width = color->height = 256;
        depth->width = depth->height = 512;
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        // Allocating the surfaces may already have written commands, so reading starts after them.
        const uint32_t before = fixture.Written();
        {
            // The inner scope ends this capture before the next one is made. There is one current
            // capture at a time and the destructor clears it, so two that overlap would disturb
            // each other.
            ScopedErrorCapture errors;
            client.SetRenderTargets(setup);
            EXPECT_EQ(errors.Count("Dimensions of color surface does not match dimensions of depth surface"),
                      1u);
        }
        EXPECT_EQ(client.GetActiveRenderColorSurface(0), color);
        EXPECT_EQ(client.GetActiveRenderDepthSurface(), depth);
        EXPECT_EQ(client.GetActiveRenderTargetCount(), 1);
        if (serializing)
        {
            WrittenCommands written(client, before);
            EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdSetRenderTargets));
            const RenderTargetSetup* sent = written.reader.ReadBlock<RenderTargetSetup>(true);
            ASSERT_NE(sent, nullptr);
            // The stream carries the client's records; whoever runs the command has to look up the
            // back-end surfaces behind them.
            EXPECT_EQ(sent->color[0], color);
            EXPECT_EQ(sent->depth, depth);
        }
        else
        {
            // A direct client does that translation itself, so the back end sees its own surfaces
            // and never the client's records.
            EXPECT_EQ(fixture.backend.GetActiveRenderColorSurface(0),
                      static_cast<ClientRenderSurface*>(color)->backend);
            EXPECT_EQ(fixture.backend.GetActiveRenderDepthSurface(),
                      static_cast<ClientRenderSurface*>(depth)->backend);
        }
        // The back buffer is never compared, whatever its size.
        setup.color[0] = client.GetBackBufferColorSurface();
        ScopedErrorCapture errors;
        client.SetRenderTargets(setup);
        EXPECT_EQ(errors.Count("Dimensions of color surface"), 0u);
        client.DeallocRenderSurface(color);
        client.DeallocRenderSurface(depth);
        // A direct client frees the records itself, so freeing them here in both modes would
        // release them twice.
        if (serializing)
        {
            // What the reader does with the dealloc commands.
            ORVEL_FREE(kMemGfxDevice, color);
            ORVEL_FREE(kMemGfxDevice, depth);
        }
    }
}

TEST(GfxDeviceClient, NestedOwnershipWritesOneAcquireAndOneRelease)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    // Ownership is counted. The first acquire takes the count to 1 and writes the command; the
    // second takes it to 2 and writes nothing.
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    // The main thread owns the context: serializing calls go to the back end.
    client.SetViewport({0, 0, 7, 7});
    EXPECT_EQ(fixture.backend.GetViewport(), (GfxRect{0, 0, 7, 7}));
    client.ReleaseThreadOwnership();
    // The count is back to 1, so the main thread still owns the context and calls still go
    // straight to the back end.
    EXPECT_FALSE(client.IsSerializing());
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    // The viewport call is missing from the stream because it was made while the main thread owned
    // the context.
    WrittenCommands written(client, 0);
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdAcquireThreadOwnership));
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdReleaseThreadOwnership));
    EXPECT_TRUE(written.AtEnd());
}

TEST(GfxDeviceClient, AReleaseWithoutAnAcquireWritesNothing)
{
    ClientOverRecording fixture(true);
    // If this took the count to -1, the next acquire would merely bring it back to 0 and the
    // client would go on serializing.
    fixture.client->ReleaseThreadOwnership();
    EXPECT_TRUE(fixture.client->IsSerializing());
    EXPECT_EQ(fixture.Written(), 0u);
    // The next acquire still takes the context.
    fixture.client->AcquireThreadOwnership();
    EXPECT_FALSE(fixture.client->IsSerializing());
}

TEST(GfxDeviceClient, NamesTravelAfterTheirObjectWithTheZeroRoundedToWholeWords)
{
    struct Case
    {
        const char* name;
        uint32_t reserved;
    };
    const Case cases[] = {{"", 4}, {"ab", 4}, {"abc", 4}, {"abcd", 8}, {"abcdefg", 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClientOverRecording fixture(true);
        GfxDeviceClient& client = *fixture.client;
        RenderSurfaceBase* surface = client.GetBackBufferColorSurface();
        client.SetRenderSurfaceName(surface, c.name);
        WrittenCommands written(client, 0);
        EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdSetRenderSurfaceName));
        EXPECT_EQ(written.reader.ReadPtr(), surface);
        // The length counts the zero but not the padding: "abcd" gives 5 here while 8 bytes are
        // reserved.
        EXPECT_EQ(written.reader.ReadI32(), int32_t(std::strlen(c.name) + 1));
        // One more word lies between the length and the text; the test passes over it without
        // checking its value.
        written.reader.ReadI32();
        const uint32_t nameAt = written.view.GetReadPosition();
        // Consuming the reserved size rather than the length moves past the padding as well, which
        // AtEnd relies on.
        EXPECT_STREQ(reinterpret_cast<const char*>(written.reader.Consume(c.reserved)), c.name);
        EXPECT_EQ(fixture.Written(), nameAt + c.reserved);
        EXPECT_TRUE(written.AtEnd());
    }
}

TEST(GfxDeviceClient, CPUFencesCountUpAndAFenceNotYetInsertedIsRefused)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    // Numbering starts at 1, so the 0 that an unthreaded client returns is never mistaken for a
    // real fence.
    EXPECT_EQ(client.InsertCPUFence(), 1u);
    EXPECT_EQ(client.InsertCPUFence(), 2u);
    WrittenCommands written(client, 0);
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdInsertCPUFence));
    EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdInsertCPUFence));
    EXPECT_TRUE(written.AtEnd());
    ScopedErrorCapture errors;
    // Fences 1 and 2 exist and nobody will insert a third, so waiting for it could not end; the
    // call has to log and return.
    client.WaitOnCPUFence(3);
    EXPECT_EQ(errors.Count("CPU fence is invalid or very old!"), 1u);

    ClientOverRecording unthreaded(false);
    EXPECT_EQ(unthreaded.client->InsertCPUFence(), 0u);
    // A direct client accepts the same number without complaint. The capture is still active, so
    // the count of 1 below is the message from the first client.
    unthreaded.client->WaitOnCPUFence(3);
    EXPECT_EQ(errors.Count("CPU fence is invalid or very old!"), 1u);
}

TEST(GfxDeviceClient, PresentAsksForASignalOnlyWhenNoneIsPending)
{
    ClientOverRecording fixture(true);
    GfxDeviceClient& client = *fixture.client;
    client.PresentFrame();
    client.PresentFrame();
    WrittenCommands written(client, 0);
    for (int32_t count : {1, 2})
    {
        EXPECT_EQ(written.reader.ReadCommand(), uint32_t(kGfxCmdPresentFrameOnDisplay));
        // The first present asks for a signal. Nothing waits for it, so it is still pending at the
        // second present, which must not ask again or the signals would outnumber the waits.
        EXPECT_EQ(written.reader.ReadI32(), count == 1 ? 1 : 0);
        // The last word is the running number of the present, counted from 1.
        EXPECT_EQ(written.reader.ReadI32(), count);
    }
    EXPECT_TRUE(written.AtEnd());
}

// Stands in for the render worker: reads the frame, fence, ownership and
// surface commands and answers them as the worker will. A present is answered only
// after a short delay, so a BeginFrame that does not wait would see it missing.
class StandInWorker
{
public:
    // Members are initialised in the order they are declared, and the thread comes last, so the
    // counters and the client reference exist before Run uses them. A new member that Run needs
    // must be declared above the thread.
    explicit StandInWorker(GfxDeviceClient& client) : m_Client(client), m_Thread([this] { Run(); }) {}
    // Run returns when the client is destroyed or on an unknown command, so the client has to be
    // destroyed first or this join waits for good.
    ~StandInWorker() { m_Thread.join(); }

    std::atomic<int32_t> presents{0};
    std::atomic<int32_t> fences{0};
    // The first command Run did not know, or 0 if there was none.
    std::atomic<uint32_t> unexpected{0};

private:
    void Run()
    {
        GfxCommandReader reader(m_Client.GetMainStream().ring);
        GfxWorkerSignals& signals = m_Client.GetWorkerSignals();
        for (;;)
        {
            const uint32_t command = reader.ReadCommand();
            switch (command)
            {
            case kGfxCmdBeginFrame:
            case kGfxCmdEndFrame:
                reader.Release();
                break;
            case kGfxCmdPresentFrameOnDisplay:
            {
                const int32_t flags = reader.ReadI32();
                // Each field has to be read even when it is not used: commands carry no overall
                // length, so a skipped field would be taken for the next command.
                reader.ReadI32();
                reader.Release();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Counted before the signal, because the signal is what lets BeginFrame return and
                // the test compares the count right after that.
                presents.fetch_add(1);
                if ((flags & 0xFF) != 0)
                    signals.SignalPresent();
                break;
            }
            case kGfxCmdInsertCPUFence:
                reader.Release();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // Also counted before its signal, so that a finished wait implies the count is up
                // to date.
                fences.fetch_add(1);
                signals.SignalCPUFence();
                break;
            case kGfxCmdAllocRenderSurface:
                reader.ReadPtr();
                reader.ReadU8();
                reader.Release();
                break;
            case kGfxCmdCreateColorSurfacePlatform:
            {
                auto* surface = static_cast<RenderSurfaceBase*>(reader.ReadPtr());
                // Format 99 stands for one the back end cannot make.
                if (reader.ReadI32() == 99)
                    surface->flags |= kSurfaceCreateFailed;
                // The pointer is the client's own record, so the flag set above is how a failure
                // gets back. It has to be set before the acknowledge, since the creating thread
                // reads the flags once that arrives.
                reader.Release();
                signals.SignalAcknowledge();
                break;
            }
            case kGfxCmdDestroyRenderSurfacePlatform:
                reader.ReadPtr();
                reader.Release();
                break;
            case kGfxCmdDeallocRenderSurface:
                // The reader frees the record, not the client thread, because commands earlier in
                // the stream may still name it. By the time this one is read they have all been
                // run.
                ORVEL_FREE(kMemGfxDevice, reader.ReadPtr());
                reader.Release();
                break;
            case kGfxCmdAcquireThreadOwnership:
            case kGfxCmdReleaseThreadOwnership:
                reader.Release();
                signals.SignalAcknowledge();
                break;
            case kGfxCmdDestroyClient:
                reader.Release();
                // The client's destructor may go on once this is signalled, so Run must not touch
                // the client or its signals afterwards.
                signals.SignalAcknowledge();
                return;
            default:
                // Nothing else is written by these tests; stop before the stream is misread.
                unexpected = command;
                // Lets a client call that waits for an answer to this command return instead of
                // blocking.
                signals.SignalAcknowledge();
                return;
            }
        }
    }

    GfxDeviceClient& m_Client;
    std::thread m_Thread;
};

TEST(GfxDeviceClientThreaded, WaitsForPresentsFencesOwnershipAndSurfaceAnswers)
{
    RecordingGfxDevice backend(ClientOverRecording::BackendOptions());
    // Made without kGfxCreateDontMakeCurrent, so here the ownership calls do wait for the worker's
    // acknowledge.
    auto client = std::make_unique<GfxDeviceClient>(true, kGfxCreateThreaded);
    client->AttachBackend(&backend);
    {
        StandInWorker worker(*client);
        for (int32_t frame = 1; frame <= 3; ++frame)
        {
            // Frame 1 has no present to wait for and sees a count of 0; frame 2 waits for the
            // first present and sees 1. The worker's delay would expose a call that did not wait.
            client->BeginFrame();
            // Each frame starts only once the one before it was presented.
            EXPECT_EQ(worker.presents.load(), frame - 1);
            client->EndFrame();
            client->PresentFrame();
        }
        const uint32_t first = client->InsertCPUFence();
        const uint32_t second = client->InsertCPUFence();
        // Waiting for the newer fence covers the older one too, since fences are executed in
        // stream order.
        client->WaitOnCPUFence(second);
        EXPECT_GE(worker.fences.load(), 2);
        EXPECT_EQ(client->GetWorkerSignals().GetExecutedCPUFences(), second);
        // This fence has already been passed, so the call must return without waiting for another
        // signal; none will come.
        client->WaitOnCPUFence(first);

        client->AcquireThreadOwnership();
        client->AcquireThreadOwnership();
        client->ReleaseThreadOwnership();
        client->ReleaseThreadOwnership();

        // Surface creation on the main stream reports what the worker answered.
        for (int32_t format : {0, 99})
        {
            RenderSurfaceBase* surface =
                client->CreateRenderColorSurface(TextureID(3), 8, 8, 1, 1, 2, format, 0);
            // A failed creation still returns a record, with the failure in its flags, so the
            // caller has to destroy it in either case.
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ((surface->flags & kSurfaceCreateFailed) != 0, format == 99);
            client->DestroyRenderSurface(surface);
        }
        // The last command; the stand-in acknowledges it and stops.
        client.reset();
        EXPECT_EQ(worker.unexpected.load(), 0u);
    }
}

TEST(GfxDeviceClient, AnUnthreadedClientCallsTheBackendAsADirectRunWould)
{
    GfxLogWriter directLog;
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    // The client makes its default states when the back end is attached; the direct device gets them too.
    GfxDeviceClient warm(false, 0);
    // Attaching is done just for its side effect of making the default states on the direct
    // device. Without it the two back ends would start with different objects.
    warm.AttachBackend(&direct);
    const FrameStates directStates(direct);
    // The log is set after the states exist, here and for the client below, so both logs cover the
    // frame and not the creation of its states.
    direct.SetLog(&directLog);
    ScriptedFrame(direct, directStates);

    GfxLogWriter clientLog;
    ClientOverRecording fixture(false);
    const FrameStates clientStates(*fixture.client);
    fixture.backend.SetLog(&clientLog);
    ScriptedFrame(*fixture.client, clientStates);

    // Two empty logs would compare equal, so the direct run must have recorded a fair number of
    // calls first.
    ASSERT_GE(directLog.GetRecordCount(), 20u);
    const GfxLogDifference difference = CompareGfxLogs(directLog.GetBytes(), clientLog.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
    EXPECT_EQ(fixture.backend.GetPresentCount(), 1u);
}
} // namespace
