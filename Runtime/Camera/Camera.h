#pragma once

#include "Runtime/Math/Rectf.h"

// What shaders ask of a camera until the camera component exists: the
// rectangle it renders to in screen pixels and whether it renders in HDR.
// Main thread.
class Camera
{
public:
    Rectf GetScreenViewportRect() const { return m_ScreenViewportRect; }
    void SetScreenViewportRect(const Rectf& rect) { m_ScreenViewportRect = rect; }
    bool IsHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }

private:
    Rectf m_ScreenViewportRect;
    bool m_HDR = false;
};
