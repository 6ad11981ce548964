/*
 * Exercises the Metal graphics device from creation to destruction against a scripted shell. The
 * fixture installs shell callbacks that report a device, a queue and a 320 x 480 screen, and the
 * device itself is made the first time a test asks for it through Gfx(). Tests then drive frames
 * in the order BeginFrame, work, EndFrame, PresentFrame, and look at the resulting buffers, state
 * objects and completed-frame count. The callbacks read namespace-level pointers, so these must be
 * set before creation and outlive the device; teardown runs in the reverse order.
 */
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Metal/BufferMetal.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The shell callbacks capture nothing and read the device and queue from these pointers. A test
// can therefore null s_Device after SetUp to act as a shell that has no device.
mtl::Device* s_Device = nullptr;
mtl::CommandQueue* s_Queue = nullptr;
std::string s_Printed;

// Appends to s_Printed, so the text of several prints ends up joined in call order. One print
// contributes at most 255 characters, because vsnprintf cuts the line to fit the array and its
// terminator.
int CapturePrint(int32_t, const char* format, va_list arguments)
{
    char line[256];
    std::vsnprintf(line, sizeof(line), format, arguments);
    s_Printed += line;
    return 0;
}

// A shell with a Metal device, its main display's queue and a 320 x 480 screen.
class GfxDeviceMetalTest : public MetalFixture
{
protected:
    // The base SetUp comes first because the queue is made from m_Device. The graphics device is
    // not created here, which lets a test change the shell or hook the console before creation.
    void SetUp() override
    {
        MetalFixture::SetUp();
        m_Queue = Adopt(m_Device->NewCommandQueue());
        s_Device = m_Device.Get();
        s_Queue = m_Queue.Get();
        MetalShellCalls calls;
        calls.metalDevice = [] { return s_Device; };
        calls.mainDisplayCommandQueue = [] { return s_Queue; };
        calls.screenSize = [](uint32_t& width, uint32_t& height)
        {
            width = 320;
            height = 480;
        };
        SetMetalShellCalls(calls);
    }
    // The graphics device goes first, while the shell callbacks and the queue still exist. The
    // queue is then drained before its reference is dropped, and the base fixture is torn down
    // last because the queue came from its device.
    void TearDown() override
    {
        if (m_Gfx != nullptr)
            DestroyGfxDeviceMetal(m_Gfx);
        m_Queue->WaitUntilIdle();
        SetMetalShellCalls({});
        s_Device = nullptr;
        s_Queue = nullptr;
        m_Queue = {};
        MetalFixture::TearDown();
    }
    // Creates the device on the first call and returns the same one afterwards. The result is
    // dereferenced unchecked, so the shell must have a device by then. A test that never calls
    // this leaves m_Gfx null, and TearDown has nothing to destroy.
    GfxDeviceMetal& Gfx()
    {
        if (m_Gfx == nullptr)
            m_Gfx = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        return *m_Gfx;
    }
    // The caller hands the buffer back with DeleteBuffer; the fixture does not track it.
    BufferMetal* NewVertexBuffer() { return static_cast<BufferMetal*>(Gfx().CreateVertexBuffer()); }

    mtl::Ref<mtl::CommandQueue> m_Queue;
    GfxDeviceMetal* m_Gfx = nullptr;
};

