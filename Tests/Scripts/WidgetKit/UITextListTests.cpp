#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"

#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITextList.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::UILabel;
using WidgetKit::UITextList;
using WidgetKit::UIWidget;

Ref<calvex::String> Text(const std::string& text)
{
    return calvex::String::FromUtf8(text);
}

// Lists on a label 100 wide and 200 high of a size-20 font whose characters advance 10: ten
// characters a line, ten lines shown.
class TextLists : public ImageWidgetFixture
{
protected:
    void SetUp() override
    {
        ImageWidgetFixture::SetUp();
        font = AddKit<WidgetKit::UIFont>(Object("Font"), "UIFont");
        font->fontData->size = 20;
        font->fontData->textureWidth = 64;
        font->fontData->textureHeight = 64;
        for (char16_t c = u' '; c <= u'z'; ++c)
        {
            Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(c, true);
            glyph->width = 8;
            glyph->height = 10;
            glyph->advance = 10;
        }
    }
    void TearDown() override
    {
        ResetTextSettings();
        ImageWidgetFixture::TearDown();
    }

    // A started list over a child label.
    Ref<UITextList> List(UITextList::LayoutStyle style = UITextList::LayoutStyle::TopDown,
                         const Ref<OrvelEngine::Component>& bar = {})
    {
        Ref<OrvelEngine::GameObject> object = Object("History");
        Ref<UITextList> list = AddKit<UITextList>(object, "UITextList");
        list->layoutStyle = style;
        list->scrollControl = bar;
        label = AddKit<UILabel>(Object("Lines", object), "UILabel");
        label->width = 100;
        label->height = 200;
        label->requestedSize = 20;
        label->SetBitmapFont(font);
        RunFrame();
        return list;
    }
    std::string Shown() { return label->GetText()->ToUtf8(); }
    static std::string Lines(int first, int count)
    {
        std::string lines;
        for (int i = first; i < first + count; ++i)
            lines += (i == first ? "" : "\n") + std::string("line ") + std::to_string(i);
        return lines;
    }
    static void AppendLines(const Ref<UITextList>& list, int count)
    {
        for (int i = 0; i < count; ++i)
            list->Append(Text("line " + std::to_string(i)));
    }
    Ref<WidgetKit::UIFont> font;
    Ref<UILabel> label;
};

// The history keeps the newest 50 paragraphs, recycling the oldest record for the 51st.
TEST_F(TextLists, TheFiftyFirstParagraphDropsTheOldest)
{
    Ref<UITextList> list = List();
    AppendLines(list, 50);
    UITextList::Entry* oldest = list->entries->Get(0).Get();
    list->Append(Text("line 50"));
    EXPECT_EQ(list->entries->count, 50);
    EXPECT_EQ(list->entries->Get(0)->content->ToUtf8(), "line 1");
    EXPECT_EQ(list->entries->Get(49).Get(), oldest) << "the record is reused";
    EXPECT_EQ(list->entries->Get(49)->content->ToUtf8(), "line 50");
}

// 30 lines with room for 10: the window starts at the top, skips round(0.5 x 20) lines at 0.5, and
// a scroll or a drag moves by rows over the scroll range.
TEST_F(TextLists, TheScrollPositionSelectsTheWindowOfWholeLines)
{
    Ref<UITextList> list = List();
    AppendLines(list, 30);
    EXPECT_EQ(list->totalLines, 30);
    EXPECT_EQ(list->GetScrollRange(), 20);
    EXPECT_EQ(Shown(), Lines(0, 10));
    list->SetScrollPosition(0.5f);
    EXPECT_EQ(Shown(), Lines(10, 10));
    list->SetScrollPosition(7.0f);
    EXPECT_EQ(list->GetScrollPosition(), 1.0f);
    EXPECT_EQ(Shown(), Lines(20, 10));

    list->SetScrollPosition(0.0f);
    list->OnScroll(-0.5f); // half a row of 20 over a range of 20
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.5f);
    list->OnDrag(OrvelEngine::Vector2{0.0f, -100.0f}); // five rows back
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.25f);
    EXPECT_EQ(Shown(), Lines(5, 10));

    list->ClearAll();
    EXPECT_EQ(Shown(), "");
}

