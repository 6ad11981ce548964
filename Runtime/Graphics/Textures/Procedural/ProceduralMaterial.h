#pragma once

#include "Runtime/Graphics/Textures/Procedural/ProceduralTypes.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>
#include <vector>

class ProceduralTexture;
class SubstanceArchive;
ORVEL_PPTR_TYPE_NAME(ProceduralTexture, "ProceduralTexture")
ORVEL_PPTR_TYPE_NAME(SubstanceArchive, "SubstanceArchive")

// A material whose textures are the outputs of a procedural graph (class
// 185). Edits and loads become generation requests to the procedural
// generation system, each carrying a detached copy of the material's state;
// finished outputs come back through ApplyData and the textures' uploads.
// Registered at start-up by RegisterProceduralSubsystem. Main thread.
class ProceduralMaterial : public Orvel::Material
{
public:
    static constexpr int32_t kClassID = 185;

    // Loading behaviours.
    enum : int32_t
    {
        kLoadNothing = 0,
        kLoadGenerate = 1,
        kLoadGenerateAlso = 2,
        kLoadBaked = 3,
        kLoadCached = 4,
        kLoadCachedOnRequest = 5,
    };

    ProceduralMaterial(int32_t label, CreationMode mode);
    ~ProceduralMaterial() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;

    // Registered, reset and after-loaded with mode.
    static ProceduralMaterial* CreateProceduralMaterialObject(int32_t mode);
    // A material sharing the source's package, inputs and textures; flags
    // 0x80 and 0x8 set, 0x20 cleared: its first rebuild gives it new textures.
    static ProceduralMaterial* Clone(const ProceduralMaterial& source);

    // Resolves the package and output textures into the generation record;
    // marks the material broken when any is missing.
    void BindOutputs();
    void RecreateTextures();
    void RebuildTextures();
    // Up to four floats and a texture instance ID; see the .cpp for clamping.
    void SetInputValue(SubstanceInput& input, const float* scalars, int32_t textureID);
    // False when no input has the name.
    bool SetInputValueByName(const char* name, const float* scalars, int32_t textureID);
    void UpdateAnimation(float time);
    void Unlink();
    void ResolveAlphaSourceUIDs();
    // The record a generation request carries: outputs have data when their texture still resolves.
    ProceduralMaterialData* CopyDataForGeneration() const;
    // Takes a finished generation record back, keeping the current input values.
    void ApplyData(const ProceduralMaterialData& data);
    // Device reset or mip-limit change: every procedural material unloads and/or regenerates.
    static void ReloadAll(bool unload, bool load);

    bool IsBroken() const { return (m_Data.flags & kProceduralBroken) != 0; }
    uint32_t GetFlags() const { return m_Data.flags; }
    void SetFlags(uint32_t flags) { m_Data.flags = flags; }
    int32_t GetLoadingBehavior() const { return m_Data.loadingBehavior; }
    void SetLoadingBehavior(int32_t behavior) { m_Data.loadingBehavior = behavior; }
    int32_t GetPendingGenerations() const { return m_PendingGenerations; }
    void AddPendingGenerations(int32_t delta) { m_PendingGenerations += delta; }
    std::vector<SubstanceInput>& GetInputs() { return m_Data.inputs; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    void SetPackage(PPtr<SubstanceArchive> package) { m_SubstancePackage = package; }
    PPtr<SubstanceArchive> GetPackage() const { return m_SubstancePackage; }
    int32_t GetWidthLog2() const { return m_Width; }
    int32_t GetHeightLog2() const { return m_Height; }
    void SetSizeLog2(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void MarkBroken() { m_Data.flags |= kProceduralBroken; }
    void MarkAllInputsMustSend();
    bool InPlayModeWithBakedData() const;
    void TakePackageData();
    void ReleaseData();

    int32_t m_PendingGenerations = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
};

// The package asset of procedural materials: the compiled graph bytes,
// shared with every material's generation record.
class SubstanceArchive : public NamedObject
{
public:
    static constexpr int32_t kClassID = 184;

    SubstanceArchive(int32_t label, CreationMode mode);
    ~SubstanceArchive() override;

    int32_t GetClassID() const override { return kClassID; }
    // The shared data, created on first use; the caller takes no reference.
    SubstancePackageData* GetSharedData();
    void SetPackageBytes(std::vector<uint8_t> bytes);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    std::vector<uint8_t> m_PackageData;
    SubstancePackageData* m_Shared = nullptr;
};

void RegisterClass_SubstanceArchive();
void RegisterClass_ProceduralMaterial();
