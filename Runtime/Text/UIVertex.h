#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

// One vertex of laid-out text, in the layout the canvas and the scripts'
// UIVertex share (60 bytes, no padding). The text layout writes position,
// colour and uv0; the other fields keep what the storage held.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;

    // Position 0, normal (0, 0, -1), white, uv 0, tangent (1, 0, 0, -1).
    static UIVertex Default()
    {
        UIVertex v;
        v.normal = Vector3f(0.0f, 0.0f, -1.0f);
        v.color = ColorRGBA32(255, 255, 255, 255);
        v.tangent = Vector4f{1.0f, 0.0f, 0.0f, -1.0f};
        return v;
    }
};
static_assert(sizeof(UIVertex) == 60);
static_assert(offsetof(UIVertex, normal) == 12 && offsetof(UIVertex, color) == 24 &&
              offsetof(UIVertex, uv0) == 28 && offsetof(UIVertex, uv1) == 36 &&
              offsetof(UIVertex, tangent) == 44);
