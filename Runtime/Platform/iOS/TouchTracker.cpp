/*
 * Turns touch events that arrive at any moment into one steady list of touches per frame, and
 * keeps the latest sensor values beside it. HandleTouchEvent writes into live slots;
 * ProcessTouchesForFrame then copies the used slots to the published list, advances the frame
 * counter and frees the slots whose touch has ended. GetTouch and the counting calls read the
 * published list only, so their answers hold still between two frames. Acceleration samples are
 * grouped by the same frame counter and guarded by a mutex, as they come from another thread.
 */
#include "Runtime/Platform/iOS/TouchTracker.h"

#include "Platform/AppKitLinux/Device.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/View.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Platform/iOS/MouseEmulation.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/ScreenManager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <set>

namespace
{
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kStationary = 2;
constexpr int32_t kEnded = 3;
constexpr int32_t kCancelled = 4;

bool IsEnd(int32_t phase)
{
    return phase == kEnded || phase == kCancelled;
}

// One finger's place in the tracker. It holds a reference to its touch while in use, and comparing
// that pointer is how later events find their slot.
struct TouchSlot
{
    TouchRecord record;
    appkit::TouchRef touch; // null: the slot is free
    uint32_t frame = 0;     // the tracker frame of the slot's last update
    // Seconds of uptime of the touch's last event. Kept in double precision:
    // a float of uptime loses the milliseconds after a few hours.
    double timestamp = 0.0;
    int32_t deferredPhase = 0; // an end waiting for the next frame
};

struct TrackerState
{
    // A finger id is the slot's index, fixed for as long as the slot is held and given out again
    // after it is freed.
    TrackerState()
    {
        for (uint32_t i = 0; i < kMaxTouches; ++i)
            live[i].record.fingerId = int32_t(i);
    }

