/*
 * Turns a pass's render settings, which are literals or references to shader properties, into
 * device state objects and binds them when the pass is applied. The settings are evaluated against
 * the draw's and the global properties, clamped to the ranges the scanner's keywords use, and the
 * resulting objects are cached under a key. CollectStateProperties has to run once the settings
 * are known, because it decides whether that key comes from the caller or is computed at each
 * application. The state also holds references to the pass's programs and remembers unusable ones,
 * which makes the support check fail.
 */
#include "Runtime/Shaders/Vesperine/ShaderState.h"

#include "Runtime/Core/Utilities/MurmurHash2.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderParameterLookup.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vesperine
{
namespace
{
constexpr uint32_t kHashSeed = 0x9747B28C;

// Truncates toward zero; NaN reads 0 and values beyond the int range
// saturate, so a damaged property value cannot make the conversion undefined.
int32_t ToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483520 is the largest float below 2^31, so anything from there up gives the highest int.
    // Comparing with 2147483647 would not work as written, since as a float it rounds up to
    // 2147483648.
    if (value >= 2147483520.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return int32_t(value);
}

// Clamps as an integer before narrowing: 300 with a limit of 8 gives 8, where a bare cast would
// wrap to 44. highest must not exceed 255.
uint8_t ToClampedByte(float value, int32_t highest)
{
    return uint8_t(std::clamp(ToInt(value), 0, highest));
}

// These limits match the highest keyword values of the scanner, such as 35 for the last blend
// operation; a longer keyword list needs its limit raised too, or the new values are clamped to an
// older one.
constexpr int32_t kHighestBlendFactor = 10;
constexpr int32_t kHighestBlendOp = 35;
constexpr int32_t kHighestColorMask = 15;
constexpr int32_t kHighestCompare = 8;
constexpr int32_t kHighestCull = 2;
constexpr int32_t kHighestStencilOp = 7;

// Only the factors that IsStateSupported asks about; the numbers are those of the scanner's blend
// factor keywords.
enum BlendFactor : uint8_t
{
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendOneMinusSrcColor = 6,
};

bool IsBuiltinOrNone(int32_t property)
{
    return property == -1 || uint32_t(property) > FastPropertyName::kBuiltinIndexMask;
}

// Whether the device can do blend operation op.
bool SupportsBlendOp(const GraphicsCaps& caps, int32_t op)
{
    // The bounds follow the order of the scanner's operation list: 0 is Add, 1 and 2 the
    // subtractions, 3 and 4 Min and Max, 5 to 20 the logical ones, and the rest advanced.
    // IsAdvancedBlendOp repeats the last bound.
    if (op == 0)
        return true;
    if (op <= 2)
        return caps.hasBlendSub;
    if (op <= 4)
        return caps.hasBlendMinMax;
    if (op <= 20)
        return caps.hasBlendLogicOps;
    return caps.hasBlendAdvanced;
}

bool IsAdvancedBlendOp(int32_t op)
{
    return op >= 21;
}
} // namespace

// Property -1 marks a literal. Where the value was found is of no interest here, so source only
// serves the call.
float FloatOrProperty::Evaluate(const ShaderPropertySheet* draw, const ShaderPropertySheet* global) const
{
    if (property == -1)
        return value;
    uint64_t source = kValueSourceNotFound;
    return LookupFloatPropertyValue(draw, global, property, source);
}

// Unset means the defaults, compare Always (8) and Keep (0) for the three operations, so writing
// these out as literals equals writing nothing. A property reference always counts as set, even if
// it evaluates to the same numbers.
bool StencilBlock::IsUnset() const
{
    return compare.IsLiteral() && compare.value == 8.0f && pass.IsLiteral() && pass.value == 0.0f &&
           fail.IsLiteral() && fail.value == 0.0f && zFail.IsLiteral() && zFail.value == 0.0f;
}

// Gives back the references that AddProgram took; slots without a program are null.
ShaderState::~ShaderState()
{
    for (Program* program : m_Programs)
        if (program != nullptr)
            program->Release();
}

void ShaderState::EvaluateBlendState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                     GfxBlendState& out) const
{
    out = GfxBlendState();
    out.srcBlend = ToClampedByte(srcBlend.Evaluate(draw, global), kHighestBlendFactor);
    out.dstBlend = ToClampedByte(dstBlend.Evaluate(draw, global), kHighestBlendFactor);
    out.srcBlendAlpha = ToClampedByte(srcBlendAlpha.Evaluate(draw, global), kHighestBlendFactor);
    out.dstBlendAlpha = ToClampedByte(dstBlendAlpha.Evaluate(draw, global), kHighestBlendFactor);
    out.blendOp = ToClampedByte(blendOp.Evaluate(draw, global), kHighestBlendOp);
    out.blendOpAlpha = ToClampedByte(blendOpAlpha.Evaluate(draw, global), kHighestBlendOp);
    out.renderTargetWriteMask = ToClampedByte(colorMask.Evaluate(draw, global), kHighestColorMask);
    out.alphaToMask = alphaToMask.Evaluate(draw, global) != 0.0f ? 1 : 0;
}

