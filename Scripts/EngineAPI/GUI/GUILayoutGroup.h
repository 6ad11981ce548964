#pragma once

#include "Scripts/EngineAPI/GUI/GUILayoutEntry.h"

#include <cstdint>

// A layout entry holding others, stacked top to bottom (vertical) or placed left to right. Measuring sums
// the children along the group's axis (gaps are the larger of two neighbouring margins, spacers take no
// margins and no spacing) and takes their largest size across it; placing hands each child its share:
// between their minimum and maximum sizes children grow by one common fraction, beyond their maximum the
// rest goes to stretching children by weight. An unstyled group has no padding of its own and hands its
// children's outer margins on to its parent. During the events after the layout event GetNext hands the
// children out again in order. Main thread only.
namespace OrvelEngine
{
class GUILayoutGroup : public GUILayoutEntry
{
    CALVEX_CLASS(GUILayoutGroup, GUILayoutEntry);

public:
    using Entries = calvex::List<calvex::Ref<GUILayoutEntry>>;

    void Ctor();
    static calvex::Ref<GUILayoutGroup> New();

    RectOffset* Margin() override { return m_Margin.Get(); }
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    // The entry's settings, then the style's margin copied into the group's own.
    void ApplyStyleSettings(calvex::Ref<GUIStyle> style) override;
    // Width options mark the height measure explicit and height options the width measure; spacing sets it.
    void ApplyOptions(calvex::Ref<GUILayoutOptions> options) override;
    calvex::Ref<calvex::String> ToString() override;

    void Add(calvex::Ref<GUILayoutEntry> entry);
    // The next child; ArgumentException naming the cursor, the count and the event type past the last.
    calvex::Ref<GUILayoutEntry> GetNext();
    void ResetCursor() { m_Cursor = 0; }
    int32_t Count() const { return entries->Count(); }
    GUILayoutEntry* At(int32_t index) { return entries->Elements()[index].Get(); }

    calvex::Ref<Entries> entries;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool isWindow;
    int32_t windowID;
    int32_t m_Cursor;
    int32_t m_StretchableCountX;
    int32_t m_StretchableCountY;
    bool m_UserSpecifiedWidth;
    bool m_UserSpecifiedHeight;
    float m_ChildMinWidth;
    float m_ChildMaxWidth;
    float m_ChildMinHeight;
    float m_ChildMaxHeight;
    calvex::Ref<RectOffset> m_Margin;

protected:
    // Whether the group's style is the shared empty style.
    bool IsUnstyled() const;
    void InitFields();
};
} // namespace OrvelEngine
