/*
 * Runs the application without a screen on a clock that counts refreshes: WaitForNextRefresh
 * advances the count and VirtualNow turns it into the time the engine reads. Start installs that
 * clock and, when the script uses them, an accelerometer and pads; Stop takes them out again.
 * FillLaunchOptions consumes the script's frame 0 events, and DeliverInput goes on from the same
 * position, m_NextEvent. The count, the rate and the pads are shared by the whole process, not
 * held per instance.
 */
#include "Platform/AppKitLinux/HeadlessBackend.h"

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/GameController.h"
#include "Platform/AppKitLinux/LocalNotification.h"
#include "Platform/AppKitLinux/MotionManager.h"
#include "Platform/AppKitLinux/OfferService.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace appkit
{
namespace
{
// The clock as the engine reads it, possibly from other threads. Only one
// headless back end drives it at a time.
std::atomic<uint64_t> s_Refreshes{0};
// Never zero, as VirtualNow divides by it: it starts at 60 and Start stores a rate the constructor
// has checked.
std::atomic<double> s_Rate{60.0};

// Time moves in whole refreshes, so all reads between two of them agree. After 30 refreshes at a
// rate of 60 it is 0.5 seconds, however long the run really took.
double VirtualNow()
{
    return double(s_Refreshes.load(std::memory_order_acquire)) / s_Rate.load(std::memory_order_relaxed);
}
} // namespace

HeadlessBackend::HeadlessBackend(Config config) : m_Config(std::move(config))
{
    // Written as a negated comparison so that NaN, like zero and negative rates, falls back to 60.
    if (!(m_Config.refreshRate > 0.0))
        m_Config.refreshRate = 60.0;
}

HeadlessBackend::~HeadlessBackend()
{
    Stop();
}

bool HeadlessBackend::CreateMetalDevice()
{
    if (!m_Config.metal)
    {
        m_GraphicsFailure = "Metal is off in this headless run";
        return false;
    }
    // A device made earlier is kept, so repeated calls return true without making another.
    if (m_MetalDevice.Get() == nullptr)
        m_MetalDevice = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    if (m_MetalDevice.Get() == nullptr)
        m_GraphicsFailure = "the Metal layer made no device";
    return m_MetalDevice.Get() != nullptr;
}

// Makes the context but does not make it current. Version 1, for example, fails with "OpenGL ES 1
// context: only OpenGL ES 2 and 3 contexts can be made".
bool HeadlessBackend::CreateGLESContext(int version)
{
    GLESStatus status = GLESStatus::Ok;
    std::unique_ptr<GLESContext> context = GLESContext::Create(version, nullptr, status);
    if (context == nullptr)
    {
        m_GraphicsFailure =
            "OpenGL ES " + std::to_string(version) + " context: " + DescribeGLESStatus(status);
        ConsolePrintf("%s\n", m_GraphicsFailure.c_str());
        return false;
    }
    // Replaced only after success, so a failed call keeps the earlier context. The old one is
    // destroyed here, which also clears it if it is current on this thread.
    m_GLESContext = std::move(context);
    return true;
}

namespace
{
// The script's pads: four slots, listed in slot order while connected.
struct ScriptedPad
{
    bool connected = false;
    GameController controller;
};
ScriptedPad s_Pads[4];

// The pointers lead into the static slots, so they stay valid after a disconnect, though the
// slot's contents are then reset.
std::vector<GameController*> ConnectedScriptedPads()
{
    std::vector<GameController*> list;
    for (ScriptedPad& pad : s_Pads)
        if (pad.connected)
            list.push_back(&pad.controller);
    return list;
}

ControllerButton* PadButton(GamepadProfile& p, const std::string& name)
{
    const std::pair<const char*, ControllerButton*> buttons[] = {{"a", &p.buttonA},
                                                                 {"b", &p.buttonB},
                                                                 {"x", &p.buttonX},
                                                                 {"y", &p.buttonY},
                                                                 {"up", &p.dpadUp},
                                                                 {"down", &p.dpadDown},
                                                                 {"left", &p.dpadLeft},
                                                                 {"right", &p.dpadRight},
                                                                 {"lshoulder", &p.leftShoulder},
                                                                 {"rshoulder", &p.rightShoulder},
                                                                 {"ltrigger", &p.leftTrigger},
                                                                 {"rtrigger", &p.rightTrigger}};
    for (const auto& [buttonName, button] : buttons)
        if (name == buttonName)
            return button;
    // An unknown name gives null, and DeliverPad then ignores the event.
    return nullptr;
}

void DeliverPad(const ScriptedInput& event)
{
    // Pads are numbered from 1, so pad 1 uses slot 0; event.pad must be from 1 to 4.
    ScriptedPad& pad = s_Pads[event.pad - 1];
    if (event.padAction == "connect" || event.padAction == "disconnect")
    {
        // Both actions start from a fresh slot, so no button stays held and no pause handler
        // survives a reconnect. The profile is created here, which is what lets the code below
        // dereference it for a connected pad.
        pad = ScriptedPad();
        pad.connected = event.padAction == "connect";
        pad.controller.extendedGamepad.emplace();
        return;
    }
    if (!pad.connected)
        return;
    GamepadProfile& profile = *pad.controller.extendedGamepad;
    if (event.padAction == "stick")
    {
        // Any control name other than "left" means the right stick.
        StickAxes& stick = event.padControl == "left" ? profile.leftThumbstick : profile.rightThumbstick;
        stick = {event.stick[0], event.stick[1]};
        return;
    }
    const bool down = event.padAction == "down";
    if (event.padControl == "start")
    {
        // Start has no state in the profile: pressing it calls the pause handler, when one is set,
        // and releasing it does nothing.
        if (down && pad.controller.pausedHandler)
            pad.controller.pausedHandler(pad.controller);
        return;
    }
    // Scripted buttons are fully up or fully down, triggers included: 0 or 1, nothing between.
    if (ControllerButton* button = PadButton(profile, event.padControl))
        *button = {down, down ? 1.0f : 0.0f};
}

} // namespace

void HeadlessBackend::Start()
{
    // The rate is stored before the count, whose release store publishes both to a thread that
    // reads the count with acquire. Both are set before the engine is given the clock.
    s_Rate.store(m_Config.refreshRate, std::memory_order_relaxed);
    s_Refreshes.store(0, std::memory_order_release);
    SetElapsedTimeSource(&VirtualNow);
    m_ClockInstalled = true;
    m_WallStart = std::chrono::steady_clock::now();
    const auto& events = m_Config.input.events;
    MotionManager::Shared().SetAccelerometerAvailable(
        std::any_of(events.begin(), events.end(),
                    [](const ScriptedInput& e) { return e.kind == ScriptedInput::Kind::kAcceleration; }));
    m_PadsInstalled = std::any_of(events.begin(), events.end(),
                                  [](const ScriptedInput& e) { return e.kind == ScriptedInput::Kind::kPad; });
    if (m_PadsInstalled)
    {
        // The slots outlive a back end, so what an earlier run left connected is cleared before
        // the list becomes visible.
        for (ScriptedPad& pad : s_Pads)
            pad = ScriptedPad();
        SetGameControllerSource(&ConnectedScriptedPads);
    }
}

void HeadlessBackend::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop, and keeps a
    // back end that was never started from removing another's clock.
    if (!m_ClockInstalled)
        return;
    SetElapsedTimeSource(nullptr);
    m_ClockInstalled = false;
    MotionManager::Shared().SetAccelerometerAvailable(false);
    // Removed only if Start installed it, so a source set by someone else stays when the script
    // had no pads.
    if (m_PadsInstalled)
        SetGameControllerSource(nullptr);
    m_PadsInstalled = false;
}