void ShaderState::EvaluateDepthState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                     GfxDepthState& out) const
{
    out = GfxDepthState();
    out.depthWrite = zWrite.Evaluate(draw, global) != 0.0f ? 1 : 0;
    out.depthFunc = ToClampedByte(zTest.Evaluate(draw, global), kHighestCompare);
}

// The units are truncated to a whole number, so 1.7 becomes 1, while the slope factor keeps its
// fraction.
void ShaderState::EvaluateRasterState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                      GfxRasterState& out) const
{
    out = GfxRasterState();
    out.cullMode = std::clamp(ToInt(cull.Evaluate(draw, global)), 0, kHighestCull);
    out.depthBias = ToInt(offsetUnits.Evaluate(draw, global));
    out.slopeScaledDepthBias = offsetFactor.Evaluate(draw, global);
}

void ShaderState::EvaluateStencilState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                                       const GfxRasterState& raster, GfxStencilState& out) const
{
    out = GfxStencilState();
    // The masks keep their low eight bits instead of being clamped, so -1 gives 255 and 256 gives
    // 0.
    out.readMask = uint8_t(ToInt(stencilReadMask.Evaluate(draw, global)));
    out.writeMask = uint8_t(ToInt(stencilWriteMask.Evaluate(draw, global)));

    const StencilBlock* front = &stencil[kStencilFront];
    const StencilBlock* back = &stencil[kStencilBack];
    // A general block that is set replaces the block of the face that is drawn, or both when
    // nothing is culled. With cull mode 2 the front takes it and the back keeps its own block;
    // with mode 1 it is the other way round. This is why the raster state has to be evaluated
    // first.
    if (!stencil[kStencilGeneral].IsUnset())
    {
        const int32_t faceCulled = raster.cullMode;
        if (faceCulled != 1)
            front = &stencil[kStencilGeneral];
        if (faceCulled == 0 || faceCulled == 1)
            back = &stencil[kStencilGeneral];
    }
    // An unset block leaves its face at the GfxStencilState defaults; a single set block is enough
    // to enable the stencil for the whole state.
    const auto fill =
        [&](const StencilBlock& block, uint8_t& compare, uint8_t& pass, uint8_t& fail, uint8_t& zFail)
    {
        if (block.IsUnset())
            return;
        out.stencilEnable = 1;
        compare = ToClampedByte(block.compare.Evaluate(draw, global), kHighestCompare);
        pass = ToClampedByte(block.pass.Evaluate(draw, global), kHighestStencilOp);
        fail = ToClampedByte(block.fail.Evaluate(draw, global), kHighestStencilOp);
        zFail = ToClampedByte(block.zFail.Evaluate(draw, global), kHighestStencilOp);
    };
    fill(*front, out.stencilFuncFront, out.stencilPassOpFront, out.stencilFailOpFront,
         out.stencilZFailOpFront);
    fill(*back, out.stencilFuncBack, out.stencilPassOpBack, out.stencilFailOpBack, out.stencilZFailOpBack);
}

// An entry that exists is kept without comparing its values, so a key must stand for one set of
// values. Adding an entry can move the others, so a reference from FindEntry must not be held
// across this call.
void ShaderState::EnsureStateObjects(int32_t key, const ShaderPropertySheet* draw,
                                     const ShaderPropertySheet* global)
{
    for (const StateObjects& entry : m_Entries)
        if (entry.key == key)
            return;
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencilState;
    EvaluateBlendState(draw, global, blend);
    EvaluateDepthState(draw, global, depth);
    EvaluateRasterState(draw, global, raster);
    EvaluateStencilState(draw, global, raster, stencilState);
    GfxDevice& device = GetGfxDevice();
    StateObjects entry;
    entry.key = key;
    entry.blend = device.CreateBlendState(blend);
    entry.depth = device.CreateDepthState(depth);
    entry.raster = device.CreateRasterState(raster);
    entry.stencil = device.CreateStencilState(stencilState);
    m_Entries.push_back(entry);
}

