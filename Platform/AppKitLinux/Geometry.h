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

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;
};

AffineTransform AffineTransformMakeRotation(double radians);
// `first` applied, then `second`.
AffineTransform AffineTransformConcat(const AffineTransform& first, const AffineTransform& second);
// The identity for a transform that cannot be inverted.
AffineTransform AffineTransformInvert(const AffineTransform& t);
} // namespace appkit
