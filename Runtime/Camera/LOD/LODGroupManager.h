#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

// One level-of-detail group: where it is, the metrics of its levels and
// how each level fades into the next. A fade word is a float width (> 0),
// -0.0 (fade across the level by position), one of the animated patterns
// below, or 0 (no fade).
struct LODGroupRecord
{
    static constexpr int32_t kMaxLevels = 8;
    static constexpr uint32_t kAnimatedFade = 0x80000001u;
    static constexpr uint32_t kAnimatedFadeInAndOut = 0x80000003u;
    static constexpr uint32_t kFadeByPosition = 0x80000000u;

    Vector3f referencePoint;
    float startMetric = 0.0f;
    float cullMetric = 0.0f;
    int32_t levelCount = 0;
    float levelEnds[kMaxLevels] = {};
    uint32_t fades[kMaxLevels] = {};
    uint32_t forcedMask = 0;
};

// What a camera's LOD evaluation needs of it.
struct CameraLODParameters
{
    bool orthographic = false;
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
    Vector3f position;
};

// Per group of the manager, for one camera: the levels shown (bits) and the fade.
struct LODSelection
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    int32_t groupCount = 0;
};

// The engine's LOD groups and, per camera that culls, the levels each group
// shows. Results persist per camera between frames so that animated
// cross-fades progress; a camera's state goes when it has not been evaluated
// for the cross-fade time. Record 0 is reserved. Main thread.
class LODGroupManager
{
public:
    LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // Groups come from LOD group components (LODGroup), which reuse the
    // records of groups that went away. Answers the group's index; camera
    // states grow to match. A level count outside 0 to kMaxLevels is
    // refused: -1, nothing added.
    int32_t AddGroup(const LODGroupRecord& record);
    // A group that went away: its record is emptied (no levels, so it is
    // culled and draws nothing) and the next TakeGroup hands it out again.
    void ReleaseGroup(int32_t index);
    // A released record when there is one, else a new empty one.
    int32_t TakeGroup();
    LODGroupRecord& GetGroup(int32_t index) { return m_Groups[size_t(index)]; }
    int32_t GetGroupCount() const { return int32_t(m_Groups.size()); }

    void SetLODBias(float bias) { m_LODBias = bias; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    float GetCrossFadeTime() const { return m_CrossFadeTime; }

    // The camera's selection, evaluated again only when more than a
    // millisecond of the elapsed-time clock passed since its last one;
    // deltaTime is the frame's time step.
    LODSelection ComputeForCamera(int32_t cameraID, const CameraLODParameters& parameters, float deltaTime);
    void RemoveCameraState(int32_t cameraID);
    // Drops the states not evaluated within the cross-fade time.
    void RemoveStaleCameraStates();
    int32_t GetCameraStateCount() const { return int32_t(m_States.size()); }

private:
    struct CameraState
    {
        int32_t cameraID = 0;
        double lastEvaluation = -1.0e30;
        std::vector<uint8_t> masks;
        std::vector<float> fades;
    };
    void Evaluate(CameraState& state, const CameraLODParameters& parameters, float step) const;

    std::vector<LODGroupRecord> m_Groups;
    std::vector<int32_t> m_ReleasedGroups;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_CrossFadeTime = 0.5f;
    std::vector<CameraState> m_States;
};

// One group's step: the levels shown (mask) and the fade for metric m from
// first level a (whose bit is maskBit), with step t of the animated fades.
void SelectLODLevel(const LODGroupRecord& record, int32_t firstLevel, uint32_t maskBit, uint8_t& mask,
                    float& fade, float metric, float step);
// The fade a renderer in levels rendererMask of group index draws with.
float ComputeRendererLODFade(int32_t groupIndex, uint32_t rendererMask, const uint8_t* masks,
                             const float* fades);

// Null outside the camera subsystem's span (start-up to shutdown).
LODGroupManager* GetLODGroupManager();
void CreateLODGroupManager();
void DestroyLODGroupManager();
