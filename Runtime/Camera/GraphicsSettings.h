#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/ScriptMapper.h"

#include <cstdint>
#include <vector>

class ShaderVariantCollection;
ORVEL_PPTR_TYPE_NAME(ShaderVariantCollection, "ShaderVariantCollection")
namespace Orvel
{
class Material;
}

// The shader one lighting step of a custom render path draws with. Mode 0
// switches the step off; any other mode uses the shader (none: the path's own).
// The hide flags of the materials the render paths make over their shaders.
constexpr uint32_t kPathMaterialHideFlags = 61;

struct BuiltinShaderSettings
{
    PPtr<Shader> m_Shader;
    int32_t m_Mode = 1;

    // Keeps slot on a material over the shader when its active sub-shader has
    // at least minimumPasses passes; a shorter one logs an error and leaves
    // slot as it is. Nothing happens without a shader.
    void CreateMaterial(Orvel::Material*& slot, int32_t minimumPasses) const;
    // A render path's material, kept by instance ID (so one destroyed with its
    // scene is made again): the one keptID names when it is over this
    // setting's shader, else a new one, through CreateMaterial; keptID follows
    // it (0 when there is none).
    Orvel::Material* GetKeptMaterial(int32_t& keptID, int32_t minimumPasses) const;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

// Shader switches camera set-up, the lighting code and the shadows read.
struct PlatformShaderSettings
{
    bool useScreenSpaceShadows = false;

    static const char* GetTypeString() { return "PlatformShaderSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
        transfer.Align();
    }
};

// The project's rendering settings the build fixes (manager slot 6, class
// 30): the shaders of the deferred and light pre-pass lighting steps, the
// shaders always included, the variant collections warmed up at start-up
// and the platform switches. Loaded with the global managers, read-only
// afterwards; main thread.
class GraphicsSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 30;
    enum BuiltinShaderKind : int32_t
    {
        kDeferredShading = 0,
        kDeferredReflections = 1,
        kLegacyDeferredLighting = 2,
    };

    GraphicsSettings(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~GraphicsSettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Every mode back to 1 and screen-space shadows off; the shaders stay.
    void Reset() override;

    // Kind 2 the light pre-pass shader, 1 deferred reflections, any other deferred shading.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t kind) const;
    BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t kind);
    const PlatformShaderSettings& GetShaderSettings() const { return m_ShaderSettings; }
    PlatformShaderSettings& GetShaderSettings() { return m_ShaderSettings; }
    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }

    // Warms up each preloaded collection that resolves, in order.
    void PreloadShaders();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;
};

// No stored class of variant collections exists yet: whoever owns them
// installs the lookup from instance ID (null: none). Without one nothing resolves.
using ShaderVariantCollectionResolver = ShaderVariantCollection* (*)(int32_t instanceID);
void SetShaderVariantCollectionResolver(ShaderVariantCollectionResolver resolver);

// The manager in slot 6; null before the global managers load.
GraphicsSettings* GetGraphicsSettingsIfExists();
GraphicsSettings& GetGraphicsSettings();

// Class 30. Its initializer makes the render manager and has graphics
// start-up preload the settings' shaders; its clean-up destroys the render manager.
void RegisterClass_GraphicsSettings();
void InitializeGraphicsSettingsClass();
void CleanupGraphicsSettingsClass();

template <typename TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}
