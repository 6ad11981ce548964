/*
 * Turns recorded render state, matrices, textures and programs into calls on a Metal render
 * command encoder. The state setters store a value and raise a dirty flag; DrawBuffers spends
 * those flags, after building a pipeline key and letting BeforeDrawCall open the pass and bind the
 * constants. Shader constants go through a ring: SetShadersThreadable reserves and fills a block
 * per stage, SetShaderProperties writes sheet values over it, and BeforeDrawCall adds the
 * per-object matrices and binds it. Programs must therefore be set before their properties, and
 * both before the draw. Matrices are made on demand, with one bit per matrix telling which are
 * current.
 */
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/Metal/BufferMetal.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stage numbers index the per-stage arrays directly, so entry 0 exists, but the loops that
// reserve, fill and bind constants start here.
constexpr int32_t kFirstStage = 1;
constexpr int32_t kVertexStage = GpuProgramMetal::kVertex;
constexpr int32_t kFragmentStage = GpuProgramMetal::kFragment;

// The per-object matrices in the order of the built-in names.
enum PerObjectMatrix : int32_t
{
    // The values index m_PerObject and the built-in params array, and are also bit numbers in
    // m_PerObjectWanted and m_PerObjectMade: kMatrixWorldToObject is bit 1 << 3 = 8. They must
    // stay contiguous, because the loops run from the first to the last.
    kMatrixMVP = 0,
    kMatrixModelView = 1,
    kMatrixObjectToWorld = 2,
    kMatrixWorldToObject = 3,
    kMatrixTransposeModelView = 4,
    kMatrixInverseTransposeModelView = 5,
};

// Gives null both for a null program and for one of another type, and the loops over
// m_MetalPrograms skip null entries.
const GpuProgramMetal* AsProgram(GpuProgram* program)
{
    return dynamic_cast<const GpuProgramMetal*>(program);
}

// Returns 0 when there is no surface or no texture behind it, which the pipeline key takes as an
// absent attachment. The cast of a null pointer stays null, so one test after it is enough.
uint32_t SurfaceFormat(const RenderSurfaceBase* surface)
{
    const auto* metal = static_cast<const RenderSurfaceMetal*>(surface);
    return metal != nullptr && metal->texture != nullptr ? metal->texture->PixelFormat() : 0;
}

// The failure flag is tested on top of the texture, so a surface whose creation failed is treated
// as absent.
bool SurfaceUsable(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceCreateFailed) == 0 &&
           static_cast<const RenderSurfaceMetal*>(surface)->texture != nullptr;
}
} // namespace

// States are compared by address, not by content: a state edited in place under the same pointer
// does not raise the flag.
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state == m_Raster)
        return;
    m_Raster = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_Depth)
        return;
    m_Depth = state;
    m_DepthStencilDirty = true;
}

// The reference value takes part in the test because the encoder receives it apart from the state
// object. DrawBuffers sends both under the same flag, so a change of either one must raise it.
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    if (state == m_Stencil && stencilRef == GetStencilRef())
        return;
    m_Stencil = state;
    StoreStencilRef(stencilRef);
    m_DepthStencilDirty = true;
}

// The comparison has to come before the store, since it reads the mode still held.
void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable != GetUserBackfaceMode())
        m_RasterDirty = true;
    StoreUserBackfaceMode(enable);
}

void GfxDeviceMetal::SetForceCullMode(int32_t cullMode)
{
    if (cullMode != GetForceCullMode())
        m_RasterDirty = true;
    StoreForceCullMode(cullMode);
}

void GfxDeviceMetal::SetWireframe(bool enable)
{
    if (enable != m_Wireframe)
        m_RasterDirty = true;
    m_Wireframe = enable;
}

// A world matrix that mirrors the object turns its triangles' winding round; DrawBuffers combines
// this flag with the backface mode and the inverted projection to pick the front face.
void GfxDeviceMetal::SetOddNegativeScale(bool negative)
{
    if (negative != m_OddNegativeScale)
        m_RasterDirty = true;
    m_OddNegativeScale = negative;
}

