#pragma once

#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstddef>
#include <cstdint>
#include <limits>

class BaseRenderer;
class Camera;
class RenderTexture;
class Shader;
class SharedLightData;
class SharedMaterialData;
struct ActiveLight;
struct CameraCullingOutput;

// One shadowed light's shadow map for one camera, from set-up to drawing:
// PrepareShadowMapJob (main thread) sizes the map, splits the shadow range
// into cascades, gathers the light's casters as render nodes and schedules
// ShadowMapJob, which fits the light's matrices (worker thread). The header
// is then the argument of the device command that draws the map, so it lives
// until the device has consumed it (GfxDevice::ReleaseAsyncCommandArg).

// A caster material with a shadow-caster pass.
struct ShadowCasterPassEntry
{
    int32_t subMesh = 0;
    int32_t subShader = 0;
    Shader* shader = nullptr;
    SharedMaterialData* material = nullptr;
};

// A caster with at least one shadow-caster pass; bit i of the mask: it is
// drawn into cascade or face i.
struct ShadowCasterRecord
{
    const AABB* bounds = nullptr;
    float lodFade = 0.0f;
    int32_t nodeIndex = 0; // into the header's casters
    uint32_t visibilityMask = 1;
    size_t firstPass = 0; // the record's pass entries
    size_t endPass = 0;
};

// One fitted cascade of a directional light (the single view of other lights).
struct ShadowCascade
{
    bool valid = false;
    Matrix4x4f shadowCamera; // columns: the light's axes, the shadow camera's position
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Sphere sphere{{0, 0, 0}, -1e9f};
    float texelSizeX = 0.0f; // world units per texel
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
};

constexpr int32_t kMaxShadowCascades = 4;
// Render-texture formats of shadow maps.
constexpr int32_t kShadowMapFormatNative = 3;
constexpr int32_t kShadowMapFormatDepth = 1;
constexpr int32_t kShadowMapFormatRFloat = 14;
constexpr int32_t kShadowMapFormatRGFloat = 12;
constexpr int32_t kShadowMapFormatRHalf = 15;

struct ShadowMapJobHeader : public GfxDeviceAsyncCommandArg
{
    ShadowMapJobHeader(const CameraCullingOutput& culling, const ActiveLight& light, const AABB& receivers);

    const CameraCullingOutput* culling = nullptr;
    const ActiveLight* light = nullptr;
    ShadowCullData cullData; // the camera's, copied
    AABB receivers;          // the visible shadow receivers
    int32_t width = 0;
    int32_t height = 0;
    bool cube = false;
    int32_t resolutionShift = 0; // 3 less the light's resolution: 0 very high .. 3 low
    int32_t format = kShadowMapFormatNative;
    // The casters the camera sees; empty until the job grows it.
    Vector3f visibleCasterMin{kInf, kInf, kInf};
    Vector3f visibleCasterMax{-kInf, -kInf, -kInf};
    dynamic_array<ShadowCasterRecord> casterRecords = dynamic_array<ShadowCasterRecord>(kMemTempJobAlloc);
    dynamic_array<ShadowCasterPassEntry> passEntries = dynamic_array<ShadowCasterPassEntry>(kMemTempJobAlloc);
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    Vector3f lightPosition;
    Vector3f lightDirection{0, 0, 1};
    RenderNodeQueue casters;
    // Per cascade (directional) or the light's single matrix in slot 0.
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    RenderTexture* shadowMap = nullptr;
    // The render loop's pass context while the map draws.
    ShaderPassContext passContext{kMemTempJobAlloc};
    JobFence fence; // the scheduled ShadowMapJob
    ShadowCascade cascades[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades]; // centre, squared radius
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t cascadeCursor = 0;
    int32_t cascadeCount = 1;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;

    static constexpr float kInf = std::numeric_limits<float>::infinity();
};

// The light's shadow map set up and its job scheduled; null (no shadow
// this frame) for empty receiver bounds, no casters, no usable point-light
// format and a map the memory budget shrinks below 5 x 5. Waits for the
// light's caster culling. Main thread.
ShadowMapJobHeader* PrepareShadowMapJob(const CameraCullingOutput& culling, const ActiveLight& light,
                                        const AABB& receivers);

// The light's shadow resolution, 0 (low) to 3 (very high): its own unless -1,
// then the quality level's; out-of-range values are clamped.
int32_t GetLightShadowResolution(const SharedLightData& light);

// The cascade count a count from the quality settings stands for: 1, 2, 3
// or 4; anything else is 1.
int32_t SanitizeShadowCascadeCount(int32_t count);
// The split distances and fractions of the cascades: entry 0 the camera's
// near plane, entry count the shadow distance; the inner fractions from the
// quality level (4 cascades: shadowCascade4Split, 2: shadowCascade2Split,
// others 0), clamped to 0..1 and made non-decreasing; entries past the
// count grow by 1 % each, so both tables rise strictly after it.
void SetupShadowCascadeSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float distances[5],
                              float fractions[5]);
// Columns and rows of the cascade tiles in the map: 4 and 3 cascades 2 x 2
// (the fourth tile unused for 3), 2 cascades 2 x 1, else 1 x 1.
void GetShadowCascadeAtlasLayout(int32_t cascadeCount, int32_t& columns, int32_t& rows);

// What the map size depends on.
struct ShadowMapSizeInputs
{
    int32_t lightType = 0;
    int32_t resolutionShift = 0;
    float videoMemoryMB = 0.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float lightRectWidth = 0.0f; // viewport fractions
    float lightRectHeight = 0.0f;
    int32_t maxRenderTextureSize = 0;
    int32_t maxCubeMapSize = 0;
};
// The side of a light's square map before the cascade layout and the budget.
int32_t CalculateShadowMapSize(const ShadowMapSizeInputs& inputs);
// Halves the map until its estimate (a 16-bit depth buffer, six faces for a
// cube) is below the budget, stopping once a side falls below 10; false when
// the result is too small to draw (width < 5 or height <= 4).
bool FitShadowMapToBudget(int32_t& width, int32_t& height, int32_t format, bool cube, int32_t budgetKB);

// Called as each shadow map is set up, with the light's casters and the
// camera's culling. Nothing registers one in this build.
CallbackArrayOf<const ShadowCullingOutput&, const CameraCullingOutput&>& GetShadowCasterCullingCallbacks();
// Per renderer type, called with that type's casters of a shadow map, their
// count and the render manager's current camera.
CallbackArrayOf<BaseRenderer* const*, int32_t, Camera*>& GetShadowCasterRendererCallbacks(int32_t type);
// Calls each type's callbacks with the type's renderers among the casters.
void NotifyShadowCasterRenderers(const ShadowCullingOutput& casters, const CameraCullingOutput& culling);

// The job: fills the header's caster records and the light's matrices.
// Worker thread; writes only the header.
void ShadowMapJob(ShadowMapJobHeader& header);
// The job's last step, after the light's values and the casters are in the
// header: a point light's six face views, a spot light's view, or a
// directional light's cascades fitted around the visible casters and
// receivers, packed into the map's tiles. A cascade that cannot be fitted
// (no visible casters, a slice without thickness, nothing to receive) is
// invalid and takes the matrix of the first valid one.
void SetupShadowMapMatrices(ShadowMapJobHeader& header);

// Where cascade (or view) index draws in the map: its tile, one texel in
// from each side for a single cascade, whose edge texels stay cleared.
GfxRect GetShadowCascadeViewport(const ShadowMapJobHeader& header, int32_t cascade);