    std::array<TouchSlot, kMaxTouches> live;
    uint32_t liveCount = 0; // one past the highest slot in use
    // Copies of the used slots, packed without gaps, so an index here is not a finger id.
    std::array<TouchSlot, kMaxTouches> published;
    uint32_t publishedCount = 0;
    // Written by the main thread, read by the accelerometer's sample thread
    // to tell which frame its samples belong to.
    std::atomic<uint32_t> frame = 0;
    std::set<const appkit::View*> ignoredViews;
    std::set<const appkit::View*> mainViewViews;
};
TrackerState s_Tracker;

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct SensorState
{
    std::array<AccelerationEvent, kMaxAccelerationEventsPerFrame> events;
    size_t eventCount = 0;
    Acceleration current;
    uint32_t lastEventFrame = 0;
    // Negative until a first sample arrives, which then gets a time delta of 0.
    double lastTimestamp = -1.0;
    Vector3 rotationRate, rotationRateUnbiased, gravity, userAcceleration;
    // Starts as the identity rotation, with w = 1, so a reader before the first sample gets a
    // valid quaternion.
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double locationTimestamp = 0.0;
    float location[5] = {};
    float heading[5] = {};
    double headingTimestamp = 0.0;
};
SensorState s_Sensors;

// The mutex must let its holder lock it again: QueueAccelerationEvent calls
// ClearAccelerationEvents with it held.
Mutex& InputMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// Whether touches report pressure: asked once of the main view.
bool HasForceTouch()
{
    static std::once_flag s_Once;
    static bool s_ForceTouch = false;
    // The first answer stays for the whole process, so the main view should exist by the first
    // touch that gets here.
    std::call_once(s_Once,
                   []
                   {
                       const appkit::View* main = ShellGetMainView();
                       s_ForceTouch = appkit::GetSystemVersionFlags().atLeast9_0 && main != nullptr &&
                                      main->forceTouchCapability == 2;
                   });
    return s_ForceTouch;
}

// View points (top left) to engine screen pixels (bottom left), whatever the
// view's scale. A view without size maps to 0 rather than dividing by 0.
Vector2f TouchPointToScreenPixels(appkit::Point p, const appkit::View* view)
{
    const appkit::Size bounds = view->GetBounds().size;
    const ScreenManager* screen = GetScreenManagerPtr();
    const float w = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float h = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    const float fx = bounds.width > 0.0f ? p.x / bounds.width : 0.0f;
    // A missing height gives 1 rather than 0, because the flip below then turns it into 0.
    const float fy = bounds.height > 0.0f ? p.y / bounds.height : 1.0f;
    // In a view of 100 x 200 points on a screen of 200 x 400 pixels, point (25, 50) gives the
    // fractions 0.25 and 0.25, and so pixel (50, 300).
    return {w * fx, h * (1.0f - fy)};
}

// Clears what is gathered per frame, so that UpdateSlot can add to the deltas from zero. Position,
// finger id and the slot's timestamp stay, as they carry over between frames.
void ResetSlotForFrame(TouchSlot& slot, int32_t phase)
{
    TouchRecord& r = slot.record;
    r.positionDelta = Vector2f();
    r.timeDelta = 0.0f;
    r.tapCount = 0;
    r.phase = phase;
    r.pressure = 1.0f;
    r.maximumPossiblePressure = 1.0f;
    r.altitudeAngle = 0.0f;
    r.azimuthAngle = 0.0f;
    slot.deferredPhase = 0;
}

// Finds the slot of a touch still going on. A slot whose end is waiting, or came in this frame,
// does not match, so if the same touch object begins again it gets a slot of its own and the end
// is still published.
TouchSlot* FindSlot(const appkit::Touch* touch, uint32_t frame)
{
    for (uint32_t j = 0; j < s_Tracker.liveCount; ++j)
    {
        TouchSlot& slot = s_Tracker.live[j];
        if (slot.touch.get() == touch && !IsEnd(slot.deferredPhase) &&
            (slot.frame < frame || !IsEnd(slot.record.phase)))
            return &slot;
    }
    return nullptr;
}

TouchSlot* TakeFreeSlot(const appkit::TouchRef& touch)
{
    // The lowest free slot is taken, which keeps finger ids small. Null means all kMaxTouches
    // slots are in use.
    for (uint32_t j = 0; j < kMaxTouches; ++j)
    {
        TouchSlot& slot = s_Tracker.live[j];
        if (slot.touch == nullptr)
        {
            slot.touch = touch;
            if (s_Tracker.liveCount < j + 1)
                s_Tracker.liveCount = j + 1;
            return &slot;
        }
    }
    return nullptr;
}

// Folds several events of one frame into the single phase scripts will see. The first event in a
// frame sets the phase and clears the deltas. After that a move only lifts a stationary touch, so
// a touch that began and moved in one frame still reads as began.
void ApplyPhase(TouchSlot& slot, const appkit::Touch& touch, uint32_t frame)
{
    const int32_t phase = int32_t(touch.phase);
    if (phase == kBegan)
    {
        slot.timestamp = touch.timestamp;
        ResetSlotForFrame(slot, kBegan);
    }
    else if (slot.frame < frame)
        ResetSlotForFrame(slot, phase);
    else if (phase == kMoved && slot.record.phase == kStationary)
        slot.record.phase = kMoved;
    else if (IsEnd(phase))
    {
        // A touch that began in this frame is published as began once and ends in the next.
        if (slot.record.phase != kBegan)
            slot.record.phase = phase;
        else
            slot.deferredPhase = phase;
    }
}

// Takes in one event: the phase first, then position, size, time and pressure. It can run several
// times for a slot within a frame.
void UpdateSlot(TouchSlot& slot, const appkit::Touch& touch, uint32_t frame)
{
    ApplyPhase(slot, touch, frame);
    const appkit::View* view = touch.view;
    if (s_Tracker.mainViewViews.count(touch.view) != 0)
    {
        // Views registered with mode 1 are measured in the main view's coordinates; without a main
        // view the touch's own view serves.
        if (const appkit::View* main = ShellGetMainView())
            view = main;
    }
    TouchRecord& r = slot.record;
    const appkit::Point location = touch.LocationInView(view);
    const appkit::Point previous = touch.PreviousLocationInView(view);
    r.rawPosition = Vector2f(location.x, location.y);
    r.position = TouchPointToScreenPixels(location, view);
    const Vector2f from = TouchPointToScreenPixels(previous, view);
    // Deltas add up over the frame's events: moves of 3 and 4 pixels give 7.
    r.positionDelta.x += r.position.x - from.x;
    r.positionDelta.y += r.position.y - from.y;

    const appkit::SystemVersionFlags& flags = appkit::GetSystemVersionFlags();
    if (flags.atLeast8_0)
    {
        r.radius = touch.majorRadius;
        r.radiusVariance = touch.majorRadiusTolerance;
    }
    if (flags.atLeast9_0)
        r.type = int32_t(touch.type);
    r.tapCount = touch.tapCount;

    const double dt = touch.timestamp - slot.timestamp;
    // An event stamped earlier than the last one adds no time. Two steps of 0.016 s within a frame
    // make 0.032.
    if (dt >= 0.0)
        r.timeDelta += float(dt);
    slot.timestamp = touch.timestamp;
    // This must follow ApplyPhase, which compares the old value to recognise the first event of a
    // frame.
    slot.frame = frame;
    if (HasForceTouch())
    {
        r.pressure = touch.force;
        r.maximumPossiblePressure = touch.maximumPossibleForce;
    }
    if (r.timeDelta < 0.0f)
        r.timeDelta = 0.0f;
    if (slot.timestamp < 0.0)
        slot.timestamp = 0.0;
}

// A touch the platform forgot to end: it is gone from the set of touches down.
void CancelStaleTouches(const appkit::TouchSet& allTouches)
{
    for (uint32_t j = 0; j < s_Tracker.liveCount; ++j)
    {
        TouchSlot& slot = s_Tracker.live[j];
        // Touches whose end is known may rightly be missing from the set, so only those still
        // going on are checked.
        if (slot.touch == nullptr || IsEnd(slot.record.phase) || IsEnd(slot.deferredPhase))
            continue;
        if (!appkit::TouchSetContains(allTouches, slot.touch.get()))
        {
            // The slot's frame is left as it was; PublishSlots passes over ended phases, so the
            // cancel reaches the list unchanged.
            slot.record.phase = kCancelled;
            ORVEL_LOG_ERROR("Stale touch detected!");
        }
    }
}

// Settles the slots that had no event in this frame, then copies the used ones out. The waiting
// ends go first and are stamped with the frame, which keeps the second loop from making them
// stationary.
void PublishSlots(uint32_t frame, uint32_t count)
{
    for (uint32_t j = 0; j < count; ++j)
    {
        TouchSlot& slot = s_Tracker.live[j];
        if (slot.touch == nullptr || slot.frame >= frame || IsEnd(slot.record.phase) ||
            !IsEnd(slot.deferredPhase))
            continue;
        // A tap that began and ended in frame 10 was published there as began. In frame 11 this
        // makes it ended, and FreeEndedSlots lets it go afterwards.
        slot.record.phase = slot.deferredPhase;
        slot.deferredPhase = 0;
        slot.record.positionDelta = Vector2f();
        slot.frame = frame;
    }
    for (uint32_t j = 0; j < count; ++j)
    {
        TouchSlot& slot = s_Tracker.live[j];
        if (slot.touch == nullptr || slot.frame >= frame || IsEnd(slot.record.phase))
            continue;
        // A finger resting on the screen sends no events, so it is marked here instead of
        // repeating its last phase and movement.
        slot.record.phase = kStationary;
        slot.record.positionDelta = Vector2f();
        slot.frame = frame;
    }
    uint32_t published = 0;
    for (uint32_t j = 0; j < count; ++j)
    {
        // With slots 0 and 2 in use, the list has entries 0 and 1, whose finger ids are still 0
        // and 2.
        if (s_Tracker.live[j].touch != nullptr)
            s_Tracker.published[published++] = s_Tracker.live[j];
    }
    s_Tracker.publishedCount = published;
}

// Runs after publishing, so that an end is seen for one frame before its slot is free. The count
// shrinks only from the top: of slots 0 to 2, freeing 2 leaves a count of 2, while freeing 0
// leaves 3.
void FreeEndedSlots(uint32_t count)
{
    uint32_t highest = 0;
    for (uint32_t j = 0; j < count; ++j)
    {
        TouchSlot& slot = s_Tracker.live[j];
        if (IsEnd(slot.record.phase))
            slot.touch.reset();
        if (slot.touch != nullptr)
            highest = j + 1;
    }
    s_Tracker.liveCount = highest;
}
// A start or a stop of the tracker: the samples go, and the next one is a
// first sample again, with no delta to a sample of the earlier run.
void ForgetAccelerationSamples()
{
    ClearAccelerationEvents();
    Mutex::AutoLock lock(InputMutex());
    s_Sensors.lastTimestamp = -1.0;
}
} // namespace

