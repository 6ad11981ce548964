/*
 * Connects an input field to a text list. Start finds the field on the same object and may fill
 * the list with samples; OnSubmit later relies on that stored field and moves its text into the
 * list.
 */
#include "Scripts/WidgetKit/Examples/ChatInput.h"

#include "Scripts/WidgetKit/Core/UIInput.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITextList.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

#include <string>

using calvex::Ref;

namespace WidgetKit
{
void ChatInput::Reflect(calvex::ClassBuilder<ChatInput>& r)
{
    r.Field("textList", &ChatInput::textList, calvex::FA::Public);
    r.Field("fillWithDummyData", &ChatInput::fillWithDummyData, calvex::FA::Public);
    // Registered under a name that differs from the member's, and not serialized because Start
    // looks it up afresh.
    r.Field("mInput", &ChatInput::input, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&ChatInput::Start>("Start");
    r.Method<&ChatInput::OnSubmit>("OnSubmit");
}

void ChatInput::Start()
{
    input = GetComponent<UIInput>();
    if (!input.IsNull() && !input->label.IsNull())
        input->label->SetLineLimit(1);
    // This return comes after the input lookup, so submitting works without sample data.
    if (!fillWithDummyData || textList.IsNull())
        return;
    for (int i = 0; i < kChatDummyLineCount; ++i)
    {
        const std::string line = std::string(i % 2 == 0 ? kChatEvenLineColour : kChatOddLineColour) +
                                 kChatDummySentence + std::to_string(i) + kChatDummyLineEnd;
        textList->Append(calvex::NewString(line));
    }
}

void ChatInput::OnSubmit()
{
    if (textList.IsNull() || input.IsNull())
        return;
    Ref<calvex::String> text = WidgetText::StripSymbols(input->GetValue());
    // Text made only of markup has length 0 once stripped; nothing is appended, and the field
    // keeps its value and focus.
    if (text.IsNull() || text->Length() == 0)
        return;
    textList->Append(text);
    input->SetValue(calvex::NewString(""));
    input->RemoveFocus();
}
} // namespace WidgetKit
