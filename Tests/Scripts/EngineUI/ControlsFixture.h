#pragma once

#include "Tests/Scripts/EngineUI/EventSystemFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Scripts/EngineAPI/GUI/CanvasGroup.h"
#include "Scripts/EngineUI/Core/Selectable.h"

#include <string>
#include <vector>

// The event fixture with an overlay canvas over the 320 x 240 screen, and controls placed in screen pixels
// from the bottom left, each drawn by a test quad that is its transition graphic. Values the controls
// announce are collected as text in Announced().
class ControlsFixture : public EventSystemFixture
{
public:
    static void AnnounceFloat(float value);
    static void AnnounceBool(bool value);
    static void AnnounceVector(OrvelEngine::Vector2 value);

protected:
    void SetUp() override;

    // An element under the canvas (or the parent) spanning x, y, w, h of its parent's rect (the canvas
    // covers the screen), with a test quad.
    calvex::Ref<OrvelEngine::GameObject> Placed(const char* name, float x, float y, float w, float h,
                                                const calvex::Ref<OrvelEngine::GameObject>& parent = {});
    template <class T>
    calvex::Ref<T> Control(const char* className, const char* name, float x, float y, float w = 20.0f,
                           float h = 20.0f)
    {
        return AddUI<T>(Placed(name, x, y, w, h), className);
    }
    static calvex::Ref<UITest::TestQuad> QuadOf(const calvex::Ref<OrvelEngine::GameObject>& object);
    static OrvelEngine::Color Shown(const calvex::Ref<OrvelEngine::GameObject>& object);
    // A group whose switches have no setter, loaded as a file would set them.
    calvex::Ref<OrvelEngine::CanvasGroup> Group(const calvex::Ref<OrvelEngine::GameObject>& object,
                                                bool interactable, bool ignoreParents);
    // A left-button pointer record at a screen point, pressed on the object.
    calvex::Ref<OrvelEngine::UI::PointerEventRecord>
    PointerAt(float x, float y, const calvex::Ref<OrvelEngine::GameObject>& pressed = {},
              OrvelEngine::UI::PointerButton button = OrvelEngine::UI::PointerButton::Left);
    calvex::Ref<OrvelEngine::UI::AxisEventRecord> Move(OrvelEngine::UI::NavigationDirection direction);
    static std::vector<std::string> TakeAnnounced();
    static std::vector<std::string>& Announced();

    calvex::Ref<OrvelEngine::GameObject> m_Canvas;
};