// No comparison is made here, so a call with unchanged values still costs one raster update at the
// next draw.
void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == GetInvertProjectionMatrix())
        return;
    // The flag is stored first because SetProjectionMatrix reads it back while deriving the device
    // matrix. Passing m_Projection to it works, as assigning the matrix to itself leaves it
    // unchanged.
    GfxDevice::SetInvertProjectionMatrix(enable);
    SetProjectionMatrix(m_Projection);
    // The inversion enters the winding choice and the depth-stencil key, so both groups have to be
    // sent again.
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // A renderer's sub-meshes and passes set its world again for each draw:
    // the same bits make the same matrices, so those made are kept.
    if (std::memcmp(m_World.m_Data, matrix.m_Data, sizeof(matrix.m_Data)) == 0)
        return;
    m_World = matrix;
    m_WorldViewDirty = true;
    // All six per-object matrices depend on the world, so clearing the whole mask has them remade
    // when a draw next wants them.
    m_PerObjectMade = 0;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_BuiltinParams.SetMatrix(kShaderMatView, matrix);
    Matrix4x4f viewProjection;
    // The product uses the device projection as it stands at this call, so the projection has to
    // be in place before the view is set.
    MultiplyMatrices4x4(m_DeviceProjection, matrix, viewProjection);
    m_BuiltinParams.SetMatrix(kShaderMatViewProj, viewProjection);
    // Setting a view drops the world back to identity: a caller must set the world after the view,
    // or the object is drawn with no transform of its own.
    m_World.SetIdentity();
    m_WorldViewDirty = true;
    m_PerObjectMade = 0;
}

// Keeps two copies: the matrix as given, from which SetInvertProjectionMatrix can derive again,
// and the device matrix that the draws use. The world-view matrix does not depend on either, so
// its flag is left alone.
void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    // Metal's clip space is not OpenGL's.
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, GetInvertProjectionMatrix());
    m_BuiltinParams.SetMatrix(kShaderMatProj, m_DeviceProjection);
    m_PerObjectMade = 0;
}

const Matrix4x4f& GfxDeviceMetal::GetDeviceProjectionMatrix() const
{
    return m_DeviceProjection;
}

// Makes the product on first use after a world or view change and keeps it, so several reads
// between changes cost one multiplication. The result refers to the cached member, whose contents
// a later change replaces.
const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

void GfxDeviceMetal::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures)
{
    if (shaderStage < 0 || shaderStage >= kShaderStageCount || textures == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        // Units outside the table are passed over one by one; the remaining bindings are still
        // handled.
        if (binding.textureUnit < 0 || binding.textureUnit >= kBindingsPerStage)
            continue;
        TextureID& bound = m_BoundTextures[shaderStage][binding.textureUnit];
        // A negative sampler binding means that the sampler shares the texture's unit: unit 3 with
        // -1 uses sampler slot 3.
        const int32_t sampler = binding.samplerBinding >= 0 ? binding.samplerBinding : binding.textureUnit;
        // The slot remembers the texture only when the bind reports success. An unknown texture
        // leaves the old entry, so the same request is tried again next time.
        if (bound != binding.texture &&
            BindTextureMetal(shaderStage, binding.textureUnit, sampler, binding.texture))
            bound = binding.texture;
    }
}

