/*
 * Turns blend, depth, stencil and raster descriptions into cached state objects with ready GL
 * values, and applies them while skipping GL calls for what has not changed. The FindOrCreate
 * functions fill a candidate and let the cache return the object for it; the Apply functions
 * compare such a pointer with the one recorded in the device state, then record it. Initialization
 * has to come first, since applying blend, depth or raster state reads the recorded one. Code that
 * changes this GL state by another route must bring the records back in line, or later differences
 * start from a wrong base.
 */
#include "Runtime/Graphics/Device/GLES/DeviceStateGLES.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

DeviceStateGLES* g_DeviceStateGLES = nullptr;

namespace
{
// Bits of equationClass, which may both be set, as the color and alpha operations are classified
// together. They let ApplyBlendEquations check device support without looking at the operations
// again.
constexpr uint8_t kMinMaxEquation = 1;
constexpr uint8_t kAdvancedEquation = 2;

bool IsMinMax(uint8_t op)
{
    return op == 3 || op == 4;
}

bool IsAdvanced(uint8_t op)
{
    return op >= 21 && op <= 35;
}

// Source times one plus destination times zero is the source itself, so the apply code disables GL
// blending for these factors instead of setting them.
bool BlendingOff(const DeviceBlendStateGLES& blend)
{
    return blend.sourceFactor == GL_ONE && blend.destinationFactor == GL_ZERO &&
           blend.sourceFactorAlpha == GL_ONE && blend.destinationFactorAlpha == GL_ZERO;
}

GfxBlendState OpaqueBlend(uint32_t writeMask)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = writeMask;
    return blend;
}

// Builds the wrapper's form of a stencil state on first use and finds it by address afterwards. A
// cached state must therefore keep its address and contents for as long as its record exists.
const GLStencilRecord& StencilRecordFor(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil)
{
    auto [it, inserted] = state.stencilRecords.try_emplace(stencil);
    if (inserted)
    {
        GLStencilRecord& record = it->second;
        const GfxStencilState& source = stencil->sourceState;
        record.enabled = source.stencilEnable != 0;
        record.readMask = source.readMask;
        record.writeMask = source.writeMask;
        // The eight values lie in the order FindOrCreateStencilStateGLES writes them: function,
        // pass, fail and depth fail for the front, then the same for the back.
        record.frontFunction = stencil->gl[0];
        record.frontPass = stencil->gl[1];
        record.frontFail = stencil->gl[2];
        record.frontDepthFail = stencil->gl[3];
        record.backFunction = stencil->gl[4];
        record.backPass = stencil->gl[5];
        record.backFail = stencil->gl[6];
        record.backDepthFail = stencil->gl[7];
    }
    return it->second;
}

void ApplyBlendEquations(DeviceStateGLES& state, const DeviceBlendStateGLES& blend)
{
    const GraphicsCaps& caps = state.wrapper->GetCaps();
    GLEntryPoints& gl = state.wrapper->gl;
    // Advanced equations are accepted by glBlendEquation only, not by the separate call, and apply
    // to color and alpha together; so Single passes the color equation alone. Skip leaves the
    // equation GL already has, because an unsupported enum would only raise a GL error.
    enum class Mode
    {
        Separate,
        Single,
        Skip
    } mode = Mode::Separate;
    if ((blend.equationClass & kAdvancedEquation) != 0)
        mode = caps.hasBlendAdvanced ? Mode::Single : Mode::Skip;
    // Comes after the advanced test so that it can overrule it: a state with either operation min
    // or max is skipped when the device lacks them.
    if ((blend.equationClass & kMinMaxEquation) != 0 && !caps.hasBlendMinMax)
        mode = Mode::Skip;
    if (mode == Mode::Single)
        gl.BlendEquation(blend.equation);
    else if (mode == Mode::Separate)
        gl.BlendEquationSeparate(blend.equation, blend.equationAlpha);
}
} // namespace

