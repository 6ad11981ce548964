#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>
#include <string>

namespace WidgetKit
{
class UILabel;
class UIPopupList;
class UIProgressBar;
class UIScrollView;
class UISlider;
} // namespace WidgetKit

namespace Widgets
{
// The lists scene's session (Samples/Widgets/input.txt): logs "lists: frame:
// what" lines with frames counted from its Awake
// (Samples/Widgets/expected-lists.txt). At frame 1 it logs the bars and the
// list as they start. While the list is pressed it logs, every frame, the
// content's local y, the panel's clip offset y and their sum (the window,
// which must stay put); after the release every momentum frame, how far it
// moved and how much momentum it kept against the momentum it began with;
// once the view stops, the content's bounds, the clip region and the bar's
// value beside the value the bar rule gives for them. When the colour list
// opens it logs so, and six frames later (its opening animation of 0.15 s
// over) where and how large its list is, its labels and the highlighted one;
// when it closes, the frames until the list is destroyed.
// A change of language logs the localized labels (title and playLabel). At lastFrame it loads
// nextScene.
class ListsLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ListsLog, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UIScrollView> scrollView;
    calvex::Ref<WidgetKit::UISlider> volume;
    calvex::Ref<WidgetKit::UISlider> steps;
    calvex::Ref<WidgetKit::UIProgressBar> progress;
    calvex::Ref<WidgetKit::UILabel> percent;
    calvex::Ref<WidgetKit::UIPopupList> colour;
    calvex::Ref<WidgetKit::UILabel> colourLabel;
    calvex::Ref<WidgetKit::UILabel> title;
    calvex::Ref<WidgetKit::UILabel> playLabel;
    int32_t lastFrame;
    calvex::Ref<calvex::String> nextScene;

    void Ctor();
    void Awake();
    void Start();
    void Update();
    void LateUpdate();

    // One line of the session's log.
    static void Log(const std::string& line);

private:
    float m_LastY;
    float m_LastMomentum;
    int32_t m_MomentumFrames;
    // The colour list's object while it exists, and the frames its list opened and closed (-1: none).
    calvex::Ref<OrvelEngine::GameObject> m_ColourList;
    int32_t m_OpenedFrame;
    int32_t m_ClosedFrame;
    calvex::Ref<calvex::String> m_Language;

    void OnDragStarted();
    void OnDragFinished();
    void OnMomentumMove();
    void OnStoppedMoving();
    std::string Window() const;
    void FollowColourList(int32_t frame);
    void LogColourList();
};

// Logs a click on its object: the list's items.
class ItemLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemLog, OrvelEngine::MonoBehaviour);

public:
    void OnClick();
};
} // namespace Widgets
