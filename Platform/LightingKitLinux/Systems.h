#pragma once

#include "Platform/LightingKitLinux/GpuTexture.h"
#include "Platform/LightingKitLinux/KitTypes.h"
#include "Platform/LightingKitLinux/Records.h"

// A lit system and a probe set as the update manager holds them. The host
// may derive from CpuSystem (its update manager's CreateCpuSystem makes the
// objects) to own the output textures.
namespace lkit
{
class SystemSolveState;
class ProbeSetSolveState;

class BaseSystem
{
public:
    virtual ~BaseSystem() = default;
    const GeoGuid& GetGuid() const { return m_Guid; }
    void SetEnvironment(GeoGuid environment)
    {
        m_Environment = environment;
        m_EnvironmentChanged = true;
    }
    const GeoGuid& GetEnvironment() const { return m_Environment; }
    // Solves the system took part in since the host last set the counters
    // (-1: stale, so the next solve makes it 0). Read after FlushAndWait and
    // WaitForPendingUpdate.
    int32_t GetUpdateCounter() const { return m_UpdateCounter; }

protected:
    GeoGuid m_Guid;
    GeoGuid m_Environment;
    bool m_EnvironmentChanged = false;

private:
    friend class CpuUpdateManager;
    int32_t m_UpdateCounter = 0;
};

struct SystemCreateInfo
{
    const RadSystemCore* m_Core = nullptr;
    const InputWorkspace* m_InputWorkspace = nullptr;
    const void* m_Visibility = nullptr;
    int32_t m_OutputCount = 1;
};

struct SystemAlbedoData
{
    uint64_t m_Reserved[2] = {};
    void* m_AlbedoBuffer = nullptr;
    void* m_EmissiveBuffer = nullptr;
    int32_t m_Flags = 0;
    int32_t m_Enable = 1;
};

class CpuSystem : public BaseSystem
{
public:
    explicit CpuSystem(const SystemCreateInfo& info);
    ~CpuSystem() override;

    // The kit asks for each output texture once, while allocating the system
    // (on the host's thread).
    virtual IGpuTexture* CreateOutputTexture(int32_t outputIndex, int32_t textureKind);
    // After the kit wrote a finished result through the updaters.
    virtual void CommitOutput();

    void SetAlbedoData(SystemAlbedoData data);
    int32_t GetOutputWidth() const { return m_OutputWidth; }
    int32_t GetOutputHeight() const { return m_OutputHeight; }
    const RadSystemCore* GetCore() const { return m_Core; }
    const InputWorkspace* GetInputWorkspace() const { return m_InputWorkspace; }

protected:
    IGpuTexture* m_OutputTextures[kOutputCount] = {};
    uint8_t m_OutputUpdated[kOutputCount] = {};
    int32_t m_OutputWidth = 0;
    int32_t m_OutputHeight = 0;

private:
    friend class CpuUpdateManager;
    const RadSystemCore* m_Core = nullptr;
    const InputWorkspace* m_InputWorkspace = nullptr;
    const void* m_Visibility = nullptr;
    SystemAlbedoData m_Albedo;
    SystemSolveState* m_Solve = nullptr;
};

class BaseProbeSet
{
public:
    virtual ~BaseProbeSet();
    void Release();
    const GeoGuid& GetGuid() const { return m_Guid; }
    void SetEnvironment(GeoGuid environment) { m_Environment = environment; }
    // As the system's counter.
    int32_t GetUpdateCounter() const { return m_UpdateCounter; }

private:
    friend class CpuUpdateManager;
    BaseProbeSet() = default;
    int32_t m_UpdateCounter = 0;
    GeoGuid m_Guid;
    GeoGuid m_Environment;
    const RadProbeSetCore* m_Core = nullptr;
    const Float4* m_Positions = nullptr;
    // 12 floats a probe (L0 and L1 of each colour channel), probe after probe.
    float* m_Output = nullptr;
    ProbeSetSolveState* m_Solve = nullptr;
};
} // namespace lkit
