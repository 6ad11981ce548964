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

void GlyphPacker::Slide(PackRect& rect, int32_t areaSize, bool alongX) const
{
    PackRect moved = rect;
    int32_t& coordinate = alongX ? moved.x : moved.y;
    --coordinate;
    // The slide stops at 1: a rectangle is never moved onto the area's edge.
    while (IsFree(moved, areaSize) && coordinate > 0)
    {
        rect = moved;
        --coordinate;
    }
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
