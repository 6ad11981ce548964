/*
 * Runs the vehicles' suspension rays and wheel updates for one physics scene. CreateForScene
 * builds the ray batch and the friction table, and Destroy releases them before the scene pointer
 * is dropped. Update first writes the queued vehicle indices into the shapes' query filter data,
 * then grows the batch if there are more wheels than rays, casts the rays and updates the
 * vehicles. SuspensionRayPreFilter reads those indices to keep a vehicle's rays off its own
 * shapes.
 */
#include "Runtime/Physics/PhysicsVehicles.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// The collider's address is split over two words, word3 the high half and word1 the low: 0x7F12
// and 0x34567890 give 0x7F1234567890.
const Collider* ColliderOf(const pkit::FilterData& data)
{
    return reinterpret_cast<const Collider*>(uintptr_t(uint64_t(data.word3) << 32 | data.word1));
}
} // namespace

pkit::QueryHitType SuspensionRayPreFilter(const pkit::FilterData& ray, const pkit::FilterData& shape,
                                          const void*, uint32_t, uint32_t&)
{
    // The upper 16 bits hold the vehicle index plus one, as WriteVehicleIndex stores it, so 0
    // means no vehicle and two shapes without one are not taken for the same vehicle.
    const uint32_t rayVehicle = ray.word2 >> 16;
    if (rayVehicle != 0 && rayVehicle == shape.word2 >> 16)
        return pkit::kQueryHitNone;
    const Collider* shapeCollider = ColliderOf(shape);
    // A ray that carries no collider hits nothing, while a shape without one can still be hit.
    if (ColliderOf(ray) == nullptr || (shapeCollider != nullptr && shapeCollider->GetIsTrigger()))
        return pkit::kQueryHitNone;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool ignoreLayers =
        manager != nullptr &&
        manager->GetIgnoreLayerCollision(int32_t(ray.word0 & 0xFF), int32_t(shape.word0 & 0xFF));
    if (((ray.word2 | shape.word2) & kFilterCollisionsDisabled) != 0 || ignoreLayers ||
        PhysicsManager::IsCollisionIgnored(ray, shape))
        return pkit::kQueryHitNone;
    return pkit::kQueryHitBlock;
}

PhysicsVehicles::PhysicsVehicles()
    : m_Vehicles(kMemPhysics), m_WheelResults(kMemPhysics), m_Dirty(kMemPhysics), m_DirtyBits(kMemPhysics),
      m_RayResults(kMemPhysics), m_RayHits(kMemPhysics)
{
    m_Vehicles.reserve(kReserved);
    m_WheelResults.reserve(kReserved);
    m_Dirty.reserve(kReserved);
    m_DirtyBits.resize(kReserved / 32, 0u);
}

// The kit objects go with the scene (Destroy); at exit the kit may be gone already.
PhysicsVehicles::~PhysicsVehicles() = default;

void PhysicsVehicles::CreateForScene(pkit::Scene& scene, const pkit::Material* surface)
{
    // Releases what an earlier scene left, and must come before m_Scene is set because it clears
    // that pointer; MakeRays then needs the new one.
    Destroy();
    m_Scene = &scene;
    MakeRays(kInitialRays);
    m_Friction = pkit::VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    if (m_Friction != nullptr && surface != nullptr)
    {
        const uint32_t surfaceType = 0;
        m_Friction->setup(1, 1, &surface, &surfaceType);
    }
}

void PhysicsVehicles::MakeRays(uint32_t count)
{
    // The capacity stays 0 unless both buffers and the batch are made, so after a failure Update
    // tries again once there are wheels.
    m_RayCapacity = 0;
    if (!m_RayResults.resize(count, pkit::RaycastQueryResult{}) ||
        !m_RayHits.resize(count, pkit::RaycastHit{}))
        return;
    pkit::BatchQueryDesc desc;
    desc.maxRaycastsPerExecute = count;
    // The batch keeps writing to these buffers, so they must not be resized while it exists;
    // FreeRays releases the batch before it replaces them.
    desc.userRaycastResultBuffer = m_RayResults.data();
    desc.userRaycastTouchBuffer = m_RayHits.data();
    desc.raycastTouchBufferSize = count;
    desc.preFilterShader = &SuspensionRayPreFilter;
    m_Batch = m_Scene != nullptr ? m_Scene->createBatchQuery(desc) : nullptr;
    m_RayCapacity = m_Batch != nullptr ? count : 0;
}

