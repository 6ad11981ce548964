/*
 * Checks how a graphics device is chosen, created, published and destroyed. The shell's API number
 * is read through a callback, turned into a renderer and a level, and passed to CountingFactory,
 * which logs each request in s_Calls and builds recording devices. The tests compare that log, the
 * current device and the back end that GetBackendGfxDevice answers. Factory, shell callbacks and
 * hook lists are global, so what a test sets has to be taken back when it ends.
 */
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The callbacks below capture nothing, so they share their input and their log through these two.
int32_t s_ShellAPI = 0;
std::vector<std::string> s_Calls;

GfxDevice* CountingFactory(int32_t renderer, int32_t level, void* user)
{
    // Logged before the renderer is looked at, so refused requests show up as well.
    s_Calls.push_back("create " + std::to_string(renderer) + " at " + std::to_string(level));
    // Renderer 4 is no back end: the hook, like creation, makes nothing for it.
    return renderer == kGfxRendererNone ? nullptr : CreateTestRecordingDevice(renderer, level, user);
}

// The shell's selected API, a recording factory and no current device.
class GfxDeviceSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ShellCallbacks shell;
        shell.selectedRenderingAPI = [] { return int(s_ShellAPI); };
        SetShellCallbacks(shell);
        SetGfxDeviceFactory(&CountingFactory, nullptr);
        s_Calls.clear();
    }
    void TearDown() override
    {
        // The device goes while the factory and the shell callbacks are still in place.
        DestroyGfxDevice();
        SetGfxDeviceFactory(nullptr, nullptr);
        SetShellCallbacks(ShellCallbacks());
        GetCallbackRegistry().beforeGfxDeviceCreated = CallbackArray();
    }
};

TEST_F(GfxDeviceSetupTest, TheShellsAPIChoosesTheRendererWhateverTheProcessorsAndTheBatchMode)
{
    struct Case
    {
        int32_t shellAPI;
        int32_t renderer; // 0: no device
        int32_t level;
    };
    // APIs 2, 3 and 4 each have a renderer and a level; 7 and 0 have none, and a single creation
    // is still attempted for them.
    const Case cases[] = {{2, kGfxRendererOpenGLES20, 1},
                          {3, kGfxRendererOpenGLES3x, 2},
                          {4, kGfxRendererMetal, 0},
                          {7, 0, 0},
                          {0, 0, 0}};
    for (const Case& c : cases)
    {
        for (int32_t processors : {1, 2, 8})
        {
            for (bool human : {true, false})
            {
                SCOPED_TRACE("shell API " + std::to_string(c.shellAPI) + ", " + std::to_string(processors) +
                             " processors, human " + std::to_string(human));
                s_ShellAPI = c.shellAPI;
                s_Calls.clear();
                GfxDevice* device = InitializeGfxDeviceWith(0, processors, human);
                // For shell API 7 this gives kGfxRendererNone, so the expected log is "create 4 at
                // 0".
                const int32_t asked = c.renderer != 0 ? c.renderer : kGfxRendererNone;
                ASSERT_EQ(s_Calls, std::vector<std::string>{"create " + std::to_string(asked) + " at " +
                                                            std::to_string(c.level)})
                    << "one direct creation";
                if (c.renderer == 0)
                {
                    EXPECT_EQ(device, nullptr);
                    EXPECT_FALSE(HasGfxDevice()) << "nothing is published";
                    continue;
                }
                ASSERT_NE(device, nullptr);
                EXPECT_EQ(PeekGfxDevice(), device);
                EXPECT_EQ(device->GetRenderer(), c.renderer);
                // The cast holds because CountingFactory builds nothing but recording devices. For
                // Metal the level is 0 and the factory does not call Init.
                EXPECT_EQ(static_cast<RecordingGfxDevice*>(device)->GetAPILevel(), c.level);
                EXPECT_EQ(GetBackendGfxDevice(), device) << "no threaded client in front of it";
                // Without this the next pass would start with a device already current, and the
                // rows that expect none could fail.
                DestroyGfxDevice();
            }
        }
    }
}

