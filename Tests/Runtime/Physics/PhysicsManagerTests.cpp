/*
 * Checks PhysicsManager from stored settings to a running scene: reading and repairing the fields,
 * applying them to the kit, rebuilding the scene after an unload, the filter shader and the
 * player-loop hooks. StoredPhysics writes the settings, Read loads them into a manager, and
 * Installed puts that manager in the global slot for tests that act through global state.
 * PhysicsManagerTest sets the kit up before each test and cleans it up afterwards, while the tests
 * on plain SettingsTest cover the time without it. Kit, slot and hooks are global, so each test
 * has to leave them as it found them.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// The stored settings of version 2 (or 1, with the old trigger-rule name), and
// optionally the old bounce-threshold name and a matrix of any length.
struct StoredPhysics
{
    // Also chooses the name under which the trigger rule is written, so 1 imitates the older
    // layout.
    int16_t version = 2;
    bool oldBounceName = false;
    Vector3f m_Gravity{0, -9.81f, 0};
    float m_BounceThreshold = 2;
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    int32_t m_SolverIterationCount = 6;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    dynamic_array<uint32_t> m_LayerCollisionMatrix{kMemTempAlloc};

    // One word per layer with one bit per other layer; all ones means that every pair collides.
    StoredPhysics() { m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu); }
    // The names written here are what the manager's reader matches against, so they have to stay
    // in step with its own.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Gravity, "m_Gravity");
        transfer.Transfer(m_BounceThreshold, oldBounceName ? "m_BounceTreshold" : "m_BounceThreshold");
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
        transfer.Transfer(m_QueriesHitTriggers,
                          version == 1 ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
        transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
        // The two flags can end off a word boundary. The padding puts the matrix back on one.
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

// The classes of this build with the physics kit set up, as the class
// initializer does at start-up, and the manager in its slot.
class PhysicsManagerTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        PhysicsManager::InitializePhysics();
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }
    void TearDown() override
    {
        // The slot is emptied first, so the cleanup and the base class do not meet a manager that
        // is on its way out.
        GetManagerTable().SetManager(kPhysicsManagerSlot, nullptr);
        PhysicsManager::CleanupPhysics();
        SettingsTest::TearDown();
    }
    PhysicsManager* Installed(PhysicsManager* manager)
    {
        GetManagerTable().SetManager(kPhysicsManagerSlot, manager);
        return manager;
    }
    PhysicsManager* Read(StoredPhysics& stored)
    {
        return ReadTolerantly<PhysicsManager>(stored, "PhysicsManager");
    }
    // Matches whole messages, so a changed word gives 0.
    static int Count(const std::string& message)
    {
        return int(std::count(Log().begin(), Log().end(), message));
    }
};

TEST_F(PhysicsManagerTest, SolverIterationsAreClampedToOneThroughAHundred)
{
    const struct
    {
        // Covers both ends and a value beyond each: 0 and -5 rise to 1, 250 drops to 100, and 1, 7
        // and 100 pass unchanged.
        int32_t stored, loaded;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {100, 100}, {250, 100}};
    for (const auto& c : cases)
    {
        StoredPhysics stored;
        stored.m_SolverIterationCount = c.stored;
        EXPECT_EQ(Read(stored)->GetSolverIterationCount(), c.loaded) << c.stored;
    }
}

TEST_F(PhysicsManagerTest, AContactOffsetNotAboveZeroKeepsTheDefaultAndLogsOnce)
{
    StoredPhysics stored;
    // Zero is the boundary case, as the offset has to be strictly positive.
    stored.m_DefaultContactOffset = 0;
    EXPECT_FLOAT_EQ(Read(stored)->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(Count("The default contact offset must be greater than zero"), 1);
    // A valid value other than the default shows that the field is really read and not just left
    // at 0.01.
    stored.m_DefaultContactOffset = 0.05f;
    EXPECT_FLOAT_EQ(Read(stored)->GetDefaultContactOffset(), 0.05f);
}

TEST_F(PhysicsManagerTest, OldNamesAndVersionOneLoad)
{
    StoredPhysics stored;
    stored.version = 1;
    stored.oldBounceName = true;
    // False and 3.5 differ from the defaults of true and 2, so a name that is not recognised
    // cannot pass unnoticed.
    stored.m_QueriesHitTriggers = false;
    stored.m_BounceThreshold = 3.5f;
    PhysicsManager* manager = Read(stored);
    EXPECT_FALSE(manager->GetQueriesHitTriggers());
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 3.5f);
}

TEST_F(PhysicsManagerTest, StoredMatricesOfOtherLengthsBecomeThirtyTwoWords)
{
    // Empty, one word short and one too many. Missing words are filled with ones and surplus words
    // dropped, since lookups count on 32.
    for (const size_t length : {0u, 31u, 33u})
    {
        StoredPhysics stored;
        stored.m_LayerCollisionMatrix.clear();
        // 0x5 sets bits 0 and 2, so layer 0 collides with layers 0 and 2 but ignores layer 1.
        stored.m_LayerCollisionMatrix.resize(length, 0x5u);
        PhysicsManager* manager = Read(stored);
        const uint32_t* matrix = manager->GetLayerCollisionMatrix();
        EXPECT_EQ(matrix[0], length > 0 ? 0x5u : 0xFFFFFFFFu) << length;
        // Word 31 exists only in the longest case; with 31 stored words it is the first to be
        // filled in.
        EXPECT_EQ(matrix[31], length > 31 ? 0x5u : 0xFFFFFFFFu) << length;
        EXPECT_TRUE(manager->GetIgnoreLayerCollision(0, 1) == (length > 0)) << length;
    }
}

TEST_F(PhysicsManagerTest, NonFiniteGravityTakesTheDefaultWithAWarning)
{
    StoredPhysics stored;
    // A single bad component is enough to discard the whole vector.
    stored.m_Gravity = Vector3f(0, std::numeric_limits<float>::quiet_NaN(), 0);
    PhysicsManager* manager = Read(stored);
    EXPECT_FLOAT_EQ(manager->GetGravity().y, -9.81f);
    EXPECT_EQ(Count("PhysicsManager: the stored gravity is not finite; (0, -9.81, 0) is used"), 1);
}

TEST_F(PhysicsManagerTest, LayerLookupsOutsideTheMatrixLogAndCollide)
{
    PhysicsManager* manager = Produce<PhysicsManager>();
    // 32 is the first number past the end and -1 the first before the start. Neither may index the
    // matrix; the answer is that the layers collide.
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(0, -1));
    EXPECT_EQ(Count("layer numbers must be between 0 and 31"), 2);
}

TEST_F(PhysicsManagerTest, ResetRestoresTheKitSettings)
{
    StoredPhysics stored;
    stored.m_Gravity = Vector3f(1, 2, 3);
    stored.m_BounceThreshold = 7;
    stored.m_SolverIterationCount = 20;
    // Layer 3 now collides with nothing, so Reset has to restore the matrix as well as the plain
    // numbers.
    stored.m_LayerCollisionMatrix[3] = 0;
    PhysicsManager* manager = Read(stored);
    manager->Reset();
    EXPECT_FLOAT_EQ(manager->GetGravity().y, -9.81f);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[3], 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTest, AfterLoadAppliesGravityAndTheDefaultMaterial)
{
    StoredPhysics stored;
    stored.m_Gravity = Vector3f(0, -3, 0);
    PhysicsManager* manager = Installed(Read(stored));
    manager->AfterLoad(0);
    // Read from the scene and not from the manager, which shows that the value reached the kit.
    EXPECT_FLOAT_EQ(GetPhysicsScene()->getGravity().y, -3);
    const pkit::Material& material = *GetDefaultPhysicsMaterial();
    EXPECT_FLOAT_EQ(material.getStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material.getDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material.getRestitution(), 0.0f);
}

// The body joins the current scene but belongs to the caller, who has to release it before the kit
// is cleaned up.
pkit::RigidDynamic* AddBox(float y)
{
    pkit::RigidDynamic* body = GetPhysicsSDK()->createRigidDynamic(pkit::Transform{{0, y, 0}, {}});
    body->attachShape(
        *GetPhysicsSDK()->createShape(pkit::Geometry{}, GetDefaultPhysicsMaterial(), pkit::kShapeSimulation));
    GetPhysicsScene()->addActor(*body);
    return body;
}

TEST_F(PhysicsManagerTest, AnUnloadThatLeftActorsKeepsTheScene)
{
    Installed(Produce<PhysicsManager>());
    pkit::Scene* scene = GetPhysicsScene();
    pkit::RigidDynamic* body = AddBox(5);
    // A marker: applying the settings again would put the restitution back to 0.
    GetDefaultPhysicsMaterial()->setRestitution(0.5f);
    GetCallbackRegistry().previousScenesDestroyed.Invoke();
    EXPECT_EQ(GetPhysicsScene(), scene);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(pkit::kActorRigidDynamic), 1u);
    EXPECT_FLOAT_EQ(GetDefaultPhysicsMaterial()->getRestitution(), 0.5f) << "nothing re-applied";
    body->release();
}

TEST_F(PhysicsManagerTest, AnUnloadThatLeftNoActorMakesTheSceneAgainWithTheSettings)
{
    StoredPhysics stored;
    stored.m_Gravity = Vector3f(0, -2, 0);
    Installed(Read(stored));
    GetDefaultPhysicsMaterial()->setRestitution(0.5f);
    // With no actor left the scene may be replaced. AfterLoad was never called here, so gravity of
    // -2 can only come from the installed manager during this call.
    GetCallbackRegistry().previousScenesDestroyed.Invoke();
    ASSERT_NE(GetPhysicsScene(), nullptr);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->getGravity().y, -2);
    EXPECT_FLOAT_EQ(GetDefaultPhysicsMaterial()->getStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(GetDefaultPhysicsMaterial()->getRestitution(), 0.0f);
}

TEST_F(PhysicsManagerTest, AFixedStepCompletesWithoutJobWorkers)
{
    Installed(Produce<PhysicsManager>());
    pkit::RigidDynamic* body = AddBox(5);
    ASSERT_NE(GetPlayerLoopCallbacks().hooks[kHookPhysicsFixedStep], nullptr);
    // Goes through the hook as the player loop would. The drop below 5 shows that the step has
    // finished, with its results, by the time the call returns.
    CallPlayerLoopHook(kHookPhysicsFixedStep);
    EXPECT_LT(body->getGlobalPose().p.y, 5.0f);
    body->release();
}

struct CountingAllocator : pkit::AllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32
        // while 16 stay 16.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* pointer) override { std::free(pointer); }
};
struct SilentErrors : pkit::ErrorCallback
{
    void reportError(pkit::ErrorCode, const char*, const char*, int) override {}
};

// Uses the plain fixture because PhysicsManagerTest would already hold the one foundation there
// can be.
TEST_F(SettingsTest, WithoutAFoundationTheSetUpStopsAndNothingSimulates)
{
    CountingAllocator allocator;
    SilentErrors errors;
    pkit::Foundation* other = pkit::CreateFoundation(pkit::kKitVersion, allocator, errors);
    ASSERT_NE(other, nullptr);
    PhysicsManager::InitializePhysics(); // one foundation at a time: this one gets none
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "Couldn't load physics"), 1);
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetPhysicsScene(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks[kHookPhysicsFixedStep], nullptr);
    // Cleanup has to cope with a set-up that stopped at its first step.
    PhysicsManager::CleanupPhysics();
    // Released while allocator and errors, which it was created with, are still in scope.
    other->release();
}

TEST_F(SettingsTest, WithoutTheKitResetAndSettersChangeNothing)
{
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    StoredPhysics stored;
    stored.m_Gravity = Vector3f(0, -1, 0);
    stored.m_SolverIterationCount = 50;
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "PhysicsManager", tree, 0);
    // Reading still takes the gravity of -1 without the kit, but not the 50 iterations.
    ASSERT_TRUE(ReadTolerantFromBytes(*manager, "PhysicsManager", tree, WriteToBytes(stored)));
    // Would bring gravity back to -9.81 if it did anything here.
    manager->Reset();
    EXPECT_FLOAT_EQ(manager->GetGravity().y, -1);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6) << "kept only while the kit is set up";
    manager->SetDefaultContactOffset(0.5f);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
    DestroyObjectInstance(manager);
}

// The filter words of a shape: layer and report flags, kind bits.
pkit::FilterData Filter(uint32_t layer, uint32_t word2, uint32_t reports = 0)
{
    // The layer takes the low eight bits and the reports start at bit 8, so layer 1 with report
    // 0x1 gives 0x101.
    return pkit::FilterData{layer | reports << 8, 0, word2, 0};
}

TEST_F(PhysicsManagerTest, FilterShaderPairs)
{
    StoredPhysics stored;
    // Clears bit 2 in row 1 only. Row 2 still has bit 1 set, so the matrix is lopsided and the
    // order of the two shapes matters: the first shape's layer picks the row.
    stored.m_LayerCollisionMatrix[1] = ~(1u << 2);
    Installed(Read(stored));
    const uint32_t trigger = pkit::kFilterObjectTrigger;
    const struct
    {
        const char* what;
        uint32_t attributes0;
        pkit::FilterData data0;
        uint32_t attributes1;
        pkit::FilterData data1;
        // The shader's return value and the flags it writes. Refused pairs answer 2 with no flags.
        // Reports from both shapes are merged, so 0x1 and 0x8 add 0x9 to the trigger's 20. Kind
        // bit 4 adds 2049 against a static shape but not against a dynamic one, whereas bit 8 adds
        // it against a dynamic one too.
        uint32_t answer, pairFlags;
    } cases[] = {
        {"layer 1 row ignores layer 2", 0, Filter(1, 2), 0, Filter(2, 2), 2, 0},
        {"swapped: layer 2 row decides", 0, Filter(2, 2), 0, Filter(1, 2), 0, 1025},
        {"disabled", 0, Filter(0, 2 | 16), 0, Filter(0, 2), 2, 0},
        {"trigger pair", trigger, Filter(0, 2), 0, Filter(0, 1), 0, 20},
        {"trigger pair with reports", trigger, Filter(0, 2, 0x1), 0, Filter(0, 1, 0x8), 0, 20 | 0x9},
        {"continuous with static", 0, Filter(0, 2 | 4), 0, Filter(0, 1), 0, 1025 | 2049},
        {"continuous dynamic with dynamic", 0, Filter(0, 2), 0, Filter(0, 2 | 8), 0, 1025 | 2049},
        {"continuous with dynamic", 0, Filter(0, 2 | 4), 0, Filter(0, 2), 0, 1025},
    };
    for (const auto& c : cases)
    {
        // Starts from zero for each case, so flags of the previous pair cannot leak into a refused
        // one.
        uint32_t pairFlags = 0;
        EXPECT_EQ(PhysicsFilterShader(c.attributes0, c.data0, c.attributes1, c.data1, pairFlags), c.answer)
            << c.what;
        EXPECT_EQ(pairFlags, c.pairFlags) << c.what;
    }
}

TEST_F(PhysicsManagerTest, EveryPhysicsHookIsFilledAtSetUpAndEmptiedAtCleanup)
{
    const PlayerLoopSlot slots[] = {kHookPhysicsFixedStep, kHookPhysicsInterpolation,
                                    kHookPhysicsAtZeroTimeScale, kHookPhysicsFrameStep,
                                    kHookPhysicsSyncTransforms};
    for (PlayerLoopSlot slot : slots)
        EXPECT_NE(GetPlayerLoopCallbacks().hooks[slot], nullptr) << slot;
    // These two only have to return without trouble; no result is compared.
    CallPlayerLoopHook(kHookPhysicsAtZeroTimeScale);
    CallPlayerLoopHook(kHookPhysicsFrameStep);
    PhysicsManager::CleanupPhysics();
    for (PlayerLoopSlot slot : slots)
        EXPECT_EQ(GetPlayerLoopCallbacks().hooks[slot], nullptr) << slot;
    // TearDown cleans up once more, so it is given a kit to clean up.
    PhysicsManager::InitializePhysics();
}

// The ray-cast interface exists exactly as long as the kit does, so callers have to expect null
// before set-up and after cleanup.
TEST_F(SettingsTest, RayCastsAnswerFromKitSetUpToShutdown)
{
    EXPECT_EQ(GetIRaycast(), nullptr);
    PhysicsManager::InitializePhysics();
    EXPECT_NE(GetIRaycast(), nullptr);
    PhysicsManager::CleanupPhysics();
    EXPECT_EQ(GetIRaycast(), nullptr);
}
} // namespace
