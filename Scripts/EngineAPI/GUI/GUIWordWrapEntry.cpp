#include "Scripts/EngineAPI/GUI/GUIWordWrapEntry.h"

#include <utility>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Virtual;

namespace OrvelEngine
{
void GUIWordWrapEntry::Reflect(calvex::ClassBuilder<GUIWordWrapEntry>& r)
{
    r.Field("content", &GUIWordWrapEntry::m_Content, calvex::FA::Public);
    r.Field("forcedMinHeight", &GUIWordWrapEntry::m_ForcedMinHeight, calvex::FA::Public);
    r.Field("forcedMaxHeight", &GUIWordWrapEntry::m_ForcedMaxHeight, calvex::FA::Public);
    r.Method(".ctor", &GUIWordWrapEntry::Ctor);
    r.Method("CalcWidth", &GUIWordWrapEntry::CalcWidth, Public | Virtual);
    r.Method("CalcHeight", &GUIWordWrapEntry::CalcHeight, Public | Virtual);
}

void GUIWordWrapEntry::Ctor(Ref<GUIStyle> style, Ref<GUIContent> content, Ref<GUILayoutOptions> options)
{
    GUILayoutEntry::Ctor(std::move(style), 0.0f, 0.0f, 0.0f, 0.0f);
    m_Content = calvex::New<GUIContent>(std::move(content));
    ApplyOptions(std::move(options));
    m_ForcedMinHeight = minHeight;
    m_ForcedMaxHeight = maxHeight;
}

void GUIWordWrapEntry::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f;
    float measuredMax = 0.0f;
    get_style()->CalcMinMaxWidth(m_Content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void GUIWordWrapEntry::CalcHeight()
{
    if (m_ForcedMinHeight != 0.0f && m_ForcedMaxHeight != 0.0f)
        return;
    const float height = get_style()->CalcHeight(m_Content, rect.width);
    minHeight = m_ForcedMinHeight != 0.0f ? m_ForcedMinHeight : height;
    maxHeight = m_ForcedMaxHeight != 0.0f ? m_ForcedMaxHeight : height;
}
} // namespace OrvelEngine