// The candidate carries the source description beside the translated enums: the apply code reads
// the write mask from the first and the factors and equations from the second.
const DeviceBlendStateGLES* FindOrCreateBlendStateGLES(DeviceStateGLES& state, const GfxBlendState& blend)
{
    const GLEnumTablesGLES& tables = state.wrapper->GetTables();
    DeviceBlendStateGLES candidate;
    candidate.sourceState = blend;
    candidate.sourceFactor = static_cast<uint16_t>(tables.BlendFactor(blend.srcBlend));
    candidate.destinationFactor = static_cast<uint16_t>(tables.BlendFactor(blend.dstBlend));
    candidate.sourceFactorAlpha = static_cast<uint16_t>(tables.BlendFactor(blend.srcBlendAlpha));
    candidate.destinationFactorAlpha = static_cast<uint16_t>(tables.BlendFactor(blend.dstBlendAlpha));
    candidate.equation = static_cast<uint16_t>(tables.BlendEquation(blend.blendOp));
    candidate.equationAlpha = static_cast<uint16_t>(tables.BlendEquation(blend.blendOpAlpha));
    if (IsMinMax(blend.blendOp) || IsMinMax(blend.blendOpAlpha))
        candidate.equationClass |= kMinMaxEquation;
    if (IsAdvanced(blend.blendOp) || IsAdvanced(blend.blendOpAlpha))
        candidate.equationClass |= kAdvancedEquation;
    return state.caches.FindOrCreateBlendState(candidate);
}

const DeviceDepthStateGLES* FindOrCreateDepthStateGLES(DeviceStateGLES& state, bool write, int32_t function)
{
    DeviceDepthStateGLES candidate;
    candidate.sourceState.depthWrite = write ? 1 : 0;
    candidate.sourceState.depthFunc = static_cast<uint8_t>(function);
    candidate.glFunction = static_cast<uint16_t>(state.wrapper->GetTables().ComparisonFunction(function));
    return state.caches.FindOrCreateDepthState(candidate);
}

// The order of `values` is a contract with StencilRecordFor, which reads the translated array by
// index.
const DeviceStencilStateGLES* FindOrCreateStencilStateGLES(DeviceStateGLES& state,
                                                           const GfxStencilState& stencil)
{
    const GLEnumTablesGLES& tables = state.wrapper->GetTables();
    DeviceStencilStateGLES candidate;
    candidate.sourceState = stencil;
    const uint8_t values[8] = {stencil.stencilFuncFront,   stencil.stencilPassOpFront,
                               stencil.stencilFailOpFront, stencil.stencilZFailOpFront,
                               stencil.stencilFuncBack,    stencil.stencilPassOpBack,
                               stencil.stencilFailOpBack,  stencil.stencilZFailOpBack};
    for (int i = 0; i < 8; ++i)
    {
        // Entries 0 and 4 are the front and back comparison functions; the other six are
        // operations and need the other table. For example, i = 5 gives 5 % 4 = 1, the back pass
        // operation.
        const bool function = i % 4 == 0;
        candidate.gl[i] = static_cast<uint16_t>(function ? tables.ComparisonFunction(values[i])
                                                         : tables.StencilOperation(values[i]));
    }
    return state.caches.FindOrCreateStencilState(candidate);
}

const DeviceRasterStateGLES* FindOrCreateRasterStateGLES(DeviceStateGLES& state, int32_t cull, int32_t bias,
                                                         float slope)
{
    DeviceRasterStateGLES candidate;
    candidate.sourceState.cullMode = cull;
    candidate.sourceState.depthBias = bias;
    candidate.sourceState.slopeScaledDepthBias = slope;
    return state.caches.FindOrCreateRasterState(candidate);
}

void InitializeDeviceStateGLES(DeviceStateGLES& state, GLWrapperGLES& wrapper, uint32_t defaultFramebuffer,
                               uint32_t& defaultVertexArray)
{
    // The order matters: the FindOrCreate functions for depth and blend translate through the
    // wrapper's tables, and the reset below copies defaultDepth into the current depth state.
    state.wrapper = &wrapper;
    state.defaultDepth = FindOrCreateDepthStateGLES(state, false, 0);
    state.noColorWriteBlend = FindOrCreateBlendStateGLES(state, OpaqueBlend(0));
    ResetDeviceStateGLES(state, true, defaultFramebuffer, defaultVertexArray);
}

