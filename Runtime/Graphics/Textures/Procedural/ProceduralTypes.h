#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ReadPass.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class TolerantBinaryReader;

// The plain records a procedural material carries and copies across to the
// generation worker: graph inputs, output descriptions and the detached
// generation record. Stored layouts follow the field order of each Transfer.

// Input flag bits.
enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputNeverHint = 0x1,
    kSubstanceInputChanged = 0x2,
    kSubstanceInputSendAsHint = 0x4,
    kSubstanceInputMustSend = 0x8,
    kSubstanceInputClamp = 0x10,
};

// Kit value types of an input.
enum SubstanceValueType : int32_t
{
    kSubstanceFloat1 = 0,
    kSubstanceFloat2 = 1,
    kSubstanceFloat3 = 2,
    kSubstanceFloat4 = 3,
    kSubstanceInteger1 = 4,
    kSubstanceImage = 5,
    kSubstanceInteger2 = 8,
    kSubstanceInteger3 = 9,
    kSubstanceInteger4 = 10,
};

// Numeric components of a kit value type; 0 for images and unknown types.
int32_t GetSubstanceComponentCount(int32_t internalType);
bool IsSubstanceIntegerType(int32_t internalType);

struct SubstanceEnumItem
{
    int32_t value = 0;
    String text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text", kAlignBytesFlag);
    }
};

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

// One graph parameter. "$outputsize", "$randomseed" and "$time" are special names.
struct SubstanceInput
{
    static constexpr int32_t kTypeEnumeration = 7;
    static constexpr int32_t kTypeTexture = 8;

    String name;
    String label;
    String group;
    String visibleIf;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // Runtime only: the identifier after linking.
    uint32_t linkedIdentifier = 0;
    std::vector<String> componentLabels;
    float minimum = -std::numeric_limits<float>::max();
    float maximum = std::numeric_limits<float>::max();
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kSubstanceInputMustSend;
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// A texture bound to an image input and its decoded RGBA32 pixels (empty until requested).
struct SubstanceInputImage
{
    int32_t textureInstanceID = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Upload states of a procedural texture.
enum ProceduralUploadState : int32_t
{
    kProceduralUploadNone = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

// Texture flags of an output record.
enum ProceduralTextureFlags : uint32_t
{
    kProceduralTextureOnDevice = 0x2,
    kProceduralTextureTakeOverSlots = 0x4,
    kProceduralTextureCloneMark = 0x8,
};

// One output of a material, identical in the material's record and the texture's tail.
struct ProceduralOutputDesc
{
    int32_t textureInstanceID = 0;
    int32_t type = 0;
    uint32_t textureFlags = 0;
    int32_t alphaSource = 0;
    uint32_t preShuffleIdentifier = 0;
    int32_t textureFormat = 0;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    // Low half: linked identifier; high half: graph identifier.
    uint64_t substanceTextureUID = 0;
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kProceduralUploadNone;
    bool hasData = false;
    int32_t usage = 0;

    uint32_t GetGraphIdentifier() const { return uint32_t(substanceTextureUID >> 32); }
    uint32_t GetLinkedIdentifier() const { return uint32_t(substanceTextureUID); }
};

// The texture format an output's format choice derives: 0 PVRTC RGBA 4 bpp,
// 1 and 3 RGBA32, 2 PVRTC RGB 4 bpp. Choices outside 0..3 read as 0.
int32_t DeriveProceduralTextureFormat(int32_t format);
int32_t SanitizeProceduralFormat(int32_t format);

// The package's shared data: the compiled graph bytes, shared by reference
// between a package, its materials and their generation records (any thread).
class SubstancePackageData : public ThreadSharedObject
{
public:
    std::vector<uint8_t> bytes;
};

class SubstanceLinkedData;

// Material flag bits.
enum ProceduralMaterialFlags : uint32_t
{
    kProceduralDefaultBehaviourStored = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralRecreateTextures = 0x8,
    kProceduralConstSizeAndSeed = 0x20,
    kProceduralGenerateRequested = 0x40,
    kProceduralSharedLink = 0x80,
    kProceduralReloaded = 0x200,
    kProceduralBroken = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralHoldsLinkedUse = 0x8000,
    kProceduralCacheWritten = 0x10000,
    kProceduralCacheInvalid = 0x20000,
};

// The state of a material copied for generation; owns one reference of the
// linked and package data it names.
struct ProceduralMaterialData
{
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other);
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    void SetLinkedData(SubstanceLinkedData* linked);
    void SetPackageData(SubstancePackageData* package);

    int32_t instanceID = 0;
    SubstanceLinkedData* linkedData = nullptr;
    SubstancePackageData* packageData = nullptr;
    String prototypeName;
    uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<SubstanceInputImage> inputImages;
    std::vector<ProceduralOutputDesc> outputs;
    Hash128 hash;
    int32_t loadingBehavior = 1;
};

template <typename TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name", kAlignBytesFlag);
    transfer.Transfer(label, "label", kAlignBytesFlag);
    transfer.Transfer(group, "group", kAlignBytesFlag);
    transfer.Transfer(visibleIf, "visibleIf", kAlignBytesFlag);
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    std::vector<uint32_t> altered(alteredTexturesUID.begin(), alteredTexturesUID.end());
    transfer.Transfer(altered, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (kIsReadPass<TransferFunction>)
    {
        alteredTexturesUID = std::set<uint32_t>(altered.begin(), altered.end());
        // A freshly read input is always sent at the next generation.
        flags = (flags & ~kSubstanceInputSendAsHint) | kSubstanceInputMustSend;
    }
}
