#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIInput;
class UITextList;

// A chat box: the object's one-line input field hands each submitted line, its label markup
// stripped, to the text list and empties itself. With fillWithDummyData the list starts with 30
// sample lines. Without a text list submitting does nothing.
class ChatInput : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ChatInput, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<UITextList> textList;
    bool fillWithDummyData;
    calvex::Ref<UIInput> input;

    void Start();
    // Meant for the input field's submit callbacks.
    void OnSubmit();
};
} // namespace WidgetKit