void InitTouchInput()
{
    // Counting starts at 1 while ResetTouches stamps the slots with 0, so the first event of a
    // slot is recognised as new in its frame.
    s_Tracker.frame = 1;
    ResetTouches();
    ForgetAccelerationSamples();
}

void ShutdownTouchInput()
{
    ResetTouches();
    ForgetAccelerationSamples();
    StopOrientationNotifications();
}

uint32_t GetTouchFrameCounter()
{
    return s_Tracker.frame;
}

void ResetTouches()
{
    s_Tracker.liveCount = 0;
    s_Tracker.publishedCount = 0;
    for (uint32_t i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = s_Tracker.live[i];
        slot.record.fingerId = int32_t(i);
        slot.touch.reset();
        slot.frame = 0;
        // An ended phase marks the slot as idle, so nothing treats its old record as a touch going
        // on.
        slot.record.phase = kCancelled;
        slot.deferredPhase = 0;
    }
}

void HandleTouchEvent(const appkit::TouchSet& touches, const appkit::TouchSet& allTouches)
{
    const uint32_t frame = s_Tracker.frame;
    for (const appkit::TouchRef& touch : touches)
    {
        // A touch outside every view has no coordinates to measure.
        if (touch == nullptr || touch->view == nullptr || s_Tracker.ignoredViews.count(touch->view) != 0)
            continue;
        TouchSlot* slot = FindSlot(touch.get(), frame);
        if (slot == nullptr)
            slot = TakeFreeSlot(touch);
        if (slot == nullptr)
        {
            ORVEL_LOG_ERROR("Out of free touches!");
            // A touch beyond the last slot is dropped for this event only; a later one tries
            // again.
            continue;
        }
        UpdateSlot(*slot, *touch, frame);
    }
    // Runs after the new events are in, so ends delivered in this very call are not taken for
    // stale touches.
    CancelStaleTouches(allTouches);
}

