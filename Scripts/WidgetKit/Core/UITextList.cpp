/*
 * Keeps paragraphs, wraps them into rows and writes the visible rows to a label as one text.
 * Append and a change of label size lead to RewrapAll, which rebuilds each entry's rows and
 * totalLines, sizes the bar and ends in RefreshWindow. Scroll and drag turn their delta into a
 * share of the scroll range and go through SetScrollPosition; with a bar, the value travels out
 * through ControlHooks and returns in HandleBarChange, which stores it. RefreshWindow relies on
 * rows and totalLines being current.
 */
#include "Scripts/WidgetKit/Core/UITextList.h"

#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using calvex::Ref;
using calvex::String;

namespace WidgetKit
{
namespace
{
// Paragraphs wrap to the label's width without a height limit.
constexpr int32_t kUnboundedHeight = 1000000;
// The row height a list without a label reports.
constexpr float kDefaultRowHeight = 20.0f;
// Between the visible lines in the label's text.
constexpr char16_t kLineBreak = u'\n';

// The text split at any of the separator characters.
Ref<calvex::Array<Ref<String>>> SplitRows(std::u16string_view text, std::u16string_view separators)
{
    // These views point into the text, which must stay alive until the strings are made below.
    std::vector<std::u16string_view> rows;
    size_t start = 0;
    // Running one step past the end closes the last row. "a\nb" gives "a" and "b", a trailing
    // separator adds an empty row, and an empty text gives one empty row.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || separators.find(text[i]) != std::u16string_view::npos)
        {
            rows.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    Ref<calvex::Array<Ref<String>>> result =
        calvex::Array<Ref<String>>::New(static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        (*result)[static_cast<uint32_t>(i)] = String::FromUtf16(rows[i]);
    return result;
}
} // namespace

void UITextList::Entry::Reflect(calvex::ClassBuilder<Entry>& r)
{
    using calvex::FA::Public;
    r.Field("content", &Entry::content, Public);
    r.Field("rows", &Entry::rows, Public);
}

void UITextList::Reflect(calvex::ClassBuilder<UITextList>& r)
{
    using calvex::FA::Public;
    constexpr uint16_t kState = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("outputLabel", &UITextList::outputLabel, Public);
    r.Field("scrollControl", &UITextList::scrollControl, Public);
    r.Field("layoutStyle", &UITextList::layoutStyle, Public);
    r.Field("maxParagraphs", &UITextList::maxParagraphs, Public);
    r.Field("lineSeparators", &UITextList::lineSeparators, kState);
    r.Field("entries", &UITextList::entries, kState);
    r.Field("scrollPosition", &UITextList::scrollPosition, kState);
    r.Field("totalLines", &UITextList::totalLines, kState);
    r.Field("lastWidth", &UITextList::lastWidth, kState);
    r.Field("lastHeight", &UITextList::lastHeight, kState);
    r.Method(".ctor", &UITextList::Ctor);
    r.Method("IsUsable", &UITextList::IsUsable);
    r.Method("GetScrollPosition", &UITextList::GetScrollPosition);
    r.Method("SetScrollPosition", &UITextList::SetScrollPosition);
    r.Method("GetRowHeight", &UITextList::GetRowHeight);
    r.Method("GetScrollRange", &UITextList::GetScrollRange);
    r.Method("ClearAll", &UITextList::ClearAll);
    r.Method("Append", static_cast<void (UITextList::*)(const Ref<String>&)>(&UITextList::Append));
    r.Method("Append", static_cast<void (UITextList::*)(const Ref<String>&, bool)>(&UITextList::Append));
    r.Method("HandleBarChange", &UITextList::HandleBarChange);
    r.Method(kScrollMessage, &UITextList::OnScroll);
    r.Method(kDragMessage, &UITextList::OnDrag);
    r.Method<&UITextList::Start>("Start");
    r.Method<&UITextList::Update>("Update");
}

void UITextList::Ctor()
{
    maxParagraphs = 50;
    lineSeparators = String::FromUtf16(std::u16string_view(&kLineBreak, 1));
    entries = calvex::New<EntryList>();
    OrvelEngine::MonoBehaviour::Ctor();
}

bool UITextList::HasLabel()
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(outputLabel.Get()));
}

bool UITextList::IsUsable()
{
    // A label alone is not enough: measuring and wrapping need its font, so the methods that do
    // either test this first.
    return HasLabel() && outputLabel->HasFont();
}

bool UITextList::HasBar()
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(scrollControl.Get()));
}

