/*
 * Turns the records collected in m_Processing into usable kit handles on the worker, then tells
 * the main thread what became of each. LinkPending runs PackOne on every record first and posts
 * the resulting commands afterwards in one hold of the main queue. PackOne returns nothing: its
 * outcome is the kProceduralBroken flag in the record, which both its own later stages and
 * LinkPending test. While the kit's linker works, it calls back into OnLinkerUIDChanged, so
 * identifiers in the record can change between one step and the next.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinkedData.h"

#include <cstring>

// Linking: each waiting record's graph is selected from its package, its
// outputs re-described (alpha from another output where asked), the size and
// seed baked in when the material asks, and the linked bytes instantiated as
// a kit handle shared by the record and its material. Worker thread.

namespace
{
void LinkError(const char* message, int32_t instanceID)
{
    LogString(message, 0, "", __LINE__, kLogModeError, instanceID, 0, nullptr);
}

bool IsSizeOrSeed(const SubstanceInput& input)
{
    return std::strcmp(input.name.c_str(), "$outputsize") == 0 ||
           std::strcmp(input.name.c_str(), "$randomseed") == 0;
}

// The kit's renumbering of outputs reaches the record being linked.
void OnLinkerUIDChanged(void* user, int32_t kind, uint32_t before, uint32_t after)
{
    // The user pointer is the record PackOne registered with SetUIDCallback.
    auto* data = static_cast<ProceduralMaterialData*>(user);
    if (kind == 0)
    {
        // Only the low 32 bits, the linked identifier, are replaced; the graph identifier in the
        // high half stays, so the output can still be found by its original number. All outputs
        // carrying the old number are updated, while the input branch stops at its first match.
        for (ProceduralOutputDesc& output : data->outputs)
            if (output.GetLinkedIdentifier() == before)
                output.substanceTextureUID = (output.substanceTextureUID & ~uint64_t(0xFFFFFFFFu)) | after;
    }
    else if (kind == 1)
        for (SubstanceInput& input : data->inputs)
            if (input.internalIdentifier == before)
            {
                input.linkedIdentifier = after;
                break;
            }
}

// Both PVRTC 4-bit formats share one kit format. The 0xFF result is a filler that callers must
// ignore when supported comes back false.
uint8_t KitPixelFormat(int32_t textureFormat, bool& supported)
{
    supported = true;
    if (textureFormat == kTexFormatRGBA32)
        return ProceduralKit::kPixelRGBA8;
    if (textureFormat == kTexFormatPVRTC_RGBA4 || textureFormat == kTexFormatPVRTC_RGB4)
        return ProceduralKit::kPixelPVRTC4;
    supported = false;
    return 0xFF;
}

// Alpha shuffles, then every output's format; the first kit error is returned.
int32_t ShuffleOutputs(ProceduralKit::Linker* linker, ProceduralMaterialData& data)
{
    for (ProceduralOutputDesc& output : data.outputs)
    {
        // Saved before the shuffle, because the kit may renumber this output through the callback
        // during the call.
        output.preShuffleIdentifier = output.GetLinkedIdentifier();
        const uint32_t alphaLinked = uint32_t(output.alphaSourceUID);
        // A zero in either field means the output keeps its own alpha, so no shuffle is requested.
        if (output.alphaSource != 0 && alphaLinked != 0)
        {
            const int32_t result =
                ProceduralKit::ShuffleOutput(linker, output.preShuffleIdentifier, alphaLinked,
                                             output.alphaSourceIsGrayscale, output.alphaSourceIsInverted);
            if (result != ProceduralKit::kOk)
                return result;
            // A change of an input feeding the alpha regenerates this output too.
            const uint32_t alphaGraph = uint32_t(output.alphaSourceUID >> 32);
            // These sets hold graph identifiers, hence the high half of the alpha UID. If an input
            // alters output 5 and output 9 takes its alpha from 5, the input's set grows from {5}
            // to {5, 9}.
            for (SubstanceInput& input : data.inputs)
                if (input.alteredTexturesUID.count(alphaGraph) != 0)
                    input.alteredTexturesUID.insert(output.GetGraphIdentifier());
        }
    }
    return ProceduralKit::kOk;
}
} // namespace

void ProceduralGenerationSystem::LinkPending()
{
    if (m_Processing.empty())
        return;
    int32_t lastGenerating = 0;
    std::vector<ProceduralMaterialData*> list;
    // Swapping empties the member at once, so a record is linked once per request.
    list.swap(m_Processing);
    for (ProceduralMaterialData* data : list)
        PackOne(*data);
    // Acquired only after all packing is done, so the main queue is not held during the slow kit
    // work.
    AcquireMainQueue();
    for (ProceduralMaterialData* data : list)
    {
        const int32_t behavior = data->loadingBehavior;
        const bool onRequestOnly = behavior == ProceduralMaterial::kLoadNothing ||
                                   behavior == ProceduralMaterial::kLoadCachedOnRequest;
        SubstanceCommand command;
        command.payload[0] = reinterpret_cast<uintptr_t>(data);
        // Code 11 goes out for records that are broken, baked, or load on request in play mode
        // with no generation requested. Outside play mode the same on-request record gets code 9,
        // but does not count towards the generate command below.
        if ((data->flags & kProceduralBroken) != 0 || behavior == ProceduralMaterial::kLoadBaked ||
            ((data->flags & kProceduralGenerateRequested) == 0 && IsPlayModeActive() && onRequestOnly))
            command.code = 11;
        else
        {
            command.code = 9;
            if (!onRequestOnly)
                lastGenerating = data->instanceID;
        }
        PostToMain(command, false);
    }
    // A single code 7 follows all the per-record commands and names the last record that should
    // generate; zero means there was none. The cast through uint32_t keeps a negative ID in the
    // low 32 bits: -2 travels as 0xFFFFFFFE.
    if (lastGenerating != 0)
    {
        SubstanceCommand generate;
        generate.code = 7;
        generate.payload[0] = uint32_t(lastGenerating);
        PostToMain(generate, false);
    }
    ReleaseMainQueue();
}

void ProceduralGenerationSystem::PackOne(ProceduralMaterialData& data)
{
    if ((data.flags & kProceduralBroken) != 0 || data.loadingBehavior == ProceduralMaterial::kLoadBaked)
        return;
    // Logs and marks the record but does not leave PackOne; each caller must return, break or test
    // the flag itself.
    const auto fail = [&data](const std::string& message)
    {
        LinkError(message.c_str(), data.instanceID);
        data.flags |= kProceduralBroken;
    };
    // Linked identifiers restart from the graph identifiers, discarding any renumbering from an
    // earlier link. With 7 in the high half and 12 in the low half, the low half becomes 7 again,
    // which is the number the fresh linker knows.
    for (ProceduralOutputDesc& output : data.outputs)
        output.substanceTextureUID =
            (output.substanceTextureUID & ~uint64_t(0xFFFFFFFFu)) | output.GetGraphIdentifier();
    for (SubstanceInput& input : data.inputs)
        input.linkedIdentifier = input.internalIdentifier;
    for (ProceduralOutputDesc& output : data.outputs)
        output.alphaSourceUID =
            (output.alphaSourceUID & ~uint64_t(0xFFFFFFFFu)) | (output.alphaSourceUID >> 32);

    ProceduralKit::Linker* linker = nullptr;
    if (ProceduralKit::CreateLinker(ProceduralKit::kLinkerVersion, ProceduralKit::kLinkerTarget, &linker) !=
            ProceduralKit::kOk ||
        ProceduralKit::SetUIDCallback(linker, &OnLinkerUIDChanged, &data) != ProceduralKit::kOk)
    {
        fail("Failed to initialize substance linker");
        ProceduralKit::DestroyLinker(linker);
        return;
    }
    // A record without package data takes the same failure path as a package the kit rejects.
    const std::vector<uint8_t>* assembly = data.packageData != nullptr ? &data.packageData->bytes : nullptr;
    std::vector<uint8_t> linkedBytes;
    int32_t result = ProceduralKit::kErrorBadPackage;
    if (assembly == nullptr ||
        ProceduralKit::PushAssembly(linker, assembly->data(), assembly->size()) != ProceduralKit::kOk)
        fail("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
    else if (ProceduralKit::SelectGraph(linker, data.prototypeName.c_str()) != ProceduralKit::kOk)
        fail(Format("Failed to pack substance (Substance_Linker_Select_Select, %d)",
                    int32_t(ProceduralKit::kErrorNotFound)));
    else if ((result = ShuffleOutputs(linker, data)) != ProceduralKit::kOk)
        fail(Format("Failed to pack substance (ShuffleOutputs, %d)", result));
    else
    {
        if ((data.flags & kProceduralConstSizeAndSeed) != 0)
            for (const SubstanceInput& input : data.inputs)
                if (IsSizeOrSeed(input))
                {
                    // Fractions are cut towards zero and NaN becomes 0: 3.7 gives 3 and -1.5 gives
                    // -1.
                    float truncated[4];
                    for (int i = 0; i < 4; ++i)
                        truncated[i] =
                            std::isnan(input.value.scalar[i]) ? 0.0f : std::trunc(input.value.scalar[i]);
                    if (ProceduralKit::SetConstant(linker, input.linkedIdentifier, truncated) !=
                        ProceduralKit::kOk)
                        break;
                }
        if (ProceduralKit::Link(linker, linkedBytes) != ProceduralKit::kOk)
            fail("Failed to pack substances (substanceLinkerHandleLink)");
    }
    // Every branch above ends here, so the linker is destroyed once whether linking worked or not;
    // the flag then tells which.
    ProceduralKit::DestroyLinker(linker);
    if ((data.flags & kProceduralBroken) != 0)
        return;

    SubstanceLinkedData* linked = SubstanceLinkedData::Create();
    if (linked == nullptr)
    {
        fail("Could not allocate memory for Substance data (PackSubstances)");
        return;
    }
    // Moved in before the handle is created, so the kit is given the buffer that linked owns and
    // not the local vector.
    linked->linkedBytes = std::move(linkedBytes);
    if (ProceduralKit::CreateHandle(m_KitContext, linked->linkedBytes.data(), linked->linkedBytes.size(),
                                    linked, &linked->kitHandle) != ProceduralKit::kOk)
    {
        fail("Failed to pack substances (substanceHandleInit)");
        linked->ReleaseWithLabel(kMemSubstance);
        return;
    }
    // Finds each input's position in the linked graph. Identifier 0 is not unique enough, so there
    // the name must match as well.
    for (SubstanceInput& input : data.inputs)
    {
        int32_t index = -1;
        ProceduralKit::InputDesc desc{};
        for (uint32_t i = 0; ProceduralKit::GetInputDesc(linked->kitHandle, i, desc) == ProceduralKit::kOk;
             ++i)
            if (desc.uid == input.linkedIdentifier &&
                (input.linkedIdentifier != 0 || std::strcmp(desc.name, input.name.c_str()) == 0))
            {
                index = int32_t(i);
                break;
            }
        // A missing input stores 0xFFFFFFFF. That is accepted only for size and seed when they
        // were baked in as constants; any other missing input breaks the record, and the loop goes
        // on so that each one is logged.
        input.internalIndex = uint32_t(index);
        if (index < 0 && !((data.flags & kProceduralConstSizeAndSeed) != 0 && IsSizeOrSeed(input)))
            fail("Failed to pack substances (SubstanceInputDesc)");
    }
    bool supported = true;
    for (const ProceduralOutputDesc& output : data.outputs)
    {
        const uint8_t format = KitPixelFormat(output.textureFormat, supported);
        // An unsupported format never reaches the kit but reports through the same error path. The
        // clamp keeps the mip count within a byte: 300 becomes 255, where a bare cast would wrap
        // to 44.
        const int32_t setResult =
            supported ? ProceduralKit::SetOutputFormat(linked->kitHandle, output.GetLinkedIdentifier(),
                                                       format, uint8_t(std::clamp(output.mipmaps, 0, 255)))
                      : int32_t(ProceduralKit::kErrorUnsupportedFormat);
        if (setResult != ProceduralKit::kOk)
        {
            fail(Format("Failed to pack substance (ShuffleOutputs, %d)", setResult));
            break;
        }
    }
    if ((data.flags & kProceduralBroken) == 0)
    {
        // The use is counted before the record receives the graph, and the flag notes that this
        // record holds that count.
        linked->inFlight.fetch_add(1);
        data.flags |= kProceduralHoldsLinkedUse;
        data.SetLinkedData(linked);
        std::lock_guard<std::mutex> lock(m_HandleMaterialsMutex);
        m_HandleMaterials[linked->kitHandle].insert(data.instanceID);
    }
    // Drops the reference obtained from Create, on success and failure alike. It must come after
    // SetLinkedData, which hands the graph to the record.
    linked->ReleaseWithLabel(kMemSubstance);
}