void ProcessTouchesForFrame()
{
    const uint32_t frame = s_Tracker.frame;
    const uint32_t count = s_Tracker.liveCount;
    if (count == 0)
    {
        s_Tracker.publishedCount = 0;
        // The counter advances without touches too, since acceleration samples are grouped by it.
        s_Tracker.frame = frame + 1;
    }
    else
    {
        PublishSlots(frame, count);
        s_Tracker.frame = frame + 1;
        // Freeing must wait for the copy above, or ended touches would vanish without their last
        // phase being seen.
        FreeEndedSlots(count);
    }
    UpdateTouchMouseEmulation(0);
    ShellReadGameControllers();
}

void SetViewTouchProcessing(const appkit::View* view, int32_t mode)
{
    // Clearing first keeps a view in one set at most. Any mode other than 0 and 1 therefore
    // restores the default, measuring in the touch's own view.
    ClearViewTouchProcessing(view);
    if (mode == 0)
        s_Tracker.ignoredViews.insert(view);
    else if (mode == 1)
        s_Tracker.mainViewViews.insert(view);
}

// The sets hold bare addresses, so a view should be cleared before it is destroyed; another view
// at the same address would inherit its mode.
void ClearViewTouchProcessing(const appkit::View* view)
{
    s_Tracker.ignoredViews.erase(view);
    s_Tracker.mainViewViews.erase(view);
}

uint32_t GetTouchCount()
{
    return s_Tracker.publishedCount;
}

bool GetTouch(uint32_t index, TouchRecord& out)
{
    // The caller's record is left untouched when the index is past the list.
    if (index >= s_Tracker.publishedCount)
        return false;
    out = s_Tracker.published[index].record;
    return true;
}

