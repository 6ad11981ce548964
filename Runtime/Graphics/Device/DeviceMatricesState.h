#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;

// Saves the device's world, view and projection matrices and puts them back
// (projection, view, world) when it goes out of scope, then refreshes the
// camera clip planes, so shaders see the planes of the restored matrices.
// Wrap every temporary pixel-space or full-screen draw in one.
class DeviceMatricesState
{
public:
    explicit DeviceMatricesState(GfxDevice& device);
    ~DeviceMatricesState();
    DeviceMatricesState(const DeviceMatricesState&) = delete;
    DeviceMatricesState& operator=(const DeviceMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for the view and projection only.
class DeviceViewProjectionState
{
public:
    explicit DeviceViewProjectionState(GfxDevice& device);
    ~DeviceViewProjectionState();
    DeviceViewProjectionState(const DeviceViewProjectionState&) = delete;
    DeviceViewProjectionState& operator=(const DeviceViewProjectionState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The six planes (left, right, bottom, top, near, far) of the device's
// projection times view, as the built-in vectors
// "orvel_CameraWorldClipPlanes0" to "orvel_CameraWorldClipPlanes5". Nothing is
// written when the device holds the matrices and the planes this thread last
// computed: the values would be the same.
void UpdateCameraWorldClipPlanes(GfxDevice& device);

// An object's transform on the current device: world matrix and its type flags.
void SetupObjectMatrix(const Matrix4x4f& matrix, uint32_t transformType);