// The result says whether the texture has a record, not whether the encoder received it. With no
// pass open it is still true, so that SetTextures keeps the binding in m_BoundTextures for
// DrawBuffers to send later.
bool GfxDeviceMetal::BindTextureMetal(int32_t stage, int32_t textureIndex, int32_t samplerIndex,
                                      TextureID texture)
{
    TextureRecord* record = FindRecord(texture);
    if (record == nullptr)
        return false;
    if (m_Encoder.Get() == nullptr || samplerIndex < 0 ||
        samplerIndex >= int32_t(mtl::RenderCommandEncoder::kSamplerSlots))
        return true;
    // The sampler is looked up from the record's key at each bind, which is how a change made in
    // SetTextureParams reaches the encoder.
    mtl::SamplerState* sampler = m_Caches.GetSamplerState(record->sampler);
    if (stage == kFragmentStage)
    {
        m_Encoder->SetFragmentTexture(record->texture.Get(), uint32_t(textureIndex));
        m_Encoder->SetFragmentSamplerState(sampler, uint32_t(samplerIndex));
    }
    else if (stage == kVertexStage)
    {
        m_Encoder->SetVertexTexture(record->texture.Get(), uint32_t(textureIndex));
        m_Encoder->SetVertexSamplerState(sampler, uint32_t(samplerIndex));
    }
    return true;
}

// Works in two rounds. The first records the programs and reserves room for each stage's
// constants, the second fills that room. StageConstantsPointer is asked for only after
// FinishConstantReservation, when the sizes of all stages are known.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const params[kShaderStageCount],
                                          const uint8_t* const paramsBuffer[kShaderStageCount])
{
    EnsureRenderPass();
    m_Ring.BeginConstantBlock();
    for (int32_t stage = kFirstStage; stage < kShaderStageCount; ++stage)
    {
        m_Programs[stage] = programs[stage];
        m_Params[stage] = params[stage];
        if (programs[stage] == nullptr || params[stage] == nullptr ||
            params[stage]->GetConstantBuffers().empty())
            continue;
        // Just the first constant buffer of a program is given room; a negative size counts as
        // zero.
        const int32_t size = params[stage]->GetConstantBuffers().front().size;
        if (m_Ring.ReserveStageConstants(stage, size_t(std::max(size, 0))))
            continue;
        // A block no constant buffer holds would be written past it: the stage is not bound.
        if (m_OversizeReported.insert(programs[stage]).second)
            ConsolePrintf(
                "ERROR: Metal: a program's constants of %d bytes do not fit in a constant buffer of %zu "
                "bytes; its stage is not bound\n",
                size, ConstantBufferRingMetal::kBufferSize);
        // With the program gone from the table, the loop below yields a null Metal program, and
        // the pipeline key, the property upload and the draw's constant copy all treat the stage
        // as empty.
        m_Programs[stage] = nullptr;
        m_Params[stage] = nullptr;
    }
    m_Ring.FinishConstantReservation();
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        m_MetalPrograms[stage] = AsProgram(m_Programs[stage]);
    // Reads m_Programs and m_Params, so it has to follow the loop that may have cleared a refused
    // stage.
    FindStageMatrices();
    for (int32_t stage = kFirstStage; stage < kShaderStageCount; ++stage)
    {
        const GpuProgramMetal* program = m_MetalPrograms[stage];
        if (program == nullptr || m_Params[stage] == nullptr || paramsBuffer[stage] == nullptr)
            continue;
        // A program without constant buffers is still applied, with a size of 0.
        const int32_t size = m_Params[stage]->GetConstantBuffers().empty()
                                 ? 0
                                 : m_Params[stage]->GetConstantBuffers().front().size;
        ApplyGpuProgramMetal(*program, *m_Params[stage], paramsBuffer[stage],
                             m_Ring.StageConstantsPointer(stage), size_t(std::max(size, 0)), *this);
    }
}

