#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace TextRenderingPrivate
{
struct PackRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct PackPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// Corner candidates in the order they are tried: ascending x + y, then x.
struct PackPointOrder
{
    bool operator()(const PackPoint& a, const PackPoint& b) const
    {
        const int64_t sumA = int64_t(a.x) + a.y;
        const int64_t sumB = int64_t(b.x) + b.y;
        return sumA != sumB ? sumA < sumB : a.x < b.x;
    }
};

// Places rectangles into one square area of a dynamic font's texture: each
// placed rectangle offers its right and lower corners as candidates, a
// rectangle goes to the first free candidate from the cursor (left by the
// last placement) and then slides left and up while it stays free. Placed
// rectangles are indexed by the 32-pixel cells they cover, so a freedom test
// reads only its neighbourhood: a full texture of small glyphs would
// otherwise cost every placement a pass over all placed rectangles per
// candidate tried.
class GlyphPacker
{
public:
    GlyphPacker() { Reset(); }

    // No rectangles, the one candidate (0, 0).
    void Reset();
    // False outside [0, areaSize) or over a placed rectangle.
    bool IsFree(const PackRect& rect, int32_t areaSize) const;
    // Finds a place for a width x height rectangle, searching from the
    // cursor and once more from the first candidate; false when the area is full.
    bool Place(int32_t width, int32_t height, int32_t areaSize, PackRect& placed);

    const std::vector<PackRect>& GetPlaced() const { return m_Placed; }
    const std::set<PackPoint, PackPointOrder>& GetCandidates() const { return m_Candidates; }

private:
    using Candidates = std::set<PackPoint, PackPointOrder>;
    bool PlaceFrom(Candidates::iterator start, int32_t width, int32_t height, int32_t areaSize,
                   PackRect& placed);
    // Moves the rectangle one pixel at a time along one axis while it stays free and above 0.
    void Slide(PackRect& rect, int32_t areaSize, bool alongX) const;

    void Index(uint32_t placedIndex);
    // The cells a rectangle covers, a zero extent counting as one pixel so
    // that empty rectangles are found by the rectangles around them.
    void CellRange(const PackRect& rect, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;

    std::vector<PackRect> m_Placed;
    // m_GridSide x m_GridSide cells, row-major, each listing the placed
    // rectangles over it; grown to cover every placed rectangle.
    std::vector<std::vector<uint32_t>> m_Cells;
    int32_t m_GridSide = 0;
    Candidates m_Candidates;
    Candidates::iterator m_Cursor;
};
} // namespace TextRenderingPrivate
