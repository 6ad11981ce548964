#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <deque>

class Camera;
class RenderTexture;
class Transform;

// One visible reflection probe as the deferred reflections draw it.
struct ReflectionProbeData
{
    int32_t importance = 1;
    float blendDistance = 0.0f;
    AABB bounds;
    bool boxProjection = false;
    int32_t textureID = 0; // 0: none
    Vector4f hdrDecode{1, 1, 0, 0};
    Vector3f position;
    Vector3f size; // orders probes of equal importance, longer first
};

// What a camera reflects: the default reflection and the registered box probes.
struct ReflectionProbesView
{
    int32_t defaultTextureID = 0;
    Vector4f defaultHDRDecode{1, 1, 0, 0};
    dynamic_array<ReflectionProbeData> probes{kMemTempAlloc};
};

// The per-object result: two probes (box centre and extents, texture, HDR
// decode values, box-projection position with the flag in w) and the blend
// factor between them.
using ReflectionProbeBlendInfo = ReflectionProbeRecord;

// A registered reflection probe as the manager reads it. No component makes
// these in this program; whoever registers one fills the settings and keeps
// the record alive while it is registered. The manager writes the state.
struct ReflectionProbe
{
    int32_t kind = 0;        // 0 box, 1 planar
    int32_t mode = 0;        // 0 baked, 1 real-time, 2 custom
    int32_t refreshMode = 0; // 1 every frame
    int32_t timeSlicing = 0; // 0 all faces at once, 1 one face per step, 2 all in one step
    int32_t resolution = 128;
    int32_t importance = 1;
    int32_t gameObject = 0; // instance ID of the game object it sits on (renderer anchors find it there)
    Vector3f position{0, 0, 0};
    // The probe transform's rotation and lossy scale: a planar probe's plane and its extent.
    Quaternionf rotation = Quaternionf::Identity();
    Vector3f scale{1, 1, 1};
    Vector3f boxSize{10, 10, 10};
    Vector3f boxOffset{0, 0, 0};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = ~0u;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    int32_t bakedTexture = 0; // instance IDs
    int32_t customTexture = 0;
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = true;
    bool boxProjection = false;

    bool queued = false;
    int32_t requestFrame = 0;
    int32_t dataIndex = -1;
    bool rendering = false;
    bool hasRealtimeTexture = false;
    int32_t realtimeTexture = 0; // instance ID of the manager's cube once rendered
    int32_t targetTexture = 0;   // instance ID of a cube render texture that takes the result instead
    int32_t poolEntry = -1;      // the render textures it draws into while rendering
};

// The global reflection-probe manager: the scene's default reflection and
// the registered probes, from which every object gets its blend data, plus
// the queue of real-time probe renders worked off one step a frame. Made by
// the render settings' class start-up. Main thread.
class ReflectionProbes
{
public:
    enum RequestType : int32_t
    {
        kRenderFaces = 0,
        kFirstFilter = 1,
        kSecondFilterAndFinish = 2,
        kCompleteRender = 3,
    };
    struct Request
    {
        ReflectionProbe* probe;
        RequestType type;
        uint32_t faceMask;
    };

    ReflectionProbes();
    // Destroys the probe camera, the pool's render textures and the real-time
    // cubes it made for registered probes.
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    int32_t GetDefaultReflection() const { return m_DefaultReflection; }
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    // The default cube's device texture ID, or the built-in black cube's.
    int32_t GetDefaultReflectionTextureID() const;
    Vector4f GetDefaultReflectionHDRDecode() const;
    // Infinite boxes on the default cube, blend 0.
    const ReflectionProbeBlendInfo& GetDefaultBlendData() const { return m_DefaultBlendData; }
    static void ClearBlendInfo(ReflectionProbeBlendInfo& info) { info = ReflectionProbeBlendInfo(); }

    void RegisterProbe(ReflectionProbe& probe);
    void UnregisterProbe(ReflectionProbe& probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }
    // Centre: position + offset; extents: |size| / 2.
    static AABB GetProbeBox(const ReflectionProbe& probe);
    // The device texture ID of what the probe samples; 0 and an error for an unknown mode.
    int32_t GetProbeTexture(const ReflectionProbe& probe) const;
    Vector4f GetProbeHDRDecode(const ReflectionProbe& probe) const;

    // The blend of the box probes around bounds (usage 1 blend probes, 2
    // blend probes and skybox, 3 simple); a probe on the anchor's game
    // object is taken alone, else the anchor's position centres the bounds.
    void GetProbeBlendInfo(const AABB& bounds, const Transform* anchor, int32_t usage,
                           ReflectionProbeBlendInfo& out) const;

