/*
 * Checks two example components against real widgets: one fits a frame widget around the widgets
 * of a target, the other moves typed chat lines into a text list. Each test wires the component's
 * references by hand, calls its entry point directly and reads the result back from the widgets.
 * Later steps build on the state of earlier ones: a refused envelope must keep the size of the
 * first successful one, and a refused chat line must leave the list at its sample lines.
 */
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/UIInput.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITextList.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Examples/ChatInput.h"
#include "Scripts/WidgetKit/Examples/EnvelopContent.h"

#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UIWidget;

using ExampleWidgets = ImageWidgetFixture;

TEST_F(ExampleWidgets, AnEnvelopeWrapsTheTargetsWidgetsPaddedPerSideAndRefusesItsOwnTree)
{
    Ref<GameObject> root = Object("Root");
    Ref<UIWidget> frame = Widget<UIWidget>("UIWidget", 10, 10, root);
    Ref<GameObject> content = Object("Content", root);
    content->get_transform()->set_localPosition(Vector3{5.0f, 0.0f, 0.0f});
    // In the root's space this widget starts at (5 + 5, 20) and reaches (110, 70). The next one
    // starts at (5 - 45, 0) and reaches (-10, 30).
    Widget<UIWidget>("UIWidget", 100, 50, content)
        ->get_transform()
        ->set_localPosition(Vector3{5.0f, 20.0f, 0.0f});
    Widget<UIWidget>("UIWidget", 30, 30, content)
        ->get_transform()
        ->set_localPosition(Vector3{-45.0f, 0.0f, 0.0f});
    Ref<WidgetKit::EnvelopContent> envelope =
        AddKit<WidgetKit::EnvelopContent>(frame->get_gameObject(), "EnvelopContent");
    // Paddings are signed offsets added to each edge, so left and bottom grow outwards when
    // negative. The frame runs from -40 - 5 = -45 to 110 + 5 = 115, 160 wide, and from -3 to 73,
    // 76 high.
    envelope->padLeft = -5;
    envelope->padRight = 5;
    envelope->padBottom = -3;
    envelope->padTop = 3;

    // The content spans (-40, 0) to (110, 70) in the root's space.
    envelope->targetRoot = content->get_transform();
    envelope->Execute();
    EXPECT_EQ(frame->width, 160);
    EXPECT_EQ(frame->height, 76);
    // The size alone would not show that the frame has also moved, so its corner is measured in
    // the root's space.
    const OrvelEngine::Bounds placed = WidgetKit::WidgetMath::CalculateRelativeWidgetBounds(
        root->get_transform(), frame->get_transform(), false, false);
    EXPECT_FLOAT_EQ(placed.get_min().x, -45.0f);
    EXPECT_FLOAT_EQ(placed.get_min().y, -3.0f);

    struct Refusal
    {
        const char* what;
        Ref<OrvelEngine::Transform> target;
    };
    // Either target contains the frame itself, whose own size would then feed into the bounds it
    // is fitted to.
    const Refusal refusals[] = {{"its own object", frame->get_transform()},
                                {"a tree holding it", root->get_transform()}};
    for (const Refusal& refusal : refusals)
    {
        // A fresh capture for each case counts only that refusal's error.
        ScopedLogCapture log;
        envelope->targetRoot = refusal.target;
        envelope->Execute();
        EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u) << refusal.what;
        EXPECT_EQ(frame->width, 160) << refusal.what << " changed nothing";
    }
}

TEST_F(ExampleWidgets, AChatLineIsStrippedOfMarkupAddedAndTheFieldEmptied)
{
    Ref<GameObject> history = Object("History");
    Ref<WidgetKit::UITextList> list = AddKit<WidgetKit::UITextList>(history, "UITextList");
    Ref<GameObject> box = Object("ChatBox");
    Ref<WidgetKit::UILabel> label = AddKit<WidgetKit::UILabel>(box, "UILabel");
    Ref<WidgetKit::UIInput> input = AddKit<WidgetKit::UIInput>(box, "UIInput");
    input->label = label;
    Ref<WidgetKit::ChatInput> chat = AddKit<WidgetKit::ChatInput>(box, "ChatInput");
    chat->textList = list;
    // The sample lines are added by Start, so the flag has to be set before it.
    chat->fillWithDummyData = true;
    chat->Start();
    EXPECT_EQ(label->GetLineLimit(), 1);
    ASSERT_EQ(list->entries->count, 30) << "the sample lines";

    // Lines that are nothing but markup, or nothing at all, add nothing and stay in the field.
    struct Case
    {
        const char* typed;
        const char* added;
    };
    // The line that is accepted comes last, because the refused ones before it expect the count to
    // be still 30.
    const Case cases[] = {{"[00FF00][-]", nullptr}, {"", nullptr}, {"[FF0000]hello[-]", "hello"}};
    for (const Case& c : cases)
    {
        input->SetValue(calvex::String::FromUtf8(c.typed));
        chat->OnSubmit();
        ASSERT_EQ(list->entries->count, c.added == nullptr ? 30 : 31) << c.typed;
        if (c.added == nullptr)
        {
            EXPECT_EQ(input->GetValue()->ToUtf8(), c.typed);
            continue;
        }
        // Index 30 is the first entry after the thirty sample lines, and its text has lost the
        // colour tags.
        EXPECT_EQ(list->entries->Get(30)->content->ToUtf8(), c.added);
        EXPECT_EQ(input->GetValue()->ToUtf8(), "");
    }
}
} // namespace
