#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <memory>

class BatchRenderer;
class Camera;
class ImageFilters;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
struct ShaderPassContext;
class ShadowCache;
struct CameraCullingOutput;
struct CulledRenderer;
struct ShadowCullData;
namespace Orvel
{
class Material;
}

// Rendering paths as Camera::ResolveRenderingPath answers them; anything
// below the light pre-pass is drawn forward.
enum RenderingPath : int32_t
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathLightPrePass = 2,
    kRenderPathDeferred = 3,
};

// The camera events the render loop and its paths fire (the camera's
// command-buffer lists).
enum CameraEvent : int32_t
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
};

// Queues above this one are transparent: sorted back to front, always forward.
constexpr int32_t kLastOpaqueQueue = 2500;
constexpr int32_t kLastQueue = 5000;

// The pass word of an item: the replacement sub-shader in bits 0-14 (all ones:
// no replacement, the shader's own active sub-shader) and the mirrored flag.
constexpr uint16_t kRenderItemNoSubShader = 0x7fff;
constexpr uint16_t kRenderItemOddNegativeScale = 0x8000;

// One visible renderer with one of its materials, as the paths draw it.
// Plain data: the sorts copy items by value. Larger sort distances are nearer.
struct RenderItem
{
    Orvel::Material* material = nullptr; // the default material for an empty slot
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    uint16_t passWord = kRenderItemNoSubShader;
    uint16_t materialIndex = 0;
    uint32_t lightmapIndices = 0; // static index low 16 bits, dynamic high 16 bits
    int32_t staticBatchKey = 0;   // the combined mesh of a statically batched renderer, else 0
    float sortDistance = 0.0f;    // view z, or minus the squared distance; less the sort bias
    float viewDepth = 0.0f;       // positive in front of the camera
    const CulledRenderer* node = nullptr;
    Shader* shader = nullptr; // the replacement shader when there is one
    uint16_t rendererOrder = 0;
    uint32_t sortingKey = 0x80008000u;
    // The record's, copied so the draw loop's keys read the item alone.
    uint32_t customPropertyHash = 0;
    float lodFade = 0.0f;

    // -1 when the shader's own active sub-shader is used.
    int32_t GetReplacementSubShader() const
    {
        const int32_t index = passWord & kRenderItemNoSubShader;
        return index == kRenderItemNoSubShader ? -1 : index;
    }
    bool IsOddNegativeScale() const { return (passWord & kRenderItemOddNegativeScale) != 0; }
};

// Reused from frame to frame: only the size is reset when a loop starts.
using RenderItemList = dynamic_array<RenderItem>;

// What decides whether a path must set a pass again between two items.
struct RenderItemDrawKey
{
    const Orvel::Material* material = nullptr;
    const Shader* shader = nullptr;
    uint32_t customPropertyHash = 0;
    uint16_t passWord = kRenderItemNoSubShader;
    uint32_t lightmapIndices = 0;
    float lodFade = 0.0f;

    // The item's pass word as it stands; a path that draws the shader's own
    // sub-shader writes its index into the low 15 bits before comparing.
    static RenderItemDrawKey FromItem(const RenderItem& item);
    // Any field differs, LOD fades compared with LODFadesMatch.
    static bool Differs(const RenderItemDrawKey& a, const RenderItemDrawKey& b);
};

// LOD fades of one sign class (zero, positive or negative by bit pattern)
// match within 1e-6 when negative, within the same 1/16 step otherwise.
bool LODFadesMatch(float a, float b);

// An object's two nearest reflection probes and the blend between them.
struct ReflectionProbeRecord
{
    struct Probe
    {
        Vector3f boxCenter;
        Vector3f boxExtents;
        int32_t textureID = 0;
        Vector4f hdrDecode;
        Vector4f position;
    };
    Probe probes[2];
    float blend = 0.0f;
};

// An object's spherical harmonics: 9 coefficients of red, then green, then blue.
struct SHCoefficientsRecord
{
    float coefficients[27] = {};
};

// Per-draw uploaders of an object's probe values into a property sheet and
// the device's built-in vectors. Each keeps the last record it uploaded and
// uploads again only when the bytes change, flushing the batch (when one is
// given and holds draws) first so collected draws keep the old values.
// Apply answers whether it uploaded: a pass already set must then be set
// again to take the new values.
class ReflectionProbeSetter
{
public:
    // Clears the kept record and uploads it once.
    void Init(ShaderPropertySheet& sheet, BatchRenderer* batch);
    bool Apply(const ReflectionProbeRecord& record);

private:
    void Upload();

    ShaderPropertySheet* m_Sheet = nullptr;
    BatchRenderer* m_Batch = nullptr;
    ReflectionProbeRecord m_Last;
};

class SHConstantSetter
{
public:
    // Zeroes the kept record and uploads it once.
    void Init(ShaderPropertySheet& sheet, BatchRenderer* batch);
    bool Apply(const SHCoefficientsRecord& record);

private:
    void Upload();

    ShaderPropertySheet* m_Sheet = nullptr;
    BatchRenderer* m_Batch = nullptr;
    SHCoefficientsRecord m_Last;
};

