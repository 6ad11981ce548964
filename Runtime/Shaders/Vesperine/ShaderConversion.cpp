/*
 * Turns shader source or a finished parse tree into a RuntimeShader for one renderer. ParseShader
 * parses, converts and summarises; ConvertParsedShader walks the tree from subshaders through
 * passes and programs down to sub-programs, then appends the fallback's subshaders and removes
 * those the device cannot run. A Conversion is handed down the walk and carries the tree, the
 * request and the message list. Sub-programs collect property identifiers into the list of their
 * pass, which is sorted and made unique once all its stages are built. The current device's
 * capabilities decide which passes and variants are kept.
 */
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/ShaderLookup.h"
#include "Runtime/Shaders/Vesperine/ShaderParser.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <algorithm>

namespace Vesperine
{
namespace
{
constexpr int32_t kKeywordShadowsNative = 11;
constexpr int32_t kRendererNone = 4;
// Sub-programs of this renderer keep no parameters or channels.
constexpr int32_t kRendererNoParameters = 15;
constexpr uint32_t kDynamicPropertyLimit = 0x3FFFFFFF;

// Everything one conversion reads besides the tree.
struct Conversion
{
    // All three are references, so the tree, the request and the messages must outlive the
    // conversion.
    const ParserShader& parsed;
    const ShaderLoadRequest& request;
    ShaderErrors& messages;
};

const char* AssetName(const Conversion& conversion)
{
    return conversion.request.asset != nullptr ? conversion.request.asset->GetName() : "<unknown shader>";
}

FloatOrProperty ConvertValue(const Conversion& conversion, const ParserValue& value)
{
    // An index beyond the reference list is treated like -1 and keeps the literal number. With
    // references {"_ZTest"}, property 0 becomes value 0 with the identifier of "_ZTest", and the
    // parsed number is dropped.
    if (value.property < 0 || size_t(value.property) >= conversion.parsed.propertyReferences.size())
        return {value.value, -1};
    return {0.0f, PropertyNameToID(conversion.parsed.propertyReferences[size_t(value.property)].c_str())};
}

void ConvertDefaults(const ParserShader& parsed, ShaderPropertySheet& defaults)
{
    for (const ParserProperty& property : parsed.properties)
    {
        const FastPropertyName name{PropertyNameToID(property.name.c_str())};
        const bool gamma = (property.flags & kPropertyGamma) != 0;
        const float* v = property.defaultValue;
        switch (property.type)
        {
        case kParserPropertyColor:
            // A colour passes true whatever its flags; vectors and floats pass true only with
            // kPropertyGamma.
            defaults.SetVector(name, Vector4f{v[0], v[1], v[2], v[3]}, true);
            break;
        case kParserPropertyVector:
            defaults.SetVector(name, Vector4f{v[0], v[1], v[2], v[3]}, gamma);
            break;
        case kParserPropertyFloat:
        case kParserPropertyRange:
            // Only the default reaches the sheet; the minimum and maximum of a range stay behind
            // in the tree.
            defaults.SetFloat(name, v[0], gamma);
            break;
        default:
        {
            TexturePropertyDescription description;
            description.expectedDimension = property.textureDimension;
            // Without a default texture name, the index keeps the value the description was
            // created with.
            if (!property.defaultTexture.empty())
                description.defaultTexture.index = PropertyNameToID(property.defaultTexture.c_str());
            defaults.AddTextureProperty(name, &description);
            break;
        }
        }
    }
}

void ConvertPassState(const Conversion& conversion, const ParserState& source, Pass& pass)
{
    ShaderState& state = pass.state;
    const auto convert = [&](const ParserValue& value) { return ConvertValue(conversion, value); };
    state.cull = convert(source.cull);
    state.offsetUnits = convert(source.offsetUnits);
    state.offsetFactor = convert(source.offsetFactor);
    state.srcBlend = convert(source.srcBlend);
    state.dstBlend = convert(source.dstBlend);
    state.srcBlendAlpha = convert(source.srcBlendAlpha);
    state.dstBlendAlpha = convert(source.dstBlendAlpha);
    state.blendOp = convert(source.blendOp);
    state.blendOpAlpha = convert(source.blendOpAlpha);
    state.colorMask = convert(source.colorMask);
    state.alphaToMask = convert(source.alphaToMask);
    state.zWrite = convert(source.zWrite);
    state.zTest = convert(source.zTest);
    state.stencilRef = convert(source.stencilRef);
    state.stencilReadMask = convert(source.stencilReadMask);
    state.stencilWriteMask = convert(source.stencilWriteMask);
    for (int32_t i = 0; i < 3; ++i)
    {
        state.stencil[i].compare = convert(source.stencil[i].compare);
        state.stencil[i].pass = convert(source.stencil[i].pass);
        state.stencil[i].fail = convert(source.stencil[i].fail);
        state.stencil[i].zFail = convert(source.stencil[i].zFail);
    }
    // Shadow casters written with the usual 1, 1 bias get none: the caster
    // path applies its own.
    const auto isLiteralOne = [](const FloatOrProperty& v) { return v.IsLiteral() && v.value == 1.0f; };
    const auto mode = source.tags.find(kShaderTagLightMode);
    if (isLiteralOne(state.offsetFactor) && isLiteralOne(state.offsetUnits) && mode != source.tags.end() &&
        mode->second == kShaderTagShadowCaster)
        state.offsetFactor = state.offsetUnits = FloatOrProperty{0.0f, -1};
    // A literal reference has no identifier to add, and identifiers above kDynamicPropertyLimit
    // are left out.
    if (state.stencilRef.property >= 0 && uint32_t(state.stencilRef.property) <= kDynamicPropertyLimit)
        pass.AddProperty(state.stencilRef.property);
    state.programID = source.programID;
    const ShaderPropertySheet& global = GetGlobalPassContext().properties;
    // Stays behind the assignments above, so that the state objects are requested when every field
    // has its final value, including the cleared shadow caster bias.
    state.EnsureStateObjects(0, &global, &global);
}

// Where the sub-program asked for the named constant buffer to be bound; -1: nowhere.
int32_t BindPoint(const ParserSubProgram& record, const std::string& name)
{
    for (const ShaderConstantBufferBindingRecord& binding : record.constantBufferBindings)
    {
        // The first binding of that name wins if there are several.
        if (binding.name == name)
            return binding.index;
    }
    return -1;
}

void AddParameters(const ParserSubProgram& record, SubProgram& sub)
{
    GpuProgramParameters& params = sub.GetParams();
    std::vector<int32_t>* collector = sub.GetPassProperties();
    const auto addValues = [&](const std::vector<ShaderValueParameterRecord>& values,
                               const std::vector<ShaderMatrixParameterRecord>& matrices, int32_t buffer)
    {
        for (const ShaderValueParameterRecord& value : values)
            params.AddVectorParam(value.index, value.dataType, value.count, value.name.c_str(), buffer,
                                  collector);
        for (const ShaderMatrixParameterRecord& matrix : matrices)
            params.AddMatrixParam(matrix.index, matrix.dataType, matrix.rowCount, 4, matrix.name.c_str(),
                                  buffer, collector);
    };
    // Buffer -1 stands for values outside any constant buffer; the calls in the loop below pass
    // the index that AddConstantBuffer returned.
    addValues(record.values, record.matrices, -1);
    for (const ShaderConstantBufferRecord& constantBuffer : record.constantBuffers)
    {
        // Rounds up to a multiple of 16 bytes: 20 becomes (20 + 15) & ~15 = 32, and 32 stays 32.
        const int32_t size = (constantBuffer.size + 15) & ~15;
        const int32_t index = params.AddConstantBuffer(constantBuffer.name.c_str(), size,
                                                       BindPoint(record, constantBuffer.name));
        // The device is given the same rounded size as the parameters, so both agree on how large
        // the buffer is.
        GetGfxDevice().RegisterConstantBuffer(PropertyNameToID(constantBuffer.name.c_str()), size);
        addValues(constantBuffer.values, constantBuffer.matrices, index);
    }
    // The values and matrices of all constant buffers are in place before the seal; textures and
    // buffers are added after it.
    params.SealParams();
    for (const ShaderTextureParameterRecord& texture : record.textures)
        params.AddTextureParam(texture.index, texture.samplerIndex, texture.name.c_str(), texture.dimension,
                               collector);
    for (const ShaderBufferParameterRecord& buffer : record.buffers)
        params.AddBufferParam(buffer.index, buffer.name.c_str(), collector, 0, 0);
}

// Declared ahead because the two builders call each other: a record with a binary index goes to
// BuildBinarySubProgram, which decodes it and comes back here with a plain record.
SubProgram* BuildSubProgram(const Conversion& conversion, const ParserSubProgram& record,
                            std::vector<int32_t>& passProperties);

SubProgram* BuildBinarySubProgram(const Conversion& conversion, int32_t index,
                                  std::vector<int32_t>& passProperties)
{
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    const ShaderLoadAsset* asset = conversion.request.asset;
    // A missing asset or record is reported, and the null result makes BuildProgram leave out this
    // one variant and go on with the next.
    if (asset == nullptr || !asset->GetBinaryRecord(index, bytes, length))
    {
        conversion.messages.AddShaderError(std::string("Failed to find expected binary shader data in '") +
                                               AssetName(conversion) + "'.",
                                           0, false);
        return nullptr;
    }
    const int32_t type = PeekSubProgramType(bytes, length);
    // The type is read ahead of the full decode, so a variant this renderer does not support is
    // dropped without a message or the cost of decoding. Type 0 is passed on to the decoder.
    if (type != 0 && IsGpuProgramTypeUnsupported(type, conversion.request.renderer))
        return nullptr;
    const auto decoded = DecodeSubProgramRecord(bytes, length, AssetName(conversion), conversion.messages);
    if (decoded == nullptr)
        return nullptr;
    // Any other index would send the decoded record back into the binary branch of BuildSubProgram
    // instead of building it.
    decoded->binaryIndex = -1;
    return BuildSubProgram(conversion, *decoded, passProperties);
}

SubProgram* BuildSubProgram(const Conversion& conversion, const ParserSubProgram& record,
                            std::vector<int32_t>& passProperties)
{
    if (record.binaryIndex != -1)
        return BuildBinarySubProgram(conversion, record.binaryIndex, passProperties);
    if (IsGpuProgramTypeUnsupported(record.programType, conversion.request.renderer))
        return nullptr;
    SubProgram* sub = OrvelNew<SubProgram>(kMemShader, record.programType, record.code, &passProperties);
    ShaderKeywordSet keywords;
    // Only membership counts from here on: two records that list the same keywords in a different
    // order end up with equal sets.
    for (const std::string& keyword : record.keywords)
        keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
    sub->SetKeywords(keywords);
    sub->SetShaderName(conversion.parsed.name);
    // Keywords and shader name are already set, so such a variant can still be matched; it just
    // goes without channels and parameters.
    if (conversion.request.renderer == kRendererNoParameters)
        return sub;
    for (const ShaderChannelBindingRecord& binding : record.channels)
        sub->GetChannels().Bind(binding.source, binding.target);
    AddParameters(record, *sub);
    return sub;
}

bool SkipsSubProgram(const ParserSubProgram& record, int32_t renderer)
{
    // Variants with the native shadow keyword are skipped only on a device without shadow
    // samplers. For kRendererNone they are kept whatever the device can do.
    if (renderer == kRendererNone || GetGraphicsCaps().hasShadowSamplers)
        return false;
    return std::find(record.keywords.begin(), record.keywords.end(),
                     GetShaderKeywordName(kKeywordShadowsNative)) != record.keywords.end();
}

Program* BuildProgram(const Conversion& conversion, const ParserProgram& source, int32_t stage,
                      int32_t programID, std::vector<int32_t>& passProperties)
{
    // The capacity also counts variants that are skipped below; it only reserves space, so a
    // smaller final count does no harm.
    Program* program = Program::Create(int32_t(source.subPrograms.size()), stage);
    program->SetProgramID(programID);
    bool first = true;
    for (const std::unique_ptr<ParserSubProgram>& record : source.subPrograms)
    {
        if (SkipsSubProgram(*record, conversion.request.renderer))
            continue;
        SubProgram* sub = BuildSubProgram(conversion, *record, passProperties);
        // first stays set while variants are skipped or fail to build, so the early check falls on
        // the first variant that really exists.
        if (sub == nullptr)
            continue;
        // The first variant is made at once, so a program that cannot run is known at load.
        if (first)
            sub->EnsureGpuProgram();
        first = false;
        // Ownership passes to the program, which may destroy the sub-program at once when it
        // cannot run, so sub must not be used after this call.
        program->AddSubProgram(sub);
    }
    return program;
}

Pass* ConvertParsedPass(const Conversion& conversion, const ParserPass& source)
{
    const ShaderTagMap& tags = source.state.tags;
    const auto mode = tags.find(kShaderTagLightMode);
    // Null is no failure here: ConvertParsedSubShader leaves the pass out and keeps the rest of
    // the subshader.
    if (!GetGraphicsCaps().hasDeferredShading && mode != tags.end() &&
        mode->second == ShaderTagNameToID("Deferred"))
        return nullptr;
    Pass* pass = OrvelNew<Pass>(kMemShader, kPassNormal);
    ConvertPassState(conversion, source.state, *pass);
    pass->tags = tags;
    // mode points into the source's tags, so it still tells whether the source named a light mode.
    // A pass with fixed-function lighting and no such tag becomes a vertex-lit one, and this has
    // to happen before GetPassLightMode reads the tags.
    if (source.state.lighting && mode == tags.end())
        pass->tags[kShaderTagLightMode] = kShaderTagVertex;
    pass->name = source.name;
    const PassLightMode lightMode = GetPassLightMode(pass->tags);
    pass->lightMode = lightMode.lightMode;
    pass->requiresSoftVegetation = lightMode.requiresSoftVegetation;
    for (int32_t stage = 0; stage < kProgramStageCount; ++stage)
    {
        if (source.programs[stage] == nullptr)
            continue;
        Program* program =
            BuildProgram(conversion, *source.programs[stage], stage, source.programID, pass->properties);
        pass->state.AddProgram(stage, program);
        // Create returned the program with a count of 1. Dropping that reference leaves the pass
        // state as the holder that keeps the program alive.
        program->Release();
    }
    // All stages and variants add to this one list, so it can hold repeats. std::unique removes
    // only neighbours, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    std::sort(pass->properties.begin(), pass->properties.end());
    pass->properties.erase(std::unique(pass->properties.begin(), pass->properties.end()),
                           pass->properties.end());
    // Each stage may add unusable keyword sets while it is built, so they are complete only after
    // the loop.
    pass->state.StripUnusableVariants();
    return pass;
}

Pass* ConvertGrabPass(const ParserGrabPass& source)
{
    Pass* pass = OrvelNew<Pass>(kMemShader, kPassGrab);
    pass->name = source.name;
    pass->tags = source.tags;
    pass->lightMode = GetPassLightMode(pass->tags).lightMode;
    // An unnamed pass keeps the initial grabTextureName, and ApplyGrabPass then binds its copy as
    // "_GrabTexture".
    if (!source.textureName.empty())
        pass->grabTextureName = PropertyNameToID(source.textureName.c_str());
    return pass;
}

// Adds every pass of that name in the named shader's first subshader; false
// when the reference adds none.
bool AddPassesByName(const Conversion& conversion, const std::string& reference, SubShader& subShader)
{
    // Shader names may contain slashes themselves, so the last one separates the pass:
    // "FX/Glass/BASE" is pass "BASE" of shader "FX/Glass". A slash at position 0 would leave no
    // shader name and is refused.
    const size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        conversion.messages.AddShaderError(
            "UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
        return false;
    }
    FoundShader found;
    // Unlike a malformed reference, a shader that is not found or has no subshaders adds no
    // message here; the caller just sees false.
    if (!FindShaderForParser(reference.substr(0, slash), conversion.request.referenced, found) ||
        found.runtime == nullptr || found.runtime->GetSubShaderCount() == 0)
        return false;
    const std::string passName = reference.substr(slash + 1);
    const SubShader& first = found.runtime->GetSubShader(0);
    bool added = false;
    for (int32_t i = 0; i < first.GetPassCount(); ++i)
    {
        Pass* pass = first.GetPass(i);
        if (pass->name != passName)
            continue;
        // The pass is shared with the other shader, not copied. The extra reference is the one
        // this subshader will give up, so either shader can be destroyed first.
        pass->Retain();
        subShader.AddPass(pass);
        added = true;
    }
    return added;
}

SubShader* ConvertParsedSubShader(const Conversion& conversion, const ParserSubShader& source)
{
    SubShader* subShader = OrvelNew<SubShader>(kMemShader);
    for (const std::unique_ptr<ParserBasePass>& item : source.passes)
    {
        Pass* pass = nullptr;
        // Each pass class sets type in its constructor, which is what makes the static_casts in
        // these branches valid.
        if (item->type == kParserPassNormal)
            pass = ConvertParsedPass(conversion, static_cast<const ParserPass&>(*item));
        else if (item->type == kParserPassGrab)
            pass = ConvertGrabPass(static_cast<const ParserGrabPass&>(*item));
        else if (!AddPassesByName(conversion, static_cast<const ParserUsePass&>(*item).reference, *subShader))
        {
            // One use pass that adds nothing discards the whole subshader, along with the passes
            // already added to it. Later subshaders are still converted.
            OrvelDelete(subShader, kMemShader);
            return nullptr;
        }
        // Null means either a use pass, whose passes AddPassesByName has already added, or a pass
        // left out for this device.
        if (pass != nullptr)
            subShader->AddPass(pass);
    }
    subShader->tags = source.tags;
    subShader->lod = source.lod;
    return subShader;
}

ShaderParseOptions ParseOptionsFor(int32_t renderer)
{
    ShaderParseOptions options;
    options.renderer = renderer;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The count is capped by the array size as well, so a larger apiTagCount cannot read past the
    // tags.
    for (int32_t i = 0; i < gles.apiTagCount && i < GraphicsCapsGLES::kMaxAPITags; ++i)
    {
        if (gles.apiTags[i] != nullptr)
            options.glesApiNames.emplace_back(gles.apiTags[i]);
    }
    // A device that detected no context (a stand-in device) answers to its renderer's own tag.
    if (options.glesApiNames.empty() && (renderer == 8 || renderer == 11))
        options.glesApiNames.emplace_back(renderer == 8 ? "gles " : "gles3 ");
    return options;
}
} // namespace

std::unique_ptr<RuntimeShader> ConvertParsedShader(const ParserShader& parsed,
                                                   const ShaderLoadRequest& request, ShaderErrors& messages)
{
    const Conversion conversion{parsed, request, messages};
    // Use passes, the fallback and the dependencies all hand this list to their lookups, so it is
    // cleared once, before the first of them.
    if (request.referenced != nullptr && !request.keepReferenced)
        request.referenced->clear();
    auto shader = std::make_unique<RuntimeShader>();
    // A shader that names itself keeps an empty fallbackName, so ApplyFallback returns at once.
    // Two empty names are equal too, but mean only that there is no fallback.
    if (parsed.fallback == parsed.name && !parsed.fallback.empty())
        messages.AddShaderError("can't fallback to the same shader name '" + parsed.fallback + "'", 0, true);
    else
        shader->fallbackName = parsed.fallback;
    shader->customEditorName = parsed.customEditor;
    shader->dependencies = parsed.dependencies;
    ConvertDefaults(parsed, shader->GetDeclaredDefaults());
    for (const std::unique_ptr<ParserSubShader>& source : parsed.subShaders)
    {
        // A subshader that could not be converted is left out; the others keep their order, which
        // is their order of preference.
        if (SubShader* subShader = ConvertParsedSubShader(conversion, *source))
            shader->AddSubShader(subShader);
    }
    // The fallback's subshaders are appended before the support check, so they are tested along
    // with the shader's own.
    ApplyFallback(*shader, request.referenced);
    ApplyDependencies(*shader, request.referenced);
    RemoveUnsupportedSubShaders(*shader);
    return shader;
}

std::unique_ptr<RuntimeShader> ParseShader(const char* source, size_t length,
                                           const ShaderLoadRequest& request,
                                           std::unique_ptr<ParserShader>* parsedOut, ShaderErrors& messages)
{
    messages = ShaderErrors();
    // The name is known only after the parse; clearing it keeps the previous shader's name out of
    // messages printed until then.
    SetCurrentShaderName(std::string());
    std::unique_ptr<ParserShader> parsed =
        ParseShaderSource(source, length, ParseOptionsFor(request.renderer), messages);
    std::unique_ptr<RuntimeShader> shader;
    // A tree with errors is not converted, though it still goes out through parsedOut.
    if (parsed != nullptr && !messages.HasErrors())
    {
        SetCurrentShaderName(parsed->name);
        shader = ConvertParsedShader(*parsed, request, messages);
        if (shader->GetSubShaderCount() == 0)
        {
            // An explicit fallback of none suppresses only the message; the shader is dropped
            // either way and the caller gets null.
            if (!parsed->fallbackOff)
                messages.AddShaderError(
                    request.asset == nullptr || request.asset->IsPersistent()
                        ? "Shader is not supported on this GPU (none of subshaders/fallbacks are "
                          "suitable)"
                        : "Shader is not supported. Are you creating a fixed function shader "
                          "using Material(string) constructor?",
                    -1, true);
            shader.reset();
        }
        else
            ComputeShaderSummary(*shader);
    }
    // Moved out last, because the conversion and the checks after it read the tree through parsed.
    // The caller receives it even when no shader came out.
    if (parsedOut != nullptr)
        *parsedOut = std::move(parsed);
    return shader;
}
} // namespace Vesperine