TEST_F(GfxDeviceSetupTest, StartUpRunsTheEarlyHooksThenPublishesTheDeviceWithTheBackBufferBound)
{
    // Hooks and factory write to the same list, so one comparison checks their order as well.
    static std::vector<std::string>* s_Order = &s_Calls;
    GetCallbackRegistry().beforeGfxDeviceCreated.Register([] { s_Order->push_back("hook 1"); });
    GetCallbackRegistry().beforeGfxDeviceCreated.Register([] { s_Order->push_back("hook 2"); });
    s_ShellAPI = 3;
    EXPECT_FALSE(HasGfxDevice());
    EXPECT_EQ(PeekGfxDevice(), nullptr);
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"hook 1", "hook 2", "create 11 at 2"}));
    EXPECT_EQ(&GetGfxDevice(), device);
    EXPECT_NE(GetTextureIdMap(), nullptr);
    EXPECT_TRUE(HasRenderSurfaceMap());
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_EQ(device->GetActiveRenderDepthSurface(), device->GetBackBufferDepthSurface());
    EXPECT_TRUE(GetUnsupportedGPUMessage(GetGraphicsCaps()).empty());
}

// Modules register into the device's lists at their creation, before any device
// exists: creation keeps them, runs list 1 once the device is published, and the
// device's destruction runs lists 0 and 2 while it still exists.
TEST_F(GfxDeviceSetupTest, TheDeviceListsSurviveCreationAndRunAroundTheDevicesLife)
{
    static std::vector<std::string>* s_Order = &s_Calls;
    static const GfxDevice* s_SeenDevice = nullptr;
    const CallbackArray::Function made = []
    {
        // Remembers which device is current at this moment, for the comparison after creation.
        s_SeenDevice = PeekGfxDevice();
        s_Order->push_back("made");
    };
    const CallbackArray::Function first = [] { s_Order->push_back("release 0"); };
    const CallbackArray::Function third = []
    {
        s_SeenDevice = PeekGfxDevice();
        s_Order->push_back("release 2");
    };
    GfxDeviceCallbacks& lists = GetGfxDeviceCallbacks();
    lists.lists[0].Register(first);
    lists.lists[1].Register(made);
    lists.lists[2].Register(third);
    s_ShellAPI = 3;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"create 11 at 2", "made"}));
    EXPECT_EQ(s_SeenDevice, device) << "list 1 runs once the device is current";
    // Emptied so that the next comparison sees only what destruction runs.
    s_Calls.clear();
    DestroyGfxDevice();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"release 0", "release 2"}));
    // The device is gone by now, so only its address is compared, not its contents.
    EXPECT_EQ(s_SeenDevice, device) << "lists 0 and 2 run while the device still exists";
    EXPECT_EQ(lists.lists[1].GetCount(), 1u) << "nothing empties the lists";
    // The lists are global and outlast the device; left registered, these functions would write
    // into the logs of later tests.
    lists.lists[0].Unregister(first);
    lists.lists[1].Unregister(made);
    lists.lists[2].Unregister(third);
}

TEST_F(GfxDeviceSetupTest, FlagsDecideWhetherTheDeviceIsMadeAndPublished)
{
    s_ShellAPI = 2;
    GfxDevice* unpublished = InitializeGfxDeviceWith(kGfxCreateDontMakeCurrent, 4, true);
    ASSERT_NE(unpublished, nullptr);
    EXPECT_FALSE(HasGfxDevice()) << "flag 32 keeps the current device";
    // Published by hand so that DestroyGfxDevice in TearDown finds and deletes it.
    SetGfxDevice(unpublished);
    EXPECT_EQ(s_Calls.size(), 1u);
}

