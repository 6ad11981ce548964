#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

// A camera (class 20) as far as drawing reads it so far: its world-to-camera
// matrix, identity until set; the rectangle of the screen it renders to, in
// pixels from the lower-left corner (empty until set); whether it renders in
// high dynamic range. Its class registration, projection and
// rendering come with the camera subsystem.
class Camera : public Behaviour
{
public:
    static constexpr int32_t kClassID = 20;

    Camera(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~Camera() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    const Matrix4x4f& GetWorldToCameraMatrix() const { return m_WorldToCamera; }
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix) { m_WorldToCamera = matrix; }

    const Rectf& GetScreenViewportRect() const { return m_ScreenViewportRect; }
    void SetScreenViewportRect(const Rectf& rect) { m_ScreenViewportRect = rect; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }

private:
    Matrix4x4f m_WorldToCamera;
    Rectf m_ScreenViewportRect;
    bool m_HDR = false;
};
