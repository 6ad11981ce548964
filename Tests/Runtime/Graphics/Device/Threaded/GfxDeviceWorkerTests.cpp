/*
 * Runs a graphics client whose commands a worker executes on a recording back end, and checks what
 * arrives there. Commands enter the client's main stream through client calls or, for malformed
 * input, through a raw writer. A test then syncs so that the worker has caught up, and only after
 * that reads the back end from its own thread. Comparison tests run one script on a direct device
 * and again through the client and expect equal logs. Failure tests feed the stream something the
 * worker cannot execute and check that later commands have no effect and client waits still
 * return. The device factory is shared state, set before a back end is created and cleared once
 * its worker is gone.
 */
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandBlocks.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ClientTestSupport.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ScriptedFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// A threaded client whose main stream is executed by a real worker thread
// on a recording back end the worker creates.
struct ClientWithWorker
{
    ClientWithWorker() : client(std::make_unique<GfxDeviceClient>(true, kGfxCreateThreaded))
    {
        // The factory has to be in place before CreateWorker, because the back end is made during
        // that call.
        SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
        EXPECT_TRUE(client->CreateWorker(kGfxRendererMetal, true, 0));
        worker = client->GetWorker();
        // The downcast holds only because the factory set above produces this recording type.
        backend = static_cast<RecordingGfxDevice*>(client->GetBackend());
    }
    ~ClientWithWorker()
    {
        // The client's last command stops the worker, which it then joins.
        client.reset();
        // Cleared after the client is gone, so a later test that sets no factory does not inherit
        // this one.
        SetGfxDeviceFactory(nullptr, nullptr);
    }

    // Returns once the worker executed everything written so far.
    void Sync() { client->Flush(); }
    // Writes bytes no client call produces, straight into the main stream.
    GfxCommandWriter RawWriter() { return GfxCommandWriter(client->GetMainStream().ring); }

    // Owns the worker and the back end behind the two raw pointers below; both dangle once this is
    // reset, which is why the destructor touches neither afterwards.
    std::unique_ptr<GfxDeviceClient> client;
    GfxDeviceWorker* worker = nullptr;
    RecordingGfxDevice* backend = nullptr;
};

// A recording back end that keeps what its last SkinOnGPU call was given.
class SkinningBackend : public RecordingGfxDevice
{
public:
    // A pose with no bones is enough here, since the tests compare poses by address and never read
    // their contents.
    struct Pose : GPUSkinPoseBuffer
    {
        int32_t GetBoneCount() const override { return 0; }
    };
    // The defaults describe "no call yet", so assigning an empty value clears the record between
    // checks.
    struct Call
    {
        int32_t calls = 0;
        GfxBuffer* bones = nullptr;
        GfxBuffer* source = nullptr;
        GPUSkinPoseBuffer* pose = nullptr;
        GfxBuffer* destination = nullptr;
        int32_t vertexCount = 0;
        int32_t bonesPerVertex = 0;
        uint32_t channelMask = 0;
        bool flush = false;
    };

    SkinningBackend() : RecordingGfxDevice(ClientOverRecording::BackendOptions()) {}
    // Has the signature of a device factory; its three arguments are ignored because this back end
    // takes its options from its constructor.
    static GfxDevice* Create(int32_t, int32_t, void*) { return OrvelNew<SkinningBackend>(kMemGfxDevice); }

    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return OrvelNew<Pose>(kMemGfxDevice); }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose) override { OrvelDelete(pose, kMemGfxDevice); }
    void SkinOnGPU(const void* streams, GfxBuffer* source, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
                   int32_t vertexCount, int32_t bonesPerVertex, uint32_t channelMask, bool flush) override
    {
        // The right-hand side is built in full before the assignment, so last.calls + 1 still
        // reads the old count. The streams argument is untyped and is read as
        // GPUSkinSourceStreams; only its bones pointer is kept, since the struct itself belongs to
        // the caller and may not outlive the call.
        last = {last.calls + 1,
                streams != nullptr ? static_cast<const GPUSkinSourceStreams*>(streams)->bones : nullptr,
                source,
                pose,
                destination,
                vertexCount,
                bonesPerVertex,
                channelMask,
                flush};
    }

    // Written without a lock on whichever thread executes the call, so a test may read or reset it
    // only after a Flush.
    Call last;
};