// Writes into the block that SetShadersThreadable reserved for the current programs, so it must
// run after that call and before the draw. A stage without a program, parameters or constant
// buffers is skipped.
void GfxDeviceMetal::SetShaderProperties(const ShaderPropertySheet& properties)
{
    for (int32_t stage = kFirstStage; stage < kShaderStageCount; ++stage)
    {
        const GpuProgramMetal* program = m_MetalPrograms[stage];
        const GpuProgramParameters* params = m_Params[stage];
        if (program == nullptr || params == nullptr || params->GetConstantBuffers().empty())
            continue;
        // A scratch buffer kept as a member; it is emptied so that one stage's values do not run
        // into the next stage's.
        m_SheetValues.clear();
        // The parameters were sealed when the program was built: writing a
        // sheet's values changes nothing in them.
        const_cast<GpuProgramParameters*>(params)->WriteSheetValues(properties, m_SheetValues);
        ApplyGpuProgramMetal(*program, *params, m_SheetValues.data(), m_Ring.StageConstantsPointer(stage),
                             size_t(params->GetConstantBuffers().front().size), *this);
    }
}

// A stage out of range is reported as inactive, and so is one whose constants were refused for
// their size.
bool GfxDeviceMetal::IsShaderStageActive(int32_t stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    // Reports are remembered by address. Without this, a later program allocated at the same
    // address would have its own oversize message swallowed.
    m_OversizeReported.erase(program);
    GfxDevice::DestroyGpuProgram(program);
    // After the base class has taken the program, its pointer is compared but not followed. The
    // parameters are dropped along with it, and the matrix lists are rebuilt so that no draw
    // copies into a stage that has lost its program.
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_MetalPrograms[stage] = nullptr;
            m_Params[stage] = nullptr;
        }
    }
    FindStageMatrices();
}

// Prepares a short list per stage of which matrices its program takes and at which byte offsets,
// so that BeforeDrawCall copies without looking at parameters again. The union over the stages
// goes into m_PerObjectWanted.
void GfxDeviceMetal::FindStageMatrices()
{
    m_PerObjectWanted = 0;
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        StageMatrices& found = m_StageMatrices[stage];
        found.count = 0;
        const GpuProgramParameters* params = m_Params[stage];
        if (stage < kFirstStage || m_Programs[stage] == nullptr || params == nullptr)
            continue;
        const BuiltinPerObjectMatrixParams& matrices = params->GetPerObjectMatrices();
        const int32_t size =
            params->GetConstantBuffers().empty() ? 0 : params->GetConstantBuffers().front().size;
        for (int32_t entry = kMatrixMVP; entry <= kMatrixInverseTransposeModelView; ++entry)
        {
            // A matrix that does not fit whole in the stage's constants is not written.
            const int32_t offset = matrices.params[entry].location;
            // The size is cast to signed so the limit may go below zero. A matrix takes 64 bytes:
            // with 100 bytes of constants, offset 36 still fits and 40 does not; with no constants
            // the limit is -64 and each offset is refused.
            if (offset < 0 || offset > size - int32_t(sizeof(Matrix4x4f::m_Data)))
                continue;
            found.entries[found.count] = entry;
            found.offsets[found.count] = offset;
            ++found.count;
            m_PerObjectWanted |= 1u << entry;
        }
    }
}

// Takes a mask of matrices to make: 5 has bits 0 and 2 set, so it makes the model-view-projection
// and the object-to-world matrix and leaves the other entries as they were.
void GfxDeviceMetal::MakePerObjectMatrices(uint32_t entries)
{
    m_PerObjectMade |= entries;
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    for (int32_t entry = kMatrixMVP; entry <= kMatrixInverseTransposeModelView; ++entry)
    {
        if ((entries & (1u << entry)) == 0)
            continue;
        Matrix4x4f& matrix = m_PerObject[entry];
        switch (entry)
        {
        case kMatrixMVP:
            MultiplyMatrices4x4(m_DeviceProjection, worldView, matrix);
            break;
        case kMatrixModelView:
            matrix = worldView;
            break;
        case kMatrixObjectToWorld:
            matrix = m_World;
            break;
        case kMatrixWorldToObject:
            // A world scaled below what the 3D inverse takes still has an inverse.
            if (!Matrix4x4f::InvertGeneral3D(m_World, matrix))
                InvertMatrix4x4Full(m_World, matrix);
            break;
        case kMatrixTransposeModelView:
            TransposeMatrix4x4(worldView, matrix);
            break;
        default:
        {
            // A model-view matrix is affine but for odd callers: the 3D inverse is
            // a quarter of the general one's cost there. A determinant too small
            // for it still gets the general inverse.
            const float* m = worldView.m_Data;
            // The matrix is stored by columns, so elements 3, 7, 11 and 15 form its bottom row; 0,
            // 0, 0, 1 there means that it is affine.
            const bool affine = m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
            Matrix4x4f inverse;
            if (!affine || !Matrix4x4f::InvertGeneral3D(worldView, inverse))
                InvertMatrix4x4Full(worldView, inverse);
            TransposeMatrix4x4(inverse, matrix);
            break;
        }
        }
    }
}

