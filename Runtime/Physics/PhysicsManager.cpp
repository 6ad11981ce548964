/*
 * Owns the physics kit and its scenes and drives them from the player loop. InitializePhysics
 * creates the kit and installs the loop hooks; from then on a fixed step captures old poses, steps
 * the scene, writes the new poses back to the transforms and delivers the reports, while other
 * hooks interpolate bodies and step cloth. The kit state is module-wide and the manager object
 * holds the settings, which AfterLoad copies into the current scene. Code here therefore has to
 * cope with a kit that is not set up as well as with a missing manager.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include "Platform/PhysicsKitLinux/Cloth.h"
#include "Platform/PhysicsKitLinux/Controller.h"
#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Vehicle.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ControllerCallbacks.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKitCallbacks.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/PhysicsVehicles.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kColliderClassID = 56;
// One bit per layer; a row with this value collides with all 32 layers.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int32_t kLayerCount = 32;
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

// The module-wide kit state: it lives from the class initializer to the class
// cleanup, outside the manager, which global-manager loads make and destroy.
struct PhysicsKit
{
    PhysicsAllocator allocator;
    PhysicsErrorStream errors;
    PhysicsJobDispatcher dispatcher;
    PhysicsCompletionTask completion;
    pkit::Foundation* foundation = nullptr;
    pkit::Physics* physics = nullptr;
    pkit::Cooking* cooking = nullptr;
    pkit::Scene* scene = nullptr;
    pkit::Scene* clothScene = nullptr;
    // The cloth scene is stepped with a completion task of its own, so its done flag and reference
    // are separate from those of the main scene.
    PhysicsCompletionTask clothCompletion;
    pkit::ControllerManager* controllers = nullptr;
    pkit::Material* defaultMaterial = nullptr;
    PhysicsReports reports;
    PhysicsVehicles vehicles;
};
PhysicsKit s_Kit;

// False before InitializePhysics, after CleanupPhysics and when the kit failed to load. Settings
// that depend on the kit are left alone in those cases.
bool KitIsSetUp()
{
    return s_Kit.physics != nullptr && s_Kit.scene != nullptr;
}

pkit::Vec3 ToKit(const Vector3f& v)
{
    return pkit::Vec3{v.x, v.y, v.z};
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

PhysicsManager::PhysicsManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    // The collider classes are collected once, at construction. If the collider base class is not
    // registered by then, the list stays empty and SetTransformMessagesEnabled changes no class.
    if (Object::ClassIDToClassInfo(kColliderClassID) != nullptr)
        Object::CollectDerivedClassIDs(kColliderClassID, m_ColliderClassIDs, true);
    if (KitIsSetUp())
        ApplyDefaultMaterial();
}

PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::PrepareForDestroy()
{
    // Bodies can outlive the manager. Marking them as unlisted makes a later RemoveRigidbody
    // return at once instead of using a stale index.
    for (dynamic_array<Rigidbody*>& list : m_DepthLists)
    {
        for (Rigidbody* body : list)
            body->m_DepthListDepth = -1;
        list.clear();
    }
    m_DeferredWarnings.clear();
    GlobalGameManager::PrepareForDestroy();
}

// Stores the instance ID and not the pointer, because the collider may be gone by the time the
// warning is flushed.
void PhysicsManager::AddDeferredWarning(const Collider& collider, const char* message)
{
    m_DeferredWarnings.push_back(DeferredWarning{collider.GetInstanceID(), message});
}

void PhysicsManager::RemoveDeferredWarnings(const Collider& collider)
{
    const int32_t instanceID = collider.GetInstanceID();
    std::erase_if(m_DeferredWarnings, [instanceID](const DeferredWarning& warning)
                  { return warning.colliderInstanceID == instanceID; });
}

// Logs what was queued since the last fixed step. The queue is swapped out first, so a warning
// added while these are logged goes into the member list for the next flush and does not disturb
// the loop.
void PhysicsManager::FlushDeferredWarnings()
{
    std::vector<DeferredWarning> warnings;
    warnings.swap(m_DeferredWarnings);
    for (const DeferredWarning& warning : warnings)
    {
        const auto* collider = static_cast<const Collider*>(
            DereferenceInstanceIDOfClass(warning.colliderInstanceID, Collider::kClassID));
        // The collider was destroyed in the meantime, so its warning no longer concerns anyone.
        if (collider == nullptr)
            continue;
        std::string text = warning.message + " " + FormatSceneHierarchyPath(collider);
        if (collider->GetClassID() == MeshCollider::kClassID)
            text += static_cast<const MeshCollider*>(collider)->DescribeMeshForMessages();
        LogString(text.c_str(), 0, "", 0, kLogModeError, warning.colliderInstanceID, 0, nullptr);
    }
}

// Files the body under its depth in the hierarchy, after taking it out of its former list. A
// negative depth goes into the first list; a depth at or past the last index logs an error and
// goes into the last one, where parents and children can share a list and their relative order is
// no longer kept.
void PhysicsManager::SetRigidbodyDepth(int32_t depth, Rigidbody& body)
{
    RemoveRigidbody(body);
    if (depth >= kDepthListCount - 1)
        ORVEL_LOG_ERROR(
            "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    const int32_t list = std::clamp(depth, 0, kDepthListCount - 1);
    body.m_DepthListDepth = list;
    body.m_DepthListIndex = uint32_t(m_DepthLists[list].size());
    m_DepthLists[list].push_back(&body);
}

void PhysicsManager::RemoveRigidbody(Rigidbody& body)
{
    if (body.m_DepthListDepth < 0)
        return;
    dynamic_array<Rigidbody*>& list = m_DepthLists[body.m_DepthListDepth];
    // The last body takes the freed place: order within one depth does not matter.
    Rigidbody* last = list.back();
    // For a list A, B, C, removing A puts C at index 0 and gives C, B. C's stored index must
    // follow it, or its own removal would later take out the wrong body. Removing the last body
    // just writes it over itself before the pop.
    list[body.m_DepthListIndex] = last;
    last->m_DepthListIndex = body.m_DepthListIndex;
    list.pop_back();
    body.m_DepthListDepth = -1;
}

// Visits shallow bodies before deeper ones. The visitor must not add or remove bodies, since that
// would change the list being walked.
template <typename Visit> void PhysicsManager::ForEachRigidbody(Visit visit) const
{
    for (const dynamic_array<Rigidbody*>& list : m_DepthLists)
        for (Rigidbody* body : list)
            visit(*body);
}

// Places the bodies between fixed steps for rendering. With a fixed step of 0.02 and 0.005 seconds
// since the last one, t is 0.25; past a full step it is held at 1, while elapsed is handed on
// unclamped.
void PhysicsManager::InterpolateRigidbodies()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    TimeManager* time = GetTimeManagerPtr();
    if (manager == nullptr || time == nullptr || time->GetFixedDeltaTime() <= 0.0f)
        return;
    const float elapsed = float(time->GetCurTime() - time->GetFixedTime());
    const float t = std::clamp(elapsed / time->GetFixedDeltaTime(), 0.0f, 1.0f);
    // Transform messages to colliders and bodies are off while the poses are set, so an
    // interpolated pose is not taken for a move made by the game. Both switches must be turned on
    // again afterwards.
    manager->SetTransformMessagesEnabled(false);
    SetMessageSupported(Rigidbody::kClassID, kTransformChanged.messageIndex, false);
    manager->ForEachRigidbody([&](Rigidbody& body) { body.Interpolate(t, elapsed); });
    SetMessageSupported(Rigidbody::kClassID, kTransformChanged.messageIndex, true);
    manager->SetTransformMessagesEnabled(true);
}

void PhysicsManager::ResetInterpolatedPoses()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForEachRigidbody([](Rigidbody& body) { body.RestoreSimulatedPose(); });
}

// Copies the simulated poses to the bodies and their transforms after a step. Going through the
// lists in depth order writes a parent before its children, so moving the parent does not carry
// off a child that was already placed in the world.
void PhysicsManager::WriteBackRigidbodies()
{
    for (const dynamic_array<Rigidbody*>& list : m_DepthLists)
        for (Rigidbody* body : list)
        {
            const pkit::RigidDynamic* actor = body->GetActor();
            if (actor == nullptr)
                continue;
            // A sleeping actor is reported to its body as such and its transform is not written.
            if (actor->isSleeping())
            {
                body->SetSimulatedPose(Vector3f(0, 0, 0), Quaternionf(), true);
                continue;
            }
            // Constraints are applied before the pose is read, so the pose that is written back
            // already reflects them.
            if (body->GetConstraints() != 0)
                body->ApplyConstraints();
            const pkit::Transform pose = actor->getGlobalPose();
            const Vector3f position(pose.p.x, pose.p.y, pose.p.z);
            Quaternionf rotation;
            rotation.x = pose.q.x;
            rotation.y = pose.q.y;
            rotation.z = pose.q.z;
            rotation.w = pose.q.w;
            body->SetSimulatedPose(position, rotation, false);
            // A body with a transform target gets the simulated pose recorded, but its transform
            // is left alone here.
            if (!body->HasTransformTarget())
                body->GetGameObject()->GetTransform()->SetPositionAndRotation(position, rotation);
        }
}

template <typename TransferFunction> void PhysicsManager::TransferKitSettings(TransferFunction& transfer)
{
    constexpr bool kTolerant = std::is_same_v<TransferFunction, TolerantBinaryReader>;
    // Each read value applies only while the kit is set up; the tolerant read
    // applies only what the stored data holds.
    const auto found = [&transfer]
    {
        if constexpr (kTolerant)
            return transfer.DidReadLastField();
        else
            return true;
    };
    // The transfer goes through a local copy: writing stores the current value, and a value read
    // while the kit is not set up can be dropped without touching the member.
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    if (kIsReadPass<TransferFunction> && found() && KitIsSetUp())
        m_SleepThreshold = sleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    if (kIsReadPass<TransferFunction> && found())
        SetDefaultContactOffset(contactOffset);
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    if (kIsReadPass<TransferFunction> && found())
        ReadSolverIterationCount(solverIterations);
}

template <typename TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", 2048);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 2048);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", 2048);
    TransferKitSettings(transfer);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // Data stored with version 1 holds this setting under its older name.
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        else
            transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    }
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // Stored data may have another number of rows. With 20 stored rows, rows 20 to 31 are
        // added as colliding with everything; extra rows are cut. GetIgnoreLayerCollision indexes
        // the matrix relying on 32 rows.
        FitLayerCollisionMatrix(m_LayerCollisionMatrix);
        if (!IsFinite(m_Gravity))
        {
            LogString(
                FormatToTempString("%s: the stored gravity is not finite; (0, -9.81, 0) is used", GetName())
                    .c_str(),
                0, "", 0, kLogModeWarning, GetInstanceID(), 0, nullptr);
            m_Gravity = kDefaultGravity;
        }
        if (!std::isfinite(m_BounceThreshold))
            m_BounceThreshold = 2.0f;
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void FitLayerCollisionMatrix(dynamic_array<uint32_t>& matrix)
{
    matrix.resize(kLayerCount, kAllLayers);
}

void PhysicsManager::ReadSolverIterationCount(int32_t stored)
{
    if (KitIsSetUp())
        m_SolverIterationCount = std::clamp(stored, 1, kMaxSolverIterations);
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (!KitIsSetUp())
        return;
    // The negated comparison refuses NaN along with zero and negative values; the old offset
    // stays.
    if (!(value > 0.0f))
    {
        ORVEL_LOG_ERROR("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = value;
}

// Pushes the settings into the scene, which does not read them from the manager itself.
// RecreateSceneIfEmpty calls this as well, because a new scene starts with default gravity and a
// default bounce threshold.
void PhysicsManager::AfterLoad(int32_t mode)
{
    GlobalGameManager::AfterLoad(mode);
    if (KitIsSetUp())
    {
        s_Kit.scene->setGravity(ToKit(m_Gravity));
        s_Kit.scene->setBounceThresholdVelocity(m_BounceThreshold);
    }
    if (GetManagerTable().GetManagerIfExists(kPhysicsManagerSlot) != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    // Pending reports are dropped even if the kit is not set up; the settings below are reset just
    // when it is.
    s_Kit.reports.Clear();
    if (!KitIsSetUp())
        return;
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = 2.0f;
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), kAllLayers);
    m_SolverIterationCount = 6;
}

bool PhysicsManager::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ORVEL_LOG_ERROR(
            FormatToTempString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    // Reads the row of the first layer alone. If row 3 has bit 5 clear, the pair (3, 5) is
    // ignored, while (5, 3) depends on bit 3 of row 5.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

bool PhysicsManager::IsCollisionIgnored(const pkit::FilterData& a, const pkit::FilterData& b)
{
    // Puts the collider's address together from two 32-bit halves, word3 being the upper one:
    // word3 0x7F12 and word1 0x34567890 give 0x7F1234567890. The result is dereferenced below, so
    // the collider must still exist while its shape carries these words.
    const auto colliderOf = [](const pkit::FilterData& data)
    { return reinterpret_cast<const Collider*>(uintptr_t(uint64_t(data.word3) << 32 | data.word1)); };
    const Collider* first = colliderOf(a);
    const Collider* second = colliderOf(b);
    return first != nullptr && second != nullptr && first->IsIgnoring(second);
}

void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    for (int32_t classID : m_ColliderClassIDs)
        SetMessageSupported(classID, kTransformChanged.messageIndex, enabled);
    m_TransformMessagesEnabled = enabled;
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // No physic material class is part of this build, so the reference never
    // resolves and the kit material takes the built-in values.
    if (s_Kit.defaultMaterial == nullptr)
        return;
    // These replace the friction of 1.0 and restitution of 0.01 that CreateScene sets, once a
    // manager is constructed or loaded.
    s_Kit.defaultMaterial->setDynamicFriction(0.6f);
    s_Kit.defaultMaterial->setStaticFriction(0.6f);
    s_Kit.defaultMaterial->setRestitution(0.0f);
}

// Builds the kit from the bottom up: foundation, physics, cooking and vehicles, then the scene. If
// the foundation or physics cannot be made it returns before the hooks are installed, so the
// player loop does not call into physics.
void PhysicsManager::InitializePhysics()
{
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    CreatePhysicsRaycast();
    s_Kit.foundation = pkit::CreateFoundation(pkit::kKitVersion, s_Kit.allocator, s_Kit.errors);
    if (s_Kit.foundation == nullptr)
    {
        // Nothing of the kit works without its foundation: physics stays off.
        ORVEL_LOG_ERROR("Couldn't load physics");
        return;
    }
    s_Kit.foundation->setErrorLevel(~int32_t(pkit::kErrorDebugWarning | pkit::kErrorPerfWarning));
    s_Kit.physics = pkit::CreatePhysics(pkit::kKitVersion, *s_Kit.foundation, pkit::TolerancesScale{});
    if (s_Kit.physics == nullptr)
    {
        ORVEL_LOG_ERROR("Couldn't load physics");
        return;
    }
    s_Kit.cooking = pkit::CreateCooking(pkit::kKitVersion, *s_Kit.foundation, pkit::CookingParams{});
    pkit::initVehicleSDK(*s_Kit.physics);
    // The scene starts without adaptive force; the manager's setting is taken up when
    // RecreateSceneIfEmpty makes the next one.
    CreateScene(false);
    GetPlayerLoopCallbacks().hooks[kHookPhysicsFixedStep] = &PhysicsManager::Simulate;
    GetPlayerLoopCallbacks().hooks[kHookPhysicsInterpolation] = &PhysicsManager::InterpolateRigidbodies;
    GetPlayerLoopCallbacks().hooks[kHookPhysicsSyncTransforms] = &PhysicsManager::ResetInterpolatedPoses;
    GetPlayerLoopCallbacks().hooks[kHookPhysicsAtZeroTimeScale] = &PhysicsManager::ZeroTimeScaleStep;
    GetPlayerLoopCallbacks().hooks[kHookPhysicsFrameStep] = &PhysicsManager::UpdateClothScene;
    GetCallbackRegistry().previousScenesDestroyed.Register(&PhysicsManager::RecreateSceneIfEmpty);
}

// Undoes InitializePhysics in the opposite order, since the scene needs the physics object and
// that needs the foundation. It also copes with a start that stopped halfway.
void PhysicsManager::CleanupPhysics()
{
    DestroyPhysicsRaycast();
    PlayerLoopHook* hooks = GetPlayerLoopCallbacks().hooks;
    // The fixed-step hook stands for the whole group: if it is no longer ours, the other hooks are
    // left as they are.
    if (hooks[kHookPhysicsFixedStep] == &PhysicsManager::Simulate)
    {
        hooks[kHookPhysicsFixedStep] = nullptr;
        hooks[kHookPhysicsInterpolation] = nullptr;
        hooks[kHookPhysicsSyncTransforms] = nullptr;
        hooks[kHookPhysicsAtZeroTimeScale] = nullptr;
        hooks[kHookPhysicsFrameStep] = nullptr;
    }
    GetCallbackRegistry().previousScenesDestroyed.Unregister(&PhysicsManager::RecreateSceneIfEmpty);
    if (s_Kit.physics != nullptr)
    {
        DestroyScene();
        pkit::closeVehicleSDK();
        if (s_Kit.cooking != nullptr)
            s_Kit.cooking->release();
        s_Kit.cooking = nullptr;
        s_Kit.physics->release();
    }
    if (s_Kit.foundation != nullptr)
        s_Kit.foundation->release();
    // The cleared pointer tells others that the kit is gone; MeshCollider checks it through
    // GetPhysicsSDK before it releases a cooked mesh.
    s_Kit.physics = nullptr;
    s_Kit.foundation = nullptr;
    s_Kit.defaultMaterial = nullptr;
}

void PhysicsManager::CreateScene(bool adaptiveForce)
{
    pkit::SceneDesc desc;
    desc.gravity = ToKit(kDefaultGravity);
    desc.filterShader = &PhysicsFilterShader;
    desc.cpuDispatcher = &s_Kit.dispatcher;
    desc.flags = pkit::kSceneEnableCCD | (adaptiveForce ? pkit::kSceneAdaptiveForce : 0u);
    // With a tolerance speed of 10 this gives 2.0. It holds until AfterLoad sets the manager's own
    // threshold.
    desc.bounceThresholdVelocity = 0.2f * s_Kit.physics->getTolerancesScale().speed;
    s_Kit.scene = s_Kit.physics->createScene(desc);
    s_Kit.scene->setGravity(ToKit(kDefaultGravity));
    s_Kit.scene->setSimulationEventCallback(&s_Kit.reports);
    // The default material outlives the scene, so a recreated scene uses the same object with its
    // values set back.
    if (s_Kit.defaultMaterial != nullptr)
    {
        s_Kit.defaultMaterial->setStaticFriction(1.0f);
        s_Kit.defaultMaterial->setDynamicFriction(1.0f);
        s_Kit.defaultMaterial->setRestitution(0.01f);
    }
    else
        s_Kit.defaultMaterial = s_Kit.physics->createMaterial(1.0f, 1.0f, 0.01f);
    s_Kit.vehicles.CreateForScene(*s_Kit.scene, s_Kit.defaultMaterial);
    s_Kit.controllers = pkit::CreateControllerManager(*s_Kit.scene);
}

void PhysicsManager::DestroyScene()
{
    s_Kit.vehicles.Destroy();
    // Controllers go before the scene they stand in.
    if (s_Kit.controllers != nullptr)
        s_Kit.controllers->release();
    s_Kit.controllers = nullptr;
    if (s_Kit.clothScene != nullptr)
        s_Kit.clothScene->release();
    s_Kit.clothScene = nullptr;
    // Hits recorded for a consumer that never came are let go with the scene.
    GetControllerHitReport().GetRecords() = dynamic_array<ControllerHitRecord>(kMemPhysics);
    if (s_Kit.scene != nullptr)
    {
        // The scene is detached from the reports before its release, so tearing it down cannot add
        // new ones; those already recorded are cleared after it.
        s_Kit.scene->setSimulationEventCallback(nullptr);
        s_Kit.scene->release();
    }
    s_Kit.reports.Clear();
    s_Kit.scene = nullptr;
}

// Runs one fixed step. Warnings are flushed before the kit check, so they are logged even when
// physics is off.
void PhysicsManager::Simulate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FlushDeferredWarnings();
    if (!KitIsSetUp())
        return;
    TimeManager* time = GetTimeManagerPtr();
    // The pose before the step has to be captured now, because interpolation needs it and the
    // write-back replaces it.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForEachRigidbody([](Rigidbody& body) { body.CapturePreviousPose(); });
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    s_Kit.vehicles.Update(dt, s_Kit.scene->getGravity());
    StepPhysicsScene(*s_Kit.scene, s_Kit.completion, dt);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // Collider classes skip the change messages the write-back sends.
    manager->SetTransformMessagesEnabled(false);
    manager->WriteBackRigidbodies();
    manager->SetTransformMessagesEnabled(true);
    // Reports go out after the write-back and with messages enabled again, so code reacting to a
    // collision sees the transforms of this step and can move objects as usual.
    s_Kit.reports.ProcessReports();
}

// Starts over with a fresh scene once the previous scenes are destroyed. If even one static or
// dynamic actor is left, the current scene stays, as that actor still lives in it.
void PhysicsManager::RecreateSceneIfEmpty()
{
    if (!KitIsSetUp())
        return;
    s_Kit.reports.Clear();
    // Results of a step are fetched before the actors are counted and the scene is possibly
    // destroyed.
    s_Kit.scene->fetchResults(true);
    if (s_Kit.scene->getNbActors(pkit::kActorRigidDynamic | pkit::kActorRigidStatic) != 0)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    DestroyScene();
    CreateScene(manager != nullptr && manager->m_EnableAdaptiveForce);
    // Brings gravity, bounce threshold and default material back from the manager's settings.
    if (manager != nullptr)
        manager->AfterLoad(0);
}

PhysicsReports& GetPhysicsReports()
{
    return s_Kit.reports;
}

PhysicsVehicles& GetPhysicsVehicles()
{
    return s_Kit.vehicles;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerTable().GetManagerIfExists(kPhysicsManagerSlot));
}

// Callers must know that the manager exists, since the pointer is dereferenced unchecked;
// GetPhysicsManagerPtr is the one to use where it may be missing.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

pkit::Physics* GetPhysicsSDK()
{
    return s_Kit.physics;
}

pkit::Cooking* GetPhysicsCooking()
{
    return s_Kit.cooking;
}

pkit::Scene* PhysicsManager::GetOrCreateClothScene()
{
    // Returns the existing scene, or null while the kit is not set up. The scene is made on first
    // demand, and UpdateClothScene releases it when no cloth is left.
    if (s_Kit.clothScene != nullptr || !KitIsSetUp())
        return s_Kit.clothScene;
    // The main scene's description, for cloth alone: no filter shader of ours, no adaptive force.
    pkit::SceneDesc desc;
    desc.gravity = ToKit(m_Gravity);
    desc.cpuDispatcher = &s_Kit.dispatcher;
    desc.flags = pkit::kSceneEnableCCD;
    desc.bounceThresholdVelocity = 0.2f * s_Kit.physics->getTolerancesScale().speed;
    s_Kit.clothScene = s_Kit.physics->createScene(desc);
    if (s_Kit.clothScene != nullptr)
        s_Kit.clothScene->setGravity(ToKit(m_Gravity));
    return s_Kit.clothScene;
}

void PhysicsManager::UpdateClothScene()
{
    pkit::Scene* scene = s_Kit.clothScene;
    if (scene == nullptr)
        return;
    // The skinned vertices of this frame drive the cloths (and take last step's simulation) before
    // the step; their renderers upload them after it.
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    UpdateSkinnedMeshes(&skinned);
    // An empty cloth scene is released here; the next GetOrCreateClothScene makes a new one with
    // the gravity of that moment.
    if (scene->getNbActors(pkit::kActorCloth) == 0)
    {
        scene->release();
        s_Kit.clothScene = nullptr;
    }
    else
        SimulateClothScene(*scene);
    // Runs in both cases, because the renderers collected above still have to finish their update
    // when there was no cloth to step.
    FinishSkinnedMeshes(skinned);
}

void PhysicsManager::SimulateClothScene(pkit::Scene& scene)
{
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // With no time passed, as in a paused game, the scene is not stepped, but the cloths below
    // still get their PostStep.
    if (dt > 0.0f)
        StepPhysicsScene(scene, s_Kit.clothCompletion, dt);
    else
        scene.fetchResults(true);
    pkit::Cloth* cloths[64];
    // Walks the cloths in pages of 64, and a page that is not full ends the loop. 130 cloths come
    // as 64, 64 and 2; exactly 128 take a third call that returns 0.
    for (uint32_t start = 0;; start += 64)
    {
        const uint32_t count = scene.getCloths(cloths, 64, start);
        for (uint32_t i = 0; i < count; ++i)
            if (cloths[i]->userData != nullptr)
                static_cast<Cloth*>(cloths[i]->userData)->PostStep();
        if (count < 64)
            break;
    }
}

pkit::Scene* GetPhysicsClothScene()
{
    return s_Kit.clothScene;
}

pkit::ControllerManager* GetPhysicsControllerManager()
{
    return s_Kit.controllers;
}

pkit::Scene* GetPhysicsScene()
{
    return s_Kit.scene;
}

pkit::Material* GetDefaultPhysicsMaterial()
{
    return s_Kit.defaultMaterial;
}

void RegisterClass_PhysicsManager()
{
    // The parent class must be known before this class is registered under it.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(PhysicsManager::kClassID, GlobalGameManager::kClassID, "PhysicsManager",
                          sizeof(PhysicsManager), &ProduceObject<PhysicsManager>, false);
}
