#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;

// Saves the device's view and world matrices and puts them back, view
// first, when it goes out of scope.
class DeviceMatricesState
{
public:
    explicit DeviceMatricesState(GfxDevice& device);
    ~DeviceMatricesState();
    DeviceMatricesState(const DeviceMatricesState&) = delete;
    DeviceMatricesState& operator=(const DeviceMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
};

// An object's transform on the current device: world matrix and its type flags.
void SetupObjectMatrix(const Matrix4x4f& matrix, uint32_t transformType);
