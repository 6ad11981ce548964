#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
}

namespace TouchGame
{
// Reveals a text in the label on its object one step a frame at most, at charsPerSecond on the kit's
// unscaled clock: after a line feed, "!", "." or "?" the pause is four times as long, and a colour tag
// ("[rrggbb]" or "[-]") shows whole in one step. The label always shows a prefix of the text (a tag cut
// by the text's end is shown as far as it goes; a "[" that ends the text is a plain character). The
// update that finds the whole text shown calls onFinished once and disables the component; Finish jumps
// to the whole text, and the next update calls back.
class TypewriterText : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TypewriterText, OrvelEngine::MonoBehaviour);

public:
    using Callback = calvex::Delegate<void()>;

    int32_t charsPerSecond;
    calvex::Ref<WidgetKit::UILabel> label;
    calvex::Ref<calvex::String> fullText;
    int32_t shownCount;
    float nextCharTime;
    calvex::Ref<calvex::DelegateList> onFinished;

    void Ctor();

    // Enables the component; nextCharTime is kept, so a past one reveals the first step at once.
    void Begin(const calvex::Ref<calvex::String>& text, const Callback& finished);
    void Finish();
    void Update();
};
} // namespace TouchGame
