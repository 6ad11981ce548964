#pragma once

#include "Platform/AppKitLinux/Geometry.h"

namespace appkit
{
// The display the application shows on: its size in points and the pixels per
// point. The back end sets it before launch and when the display changes.
class Screen
{
public:
    Rect GetBounds() const { return {{}, m_Size}; }
    float GetScale() const { return m_Scale; }
    // Pixels: bounds times scale.
    Size GetNativeSize() const { return {m_Size.width * m_Scale, m_Size.height * m_Scale}; }
    void Configure(Size points, float scale)
    {
        m_Size = points;
        m_Scale = scale;
    }

    static Screen& Main();

private:
    Size m_Size;
    float m_Scale = 1.0f;
};
} // namespace appkit