uint32_t GetActiveDirectTouchCount()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < s_Tracker.publishedCount; ++i)
    {
        const TouchSlot& slot = s_Tracker.published[i];
        // Touches in their final frame are still in the list but no longer count, and neither do
        // those of type 1.
        if (slot.touch != nullptr && !IsEnd(slot.record.phase) && slot.record.type != 1)
            ++count;
    }
    return count;
}

bool IsMousePresent()
{
    return false;
}

void QueueAccelerationEvent(float x, float y, float z, double timestamp)
{
    Mutex::AutoLock lock(InputMutex());
    // Older samples are dropped by the first sample of a new frame, not by the frame change
    // itself, so they stay readable until then.
    if (s_Sensors.lastEventFrame != s_Tracker.frame)
        ClearAccelerationEvents();
    // The delta spans frames, because clearing the events keeps the last timestamp: samples at
    // 5.00 and 5.01 give 0.01 even with a frame between them.
    const float dt = s_Sensors.lastTimestamp > 0.0 ? float(timestamp - s_Sensors.lastTimestamp) : 0.0f;
    if (s_Sensors.eventCount < kMaxAccelerationEventsPerFrame)
        s_Sensors.events[s_Sensors.eventCount++] = {x, y, z, dt};
    // When the list is full the sample is left out of it, yet it still becomes the current value
    // and the base of the next delta.
    s_Sensors.current = {x, y, z};
    s_Sensors.lastTimestamp = timestamp;
    s_Sensors.lastEventFrame = s_Tracker.frame;
}

// The last timestamp survives here; ForgetAccelerationSamples resets it separately for a new run.
void ClearAccelerationEvents()
{
    Mutex::AutoLock lock(InputMutex());
    s_Sensors.eventCount = 0;
    s_Sensors.current = {};
}

Acceleration GetAcceleration()
{
    Mutex::AutoLock lock(InputMutex());
    return s_Sensors.current;
}

size_t GetAccelerationEventCount()
{
    Mutex::AutoLock lock(InputMutex());
    return s_Sensors.eventCount;
}

AccelerationEvent GetAccelerationEvent(size_t index)
{
    Mutex::AutoLock lock(InputMutex());
    // Checked under the lock, since the count may have changed after the caller asked for it; an
    // index out of range gives a zeroed event.
    return index < s_Sensors.eventCount ? s_Sensors.events[index] : AccelerationEvent{};
}

void SetGyroRotationRate(float x, float y, float z)
{
    s_Sensors.rotationRate = {x, y, z};
}

void SetGyroRotationRateUnbiased(float x, float y, float z)
{
    s_Sensors.rotationRateUnbiased = {x, y, z};
}

void SetGyroGravity(float x, float y, float z)
{
    s_Sensors.gravity = {x, y, z};
}

void SetGyroUserAcceleration(float x, float y, float z)
{
    s_Sensors.userAcceleration = {x, y, z};
}

void SetGyroAttitude(float x, float y, float z, float w)
{
    s_Sensors.attitude[0] = x;
    s_Sensors.attitude[1] = y;
    s_Sensors.attitude[2] = z;
    s_Sensors.attitude[3] = w;
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy)
{
    s_Sensors.locationTimestamp = timestamp;
    // The order here fixes what each index of the stored array means to its readers.
    const float values[5] = {latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
    std::copy(values, values + 5, s_Sensors.location);
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp)
{
    const float values[5] = {magneticHeading, trueHeading, rawX, rawY, rawZ};
    std::copy(values, values + 5, s_Sensors.heading);
    s_Sensors.headingTimestamp = timestamp;
}

void ForwardJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    // Without an input manager the value is dropped, not kept for later.
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxisValue(joystick, axis, value);
}

void ForwardKeyState(int32_t keyCode, bool pressed)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, pressed);
}

void StopOrientationNotifications()
{
    appkit::Device& device = appkit::Device::Current();
    // The question first avoids ending notifications that were not running, as at a shutdown where
    // none had been started.
    if (device.IsGeneratingDeviceOrientationNotifications())
        device.EndGeneratingDeviceOrientationNotifications();
}