// Must run before the draw is encoded: it opens the pass if needed, brings the matrices up to
// date, copies them into the stages' constants and binds those to the encoder.
void GfxDeviceMetal::BeforeDrawCall()
{
    EnsureRenderPass();
    // Takes the wanted matrices that are not current. With bits 0, 2 and 5 wanted (37) and bit 2
    // already made (4), 33 remains: bits 0 and 5.
    const uint32_t missing = m_PerObjectWanted & ~m_PerObjectMade;
    if (missing != 0)
        MakePerObjectMatrices(missing);
    for (int32_t stage = kFirstStage; stage < kShaderStageCount; ++stage)
    {
        uint8_t* constants = m_Ring.StageConstantsPointer(stage);
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr || constants == nullptr)
            continue;
        const StageMatrices& matrices = m_StageMatrices[stage];
        for (int32_t i = 0; i < matrices.count; ++i)
            std::memcpy(constants + matrices.offsets[i], m_PerObject[matrices.entries[i]].m_Data,
                        sizeof(Matrix4x4f::m_Data));
        if (m_Encoder.Get() != nullptr)
            m_Ring.BindStageConstants(stage, *m_Encoder);
    }
    // Comes after the loop because the blocks must have been filled and bound for this draw before
    // the ring moves on.
    m_Ring.CarryConstantsForward();
}

