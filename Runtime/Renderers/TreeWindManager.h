#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Renderers/TreeWind.h"

#include <cstdint>
#include <vector>

class Transform;

// Wind zones: directional ones blow along their transform's forward axis
// everywhere, spherical ones away from their position within their radius.
// Zones are listed by whoever owns them and must be removed before their
// transform goes.
enum WindZoneMode : int32_t
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};
struct WindZoneRecord
{
    Transform* transform = nullptr;
    WindZoneMode mode = kWindZoneDirectional;
    float radius = 0.0f;
    float mainStrength = 0.0f;
};
std::vector<WindZoneRecord>& GetWindZones();
// The sum over the zones of that mode of direction x main strength at bounds.
Vector3f SumWindZones(const AABB& bounds, WindZoneMode mode);

// One tree's own wind, which spherical zones around its bounds also drive.
struct SpeedTreeLocalWind
{
    AABB bounds;
    TreeWind wind;
    bool active = false;
};

// Feeds every active wind instance its target once a frame and advances it;
// inactive ones only keep the time so that dt later counts from now. The
// active flags are raised by the trees each frame they are drawn and cleared
// here. Main thread only.
class TreeWindManager
{
public:
    struct GlobalEntry
    {
        TreeWind* wind = nullptr;
        bool active = false;
    };

    void Update(double time);

    std::vector<GlobalEntry>& GetGlobalWinds() { return m_Globals; }
    std::vector<SpeedTreeLocalWind*>& GetLocalWinds() { return m_Locals; }
    SpeedTreeLocalWind* CreateLocalWind(const AABB& bounds);
    void DestroyLocalWind(SpeedTreeLocalWind* wind);
    ~TreeWindManager();

private:
    std::vector<GlobalEntry> m_Globals;
    std::vector<SpeedTreeLocalWind*> m_Locals;
    Vector3f m_GlobalWind;
    double m_GlobalWindTime = -1.0;
    double m_LastUpdateTime = 0.0;
};

// The tree shaders' wind names ("_ST_WindVector" to "_ST_WindFrondRipple" for
// the outputs in order, "_ST_WindAnimation", "_WindEnabled") are numbered at
// start-up.

// The layout hashes of the full (enabled flag and fifteen vectors) and the
// reduced (enabled flag, wind vector, global and branch adherences) sheets
// tree renderers fill.
uint32_t GetTreeWindFullLayoutHash();
uint32_t GetTreeWindReducedLayoutHash();

// Makes the manager, registers the names and layouts and installs the wind
// hook of the player loop; the clean-up removes both. The hook advances with
// the time manager's current time.
void InitializeTreeWind();
void CleanupTreeWind();
TreeWindManager* GetTreeWindManager();
