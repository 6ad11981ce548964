/*
 * Shows a text piece by piece. Begin stores the text and enables the component; Update then
 * advances shownCount by one step once nextCharTime has passed and writes the prefix to the label.
 * shownCount decides the end: Finish sets it to the full length, and Update alone runs the
 * callback and switches the component off.
 */
#include "Scripts/Game/Screens/TypewriterText.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"

#include <algorithm>

namespace TouchGame
{
namespace
{
// The kit's colour tags: "[-]" ends a colour, "[rrggbb]" starts one.
constexpr int32_t kEndTagRest = 2;
// Counts the characters after the "["; Update adds the one for the bracket. In "abc[ff0000]d" a
// step at 3 goes to 3 + 7 + 1 = 11, just behind the "]".
constexpr int32_t kColourTagRest = 7;
constexpr float kPauseFactor = 4.0f;

bool Pauses(char16_t c)
{
    return c == u'\n' || c == u'!' || c == u'.' || c == u'?';
}
} // namespace

void TypewriterText::Reflect(calvex::ClassBuilder<TypewriterText>& r)
{
    using calvex::FA::Public;
    OrvelEngine::RequireComponent<WidgetKit::UILabel>(r);
    r.Field("charsPerSecond", &TypewriterText::charsPerSecond, Public);
    r.Field("label", &TypewriterText::label, calvex::FA::Private);
    r.Field("fullText", &TypewriterText::fullText, calvex::FA::Private);
    r.Field("shownCount", &TypewriterText::shownCount, calvex::FA::Private);
    r.Field("nextCharTime", &TypewriterText::nextCharTime, calvex::FA::Private);
    r.Field("onFinished", &TypewriterText::onFinished, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &TypewriterText::Ctor);
    r.Method("Finish", &TypewriterText::Finish);
    r.Method<&TypewriterText::Update>("Update");
}

void TypewriterText::Ctor()
{
    MonoBehaviour::Ctor();
    charsPerSecond = 320;
    fullText = calvex::NewString(std::u16string_view());
}

void TypewriterText::Begin(const calvex::Ref<calvex::String>& text, const Callback& finished)
{
    fullText = text.IsNull() ? calvex::NewString(std::u16string_view()) : text;
    set_enabled(true);
    onFinished = finished.List();
    // Raises 0 or a negative rate to 1; Update repeats the clamp because the public field may
    // change in between.
    charsPerSecond = std::max(1, charsPerSecond);
    shownCount = 0;
}

void TypewriterText::Finish()
{
    if (fullText.IsNull())
        return;
    shownCount = fullText->Length();
    label->SetText(fullText);
}

void TypewriterText::Update()
{
    if (label.IsNull())
        label = get_gameObject()->GetComponent<WidgetKit::UILabel>();
    const std::u16string_view text = fullText.IsNull() ? std::u16string_view() : fullText->View();
    const int32_t length = static_cast<int32_t>(text.size());
    if (shownCount >= length)
    {
        if (!onFinished.IsNull())
        {
            calvex::Ref<calvex::DelegateList> callback = onFinished;
            // Cleared first, so that a later update cannot run the same callback again.
            onFinished = nullptr;
            Callback::FromList(callback)();
        }
        set_enabled(false);
        return;
    }
    const float now = WidgetKit::UnscaledClock::GetTime();
    if (nextCharTime >= now)
        return;
    const char16_t c = text[static_cast<size_t>(shownCount)];
    float delay = 1.0f / static_cast<float>(std::max(1, charsPerSecond));
    // The mark itself appears in this step and the longer wait falls before the next character: at
    // 320 a second, 0.0125 instead of 0.003125 seconds.
    if (Pauses(c))
        delay *= kPauseFactor;
    else if (c == u'[' && shownCount + 1 < length)
        shownCount += text[static_cast<size_t>(shownCount) + 1] == u'-' ? kEndTagRest : kColourTagRest;
    // Counted from now, not from the previous due time, so steps lost to a slow frame are not made
    // up.
    nextCharTime = now + delay;
    // A tag cut short by the end of the text reveals up to the end, never past it.
    shownCount = std::min(shownCount + 1, length);
    label->SetText(calvex::NewString(text.substr(0, static_cast<size_t>(shownCount))));
}
} // namespace TouchGame
