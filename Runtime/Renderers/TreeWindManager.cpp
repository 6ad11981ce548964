/*
 * Gives each active tree its wind once per player-loop step. The hook passes the current time to
 * Update, which sums the directional zones once for all trees, adds the spherical zones that reach
 * a local tree, and hands the result to TreeWind as direction and strength. A wind must be marked
 * active before every Update that should simulate it, since Update clears the mark.
 * InitializeTreeWind comes first: it prepares the property names and layout hashes, creates the
 * manager and installs the hook.
 */
#include "Runtime/Renderers/TreeWindManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr float kNoWind = 1e-6f;
constexpr int32_t kWindVectorCount = 15;
constexpr int32_t kWindEnabled = 16;
// The vectors the reduced layout keeps, by output number.
constexpr int32_t kReducedVectors[] = {0, 1, 6};

const char* const kWindNames[] = {
    "_ST_WindVector",      "_ST_WindGlobal",       "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",  "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple",
    "_ST_WindAnimation", // named, but in neither layout
    "_WindEnabled",
};
static_assert(std::size(kWindNames) == kWindEnabled + 1);

FastPropertyName s_Names[std::size(kWindNames)];
uint32_t s_FullLayoutHash = 0;
uint32_t s_ReducedLayoutHash = 0;
TreeWindManager* s_Manager = nullptr;

void BuildLayouts()
{
    // The names must be initialised before the sheets below use them as keys; the sheets serve
    // only for their hashes.
    for (size_t i = 0; i < std::size(kWindNames); ++i)
        s_Names[i].Init(kWindNames[i]);
    ShaderPropertySheet full(kMemTerrain);
    full.SetFloat(s_Names[kWindEnabled], 0.0f, false);
    for (int32_t i = 0; i < kWindVectorCount; ++i)
        full.SetVector(s_Names[i], Vector4f{}, false);
    s_FullLayoutHash = full.ComputeHash();
    ShaderPropertySheet reduced(kMemTerrain);
    reduced.SetFloat(s_Names[kWindEnabled], 0.0f, false);
    for (int32_t i : kReducedVectors)
        reduced.SetVector(s_Names[i], Vector4f{}, false);
    s_ReducedLayoutHash = reduced.ComputeHash();
}

// A still wind keeps the direction the tree already leans toward.
void FeedWind(TreeWind& wind, const Vector3f& sum, double time)
{
    // A sum of (0.3, 0, 0.4) gives strength 0.5 and direction (0.6, 0, 0.8).
    const float strength = Magnitude(sum);
    if (strength <= kNoWind)
        wind.SetWindTarget(wind.targetDirection, 0.0f);
    else
        wind.SetWindTarget(sum / strength, strength);
    wind.Advance(true, time);
}

void UpdateTreeWindHook()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (s_Manager != nullptr && time != nullptr)
        s_Manager->Update(time->GetCurTime());
}
} // namespace

std::vector<WindZoneRecord>& GetWindZones()
{
    static std::vector<WindZoneRecord> zones;
    return zones;
}

Vector3f SumWindZones(const AABB& bounds, WindZoneMode mode)
{
    Vector3f sum;
    for (const WindZoneRecord& zone : GetWindZones())
    {
        if (zone.mode != mode || zone.transform == nullptr)
            continue;
        if (mode == kWindZoneDirectional)
        {
            const Vector3f forward =
                RotateVectorByQuat(zone.transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
            sum = sum + Normalize(forward) * zone.mainStrength;
            continue;
        }
        const Vector3f position = zone.transform->GetPosition();
        // The centre of the bounds must lie strictly within the radius; inside it mainStrength
        // applies in full, whatever the distance.
        if (SqrMagnitude(position - bounds.m_Center) >= zone.radius * zone.radius)
            continue;
        // The wind blows toward a point half of m_Extent.y above the centre: centre height 4 and
        // extent 4 give 6.
        const Vector3f target(bounds.m_Center.x, bounds.m_Center.y + bounds.m_Extent.y / 2.0f,
                              bounds.m_Center.z);
        const Vector3f away = target - position;
        const float length = Magnitude(away);
        if (length > 0.0f)
            sum = sum + away / length * zone.mainStrength;
    }
    return sum;
}

void TreeWindManager::Update(double time)
{
    // After updates at times 5, 6 and 6 the stamp and the last time are both 6, so a fourth update
    // keeps the sum; once the clock moves again, the update after that makes it anew.
    if (m_GlobalWindTime != m_LastUpdateTime)
    {
        m_GlobalWind = SumWindZones(AABB::zero, kWindZoneDirectional);
        m_GlobalWindTime = m_LastUpdateTime;
    }
    for (GlobalEntry& entry : m_Globals)
    {
        // An inactive wind only has its clock moved, so its next dt spans one update and not the
        // whole pause.
        if (entry.active)
            FeedWind(*entry.wind, m_GlobalWind, time);
        else
            entry.wind->SetTime(time);
        entry.active = false;
    }
    for (SpeedTreeLocalWind* local : m_Locals)
    {
        if (local->active)
            FeedWind(local->wind, m_GlobalWind + SumWindZones(local->bounds, kWindZoneSpherical), time);
        else
            local->wind.SetTime(time);
        local->active = false;
    }
    m_LastUpdateTime = time;
}

SpeedTreeLocalWind* TreeWindManager::CreateLocalWind(const AABB& bounds)
{
    // The manager owns the object: it is freed by DestroyLocalWind or, failing that, by the
    // destructor.
    auto* local = OrvelNew<SpeedTreeLocalWind>(kMemTerrain);
    local->bounds = bounds;
    m_Locals.push_back(local);
    return local;
}

void TreeWindManager::DestroyLocalWind(SpeedTreeLocalWind* wind)
{
    // It leaves the list before it is freed, so neither Update nor the destructor meets a dead
    // pointer.
    m_Locals.erase(std::remove(m_Locals.begin(), m_Locals.end(), wind), m_Locals.end());
    OrvelDelete(wind, kMemTerrain);
}

TreeWindManager::~TreeWindManager()
{
    for (SpeedTreeLocalWind* local : m_Locals)
        OrvelDelete(local, kMemTerrain);
}

uint32_t GetTreeWindFullLayoutHash()
{
    return s_FullLayoutHash;
}

uint32_t GetTreeWindReducedLayoutHash()
{
    return s_ReducedLayoutHash;
}

void InitializeTreeWind()
{
    if (s_Manager != nullptr)
        return;
    BuildLayouts();
    s_Manager = OrvelNew<TreeWindManager>(kMemTerrain);
    GetPlayerLoopCallbacks().hooks[kHookWindZones] = &UpdateTreeWindHook;
}

void CleanupTreeWind()
{
    // Unhooked first, because the hook reads s_Manager, which is deleted next and becomes null
    // only after that.
    GetPlayerLoopCallbacks().hooks[kHookWindZones] = nullptr;
    OrvelDelete(s_Manager, kMemTerrain);
    s_Manager = nullptr;
}

TreeWindManager* GetTreeWindManager()
{
    return s_Manager;
}
