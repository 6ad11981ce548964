#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace WidgetKit
{
class UILabel;
class UIScrollView;

// Types out the label on its object: the label's laid-out text revealed a
// character at a time on the kit's unscaled clock (so it runs at time scale
// 0), a markup code together with the character after it, with extra pauses
// after a sentence's end and a line feed. Pieces fade in over fadeInTime when
// it is not 0; with keepFullSize the hidden rest stays in the label behind an
// alpha code of 0, so the label has its final size from the start. onFinished
// runs once the whole text shows (and every piece has faded in), with current
// set to the effect. Enabling it starts over with the label's text then.
class TypewriterEffect : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TypewriterEffect, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    // A revealed piece still fading in: where it starts in the text, its characters, its alpha.
    struct FadeEntry
    {
        int32_t index;
        Ref<calvex::String> text;
        float alpha;
        bool operator==(const FadeEntry&) const = default;
    };

    int32_t charsPerSecond;
    float fadeInTime;
    float periodDelay;
    float newLineDelay;
    // The scroll view kept placed on the newest text.
    Ref<UIScrollView> scrollView;
    bool keepFullSize;
    Ref<EventDelegate::List> onFinished;

    static inline Ref<TypewriterEffect> current;

    void Ctor();
    bool IsActive() const { return active; }
    // Finishes the current run, then starts again from the first character at once.
    void Restart();
    // Shows the whole text and runs the callbacks; only while running.
    void Finish();
    void OnEnable();
    void Update();

private:
    void Reload();
    void RevealDue(float now);
    void Fade(float dt);
    // The first offset characters, with keepFullSize the rest behind the invisible code.
    Ref<calvex::String> RevealedText() const;
    void PlaceScrollView();
    void RunFinished();

    Ref<UILabel> label;
    Ref<calvex::String> fullText;
    int32_t offset;
    float nextCharTime;
    bool resetPending;
    bool active;
    Ref<BufferList<FadeEntry>> fades;
};
} // namespace WidgetKit