void ShaderState::CollectStateProperties(const ShaderPropertySheet& defaults,
                                         std::vector<int32_t>& shaderProperties)
{
    m_ReferencedProperties.clear();
    m_UndeclaredReference = false;
    // stencilRef is missing on purpose from this list: it is no part of a state object, and
    // ApplyStateObjects evaluates it each time.
    const FloatOrProperty* members[] = {
        &srcBlend,    &dstBlend,    &srcBlendAlpha, &dstBlendAlpha,   &colorMask,
        &alphaToMask, &blendOp,     &blendOpAlpha,  &zWrite,          &zTest,
        &cull,        &offsetUnits, &offsetFactor,  &stencilReadMask, &stencilWriteMask,
    };
    const auto collect = [&](const FloatOrProperty& member)
    {
        if (IsBuiltinOrNone(member.property))
            return;
        const auto at =
            std::lower_bound(m_ReferencedProperties.begin(), m_ReferencedProperties.end(), member.property);
        // Inserting at the lower bound keeps the list sorted and free of duplicates.
        // ComputeStateKey hashes the values in list order, so a stable order is what makes equal
        // values give equal keys.
        if (at == m_ReferencedProperties.end() || *at != member.property)
            m_ReferencedProperties.insert(at, member.property);
        // One property without a default is enough to make ApplyStateObjects work out the key
        // itself on each call instead of using the caller's.
        if (defaults.FindFloat(FastPropertyName{member.property}) < 0)
            m_UndeclaredReference = true;
    };
    for (const FloatOrProperty* member : members)
        collect(*member);
    for (const StencilBlock& block : stencil)
    {
        collect(block.compare);
        collect(block.pass);
        collect(block.fail);
        collect(block.zFail);
    }
    for (const int32_t property : m_ReferencedProperties)
        if (std::find(shaderProperties.begin(), shaderProperties.end(), property) == shaderProperties.end())
            shaderProperties.push_back(property);
}

void ShaderState::AddProgram(int32_t stage, Program* program)
{
    if (program == nullptr || stage < 0 || stage >= kProgramSlotCount)
        return;
    // An unusable program is not stored, but it is remembered, and IsStateSupported then refuses
    // the whole state.
    if (!program->IsUsable())
    {
        m_UnusableProgram = true;
        return;
    }
    for (const ShaderKeywordSet& set : program->GetUnusableKeywordSets())
        if (std::find(m_Unusable.begin(), m_Unusable.end(), set) == m_Unusable.end())
            m_Unusable.push_back(set);
    // Retained before the old one is released, so that adding the program already in the slot
    // cannot drop its last reference in between.
    program->Retain();
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
}

// Gathers the sets of all stages before stripping any, so a keyword set that is unusable in one
// stage also goes from the others. Stripping can leave a program unusable, hence the second check.
void ShaderState::StripUnusableVariants()
{
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        for (const ShaderKeywordSet& set : program->GetUnusableKeywordSets())
            if (std::find(m_Unusable.begin(), m_Unusable.end(), set) == m_Unusable.end())
                m_Unusable.push_back(set);
    }
    if (m_Unusable.empty())
        return;
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->StripUnusableVariants(m_Unusable);
        if (!program->IsUsable())
            m_UnusableProgram = true;
    }
}

bool ShaderState::IsStateSupported(const GraphicsCaps& caps) const
{
    if (m_UnusableProgram)
        return false;
    // Judges the blend state of the first cached entry, or one evaluated from the global
    // properties alone if there is none. Later entries are not looked at.
    GfxBlendState blend;
    if (!m_Entries.empty() && m_Entries.front().blend != nullptr)
        blend = m_Entries.front().blend->sourceState;
    else
    {
        const ShaderPropertySheet& global = GetGlobalPassContext().properties;
        EvaluateBlendState(&global, &global, blend);
    }
    // Concerns a source factor taken from the source colour and a destination factor taken from
    // the destination colour. "Blend DstColor Zero" has source factor 2 and destination factor 0,
    // so it passes without the capability.
    const bool colorFactors = blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
                              blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor;
    if (colorFactors && !caps.hasBlendColorFactors)
        return false;
    if (!caps.hasSeparateAlphaBlend &&
        (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
         blend.blendOpAlpha != blend.blendOp))
        return false;
    if (!SupportsBlendOp(caps, blend.blendOp) || !SupportsBlendOp(caps, blend.blendOpAlpha))
        return false;
    // An advanced operation has to be the same for colour and alpha: 21 for colour with 0 for
    // alpha is refused even where the device supports both.
    if ((IsAdvancedBlendOp(blend.blendOp) || IsAdvancedBlendOp(blend.blendOpAlpha)) &&
        blend.blendOp != blend.blendOpAlpha)
        return false;
    return true;
}

