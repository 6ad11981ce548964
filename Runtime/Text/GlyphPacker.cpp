/*
 * Packs rectangles into a square area by trying corner points left by earlier placements. Place
 * runs PlaceFrom from the cursor and, when that finds nothing, again from the first candidate.
 * PlaceFrom tests a spot with IsFree, moves the rectangle with Slide, records it and passes its
 * index to Index, which files it under the grid cells it covers. IsFree and Slide look for
 * obstacles in that grid alone, so a rectangle missing from it would be overlapped later.
 */
#include "Runtime/Text/GlyphPacker.h"

#include <algorithm>

namespace TextRenderingPrivate
{
namespace
{
constexpr int32_t kCellShift = 5;

// Edges are half-open, so rectangles that just touch do not overlap: one at x 0 of width 10 leaves
// x 10 free.
bool Overlap(const PackRect& r, const PackRect& p)
{
    return r.x < p.x + p.width && r.y < p.y + p.height && p.x < r.x + r.width && p.y < r.y + r.height;
}
} // namespace

void GlyphPacker::Reset()
{
    m_Placed.clear();
    m_Cells.clear();
    m_GridSide = 0;
    m_Candidates.clear();
    m_Candidates.insert(PackPoint{0, 0});
    m_Cursor = m_Candidates.begin();
}

bool GlyphPacker::IsFree(const PackRect& r, int32_t areaSize) const
{
    if (r.x < 0 || r.y < 0 || int64_t(r.x) + r.width > areaSize || int64_t(r.y) + r.height > areaSize)
        return false;
    int32_t x0, y0, x1, y1;
    CellRange(r, x0, y0, x1, y1);
    // Index grows the grid over each placed rectangle, so cells beyond it are empty; with no grid
    // yet the loops do not run.
    x1 = std::min(x1, m_GridSide - 1);
    y1 = std::min(y1, m_GridSide - 1);
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx)
            for (const uint32_t i : m_Cells[size_t(cy) * size_t(m_GridSide) + size_t(cx)])
                if (Overlap(r, m_Placed[i]))
                    return false;
    return true;
}

void GlyphPacker::CellRange(const PackRect& rect, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = rect.x >> kCellShift;
    y0 = rect.y >> kCellShift;
    // The last covered pixel decides the last cell: x 30 with width 4 covers pixels 30 to 33, so
    // cells 0 and 1.
    x1 = (rect.x + std::max(rect.width, 1) - 1) >> kCellShift;
    y1 = (rect.y + std::max(rect.height, 1) - 1) >> kCellShift;
}

void GlyphPacker::Index(uint32_t placedIndex)
{
    int32_t x0, y0, x1, y1;
    CellRange(m_Placed[placedIndex], x0, y0, x1, y1);
    if (std::max(x1, y1) >= m_GridSide)
    {
        int32_t side = std::max(m_GridSide, 8);
        while (side <= std::max(x1, y1))
            side *= 2;
        // The side is stored before the earlier rectangles are filed again; they fitted the
        // smaller grid, so the nested calls cannot grow it a second time.
        m_GridSide = side;
        m_Cells.assign(size_t(side) * size_t(side), {});
        for (uint32_t i = 0; i < placedIndex; ++i)
            Index(i);
    }
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx)
            m_Cells[size_t(cy) * size_t(m_GridSide) + size_t(cx)].push_back(placedIndex);
}

void GlyphPacker::Slide(PackRect& rect, int32_t, bool alongX) const
{
    // The rectangle is free where it is, so every placed rectangle across its path lies wholly
    // before or after it: it moves one pixel at a time up to the nearest edge before it, but never
    // onto the area's edge (a slide stops at 1). Found in one pass over the cells of its path,
    // nearest first: a rectangle only in cells before column c ends at or before c's first pixel.
    int32_t& position = alongX ? rect.x : rect.y;
    const int32_t start = alongX ? rect.y : rect.x;
    const int32_t extent = alongX ? rect.height : rect.width;
    int32_t x0, y0, x1, y1;
    CellRange(rect, x0, y0, x1, y1);
    const int32_t bandFirst = alongX ? y0 : x0;
    const int32_t bandLast = std::min(alongX ? y1 : x1, m_GridSide - 1);
    int32_t stop = 1;
    for (int32_t c = std::min(position >> kCellShift, m_GridSide - 1); c >= 0; --c)
    {
        for (int32_t b = bandFirst; b <= bandLast; ++b)
        {
            const size_t cell = alongX ? size_t(b) * size_t(m_GridSide) + size_t(c)
                                       : size_t(c) * size_t(m_GridSide) + size_t(b);
            for (const uint32_t i : m_Cells[cell])
            {
                const PackRect& p = m_Placed[i];
                const int32_t pStart = alongX ? p.y : p.x;
                const int32_t pExtent = alongX ? p.height : p.width;
                const int32_t pEnd = (alongX ? p.x + p.width : p.y + p.height);
                if (pStart < start + extent && start < pStart + pExtent && pEnd <= position && pEnd > stop)
                    stop = pEnd;
            }
        }
        // Rectangles not met yet end at or before this column's first pixel, so a stop of 70 found
        // in column 2, which begins at 64, is final.
        if (stop >= c << kCellShift)
            break;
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
        // Left before up: the upward slide looks for obstacles at the x the first slide reached.
        Slide(rect, areaSize, true);
        Slide(rect, areaSize, false);
        m_Placed.push_back(rect);
        Index(uint32_t(m_Placed.size() - 1));
        // Inserting leaves set iterators valid, so the cursor stays behind the erased candidate
        // even when the new corners sort before it. After the first placement it stands at the
        // end, and the next Place finds its spot in the second search.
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
    // A failed PlaceFrom leaves the cursor alone, so a search begun at the first candidate has
    // already tried them all.
    if (fromFirst)
        return false;
    m_Cursor = m_Candidates.begin();
    return PlaceFrom(m_Cursor, width, height, areaSize, placed);
}
} // namespace TextRenderingPrivate