void PhysicsVehicles::FreeRays()
{
    if (m_Batch != nullptr)
        m_Batch->release();
    m_Batch = nullptr;
    // The buffers go with the scene: the engine's shutdown gives back every block it made.
    m_RayResults = dynamic_array<pkit::RaycastQueryResult>(kMemPhysics);
    m_RayHits = dynamic_array<pkit::RaycastHit>(kMemPhysics);
    m_RayCapacity = 0;
}

void PhysicsVehicles::Destroy()
{
    FreeRays();
    if (m_Friction != nullptr)
        m_Friction->release();
    m_Friction = nullptr;
    // Vehicles are the kit's; none is made in this build, and a list left
    // here would name objects of a scene that is gone.
    m_Vehicles.clear();
    m_WheelResults.clear();
    m_Dirty.clear();
    for (uint32_t& word : m_DirtyBits)
        word = 0;
    m_TotalWheels = 0;
    m_Scene = nullptr;
}

// The bit keeps an index from being queued twice. Index 37 uses word 1, bit 5; the bit array grows
// with zeroed words when needed, and if that fails the mark is dropped.
void PhysicsVehicles::MarkDirty(int32_t index)
{
    if (index < 0)
        return;
    const uint32_t word = uint32_t(index) / 32;
    const uint32_t bit = 1u << (uint32_t(index) % 32);
    if (word >= m_DirtyBits.size() && !m_DirtyBits.resize(word + 1, 0u))
        return;
    if ((m_DirtyBits[word] & bit) != 0)
        return;
    m_DirtyBits[word] |= bit;
    m_Dirty.push_back(index);
}

// An index that no longer names a vehicle with an actor is skipped, so a stale mark does no harm.
void PhysicsVehicles::WriteVehicleIndex(uint32_t index)
{
    if (index >= m_Vehicles.size() || m_Vehicles[index] == nullptr)
        return;
    pkit::RigidDynamic* actor = m_Vehicles[index]->getRigidDynamicActor();
    if (actor == nullptr)
        return;
    // The shapes in batches of 8, as the kit hands them out.
    pkit::Shape* shapes[8];
    // With 20 shapes the starts are 0, 8 and 16, and the last batch returns 4.
    for (uint32_t start = 0; start < actor->getNbShapes(); start += 8)
    {
        const uint32_t count = actor->getShapes(shapes, 8, start);
        for (uint32_t i = 0; i < count; ++i)
        {
            pkit::FilterData data = shapes[i]->getQueryFilterData();
            // Keeps the low 16 bits and replaces the upper ones: index 4 is stored as 5.
            data.word2 = (data.word2 & 0xFFFFu) | ((index + 1) << 16);
            shapes[i]->setQueryFilterData(data);
        }
    }
}

void PhysicsVehicles::Update(float dt, const pkit::Vec3& gravity)
{
    // Done before the rays are cast, so this step's filter already sees the new indices.
    for (int32_t index : m_Dirty)
    {
        const uint32_t word = uint32_t(index) / 32;
        const uint32_t bit = 1u << (uint32_t(index) % 32);
        if ((m_DirtyBits[word] & bit) == 0)
            continue;
        m_DirtyBits[word] &= ~bit;
        WriteVehicleIndex(uint32_t(index));
    }
    m_Dirty.clear();
    for (uint32_t& word : m_DirtyBits)
        word = 0;
    if (m_Scene != nullptr && m_RayCapacity < m_TotalWheels)
    {
        FreeRays();
        // The 32 extra rays spare a rebuild for each added wheel: 40 wheels make 72 rays, enough
        // until the count passes 72.
        MakeRays(m_TotalWheels + 32);
    }
    if (m_Vehicles.empty() || m_Batch == nullptr || m_Friction == nullptr)
        return;
    // The rays come first because the vehicle update works from the suspension hits they find.
    pkit::vehicleSuspensionRaycasts(*m_Batch, uint32_t(m_Vehicles.size()), m_Vehicles.data(), m_RayCapacity,
                                    m_RayResults.data());
    pkit::vehicleUpdates(dt, gravity, *m_Friction, uint32_t(m_Vehicles.size()), m_Vehicles.data(),
                         m_WheelResults.data());
}
