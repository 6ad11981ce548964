#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The plain value records a model file may carry, and masks and drawables
// use: integer and float rectangles (x, y, width, height) and points (x, y).
// Each is a class with public fields and a constructor taking them in order.
namespace Puppet
{
class IntRect : public calvex::MObject
{
    CALVEX_CLASS(IntRect, calvex::MObject);

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

    void Ctor() {}
    void Ctor(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight);
};

class IntPoint : public calvex::MObject
{
    CALVEX_CLASS(IntPoint, calvex::MObject);

    int32_t x;
    int32_t y;

    void Ctor() {}
    void Ctor(int32_t newX, int32_t newY);
};

class FloatRect : public calvex::MObject
{
    CALVEX_CLASS(FloatRect, calvex::MObject);

    float x;
    float y;
    float width;
    float height;

    void Ctor() {}
    void Ctor(float newX, float newY, float newWidth, float newHeight);
};

class FloatPoint : public calvex::MObject
{
    CALVEX_CLASS(FloatPoint, calvex::MObject);

    float x;
    float y;

    void Ctor() {}
    void Ctor(float newX, float newY);
};
} // namespace Puppet