TEST_F(GfxDeviceSetupTest, WithoutTheDirectFlagAThreadedOrUnthreadedClientIsMade)
{
    struct Case
    {
        uint32_t flags;
        bool threaded; // the client writes commands
        bool backend;
        bool workerThread;
    };
    // A back end is made unless kGfxCreateNoBackend is set. In these rows a worker thread comes
    // only with kGfxCreateThreaded alone; adding kGfxCreateNoWorkerThread turns the client back
    // into a direct one.
    const Case cases[] = {
        {0, false, true, false},
        {kGfxCreateThreaded, true, true, true},
        // No thread reads a stream: the client calls the back end directly.
        {kGfxCreateThreaded | kGfxCreateNoWorkerThread, false, true, false},
        {kGfxCreateNoBackend, false, false, false},
    };
    for (const Case& c : cases)
    {
        s_Calls.clear();
        ConsoleCapture console;
        GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES20, c.flags);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr) << c.flags;
        EXPECT_EQ(client->IsThreadedClient(), c.threaded) << c.flags;
        // The printed line repeats the requested flag, not the outcome: the third row prints
        // threaded=1 although its client is not threaded.
        const bool flag1 = (c.flags & kGfxCreateThreaded) != 0;
        EXPECT_NE(console.Text().find(flag1 ? "creating device client; threaded=1"
                                            : "creating device client; threaded=0"),
                  std::string::npos);
        EXPECT_EQ(client->GetBackend() != nullptr, c.backend) << c.flags;
        EXPECT_EQ(s_Calls.size(), c.backend ? 1u : 0u) << c.flags;
        // A client may have no worker at all, so the pointer is tested first.
        EXPECT_EQ(client->GetWorker() != nullptr && client->GetWorker()->IsThreaded(), c.workerThread);
        if (c.backend)
        {
            EXPECT_EQ(client->GetRenderer(), client->GetBackend()->GetRenderer());
            EXPECT_EQ(GetBackendGfxDevice(), client->GetBackend());
        }
        else
        {
            EXPECT_EQ(client->GetRenderer(), 0);
        }
        // The test owns the client and deletes it itself. Once the back end is unregistered,
        // GetBackendGfxDevice falls back to the current device.
        OrvelDelete(device, kMemGfxDevice);
        EXPECT_EQ(GetBackendGfxDevice(), PeekGfxDevice()) << "the worker unregisters its back end";
    }
    // A renderer without a back end: the worker makes none and no client is left.
    EXPECT_EQ(CreateGfxDevice(kGfxRendererNone, kGfxCreateThreaded), nullptr);
}

TEST_F(GfxDeviceSetupTest, WithoutAThreadedClientEveryThreadIsTheRenderThread)
{
    s_ShellAPI = 2;
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    DestroyBackendGfxDevice(); // nothing registered: nothing happens
    EXPECT_EQ(GetBackendGfxDevice(), PeekGfxDevice());
    EXPECT_TRUE(IsOnRenderThread());
    bool other = false;
    // The join comes before other is read, so the plain bool needs no lock; it starts as false, so
    // the thread must have set it.
    std::thread([&] { other = IsOnRenderThread(); }).join();
    EXPECT_TRUE(other);
}

TEST(GfxDeviceLevelsTest, TheAutomaticLevelFollowsTheShellsAPI)
{
    struct Case
    {
        int32_t hint;
        int32_t shellAPI;
        int32_t level;
    };
    // Of these hints only 4 looks at the API: 2 gives level 1, 3 gives level 2, and 5, 1 and 6
    // leave it at 4. Hints 1, 2 and 6 come back unchanged, such as hint 6 with API 2.
    const Case cases[] = {{4, 2, 1}, {4, 3, 2}, {4, 5, 4}, {4, 1, 4},
                          {4, 6, 4}, {1, 3, 1}, {2, 2, 2}, {6, 2, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(GLESLevelForHint(c.hint, c.shellAPI), c.level) << c.hint << " " << c.shellAPI;
}

std::string s_Printed;
int KeepPrinted(int32_t, const char* format, va_list arguments)
{
    char buffer[256];
    // vsnprintf returns the full length even when the text is cut to the buffer, and the hook
    // passes that on as printf would.
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    s_Printed += buffer;
    return length;
}

TEST_F(GfxDeviceSetupTest, AShellAPIWithoutABackEndFailsGraphicsStartUpWithItsLine)
{
    s_ShellAPI = 7;
    s_Printed.clear();
    SetConsolePrintHook(&KeepPrinted);
    // The result is kept and checked once the hook is gone, so s_Printed holds just what start-up
    // printed.
    const bool started = IPhoneInitGraphics();
    SetConsolePrintHook(nullptr);
    EXPECT_FALSE(started);
    // The line names the refused API, and the comparison is exact, so any further output during
    // start-up fails the test.
    EXPECT_EQ(s_Printed, "   gfx device initialization failed: no device is built for graphics API 7\n");
    EXPECT_FALSE(HasGfxDevice());
}
} // namespace