// Skinning names client buffers and a client pose: the back end must get
// its own objects for them, threaded or direct, with the counts as given.
TEST(GfxDeviceWorkerThreaded, SkinningReachesTheBackEndWithItsOwnBuffersAndPose)
{
    SetGfxDeviceFactory(&SkinningBackend::Create, nullptr);
    // Both passes make the same calls and expect the same results; streaming the flag into the
    // first checks tells which pass failed.
    for (const bool threaded : {true, false})
    {
        GfxDeviceClient client(threaded, threaded ? uint32_t(kGfxCreateThreaded) : 0u);
        ASSERT_TRUE(client.CreateWorker(kGfxRendererMetal, threaded, 0));
        auto* backend = static_cast<SkinningBackend*>(client.GetBackend());
        GfxBuffer* bones = client.CreateVertexBuffer();
        GfxBuffer* source = client.CreateVertexBuffer();
        GfxBuffer* destination = client.CreateVertexBuffer();
        GPUSkinPoseBuffer* pose = client.CreateGPUSkinPoseBuffer();
        const GPUSkinSourceStreams streams{bones};
        // The next call overwrites this call's record, so all it leaves behind is the count: the
        // check for 2 calls below proves that it arrived. Its arguments are checked further down,
        // when the same call is repeated.
        client.SkinOnGPU(&streams, source, pose, destination, 300, 4, 0x13, true);
        // A job without a pose or streams arrives without them (the back end drops it).
        client.SkinOnGPU(nullptr, source, nullptr, destination, 7, 1, 1, false);
        client.Flush();
        const SkinningBackend::Call second = backend->last;
        EXPECT_EQ(second.calls, 2) << threaded;
        EXPECT_EQ(second.pose, nullptr);
        EXPECT_EQ(second.bones, nullptr);
        EXPECT_EQ(second.vertexCount, 7);
        EXPECT_FALSE(second.flush);

        // Resetting from the test thread is possible because the Flush above left the worker with
        // nothing to execute.
        backend->last = {};
        client.SkinOnGPU(&streams, source, pose, destination, 300, 4, 0x13, true);
        client.Flush();
        const SkinningBackend::Call first = backend->last;
        // The client hands out proxies, and their backend member is the object the back end made.
        // The creation commands ran before the skinning command in the same stream, so the member
        // is filled in by now.
        EXPECT_EQ(first.bones, static_cast<ThreadedBuffer*>(bones)->backend) << threaded;
        // Without this, a null bones pointer on both sides would satisfy the equality above.
        EXPECT_NE(first.bones, nullptr);
        EXPECT_EQ(first.source, static_cast<ThreadedBuffer*>(source)->backend);
        EXPECT_EQ(first.destination, static_cast<ThreadedBuffer*>(destination)->backend);
        EXPECT_EQ(first.pose, static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->backend);
        EXPECT_NE(first.pose, nullptr);
        EXPECT_EQ(first.vertexCount, 300);
        EXPECT_EQ(first.bonesPerVertex, 4);
        EXPECT_EQ(first.channelMask, 0x13u);
        EXPECT_TRUE(first.flush);
        client.DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* buffer : {bones, source, destination})
            client.DeleteBuffer(buffer);
        // Lets the deletions execute while the client and its back end still exist.
        client.Flush();
    }
    SetGfxDeviceFactory(nullptr, nullptr);
}

