#pragma once

#include "Scripts/EngineAPI/GUI/GUILayoutGroup.h"

// A layout group whose contents may be larger than the group: along an axis that scrolls it measures at
// most 32 points (or the sizes its options gave it), keeps the contents' own measure apart, and when
// placed smaller than its contents marks that scrollbar as needed and places the contents at their minimum
// size. The client sizes are the room left for the contents beside the needed scrollbars. Main thread only.
namespace OrvelEngine
{
class GUIScrollLayoutGroup : public GUILayoutGroup
{
    CALVEX_CLASS(GUIScrollLayoutGroup, GUILayoutGroup);

public:
    void Ctor();

    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;

    float calcMinWidth;
    float calcMaxWidth;
    float calcMinHeight;
    float calcMaxHeight;
    float clientWidth;
    float clientHeight;
    bool allowHorizontalScroll;
    bool allowVerticalScroll;
    bool needsHorizontalScrollbar;
    bool needsVerticalScrollbar;
    calvex::Ref<GUIStyle> horizontalScrollbar;
    calvex::Ref<GUIStyle> verticalScrollbar;
};
} // namespace OrvelEngine
