/*
 * Lets a test play finger events into the touch tracker and read back what a frame publishes. Send
 * brings a Touch up to date and passes it to HandleTouchEvent, and Frame runs the per-frame step
 * and copies out the records. Events gather between two calls of Frame, so the test itself decides
 * which callbacks fall into one frame. The tracker, the view registrations and the log hook are
 * global, which is why TearDown has to undo them all.
 */
#pragma once

#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/View.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Platform/iOS/MouseEmulation.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/ScreenManager.h"

#include <algorithm>
#include <vector>

// An engine screen of 640x960 pixels shown by a 320x480-point view, the
// input managers, and fingers that land, move and lift on the view the way
// the platform reports them: one Touch object per finger, every callback
// with the set of touches still down.
class TouchTest : public InputFrameTest
{
protected:
    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 960.0f;

    void SetUp() override
    {
        InputFrameTest::SetUp();
        appkit::ComputeSystemVersionFlags();
        InstallPlayerPlatformHooksIPhone();
        CreateScreenManager();
        // Needs the screen manager created just above. The size makes two pixels of each point: x
        // = 30 becomes 60.
        UpdateScreenFromSurfaceSize(int32_t(kWidth), int32_t(kHeight), 1);
        InitTouchInput();
        ResetTouchMouseEmulation();
        GetGUIEventManager().Clear();
        LogCapture::Current() = &m_Log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }

    void TearDown() override
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        // Both views are members that end with the fixture, so their registrations must not
        // outlive it.
        ClearViewTouchProcessing(&m_View);
        ClearViewTouchProcessing(&m_OtherView);
        ResetTouches();
        GetGUIEventManager().Clear();
        DestroyScreenManager();
        // Drops a mainView callback that a test has installed and that would still answer with
        // this fixture's view.
        SetShellCallbacks(ShellCallbacks{});
        InputFrameTest::TearDown();
    }

    appkit::TouchRef Finger(appkit::View* view = nullptr)
    {
        auto touch = std::make_shared<appkit::Touch>();
        touch->view = view != nullptr ? view : &m_View;
        return touch;
    }

    // One platform callback for the touch at a point of the window at time t.
    void Send(const appkit::TouchRef& touch, appkit::TouchPhase phase, float x, float y, double t)
    {
        if (phase == appkit::TouchPhase::kBegan)
        {
            // A landing finger has no earlier point, so both locations are equal and its first
            // delta is zero. Otherwise the old location has to be saved before the new one
            // overwrites it.
            touch->previousWindowLocation = {x, y};
            m_Down.push_back(touch);
        }
        else
            touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = {x, y};
        touch->phase = phase;
        touch->timestamp = t;
        // Erased before the callback, so an ending touch is in the event set but no longer among
        // those still down.
        if (phase == appkit::TouchPhase::kEnded || phase == appkit::TouchPhase::kCancelled)
            std::erase(m_Down, touch);
        HandleTouchEvent({touch}, m_Down);
    }

    std::vector<TouchRecord> Frame()
    {
        ProcessTouchesForFrame();
        std::vector<TouchRecord> touches(GetTouchCount());
        for (uint32_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetTouch(i, touches[i]));
        return touches;
    }

    size_t ErrorsLogged(const std::string& message) const
    {
        return size_t(std::count_if(m_Log.entries.begin(), m_Log.entries.end(),
                                    [&](const auto& e)
                                    { return e.message == message && e.type == kLogTypeError; }));
    }

    appkit::View m_View{appkit::Rect{{0.0f, 0.0f}, {320.0f, 480.0f}}};
    appkit::View m_OtherView{appkit::Rect{{100.0f, 100.0f}, {100.0f, 100.0f}}};
    appkit::TouchSet m_Down;
    LogCapture m_Log;
};
