#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Transfer/ReadPass.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <cstdint>

class PhysicsMaterial2D;
ORVEL_PPTR_TYPE_NAME(PhysicsMaterial2D, "PhysicsMaterial2D")

// The project's 2D physics settings (class 19, "Physics2DSettings", manager
// slot 16): gravity, the solver's iteration counts, the tuning values, the
// query rules and the layer collision matrix, whose row r holds bit c when
// layers r and c collide. Loading sets the world's gravity (waking the bodies
// that feel it) and the polygon skin radius; contacts read the velocity
// threshold at each update. Box2D compiles its other tuning values into its
// solver, so they stay the library's: a loaded value other than the default
// logs one warning naming the field. Main thread.
class Physics2DSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 19;
    static constexpr int32_t kLayerCount = 32;
    // Both iteration counts are kept in 1 .. kMaxIterations: every step runs that many solver passes over
    // every contact, so a stored count far past any use would hold the player in its first step.
    static constexpr int32_t kMaxIterations = 100;

    Physics2DSettings(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~Physics2DSettings() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void AfterLoad(int32_t mode) override;

    // Whether layers a and b do not collide; an error and false outside 0..31.
    bool GetIgnoreLayerCollision(int32_t a, int32_t b) const;

    Vector2f gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2D> defaultMaterial;
    int32_t velocityIterations = 8;
    int32_t positionIterations = 3;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f;
    float maxTranslationSpeed = 100.0f;
    float maxRotationSpeed = 360.0f;
    float minPenetrationForPenalty = 0.01f;
    float baumgarteScale = 0.2f;
    float baumgarteTimeOfImpactScale = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f;
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    bool changeStopsCallbacks = false;
    dynamic_array<uint32_t> layerCollisionMatrix = dynamic_array<uint32_t>(kMemPhysics);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    // Lookups read rows 0 to 31: a stored matrix of another length is cut or padded with all-colliding rows.
    void FitMatrix();
    void ClampIterations();
};

// The loaded settings, or null before the global managers exist.
Physics2DSettings* GetPhysics2DSettings();
// The polygon skin radius new polygons take ("m_MinPenetrationForPenalty").
float GetPolygonSkinRadius();

void RegisterClass_Physics2DSettings();
// Adds class 19 with its initializer (world, field rename, unload refresh) and cleanup.
void AddPhysics2DSettingsRegistration();

template <typename TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(gravity, "m_Gravity");
    transfer.Transfer(defaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(velocityIterations, "m_VelocityIterations");
    transfer.Transfer(positionIterations, "m_PositionIterations");
    transfer.Transfer(velocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(maxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(maxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(maxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(maxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(minPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(baumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(baumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(timeToSleep, "m_TimeToSleep");
    transfer.Transfer(linearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(angularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(queriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(queriesStartInColliders, "m_QueriesStartInColliders");
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(queriesHitTriggers, "m_RaycastsHitTriggers");
            transfer.Transfer(queriesStartInColliders, "m_RaycastsStartInColliders");
        }
    transfer.Transfer(changeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Align();
    transfer.Transfer(layerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (kIsReadPass<TransferFunction>)
    {
        FitMatrix();
        // Not every load runs CheckConsistency, and the step takes the counts as they are.
        ClampIterations();
    }
}