TEST(GfxDeviceWorkerThreaded, AScriptedFrameLogsTheSameCallsAsTheDirectDevice)
{
    GfxLogWriter directLog;
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    GfxDeviceClient warm(false, 0);
    warm.AttachBackend(&direct);
    // The states are built before the log is attached, here and on the threaded side, so their
    // creation appears in neither log.
    const FrameStates directStates(direct);
    direct.SetLog(&directLog);
    ScriptedFrame(direct, directStates);
    direct.Flush();

    // Declared before the fixture so that it is destroyed after it: the back end keeps a pointer
    // to the log until the worker has been joined.
    GfxLogWriter threadedLog;
    ClientWithWorker fixture;
    const FrameStates threadedStates(*fixture.client);
    // Without this wait the state creation commands could still be queued when the log is
    // attached, and would show up in the threaded log alone.
    fixture.Sync();
    // The worker is idle until the next command is published.
    fixture.backend->SetLog(&threadedLog);
    ScriptedFrame(*fixture.client, threadedStates);
    fixture.Sync();

    EXPECT_TRUE(fixture.worker->IsThreaded());
    EXPECT_FALSE(fixture.worker->HasFailed());
    // Two empty logs would compare equal, so a minimum length guards the comparison.
    ASSERT_GE(directLog.GetRecordCount(), 20u);
    const GfxLogDifference difference = CompareGfxLogs(directLog.GetBytes(), threadedLog.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
    EXPECT_EQ(fixture.backend->GetPresentCount(), 1u);
}

TEST(GfxDeviceWorkerThreaded, FramesWaitForTheWorkersPresentAndFencesCountUp)
{
    ClientWithWorker fixture;
    GfxDeviceClient& client = *fixture.client;
    // Four rounds cover both situations: the first BeginFrame has no earlier present to wait for
    // and must pass, while the later three depend on the signal of the round before.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        // Blocks forever unless the previous present signalled.
        client.BeginFrame();
        client.EndFrame();
        client.PresentFrame();
    }
    const uint32_t first = client.InsertCPUFence();
    const uint32_t second = client.InsertCPUFence();
    // Waiting for the later fence first means the earlier one has already been passed, so the
    // second wait must return at once. The executed count is then 2 without a further Sync.
    client.WaitOnCPUFence(second);
    client.WaitOnCPUFence(first);
    EXPECT_EQ(client.GetWorkerSignals().GetExecutedCPUFences(), 2u);
    fixture.Sync();
    EXPECT_EQ(fixture.backend->GetPresentCount(), 4u);
}

TEST(GfxDeviceWorkerThreaded, OwnershipMovesTheRenderThreadBackAndForth)
{
    ClientWithWorker fixture;
    GfxDeviceClient& client = *fixture.client;
    fixture.Sync();
    EXPECT_FALSE(IsOnRenderThread());
    // Ownership nests. After two acquires the first release leaves the calling thread as render
    // thread, and the second one hands the context back to the worker.
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_TRUE(IsOnRenderThread());
    EXPECT_FALSE(client.IsSerializing());
    // Direct calls while the main thread holds the context.
    client.SetViewport({1, 2, 3, 4});
    // Read without a Sync, since a client that is not serializing has to call the back end before
    // SetViewport returns. The width is the third value, 3. After the final release the same call
    // is queued again, so the check for 7 needs the Sync.
    EXPECT_EQ(fixture.backend->GetViewport().width, 3);
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(IsOnRenderThread());
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(IsOnRenderThread());
    client.SetViewport({5, 6, 7, 8});
    fixture.Sync();
    EXPECT_EQ(fixture.backend->GetViewport().width, 7);
}