// Forgets the bound program, parameters and texture units and records the default states as
// current. Without `resetGL` the records are set all the same, so the caller must know that GL
// matches them.
void ResetDeviceStateGLES(DeviceStateGLES& state, bool resetGL, uint32_t defaultFramebuffer,
                          uint32_t& defaultVertexArray)
{
    state.textureUnits.ResetAll();
    state.currentProgram = nullptr;
    state.currentParameters = nullptr;
    state.uniformCache = nullptr;
    state.perObjectMatrices = nullptr;
    // With -1 recorded, the next ApplyStencilStateGLES with a reference of 0 or more reaches GL
    // even if the state pointer is the same.
    state.stencilReference = -1;
    state.oddNegativeScale = false;
    state.sRGBWriteRequested = false;
    if (resetGL)
        state.wrapper->InvalidateGLState(defaultFramebuffer, defaultVertexArray);
    // What GL holds after the reset above; no GL call is made for these.
    state.depth = state.defaultDepth;
    state.blend = FindOrCreateBlendStateGLES(state, OpaqueBlend(15));
    state.stencil = FindOrCreateStencilStateGLES(state, GfxStencilState());
    state.raster = FindOrCreateRasterStateGLES(state, 2, 0, 0.0f);
    state.scissorEnabled = false;
}

void ApplyBlendStateGLES(DeviceStateGLES& state, const DeviceBlendStateGLES* blend)
{
    const DeviceBlendStateGLES* previous = state.blend;
    if (blend == nullptr || blend == previous)
        return;
    // `previous` was read before this, as the comparisons below need the old state after the new
    // one is recorded.
    state.blend = blend;
    GLWrapperGLES& wrapper = *state.wrapper;
    const uint32_t mask = blend->sourceState.renderTargetWriteMask;
    // Handled before the blending test, whose early return would otherwise drop a mask change
    // between two opaque states. Bit 8 is red, 4 green, 2 blue and 1 alpha, so a mask of 9 writes
    // red and alpha.
    if (mask != previous->sourceState.renderTargetWriteMask)
        wrapper.gl.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    const bool wasOff = BlendingOff(*previous);
    if (BlendingOff(*blend))
    {
        // Factors and equations are not sent while blending is off, so GL may hold older values
        // than the recorded state.
        if (!wasOff)
            wrapper.Disable(kGLCapBlend);
        return;
    }
    if (wasOff)
        wrapper.Enable(kGLCapBlend);
    // After an off state the recorded factors may never have reached GL, so comparing with them
    // proves nothing and they are sent again. Going from state A to opaque and back to A sends the
    // factors of A twice.
    if (wasOff || blend->sourceFactor != previous->sourceFactor ||
        blend->destinationFactor != previous->destinationFactor ||
        blend->sourceFactorAlpha != previous->sourceFactorAlpha ||
        blend->destinationFactorAlpha != previous->destinationFactorAlpha)
        wrapper.gl.BlendFuncSeparate(blend->sourceFactor, blend->destinationFactor, blend->sourceFactorAlpha,
                                     blend->destinationFactorAlpha);
    if (wasOff || blend->equation != previous->equation || blend->equationAlpha != previous->equationAlpha)
        ApplyBlendEquations(state, *blend);
}

void ApplyDepthStateGLES(DeviceStateGLES& state, const DeviceDepthStateGLES* depth)
{
    const DeviceDepthStateGLES* previous = state.depth;
    if (depth == nullptr || depth == previous)
        return;
    state.depth = depth;
    GLWrapperGLES& wrapper = *state.wrapper;
    const uint8_t function = depth->sourceState.depthFunc;
    if (function != previous->sourceState.depthFunc)
    {
        // Function 0 means no depth test, so there is no comparison to send. Going from function 4
        // to 0 and back to 4 disables the test, then enables it and sends the comparison again.
        if (function == 0)
        {
            wrapper.Disable(kGLCapDepthTest);
        }
        else
        {
            if (previous->sourceState.depthFunc == 0)
                wrapper.Enable(kGLCapDepthTest);
            wrapper.gl.DepthFunc(depth->glFunction);
        }
    }
    // Compared apart from the function, so a state that changes only the write flag costs a single
    // GL call.
    if (depth->sourceState.depthWrite != previous->sourceState.depthWrite)
        wrapper.gl.DepthMask(depth->sourceState.depthWrite != 0);
}