TEST_F(GfxDeviceMetalTest, CreationPrintsTheScreenAndFillsTheCapsForRenderer16)
{
    // The string is static and outlives a single test, so it is emptied first. The hook has to be
    // in place before the first Gfx() call, since that call does the creation and its printing.
    s_Printed.clear();
    SetConsolePrintHook(&CapturePrint);
    GfxDeviceMetal& gfx = Gfx();
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(s_Printed, "Init: screen size 320x480\nInitializing Metal device caps\n");
    EXPECT_EQ(gfx.GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(gfx.GetNativeGfxDevice(), m_Device.Get());
    EXPECT_EQ(MetalContext::Get().Device(), m_Device.Get());
    // No frame has begun yet, so the last frame seen is still -1.
    EXPECT_EQ(gfx.GetForceCullMode(), -1);
    EXPECT_EQ(gfx.LastFrameSeen(), -1);
    EXPECT_STREQ(GetGraphicsCaps().rendererString.c_str(), m_Device->Name().c_str());
    // The back-buffer records: one sample, 2D, colour only on the colour one.
    RenderSurfaceBase* color = gfx.GetBackBufferColorSurface();
    RenderSurfaceBase* depth = gfx.GetBackBufferDepthSurface();
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(color->samples, 1);
    EXPECT_EQ(color->dim, 2);
    EXPECT_EQ(color->backBuffer, 1);
    EXPECT_EQ(color->colorSurface, 1);
    EXPECT_EQ(depth->colorSurface, 0);
    // Inputs a mesh lacks read four ones.
    ASSERT_NE(gfx.DefaultChannelBuffer(), nullptr);
    // Copying the bytes out reads them as floats without casting the buffer's byte pointer.
    float ones[4];
    std::memcpy(ones, gfx.DefaultChannelBuffer()->Contents(), sizeof(ones));
    for (float one : ones)
        EXPECT_EQ(one, 1.0f);
}

TEST_F(GfxDeviceMetalTest, WithoutAShellDeviceCreationFailsAndLeavesTheCaps)
{
    // From here the metalDevice callback returns null. The marker string would be overwritten if
    // creation filled the caps before noticing that. The create function is called directly
    // because Gfx() would dereference the null result.
    s_Device = nullptr;
    GetGraphicsCaps().rendererString = "untouched";
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    EXPECT_STREQ(GetGraphicsCaps().rendererString.c_str(), "untouched");
}

TEST_F(GfxDeviceMetalTest, TheSharedDestroyPathFreesTheDeviceItsOwnWay)
{
    // Device creation for renderer 16 makes the Metal device; destroying the
    // current device must give its memory back to the system allocator.
    GfxDevice* device = CreateBackendGfxDevice(kGfxRendererMetal, 0);
    // This device never goes into m_Gfx, so TearDown does not destroy it a second time.
    ASSERT_NE(dynamic_cast<GfxDeviceMetal*>(device), nullptr);
    SetGfxDevice(device);
    DestroyGfxDevice();
    EXPECT_FALSE(HasGfxDevice());
    EXPECT_EQ(MetalContext::Get().Device(), nullptr);
}

TEST_F(GfxDeviceMetalTest, AThreadedClientsFirstFrameHasTheScreensBackBufferBeforeTheWorkerStartsIt)
{
    // Nobody reads this client's stream: its frame start never reaches the device.
    GfxDeviceClient client(true, kGfxCreateThreaded | kGfxCreateDontMakeCurrent);
    client.AttachBackend(&Gfx());
    client.BeginFrame();
    for (RenderSurfaceBase* surface :
         {client.GetBackBufferColorSurface(), client.GetBackBufferDepthSurface()})
    {
        ASSERT_NE(surface, nullptr);
        // The sizes come from the screenSize callback installed in SetUp.
        EXPECT_EQ(surface->width, 320);
        EXPECT_EQ(surface->height, 480);
    }
    client.EndFrame();
}

TEST_F(GfxDeviceMetalTest, FramesCommitAndTheirCompletionAdvancesTheLastCompletedFrame)
{
    GfxDeviceMetal& gfx = Gfx();
    MetalContext& context = MetalContext::Get();
    for (int i = 0; i < 3; ++i)
    {
        gfx.BeginFrame();
        EXPECT_TRUE(gfx.IsInsideFrame());
        gfx.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // Holds a reference of its own, because after PresentFrame there is no current command
        // buffer to ask for and the test still has to wait on this one.
        mtl::Ref<mtl::CommandBuffer> commands(GetCurrentMetalCommandBuffer());
        ASSERT_NE(commands.Get(), nullptr);
        gfx.EndFrame();
        gfx.PresentFrame();
        EXPECT_EQ(GetCurrentMetalCommandBuffer(), nullptr);
        // Completion is asynchronous to the presenting code, so the counter is compared only after
        // the wait.
        commands->WaitUntilCompleted();
        EXPECT_EQ(context.LastCompletedFrame(), static_cast<uint32_t>(gfx.LastFrameSeen()));
    }
}

TEST_F(GfxDeviceMetalTest, StateObjectsAreOnePerDescriptor)
{
    GfxDeviceMetal& gfx = Gfx();
    GfxBlendState opaque;
    GfxBlendState masked;
    // One differing field is enough to make a second descriptor.
    masked.renderTargetWriteMask = 7;
    EXPECT_EQ(gfx.CreateBlendState(opaque), gfx.CreateBlendState(opaque));
    EXPECT_NE(gfx.CreateBlendState(opaque), gfx.CreateBlendState(masked));
    EXPECT_EQ(gfx.CreateBlendState(masked)->sourceState.renderTargetWriteMask, 7u);
    // Five create calls were made with two distinct descriptors, hence two objects.
    EXPECT_EQ(gfx.StateObjectCount(), 2u);
}

TEST_F(GfxDeviceMetalTest, BufferUpdatesKeepOrRemakeTheirSlots)
{
    // One buffer updated twice: 16 bytes with firstUsage, then secondSize bytes with secondUsage.
    // Keeping the Metal buffer takes usage 1 or 2, unchanged, and an unchanged size.
    struct Case
    {
        const char* name;
        int32_t firstUsage;
        int32_t secondUsage;
        uint32_t secondSize;
        bool sameBuffer; // the current Metal buffer survives the second update
    };
    const Case cases[] = {
        {"static remade", 0, 0, 16, false},
        {"dynamic 1 refilled in place", 1, 1, 16, true},
        {"dynamic 2 refilled in place", 2, 2, 16, true},
        {"usage 3 remakes every slot", 3, 3, 16, false},
        {"size change remakes", 1, 1, 32, false},
        {"usage change remakes", 1, 2, 16, false},
    };
    // Both sources hold 32 bytes, enough for the case that grows from 16 to 32.
    const std::vector<uint8_t> first(32, 0x11);
    const std::vector<uint8_t> second(32, 0x22);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BufferMetal* buffer = NewVertexBuffer();
        Gfx().UpdateBuffer(buffer, c.firstUsage, 0, 16, first.data(), 0);
        EXPECT_EQ(buffer->IsDynamic(), c.firstUsage != 0);
        // Kept for its address alone; the second update may release the buffer, so it is not read
        // afterwards.
        const mtl::Buffer* before = buffer->Current();
        Gfx().UpdateBuffer(buffer, c.secondUsage, 0, c.secondSize, second.data(), 0);
        EXPECT_EQ(buffer->Current() == before, c.sameBuffer);
        EXPECT_EQ(buffer->Current()->Length(), c.secondSize);
        EXPECT_EQ(buffer->Current()->Contents()[0], 0x22);
        EXPECT_EQ(buffer->GetBufferSize(), c.secondSize);
        Gfx().DeleteBuffer(buffer);
    }
}