float UITextList::GetRowHeight()
{
    if (!HasLabel())
        return kDefaultRowHeight;
    return static_cast<float>(outputLabel->GetRequestedSize()) + outputLabel->GetLineSpacing();
}

int32_t UITextList::VisibleLines()
{
    // Rounded down, so a row that fits only in part is not counted: height 100 with rows of 22
    // gives 4. The label is used untested; callers check IsUsable first.
    return static_cast<int32_t>(std::floor(static_cast<float>(outputLabel->GetHeight()) / GetRowHeight()));
}

int32_t UITextList::GetScrollRange()
{
    if (!IsUsable())
        return 0;
    return std::max(0, totalLines - VisibleLines());
}

void UITextList::SetScrollPosition(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    // An unchanged value stops here, which saves a rebuild of the text.
    if (!IsUsable() || value == scrollPosition)
        return;
    const ControlHooks& hooks = GetControlHooks();
    if (HasBar() && hooks.setProgressValue != nullptr)
    {
        // scrollPosition is deliberately not written on this path; the bar's change notice reaches
        // HandleBarChange, which stores it and redraws.
        hooks.setProgressValue(scrollControl, value);
        return;
    }
    scrollPosition = value;
    RefreshWindow();
}

void UITextList::HandleBarChange()
{
    const ControlHooks& hooks = GetControlHooks();
    float value = 0.0f;
    // Without a current value to read, the old position stays.
    if (hooks.currentProgressValue == nullptr || !hooks.currentProgressValue(value))
        return;
    // Stored directly, because SetScrollPosition would send the value back to the bar.
    scrollPosition = value;
    RefreshWindow();
}

void UITextList::OnScroll(float delta)
{
    const int32_t range = GetScrollRange();
    // A range of 0 means everything fits, and would also be a division by zero. With rows of 20
    // and a range of 40, a delta of 0.1 moves the position by 0.05 towards the start.
    if (range != 0)
        SetScrollPosition(scrollPosition - delta * GetRowHeight() / static_cast<float>(range));
}

void UITextList::OnDrag(OrvelEngine::Vector2 delta)
{
    const int32_t range = GetScrollRange();
    // Here the delta is a distance, so it is divided by the row height: 40 units over rows of 20
    // is 2 lines, or 0.2 of a range of 10.
    if (range != 0)
        SetScrollPosition(scrollPosition + delta.y / GetRowHeight() / static_cast<float>(range));
}

void UITextList::ClearAll()
{
    entries->Clear();
    RefreshWindow();
}

void UITextList::Append(const Ref<String>& text)
{
    Ref<Entry> entry;
    // A full history recycles its oldest record; a limit of 0 or less still keeps the newest one.
    if (entries->count < maxParagraphs || entries->count == 0)
        entry = calvex::New<Entry>();
    else
    {
        // The reference taken here keeps the record alive once it leaves the list; it is then
        // added again at the end as the newest.
        entry = entries->Get(0);
        entries->RemoveAt(0);
    }
    entry->content = text;
    entries->Add(entry);
    RewrapAll();
}

void UITextList::Append(const Ref<String>& text, bool)
{
    Append(text);
}

