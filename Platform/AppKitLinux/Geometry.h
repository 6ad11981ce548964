#pragma once

// Points and sizes of the application layer, in points (the screen's scale
// turns them into pixels). Origins are at the top left, y grows downwards.
namespace appkit
{
struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;
};

struct Rect
{
    Point origin;
    Size size;

    bool Contains(Point p) const
    {
        return p.x >= origin.x && p.y >= origin.y && p.x < origin.x + size.width &&
               p.y < origin.y + size.height;
    }
};
} // namespace appkit