void ApplyStencilStateGLES(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil, int32_t reference)
{
    // The reference is not part of the cached state, so the same pointer with another reference
    // must still be applied.
    if (stencil == nullptr || (stencil == state.stencil && reference == state.stencilReference))
        return;
    state.stencil = stencil;
    state.stencilReference = reference;
    state.wrapper->SetStencilState(&StencilRecordFor(state, stencil), reference);
}

void ApplyRasterStateGLES(DeviceStateGLES& state, const DeviceRasterStateGLES* raster)
{
    const DeviceRasterStateGLES* previous = state.raster;
    if (raster == nullptr || raster == previous)
        return;
    state.raster = raster;
    GLWrapperGLES& wrapper = *state.wrapper;
    const GfxRasterState& now = raster->sourceState;
    const GfxRasterState& before = previous->sourceState;
    if (now.cullMode != before.cullMode)
        wrapper.SetCullMode(now.cullMode);
    // One GL call sets both values, so a change in either sends both. The offset is enabled when
    // at least one is nonzero: a slope of 0 with a bias of 1 enables it, 0 with 0 disables it.
    if (now.slopeScaledDepthBias != before.slopeScaledDepthBias || now.depthBias != before.depthBias)
    {
        wrapper.gl.PolygonOffset(now.slopeScaledDepthBias, static_cast<float>(now.depthBias));
        if (now.slopeScaledDepthBias != 0.0f || now.depthBias != 0)
            wrapper.Enable(kGLCapPolygonOffsetFill);
        else
            wrapper.Disable(kGLCapPolygonOffsetFill);
    }
}

// glClear obeys the color, depth and stencil write masks, so a mask left closed by the last draw
// would keep old contents. The masks are opened through the Apply functions for the buffers asked
// for, and the records stay true. Nothing is put back afterwards: the opened states remain current
// until the next Apply. The global device state must be set, and its wrapper must be the one
// passed in, since the masks go through the first and the clear through the second.
void ClearWithWriteMasks(GLWrapperGLES& wrapper, bool clearColor, bool clearDepth, bool clearStencil,
                         const float color[4], int32_t stencilValue, float depthValue)
{
    DeviceStateGLES& state = *g_DeviceStateGLES;
    uint32_t bits = 0;
    if (clearColor)
    {
        // Only the mask is changed in the copy, so factors and equations match the current state
        // and cause no further GL calls.
        GfxBlendState full = state.blend->sourceState;
        full.renderTargetWriteMask = 15;
        ApplyBlendStateGLES(state, FindOrCreateBlendStateGLES(state, full));
        bits |= GL_COLOR_BUFFER_BIT;
        if (wrapper.GetCaps().gles.hasNVCoverageSample)
            bits |= 0x8000; // GL_COVERAGE_BUFFER_BIT_NV
    }
    if (clearDepth)
    {
        // Keeps the current comparison and opens only the write flag; glClear does not depend on
        // the depth test being enabled.
        ApplyDepthStateGLES(state,
                            FindOrCreateDepthStateGLES(state, true, state.depth->sourceState.depthFunc));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil)
    {
        GfxStencilState full = state.stencil->sourceState;
        // Opens all eight stencil bits; with a write mask of 15 the clear would leave the upper
        // four bits as they were.
        full.writeMask = 255;
        ApplyStencilStateGLES(state, FindOrCreateStencilStateGLES(state, full), state.stencilReference);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // With no buffer asked for, neither state nor GL is touched.
    if (bits != 0)
        wrapper.Clear(bits, color, stencilValue, depthValue);
}
