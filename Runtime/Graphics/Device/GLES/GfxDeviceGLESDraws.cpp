/*
 * Gets a GLSL program, its values and its matrices into GL and then issues the draws. Setting a
 * program records it with its parameters and uploads a flat byte buffer of values; a property
 * sheet is turned into the same format and takes the same path. Each draw entry point turns away a
 * program whose GL name is 0, then goes through PrepareDraw, which readies the render target,
 * sends the matrices that are due, flushes the uniform buffers and issues barriers before the GL
 * call. The steps share m_State, whose four program pointers are set and cleared together.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GLES/VertexAttributesGLES.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Compared before a GpuProgram is cast to GlslGpuProgramGLES; a program reporting another value is
// never cast here.
constexpr int32_t kGlslImplementation = 6;
// The vertex slot stands for the whole linked program: the other stages' entries in the program,
// parameter and value arrays are not read.
constexpr int32_t kVertexStage = GlslGpuProgramGLES::kVertex;
constexpr int32_t kFloatData = 0;

// The per-object matrices in the order of the built-in names.
enum PerObjectMatrix : int32_t
{
    // The values index the params array of the built-in matrix bindings directly, so the order
    // here has to match the order in which those bindings are filled.
    kMatrixMVP = 0,
    kMatrixModelView = 1,
    kMatrixObjectToWorld = 2,
    kMatrixWorldToObject = 3,
    kMatrixTransposeModelView = 4,
    kMatrixInverseTransposeModelView = 5,
};

// The uniform-buffer binding of a program's block: the bind point it names, else its place in the list.
int32_t BlockBinding(const ConstantBufferParam& block, int32_t position)
{
    // Zero is a valid bind point, so only a negative index falls back: bindIndex -1 at list
    // position 2 gives 2, while bindIndex 0 gives 0. Value uploads and matrix uploads both use
    // this, so that they look up the same buffer for a block.
    return block.bindIndex >= 0 ? block.bindIndex : position;
}

// Copies through memcpy, so the stream needs no alignment, and leaves the cursor four bytes
// further on. There is no end check: the caller relies on the -1 terminators.
int32_t ReadInt(const uint8_t*& at)
{
    int32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return value;
}

// The cast is unchecked, so a buffer passed in must be a DrawBufferGLES. The result can be null
// even for a real buffer, which is why the callers test it.
DataBufferGLES* StorageOf(const GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<const DrawBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
}

bool HasStorage(const GfxBuffer* buffer)
{
    const DataBufferGLES* storage = StorageOf(buffer);
    return storage != nullptr && storage->GetName() != 0;
}

// GL would read a buffer-less attribute or index array from client memory
// at the offset taken for a pointer: a draw from a buffer never filled draws nothing.
bool BuffersFilled(const GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount)
{
    // A null index buffer passes, because it means an array draw and not a missing buffer.
    if (indexBuffer != nullptr && !HasStorage(indexBuffer))
        return false;
    // A stream without a buffer is no reason to refuse the draw; only a buffer that is present but
    // has no GL storage is.
    for (int32_t i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr && !HasStorage(streams[i].buffer))
            return false;
    return true;
}

// Keeps the buffer pool from handing the buffer out while the GPU may read it.
void MarkUsed(const GfxBuffer* buffer)
{
    if (DataBufferGLES* storage = StorageOf(buffer))
        storage->MarkUsed();
}
} // namespace

// Makes the vertex slot's program current and uploads its values at once. With no program, or one
// of another implementation, the state is emptied and nothing is sent to GL.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                         const GpuProgramParameters* const params[kShaderStageCount],
                                         const uint8_t* const paramsBuffer[kShaderStageCount])
{
    GpuProgram* program = programs[kVertexStage];
    if (program == nullptr || program->GetImplementationValue() != kGlslImplementation)
    {
        // All four go together: the cache and matrix pointers point into the program and its
        // parameters, and PrepareDraw skips the matrices when they are null.
        m_State.currentProgram = nullptr;
        m_State.currentParameters = nullptr;
        m_State.uniformCache = nullptr;
        m_State.perObjectMatrices = nullptr;
        return;
    }
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program);
    const GpuProgramParameters* parameters = params[kVertexStage];
    m_State.currentProgram = glsl;
    m_State.currentParameters = parameters;
    // Borrowed from the program, so it is valid only as long as the program lives;
    // DestroyGpuProgram drops it for that reason.
    m_State.uniformCache = &glsl->GetUniformCache();
    m_State.perObjectMatrices = parameters != nullptr ? &parameters->GetPerObjectMatrices() : nullptr;
    UploadProgramValues(paramsBuffer[kVertexStage]);
}

// Rewrites the sheet into the byte format the current parameters describe and sends it as
// SetShadersThreadable does. The program is therefore bound again and its matrices become due
// again.
void GfxDeviceGLES::SetShaderProperties(const ShaderPropertySheet& properties)
{
    if (m_State.currentProgram == nullptr || m_State.currentParameters == nullptr)
        return;
    m_SheetValues.clear();
    // The parameters were sealed when the program was built: writing a
    // sheet's values changes nothing in them.
    const_cast<GpuProgramParameters*>(m_State.currentParameters)->WriteSheetValues(properties, m_SheetValues);
    UploadProgramValues(m_SheetValues.data());
}

bool GfxDeviceGLES::IsShaderStageActive(int32_t stage) const
{
    // The range is tested before the cast, so that HasStage is only asked about real stage values.
    return m_State.currentProgram != nullptr && stage >= GlslGpuProgramGLES::kVertex &&
           stage <= GlslGpuProgramGLES::kDomain &&
           m_State.currentProgram->HasStage(GlslGpuProgramGLES::Stage(stage));
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // Has to come before the base class destroys the program: the recorded pointers would
    // otherwise dangle and the next draw would read through them.
    if (program == static_cast<GpuProgram*>(m_State.currentProgram))
    {
        m_State.currentProgram = nullptr;
        m_State.currentParameters = nullptr;
        m_State.uniformCache = nullptr;
        m_State.perObjectMatrices = nullptr;
    }
    GfxDevice::DestroyGpuProgram(program);
}

void GfxDeviceGLES::RegisterConstantBuffer(int32_t nameID, int32_t size)
{
    m_UniformBuffers.Register(nameID, size);
}

// Binds the current program (which makes every built-in matrix due again:
// the values GL holds are the program's own) and walks the flat value
// buffer: plain values, each uniform block's values, the texture bindings.
void GfxDeviceGLES::UploadProgramValues(const uint8_t* values)
{
    GlslGpuProgramGLES* program = m_State.currentProgram;
    if (program == nullptr || program->GetProgram() == 0)
        return;
    // Both the program and the context must support tessellation; the same answer selects how the
    // program is bound and whether a patch size is set.
    const bool tessellated = program->HasTessellation() && m_Wrapper.GetCaps().gles.hasTessellation;
    m_Wrapper.UseProgram(program->GetProgram(), tessellated);
    if (tessellated)
        m_Wrapper.SetPatchVertices(program->GetPatchVertices());
    m_State.dirty |= kAllMatricesDirty;
    const GpuProgramParameters* parameters = m_State.currentParameters;
    // Without values the program stays bound and its matrices stay due; only the value upload is
    // left out.
    if (values == nullptr || parameters == nullptr)
        return;
    // The sections have no headers, so they must be read in exactly this order: plain values, one
    // section per block in list order, textures, value buffers. Each reader returns where the next
    // begins, and a null from one stops all that follow.
    const uint8_t* at = UploadValueSection(parameters->GetValueParams(), values, -1);
    const std::vector<ConstantBufferParam>& blocks = parameters->GetConstantBuffers();
    for (size_t block = 0; block < blocks.size() && at != nullptr; ++block)
        at = UploadValueSection(blocks[block].values, at, int32_t(block));
    if (at != nullptr)
        at = ApplyTextureBindings(at, *this, kVertexStage);
    if (at != nullptr)
        BindValueBuffers(at);
}

// One section: {parameter index, 16 or 64 bytes} entries up to index -1.
// Answers the first byte past it, or null for an index outside the list
// (nothing after it can be read).
const uint8_t* GfxDeviceGLES::UploadValueSection(const std::vector<ValueParam>& params, const uint8_t* at,
                                                 int32_t block)
{
    const GLEntryPoints& gl = m_Wrapper.gl;
    const ConstantBufferParam* blockParam =
        block >= 0 ? &m_State.currentParameters->GetConstantBuffers()[size_t(block)] : nullptr;
    // Looked up once for the whole section. If no buffer is found the index is negative, and the
    // entries are still stepped over so that the next section starts at the right byte.
    const int32_t blockIndex =
        blockParam != nullptr
            ? m_UniformBuffers.Find(blockParam->nameID, BlockBinding(*blockParam, block), blockParam->size)
            : -1;
    for (int32_t index = ReadInt(at); index != -1; index = ReadInt(at))
    {
        // The size of an entry is known only from its parameter, so after a bad index there is no
        // way to find the next one.
        if (index < 0 || size_t(index) >= params.size())
        {
            ConsolePrintf("ERROR: Program value names parameter %d of %zu\n", index, params.size());
            return nullptr;
        }
        const ValueParam& param = params[size_t(index)];
        // Decides how far the cursor moves: with its 4-byte index, an entry takes 68 bytes when
        // this holds and 20 otherwise, even for a single float.
        const bool matrix = param.isMatrix || param.arraySize != 1;
        float value[16];
        std::memcpy(value, at, matrix ? 64 : 16);
        at += matrix ? 64 : 16;
        const bool is3x3 = matrix && param.rowCount == 3 && param.columnCount == 3;
        if (blockParam != nullptr)
        {
            // In a block a 3x3 matrix is three 16-byte columns: the 4x4's first three.
            const int32_t bytes = matrix ? (is3x3 ? 48 : 64) : 4 * std::min<int32_t>(param.columnCount, 4);
            // A three-column vector writes 12 bytes, not 16, so a scalar packed into the last four
            // bytes of the same slot keeps its value.
            if (blockIndex >= 0 && bytes > 0)
                m_UniformBuffers.Update(blockIndex, param.index, value, bytes);
        }
        else if (is3x3)
        {
            // Drops the fourth element of each column and the whole fourth column: elements 3, 7,
            // 11 and 12 to 15 are left out.
            const float upperLeft[9] = {value[0], value[1], value[2], value[4], value[5],
                                        value[6], value[8], value[9], value[10]};
            gl.UniformMatrix3fv(param.index, 1, GL_FALSE, upperLeft);
        }
        else if (matrix)
        {
            gl.UniformMatrix4fv(param.index, 1, GL_FALSE, value);
        }
        else if (param.columnCount >= 1 && param.columnCount <= 4)
        {
            // A whole-array entry (no columns) stands beside its elements and sets nothing itself.
            m_State.uniformCache->Set(gl, param.dataType != kFloatData, param.index, param.columnCount,
                                      value);
        }
    }
    return at;
}

// Expects the caller to have checked that the matrix pointers are set and that the entry's
// location is not -1. The location is a uniform location for a plain uniform and the position
// within the buffer for a matrix in a block.
void GfxDeviceGLES::SendPerObjectMatrix(int32_t entry, const Matrix4x4f& value)
{
    const BuiltinMatrixParamBinding& binding = m_State.perObjectMatrices->params[entry];
    if (binding.constantBufferValue == 0)
    {
        m_Wrapper.gl.UniformMatrix4fv(binding.location, 1, GL_FALSE, value.m_Data);
        return;
    }
    const std::vector<ConstantBufferParam>& blocks = m_State.currentParameters->GetConstantBuffers();
    for (size_t block = 0; block < blocks.size(); ++block)
    {
        const ConstantBufferParam& param = blocks[block];
        // The binding identifies its block by name and size packed into one integer: name 5 and
        // size 256 give 5 + 256 * 65536 = 16777221. Zero is kept for plain uniforms, handled
        // above.
        if (int32_t(uint32_t(param.nameID) | uint32_t(param.size) << 16) != binding.constantBufferValue)
            continue;
        const int32_t index =
            m_UniformBuffers.Find(param.nameID, BlockBinding(param, int32_t(block)), param.size);
        if (index >= 0)
            m_UniformBuffers.Update(index, binding.location, value.m_Data, 64);
        // The first matching block ends the search, whether or not a buffer was found for it.
        return;
    }
}

void GfxDeviceGLES::BeforeDrawCall()
{
    PrepareDraw(MemoryBarriersGLES::kDefaultFlushMask);
}

void GfxDeviceGLES::PrepareDraw(uint32_t flushMask)
{
    Targets().Prepare();
    // Read after the target is prepared, so that bits raised during that step count for this draw.
    const uint32_t dirty = m_State.dirty;
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    if (m_State.perObjectMatrices != nullptr && m_State.currentParameters != nullptr)
    {
        // A matrix is sent only if something it depends on changed and the program really uses it;
        // location -1 marks one it does not use, which also saves the inversions below.
        const auto wanted = [&](int32_t entry, uint32_t bits)
        { return (dirty & bits) != 0 && m_State.perObjectMatrices->params[entry].location != -1; };
        constexpr uint32_t kWorldOrView = kWorldMatrixDirty | kViewMatrixDirty;
        Matrix4x4f scratch;
        // The only matrix here that contains the projection, so it reacts to every matrix bit,
        // while the others depend on world or view alone.
        if (wanted(kMatrixMVP, kAllMatricesDirty))
        {
            MultiplyMatrices4x4(m_State.projection, worldView, scratch);
            SendPerObjectMatrix(kMatrixMVP, scratch);
        }
        if (wanted(kMatrixModelView, kWorldOrView))
            SendPerObjectMatrix(kMatrixModelView, worldView);
        if (wanted(kMatrixTransposeModelView, kWorldOrView))
        {
            TransposeMatrix4x4(worldView, scratch);
            SendPerObjectMatrix(kMatrixTransposeModelView, scratch);
        }
        if (wanted(kMatrixInverseTransposeModelView, kWorldOrView))
        {
            Matrix4x4f inverse;
            // The inverse transpose keeps normals perpendicular to their surface under non-uniform
            // scale, where the plain model-view matrix would tilt them.
            InvertMatrix4x4Full(worldView, inverse);
            TransposeMatrix4x4(inverse, scratch);
            SendPerObjectMatrix(kMatrixInverseTransposeModelView, scratch);
        }
        if (wanted(kMatrixObjectToWorld, kWorldMatrixDirty))
            SendPerObjectMatrix(kMatrixObjectToWorld, m_State.world);
        if (wanted(kMatrixWorldToObject, kWorldMatrixDirty))
        {
            InvertMatrix4x4Full(m_State.world, scratch);
            SendPerObjectMatrix(kMatrixWorldToObject, scratch);
        }
    }
    // Cleared even when no matrices were sent: uploading a program's values later marks them all
    // as due again.
    m_State.dirty &= ~uint32_t(kWorldMatrixDirty | kViewMatrixDirty);
    // Must follow the matrices, since those that live in a block have only been written through
    // Update so far.
    m_UniformBuffers.Flush();
    if (m_Wrapper.GetCaps().hasComputeShaders)
        BindRandomWriteBuffers();
    m_State.barriers.Flush(m_Wrapper, flushMask);
}

void GfxDeviceGLES::SetupAttributes(const ChannelAssigns& channels, const VertexChannelsLayout& layout,
                                    const GfxVertexStream* streams, int32_t streamCount, uint32_t vertexCount,
                                    uint32_t firstVertex)
{
    // Channels the mesh lacks read the default buffers, sized to cover every
    // vertex the offset attributes reach.
    const uint32_t reach = firstVertex + vertexCount;
    // A base vertex of 100 with 50 vertices gives a reach of 150, so the default buffers hold data
    // for vertex 149 as well.
    VertexInputSourcesGLES sources;
    sources.streams = streams;
    sources.streamCount = streamCount;
    sources.defaults[0] = GetDefaultChannelBuffer(0, reach);
    sources.defaults[1] = GetDefaultChannelBuffer(1, reach);
    SetupVertexAttributes(m_Wrapper, channels, layout, sources, firstVertex, true);
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                const DrawBuffersRange* ranges, int32_t rangeCount,
                                VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    if (declaration == nullptr || channels == nullptr || ranges == nullptr || rangeCount <= 0 ||
        (streams == nullptr && streamCount > 0))
        return;
    const GlslGpuProgramGLES* program = m_State.currentProgram;
    if (program != nullptr && program->GetProgram() == 0)
        return; // a program that failed to build draws nothing
    if (!BuffersFilled(indexBuffer, streams, streamCount))
        return;
    const VertexChannelsLayout& layout = static_cast<VertexDeclarationGLES*>(declaration)->GetLayout();
    uint32_t vertexCount = 0;
    // The largest range sizes the default buffers once for the whole batch.
    for (int32_t i = 0; i < rangeCount; ++i)
        vertexCount = std::max(vertexCount, ranges[i].vertexCount);
    // Without base-vertex draws an indexed range's base vertex moves the
    // attribute pointers instead; array draws start at their first vertex.
    const bool baseVertexDraws = m_Wrapper.GetCaps().gles.hasDrawBaseVertex;
    // Zero whenever GL applies the base vertex itself or there are no indices; otherwise the
    // range's base vertex has to go into the attribute pointers.
    const auto attributeOffset = [&](const DrawBuffersRange& range)
    { return baseVertexDraws || indexBuffer == nullptr ? 0u : range.baseVertex; };
    uint32_t offset = attributeOffset(ranges[0]);
    SetupAttributes(*channels, layout, streams, streamCount, vertexCount, offset);
    // Bound before the matrices are sent: a new index buffer makes this draw send them all.
    if (indexBuffer != nullptr)
        m_Wrapper.BindElementArrayBuffer(StorageOf(indexBuffer)->GetName());
    BeforeDrawCall();
    const bool checkTopology = program != nullptr && program->HasStage(GlslGpuProgramGLES::kGeometry);
    int32_t primitives = 0;
    int32_t vertices = 0;
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // A mismatch is only logged, and the range is still drawn.
        if (checkTopology && program->GetGeometryInput() != int32_t(range.topology))
            LogStringOnce("The given primitive topology does not match with the topology expected by the "
                          "geometry shader",
                          kLogModeError, 0);
        // Attributes are set up again only when the offset changes: base vertices 0, 0 and 100
        // without base-vertex draws need one setup before the loop and one before the third range.
        if (attributeOffset(range) != offset)
        {
            offset = attributeOffset(range);
            SetupAttributes(*channels, layout, streams, streamCount, vertexCount, offset);
        }
        if (indexBuffer != nullptr)
        {
            m_Wrapper.BindElementArrayBuffer(StorageOf(indexBuffer)->GetName());
            // When the pointers were moved the base vertex is passed as 0, since it would
            // otherwise be applied twice.
            m_Wrapper.DrawElements(int32_t(range.topology), range.firstIndexByte, int32_t(range.indexCount),
                                   baseVertexDraws ? int32_t(range.baseVertex) : 0,
                                   int32_t(range.instanceCount));
        }
        else
        {
            m_Wrapper.DrawArrays(int32_t(range.topology), int32_t(range.firstVertex),
                                 int32_t(range.vertexCount), int32_t(range.instanceCount));
        }
        const int32_t counted =
            DrawPrimitiveCount(range.topology, indexBuffer != nullptr ? range.indexCount : range.vertexCount);
        m_Stats.AddDrawCall(counted, int32_t(range.vertexCount), 1);
        primitives += counted;
        vertices += int32_t(range.vertexCount);
    }
    m_Stats.AddBatch(primitives, vertices, 1);
    // Marked after the draws were issued; BuffersFilled has already shown that each buffer present
    // here has storage.
    MarkUsed(indexBuffer);
    for (int32_t i = 0; i < streamCount; ++i)
        MarkUsed(streams[i].buffer);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(int32_t primitiveType, ComputeBufferID buffer, uint32_t offset)
{
    const ComputeBufferGLES* record = FindComputeBuffer(buffer);
    const GlslGpuProgramGLES* program = m_State.currentProgram;
    // No program at all is accepted, but one without a GL name is not, as in the other draws.
    if (record == nullptr || record->buffer == nullptr || (program != nullptr && program->GetProgram() == 0))
        return;
    // The arguments a compute pass wrote are read as a command: its barrier is owed here as well.
    PrepareDraw(MemoryBarriersGLES::kDefaultFlushMask | GL_COMMAND_BARRIER_BIT);
    m_Wrapper.BindDrawIndirectBuffer(record->buffer->GetName());
    m_Wrapper.DrawArraysIndirect(primitiveType, offset);
    record->buffer->MarkUsed();
}

// Draws without setting up attributes or an index buffer; the target, matrices and barriers are
// still prepared as for any draw.
void GfxDeviceGLES::DrawNullGeometry(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount)
{
    const GlslGpuProgramGLES* program = m_State.currentProgram;
    if (program != nullptr && program->GetProgram() == 0)
        return;
    BeforeDrawCall();
    m_Wrapper.DrawArrays(primitiveType, 0, vertexCount, instanceCount);
}