    // The one box probe a render node samples: the probe on the anchor's game
    // object, else (the bounds centred at the anchor first) the most important
    // box the bounds meet, then the largest overlap. Its index in the box
    // data, -1 for none.
    int32_t FindNodeProbe(AABB& bounds, const Transform* anchor) const;
    int32_t GetBoxTextureID(int32_t index) const { return m_Boxes[size_t(index)].textureID; }

    // A planar probe's entries, at its data index: its transform's position
    // and forward axis, and its plane (the x and y axes over the scale along
    // them, at least 0.01) with what it samples.
    struct PlaneTransform
    {
        Vector3f position;
        Vector3f forward;
    };
    struct PlaneEntry
    {
        Vector3f xAxis;
        Vector3f yAxis;
        int32_t textureID;
        Vector4f hdrDecode;
    };
    const dynamic_array<PlaneTransform>& GetPlaneTransforms() const { return m_PlaneTransforms; }
    const dynamic_array<PlaneEntry>& GetPlanes() const { return m_Planes; }

    // Queues the probe's render: returns the frame it was asked in. A target
    // (instance ID of a cube render texture) takes the result in place of
    // the probe's own real-time cube.
    int32_t RequestProbeRender(ReflectionProbe& probe, int32_t timeSlicing, bool force, int32_t target = 0);
    // The hidden "Reflection Probes Camera", made disabled on first use; null
    // when the camera class is not registered.
    Camera* GetProbeCamera();
    size_t GetPoolSize() const { return m_Pool.size(); }
    // Per frame: every-frame real-time probes queued, data rebuilt, one step run.
    void UpdateReflectionProbes();
    // Runs the immediate requests and one queued step when the quality level
    // allows real-time probes; true when a probe was finished.
    bool ProcessProbeRenderRequests();
    void RebuildProbeData();
    size_t GetQueuedRequestCount() const { return m_Queue.size(); }

private:
    struct PoolEntry
    {
        uint64_t key[2];
        bool inUse;
        RenderTexture* target;   // the faces are drawn here
        RenderTexture* filtered; // the second texture of the blur chain
    };

    void RunRequest(const Request& request);
    void RenderFaces(ReflectionProbe& probe, uint32_t faceMask);
    void PlaceBoxCamera(Camera& camera, const ReflectionProbe& probe);
    void PlacePlaneCamera(Camera& camera, const ReflectionProbe& probe);
    void FilterFaces(ReflectionProbe& probe, uint32_t faceMask, bool last);
    void FinishProbe(ReflectionProbe& probe);
    // Cubes by a cube blend at factor 1, a planar probe's 2D target by a copy.
    static void CopyResult(const ReflectionProbe& probe, RenderTexture* result, RenderTexture* into);
    // The probe's texture, the built-in black 2D texture in place of the black cube.
    int32_t GetPlaneTexture(const ReflectionProbe& probe) const;
    PoolEntry* AcquirePoolEntry(ReflectionProbe& probe);
    void ReleasePoolEntry(ReflectionProbe& probe);
    void DestroyRealtimeTexture(ReflectionProbe& probe);
    bool IsRegistered(const ReflectionProbe& probe) const;

    int32_t m_DefaultReflection = 0;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbe*> m_Probes{kMemRenderer};
    dynamic_array<Request> m_Immediate{kMemRenderer};
    std::deque<Request> m_Queue;
    struct BoxEntry
    {
        AABB box;
        int32_t textureID;
        Vector4f hdrDecode;
        Vector4f projection; // position, flag in w
        int32_t importance;
    };
    dynamic_array<BoxEntry> m_Boxes{kMemRenderer};
    dynamic_array<ReflectionProbe*> m_BoxProbes{kMemRenderer};
    dynamic_array<PlaneTransform> m_PlaneTransforms{kMemRenderer};
    dynamic_array<PlaneEntry> m_Planes{kMemRenderer};
    ReflectionProbeBlendInfo m_DefaultBlendData;
    int32_t m_ProbeCameraObject = 0; // instance ID of the hidden game object
    dynamic_array<PoolEntry> m_Pool{kMemRenderer};
};

// Between the render settings' class start-up and clean-up; null otherwise.
ReflectionProbes* GetReflectionProbes();
// How many probe renders are drawing now, so what draws during a frame can
// tell a probe's view from a player camera's.
int32_t GetReflectionProbeRendersInProgress();
void CreateReflectionProbes();
void DestroyReflectionProbes();

// The default reflection and the registered box probes for the deferred reflections.
void GetVisibleReflectionProbes(ReflectionProbesView& view);
