#include "Runtime/Text/GlyphPacker.h"

namespace TextRenderingPrivate
{
void GlyphPacker::Reset()
{
    m_Placed.clear();
    m_Candidates.clear();
    m_Candidates.insert(PackPoint{0, 0});
    m_Cursor = m_Candidates.begin();
}

bool GlyphPacker::IsFree(const PackRect& r, int32_t areaSize) const
{
    if (r.x < 0 || r.y < 0 || int64_t(r.x) + r.width > areaSize || int64_t(r.y) + r.height > areaSize)
        return false;
    for (const PackRect& p : m_Placed)
        if (r.x < p.x + p.width && r.y < p.y + p.height && p.x < r.x + r.width && p.y < r.y + r.height)
            return false;
    return true;
}

void GlyphPacker::Slide(PackRect& rect, int32_t, bool alongX) const
{
    // The rectangle is free where it is, so every placed rectangle across its path lies wholly
    // before or after it: it moves one pixel at a time up to the nearest edge before it, but never
    // onto the area's edge (a slide stops at 1). Found in one pass rather than a test per pixel.
    int32_t& position = alongX ? rect.x : rect.y;
    const int32_t start = alongX ? rect.y : rect.x;
    const int32_t extent = alongX ? rect.height : rect.width;
    int32_t stop = 1;
    for (const PackRect& p : m_Placed)
    {
        const int32_t pStart = alongX ? p.y : p.x;
        const int32_t pExtent = alongX ? p.height : p.width;
        const int32_t pEnd = (alongX ? p.x + p.width : p.y + p.height);
        if (pStart < start + extent && start < pStart + pExtent && pEnd <= position && pEnd > stop)
            stop = pEnd;
    }
    if (stop < position)
        position = stop;
}

bool GlyphPacker::PlaceFrom(Candidates::iterator start, int32_t width, int32_t height, int32_t areaSize,
                            PackRect& placed)
{
    for (auto it = start; it != m_Candidates.end(); ++it)
    {
        PackRect rect{it->x, it->y, width, height};
        if (!IsFree(rect, areaSize))
            continue;
        Slide(rect, areaSize, true);
        Slide(rect, areaSize, false);
        m_Placed.push_back(rect);
        m_Cursor = m_Candidates.erase(it);
        m_Candidates.insert(PackPoint{rect.x + width, rect.y});
        m_Candidates.insert(PackPoint{rect.x, rect.y + height});
        placed = rect;
        return true;
    }
    return false;
}

bool GlyphPacker::Place(int32_t width, int32_t height, int32_t areaSize, PackRect& placed)
{
    const bool fromFirst = m_Cursor == m_Candidates.begin();
    if (PlaceFrom(m_Cursor, width, height, areaSize, placed))
        return true;
    if (fromFirst)
        return false;
    m_Cursor = m_Candidates.begin();
    return PlaceFrom(m_Cursor, width, height, areaSize, placed);
}
} // namespace TextRenderingPrivate