TEST(GfxDeviceWorkerThreaded, BufferWritesOutsideTheBufferAreRefused)
{
    constexpr uint32_t kBufferSize = 4096;
    ClientWithWorker fixture;
    GfxDeviceClient& client = *fixture.client;
    GfxBuffer* buffer = client.CreateVertexBuffer();
    // The data pointer is null, so this sets up just the size, 4096 bytes, that the cases below
    // are measured against.
    client.UpdateBuffer(buffer, 0, 0, kBufferSize, nullptr, 0);

    struct Case
    {
        uint64_t offset;
        uint32_t size;
        bool legal;
    };
    // The legal cases end exactly at the limit: 4000 + 96 = 4096. The next one ends at 4100, four
    // bytes too far, and the one after starts at the limit, where not even one byte fits.
    const Case cases[] = {
        {0, kBufferSize, true},
        {4000, 96, true},
        {4000, 100, false},
        {kBufferSize, 1, false},
        // The sum wraps to 256, inside the buffer; the offset alone is not.
        {~uint64_t(0) - 255, 512, false},
    };
    // Captures across all cases, so the expected count is a running total: 0, 0, 1, 2, 3.
    ScopedErrorCapture errors;
    size_t refused = 0;
    for (const Case& test : cases)
    {
        std::vector<uint8_t> bytes(test.size);
        // The offset is mixed in so that data left by an earlier case cannot pass for this one. At
        // buffer position 4000 the first case stores 4000 * 7 mod 256 = 96, while the second
        // stores 4000 mod 256 = 160.
        for (uint32_t i = 0; i < test.size; ++i)
            bytes[i] = uint8_t(i * 7 + test.offset);
        // Written by hand: the client itself clamps its offsets to 32 bits.
        GfxCommandWriter writer = fixture.RawWriter();
        // The order is command, block, payload, and the payload follows even when the range is
        // illegal. The worker therefore has to step over the bytes of a refused write, or it would
        // take the next command from the middle of them.
        writer.WriteCommand(kGfxCmdEndBufferWrite);
        *writer.WriteBlock<EndBufferWriteBlock>(true) = {buffer, int64_t(test.offset), int64_t(test.size)};
        writer.WritePayload(bytes.data(), test.size, false, false);
        fixture.Sync();
        refused += test.legal ? 0 : 1;
        EXPECT_EQ(errors.Count("Illegal offset/size in BeginBufferWrite()"), refused) << test.offset;
        if (!test.legal)
            continue;
        const std::vector<uint8_t>& stored =
            fixture.backend->GetBufferBytes(static_cast<ThreadedBuffer*>(buffer)->backend);
        // Checked before memcmp, which would otherwise read past the end of a stored buffer that
        // is too short.
        ASSERT_GE(stored.size(), test.offset + test.size);
        EXPECT_EQ(std::memcmp(stored.data() + test.offset, bytes.data(), test.size), 0) << test.offset;
    }

    // The client's own path reaches the same check.
    void* block = client.BeginBufferWrite(buffer, 4000, 100);
    // The client hands out memory for the illegal range 4000 to 4100 all the same; the refusal
    // comes later, when the worker executes the write.
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 100);
    client.EndBufferWrite(buffer, 100);
    client.DeleteBuffer(buffer);
    fixture.Sync();
    EXPECT_EQ(errors.Count("Illegal offset/size in BeginBufferWrite()"), refused + 1);
    // A refused write is an error of that one command, not of the stream, so the worker carries
    // on.
    EXPECT_FALSE(fixture.worker->HasFailed());
}

TEST(GfxDeviceWorkerThreaded, SurfacesAreMadeBoundAndFreedOnTheWorker)
{
    ClientWithWorker fixture;
    GfxDeviceClient& client = *fixture.client;
    RenderSurfaceBase* color = client.CreateRenderColorSurface(TextureID(3), 8, 4, 1, 1, 2, 0, 0);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->flags & kSurfaceCreateFailed, 0u);
    // Read with no Sync in between, so the client must have the back end's surface by the time the
    // create call returns.
    RenderSurfaceBase* backend = static_cast<ClientRenderSurface*>(color)->backend;
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->width, 8);
    EXPECT_EQ(backend->height, 4);

    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    client.SetRenderTargets(setup);
    fixture.Sync();
    // The setup named the client's surface, yet the back end must have bound its own, just as with
    // the skinning buffers.
    EXPECT_EQ(fixture.backend->GetActiveRenderColorSurface(0), backend);
    // No depth record: the back buffer's depth is bound.
    EXPECT_EQ(fixture.backend->GetActiveRenderDepthSurface(), fixture.backend->GetBackBufferDepthSurface());
    // The surface is still the bound color target at this point, and destroying it must not stop
    // the worker.
    client.DestroyRenderSurface(color);
    fixture.Sync();
    EXPECT_FALSE(fixture.worker->HasFailed());
}

TEST(GfxDeviceWorkerThreaded, APresentSignalsOnlyWhenAsked)
{
    ClientWithWorker fixture;
    GfxWorkerSignals& signals = fixture.client->GetWorkerSignals();
    // Written by hand so that the signal word can be chosen per present: 0 in the first pass, 1 in
    // the second. Both presents must still execute, which the final count of 2 confirms.
    for (int32_t signal : {0, 1})
    {
        GfxCommandWriter writer = fixture.RawWriter();
        writer.WriteCommand(kGfxCmdPresentFrameOnDisplay);
        writer.WriteI32(signal);
        writer.WriteI32(1);
        writer.Submit();
    }
    // One signal from the second present; a second wait would block.
    signals.WaitForPresent();
    fixture.Sync();
    EXPECT_EQ(fixture.backend->GetPresentCount(), 2u);
}