// An unknown key falls back on the first entry, so the list must not be empty; ApplyStateObjects
// checks that before calling.
const ShaderState::StateObjects& ShaderState::FindEntry(int32_t key) const
{
    for (const StateObjects& entry : m_Entries)
        if (entry.key == key)
            return entry;
    return m_Entries.front();
}

void ShaderState::ApplyStateObjects(int32_t key, const ShaderPropertySheet* draw,
                                    const ShaderPassContext& context)
{
    const ShaderPropertySheet* global = &context.properties;
    // The first application creates an entry under key 0 from the global properties, which gives
    // FindEntry something to fall back on.
    if (m_Entries.empty())
        EnsureStateObjects(0, global, global);
    if (m_UndeclaredReference)
    {
        key = ComputeStateKey(m_ReferencedProperties, draw, global);
        EnsureStateObjects(key, draw, global);
    }
    if (m_Entries.empty())
        return; // out of memory, already reported
    const StateObjects& entry = FindEntry(key);
    GfxDevice& device = GetGfxDevice();
    device.SetBlendState(entry.blend);
    device.SetDepthState(entry.depth);
    device.SetRasterState(entry.raster);
    const int32_t reference = ToInt(stencilRef.Evaluate(draw, global));
    // When the context does not set the stencil state, the device still receives the reference
    // value, but the entry's stencil object is not bound.
    if (context.setsStencilState)
        device.SetStencilState(entry.stencil, reference);
    else
        device.StoreStencilRef(reference);
}

// The hash covers the pass's address, the keywords and whatever the matching variants' parameters
// put into the buffer. Equal hashes suggest equal values but do not prove it, as different
// contents can collide.
int32_t ShaderState::ComputePassValuesHash(const void* pass, const ShaderKeywordSet& keywords,
                                           const ShaderPropertySheet* draw, const ShaderPropertySheet* global)
{
    std::vector<uint8_t> buffer(sizeof(uint64_t) + sizeof(ShaderKeywordSet));
    // Widened to 64 bits so that the keywords start at the same offset whatever the pointer size.
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(pass));
    std::memcpy(buffer.data(), &address, sizeof(address));
    std::memcpy(buffer.data() + sizeof(address), &keywords, sizeof(keywords));
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        ShaderKeywordSet matched;
        int32_t status = kVariantFound;
        if (SubProgram* subProgram = program->GetMatchingSubProgram(keywords, matched, status))
            subProgram->GetParams().PrepareValues(draw, global, builtins, buffer, 0, nullptr, nullptr);
    }
    return int32_t(MurmurHash2(buffer.data(), buffer.size(), kHashSeed));
}

int32_t ComputeStateKey(const std::vector<int32_t>& properties, const ShaderPropertySheet* draw,
                        const ShaderPropertySheet* global)
{
    // Without referenced properties there is nothing to tell apart, and 0 is the key
    // ApplyStateObjects gives its first entry.
    if (properties.empty())
        return 0;
    // A shader references few properties: the values fit a block on the
    // stack, so applying a pass allocates nothing.
    constexpr size_t kInlineCount = 32;
    float inlineValues[kInlineCount];
    std::vector<float> manyValues;
    float* values = inlineValues;
    // Up to 32 values stay on the stack; the 33rd moves all of them to the vector.
    if (properties.size() > kInlineCount)
    {
        manyValues.resize(properties.size());
        values = manyValues.data();
    }
    for (size_t i = 0; i < properties.size(); ++i)
    {
        uint64_t source = kValueSourceNotFound;
        values[i] = LookupFloatPropertyValue(draw, global, properties[i], source);
    }
    // Hashes the bytes of the floats, so 0.0 and -0.0 give different keys although they compare
    // equal; this costs at most an extra entry with the same state.
    return int32_t(MurmurHash2(values, properties.size() * sizeof(float), kHashSeed));
}
} // namespace Vesperine
