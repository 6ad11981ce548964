#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
}

namespace TouchGame
{
// What the main screen's holding pop-ups share: hiding deactivates the pop-up's object.
class PopupBase : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PopupBase, OrvelEngine::MonoBehaviour);

public:
    static void Hide(const calvex::Ref<OrvelEngine::Component>& popup);
};

// A notice of three fixed texts that holds the input while it is shown; Close gives it back.
class NoticePopup : public PopupBase
{
    CALVEX_CLASS(NoticePopup, PopupBase);

public:
    calvex::Ref<WidgetKit::UILabel> firstLabel;
    calvex::Ref<WidgetKit::UILabel> secondLabel;
    calvex::Ref<WidgetKit::UILabel> thirdLabel;

    void Start();
    void OnEnable();
    void Close();
};
} // namespace TouchGame
