/*
 * Keeps a procedural material's generation record, m_Data, in step with its package, textures and
 * inputs, and queues work on SubstanceGenerationSystem when they change. Loading runs AfterLoad,
 * which binds the references through BindOutputs before anything is queued. Later edits go through
 * SetInputValue and then RebuildTextures, which queues a generation or first swaps in new
 * textures. CopyDataForGeneration hands out a copy of the record and ApplyData merges a finished
 * one back. The broken flag in m_Data blocks queueing, and entry i of m_Data.outputs describes
 * entry i of m_Textures.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceGenerationSystem.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kAfterLoadCreated = 4;

// Exact, case-sensitive match on the two inputs that kProceduralConstSizeAndSeed covers; setting
// either one makes SetInputValue drop that flag and relink.
bool IsSizeOrSeed(const String& name)
{
    return std::strcmp(name.c_str(), "$outputsize") == 0 || std::strcmp(name.c_str(), "$randomseed") == 0;
}

// For these behaviours a changed input also sets kProceduralCacheInvalid.
bool UsesCache(int32_t behavior)
{
    return behavior == ProceduralMaterial::kLoadCached ||
           behavior == ProceduralMaterial::kLoadCachedOnRequest;
}

// AfterLoad queues nothing for these behaviours. kLoadCachedOnRequest belongs to this group and to
// UsesCache.
bool GeneratesOnlyOnRequest(int32_t behavior)
{
    return behavior == ProceduralMaterial::kLoadNothing ||
           behavior == ProceduralMaterial::kLoadCachedOnRequest;
}

// A component rounded as integer inputs store it: 0.5 added, truncated toward
// zero. NaN stores 0 rather than an undefined conversion.
float RoundForInteger(float value)
{
    if (std::isnan(value))
        return 0.0f;
    // Works in double because adding 0.5 in float can round up: 8388609 would become 8388610.
    // Examples: 2.6 gives 3.1 and stores 3, -2.6 gives -2.1 and stores -2.
    const double rounded = std::trunc(double(value) + 0.5);
    // Clamping before narrowing turns an infinity into a finite value.
    return float(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}

float ClampComponent(float value, const SubstanceInput& input, bool integer)
{
    // Fractional bounds are cut to whole numbers first: with a maximum of 9.9 the bound is 9, so
    // 9.6 rounds to 10 and is stored as 9.
    if (integer)
        return std::clamp(RoundForInteger(value), RoundForInteger(std::trunc(input.minimum)),
                          RoundForInteger(std::trunc(input.maximum)));
    // Comparisons with NaN are false, so it would pass through both bounds below unchanged.
    if (std::isnan(value))
        return 0.0f;
    // When the bounds are crossed the maximum wins: minimum 5 and maximum 2 give 2.
    return std::min(std::max(value, input.minimum), input.maximum);
}
} // namespace

ProceduralMaterial::ProceduralMaterial(int32_t label, CreationMode mode) : Orvel::Material(label, mode)
{
}

ProceduralMaterial::~ProceduralMaterial() = default;

// Unlink must notify the generation system before this runs, because it decides by linkedData
// whether there is a handle to leave.
void ProceduralMaterial::ReleaseData()
{
    m_Data.SetLinkedData(nullptr);
    m_Data.SetPackageData(nullptr);
}

void ProceduralMaterial::PrepareForDestroy()
{
    Orvel::Material::PrepareForDestroy();
    Unlink();
}

// A new material has no textures yet, so the AfterLoad call here marks it broken and queues
// nothing. The caller fills it in and binds again, as Clone does.
ProceduralMaterial* ProceduralMaterial::CreateProceduralMaterialObject(int32_t mode)
{
    auto* material =
        static_cast<ProceduralMaterial*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AfterLoad(mode);
    return material;
}

ProceduralMaterial* ProceduralMaterial::Clone(const ProceduralMaterial& source)
{
    ProceduralMaterial* clone = CreateProceduralMaterialObject(kAfterLoadCreated);
    if (clone == nullptr)
        return nullptr;
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_Data.prototypeName = source.m_Data.prototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Data.inputs = source.m_Data.inputs;
    // BindOutputs fetches this again when the package resolves. For a baked material whose package
    // does not resolve, the pointer set here is the one that stays.
    clone->m_Data.SetPackageData(source.m_Data.packageData);
    clone->m_Data.loadingBehavior = source.m_Data.loadingBehavior;
    // Assigning the whole word also removes the broken mark left by creation without textures.
    // BindOutputs below sets it again if a reference is missing, and a mark on the source carries
    // over.
    clone->m_Data.flags = (source.m_Data.flags & ~kProceduralConstSizeAndSeed) | kProceduralSharedLink |
                          kProceduralRecreateTextures;
    clone->BindOutputs();
    return clone;
}

bool ProceduralMaterial::InPlayModeWithBakedData() const
{
    return m_Data.loadingBehavior == kLoadBaked && IsPlayModeActive();
}

// The order matters: BindOutputs fills the outputs that ResolveAlphaSourceUIDs searches, and it
// sets the broken flag tested before queueing. Registration for animation happens whatever the
// loading behaviour or broken state.
void ProceduralMaterial::AfterLoad(int32_t mode)
{
    Orvel::Material::AfterLoad(mode);
    m_Data.instanceID = GetInstanceID();
    BindOutputs();
    ResolveAlphaSourceUIDs();
    SubstanceGenerationSystem* system = GetSubstanceGenerationSystem();
    if (!GeneratesOnlyOnRequest(m_Data.loadingBehavior) && !IsBroken())
    {
        // Set to one rather than incremented, so loading restarts the count; RebuildTextures adds
        // to it.
        if (!InPlayModeWithBakedData())
            m_PendingGenerations = 1;
        if (system != nullptr)
            system->QueueGeneration(*this, false);
    }
    if (system != nullptr)
        system->RegisterAnimated(*this);
}

void ProceduralMaterial::TakePackageData()
{
    SubstanceArchive* package = m_SubstancePackage.Dereference();
    m_Data.SetPackageData(package != nullptr ? package->GetSharedData() : nullptr);
}

// Rebuilds the parts of m_Data that mirror other objects. The two early returns leave the existing
// outputs as they were. This method only ever sets the broken flag, so a later successful bind
// does not remove it.
void ProceduralMaterial::BindOutputs()
{
    if (m_Textures.empty())
    {
        MarkBroken();
        return;
    }
    if (m_SubstancePackage.Dereference() == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // Only baked materials may go on without a package; for the others there is no graph to
        // generate from.
        if (m_Data.loadingBehavior != kLoadBaked)
        {
            MarkBroken();
            return;
        }
    }
    else
        TakePackageData();

    // Counts image inputs alone, so inputImages is packed: for inputs float, image, float, image
    // the slots used are 0 and 1, not 1 and 3. The array grows here but does not shrink.
    size_t imageOrdinal = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (input.internalType != kSubstanceImage)
            continue;
        // Clears an unresolvable reference first, so the ID recorded below is that of an empty
        // reference and not a stale one.
        if (input.value.texture.Dereference() == nullptr)
            input.value.texture = PPtr<Texture2D>();
        if (m_Data.inputImages.size() <= imageOrdinal)
            m_Data.inputImages.resize(imageOrdinal + 1);
        m_Data.inputImages[imageOrdinal].textureInstanceID = input.value.texture.GetInstanceID();
        ++imageOrdinal;
    }

    m_Data.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Dereference();
        if (texture == nullptr || texture->GetClassID() != ProceduralTexture::kClassID)
        {
            // The slot is emptied rather than erased, which keeps later textures and outputs at
            // matching indices. The remaining textures are still bound.
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_Data.outputs[i] = ProceduralOutputDesc();
            MarkBroken();
            continue;
        }
        ProceduralOutputDesc& output = m_Data.outputs[i];
        // The whole descriptor is copied first because the next two assignments replace its data
        // and usage fields with the texture's current state.
        output = texture->GetOutput();
        output.hasData = texture->HasPixels();
        output.usage = texture->GetUsageMode();
        // An existing owner is kept, so a clone that binds shared textures does not take them from
        // the source material.
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

void ProceduralMaterial::MarkAllInputsMustSend()
{
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kSubstanceInputMustSend;
}

// Replaces each texture with a new one owned by this material, then rebinds, since the outputs in
// m_Data still describe the old textures. The flag is cleared before the baked check, so in that
// case the request is dropped rather than left waiting.
void ProceduralMaterial::RecreateTextures()
{
    m_Data.flags &= ~kProceduralRecreateTextures;
    if (InPlayModeWithBakedData())
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* fresh = ProceduralTexture::CreateFromOutput(entry.Dereference(), this);
        // A failed creation leaves ID 0, which BindOutputs then treats as a missing texture and
        // marks the material broken.
        entry = PPtr<ProceduralTexture>(fresh != nullptr ? fresh->GetInstanceID() : 0);
    }
    MarkAllInputsMustSend();
    BindOutputs();
    if (GeneratesOnlyOnRequest(m_Data.loadingBehavior))
        m_Data.flags |= kProceduralGenerateRequested;
    if (SubstanceGenerationSystem* system = GetSubstanceGenerationSystem(); system != nullptr && !IsBroken())
        system->QueueLink(*this);
}

void ProceduralMaterial::RebuildTextures()
{
    // Counted before the branch below, because the recreation path returns early and has to be
    // counted too.
    if (!InPlayModeWithBakedData())
        m_PendingGenerations += 1;
    if ((m_Data.flags & kProceduralRecreateTextures) != 0)
    {
        RecreateTextures();
        return;
    }
    if (InPlayModeWithBakedData())
        return;
    if (SubstanceGenerationSystem* system = GetSubstanceGenerationSystem(); system != nullptr && !IsBroken())
        system->QueueGeneration(*this, false);
}

// The result tells whether the name exists, not whether a value was stored: a broken material
// returns true and keeps its old value. The first input with the name wins.
bool ProceduralMaterial::SetInputValueByName(const char* name, const float* scalars, int32_t textureID)
{
    for (SubstanceInput& input : m_Data.inputs)
    {
        if (std::strcmp(input.name.c_str(), name) != 0)
            continue;
        if (!IsBroken())
            SetInputValue(input, scalars, textureID);
        return true;
    }
    return false;
}

// Normalises the value, stores it, and flags the input only if it counts as changed. scalars must
// hold as many floats as the input type has components; textureID is used for texture inputs
// alone. Nothing is generated here except the relink for size and seed, so callers follow with
// RebuildTextures.
void ProceduralMaterial::SetInputValue(SubstanceInput& input, const float* scalars, int32_t textureID)
{
    const int32_t count = GetSubstanceComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < count; ++i)
    {
        if ((input.flags & kSubstanceInputClamp) != 0)
            values[i] = ClampComponent(scalars[i], input, integer);
        else
            values[i] = integer ? RoundForInteger(scalars[i]) : scalars[i];
    }
    // A value outside the enumeration falls back to its first item: with items 1, 2 and 4, a value
    // of 3 stores 1. This runs after clamping and rounding, so it has the last word.
    if (input.type == SubstanceInput::kTypeEnumeration && !input.enumValues.empty() && count > 0)
    {
        bool known = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            known = known || float(item.value) == values[0];
        if (!known)
            values[0] = float(input.enumValues.front().value);
    }

    // Scalars are compared bit by bit, so storing the same value again sets no flags, while 0.0
    // and -0.0 count as different.
    bool changed = false;
    if (input.type == SubstanceInput::kTypeTexture)
    {
        if (input.value.texture.GetInstanceID() != textureID)
            input.value.texture = PPtr<Texture2D>(textureID);
        // Assigning the same texture again still counts as a change, so the input is flagged even
        // if only the texture's content differs.
        changed = true;
    }
    else if (count > 0 && std::memcmp(values, input.value.scalar, sizeof(float) * size_t(count)) != 0)
    {
        std::memcpy(input.value.scalar, values, sizeof(float) * size_t(count));
        changed = true;
    }
    if (changed)
    {
        input.flags |= kSubstanceInputChanged;
        if (UsesCache(m_Data.loadingBehavior))
            m_Data.flags |= kProceduralCacheInvalid;
    }

    // Applies even when the value stayed the same, and only once, since the flag is dropped.
    // Unlink clears the package data, so TakePackageData has to restore it before the new link is
    // queued.
    if ((m_Data.flags & kProceduralConstSizeAndSeed) != 0 && IsSizeOrSeed(input.name))
    {
        m_Data.flags &= ~kProceduralConstSizeAndSeed;
        Unlink();
        TakePackageData();
        if (SubstanceGenerationSystem* system = GetSubstanceGenerationSystem();
            system != nullptr && !GeneratesOnlyOnRequest(m_Data.loadingBehavior) && !IsBroken())
            system->QueueLink(*this);
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds: at 42, an update at time 1.0 allows the next one after 1.042. A
    // time that runs backwards updates at once. The negated form makes a NaN time return, as both
    // comparisons are then false.
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    // Four elements, because SetInputValue reads one float per component of whatever type the
    // input has.
    const float scalars[4] = {time, 0.0f, 0.0f, 0.0f};
    SetInputValueByName("$time", scalars, 0);
    RebuildTextures();
}

// The system is told first, while linkedData is still set. Afterwards the package data is gone
// too, so a caller that wants to link again must fetch it through TakePackageData or BindOutputs.
// Inputs are marked because the next link has received none of them.
void ProceduralMaterial::Unlink()
{
    if (m_Data.linkedData != nullptr)
        if (SubstanceGenerationSystem* system = GetSubstanceGenerationSystem())
            system->RemoveMaterialFromLinkedHandle(*this);
    ReleaseData();
    MarkAllInputsMustSend();
}

// Fills the upper 32 bits of alphaSourceUID with the graph identifier of the first output whose
// type equals alphaSource, keeping the lower half. With identifier 7 and lower half 5 the result
// is 0x0000000700000005. Entries whose upper half is already set are skipped, and one without a
// match stays unchanged.
void ProceduralMaterial::ResolveAlphaSourceUIDs()
{
    for (ProceduralOutputDesc& output : m_Data.outputs)
    {
        if (output.alphaSource == 0 || (output.alphaSourceUID >> 32) != 0)
            continue;
        for (const ProceduralOutputDesc& other : m_Data.outputs)
        {
            if (other.type != output.alphaSource)
                continue;
            output.alphaSourceUID =
                (uint64_t(other.GetGraphIdentifier()) << 32) | uint32_t(output.alphaSourceUID);
            break;
        }
    }
}

// The caller owns the returned record. Here hasData means that the texture resolves, whereas
// BindOutputs sets it from HasPixels. The index test covers a record with more outputs than there
// are textures.
ProceduralMaterialData* ProceduralMaterial::CopyDataForGeneration() const
{
    auto* data = new ProceduralMaterialData(m_Data);
    for (size_t i = 0; i < data->outputs.size(); ++i)
        data->outputs[i].hasData = i < m_Textures.size() && m_Textures[i].Dereference() != nullptr;
    return data;
}

// Replaces the whole record, flags and loading behaviour included, then puts back the input values
// held before the call. An input set to 3 while a generation ran with 2 therefore stays 3.
void ProceduralMaterial::ApplyData(const ProceduralMaterialData& data)
{
    std::vector<SubstanceInput> current = m_Data.inputs;
    m_Data = data;
    // Matched by name, so the two lists may differ in order or length. An input without a
    // counterpart keeps the record's value.
    for (SubstanceInput& input : m_Data.inputs)
        for (const SubstanceInput& kept : current)
            if (std::strcmp(kept.name.c_str(), input.name.c_str()) == 0)
            {
                std::memcpy(input.value.scalar, kept.value.scalar, sizeof(input.value.scalar));
                input.value.texture = kept.value.texture;
                break;
            }
    for (size_t i = 0; i < m_Data.outputs.size() && i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Dereference();
        if (texture == nullptr || texture->GetClassID() != ProceduralTexture::kClassID)
            continue;
        ProceduralOutputDesc& own = texture->GetOutput();
        // Upload state and texture flags belong to the live texture, so they are saved around the
        // assignment that would overwrite them with the record's.
        const int32_t uploadState = own.uploadState;
        const uint32_t textureFlags = own.textureFlags;
        own = m_Data.outputs[i];
        own.uploadState = uploadState;
        own.textureFlags = textureFlags;
        own.textureInstanceID = texture->GetInstanceID();
        own.hasData = true;
        m_Data.outputs[i].hasData = true;
    }
}

// Waits before touching the materials, so that no processing is under way while their textures and
// flags change, and again at the end, so that the queued work is done on return.
void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, materials, true);
    if (materials.empty())
        return;
    SubstanceGenerationSystem* system = GetSubstanceGenerationSystem();
    if (system != nullptr)
        system->WaitForAllProcessing();
    for (Object* object : materials)
    {
        auto* material = static_cast<ProceduralMaterial*>(object);
        // With unload set, one texture in any other upload state stops regeneration for its whole
        // material, though its other textures are still forgotten. Without unload the states are
        // not looked at.
        bool reload = true;
        for (PPtr<ProceduralTexture>& entry : material->m_Textures)
        {
            ProceduralTexture* texture = entry.Dereference();
            if (texture == nullptr || !unload)
                continue;
            const int32_t state = texture->GetOutput().uploadState;
            if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
                texture->ForgetUpload();
            else
                reload = false;
        }
        material->m_Data.flags |= kProceduralReloaded;
        if (!load || !reload)
            continue;
        // Baked materials upload what their textures already hold and queue no generation.
        if (material->m_Data.loadingBehavior == kLoadBaked)
        {
            for (PPtr<ProceduralTexture>& entry : material->m_Textures)
                if (ProceduralTexture* texture = entry.Dereference())
                    texture->UploadToGfxDevice();
            continue;
        }
        material->MarkAllInputsMustSend();
        material->RebuildTextures();
    }
    if (system != nullptr)
        system->WaitForAllProcessing();
}

// Field order is the storage layout, so reads and writes share one sequence. An empty prototype
// name is replaced by the object's name before writing, but only after the stored name has been
// read.
template <typename TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Orvel::Material::Transfer(transfer);
    if constexpr (!kIsReadPass<TransferFunction>)
        if (m_Data.prototypeName.empty())
            m_Data.prototypeName = String(GetName());
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // Data up to version 2 has one size for both dimensions: a stored 10 sets width and height
        // to 10. If the field is absent, both keep their current values.
        if (transfer.IsStoredVersionAtMost(2))
        {
            int32_t maximumSize = 0;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.DidReadLastField())
                m_Width = m_Height = maximumSize;
        }
        else
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps", kAlignBytesFlag);
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Data.flags, "m_Flags");
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // Bit 0 of stored flags stands for the default loading behaviour of data without one.
        m_Data.loadingBehavior =
            (m_Data.flags & kProceduralDefaultBehaviourStored) != 0 ? kLoadGenerate : kLoadNothing;
        // The default-behaviour bit is removed only after the line above has used it.
        m_Data.flags &= ~(kProceduralDefaultBehaviourStored | kProceduralCacheInvalid);
    }
    else
        m_Data.flags &= ~kProceduralCacheInvalid;
    // Must follow the default derived from the flags: a stored behaviour replaces it, and data
    // without the field keeps it.
    transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Data.inputs, "m_Inputs");
    transfer.Transfer(m_Data.prototypeName, "m_PrototypeName", kAlignBytesFlag);
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    StoredHash128 hash{m_Data.hash};
    transfer.Transfer(hash, "m_Hash");
    m_Data.hash = hash.hash;
    if constexpr (kIsReadPass<TransferFunction>)
        if (m_Data.prototypeName.empty())
            m_Data.prototypeName = String(GetName());
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

SubstanceArchive::SubstanceArchive(int32_t label, CreationMode mode) : NamedObject(label, mode)
{
}

// Gives up the archive's own reference, under the memory label the block was allocated with.
SubstanceArchive::~SubstanceArchive()
{
    if (m_Shared != nullptr)
        m_Shared->ReleaseWithLabel(kMemSubstance);
}

// The block gets its own copy of the bytes, so the archive's m_PackageData stays available for
// writing. Later calls return the same block until SetPackageBytes drops it.
SubstancePackageData* SubstanceArchive::GetSharedData()
{
    if (m_Shared == nullptr)
    {
        m_Shared = new (AllocateMemory(sizeof(SubstancePackageData), alignof(SubstancePackageData),
                                       kMemSubstance, 0, __FILE__, __LINE__)) SubstancePackageData();
        m_Shared->bytes = m_PackageData;
    }
    return m_Shared;
}

// The old block is released, not edited in place. The next GetSharedData builds one from the new
// bytes, and a bound material picks it up at its next TakePackageData.
void SubstanceArchive::SetPackageBytes(std::vector<uint8_t> bytes)
{
    m_PackageData = std::move(bytes);
    if (m_Shared != nullptr)
        m_Shared->ReleaseWithLabel(kMemSubstance);
    m_Shared = nullptr;
}

template <typename TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData", kAlignBytesFlag);
    // Going through the setter drops a block built from earlier bytes. The vector is moved into
    // the parameter and back, so the member ends up with the bytes just read.
    if constexpr (kIsReadPass<TransferFunction>)
        SetPackageBytes(std::move(m_PackageData));
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void RegisterClass_SubstanceArchive()
{
    // Registers the parent class first if it is not there yet, so this works whichever of the two
    // registrations runs first.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(SubstanceArchive::kClassID, NamedObject::kClassID, "SubstanceArchive",
                          sizeof(SubstanceArchive), &ProduceObject<SubstanceArchive>, false);
}

void RegisterClass_ProceduralMaterial()
{
    // The same parent check as for the archive, here for the material class.
    if (Object::ClassIDToClassInfo(Orvel::Material::kClassID) == nullptr)
        RegisterClass_Material();
    Object::RegisterClass(ProceduralMaterial::kClassID, Orvel::Material::kClassID, "ProceduralMaterial",
                          sizeof(ProceduralMaterial), &ProduceObject<ProceduralMaterial>, false);
}