// Writes the lightmap scale-offsets of each draw into the device's
// "orvel_LightmapST" and "orvel_DynamicLightmapST": the renderer's own when it
// is lightmapped and not static-batched, else the defaults (1, 1, 0, 0),
// written only when the last write was not the defaults. A change flushes
// the batch's collected draws first.
class LightmapSTSetter
{
public:
    explicit LightmapSTSetter(BatchRenderer& batch) : m_Batch(batch) {}
    void Apply(const RenderItem& item);

private:
    void Write(const Vector4f& st, const Vector4f& dynamicST);

    BatchRenderer& m_Batch;
    bool m_DefaultsSet = false;
};

// What forward rendering keeps between its calls (ForwardRendering.cpp).
struct ForwardRenderStorage;
struct ForwardRenderStorageDeleter
{
    void operator()(ForwardRenderStorage* storage) const;
};

// The per-camera state of the render loop: the item lists (kept for the
// camera's life, so a steady scene allocates nothing), the camera values of
// the frame the passes read, and the frame's temporary render textures by
// slot (command buffers name them by number). One per camera, made by its
// constructor and freed by its destructor. Main thread.
class RenderLoopState
{
public:
    static constexpr int32_t kTempTextureCount = 15;
    // Reading this slot yields the bound render texture; nothing is stored there.
    static constexpr int32_t kTempActiveTarget = 1;

    explicit RenderLoopState(Camera& camera);
    ~RenderLoopState();
    RenderLoopState(const RenderLoopState&) = delete;
    RenderLoopState& operator=(const RenderLoopState&) = delete;

    // The frame's camera values, the two flags, empty lists, a cleared table.
    void Setup(bool skipCustomRenderables, bool hasReplacement);

    ImageFilters& GetImageFilters();
    // Slots 0 to 14 only.
    void SetTempTexture(int32_t slot, RenderTexture* texture);
    RenderTexture* GetTempTexture(int32_t slot) const;
    // Every stored texture back to the pool, then the frame's grab textures.
    void ReleaseTempTextures();

    // The item's record in the culling output (its light list has this index).
    int32_t GetNodeIndex(const RenderItem& item) const;

    Camera& camera;
    CameraCullingOutput* cullingOutput = nullptr; // during DoRenderLoop only
    const ShadowCullData* shadowCullData = nullptr;
    ShadowCache* shadowCache = nullptr;
    Matrix4x4f worldToCamera;
    Rectf renderRect;
    Vector3f cameraPosition;
    uint8_t sortByViewDepth = 0;
    uint8_t skipCustomRenderables = 0;
    uint8_t hasReplacement = 0;
    int32_t firstQueue = 0;
    int32_t endQueue = kLastOpaqueQueue + 1; // exclusive
    RenderLoopState* owner = this;           // owns the temporary texture table
    RenderItemList opaqueItems;
    RenderItemList transparentItems;
    // Forward rendering's working arrays, kept from call to call.
    std::unique_ptr<ForwardRenderStorage, ForwardRenderStorageDeleter> forwardStorage;

private:
    RenderTexture* m_TempTextures[kTempTextureCount] = {};
};

RenderLoopState* CreateRenderLoopState(Camera& camera);
// Accepts null.
void DeleteRenderLoopState(RenderLoopState* state);

// The replacement sub-shader for a material: 0 for an empty tag (-1), else the
// first sub-shader of the replacement whose tag has the material's value (the
// material's own, else its shader's active sub-shader's); -1 drops the material.
int32_t FindReplacementSubShader(const Orvel::Material& material, const Shader& replacement,
                                 int32_t replacementTag);

// The items of the culled renderers into the state's two lists, split at queue
// 2500 (renderers that only cast shadows give none); each record that gives
// items gets its draw state (CulledRenderer::draw) from its renderer first.
void BuildRenderItems(RenderLoopState& state, CameraCullingOutput& output, Shader* replacement,
                      int32_t replacementTag);

// The camera's frame after culling: items, the opaque list through its path,
// the skybox, the after-opaque filters, the transparent list, then the depth
// textures of deferred paths. Camera rendering passes skipCustomRenderables false.
void DoRenderLoop(RenderLoopState& state, int32_t path, CameraCullingOutput& output, ShadowCache* cache,
                  bool skipCustomRenderables);

// One image-filter step, with its command-buffer events (12 and 13 after the
// opaque queues, 18 and 19 at the end).
void RenderImageFilterStep(RenderLoopState& state, RenderTexture* target, bool afterOpaque);

// A deferred path's leftover opaque items, drawn forward and added to the
// depth textures; nothing for an empty list.
void RenderLeftoverForward(int32_t path, RenderLoopState& state, CameraCullingOutput& output, bool depthBound,
                           RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                           RenderItemList& leftovers);

// Adds forward-drawn items to a deferred path's depth and depth-normals
// textures; nothing without a depth texture or items.
void RenderForwardObjectsIntoDepthTextures(Camera& camera, RenderTexture* depthTexture,
                                           RenderTexture* depthNormalsTexture, RenderItemList& items,
                                           Shader* replacement, int32_t replacementTag, bool depthBound,
                                           bool skipDepth, bool afterLeftovers,
                                           const ShaderPassContext& context);
