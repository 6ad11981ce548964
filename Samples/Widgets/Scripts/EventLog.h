#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>
#include <string>

namespace Widgets
{
// The menu scene's touch session (Samples/Widgets/input.txt): gives every
// widget under the root a hit collider, turns the keyboard on after the event
// camera's start-up turned it off, hears every static delegate of the event
// camera and logs one "events: frame: kind object argument" line each
// (Samples/Widgets/expected-events.txt). Its level is what the menu's
// callback list passes and the level badge's binding copies. At
// singleTouchFrame it switches multi-touch off; at lastFrame it logs the
// depth of the "Level Badge" widget and loads nextScene.
class EventLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(EventLog, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObject = OrvelEngine::GameObject;

public:
    float level;
    int32_t singleTouchFrame;
    int32_t lastFrame;
    Ref<calvex::String> nextScene;

    void Ctor();
    void Start();
    void Update();
    void OnDestroy();

    // One line of the session's log.
    static void Log(const std::string& line);

private:
    void Subscribe(bool on);
    int32_t m_StartFrame; // the frame count at its start
    void SeeHover(Ref<GameObject> object, bool state);
    void SeePress(Ref<GameObject> object, bool state);
    void SeeSelect(Ref<GameObject> object, bool state);
    void SeeClick(Ref<GameObject> object);
    void SeeDoubleClick(Ref<GameObject> object);
    void SeeDragStart(Ref<GameObject> object);
    void SeeDrag(Ref<GameObject> object, OrvelEngine::Vector2 delta);
    void SeeDragOver(Ref<GameObject> object, Ref<GameObject> dragged);
    void SeeDragOut(Ref<GameObject> object, Ref<GameObject> dragged);
    void SeeDragEnd(Ref<GameObject> object);
    void SeeDrop(Ref<GameObject> object, Ref<GameObject> dragged);
    void SeeKey(Ref<GameObject> object, int32_t key);
    void SeeScroll(Ref<GameObject> object, float value);
    void SeeTooltip(Ref<GameObject> object, bool state);
};

// The menu's buttons: logs the notifications that have no delegate (the long
// press) and, after their delegates, the press and the click.
class TouchReceiver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TouchReceiver, OrvelEngine::MonoBehaviour);

public:
    void OnPress(bool pressed);
    void OnClick();
    void OnLongPress();
};

} // namespace Widgets
