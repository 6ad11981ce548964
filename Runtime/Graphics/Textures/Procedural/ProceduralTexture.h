#pragma once

#include "Runtime/Graphics/Textures/Procedural/ProceduralTypes.h"
#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>
#include <vector>

class ImageRef;
class ProceduralMaterial;
ORVEL_PPTR_TYPE_NAME(ProceduralMaterial, "ProceduralMaterial")

// Size and format of a level chain of pixels.
struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 62;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// The kit's description of one computed output: pixels (the whole chain,
// allocated with the label "Substance"), level-0 size and mip count (0: the
// full chain).
struct SubstanceKitOutput
{
    uint8_t* data = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t description[2] = {0, 0};
    uint8_t mipCount = 0;
    uint8_t unused = 0;
};

// One output of a procedural material (class 186): its pixels come from
// baked data stored with the asset, from a generation or from the output
// cache; a one-pixel blue placeholder stands in before any. Main thread.
class ProceduralTexture : public Texture
{
public:
    static constexpr int32_t kClassID = 186;

    ProceduralTexture(int32_t label, CreationMode mode);
    ~ProceduralTexture() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void AfterLoadThreaded() override;
    void Reset() override;
    bool SkipReferenceScan() const override { return false; }

    int32_t GetDimension() const override { return 2; }
    int32_t GetDataWidth() const override { return m_Uploaded.width; }
    int32_t GetDataHeight() const override { return m_Uploaded.height; }
    void UnloadFromGfxDevice(bool forced) override;
    void UploadToGfxDevice() override;

    static ProceduralTexture* CreateProceduralTextureObject(int32_t mode);
    // A new texture taking over old's output record, name and settings; it
    // retargets the owner's material slots that sample old at its first upload.
    static ProceduralTexture* CreateFromOutput(ProceduralTexture* old, ProceduralMaterial* owner);

    void UploadBakedData();
    void UploadPlaceholder();
    // Uploads a computed output (the caller frees its pixels afterwards).
    void UploadGenerated(SubstanceKitOutput& output);
    void RetargetMaterialSlots();
    // The level-0 copy of a readable RAW output into an RGBA32 view of the baked size.
    bool GetReadablePixels(uint8_t* destination);
    bool ExtractImage(const ImageRef& destination, int32_t blitMode);
    // Device reset: forgets what the device holds and deletes it.
    void ForgetUpload();

    ProceduralOutputDesc& GetOutput() { return m_Output; }
    const ProceduralOutputDesc& GetOutput() const { return m_Output; }
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetOwner(ProceduralMaterial* owner);
    bool HasPixels() const { return m_Output.uploadState >= kProceduralUploadBaked; }
    const TextureParameters& GetUploaded() const { return m_Uploaded; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    void SetBakedData(std::vector<uint8_t> data, const TextureParameters& parameters)
    {
        m_BakedData = std::move(data);
        m_BakedParameters = parameters;
    }
    int32_t GetSourceTextureID() const { return m_SourceTextureID; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void UploadChain(const uint8_t* data, uint64_t size, const TextureParameters& chain, uint32_t flags);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    TextureParameters m_Uploaded;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    int32_t m_SourceTextureID = 0;
    ProceduralOutputDesc m_Output;
};

void RegisterClass_ProceduralTexture();
