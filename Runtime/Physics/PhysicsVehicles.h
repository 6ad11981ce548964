#pragma once

#include "Platform/PhysicsKitLinux/BatchQuery.h"
#include "Platform/PhysicsKitLinux/Vehicle.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

namespace pkit
{
class Material;
class Scene;
} // namespace pkit

// The physics manager's registry of wheel vehicles: the kit vehicles and one
// wheel-result record per vehicle, the indices of vehicles whose shapes need
// their query filter data rewritten, and the scene's suspension rays (a ray
// buffer and a batch query made with the scene, grown when the wheels
// outnumber it) and tyre-friction table. No class of the engine makes wheel
// vehicles, so the registry stays empty, but each fixed step runs it.
// Main thread only.
class PhysicsVehicles
{
public:
    static constexpr uint32_t kInitialRays = 128;
    static constexpr uint32_t kReserved = 256;

    PhysicsVehicles();
    ~PhysicsVehicles();
    PhysicsVehicles(const PhysicsVehicles&) = delete;
    PhysicsVehicles& operator=(const PhysicsVehicles&) = delete;

    // With the scene, after its default material: rays for kInitialRays wheels and the friction table.
    void CreateForScene(pkit::Scene& scene, const pkit::Material* surface);
    // Releases every kit object and empties the registry.
    void Destroy();
    // Marks a vehicle's filter data to be rewritten at the next step; -1 (no vehicle) marks nothing.
    void MarkDirty(int32_t index);
    // Step 4 of the fixed step: dirty vehicles' shapes get their index + 1 in
    // the high half of query word2, the rays grow to the wheels, and the
    // vehicles (when any) cast their suspension rays and update.
    void Update(float dt, const pkit::Vec3& gravity);

    uint32_t GetVehicleCount() const { return uint32_t(m_Vehicles.size()); }
    uint32_t GetRayCapacity() const { return m_RayCapacity; }
    size_t GetDirtyCount() const { return m_Dirty.size(); }
    const pkit::BatchQuery* GetBatchQuery() const { return m_Batch; }
    const pkit::VehicleDrivableSurfaceToTireFrictionPairs* GetFrictionPairs() const { return m_Friction; }

private:
    void MakeRays(uint32_t count);
    void FreeRays();
    void WriteVehicleIndex(uint32_t index);

    pkit::Scene* m_Scene = nullptr;
    dynamic_array<pkit::VehicleWheels*> m_Vehicles;
    dynamic_array<pkit::VehicleWheelQueryResult> m_WheelResults;
    dynamic_array<int32_t> m_Dirty;
    dynamic_array<uint32_t> m_DirtyBits; // one bit per vehicle index
    uint32_t m_TotalWheels = 0;
    // One result and one hit per suspension ray.
    dynamic_array<pkit::RaycastQueryResult> m_RayResults;
    dynamic_array<pkit::RaycastHit> m_RayHits;
    uint32_t m_RayCapacity = 0;
    pkit::BatchQuery* m_Batch = nullptr;
    pkit::VehicleDrivableSurfaceToTireFrictionPairs* m_Friction = nullptr;
};

// The suspension rays' filter: no hit on the vehicle's own shapes (equal
// non-zero high halves of word2), for a ray without a collider, or on a
// trigger's shape; else a block unless the layer matrix, the ignore sets or
// a collisions-disabled bit keeps the pair apart, as for contacts.
pkit::QueryHitType SuspensionRayPreFilter(const pkit::FilterData& ray, const pkit::FilterData& shape,
                                          const void* constantBlock, uint32_t constantBlockSize,
                                          uint32_t& hitFlags);