TEST_F(GfxDeviceMetalTest, DynamicBuffersRotateOnceAFrame)
{
    GfxDeviceMetal& gfx = Gfx();
    BufferMetal* buffer = NewVertexBuffer();
    // Null data gives the buffer its 64 bytes without filling them.
    gfx.UpdateBuffer(buffer, 1, 0, 64, nullptr, 0);
    std::vector<int> slots;
    for (int frame = 0; frame < 5; ++frame)
    {
        gfx.BeginFrame();
        for (int write = 0; write < 2; ++write)
        {
            ASSERT_NE(gfx.BeginBufferWrite(buffer, 0, 64), nullptr);
            gfx.EndBufferWrite(buffer, 64);
            slots.push_back(buffer->CurrentSlot());
        }
        gfx.EndFrame();
        gfx.PresentFrame();
    }
    // The first write of a frame moves on one slot and the second stays there. Starting from slot
    // 0, the five frames use 1, 2, 3, 0, 1, so the ring has four slots and wraps after the fourth
    // frame.
    EXPECT_EQ(slots, (std::vector<int>{1, 1, 2, 2, 3, 3, 0, 0, 1, 1}));
    // A write past the end is refused.
    EXPECT_EQ(gfx.BeginBufferWrite(buffer, 60, 8), nullptr);
    gfx.DeleteBuffer(buffer);
}