uint64_t HeadlessBackend::WaitForNextRefresh()
{
    // A separate load and store, not an atomic increment: only one thread may advance the clock.
    const uint64_t refresh = s_Refreshes.load(std::memory_order_relaxed) + 1;
    if (m_Config.realTimePacing)
    {
        // Due times count from the start and not from the previous refresh, so delays do not add
        // up. At a rate of 60, refresh 90 is due 1.5 seconds after Start; if that has passed, the
        // sleep returns at once and the run catches up.
        const auto due =
            m_WallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(double(refresh) / m_Config.refreshRate));
        std::this_thread::sleep_until(due);
    }
    // Published after the sleep, so other threads do not see the new time before it is due.
    s_Refreshes.store(refresh, std::memory_order_release);
    return refresh;
}

double HeadlessBackend::GetRefreshTime() const
{
    return double(GetRefreshCount()) / m_Config.refreshRate;
}

uint64_t HeadlessBackend::GetRefreshCount() const
{
    return s_Refreshes.load(std::memory_order_acquire);
}

namespace
{
void DeliverNotification(const ScriptedInput& event)
{
    ApplicationDelegate* delegate = Application::Shared().GetDelegate();
    // Without a delegate the event is dropped, not kept for later.
    if (delegate == nullptr)
        return;
    switch (event.kind)
    {
    case ScriptedInput::Kind::kRemoteNotification:
        delegate->DidReceiveRemoteNotification(event.notification);
        break;
    case ScriptedInput::Kind::kLocalNotification:
        delegate->DidReceiveLocalNotification(LocalNotificationFromProperties(event.notification));
        break;
    case ScriptedInput::Kind::kDeviceToken:
        delegate->DidRegisterForRemoteNotifications(event.deviceToken);
        break;
    case ScriptedInput::Kind::kRegistrationError:
        delegate->DidFailToRegisterForRemoteNotifications(event.errorDescription);
        break;
    default:
        break;
    }
}

void DeliverServiceEvent(const ScriptedInput& event, double now)
{
    switch (event.kind)
    {
    case ScriptedInput::Kind::kPad:
        DeliverPad(event);
        break;
    case ScriptedInput::Kind::kOffer:
        OfferService::Shared().Play(event.offerWords);
        break;
    case ScriptedInput::Kind::kAcceleration:
        // Handled before the frame goes on, so a scripted run reads the same acceleration in the same
        // frame every time.
        MotionManager::Shared().DeliverSample(
            {event.acceleration[0], event.acceleration[1], event.acceleration[2], now});
        // Waits for the sample just delivered before the next event is handled.
        MotionManager::Shared().WaitForSamples();
        break;
    default:
        DeliverNotification(event);
        break;
    }
}
} // namespace

// Must run before DeliverInput, which starts where this stops. The loop ends at the first event of
// a later frame, so frame 0 events have to lead the list. Of several notifications of one kind,
// the last one wins.
void HeadlessBackend::FillLaunchOptions(LaunchOptions& options)
{
    const auto& events = m_Config.input.events;
    for (; m_NextEvent < events.size() && events[m_NextEvent].frame == 0; ++m_NextEvent)
    {
        const ScriptedInput& event = events[m_NextEvent];
        if (event.kind == ScriptedInput::Kind::kRemoteNotification)
            options.remoteNotification = event.notification;
        else
            options.localNotification = LocalNotificationFromProperties(event.notification);
    }
}

void HeadlessBackend::DeliverInput(uint64_t frame, Window& window)
{
    // The returned index is stored so that the next frame resumes after the events already
    // delivered.
    m_NextEvent = DeliverScriptedInput(m_Config.input, m_NextEvent, frame, GetRefreshTime(), window,
                                       &DeliverServiceEvent);
    // After the frame's lines, so their answers arrive in this frame and requests made in it in the next.
    OfferService::Shared().BeginFrame(frame);
}
} // namespace appkit
