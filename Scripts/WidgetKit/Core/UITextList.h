#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>

// A history of text paragraphs (a chat log, a console) shown in one label:
// at most maxParagraphs are kept, the oldest recycled first; each is wrapped
// to the label's width when added and when the label's size changes, and the
// label shows the window of whole lines the scroll position (0..1) selects.
// Scrolling comes from the event camera's scroll and drag notifications or
// from an optional bar of the controls, reached through ControlHooks. Without
// a label with a font the list keeps paragraphs and shows nothing.
namespace WidgetKit
{
class UILabel;

class UITextList : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UITextList, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using String = calvex::String;

    // TopDown starts at the first line with the label's pivot top-left; BottomUp at the last, bottom-left.
    enum class LayoutStyle : int32_t
    {
        TopDown = 0,
        BottomUp = 1,
    };

    // A paragraph as added and as wrapped into lines.
    class Entry : public calvex::MObject
    {
        CALVEX_CLASS(Entry, calvex::MObject);
        Ref<String> content;
        Ref<calvex::Array<Ref<String>>> rows;
    };
    using EntryList = BufferList<Ref<Entry>>;

    Ref<UILabel> outputLabel;
    Ref<OrvelEngine::Component> scrollControl; // a progress bar or scroll bar of the controls
    LayoutStyle layoutStyle;
    int32_t maxParagraphs;
    Ref<String> lineSeparators; // run-time: the characters wrapped text splits at
    Ref<EntryList> entries;     // run-time, oldest first
    float scrollPosition;       // run-time
    int32_t totalLines;         // run-time
    int32_t lastWidth;          // run-time
    int32_t lastHeight;         // run-time

    void Ctor();

    bool IsUsable();
    float GetScrollPosition() const { return scrollPosition; }
    // Clamped to 0..1; through the bar when there is one, which comes back as HandleBarChange.
    void SetScrollPosition(float value);
    // The label's size plus its line spacing; 20 without a label.
    float GetRowHeight();
    // Lines beyond those the label shows at once; 0 when the list is not usable.
    int32_t GetScrollRange();
    void ClearAll();
    void Append(const Ref<String>& text);
    // The flag is kept for callers that pass it; the text is always updated.
    void Append(const Ref<String>& text, bool updateVisible);
    void HandleBarChange();
    void OnScroll(float delta);
    void OnDrag(OrvelEngine::Vector2 delta);

    void Start();
    void Update();

private:
    void RewrapAll();
    void RefreshWindow();
    int32_t VisibleLines();
    bool HasLabel();
    bool HasBar();
};
} // namespace WidgetKit
