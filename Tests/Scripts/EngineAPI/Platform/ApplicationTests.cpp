/*
 * Checks the static Application, SystemInfo and Screen bindings by calling them and comparing the
 * answers with the engine function, system call or struct behind them. Many expected values are
 * read at run time, so they follow the machine that runs the tests. The callback tests bind plain
 * functions that append a line of text to one shared list, which is then compared entry by entry.
 * The graphics caps, the two log callbacks and the platform hooks are engine-wide, so the code
 * that changes them here also puts them back.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Services/DeviceInfo.h"
#include "Platform/Services/PlatformInfo.h"
#include "Platform/Services/SystemLanguage.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingStackTraces.h"
#include "Runtime/Platform/iOS/ApplicationInfo.h"
#include "Runtime/Platform/iOS/SystemInformation.h"
#include "Runtime/Player/AdvertisingIdentifierRequest.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineAPI/Platform/SystemInfo.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <string>

namespace
{
using OrvelEngine::Application;
using OrvelEngine::Screen;
using OrvelEngine::SystemInfo;

// Null becomes a visible marker, so a comparison with "" passes for an empty string object and
// fails for a null reference.
std::string Text(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

class ApplicationBindings : public ScriptFixture
{
};

TEST_F(ApplicationBindings, TheApplicationAnswersFromThePlayerAndItsBundle)
{
    EXPECT_EQ(Text(Application::get_orvelVersion()), "5.3.1f1");
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_EQ(Application::get_isHumanControllingUs(), IsHumanControllingUs());
    EXPECT_EQ(Text(Application::get_version()), GetBundleVersion().c_str());
    EXPECT_EQ(Text(Application::get_bundleIdentifier()), GetBundleIdentifier().c_str());
    EXPECT_EQ(Text(Application::get_cloudProjectId()), "") << "no player settings loaded";
    EXPECT_EQ(Application::get_systemLanguage(), GetSystemLanguage());
    // The answer depends on the network of the machine, so just its range is checked and the value
    // is printed on failure.
    const int32_t reachability = Application::get_internetReachability();
    EXPECT_TRUE(reachability >= 0 && reachability <= 2) << reachability;
}

TEST_F(ApplicationBindings, SystemInfoAnswersFromTheSystemAndTheGraphicsCaps)
{
    struct utsname name;
    // The checks below read name.machine, so a failed uname ends the test here instead of letting
    // them compare uninitialised bytes.
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(Text(SystemInfo::get_processorType()), name.machine);
    EXPECT_EQ(Text(SystemInfo::get_operatingSystem()), GetOperatingSystemString().c_str());
    // The cast widens the page count first, so the product is computed in 64 bits, and * binds
    // tighter than >>, so bytes are what gets shifted. For example, 2097152 pages of 4096 bytes
    // are 8589934592 bytes, and the shift by 20 leaves 8192.
    const int64_t megabytes = int64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) >> 20;
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), megabytes);
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
    EXPECT_EQ(Text(SystemInfo::get_deviceModel()), name.machine);
    // A null device name has to reach scripts as an empty string, not as a null reference, which
    // Text would show as "<null>".
    EXPECT_EQ(Text(SystemInfo::get_deviceName()), OrvelDeviceName() != nullptr ? OrvelDeviceName() : "");

    GraphicsCaps& caps = GetGraphicsCaps();
    // caps is a reference to the engine's own struct, so the old values are copied out first. The
    // EXPECT checks do not end the test, so the lines that restore them run even after a mismatch.
    const String savedVersion = caps.deviceVersionString;
    const int32_t savedLevel = caps.shaderLevel;
    caps.deviceVersionString = "OpenGL ES 3.0 Mesa";
    caps.shaderLevel = 35;
    EXPECT_EQ(Text(SystemInfo::get_graphicsDeviceVersion()), "OpenGL ES 3.0 Mesa");
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 35);
    caps.deviceVersionString = savedVersion;
    caps.shaderLevel = savedLevel;
}

// The static is built on first use and lives until the process ends, so entries stay until
// somebody clears them.
std::vector<std::string>& HeardCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
// Adds " traced" when a non-empty stack trace came along, as in "first careful 2 traced". A null
// and an empty trace count alike, and null is tested first because Length() reads through the
// reference.
void HearFirst(calvex::Ref<calvex::String> message, calvex::Ref<calvex::String> stackTrace, int32_t type)
{
    HeardCalls().push_back("first " + Text(message) + " " + std::to_string(type) +
                           (stackTrace.IsNull() || stackTrace->Length() == 0 ? "" : " traced"));
}
void HearSecond(calvex::Ref<calvex::String> message, calvex::Ref<calvex::String>, int32_t type)
{
    HeardCalls().push_back("second " + Text(message) + " " + std::to_string(type));
}

// The scripts' two log callbacks, recorded and cleared again.
class LogCallbacks : public ApplicationBindings
{
protected:
    // The handlers are static fields, so one left bound would go on writing to HeardCalls during
    // later tests.
    void TearDown() override
    {
        Application::s_LogCallbackHandler = nullptr;
        Application::s_LogCallbackHandlerThreaded = nullptr;
        HeardCalls().clear();
        ApplicationBindings::TearDown();
    }
    static void Set(bool first, bool second)
    {
        using Callback = Application::LogMessageCallback;
        // Both handlers are written on each call, an unwanted one as an empty callback, so no
        // binding carries over from the row before.
        Application::s_LogCallbackHandler = first ? Callback::Bind<&HearFirst>() : Callback();
        Application::s_LogCallbackHandlerThreaded = second ? Callback::Bind<&HearSecond>() : Callback();
    }
};

TEST_F(LogCallbacks, TheFirstCallbackHearsMainThreadEntriesOnlyAndTheSecondEveryEntryAfterIt)
{
    struct Case
    {
        bool first, second, mainThread;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {true, false, false, {}},
        {true, false, true, {"first m 3"}},
        {true, true, true, {"first m 3", "second m 3"}},
        {true, true, false, {"second m 3"}},
        {false, false, true, {}},
    };
    for (const Case& c : cases)
    {
        Set(c.first, c.second);
        HeardCalls().clear();
        // The stack trace is null, which is why no expected entry ends in " traced".
        Application::CallLogCallback(calvex::NewString(std::string_view("m")), nullptr, 3, c.mainThread);
        EXPECT_EQ(HeardCalls(), c.heard) << c.first << c.second << c.mainThread;
    }
}

TEST_F(LogCallbacks, TheManagersLogHookPassesEachMainThreadEntryWithItsType)
{
    Set(true, true);
    // From here on the engine's log macros run this hook, which calls the callbacks bound above,
    // the first and then the second for each entry.
    SetLogPreprocessCallback(&LogStackTraceAndScriptCallbacks);
    {
        ConsoleCapture quiet;
        ORVEL_LOG_WARNING("careful");
        ORVEL_LOG("plain");
    }
    RecordLog();
    // The checks below index up to 3, so a shorter list must end the test here.
    ASSERT_EQ(HeardCalls().size(), 4u);
    // rfind with position 0 can match at the start only, so this is a prefix test that accepts the
    // entry with or without " traced".
    EXPECT_EQ(HeardCalls()[0].rfind("first careful 2", 0), 0u) << HeardCalls()[0]; // traced when scripts run
    EXPECT_EQ(HeardCalls()[1], "second careful 2");
    EXPECT_EQ(HeardCalls()[2].rfind("first plain 3", 0), 0u) << HeardCalls()[2];
    EXPECT_EQ(HeardCalls()[3], "second plain 3");
}

// The quotes make empty texts visible: an empty identifier, no tracking and an empty error give
// "'' off ''".
void HearAdvertising(calvex::Ref<calvex::String> identifier, bool tracking, calvex::Ref<calvex::String> error)
{
    HeardCalls().push_back("'" + Text(identifier) + "' " + (tracking ? "on" : "off") + " '" + Text(error) +
                           "'");
}
void RaiseFromAdvertising(calvex::Ref<calvex::String>, bool, calvex::Ref<calvex::String>)
{
    calvex::RaiseNullReference("callback fault");
}

TEST_F(LogCallbacks, AnAdvertisingRequestCallsItsCallbackOnceWithThePlatformsAnswer)
{
    using Callback = Application::AdvertisingIdentifierCallback;
    ASSERT_NE(GetAdvertisingIdentifierRequest(), nullptr) << "the fixture runs the engine's initialisers";
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&HearAdvertising>()));
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback()));
    // Nothing is pumped between the requests and this check, so the callback has to run inside the
    // request. The empty callback was accepted too and added no entry.
    EXPECT_EQ(HeardCalls(), std::vector<std::string>{"'' off ''"});
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&RaiseFromAdvertising>()));
    EXPECT_EQ(Exceptions().size(), 1u) << "the callback's exception is logged";
}

// Records the resolution requests that reach the screen manager.
class RecordingScreen : public ScreenManager
{
public:
    void SetResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) override
    {
        requests.push_back({width, height, fullScreen, refreshRate});
    }
    bool IsFullScreen() const override { return fullScreenAnswer; }
    int32_t GetWidth() const override { return 0; }
    int32_t GetHeight() const override { return 0; }

    struct Request
    {
        int32_t width, height, fullScreen, refreshRate;
    };
    std::vector<Request> requests;
    bool fullScreenAnswer = false;
};

TEST_F(ApplicationBindings, ScreenResolutionRequestsReachTheScreenManager)
{
    Screen::SetResolution(640, 480, true); // no manager: nothing happens
    EXPECT_FALSE(Screen::get_fullScreen());

    // The hooks decide what CreateScreenManager makes, so they are set before it runs. hooks is a
    // local registered by address, so the saved pointer has to be back before this function
    // returns.
    const PlayerPlatformHooks* saved = GetPlayerPlatformHooks();
    PlayerPlatformHooks hooks{};
    hooks.makeScreenManager = []() -> ScreenManager* { return new RecordingScreen; };
    SetPlayerPlatformHooks(&hooks);
    CreateScreenManager();
    // The cast is unchecked and relies on makeScreenManager above being what made the manager.
    auto* screen = static_cast<RecordingScreen*>(GetScreenManagerPtr());
    ASSERT_NE(screen, nullptr);

    Screen::SetResolution(640, 480, true);
    Screen::SetResolution(800, 600, false, 60);
    ASSERT_EQ(screen->requests.size(), 2u);
    EXPECT_EQ(screen->requests[0].width, 640);
    EXPECT_EQ(screen->requests[0].height, 480);
    // The script's bool arrives as a number: true as 1 here, false as 0 in the second request.
    EXPECT_EQ(screen->requests[0].fullScreen, 1);
    EXPECT_EQ(screen->requests[0].refreshRate, 0) << "three arguments ask for no refresh rate";
    EXPECT_EQ(screen->requests[1].fullScreen, 0);
    EXPECT_EQ(screen->requests[1].refreshRate, 60);
    for (bool fullScreen : {true, false})
    {
        screen->fullScreenAnswer = fullScreen;
        EXPECT_EQ(Screen::get_fullScreen(), fullScreen);
    }
    DestroyScreenManager();
    SetPlayerPlatformHooks(saved);
}
} // namespace