// An identifier without a handler cannot be skipped: the worker names it
// and the one before it, executes nothing more, and every wait of the
// client returns so the process shuts down normally.
TEST(GfxDeviceWorkerThreaded, AnUnhandledCommandIsReportedOnceAndStopsTheStream)
{
    struct Case
    {
        uint32_t bad;
        const char* message;
    };
    // The last command is process-wide: the second case names the first one's identifier.
    const Case cases[] = {
        {10002, "Gfx command not handled: 10002 (Last command: 10068)"},
        {10164, "Gfx command not handled: 10164 (Last command: 10002)"},
        {10000, "Gfx command not handled: 10000 (Last command: 10164)"},
    };
    for (const Case& test : cases)
    {
        // Created before the fixture, so it also captures what is logged while the client shuts
        // down.
        ScopedErrorCapture errors;
        ClientWithWorker fixture;
        // The first case puts a BeginFrame in front, so a known command, 10068, is the last one.
        // The later cases write nothing first and must still see the previous case's bad
        // identifier. That works only if commands queued after a failure, shutdown included, never
        // count as the last command.
        GfxCommandWriter writer = fixture.RawWriter();
        if (&test == cases)
            writer.WriteCommand(kGfxCmdBeginFrame);
        // Written as a plain integer, because the identifier is just the next word the worker
        // reads from the stream.
        writer.WriteI32(int32_t(test.bad));
        writer.Submit();
        fixture.Sync();
        // From here on the commands have no effect, but the fence wait and the second BeginFrame
        // would hang if a failed worker stopped answering them.
        fixture.client->SetViewport({1, 1, 1, 1});
        fixture.client->InsertCPUFence();
        fixture.client->WaitOnCPUFence(1);
        fixture.client->PresentFrame();
        fixture.client->BeginFrame();
        fixture.Sync();
        EXPECT_TRUE(fixture.worker->HasFailed());
        EXPECT_EQ(errors.Count("Gfx command not handled"), 1u);
        EXPECT_EQ(errors.Count(test.message), 1u) << test.bad;
        // The width 1 was set after the bad command, so finding it on the back end would mean that
        // the stream went on executing.
        EXPECT_NE(fixture.backend->GetViewport().width, 1);
    }
}

// Texture uploads (copied into the ring, and one above half the ring that
// is streamed), names, bindings, shader values, read-back, skinning and
// statistics, on whichever device is given.
void ResourceScript(GfxDevice& device)
{
    const TextureID small(5);
    const TextureID large(6);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 13);
    // 1280 * 1024 * 4 = 5,242,880 bytes. The fill changes value every 32 bytes and repeats after
    // 8192, so a piece that is lost or moved by less than that period shows up in the data.
    std::vector<uint8_t> big(1280 * 1024 * 4);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i >> 5);
    device.UploadTexture2D(small, 2, pixels.data(), int32_t(pixels.size()), 16, 16, kTexFormatRGBA32, 1, 0, 0,
                           0);
    device.UploadTexture2D(large, 2, big.data(), int32_t(big.size()), 1280, 1024, kTexFormatRGBA32, 1, 0, 0,
                           0);
    // A 4 by 4 block at (2, 2): 4 * 4 * 4 bytes per pixel gives the 64 bytes passed.
    device.UploadTextureSubData2D(small, pixels.data(), 64, 0, 2, 2, 4, 4, kTexFormatRGBA32, 0);
    device.SetTextureName(small, "abc");
    GfxTextureBinding binding;
    binding.texture = small;
    device.SetTextures(0, 1, &binding);
    ShaderPropertySheet sheet(kMemTempAlloc);
    FastPropertyName name;
    name.Init("_Tint");
    sheet.SetFloat(name, 0.25f, false);
    // The sheet, the pixel arrays and the bones are locals that die when this function returns,
    // possibly before the worker has run. The client must therefore be done with their memory when
    // each call returns.
    device.SetShaderProperties(sheet);
    std::vector<uint8_t> read(8 * 8 * 4, 0xcd);
    // The result and the 8 * 8 * 4 = 256 bytes are needed right here, so through the client this
    // call has to wait for the worker.
    EXPECT_TRUE(device.ReadPixels(0, 0, 8, 8, read.data()));
    GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
    Matrix4x4f bones[3];
    for (int32_t i = 0; i < 3; ++i)
        bones[i].SetTranslate(Vector3f(float(i), 0.0f, 1.0f));
    device.UpdateSkinPoseBuffer(pose, bones, 3);
    device.DeleteGPUSkinPoseBuffer(pose);
    // Starts the statistics from zero, so the 4 vertices added next are the whole total the caller
    // checks.
    device.ResetFrameStats();
    device.AddDrawCallStats(2, 4, 1);
    device.SetActiveDisplay(0);
    device.DeleteTexture(large);
    device.DeleteTexture(small);
}

