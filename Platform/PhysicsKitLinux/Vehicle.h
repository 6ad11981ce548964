#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>

#include <cstdint>

// The kit's wheel-vehicle library as far as a scene without vehicles needs
// it: set-up and close, the tyre-friction table of drivable surfaces, and the
// two per-step calls, the suspension rays of a batch and the vehicle update.
// No kind of vehicle is part of this kit, so the per-step calls take no
// vehicle: with a count of zero they do nothing, any other count is refused
// with an error.
namespace pkit
{
class BatchQuery;
class Material;
class Physics;
class RigidDynamic;
struct RaycastQueryResult;

// A wheeled vehicle; no instance exists in this kit.
class VehicleWheels
{
public:
    virtual ~VehicleWheels() = default;
    virtual RigidDynamic* getRigidDynamicActor() const = 0;
    virtual uint32_t getNbWheels() const = 0;
};

// Where a vehicle's update writes each wheel's state.
struct VehicleWheelQueryResult
{
    void* wheelQueryResults = nullptr;
    uint32_t nbWheelQueryResults = 0;
};

// False, with an error, when it is already set up.
bool initVehicleSDK(Physics& physics);
void closeVehicleSDK();
bool isVehicleSDKInitialised();

// Friction of each tyre type on each surface type; the surfaces are the
// materials setup names, 1 until set.
class VehicleDrivableSurfaceToTireFrictionPairs : public KitAllocated
{
public:
    // Null for a table without room.
    static VehicleDrivableSurfaceToTireFrictionPairs* allocate(uint32_t maxTireTypes,
                                                               uint32_t maxSurfaceTypes);
    // Surface type i is materials[i], of type surfaceTypes[i]; counts beyond
    // the table's room are refused with an error.
    void setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes, const Material* const* materials,
               const uint32_t* surfaceTypes);
    uint32_t getNbTireTypes() const { return m_TireTypes; }
    uint32_t getNbSurfaceTypes() const { return m_SurfaceTypes; }
    void setTypePairFriction(uint32_t surfaceType, uint32_t tireType, float friction);
    float getTypePairFriction(uint32_t surfaceType, uint32_t tireType) const;
    void release();

private:
    VehicleDrivableSurfaceToTireFrictionPairs(uint32_t maxTireTypes, uint32_t maxSurfaceTypes);
    ~VehicleDrivableSurfaceToTireFrictionPairs() = default;
    uint32_t m_MaxTireTypes, m_MaxSurfaceTypes;
    uint32_t m_TireTypes = 0, m_SurfaceTypes = 0;
    btAlignedObjectArray<const Material*> m_Materials;
    btAlignedObjectArray<uint32_t> m_Types;
    btAlignedObjectArray<float> m_Friction; // surface-major
};

// Casts each wheel's suspension ray through the batch into results.
void vehicleSuspensionRaycasts(BatchQuery& batch, uint32_t nbVehicles, VehicleWheels* const* vehicles,
                               uint32_t nbResults, RaycastQueryResult* results);
// Advances each vehicle by dt under gravity.
void vehicleUpdates(float dt, const Vec3& gravity, const VehicleDrivableSurfaceToTireFrictionPairs& friction,
                    uint32_t nbVehicles, VehicleWheels* const* vehicles, VehicleWheelQueryResult* results);
} // namespace pkit
