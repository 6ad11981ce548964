#include "Runtime/Graphics/Device/DeviceMatricesState.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Plane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The planes this thread last computed and the matrices they came from. A device that still holds
// those matrices and those plane values would get the same values again, so the update is skipped
// only then: planes someone else wrote, or left stale, are computed as before.
struct ComputedClipPlanes
{
    Matrix4x4f projection;
    Matrix4x4f view;
    Vector4f planes[6];
    bool known = false;
};
thread_local ComputedClipPlanes t_ComputedClipPlanes;

// Bit equality (a NaN matches itself, -0 does not match 0), word by word without a branch per word.
template <typename T> bool SameBits(const T& a, const T& b)
{
    static_assert(sizeof(T) % 8 == 0);
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    uint64_t differences = 0;
    for (size_t i = 0; i < sizeof(T); i += 8)
    {
        uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        differences |= u ^ v;
    }
    return differences == 0;
}

bool DeviceHoldsPlanes(const BuiltinShaderParamValues& values, const ComputedClipPlanes& computed,
                       const Matrix4x4f& projection, const Matrix4x4f& view)
{
    if (!computed.known || !SameBits(projection, computed.projection) || !SameBits(view, computed.view))
        return false;
    for (int32_t i = 0; i < 6; ++i)
        if (!SameBits(values.GetVector(kShaderVecCameraWorldClipPlanes0 + i), computed.planes[i]))
            return false;
    return true;
}
} // namespace

DeviceMatricesState::DeviceMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatricesState::~DeviceMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    UpdateCameraWorldClipPlanes(m_Device);
}

DeviceViewProjectionState::DeviceViewProjectionState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjectionState::~DeviceViewProjectionState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    UpdateCameraWorldClipPlanes(m_Device);
}

void UpdateCameraWorldClipPlanes(GfxDevice& device)
{
    const Matrix4x4f& projection = device.GetDeviceProjectionMatrix();
    const Matrix4x4f& view = device.GetViewMatrix();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ComputedClipPlanes& computed = t_ComputedClipPlanes;
    if (DeviceHoldsPlanes(values, computed, projection, view))
        return;
    Matrix4x4f worldToClip;
    MultiplyMatrices4x4(projection, view, worldToClip);
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    computed.projection = projection;
    computed.view = view;
    for (int32_t i = 0; i < 6; ++i)
    {
        const Plane& p = planes[i];
        computed.planes[i] = Vector4f{p.normal.x, p.normal.y, p.normal.z, p.distance};
        values.SetVector(kShaderVecCameraWorldClipPlanes0 + i, computed.planes[i]);
    }
    computed.known = true;
}

void SetupObjectMatrix(const Matrix4x4f& matrix, uint32_t transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}