TEST(GfxDeviceWorkerThreaded, ResourceCommandsReachTheBackEndAsDirectCallsDo)
{
    GfxLogWriter directLog(true);
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    // Attached before the script, unlike in the scripted frame test, because creating and filling
    // resources is what is being compared.
    direct.SetLog(&directLog);
    ResourceScript(direct);
    direct.Flush();

    GfxLogWriter threadedLog(true);
    ClientWithWorker fixture;
    fixture.backend->SetLog(&threadedLog);
    ResourceScript(*fixture.client);
    fixture.Sync();
    // The worker is idle until the next command is published.
    fixture.backend->SetLog(nullptr);
    // The worker's statistics reach the client through its snapshot.
    fixture.client->SynchronizeStats();
    fixture.Sync();
    // Repeated after the Sync because the worker answers the first request only when it reaches it
    // in the stream; this call picks up the result.
    fixture.client->SynchronizeStats();

    EXPECT_FALSE(fixture.worker->HasFailed());
    EXPECT_GE(directLog.GetRecordCount(), 10u);
    const GfxLogDifference difference = CompareGfxLogs(directLog.GetBytes(), threadedLog.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
    // The 4 is the second argument of AddDrawCallStats in the script.
    EXPECT_EQ(fixture.client->GetFrameStats().GetDrawCalls().vertices, 4);
}

// An immediate-mode quad with every kind of value, a shape, and the stereo target.
void ImmediateScript(GfxDevice& device)
{
    ChannelAssigns channels;
    channels.Bind(0, 0);
    channels.Bind(2, 2);
    device.ImmediateBegin(2, &channels);
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        // The low bit gives x and the high bit y, so the corners run (0,0), (1,0), (0,1), (1,1).
        const float x = float(corner & 1);
        const float y = float(corner >> 1);
        device.ImmediateColor(x, y, 0.5f, 1.0f);
        device.ImmediateNormal(0.0f, 0.0f, 1.0f);
        device.ImmediateTexCoordAll(x, y, 0.0f);
        // Swaps x and y so that unit 1 differs from the others, and has to follow
        // ImmediateTexCoordAll, which would overwrite it. The vertex comes last, since it takes
        // the values that are current at that moment.
        device.ImmediateTexCoord(1, y, x, 0.0f);
        device.ImmediateVertex(x, y, 0.0f);
    }
    device.ImmediateEnd();
    // The second shape passes no channel assignments and sets nothing but positions, so a null
    // pointer has to survive the trip through the stream.
    device.ImmediateBegin(0, nullptr);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateVertex(0, 1, 0);
    device.ImmediateEnd();
    device.SetStereoTarget(true);
    device.SetStereoTarget(false);
}

