/*
 * Holds the value-type and format rules for procedural records and the reference counting of
 * ProceduralMaterialData. Copies, assignments and destruction of that record all go through
 * SetLinkedData and SetPackageData, which keep one reference for each pointer held.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralTypes.h"

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinkedData.h"

int32_t GetSubstanceComponentCount(int32_t internalType)
{
    switch (internalType)
    {
    case kSubstanceFloat1:
    case kSubstanceInteger1:
        return 1;
    case kSubstanceFloat2:
    case kSubstanceInteger2:
        return 2;
    case kSubstanceFloat3:
    case kSubstanceInteger3:
        return 3;
    case kSubstanceFloat4:
    case kSubstanceInteger4:
        return 4;
    // Image inputs end up here too, so callers can take 0 as "no numbers".
    default:
        return 0;
    }
}

bool IsSubstanceIntegerType(int32_t internalType)
{
    return internalType == kSubstanceInteger1 || internalType == kSubstanceInteger2 ||
           internalType == kSubstanceInteger3 || internalType == kSubstanceInteger4;
}

int32_t SanitizeProceduralFormat(int32_t format)
{
    return format >= 0 && format <= 3 ? format : 0;
}

int32_t DeriveProceduralTextureFormat(int32_t format)
{
    // Sanitized first, so a stored choice such as 7 gives the same format as 0.
    switch (SanitizeProceduralFormat(format))
    {
    case 1:
    case 3:
        return kTexFormatRGBA32;
    case 2:
        return kTexFormatPVRTC_RGB4;
    default:
        return kTexFormatPVRTC_RGBA4;
    }
}

ProceduralMaterialData::ProceduralMaterialData(const ProceduralMaterialData& other)
{
    *this = other;
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    // Self-assignment has nothing to copy and leaves the counts alone.
    if (this == &other)
        return *this;
    // Goes through the setter, as a plain pointer copy would leave two owners sharing one
    // reference.
    SetLinkedData(other.linkedData);
    SetPackageData(other.packageData);
    instanceID = other.instanceID;
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    inputImages = other.inputImages;
    outputs = other.outputs;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    // Passing null gives back the reference held, if there is one.
    SetLinkedData(nullptr);
    SetPackageData(nullptr);
}

void ProceduralMaterialData::SetLinkedData(SubstanceLinkedData* linked)
{
    if (linked == linkedData)
        return;
    // The new data is retained before the old is released, so it cannot go away if the old was
    // what kept it alive.
    if (linked != nullptr)
        linked->Retain();
    if (linkedData != nullptr)
        linkedData->ReleaseWithLabel(kMemSubstance);
    linkedData = linked;
}

void ProceduralMaterialData::SetPackageData(SubstancePackageData* package)
{
    if (package == packageData)
        return;
    if (package != nullptr)
        package->Retain();
    // Released with the substance label, matching the one used for linked data.
    if (packageData != nullptr)
        packageData->ReleaseWithLabel(kMemSubstance);
    packageData = package;
}
