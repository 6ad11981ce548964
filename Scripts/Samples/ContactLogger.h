#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Physics/Collision.h"

// The Physics sample's contact script, on each falling box and on the
// trigger box: counts its fixed steps and logs every collision message as
// "collision LABEL fixed N MESSAGE other NAME contacts C velocity X Y Z
// impulse X Y Z" and every trigger message as "trigger LABEL fixed N MESSAGE
// other NAME", for the sample check to compare with Bullet alone. When
// liftStep is above 0, the FixedUpdate of that step moves the object up by
// lift, the way a script teleports a body.
class ContactLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ContactLogger, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> label; // set in the scene
    int32_t liftStep;
    float lift;

    void Ctor();
    void FixedUpdate();
    void OnCollisionEnter(calvex::Ref<OrvelEngine::Collision> collision);
    void OnCollisionStay(calvex::Ref<OrvelEngine::Collision> collision);
    void OnCollisionExit(calvex::Ref<OrvelEngine::Collision> collision);
    void OnTriggerEnter(calvex::Ref<OrvelEngine::Collider> other);
    void OnTriggerStay(calvex::Ref<OrvelEngine::Collider> other);
    void OnTriggerExit(calvex::Ref<OrvelEngine::Collider> other);

private:
    void LogCollision(const char* message, const calvex::Ref<OrvelEngine::Collision>& collision);
    void LogTrigger(const char* message, const calvex::Ref<OrvelEngine::Collider>& other);
    std::string Label() const;

    int32_t m_FixedSteps;
};
