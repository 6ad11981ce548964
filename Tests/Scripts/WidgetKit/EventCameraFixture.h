#pragma once

#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <string>
#include <vector>

// A UI on a 1136 x 640 screen seen by one orthographic event camera (layer
// 5), whose touches, keys and axes come from the test through the camera's
// custom sources, and whose unscaled clock the test advances. Widgets get
// hit colliders; a kit pixel (x, y) from the middle of the screen is at
// screen (568 + x, 320 + y). Every static delegate logs "kind object
// argument" and the receiver script "message object argument", in the
// order they run (TakeEvents).
class EventCameraFixture : public KitSceneFixture
{
public:
    struct Finger
    {
        int32_t id;
        int32_t phase;
        float x; // kit pixels from the middle
        float y;
        int32_t tapCount = 1;
    };

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A widget with a hit collider, centred at (x, y) on the panel.
    calvex::Ref<WidgetKit::UIWidget> Widget(const char* name, float x, float y, int32_t width, int32_t height,
                                            int32_t depth, const calvex::Ref<WidgetKit::UIPanel>& panel = {});
    // A child panel of the root panel.
    calvex::Ref<WidgetKit::UIPanel> Panel(const char* name, int32_t depth);
    // The receiver script on the object.
    void Receive(const calvex::Ref<OrvelEngine::GameObject>& object);

    // One frame of the seconds with these touches; the key and mouse changes
    // made before it read as this frame's.
    void Frame(std::vector<Finger> touches = {}, double seconds = 1.0 / 30.0);
    // Through the input manager, for the next frame: a key going down or up,
    // the mouse at kit pixels (x, y) with the left button held or not.
    void Key(int32_t code, bool down);
    void SetMouse(float x, float y, bool button0);
    // The controller axes the camera reads from the next frame on.
    static void SetAxes(float vertical, float horizontal);

    static std::vector<std::string> TakeEvents();
    static const calvex::ClassInfo* ReceiverClass();

    calvex::Ref<OrvelEngine::GameObject> m_RootObject;
    calvex::Ref<WidgetKit::UIPanel> m_Panel;
    calvex::Ref<OrvelEngine::Camera> m_Camera;
    calvex::Ref<WidgetKit::UICamera> m_EventCamera;
};
