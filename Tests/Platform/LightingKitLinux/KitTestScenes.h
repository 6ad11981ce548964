#pragma once

#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/Precompute.h"
#include "Platform/LightingKitLinux/UpdateManager.h"

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

// Small scenes of quads for the lighting kit's tests, and a host's side of
// the update manager: a system whose output texture is plain memory, so a
// test reads back the RGBM texels the kit wrote.
namespace lkit::test
{
using V3 = std::array<float, 3>;

// A quad from corner along u and v (its normal u × v), mapped onto the
// UV rectangle [u0, u1] x [v0, v1] of its system.
inline PrecomputeInstance Quad(uint64_t hash, V3 corner, V3 u, V3 v, std::array<float, 4> rect, V3 albedo)
{
    PrecomputeInstance quad;
    quad.m_InstanceHash = GeoGuid{hash, 0};
    const V3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : st)
    {
        for (int k = 0; k < 3; ++k)
        {
            quad.m_Positions.push_back(corner[k] + u[k] * c[0] + v[k] * c[1]);
            quad.m_Normals.push_back(n[k] / length);
        }
        quad.m_UVs.push_back(rect[0] + (rect[1] - rect[0]) * c[0]);
        quad.m_UVs.push_back(rect[2] + (rect[3] - rect[2]) * c[1]);
    }
    quad.m_Indices = {0, 1, 2, 0, 2, 3};
    std::copy(albedo.begin(), albedo.end(), quad.m_Albedo);
    return quad;
}

// The six inner faces of the unit cube, laid out 3 x 2 in the system's UVs.
inline PrecomputeSystemInput ClosedBox(GeoGuid guid, int32_t width, int32_t height, float albedo)
{
    PrecomputeSystemInput box;
    box.m_SystemGuid = guid;
    box.m_OutputWidth = width;
    box.m_OutputHeight = height;
    const V3 a{albedo, albedo, albedo};
    const auto rect = [](int i)
    {
        const float x = float(i % 3) / 3.0f, y = float(i / 3) / 2.0f;
        return std::array<float, 4>{x, x + 1.0f / 3.0f, y, y + 0.5f};
    };
    box.m_Instances = {
        Quad(1, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, rect(0), a), // floor, facing up
        Quad(2, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, rect(1), a), // ceiling, facing down
        Quad(3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, rect(2), a), // z = 0, facing +z
        Quad(4, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, rect(3), a), // z = 1, facing -z
        Quad(5, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, rect(4), a), // x = 0, facing +x
        Quad(6, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, rect(5), a), // x = 1, facing -x
    };
    return box;
}

// A texture over plain memory with a row pitch of its own.
class MemoryTexture final : public IGpuTexture, public IGpuTextureUpdater
{
public:
    MemoryTexture(int32_t width, int32_t height, int32_t pitch)
        : m_Width(width), m_Height(height), m_Pitch(pitch), m_Bytes(size_t(pitch) * size_t(height))
    {
    }
    void Release() override { delete this; }
    IGpuTextureUpdater* GetUpdater() override { return this; }
    void* GetDestination() override { return m_Bytes.data(); }
    int32_t GetRowPitch() override { return m_Pitch; }
    int32_t GetMemoryFlags() override { return 0; }
    bool IsCpuWritable() override { return true; }
    void OnBeginUpdate() override { ++m_Begins; }
    void OnEndUpdate() override { ++m_Ends; }
    void OnDeviceLost() override {}
    void OnDeviceRestored() override {}
    bool IsKind(int32_t kind) override { return kind == kTextureKindIrradianceRGBM; }

    // The linear value of a texel, decoded as the host's shaders do: 5 · a · rgb.
    std::array<float, 3> Texel(int32_t x, int32_t y) const
    {
        const uint8_t* p = &m_Bytes[size_t(y) * size_t(m_Pitch) + size_t(x) * 4];
        const float scale = 5.0f * float(p[3]) / 255.0f / 255.0f;
        return {float(p[0]) * scale, float(p[1]) * scale, float(p[2]) * scale};
    }

    int32_t m_Width, m_Height, m_Pitch;
    std::vector<uint8_t> m_Bytes;
    int32_t m_Begins = 0;
    int32_t m_Ends = 0;
};

class TestSystem final : public CpuSystem
{
public:
    explicit TestSystem(const SystemCreateInfo& info) : CpuSystem(info) {}
    IGpuTexture* CreateOutputTexture(int32_t outputIndex, int32_t textureKind) override
    {
        ++m_TextureRequests;
        if (outputIndex != kOutputIrradiance || textureKind != kTextureKindIrradianceRGBM)
            return nullptr;
        // A pitch wider than a row, so rows must be placed by it.
        m_Texture = new MemoryTexture(GetOutputWidth(), GetOutputHeight(), GetOutputWidth() * 4 + 12);
        return m_Texture;
    }
    void CommitOutput() override
    {
        m_Committed += m_OutputUpdated[kOutputIrradiance];
        CpuSystem::CommitOutput();
    }

    MemoryTexture* m_Texture = nullptr;
    int32_t m_TextureRequests = 0;
    int32_t m_Committed = 0;
};

// The host's subclass, as an engine makes its systems.
template <class Base> class TestManager final : public Base
{
public:
    explicit TestManager(const UpdateManagerProperties& properties) : Base(properties) {}

protected:
    CpuSystem* CreateCpuSystem(const SystemCreateInfo& info) override { return new TestSystem(info); }
};

// A precomputed scene and the host's buffers of one of its systems.
struct SolvedScene
{
    std::vector<PrecomputedSystem> m_Systems;
    std::vector<PrecomputedProbeSet> m_ProbeSets;
    std::vector<std::unique_ptr<uint8_t[], void (*)(uint8_t*)>> m_Buffers;

    ~SolvedScene() { FreePrecomputed(m_Systems, m_ProbeSets); }

    // Kit memory of the size asked, freed with the scene.
    void* Buffer(size_t size)
    {
        auto* memory = static_cast<uint8_t*>(AlignedMalloc(size, 16, "test buffer"));
        m_Buffers.emplace_back(memory, [](uint8_t* m) { AlignedFree(m, "test buffer"); });
        return memory;
    }
};

inline const MaterialInstance* Instances(const PrecomputedSystem& system, int32_t& count)
{
    const DataBlock& block = system.m_MaterialData->m_Blocks[kMaterialInstancesBlock];
    count = block.m_Length / int32_t(sizeof(MaterialInstance));
    return static_cast<const MaterialInstance*>(block.m_DataStart);
}
} // namespace lkit::test
