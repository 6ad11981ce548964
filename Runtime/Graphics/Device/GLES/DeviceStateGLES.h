#pragma once

#include "Runtime/Graphics/Device/GLES/DeviceStateObjectsGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/GLES/MemoryBarriersGLES.h"
#include "Runtime/Graphics/Device/GLES/TextureUnitsGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>
#include <map>

class GlslGpuProgramGLES;
class GpuProgramParameters;
class UniformCacheGLES;
struct BuiltinPerObjectMatrixParams;

enum DeviceMatrixDirtyGLES : uint32_t
{
    kWorldMatrixDirty = 1,
    kViewMatrixDirty = 2,
    kProjectionMatrixDirty = 4,
    kAllMatricesDirty = 7,
};

// The OpenGL ES device's shadow of the render state it has given GL: the
// bound state objects (deduplicated, so compared by pointer), matrices,
// viewport and scissor, texture units, the bound program and the memory
// barriers owed. Every apply compares with it and issues GL calls only for
// what changed.
struct DeviceStateGLES
{
    GLWrapperGLES* wrapper = nullptr;
    Matrix4x4f world = Matrix4x4f().SetIdentity();
    Matrix4x4f projection = Matrix4x4f().SetIdentity();
    Matrix4x4f worldView = Matrix4x4f().SetIdentity();
    // The matrices whose built-in uniforms the next draw sends. The draw
    // clears the world and view bits; the projection bit stays, so the
    // combined matrix goes out at every draw.
    uint32_t dirty = kAllMatricesDirty;
    // The world and view bits whose change `worldView` does not hold yet;
    // reading the product clears these, never `dirty`.
    uint32_t worldViewStale = kWorldMatrixDirty | kViewMatrixDirty;
    TextureUnitsGLES textureUnits;

    // Null, with the three below, when no program of this device is bound.
    GlslGpuProgramGLES* currentProgram = nullptr;
    const GpuProgramParameters* currentParameters = nullptr;
    UniformCacheGLES* uniformCache = nullptr;
    const BuiltinPerObjectMatrixParams* perObjectMatrices = nullptr;
    MemoryBarriersGLES barriers;
    // Random-write targets visible to draws: each slot a texture or a
    // compute buffer (the other 0), and the highest slot set (-1 none).
    static constexpr int32_t kRandomWriteSlots = 8;
    TextureID randomWriteTextures[kRandomWriteSlots] = {};
    uint32_t randomWriteBuffers[kRandomWriteSlots] = {};
    int32_t randomWriteHighest = -1;

    const DeviceDepthStateGLES* depth = nullptr;
    const DeviceStencilStateGLES* stencil = nullptr;
    const DeviceBlendStateGLES* blend = nullptr;
    const DeviceRasterStateGLES* raster = nullptr;
    DeviceStateObjectCachesGLES caches;
    // The GL form of each stencil object the wrapper is given, by object.
    std::map<const DeviceStencilStateGLES*, GLStencilRecord> stencilRecords;
    const DeviceDepthStateGLES* defaultDepth = nullptr;
    const DeviceBlendStateGLES* noColorWriteBlend = nullptr;

    GfxRect viewport;
    GfxRect scissor;
    int32_t stencilReference = -1;
    bool oddNegativeScale = false;
    bool scissorEnabled = false;
    bool sRGBWriteRequested = false;
};

// The state of the device being initialised; the wrapper's state cache and
// the clear path read it.
extern DeviceStateGLES* g_DeviceStateGLES;

// Once, when the device starts: the two fixed objects, then a reset with GL.
// `defaultVertexArray` is the current context's (see InvalidateGLState).
void InitializeDeviceStateGLES(DeviceStateGLES& state, GLWrapperGLES& wrapper, uint32_t defaultFramebuffer,
                               uint32_t& defaultVertexArray);
// Forgets texture units and the program (so the next bind sends its
// values and matrices again), and records GL's default state as
// bound; with `resetGL` the wrapper first sets GL to those defaults.
void ResetDeviceStateGLES(DeviceStateGLES& state, bool resetGL, uint32_t defaultFramebuffer,
                          uint32_t& defaultVertexArray);

// Find-or-create from an engine descriptor, translated to GL. Equal
// descriptors give the same object.
const DeviceBlendStateGLES* FindOrCreateBlendStateGLES(DeviceStateGLES& state, const GfxBlendState& blend);
const DeviceDepthStateGLES* FindOrCreateDepthStateGLES(DeviceStateGLES& state, bool write, int32_t function);
const DeviceStencilStateGLES* FindOrCreateStencilStateGLES(DeviceStateGLES& state,
                                                           const GfxStencilState& stencil);
const DeviceRasterStateGLES* FindOrCreateRasterStateGLES(DeviceStateGLES& state, int32_t cull, int32_t bias,
                                                         float slope);

// Bind a state object: GL calls only for the fields that differ from the
// bound one; nothing when it is the bound object.
void ApplyBlendStateGLES(DeviceStateGLES& state, const DeviceBlendStateGLES* blend);
void ApplyDepthStateGLES(DeviceStateGLES& state, const DeviceDepthStateGLES* depth);
void ApplyStencilStateGLES(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil, int32_t reference);
void ApplyRasterStateGLES(DeviceStateGLES& state, const DeviceRasterStateGLES* raster);

// Clears the bound framebuffer with full write masks for what is cleared;
// those variants stay bound until the next state of another object.
void ClearWithWriteMasks(GLWrapperGLES& wrapper, bool clearColor, bool clearDepth, bool clearStencil,
                         const float color[4], int32_t stencilValue, float depthValue);
