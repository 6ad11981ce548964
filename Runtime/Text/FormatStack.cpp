/*
 * Tracks nested text formats: Apply copies the top entry for an opening tag, so whatever the tag
 * leaves unset is inherited, and drops that copy for a closing one.
 */
#include "Runtime/Text/FormatStack.h"

namespace TextRenderingPrivate
{
void FormatStack::Init(ColorRGBA32 color, int32_t size, int32_t style)
{
    m_Entries.clear();
    TextFormat base;
    base.style = style;
    base.color = color;
    base.size = size;
    m_Entries.push_back(base);
}

void FormatStack::Apply(const FormatChange& change)
{
    if ((change.flags & FormatChange::kClosing) != 0)
    {
        if (m_Entries.size() > 1)
            m_Entries.pop_back();
        return;
    }
    TextFormat format = m_Entries.back();
    if ((change.flags & FormatChange::kBold) != 0)
        format.style |= FormatChange::kBold;
    if ((change.flags & FormatChange::kItalic) != 0)
        format.style |= FormatChange::kItalic;
    if ((change.flags & FormatChange::kColor) != 0)
        format.color = change.color;
    // Sizes replace rather than add up: 30 inside 20 gives 30, and the closing pop brings 20 back.
    if ((change.flags & FormatChange::kSize) != 0)
        format.size = change.size;
    if ((change.flags & FormatChange::kMaterial) != 0)
        format.material = change.material;
    m_Entries.push_back(format);
}
} // namespace TextRenderingPrivate
