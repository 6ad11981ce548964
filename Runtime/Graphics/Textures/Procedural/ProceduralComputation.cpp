/*
 * Decides what the kit must recompute for one material and runs it. ComputeMaterial calls
 * ApplyInputs twice around ApplyOutputs: pass 0 sends values and gathers the identifiers of
 * affected outputs, ApplyOutputs turns these into requests, and pass 1 sends hints and clears the
 * input flags. The flag called anything carries through these steps whether there is a reason to
 * compute. Finished pixels do not come back as return values; they arrive in m_Results through the
 * system's output callback.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralCache.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinkedData.h"

#include <cmath>
#include <cstring>

// Computation of one linked record on the worker: the output cache first,
// then the changed inputs and the outputs they alter go to the kit, which
// computes synchronously; fresh outputs are stored in the cache.

namespace
{
// These two inputs are left out of both passes when the material's size and seed are constant.
bool IsSizeOrSeed(const SubstanceInput& input)
{
    return std::strcmp(input.name.c_str(), "$outputsize") == 0 ||
           std::strcmp(input.name.c_str(), "$randomseed") == 0;
}

// Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. NaN and out-of-range values are handled
// first because converting them directly is undefined; the clamp uses double, which holds
// INT32_MAX exactly where float would round it up.
int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    return int32_t(std::clamp(double(value), double(INT32_MIN), double(INT32_MAX)));
}

// Pass 0 must come first: it selects inputs by the changed and must-send flags, which pass 1
// clears.
void ApplyInputs(ProceduralGenerationSystem& system, ProceduralMaterialData& data,
                 ProceduralKit::Handle* handle, bool& anything, int32_t pass, std::set<uint32_t>& altered)
{
    for (SubstanceInput& input : data.inputs)
    {
        if ((data.flags & kProceduralConstSizeAndSeed) != 0 && IsSizeOrSeed(input))
            continue;
        if (pass == 1)
        {
            if ((input.flags & (kSubstanceInputChanged | kSubstanceInputSendAsHint)) != 0)
            {
                if ((input.flags & kSubstanceInputNeverHint) == 0 &&
                    ProceduralKit::PushInputHint(handle, input.internalIndex) != ProceduralKit::kOk)
                    system.ReportError("Failed to apply substance input as hint", data.instanceID, 0);
                anything = true;
                input.flags &= ~kSubstanceInputChanged;
            }
            if ((input.flags & kSubstanceInputMustSend) != 0)
            {
                anything = true;
                input.flags &= ~kSubstanceInputMustSend;
            }
            continue;
        }
        const bool image = input.internalType == kSubstanceImage;
        // Image inputs pass this test without any flag, so the outputs they alter are added on
        // every computation.
        if (!image && (input.flags & (kSubstanceInputChanged | kSubstanceInputMustSend)) == 0)
            continue;
        if (image)
        {
            // Our kit asks for image pixels while computing, through the texture-input request.
        }
        else if (GetSubstanceComponentCount(input.internalType) == 0)
            system.ReportError("Unsupported substance input type", data.instanceID, 0);
        else
        {
            int32_t integers[4];
            const void* value = input.value.scalar;
            if (IsSubstanceIntegerType(input.internalType))
            {
                // All four components are converted whatever the input's count, so the array
                // handed to the kit has no uninitialized element.
                for (int i = 0; i < 4; ++i)
                    integers[i] = TruncateToInt(input.value.scalar[i]);
                value = integers;
            }
            if (ProceduralKit::PushInputValue(handle, input.internalIndex, value) != ProceduralKit::kOk)
                system.ReportError("Failed to apply substance input", data.instanceID, 0);
        }
        altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

void ApplyOutputs(ProceduralGenerationSystem& system, ProceduralMaterialData& data,
                  ProceduralKit::Handle* handle, bool& anything, std::set<uint32_t>& altered,
                  const std::set<uint32_t>& cached)
{
    // An output that has a texture but no data yet is wanted even if no input changed.
    for (const ProceduralOutputDesc& output : data.outputs)
        if (output.textureInstanceID != 0 && !output.hasData)
        {
            altered.insert(output.GetGraphIdentifier());
            anything = true;
        }
    std::map<uint32_t, ProceduralOutputDesc>& requested = system.GetRequestedOutputs();
    // Keyed by the linked identifier because OnKitOutput looks up each finished texture by the
    // identifier the kit passes. Descriptions left from the previous material must go first.
    requested.clear();
    std::vector<uint32_t> collected;
    for (const ProceduralOutputDesc& output : data.outputs)
        if (output.textureInstanceID != 0 && altered.count(output.GetGraphIdentifier()) != 0 &&
            cached.count(output.GetGraphIdentifier()) == 0)
        {
            requested[output.GetLinkedIdentifier()] = output;
            collected.push_back(output.GetLinkedIdentifier());
        }
    // Nothing needs the kit. Clearing the flag here still lets pass 1 raise it again for a changed
    // input.
    if (collected.empty())
    {
        altered.clear();
        anything = false;
        return;
    }
    const int32_t result = ProceduralKit::PushOutputs(handle, collected.data(), uint32_t(collected.size()));
    if (result != ProceduralKit::kOk)
        system.ReportError("Failed to apply substance texture outputs", data.instanceID, uint32_t(result));
}
} // namespace

// The result alone does not mean there are pixels: a broken or unlinked record also answers true,
// and Compute therefore checks that m_Results is not empty.
bool ProceduralGenerationSystem::ComputeMaterial(ProceduralMaterialData& data)
{
    if ((data.flags & kProceduralBroken) != 0 || data.linkedData == nullptr)
        return true;
    std::set<uint32_t> cached;
    if (ProceduralCache::LoadOutputs(data, m_Results, cached))
    {
        for (SubstanceInput& input : data.inputs)
            input.flags &= ~kSubstanceInputMustSend;
        return true;
    }
    ProceduralKit::Handle* handle = data.linkedData->kitHandle;
    // The budget is raised before any value or output is pushed to this handle.
    ActivateMemoryBudget(data.linkedData);
    std::set<uint32_t> altered;
    bool anything = false;
    ApplyInputs(*this, data, handle, anything, 0, altered);
    // A readable material asks for all its outputs, and below it computes even when nothing was
    // marked as changed.
    if ((data.flags & kProceduralReadable) != 0)
        for (const ProceduralOutputDesc& output : data.outputs)
            altered.insert(output.GetGraphIdentifier());
    ApplyOutputs(*this, data, handle, anything, altered, cached);
    ApplyInputs(*this, data, handle, anything, 1, altered);
    if ((data.flags & kProceduralReadable) == 0 && !anything)
    {
        ProceduralKit::Flush(handle);
        return false;
    }
    // A failure is reported but does not end the function; the flush and the store still run with
    // whatever outputs arrived.
    const int32_t result = ProceduralKit::Compute(handle);
    if (result != ProceduralKit::kOk)
        ReportError("Failed to start substance computation", data.instanceID, uint32_t(result));
    ProceduralKit::Flush(handle);
    ProceduralCache::StoreOutputs(data, m_Results, cached);
    return true;
}
