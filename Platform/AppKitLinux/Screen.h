#pragma once

#include "Platform/AppKitLinux/Geometry.h"

#include <vector>

namespace appkit
{
// Posted with the screen as the object when a screen joins or leaves.
inline constexpr const char* kScreenDidConnectNotification = "ScreenDidConnectNotification";
inline constexpr const char* kScreenDidDisconnectNotification = "ScreenDidDisconnectNotification";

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
    // Every connected screen: the main one first, then the others in the
    // order they connected.
    static std::vector<Screen*> Screens();
    // A further screen (an external display) joins or leaves; the
    // notification is posted after the list changed. The caller keeps the
    // screen alive while it is connected. Connecting a connected screen or
    // disconnecting the main one or an unknown one does nothing.
    static void Connect(Screen& screen);
    static void Disconnect(Screen& screen);

private:
    Size m_Size;
    float m_Scale = 1.0f;
};
} // namespace appkit
