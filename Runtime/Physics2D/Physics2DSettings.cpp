/*
 * Keeps the 2D physics settings in range and carries them to their users. The class initializer
 * creates the world and the cleanup destroys it, so the world does not depend on a settings object
 * being loaded. AfterLoad pushes gravity into that world if it exists and copies the skin radius
 * into a file static, which GetPolygonSkinRadius reads without a settings object. FitMatrix keeps
 * the matrix at 32 rows, which GetIgnoreLayerCollision relies on when it indexes.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Physics2D/ClampOrDefault.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Starts at the library's value, so polygons built before any settings load still get a usable
// radius.
float s_PolygonSkinRadius = b2_polygonRadius;

// The tuning values Box2D compiles into its solver, with the library's values.
struct FixedTuning
{
    // A pointer to member lets Reset, CheckConsistency and AfterLoad run over the same table; a
    // field added here is covered by all three.
    float Physics2DSettings::*field;
    const char* name;
    float defaultValue;
    // Used just for the warning text. It may differ from the default: rotation speed defaults to
    // 360 while the library holds 90.
    float libraryValue;
};
constexpr FixedTuning kFixedTuning[] = {
    {&Physics2DSettings::maxLinearCorrection, "m_MaxLinearCorrection", 0.2f, b2_maxLinearCorrection},
    {&Physics2DSettings::maxAngularCorrection, "m_MaxAngularCorrection", 8.0f, 8.0f},
    {&Physics2DSettings::maxTranslationSpeed, "m_MaxTranslationSpeed", 100.0f, b2_maxTranslation},
    {&Physics2DSettings::maxRotationSpeed, "m_MaxRotationSpeed", 360.0f, 90.0f},
    {&Physics2DSettings::baumgarteScale, "m_BaumgarteScale", 0.2f, b2_baumgarte},
    {&Physics2DSettings::baumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale", 0.75f, b2_toiBaumgarte},
    {&Physics2DSettings::timeToSleep, "m_TimeToSleep", 0.5f, b2_timeToSleep},
    {&Physics2DSettings::linearSleepTolerance, "m_LinearSleepTolerance", 0.01f, b2_linearSleepTolerance},
    {&Physics2DSettings::angularSleepTolerance, "m_AngularSleepTolerance", 2.0f, 2.0f},
};

void WakeBodiesThatFeelGravity(b2World& world)
{
    // Box2D does not wake bodies when gravity changes, so a sleeping one would stay put. Awake
    // bodies are skipped because SetAwake(true) would restart their sleep timer.
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
}

void InitializePhysics2DSettingsClass()
{
    // Data saved under the first name is read into the field that Transfer calls by the second.
    RegisterFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GetCallbackRegistry().previousScenesDestroyed.Register(&RefreshEmptyPhysics2DWorld);
    CreatePhysics2DWorld();
}

void CleanupPhysics2DSettingsClass()
{
    // The callback goes first, so it cannot be called once the world is gone.
    GetCallbackRegistry().previousScenesDestroyed.Unregister(&RefreshEmptyPhysics2DWorld);
    DestroyPhysics2DWorld();
}
} // namespace

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    gravity = Vector2f(0.0f, -9.81f);
    defaultMaterial = PPtr<PhysicsMaterial2D>();
    velocityIterations = 8;
    positionIterations = 3;
    for (const FixedTuning& tuning : kFixedTuning)
        this->*tuning.field = tuning.defaultValue;
    minPenetrationForPenalty = b2_polygonRadius;
    // The static is shared state: a Reset changes it at once, without waiting for AfterLoad.
    s_PolygonSkinRadius = minPenetrationForPenalty;
    queriesHitTriggers = true;
    queriesStartInColliders = true;
    changeStopsCallbacks = false;
    // FitMatrix keeps rows that are already there, so the matrix is emptied first to make all 32
    // collide with everything.
    layerCollisionMatrix.clear();
    FitMatrix();
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ClampIterations();
    for (const FixedTuning& tuning : kFixedTuning)
        this->*tuning.field = ClampOrDefault(this->*tuning.field, 1e-4f, 1e6f, tuning.defaultValue);
    minPenetrationForPenalty = ClampOrDefault(minPenetrationForPenalty, 1e-4f, 1.0f, b2_polygonRadius);
    FitMatrix();
}

void Physics2DSettings::AfterLoad(int32_t mode)
{
    GlobalGameManager::AfterLoad(mode);
    s_PolygonSkinRadius = minPenetrationForPenalty;
    // The test is against the default, not the library's value, so a rotation speed of 360 loads
    // without a warning.
    for (const FixedTuning& tuning : kFixedTuning)
        if (this->*tuning.field != tuning.defaultValue)
            ORVEL_LOG_WARNING((std::string("2D physics settings: ") + tuning.name +
                               " is fixed in Box2D's solver; the library's value " +
                               std::to_string(tuning.libraryValue) + " holds")
                                  .c_str());
    if (b2World* world = Physics2DManager::GetWorld())
    {
        world->SetGravity(b2Vec2(gravity.x, gravity.y));
        // With zero gravity no sleeping body would start to move, so none is woken.
        if (gravity.x != 0.0f || gravity.y != 0.0f)
            WakeBodiesThatFeelGravity(*world);
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t a, int32_t b) const
{
    // The range check guards both the row index and the shift, since shifting a 32-bit value by 32
    // or more is undefined.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ORVEL_LOG_ERROR("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
        return false;
    }
    // A set bit means the layers collide, so the answer is inverted. With row 3 at 0xFFFFFFDF bit
    // 5 is clear, and (3, 5) gives true. Row a alone is read, so (a, b) and (b, a) agree only if
    // the matrix is symmetric.
    return (layerCollisionMatrix[size_t(a)] & (1u << b)) == 0;
}

void Physics2DSettings::ClampIterations()
{
    velocityIterations = std::clamp(velocityIterations, 1, kMaxIterations);
    positionIterations = std::clamp(positionIterations, 1, kMaxIterations);
}

void Physics2DSettings::FitMatrix()
{
    const size_t stored = layerCollisionMatrix.size();
    // New rows hold garbage after this call, so the loop must fill them. A stored 30 rows gets
    // rows 30 and 31 filled; a stored 40 is cut to 32 and the loop does not run.
    layerCollisionMatrix.resize_uninitialized(kLayerCount);
    for (size_t row = stored; row < size_t(kLayerCount); ++row)
        layerCollisionMatrix[row] = 0xFFFFFFFFu;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

Physics2DSettings* GetPhysics2DSettings()
{
    // The cast is unchecked and relies on this slot holding nothing but the settings class.
    return static_cast<Physics2DSettings*>(GetManagerTable().GetManagerIfExists(kPhysics2DSettingsSlot));
}

float GetPolygonSkinRadius()
{
    return s_PolygonSkinRadius;
}

void RegisterClass_Physics2DSettings()
{
    // The base class must be known before a class that names it as parent; the test avoids
    // registering it twice.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(Physics2DSettings::kClassID, GlobalGameManager::kClassID, "Physics2DSettings",
                          sizeof(Physics2DSettings), &ProduceObject<Physics2DSettings>, false);
}

void AddPhysics2DSettingsRegistration()
{
    Object::AddClassRegistration(Physics2DSettings::kClassID, &RegisterClass_Physics2DSettings,
                                 &InitializePhysics2DSettingsClass, nullptr, &CleanupPhysics2DSettingsClass);
}