TEST(GfxDeviceWorkerThreaded, ImmediateModeDrawsOnTheBackEndAsADirectRunDoes)
{
    GfxLogWriter directLog(true);
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    direct.SetLog(&directLog);
    ImmediateScript(direct);
    direct.Flush();

    GfxLogWriter threadedLog(true);
    ClientWithWorker fixture;
    fixture.backend->SetLog(&threadedLog);
    ImmediateScript(*fixture.client);
    fixture.Sync();

    EXPECT_FALSE(fixture.worker->HasFailed());
    // As in the other comparisons, a minimum length keeps two empty logs from passing.
    EXPECT_GE(directLog.GetRecordCount(), 4u);
    const GfxLogDifference difference = CompareGfxLogs(directLog.GetBytes(), threadedLog.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
}

TEST(GfxDeviceWorkerThreaded, AValidDeviceHandlesItsStateWithoutAskingTheBackEnd)
{
    GfxLogWriter log(true);
    ClientWithWorker fixture;
    fixture.backend->SetLog(&log);
    fixture.client->BeginFrame();
    // The answer is true while the device is valid, and the log comparison below shows that asking
    // left no call on the back end.
    EXPECT_TRUE(fixture.client->HandleInvalidState());
    fixture.Sync();
    EXPECT_TRUE(fixture.client->IsInsideFrame());
    fixture.client->EndFrame();
    fixture.Sync();
    // Only the frame's own calls reached the back end.
    GfxLogWriter direct(true);
    RecordingGfxDevice device(ClientOverRecording::BackendOptions());
    device.SetLog(&direct);
    // Each Sync above has its counterpart here in a Flush at the same point, so the two sequences
    // of calls line up.
    device.BeginFrame();
    device.Flush();
    device.EndFrame();
    device.Flush();
    const GfxLogDifference difference = CompareGfxLogs(direct.GetBytes(), log.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
}

TEST(GfxDeviceWorkerThreaded, AFailedWorkerKeepsTheRingMovingAndTheDeviceIsLost)
{
    ScopedErrorCapture errors;
    ClientWithWorker fixture;
    EXPECT_TRUE(fixture.client->IsValidState());
    GfxCommandWriter writer = fixture.RawWriter();
    // An identifier without a handler puts the worker into its failed state; the Sync makes sure
    // it got there before the state is asked for.
    writer.WriteI32(10164);
    writer.Submit();
    fixture.Sync();
    EXPECT_FALSE(fixture.client->IsValidState());
    // Far more than the ring holds: the writer would block for good if the
    // failed worker stopped releasing.
    const uint64_t total = 3 * uint64_t(GfxDeviceClient::kMainRingSize);
    // The step of 40 is this loop's own reckoning of bytes per command; the ring is not asked how
    // much was really written.
    for (uint64_t written = 0; written < total; written += 40)
        fixture.client->SetTextureParams(TextureID(1), 2, 1, 0, 1, 0.0f, false, 0, 0);
    // The second BeginFrame waits for the present before it, which a failed worker never executes
    // but must still answer.
    fixture.client->BeginFrame();
    fixture.client->PresentFrame();
    fixture.client->BeginFrame();
    EXPECT_EQ(errors.Count("Gfx command not handled"), 1u);
}

TEST(GfxDeviceWorkerThreaded, AStreamedPayloadWhoseSizeWordDiffersStopsTheStream)
{
    ScopedErrorCapture errors;
    ClientWithWorker fixture;
    // A compute program announced with 64 bytes whose stream says 60.
    uint8_t code[64] = {};
    GfxCommandWriter writer = fixture.RawWriter();
    writer.WriteCommand(kGfxCmdCreateComputeProgram);
    writer.WritePtr(nullptr);
    // Announces 64 bytes, while the streamed payload below carries its own size word of 60. With
    // the two in conflict the worker cannot know where the next command starts, so it has to stop.
    writer.WriteI64(64);
    writer.WriteStreamed(code, 60);
    writer.Submit();
    fixture.Sync();
    fixture.client->SetViewport({1, 1, 1, 1});
    fixture.Sync();
    EXPECT_TRUE(fixture.worker->HasFailed());
    // The report names the command whose payload was wrong, not whatever word comes after it.
    EXPECT_EQ(errors.Count("Gfx command not handled: 10135"), 1u);
    EXPECT_NE(fixture.backend->GetViewport().width, 1);
}

TEST(GfxDeviceWorkerThreaded, AnUnthreadedWorkerLeavesTheContextWithItsCreator)
{
    // Declared outside the blocks because both workers use them and must be destroyed first.
    RingStreamBuffer stream;
    GfxWorkerSignals signals;
    {
        // No back end: nothing is started.
        GfxDeviceWorker worker(stream, signals);
        // Threading is requested, yet without a back end there is no thread to run. The worker
        // must then also be destructible without ever having started.
        EXPECT_EQ(worker.Startup(kGfxRendererNone, true, 0), nullptr);
        EXPECT_FALSE(worker.IsThreaded());
    }
    SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
    {
        GfxDeviceWorker worker(stream, signals);
        // With threading off the back end is created on the calling thread, which therefore stays
        // the render thread.
        GfxDevice* backend = worker.Startup(kGfxRendererMetal, false, 0);
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(GetBackendGfxDevice(), backend);
        EXPECT_FALSE(worker.IsThreaded());
        EXPECT_TRUE(IsOnRenderThread());
    }
    // The worker destroyed its back end and no longer registers it.
    EXPECT_EQ(GetBackendGfxDevice(), PeekGfxDevice());
    SetGfxDeviceFactory(nullptr, nullptr);
}
} // namespace
