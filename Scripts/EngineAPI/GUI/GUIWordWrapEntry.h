#pragma once

#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUILayoutEntry.h"

// A layout entry for a content whose height follows its width (word-wrapped text): its widths come from
// the style's measure, its height from the width the horizontal pass placed it at, unless the options fixed
// them. It keeps its own copy of the content. Main thread only.
namespace OrvelEngine
{
class GUIWordWrapEntry : public GUILayoutEntry
{
    CALVEX_CLASS(GUIWordWrapEntry, GUILayoutEntry);

public:
    // A null content raises NullReferenceException.
    void Ctor(calvex::Ref<GUIStyle> style, calvex::Ref<GUIContent> content,
              calvex::Ref<GUILayoutOptions> options);

    void CalcWidth() override;
    void CalcHeight() override;

    calvex::Ref<GUIContent> m_Content;
    float m_ForcedMinHeight;
    float m_ForcedMaxHeight;
};
} // namespace OrvelEngine