// Draws a list of ranges that share buffers, layout and state. A null index buffer means
// non-indexed draws. State reaches the encoder only where a dirty flag or a remembered binding
// says that it differs, so the dirty flags must be raised whenever a new encoder starts without
// that state.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                 const DrawBuffersRange* ranges, int32_t rangeCount,
                                 VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0 ||
        (streams == nullptr && streamCount > 0))
        return;
    // At most four streams are used, as they take the encoder's buffer slots 1 to 4.
    streamCount = std::clamp(streamCount, 0, 4);
    const RenderSurfaceBase* depth = m_Targets.depth;
    const bool hasDepth = SurfaceUsable(depth);
    // On a depth surface, the second texture holds the stencil.
    const bool hasStencil = hasDepth && static_cast<const RenderSurfaceMetal*>(depth)->second != nullptr;

    // Everything that a pipeline depends on goes into this key; a setting left out of it would let
    // two different pipelines share one cache entry.
    PipelineStateKey key;
    key.vertexProgram = m_MetalPrograms[kVertexStage];
    key.fragmentProgram = m_MetalPrograms[kFragmentStage];
    key.layout = &static_cast<VertexDeclarationMetal*>(declaration)->channels;
    key.blend = m_Blend;
    std::fill(std::begin(key.inputChannels), std::end(key.inputChannels), int8_t(-1));
    if (channels != nullptr)
    {
        KeyInputs& cached = m_KeyInputs;
        // Converting the channel assignments is repeated only when their bytes differ from those
        // of the previous draw, so runs of draws with one assignment reuse the mask and the table.
        if (!cached.valid || std::memcmp(&cached.channels, channels, sizeof(ChannelAssigns)) != 0)
        {
            cached.channels = *channels;
            // Bits at kInputs and above are dropped, since the channel table has no entry for
            // them.
            cached.mask = channels->GetSourceMask() & ((1u << PipelineStateKey::kInputs) - 1);
            for (int32_t input = 0; input < PipelineStateKey::kInputs; ++input)
                cached.inputs[input] = int8_t(channels->GetChannel(input));
            cached.valid = true;
        }
        key.inputMask = cached.mask;
        std::memcpy(key.inputChannels, cached.inputs, sizeof(key.inputChannels));
    }
    // Strides are keyed in one byte, which gives them a range of 0 to 255.
    for (int32_t k = 0; k < streamCount; ++k)
        key.strides[k] = uint8_t(streams[k].stride);
    const int32_t colorCount = std::clamp(m_Targets.colorCount, 0, kMaxSupportedRenderTargets);
    for (int32_t i = 0; i < colorCount; ++i)
        key.colorFormats[i] = SurfaceFormat(m_Targets.color[i]);
    key.depthFormat = hasDepth ? SurfaceFormat(depth) : 0;
    key.stencilFormat = hasStencil ? static_cast<const RenderSurfaceMetal*>(depth)->second->PixelFormat() : 0;
    // The sample count comes from the first color target; a count of 0 is taken as 1, and so is a
    // missing target.
    key.sampleCount = m_Targets.color[0] != nullptr ? uint32_t(std::max(m_Targets.color[0]->samples, 1)) : 1;
    key.depthWrite = hasDepth && m_Depth != nullptr ? m_Depth->sourceState.depthWrite : 0;
    key.hasStencil = hasStencil ? 1 : 0;
    // Looks for an input the program reads but the mesh does not supply: its channel is -1, lies
    // past the eight of the layout, or has dimension 0. One such input is enough to have the
    // default channel buffer bound for the draws.
    for (int32_t input = PipelineStateKey::kFirstMetalInput; input < PipelineStateKey::kInputs; ++input)
    {
        if ((key.inputMask & (1u << input)) == 0)
            continue;
        const int8_t channel = key.inputChannels[input];
        if (channel < 0 || channel >= 8 || key.layout->channels[channel].dimension == 0)
            key.needsDefaultChannel = 1;
    }

    mtl::RenderPipelineState* pipeline = m_Caches.GetPipelineState(key, colorCount);
    // May open the pass, so m_Encoder is not read until after this call.
    BeforeDrawCall();
    // A pipeline the device refused draws nothing.
    if (pipeline == nullptr || m_Encoder.Get() == nullptr)
        return;
    mtl::RenderCommandEncoder& encoder = *m_Encoder;
    // m_Pipeline is what the current encoder holds. EndRenderPass clears it together with the
    // encoder, so the first draw of the next pass sets its pipeline again.
    if (pipeline != m_Pipeline)
    {
        encoder.SetRenderPipelineState(pipeline);
        m_Pipeline = pipeline;
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        dsKey.depth = m_Depth;
        dsKey.stencil = m_Stencil;
        dsKey.invertProjection = GetInvertProjectionMatrix() ? 1 : 0;
        dsKey.hasDepth = hasDepth ? 1 : 0;
        dsKey.hasStencil = hasStencil ? 1 : 0;
        mtl::DepthStencilState* state = m_Caches.GetDepthStencilState(dsKey, ShellSystemAtLeast8_1());
        if (hasDepth)
            encoder.SetDepthStencilState(state);
        // The encoder takes an unsigned value; a negative reference is sent as 0 and does not wrap
        // to a huge one.
        encoder.SetStencilReferenceValue(uint32_t(std::max(GetStencilRef(), 0)));
    }
    // While no raster state is set the flag stays up, so the first state to arrive is sent in
    // full.
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterState& raster = m_Raster->sourceState;
        // A forced mode of -1 means none, and then the raster state's own cull mode applies.
        const int32_t cull = GetForceCullMode() != -1 ? GetForceCullMode() : raster.cullMode;
        // With culling on and neither flag nor inversion set, the first test is true, which
        // differs from false, so the front is clockwise. A mirrored world alone makes it
        // counter-clockwise, and an inverted projection on top of that turns it back to clockwise.
        // Without culling it stays clockwise.
        const bool counterClockwise =
            cull != 0 && (m_OddNegativeScale == GetUserBackfaceMode()) == GetInvertProjectionMatrix();
        encoder.SetFrontFacingWinding(counterClockwise ? mtl::kWindingCounterClockwise
                                                       : mtl::kWindingClockwise);
        encoder.SetCullMode(MetalCullMode(cull));
        // The global bias adds to the state's own, for the constant and the slope part alike.
        encoder.SetDepthBias(float(raster.depthBias) + GetGlobalDepthBias(),
                             raster.slopeScaledDepthBias + GetGlobalSlopeDepthBias(), 0.0f);
        encoder.SetTriangleFillMode(m_Wireframe ? mtl::kTriangleFillModeLines : mtl::kTriangleFillModeFill);
    }
    // Sends the remembered textures again, with the samplers their records ask for now. An ID of
    // -1 marks an empty slot.
    if (m_TexturesDirty)
    {
        for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
            for (int32_t binding = 0; binding < kBindingsPerStage; ++binding)
                if (m_BoundTextures[stage][binding].m_ID != -1)
                    BindTextureMetal(stage, binding, binding, m_BoundTextures[stage][binding]);
        m_TexturesDirty = false;
    }

    auto* indices = static_cast<BufferMetal*>(indexBuffer);
    // Starts at -1 so that the first range binds its streams; later ranges with the same base
    // vertex skip the loop.
    int64_t previousBase = -1;
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        if (int64_t(range.baseVertex) != previousBase && streamCount > 0)
        {
            for (int32_t k = 0; k < streamCount; ++k)
            {
                auto* stream = static_cast<BufferMetal*>(streams[k].buffer);
                mtl::Buffer* buffer = stream != nullptr ? stream->Current() : nullptr;
                // The base vertex is applied by moving the buffer's offset and not in the draw
                // call: a stride of 32 and base vertex 100 start the stream at byte 3200. The
                // product is taken in 64 bits.
                const int64_t offset = int64_t(streams[k].stride) * range.baseVertex;
                BoundVertexBuffer& bound = m_VertexBuffers[k];
                if (buffer == nullptr || (bound.buffer == buffer && bound.offset == offset))
                    continue;
                // Stream k takes slot k + 1, which leaves slot 5 for the default channels bound
                // below.
                encoder.SetVertexBuffer(buffer, size_t(offset), uint32_t(k + 1));
                bound = {buffer, offset};
            }
        }
        previousBase = range.baseVertex;
        if (key.needsDefaultChannel != 0)
            encoder.SetVertexBuffer(m_DefaultChannels.Get(), 0, 5);
        const uint32_t primitive = MetalPrimitiveType(range.topology);
        const bool indexed = indices != nullptr;
        if (indexed)
        {
            // Indices are 16 bits wide, and firstIndexByte is an offset in bytes, not in indices.
            if (indices->Current() != nullptr)
                encoder.DrawIndexedPrimitives(primitive, range.indexCount, mtl::kIndexTypeUInt16,
                                              indices->Current(), range.firstIndexByte);
        }
        else
        {
            encoder.DrawPrimitives(primitive, range.firstVertex, range.vertexCount);
        }
        const int32_t counted =
            DrawPrimitiveCount(range.topology, indexed ? range.indexCount : range.vertexCount);
        // Each range counts as a draw call but only the first as a batch: three ranges add three
        // draw calls and one batch.
        m_Stats.AddDrawCall(counted, int32_t(range.vertexCount), 1);
        if (i == 0)
            m_Stats.AddBatch(counted, int32_t(range.vertexCount), 1);
    }
    NoteBufferDrawn(indexBuffer);
    for (int32_t k = 0; k < streamCount; ++k)
        NoteBufferDrawn(streams[k].buffer);
}