TEST_F(GfxDeviceMetalTest, ASecondWriteAfterADrawLeavesTheDrawnCopyAlone)
{
    // Both cases do the same two writes; the single difference is whether a draw is noted between
    // them.
    struct Case
    {
        const char* name;
        bool drawnBetween;
    };
    for (const Case& c :
         {Case{"written twice, drawn in between", true}, Case{"written twice, not drawn", false}})
    {
        SCOPED_TRACE(c.name);
        GfxDeviceMetal& gfx = Gfx();
        BufferMetal* buffer = NewVertexBuffer();
        gfx.UpdateBuffer(buffer, 1, 0, 8, nullptr, 0);
        gfx.BeginFrame();
        auto* bytes = static_cast<uint8_t*>(gfx.BeginBufferWrite(buffer, 0, 8));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, 0xAA, 8);
        gfx.EndBufferWrite(buffer, 8);
        // What an encoded draw holds: the Metal buffer it was given.
        mtl::Ref<mtl::Buffer> drawn(buffer->Current());
        if (c.drawnBetween)
            gfx.NoteBufferDrawn(buffer);
        // Only the upper half, bytes 4 to 7, is rewritten, so the lower half shows whether earlier
        // contents are carried over.
        bytes = static_cast<uint8_t*>(gfx.BeginBufferWrite(buffer, 4, 4));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, 0xBB, 4);
        gfx.EndBufferWrite(buffer, 4);
        EXPECT_EQ(buffer->Current() != drawn.Get(), c.drawnBetween);
        // With a draw in between, the held buffer must still be 0xAA throughout. Without one, the
        // second write goes into that same buffer, so its bytes 4 to 7 read 0xBB.
        const uint8_t expectDrawn[8] = {0xAA,
                                        0xAA,
                                        0xAA,
                                        0xAA,
                                        uint8_t(c.drawnBetween ? 0xAA : 0xBB),
                                        uint8_t(c.drawnBetween ? 0xAA : 0xBB),
                                        uint8_t(c.drawnBetween ? 0xAA : 0xBB),
                                        uint8_t(c.drawnBetween ? 0xAA : 0xBB)};
        EXPECT_EQ(std::memcmp(drawn->Contents(), expectDrawn, 8), 0);
        // The new copy keeps the bytes the second write left alone.
        const uint8_t expectCurrent[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB};
        EXPECT_EQ(std::memcmp(buffer->Current()->Contents(), expectCurrent, 8), 0);
        // The fresh copy takes the place of the drawn one in slot 1; it does not use up the next
        // slot of the ring.
        EXPECT_EQ(buffer->CurrentSlot(), 1);
        gfx.EndFrame();
        gfx.PresentFrame();
        gfx.DeleteBuffer(buffer);
    }
}

TEST_F(GfxDeviceMetalTest, VertexDeclarationsAreCachedPerLayout)
{
    // Both layouts start zeroed, so the dimension of channel 1 is their sole difference.
    VertexChannelsLayout a{};
    VertexChannelsLayout b{};
    b.channels[1].dimension = 2;
    VertexDeclaration* first = Gfx().GetVertexDeclaration(a);
    EXPECT_EQ(Gfx().GetVertexDeclaration(a), first);
    EXPECT_NE(Gfx().GetVertexDeclaration(b), first);
    // The declaration carries the layout it was asked for, so the cache did not hand back the one
    // made for the zeroed layout.
    EXPECT_EQ(
        static_cast<VertexDeclarationMetal*>(Gfx().GetVertexDeclaration(b))->channels.channels[1].dimension,
        2);
}
} // namespace