void UITextList::Start()
{
    if (!HasLabel())
        outputLabel = GetComponentInChildren<UILabel>();
    const ControlHooks& hooks = GetControlHooks();
    // Subscribed before the initial SetScrollPosition below, whose value may come back only
    // through this handler.
    if (HasBar() && hooks.progressChangeList != nullptr)
        EventDelegate::Add(hooks.progressChangeList(scrollControl),
                           EventDelegate::Handler::Bind<&UITextList::HandleBarChange>(this));
    if (!HasLabel())
        return;
    outputLabel->SetOverflowMethod(UILabel::Overflow::TruncateContent);
    const bool bottomUp = layoutStyle == LayoutStyle::BottomUp;
    outputLabel->SetPivot(bottomUp ? UIWidget::Pivot::BottomLeft : UIWidget::Pivot::TopLeft);
    // Has no effect while the label lacks a font, as SetScrollPosition then returns early.
    SetScrollPosition(bottomUp ? 1.0f : 0.0f);
}

void UITextList::Update()
{
    if (!IsUsable())
        return;
    // Only a new width or height triggers a rewrap here; other label changes are not noticed by
    // this test.
    if (outputLabel->GetWidth() == lastWidth && outputLabel->GetHeight() == lastHeight)
        return;
    lastWidth = outputLabel->GetWidth();
    lastHeight = outputLabel->GetHeight();
    RewrapAll();
}

void UITextList::RewrapAll()
{
    if (!IsUsable())
        return;
    // Counted afresh from all entries, since a new width can change the row count of each one.
    totalLines = 0;
    for (int32_t i = 0; i < entries->count; ++i)
    {
        Ref<Entry>& entry = entries->Get(i);
        Ref<String> wrapped;
        outputLabel->WrapInto(entry->content, wrapped, kUnboundedHeight);
        // A null result counts as empty text and so still takes up one row.
        entry->rows = SplitRows(wrapped.IsNull() ? u"" : wrapped->View(), lineSeparators->View());
        totalLines += entry->rows->GetLength();
    }
    const ControlHooks& hooks = GetControlHooks();
    // The bar size is the share of lines in view: 40 lines with 10 visible have a range of 30,
    // giving 1 - 30 / 40 = 0.25. This must follow the loop, as the range depends on totalLines.
    if (HasBar() && hooks.setScrollBarSize != nullptr)
        hooks.setScrollBarSize(scrollControl, totalLines == 0 ? 1.0f
                                                              : 1.0f - static_cast<float>(GetScrollRange()) /
                                                                           static_cast<float>(totalLines));
    RefreshWindow();
}

void UITextList::RefreshWindow()
{
    if (!IsUsable())
        return;
    // ClearAll empties the entries without recounting totalLines, so the entry count is tested as
    // well.
    if (totalLines == 0 || entries->count == 0)
    {
        outputLabel->SetText(String::FromUtf8(""));
        return;
    }
    const int32_t visible = VisibleLines();
    // Rows to pass over before the window: 40 lines, 10 visible and position 0.5 give 15, so the
    // 16th to 25th rows are shown.
    const int32_t skip = std::max(
        0, WidgetMath::RoundToInt(scrollPosition * static_cast<float>(std::max(0, totalLines - visible))));
    std::u16string shown;
    int32_t seen = 0;
    int32_t taken = 0;
    for (int32_t i = 0; i < entries->count && taken < visible; ++i)
    {
        const Ref<calvex::Array<Ref<String>>>& rows = entries->Get(i)->rows;
        const int32_t count = rows.IsNull() ? 0 : rows->GetLength(); // not wrapped yet
        // seen runs on across entries and also advances on skipped rows, so it is an index into
        // the whole history.
        for (int32_t r = 0; r < count && taken < visible; ++r, ++seen)
        {
            if (seen < skip)
                continue;
            // Breaks go between rows, never after the last. Testing taken rather than the text
            // keeps the break after an empty first row.
            if (taken++ > 0)
                shown.push_back(kLineBreak);
            shown.append((*rows)[static_cast<uint32_t>(r)]->View());
        }
    }
    outputLabel->SetText(String::FromUtf16(shown));
}
} // namespace WidgetKit
