/*
 * Keeps the set-up state of the vehicle library and a friction table indexed by surface and tire
 * type, while the simulation calls themselves accept only an empty list of vehicles. A table is
 * made by allocate, which fixes its largest size, then given its types by setup, after which
 * single pairs can be set and read. It ends with release.
 */
#include "Platform/PhysicsKitLinux/Vehicle.h"

namespace pkit
{
namespace
{
// Non-null between initVehicleSDK and closeVehicleSDK; the code here only tests it against null
// and does not own the object.
Physics* s_VehiclePhysics = nullptr;

// An empty list is a valid request with nothing to do; a larger count is reported under the
// caller's message.
bool NoVehicles(uint32_t count, const char* call)
{
    if (count == 0)
        return true;
    ReportError(kErrorInvalidParameter, call, __FILE__, __LINE__);
    return false;
}
} // namespace

bool initVehicleSDK(Physics& physics)
{
    if (s_VehiclePhysics != nullptr)
    {
        ReportError(kErrorInvalidOperation, "initVehicleSDK: the vehicle library is set up already", __FILE__,
                    __LINE__);
        return false;
    }
    s_VehiclePhysics = &physics;
    return true;
}

void closeVehicleSDK()
{
    s_VehiclePhysics = nullptr;
}

bool isVehicleSDKInitialised()
{
    return s_VehiclePhysics != nullptr;
}

VehicleDrivableSurfaceToTireFrictionPairs::VehicleDrivableSurfaceToTireFrictionPairs(uint32_t maxTireTypes,
                                                                                     uint32_t maxSurfaceTypes)
    : m_MaxTireTypes(maxTireTypes), m_MaxSurfaceTypes(maxSurfaceTypes)
{
}

VehicleDrivableSurfaceToTireFrictionPairs*
VehicleDrivableSurfaceToTireFrictionPairs::allocate(uint32_t maxTireTypes, uint32_t maxSurfaceTypes)
{
    // Both counts are small in any real table; this bound keeps the product far from overflow.
    constexpr uint32_t kMaxTypes = 1u << 12;
    // At the bound the table has 4096 * 4096 = 16777216 entries, which still fits the int that the
    // arrays are sized with.
    if (maxTireTypes == 0 || maxSurfaceTypes == 0 || maxTireTypes > kMaxTypes || maxSurfaceTypes > kMaxTypes)
    {
        ReportError(kErrorInvalidParameter, "VehicleDrivableSurfaceToTireFrictionPairs::allocate: no room",
                    __FILE__, __LINE__);
        return nullptr;
    }
    return new VehicleDrivableSurfaceToTireFrictionPairs(maxTireTypes, maxSurfaceTypes);
}

void VehicleDrivableSurfaceToTireFrictionPairs::setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes,
                                                      const Material* const* materials,
                                                      const uint32_t* surfaceTypes)
{
    // Null arrays are accepted when there are no surface types, as nothing is read from them. A
    // refused call leaves the previous table untouched.
    if (nbTireTypes > m_MaxTireTypes || nbSurfaceTypes > m_MaxSurfaceTypes ||
        (nbSurfaceTypes > 0 && (materials == nullptr || surfaceTypes == nullptr)))
    {
        ReportError(kErrorInvalidParameter,
                    "VehicleDrivableSurfaceToTireFrictionPairs::setup: more types than room", __FILE__,
                    __LINE__);
        return;
    }
    m_TireTypes = nbTireTypes;
    m_SurfaceTypes = nbSurfaceTypes;
    m_Materials.resize(int(nbSurfaceTypes));
    m_Types.resize(int(nbSurfaceTypes));
    for (uint32_t i = 0; i < nbSurfaceTypes; ++i)
    {
        // Only the pointer is kept, so the table neither owns nor references the material.
        m_Materials[int(i)] = materials[i];
        m_Types[int(i)] = surfaceTypes[i];
    }
    // The row length follows nbTireTypes, so old entries would land on other pairs; each setup
    // therefore puts the whole table back to 1.
    m_Friction.resize(int(nbTireTypes * nbSurfaceTypes));
    for (int i = 0; i < m_Friction.size(); ++i)
        m_Friction[i] = 1.0f;
}

void VehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction(uint32_t surfaceType, uint32_t tireType,
                                                                    float friction)
{
    if (surfaceType >= m_SurfaceTypes || tireType >= m_TireTypes)
    {
        ReportError(kErrorInvalidParameter, "setTypePairFriction: no such type pair", __FILE__, __LINE__);
        return;
    }
    // One row per surface type, one column per tire type: with 3 tire types, surface 2 and tire 1
    // land at 2 * 3 + 1 = 7.
    m_Friction[int(surfaceType * m_TireTypes + tireType)] = friction;
}

float VehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(uint32_t surfaceType,
                                                                     uint32_t tireType) const
{
    // Unlike the setter, an unknown pair is answered with 0 and no error report.
    if (surfaceType >= m_SurfaceTypes || tireType >= m_TireTypes)
        return 0.0f;
    return m_Friction[int(surfaceType * m_TireTypes + tireType)];
}

void VehicleDrivableSurfaceToTireFrictionPairs::release()
{
    delete this;
}

void vehicleSuspensionRaycasts(BatchQuery&, uint32_t nbVehicles, VehicleWheels* const*, uint32_t,
                               RaycastQueryResult*)
{
    // The results array is left unwritten whatever the count, so callers must not expect fresh
    // values in it.
    NoVehicles(nbVehicles, "vehicleSuspensionRaycasts: this kit has no vehicles");
}

void vehicleUpdates(float, const Vec3&, const VehicleDrivableSurfaceToTireFrictionPairs&, uint32_t nbVehicles,
                    VehicleWheels* const*, VehicleWheelQueryResult*)
{
    // As with the ray casts, no wheel result is written, even for an empty list.
    NoVehicles(nbVehicles, "vehicleUpdates: this kit has no vehicles");
}
} // namespace pkit