// Paragraphs wrap to the label's width and split at line feeds; a longer label rewraps on the next frame.
TEST_F(TextLists, ParagraphsWrapToTheLabelsWidthAndRewrapWhenItChanges)
{
    Ref<UITextList> list = List();
    list->Append(Text("abcd efgh ijkl\nmn"));
    ASSERT_FALSE(list->entries->Get(0)->rows.IsNull());
    EXPECT_EQ(list->entries->Get(0)->rows->GetLength(), 3);
    EXPECT_EQ(Shown(), "abcd efgh\nijkl\nmn");
    label->SetWidth(200);
    RunFrame();
    EXPECT_EQ(list->totalLines, 2);
    EXPECT_EQ(Shown(), "abcd efgh ijkl\nmn");
}

// Bottom-up lists start at the newest line with the label's pivot bottom-left and stay there as
// paragraphs arrive; top-down ones start at the top, pivot top-left, and take the truncating overflow.
TEST_F(TextLists, TheLayoutStyleSetsThePivotAndTheStartingEnd)
{
    Ref<UITextList> list = List(UITextList::LayoutStyle::BottomUp);
    EXPECT_EQ(label->GetPivot(), UIWidget::Pivot::BottomLeft);
    EXPECT_EQ(list->GetScrollPosition(), 1.0f);
    EXPECT_EQ(label->GetOverflowMethod(), UILabel::Overflow::TruncateContent);
    AppendLines(list, 12);
    EXPECT_EQ(Shown(), Lines(2, 10));
    list->Append(Text("line 12"));
    EXPECT_EQ(Shown(), Lines(3, 10));

    Ref<UITextList> topDown = List(UITextList::LayoutStyle::TopDown);
    EXPECT_EQ(label->GetPivot(), UIWidget::Pivot::TopLeft);
    EXPECT_EQ(topDown->GetScrollPosition(), 0.0f);
}

// With a bar, scrolling goes through the bar's value and comes back by its change list; the bar's size
// shows the visible share of the lines.
TEST_F(TextLists, ABarDrivesTheScrollAndShowsTheVisibleShare)
{
    Ref<WidgetKit::UIScrollBar> bar = AddKit<WidgetKit::UIScrollBar>(Object("Bar"), "UIScrollBar");
    Ref<UITextList> list = List(UITextList::LayoutStyle::TopDown, Ref<OrvelEngine::Component>(bar.Get()));
    EXPECT_EQ(bar->onChange->Count(), 1) << "the list listens to the bar";
    AppendLines(list, 30);
    EXPECT_FLOAT_EQ(bar->GetBarSize(), 1.0f / 3.0f);
    list->SetScrollPosition(0.5f);
    EXPECT_EQ(bar->GetValue(), 0.5f);
    EXPECT_EQ(list->GetScrollPosition(), 0.5f);
    EXPECT_EQ(Shown(), Lines(10, 10));
    bar->SetValue(0.0f);
    EXPECT_EQ(Shown(), Lines(0, 10)) << "the bar scrolls the list";
    list->ClearAll();
    list->Append(Text("line 0"));
    EXPECT_EQ(bar->GetBarSize(), 1.0f) << "everything shows";
}

// A label reference whose object is gone counts as none: the list takes its child label at start.
TEST_F(TextLists, AGoneLabelIsReplacedByTheChildLabelAtStart)
{
    Ref<OrvelEngine::GameObject> object = Object("History");
    Ref<UITextList> list = AddKit<UITextList>(object, "UITextList");
    Ref<UILabel> gone = AddKit<UILabel>(Object("Gone"), "UILabel");
    list->outputLabel = gone;
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(gone->get_gameObject().Get()));
    label = AddKit<UILabel>(Object("Lines", object), "UILabel");
    label->width = 100;
    label->height = 200;
    label->SetBitmapFont(font);
    RunFrame();
    EXPECT_EQ(list->outputLabel.Get(), label.Get());
    list->Append(Text("line 0"));
    EXPECT_EQ(Shown(), "line 0");
}

// Without a label with a font the list keeps paragraphs and shows nothing.
TEST_F(TextLists, AListWithoutAFontKeepsParagraphsAndIgnoresScrolling)
{
    Ref<OrvelEngine::GameObject> object = Object("History");
    Ref<UITextList> list = AddKit<UITextList>(object, "UITextList");
    Ref<UILabel> bare = AddKit<UILabel>(Object("Lines", object), "UILabel");
    RunFrame();
    AppendLines(list, 3);
    list->SetScrollPosition(0.5f);
    EXPECT_EQ(list->entries->count, 3);
    EXPECT_EQ(list->GetScrollPosition(), 0.0f);
    EXPECT_EQ(list->GetScrollRange(), 0);
    EXPECT_EQ(bare->GetText()->ToUtf8(), "");
}
} // namespace
