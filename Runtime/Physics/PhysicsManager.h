#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pkit
{
class ControllerManager;
class Cooking;
struct FilterData;
class Material;
class Physics;
class Scene;
} // namespace pkit

class Collider;
class PhysicsReports;
class PhysicMaterial;
class Rigidbody;
ORVEL_PPTR_TYPE_NAME(PhysicMaterial, "PhysicMaterial")

// The global manager of 3D physics (class 55, manager slot 9) and the owner of
// the physics kit: its class initializer sets the kit up (foundation, physics
// object, main scene) and installs the fixed-step hook; its cleanup tears the
// kit down. It holds the physics settings: gravity, default material, bounce
// and sleep thresholds, default contact offset, solver iterations, the queries'
// trigger rule, adaptive force and the 32-layer collision matrix the filter
// shader reads. Without the kit (set-up failed or not run) the settings keep
// their values and nothing simulates. Main thread only.
class PhysicsManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 55;
    static constexpr int32_t kMaxSolverIterations = 100;

    PhysicsManager(int32_t label, CreationMode mode);
    ~PhysicsManager() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void Reset() override;

    // True when bit b of word a is clear; layers outside 0..31 log an error and collide.
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    // The colliders named by words 1 (low half) and 3 (high half) of two
    // filter records: true when both exist and the first ignores the second.
    static bool IsCollisionIgnored(const pkit::FilterData& a, const pkit::FilterData& b);
    const uint32_t* GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix.data(); }

    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Only with the kit: a value not above zero logs an error and keeps the old one.
    void SetDefaultContactOffset(float value);
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }

    // Switches "OnTransformChanged" delivery to every collider class.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    static constexpr int32_t kDepthListCount = 64;
    // Links a body at the end of the list of its hierarchy depth (the last
    // list from depth 63 on, with an error); the fixed step writes bodies back
    // list by list, so parents before children.
    void SetRigidbodyDepth(int32_t depth, Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);

    // A collider's warning, logged as an error with its hierarchy path at the
    // start of the next fixed step (warnings found while loading reach the log
    // once the scene runs); a collider destroyed by then is skipped.
    void AddDeferredWarning(const Collider& collider, const char* message);
    // Drops what the collider asked to log (it was cleaned up or made anew first).
    void RemoveDeferredWarnings(const Collider& collider);
    void FlushDeferredWarnings();

    // The kit's default material gets the default physic material's values,
    // or 0.6 / 0.6 / 0 when it does not resolve (no physic material class here).
    void ApplyDefaultMaterial();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    // The class initializer and cleanup (the kit's set-up and tear-down).
    static void InitializePhysics();
    static void CleanupPhysics();
    // Player-loop hook: one kit step of the fixed time step.
    static void Simulate();
    // Player-loop hooks: the interpolated poses once a frame after the fixed
    // steps, and the simulated ones again before the first fixed step.
    static void InterpolateRigidbodies();
    static void ResetInterpolatedPoses();
    // Player-loop hook 4, before the fixed steps at a time scale of about 0:
    // nothing needs doing.
    static void ZeroTimeScaleStep() {}
    // Player-loop hook 5, late in a rendered frame, while a cloth scene
    // exists: the renderers that carry cloth are skinned and drive their
    // cloths (UpdateSkinnedMeshes), the cloth scene steps by the frame's delta
    // time, each cloth takes its new bounds and the renderers upload their
    // vertices (FinishSkinnedMeshes); the first frame that finds no cloth in
    // it releases the cloth scene instead of stepping.
    static void UpdateClothScene();
    // The scene cloths simulate in, made on first use.
    pkit::Scene* GetOrCreateClothScene();
    // After a scene unload: a scene left without actors is made again.
    static void RecreateSceneIfEmpty();

private:
    static void CreateScene(bool adaptiveForce);
    // Steps the cloth scene by the frame's delta time (waits only, without time) and runs each cloth's
    // post-step pass.
    static void SimulateClothScene(pkit::Scene& scene);
    static void DestroyScene();
    void WriteBackRigidbodies();
    template <typename Visit> void ForEachRigidbody(Visit visit) const;
    template <typename TransferFunction> void TransferKitSettings(TransferFunction& transfer);
    void ReadSolverIterationCount(int32_t stored);

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    bool m_TransformMessagesEnabled = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int32_t m_SolverIterationCount = 6;
    dynamic_array<int32_t> m_ColliderClassIDs = dynamic_array<int32_t>(kMemPhysics);
    dynamic_array<uint32_t> m_LayerCollisionMatrix = dynamic_array<uint32_t>(kMemPhysics);
    dynamic_array<Rigidbody*> m_DepthLists[kDepthListCount];
    struct DeferredWarning
    {
        int32_t colliderInstanceID;
        std::string message;
    };
    std::vector<DeferredWarning> m_DeferredWarnings;
};

void RegisterClass_PhysicsManager();

// The manager in slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();
// The kit objects, null before set-up, after cleanup or when set-up failed.
pkit::Physics* GetPhysicsSDK();
pkit::Scene* GetPhysicsScene();
// The cloth scene, or null while no cloth asked for one.
pkit::Scene* GetPhysicsClothScene();
pkit::Material* GetDefaultPhysicsMaterial();
// The kit's cooker, made with the physics object.
pkit::Cooking* GetPhysicsCooking();
// The controller manager of the main scene, made and released with it.
pkit::ControllerManager* GetPhysicsControllerManager();
// The contact and trigger reports of the main scene (module-wide: they live
// with the kit; a scene made again, a reset manager and cleanup empty them).
PhysicsReports& GetPhysicsReports();
// The wheel-vehicle registry of the kit's scene (PhysicsVehicles.h).
class PhysicsVehicles;
PhysicsVehicles& GetPhysicsVehicles();

// The stored collision matrix made 32 words: missing words collide
// (0xFFFFFFFF), extra words are dropped.
void FitLayerCollisionMatrix(dynamic_array<uint32_t>& matrix);
