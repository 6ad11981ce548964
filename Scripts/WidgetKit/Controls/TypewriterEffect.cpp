/*
 * Reveals a label's text step by step. Enabling or restarting only marks a reset; the next Update
 * loads the text from the label, moves offset forward over the characters that are due, and writes
 * the shown part back. With fading on, new pieces wait in a list and Fade rebuilds the label from
 * it until the list is empty. The run ends, and the callbacks fire, once offset has reached the
 * end and nothing is fading.
 */
#include "Scripts/WidgetKit/Controls/TypewriterEffect.h"

#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace WidgetKit
{
namespace
{
// Null reads as empty text. The view points into the string, so the string has to outlive it.
std::u16string_view ViewOf(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? std::u16string_view() : text->View();
}

int32_t LengthOf(const calvex::Ref<calvex::String>& text)
{
    return static_cast<int32_t>(ViewOf(text).size());
}

bool EndsSentence(char16_t c)
{
    return c == u'.' || c == u'!' || c == u'?';
}
} // namespace

void TypewriterEffect::Reflect(calvex::ClassBuilder<TypewriterEffect>& r)
{
    using calvex::FA::Public;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("charsPerSecond", &TypewriterEffect::charsPerSecond, Public);
    r.Field("fadeInTime", &TypewriterEffect::fadeInTime, Public);
    r.Field("periodDelay", &TypewriterEffect::periodDelay, Public);
    r.Field("newLineDelay", &TypewriterEffect::newLineDelay, Public);
    r.Field("scrollView", &TypewriterEffect::scrollView, Public);
    r.Field("keepFullSize", &TypewriterEffect::keepFullSize, Public);
    r.Field("onFinished", &TypewriterEffect::onFinished, Public);
    r.Field("label", &TypewriterEffect::label, state);
    r.Field("fullText", &TypewriterEffect::fullText, state);
    r.Field("offset", &TypewriterEffect::offset, state);
    r.Field("nextCharTime", &TypewriterEffect::nextCharTime, state);
    r.Field("resetPending", &TypewriterEffect::resetPending, state);
    r.Field("active", &TypewriterEffect::active, state);
    r.Field("fades", &TypewriterEffect::fades, state);
    r.StaticField("current", &TypewriterEffect::current, Public);
    r.Method(".ctor", &TypewriterEffect::Ctor);
    r.Method("IsActive", &TypewriterEffect::IsActive);
    r.Method("Restart", &TypewriterEffect::Restart);
    r.Method("Finish", &TypewriterEffect::Finish);
    r.Method<&TypewriterEffect::OnEnable>("OnEnable");
    r.Method<&TypewriterEffect::Update>("Update");
}

void TypewriterEffect::Ctor()
{
    charsPerSecond = 20;
    fadeInTime = 0.0f;
    periodDelay = 0.0f;
    newLineDelay = 0.0f;
    keepFullSize = false;
    onFinished = EventDelegate::List::New();
    fullText = calvex::String::FromUtf8("");
    offset = 0;
    nextCharTime = 0.0f;
    resetPending = true;
    active = false;
    fades = NewBufferList<FadeEntry>();
}

void TypewriterEffect::Restart()
{
    // Ends a run in progress first, callbacks included. Reload reads the text back from the label,
    // so the label must hold the whole text by then and not a half-revealed one.
    Finish();
    resetPending = true;
    active = true;
    nextCharTime = 0.0f;
    offset = 0;
    // Runs a step now, so the first character does not wait for the next frame.
    Update();
}

void TypewriterEffect::Finish()
{
    if (!active)
        return;
    // Cleared before the callbacks, so a callback that calls Finish again returns at once.
    active = false;
    // While a reset is pending this run has not read the label yet, and fullText may belong to an
    // earlier run, so the label is left alone.
    if (!resetPending)
    {
        offset = LengthOf(fullText);
        fades->Clear();
        if (!label.IsNull())
            label->SetText(fullText);
    }
    if (keepFullSize)
        PlaceScrollView();
    RunFinished();
}

void TypewriterEffect::OnEnable()
{
    // The text is read in the next Update, so whatever the label is given until then still counts.
    resetPending = true;
    active = true;
}

void TypewriterEffect::Update()
{
    if (!active)
        return;
    if (resetPending)
        Reload();
    RevealDue(UnscaledClock::GetTime());
    // A run with pieces still fading is not finished even if offset is at the end; the end is
    // tested in an Update that finds the list empty.
    if (fades->count != 0)
    {
        Fade(UnscaledClock::GetDeltaTime());
        return;
    }
    if (offset == LengthOf(fullText))
    {
        RunFinished();
        active = false;
    }
}

void TypewriterEffect::Reload()
{
    offset = 0;
    resetPending = false;
    label = get_gameObject()->GetComponent<UILabel>();
    // Without a label the text is empty, so RevealDue never enters its loop or touches the label,
    // and the same Update ends the run.
    fullText = label.IsNull() ? calvex::String::FromUtf8("") : label->GetLaidOutText();
    if (fullText.IsNull())
        fullText = calvex::String::FromUtf8("");
    fades->Clear();
    if (keepFullSize)
        PlaceScrollView();
}

void TypewriterEffect::RevealDue(float now)
{
    const std::u16string_view text = ViewOf(fullText);
    const int32_t length = static_cast<int32_t>(text.size());
    while (offset < length && nextCharTime <= now)
    {
        const int32_t last = offset;
        // Keeps the division below from meeting zero or a negative rate; the corrected value stays
        // in the field.
        charsPerSecond = std::max(1, charsPerSecond);
        // A code shows with the character after it: the parser moves past every one here.
        while (WidgetText::ParseCode(text, offset))
        {
        }
        // A text that ends in a code has no character after it, so offset would pass the end;
        // pulling it back lets Update's end test match.
        if (++offset > length)
        {
            offset = length;
            break;
        }
        float delay = 1.0f / static_cast<float>(charsPerSecond);
        const char16_t c = text[static_cast<size_t>(last)];
        // A sentence mark pauses only before a space, a control character or the end: the point in
        // "3.5" adds nothing, and of "..." only the last one does. The length test comes first, so
        // the lookahead stays inside the text.
        if (c == u'\n')
            delay += newLineDelay;
        else if ((last + 1 == length || text[static_cast<size_t>(last) + 1] <= u' ') && EndsSentence(c))
            delay += periodDelay;
        // Zero means no character has been timed yet, so counting starts from now; later delays
        // add to the due time, not the frame time, so slow frames do not stretch the typing.
        nextCharTime = (nextCharTime != 0.0f ? nextCharTime : now) + delay;
        if (fadeInTime != 0.0f)
        {
            const std::u16string_view piece =
                text.substr(static_cast<size_t>(last), static_cast<size_t>(offset - last));
            // The piece includes the codes before its character and starts at alpha 0; the label
            // is not written here because Fade does it in the same Update.
            fades->Add(FadeEntry{last, calvex::NewString(piece), 0.0f});
            continue;
        }
        label->SetText(RevealedText());
        if (!keepFullSize)
            PlaceScrollView();
    }
}

void TypewriterEffect::Fade(float dt)
{
    for (int32_t i = 0; i < fades->count;)
    {
        FadeEntry& entry = fades->Get(i);
        // With fadeInTime 0.4 and frames of 0.1 an entry gains 0.25 each time and leaves the list
        // on the fourth.
        entry.alpha += dt / fadeInTime;
        if (entry.alpha < 1.0f)
            ++i;
        else
            fades->RemoveAt(i);
    }
    if (fades->count == 0)
    {
        label->SetText(RevealedText());
        return;
    }
    const std::u16string_view text = ViewOf(fullText);
    // Pieces are queued in text order and gain alpha at the same rate, so the oldest leave first
    // and the rest run on without a gap from the first entry's index to offset.
    std::u16string built(text.substr(0, static_cast<size_t>(fades->Get(0).index)));
    for (int32_t i = 0; i < fades->count; ++i)
    {
        const FadeEntry& entry = fades->Get(i);
        built += u'[';
        built += ViewOf(WidgetText::EncodeAlphaCode(entry.alpha));
        built += u']';
        built += ViewOf(entry.text);
    }
    if (keepFullSize)
    {
        built += kInvisibleTextCode;
        built += text.substr(static_cast<size_t>(offset));
    }
    label->SetText(calvex::NewString(std::u16string_view(built)));
}

calvex::Ref<calvex::String> TypewriterEffect::RevealedText() const
{
    const std::u16string_view text = ViewOf(fullText);
    std::u16string shown(text.substr(0, static_cast<size_t>(offset)));
    if (keepFullSize)
    {
        shown += kInvisibleTextCode;
        shown += text.substr(static_cast<size_t>(offset));
    }
    return calvex::NewString(std::u16string_view(shown));
}

void TypewriterEffect::PlaceScrollView()
{
    if (scrollView)
        scrollView->UpdatePosition();
}

void TypewriterEffect::RunFinished()
{
    current = this;
    EventDelegate::Execute(onFinished);
    current = nullptr;
}
} // namespace WidgetKit
