#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"

// A camera (class 20) as far as drawing reads it so far: its world-to-camera
// matrix, identity until set. Its class registration, projection and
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

private:
    Matrix4x4f m_WorldToCamera;
};
